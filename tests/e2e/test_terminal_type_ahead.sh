# Keys typed while lbcv converts are its own: at the end of the run, by a
# signal or not, they are thrown away, and none reaches the shell that
# started it. lbcv runs from an interactive shell in tmux; a command is typed
# during the conversion (in the hole of big.prn, which holds it there for
# seconds), which the shell would run if it got it.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

prepare_held_conversions

answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

for ending in TERM done; do
  rm -f out.dat lbcv.pid
  start_shell_in_tmux
  send_text "sh -c 'echo \$\$ > lbcv.pid && exec \"\$0\"' $LBCV"
  send_keys Enter
  answer big.prn "Input File:"
  answer out.dat "Output File:"
  answer S "(S or A):"
  answer 30 "What is the maximum line length:"
  answer '' "Is this correct (Y/N)?"
  # The hole after the first 10,000 labels keeps the conversion there for seconds.
  wait_for_text "Label:             10,001"
  pid=$(cat lbcv.pid)
  track "$pid"
  send_text "echo TYPED""-DURING-THE-RUN"
  send_keys Enter
  sleep 0.3
  if [ "$ending" = TERM ]; then kill -TERM "$pid"; fi
  finish_deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$finish_deadline" ] || fail "$ending: lbcv did not end"
    sleep 0.05
  done
  # The shell's next prompt, and nothing run after it.
  send_text "echo END-OF-""TEST"
  send_keys Enter
  wait_for_text "END-OF-TEST"
  expect_not_contains "$(capture)" "TYPED-DURING-THE-RUN" "$ending: keys typed during the run"
done
echo "type-ahead: all passed"

# Every signal whose default action ends a process ends lbcv as SIGTERM does,
# at each phase: at a prompt, during the autoset scan, during the conversion
# (the process held midway, as in the other signal tests), and in the key wait
# after Ctrl+C (where it ends the wait, and the run ends by the interrupt).
# Each time: the signal's own status, the terminal's modes as they were, the
# cursor shown at column 1, and only whole records in the output. SIGINT
# itself asks for a key first, as the interrupt does.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

prepare_held_conversions
input_size=$(stat -c %s big.prn)
SIGNALS=(HUP INT QUIT TERM USR1 USR2 ALRM VTALRM PROF XCPU IO PWR RTMIN RTMIN+1 RTMAX-1 RTMAX)

answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

# expect_ending SIGNAL WHAT: the run (its process held or not) is sent the
# signal and let go; it ends by that signal, the interrupt after one key.
expect_ending() {
  local number
  number=$(kill -l "$1")
  kill -"$1" "$(program_pid)"
  kill -CONT "$(program_pid)" 2>/dev/null
  if [ "$1" = INT ]; then
    # Keys typed before the request are thrown away: the key goes once it waits.
    wait_for_text "Hit any key to return to system"
    wait_for_answer_read "$(program_pid)"
    send_keys y
  fi
  wait_for_exit
  expect_eq $((128 + number)) "$E2E_EXIT_STATUS" "SIG$1 $2: exit status"
  expect_terminal_sane
  expect_cursor_at_line_start "SIG$1 $2"
}

for signal in "${SIGNALS[@]}"; do
  start_in_tmux "$LBCV"
  wait_for_text "Input File:"
  expect_ending "$signal" "at the input prompt"

  rm -f out.dat
  start_in_tmux "$LBCV"
  pid=$(program_pid)
  answer big.prn "Input File:"
  answer out.dat "Output File:"
  wait_for_text "(S or A):"
  input=$(descriptor_of "$pid" big.prn)
  send_text A
  send_keys Enter
  hold_when_reading "$pid" "$input"
  [ "$(offset_of "$pid" "$input")" -lt "$input_size" ] ||
    fail "SIG$signal: the scan had read the whole input before it was held"
  expect_ending "$signal" "during the scan"
  [ -f out.dat ] && [ ! -s out.dat ] || fail "SIG$signal during the scan: out.dat is not there and empty"

  start_held_conversion "$complete" "$LBCV"
  expect_ending "$signal" "during the conversion"
  expect_record_prefix out.dat reference.dat 288
  [ $(($(stat -c %s out.dat) % 288)) -eq 0 ] || fail "SIG$signal during the conversion: a cut record"
  [ "$(stat -c %s out.dat)" -lt "$complete" ] || fail "SIG$signal during the conversion: every record was written"

  start_in_tmux "$LBCV"
  wait_for_text "Input File:"
  send_keys C-c
  wait_for_text "Hit any key to return to system"
  wait_for_answer_read "$(program_pid)"
  if [ "$signal" = INT ]; then send_keys C-c; else kill -"$signal" "$(program_pid)"; fi
  wait_for_exit
  expect_eq 130 "$E2E_EXIT_STATUS" "SIG$signal in the key wait after Ctrl+C: exit status"
  expect_terminal_sane
  expect_cursor_at_line_start "SIG$signal in the key wait after Ctrl+C"
done
echo "every ending signal at every phase: all passed"

# Every signal whose default action ends a process ends lbcv as SIGTERM does,
# at each phase: at a prompt, during the autoset scan, during the conversion
# (the process held midway, as in the other signal tests), and in the key wait
# after Ctrl+C (where it ends the wait, and the run ends by the interrupt).
# Each time: the signal's own status, the terminal's modes as they were, the
# cursor shown at column 1, and only whole records in the output. SIGINT
# itself asks for a key first, as the interrupt does. The same signals end
# lbcv-records make by themselves, while it waits for input and during its
# conversion, with the whole records so far.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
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

# make: ten labels from a FIFO whose writer then waits, and the conversion of
# big.prn, whose hole holds it with records already written.
head -n 80 big.prn >ten.prn
"$LBCV_RECORDS" make --length 30 ten.prn ten.dat || fail "make's run of ten labels: status $?"
rm -f in.fifo
mkfifo in.fifo
MAKE_PID=
table_cleanup() {
  [ -n "$MAKE_PID" ] && kill -KILL "$MAKE_PID" 2>/dev/null
  faults_cleanup
}
trap table_cleanup EXIT
# With job control a command started with & keeps SIGINT and SIGQUIT as they
# were (a script's background commands otherwise ignore them from the start).
set -m
for signal in "${SIGNALS[@]}"; do
  number=$(kill -l "$signal")
  exec 3<>in.fifo
  cat ten.prn >&3
  "$LBCV_RECORDS" make --length 30 in.fifo out.dat 2>err.txt &
  MAKE_PID=$!
  wait_for_answer_read "$MAKE_PID"
  kill -"$signal" "$MAKE_PID"
  finish_background "$MAKE_PID"
  MAKE_PID=
  exec 3>&-
  expect_eq $((128 + number)) "$RUN_STATUS" "make, SIG$signal while it waits for input: exit status"
  expect_eq "" "$(cat err.txt)" "make, SIG$signal while it waits for input: standard error"
  cmp -s out.dat ten.dat || fail "make, SIG$signal while it waits for input: not the ten records read"

  rm -f out.dat
  "$LBCV_RECORDS" make --length 30 big.prn out.dat 2>err.txt &
  MAKE_PID=$!
  deadline=$((SECONDS + E2E_TIMEOUT))
  # 10,000 records less the channel's last block: the reading is in the hole.
  until [ "$(stat -c %s out.dat 2>/dev/null || echo 0)" -ge 2500000 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "make, SIG$signal: the first records never came"
    sleep 0.01
  done
  kill -"$signal" "$MAKE_PID"
  finish_background "$MAKE_PID"
  MAKE_PID=
  expect_eq $((128 + number)) "$RUN_STATUS" "make, SIG$signal during the conversion: exit status"
  expect_eq "" "$(cat err.txt)" "make, SIG$signal during the conversion: standard error"
  expect_record_prefix out.dat reference.dat 288
  [ "$(stat -c %s out.dat)" -lt "$complete" ] || fail "make, SIG$signal during the conversion: every record was written"
done
echo "every ending signal at every phase: all passed"

# Ctrl+C in a terminal during the autoset scan and during the conversion:
# "*Break*" where the cursor stands, the key request and its wait, status 130
# once a key is pressed, the terminal given back as it was, and the record file keeping the
# whole records written so far. The process is held (SIGSTOP) as soon as it
# reads the input (the scan) or writes its first records (the conversion);
# Ctrl+C is typed while it is held, and it goes on with the interrupt pending.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

prepare_held_conversions
input_size=$(stat -c %s big.prn)

answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

# broken WHAT: Ctrl+C typed into the held process, then let go.
broken() {
  send_keys C-c
  wait_for_pending "$pid" 2
  kill -CONT "$pid"
  wait_for_text "*Break*"
  wait_for_text "Hit any key to return to system"
  # Keys typed before the wait are thrown away: the key goes once it waits.
  wait_for_answer_read "$pid"
  expect_waiting 2 "Ctrl+C $1"
  send_keys q
  wait_for_exit 5
  expect_eq 130 "$E2E_EXIT_STATUS" "Ctrl+C $1: exit status"
  expect_terminal_sane
}

# During the scan: the output file stays empty.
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
offset=$(offset_of "$pid" "$input")
[ "$offset" -lt "$input_size" ] || fail "the scan had read the whole input before it was held"
broken "during the scan"
[ -f out.dat ] && [ ! -s out.dat ] || fail "Ctrl+C during the scan: the output is not there and empty"
expect_contains "$(capture)" "Determining Line Lengths ... Please Wait ..." "the scan's screen"

# During the conversion: the records so far are kept.
start_held_conversion "$complete" "$LBCV"
pid=$HELD_PID
broken "during the conversion"
expect_record_prefix out.dat reference.dat 288
expect_records_as_shown out.dat 288
[ "$(stat -c %s out.dat)" -lt "$complete" ] || fail "Ctrl+C during the conversion: every record was written"
expect_contains "$(capture)" "Main Routine Module Executing ... Conversion Process Running" \
  "the conversion's screen"
echo "interrupt: all passed"

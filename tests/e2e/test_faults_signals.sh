# The signals that end a run, in a terminal: SIGTERM, SIGHUP and SIGQUIT at a
# prompt and during the conversion end the process by that signal (143, 129,
# 131 in the shell) with nothing shown, the terminal given back as it was, and
# the record file holding exactly the whole records completed. A signal
# "during the conversion" is sent while the process is held (SIGSTOP as soon
# as its first records reach the file), so that it cannot finish first.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

prepare_held_conversions

# answer TEXT PROMPT: waits for the prompt, types the text and Enter.
answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

# At the first prompt, before any file is open.
start_in_tmux "$LBCV"
wait_for_text "Input File:"
kill -TERM "$(program_pid)"
wait_for_exit
expect_eq 143 "$E2E_EXIT_STATUS" "SIGTERM at the input prompt: exit status"
expect_terminal_sane

# At the line-length prompt, with the output file open and empty.
rm -f out.dat
start_in_tmux "$LBCV"
answer big.prn "Input File:"
answer out.dat "Output File:"
wait_for_text "(S or A):"
kill -HUP "$(program_pid)"
wait_for_exit
expect_eq 129 "$E2E_EXIT_STATUS" "SIGHUP at the length prompt: exit status"
expect_terminal_sane
[ -f out.dat ] && [ ! -s out.dat ] || fail "SIGHUP at the length prompt: the output is not there and empty"

# Ctrl+\ at a prompt is SIGQUIT.
start_in_tmux "$LBCV"
wait_for_text "Input File:"
send_keys 'C-\'
wait_for_exit
expect_eq 131 "$E2E_EXIT_STATUS" "Ctrl+\\ at the input prompt: exit status"
expect_terminal_sane

# During the conversion.
for signal in TERM HUP; do
  start_held_conversion "$complete" "$LBCV"
  pid=$HELD_PID
  release_held_by "$signal" "$pid"
  expected=143
  [ "$signal" = HUP ] && expected=129
  expect_eq "$expected" "$E2E_EXIT_STATUS" "SIG$signal during the conversion: exit status"
  expect_terminal_sane
  expect_record_prefix out.dat reference.dat 288
  expect_records_as_shown out.dat 288
  [ "$(stat -c %s out.dat)" -lt "$complete" ] || fail "SIG$signal during the conversion: every record was written"
  expect_not_contains "$(capture)" "*Break*" "SIG$signal shows nothing"
  expect_contains "$(capture)" "Main Routine Module Executing ... Conversion Process Running" \
    "the conversion's screen"
done
echo "ending signals: all passed"

# A crash signal raised inside the program in a terminal (SIGSEGV at a prompt,
# in raw mode; SIGABRT and SIGSEGV during the conversion): the program's own
# handler gives the terminal back (modes, cursor, normal screen) and the
# process ends by that signal (139 and 134 in the shell). Under
# AddressSanitizer its SEGV and abort handlers are turned off, so that the
# program's handler is what runs; no core file is written.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

prepare_held_conversions
run=(env ASAN_OPTIONS=handle_segv=0:handle_abort=0:detect_leaks=0 bash -c 'ulimit -c 0 && exec "$0"' "$LBCV")

answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

start_in_tmux "${run[@]}"
answer big.prn "Input File:"
wait_for_text "Output File:"
kill -SEGV "$(program_pid)"
wait_for_exit
expect_eq 139 "$E2E_EXIT_STATUS" "SIGSEGV at a prompt: exit status"
expect_terminal_sane

for signal in ABRT SEGV; do
  start_held_conversion "$complete" "${run[@]}"
  pid=$HELD_PID
  release_held_by "$signal" "$pid"
  expected=139
  [ "$signal" = ABRT ] && expected=134
  expect_eq "$expected" "$E2E_EXIT_STATUS" "SIG$signal during the conversion: exit status"
  expect_terminal_sane
done
echo "crash signals: all passed"

# A crash signal, and a stop, while the terminal takes no output (a frozen
# ssh session; here the pane's terminal stopped with tcflow(TCOOFF)): the
# handler does not wait for the terminal, so the run ends within a second,
# by that signal, with the terminal's modes restored. A stop that the shell
# cannot carry out here (the pane's process group has no job control) is
# followed by SIGTERM, which must still end the run. And SIGINT while the
# terminal takes no output: "*Break*" and the key request are drawn once it
# takes output again, after a resize meanwhile too, and the key wait waits.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

run=(env ASAN_OPTIONS=handle_segv=0:handle_abort=0:handle_sigill=0:handle_sigfpe=0:handle_sigbus=0:handle_sigtrap=0:detect_leaks=0
  bash -c 'ulimit -c 0 && exec "$0"' "$LBCV")

# output_flow ON|OFF PTY: the terminal's output resumed or suspended.
output_flow() {
  python3 -c 'import os, sys, termios
fd = os.open(sys.argv[2], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
termios.tcflow(fd, termios.TCOON if sys.argv[1] == "ON" else termios.TCOOFF)' "$1" "$2"
}

# typed_ahead PTY: the bytes in the terminal's input queue, not yet read.
typed_ahead() {
  python3 -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
print(struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0])' "$1"
}

# stalled_end SIGNAL... : lbcv at its first prompt, the terminal's output
# stopped, then the signals; the run must end within a second of the last.
stalled_end() {
  start_in_tmux "${run[@]}"
  wait_for_text "Input File:"
  local pid pty
  pid=$(program_pid)
  track "$pid"
  pty=$(readlink "/proc/$pid/fd/0")
  output_flow OFF "$pty"
  local signal
  for signal in "$@"; do end_run_by_at_most "$signal" "$pid"; done
  output_flow ON "$pty"
}

# end_run_by_at_most SIGNAL PID: sends the signal; for the last one given to
# stalled_end, waits for the end (a second at most).
end_run_by_at_most() {
  if [ "$1" = TSTP ]; then
    kill -TSTP "$2"
    return
  fi
  end_run_by "$1"
}

for signal in SEGV ABRT BUS FPE ILL TRAP SYS; do
  stalled_end "$signal"
  expect_eq $((128 + $(kill -l "$signal"))) "$E2E_EXIT_STATUS" "SIG$signal, the terminal stopped: exit status"
  expect_quick_end "SIG$signal, the terminal stopped"
  expect_terminal_restored
done

stalled_end TSTP TERM
expect_eq 143 "$E2E_EXIT_STATUS" "SIGTSTP then SIGTERM, the terminal stopped: exit status"
expect_quick_end "SIGTSTP then SIGTERM, the terminal stopped"
expect_terminal_restored
for resize in no yes; do
  start_in_tmux "$LBCV"
  wait_for_text "Input File:"
  pid=$(program_pid)
  track "$pid"
  pty=$(readlink "/proc/$pid/fd/0")
  output_flow OFF "$pty"
  # A key to echo: the frame that shows it waits for the terminal, and the
  # interrupt comes during that wait.
  send_text "x"
  deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(typed_ahead "$pty")" = 0 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the key was never read"
    sleep 0.02
  done
  kill -INT "$pid"
  expect_waiting 1 "SIGINT, the terminal stopped"
  if [ "$resize" = yes ]; then resize_pane 90 30; fi
  output_flow ON "$pty"
  wait_for_text "*Break*"
  wait_for_text "Hit any key to return to system"
  wait_for_answer_read "$pid"
  expect_waiting 2 "SIGINT, the terminal stopped (resized: $resize), then going on: the key wait"
  send_keys y
  wait_for_exit 5
  expect_eq 130 "$E2E_EXIT_STATUS" "SIGINT, the terminal stopped (resized: $resize): exit status"
  expect_terminal_sane
done
echo "crashes and stops on a stopped terminal: all passed"

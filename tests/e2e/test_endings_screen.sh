# What the operator's terminal shows at the endings: after an ending signal
# with a message row under the prompt, the cursor is at column 1 of an empty
# line below every row that holds text, at 80x25 and in a window of 20 rows;
# and with the answers piped in and the screen on the terminal, keys typed at
# that terminal are not echoed into the drawn screen.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

# expect_fresh_line ROWS WHAT: the cursor at column 1 of a row that is empty,
# as is every row below it, and the row above it holds text.
expect_fresh_line() {
  local position row
  position=$(cursor_position)
  row=${position% *}
  expect_eq 1 "${position#* }" "$2: the cursor's column (row $row)"
  local below
  below=$(capture | sed -n "${row},${1}p" | tr -d ' \n')
  expect_eq "" "$below" "$2: rows $row to $1 empty"
  [ "$row" -gt 1 ] && [ -n "$(screen_row $((row - 1)))" ] || fail "$2: no text right above row $row"
}

cp "$LBCV_SOURCE/tests/data/small.prn" .

# A prompt with the message row under it, ended by a signal.
for signal in TERM HUP INT; do
  start_in_tmux "$LBCV"
  answer missing.prn "Input File:"
  wait_for_text "File can not be located."
  wait_for_text "Input File:  "
  expect_waiting 1 "at the prompt after the message"
  if [ "$signal" = INT ]; then
    send_keys C-c
    wait_for_text "Hit any key to return to system"
    wait_for_answer_read "$(program_pid)"
    expect_waiting 1 "the key wait after *Break*"
    send_keys y
    wait_for_exit 5
  else
    end_run_by "$signal"
  fi
  expect_eq $((128 + $(kill -l "$signal"))) "$E2E_EXIT_STATUS" "SIG$signal: exit status"
  expect_fresh_line 25 "80x25, SIG$signal"
  expect_terminal_sane
done

# The whole run, in a window of 20 rows from the last answer on: the tape
# block advice fills every row the window has.
start_in_tmux "$LBCV"
answer small.prn "Input File:"
answer out.dat "Output File:"
answer S "(S or A):"
answer 30 "What is the maximum line length:"
wait_for_text "Is this correct (Y/N)?"
resize_pane 80 20
wait_for_text "Please make the terminal at least 80 x 24 (it is 80 x 20)."
send_keys Enter
wait_for_exit 5
expect_eq 0 "$E2E_EXIT_STATUS" "80x20: exit status"
expect_fresh_line 20 "80x20, the run's own ending"
expect_contains "$(capture)" "4x =    1,152" "80x20: the advice's rows"
expect_terminal_sane
# Answers from a FIFO, the screen on the pane: keys typed at the pane are
# neither echoed into the screen nor left for the shell, and the terminal's
# modes (echo among them) are as before the run.
ANSWERS_OPEN=
answers_cleanup() {
  [ -n "$ANSWERS_OPEN" ] && exec 5>&-
  faults_cleanup
}
trap answers_cleanup EXIT
# typed_ahead PTY: the bytes in the terminal's input queue.
typed_ahead() {
  python3 -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
print(struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0])' "$1"
}
rm -f answers.fifo
mkfifo answers.fifo
start_in_tmux bash -c 'exec "$0" <answers.fifo' "$LBCV"
exec 5>answers.fifo
ANSWERS_OPEN=1
printf 'small.prn\n' >&5
wait_for_text "Output File:"
pty=$(readlink "/proc/$(program_pid)/fd/1")
send_text "zzz"
send_keys Enter # a whole line: the queue of a terminal in canonical mode counts lines
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(typed_ahead "$pty")" -ge 4 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the typed keys never reached the terminal"
  sleep 0.05
done
expect_not_contains "$(capture)" "zzz" "keys typed at the screen's terminal, answers piped"
printf '%s\n' out.dat S 30 '' >&5
exec 5>&-
ANSWERS_OPEN=
wait_for_exit 5
expect_eq 0 "$E2E_EXIT_STATUS" "answers piped: exit status"
expect_not_contains "$(capture)" "zzz" "answers piped, at the end"
expect_terminal_sane
echo "the screen at the endings: all passed"

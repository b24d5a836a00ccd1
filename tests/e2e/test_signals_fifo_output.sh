# An output that takes nothing does not hold off an ending signal: a FIFO with
# no reader (lbcv and make wait at its open), a FIFO whose reader stops
# reading (the writes wait for room), and make's standard output on such a
# FIFO (a blocking write). Each wait is shown to wait; SIGTERM then ends the
# run within a second, by that signal, with lbcv's terminal given back and
# its cursor at column 1; where the writes wait inside a record, the ending
# first gives the reader a second more to take the rest of it.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1

READER_PID=
MAKE_PID=
fifo_cleanup() {
  for pid in $READER_PID $MAKE_PID; do kill -KILL "$pid" 2>/dev/null; done
  faults_cleanup
}
trap fifo_cleanup EXIT

make_labels 20000 big.prn

# answer TEXT PROMPT: waits for the prompt, types the text and Enter.
answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

# hold_reader: a process that opens out.fifo for reading and never reads.
hold_reader() {
  sleep infinity <out.fifo &
  READER_PID=$!
}

# wait_for_futex PID: the process's main thread waits on a lock or a
# condition variable (for room in the writer's ring), not for an answer.
wait_for_futex() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until case "$(cat "/proc/$1/wchan" 2>/dev/null)" in *futex*) true ;; *) false ;; esac do
    [ "$SECONDS" -lt "$deadline" ] || fail "process $1 never waited for its writer"
    sleep 0.02
  done
}

drop_reader() {
  kill -KILL "$READER_PID" 2>/dev/null
  wait "$READER_PID" 2>/dev/null
  READER_PID=
}

# lbcv, the output a FIFO that nobody opens: it waits at the open.
rm -f out.fifo
mkfifo out.fifo
start_in_tmux "$LBCV"
answer big.prn "Input File:"
answer out.fifo "Output File:"
expect_waiting 2 "lbcv at the open of a FIFO without a reader"
end_run_by TERM
expect_eq 143 "$E2E_EXIT_STATUS" "lbcv, a FIFO without a reader: exit status"
expect_quick_end "lbcv, a FIFO without a reader"
expect_terminal_sane
expect_cursor_at_line_start "lbcv, a FIFO without a reader"

# lbcv, the FIFO's reader reads nothing: the conversion fills it and waits.
hold_reader
start_in_tmux "$LBCV"
answer big.prn "Input File:"
answer out.fifo "Output File:"
answer S "(S or A):"
answer 30 "What is the maximum line length:"
answer '' "Is this correct (Y/N)?"
# The records fill the FIFO before a frame is due: the screen still shows the
# question, while the main thread waits for the writer thread.
wait_for_futex "$(program_pid)"
expect_waiting 2 "lbcv writing to a FIFO that is not read"
end_run_by TERM
expect_eq 143 "$E2E_EXIT_STATUS" "lbcv, a FIFO that is not read: exit status"
expect_quick_end "lbcv, a FIFO that is not read" 2000
expect_terminal_sane
expect_cursor_at_line_start "lbcv, a FIFO that is not read"
drop_reader

# make, the same two, and its standard output on a FIFO that is not read.
"$LBCV_RECORDS" make --length 30 big.prn out.fifo 2>err.txt &
MAKE_PID=$!
expect_still_running "$MAKE_PID" 2 "make at the open of a FIFO without a reader"
end_background_by TERM "$MAKE_PID"
expect_eq 143 "$RUN_STATUS" "make, a FIFO without a reader: exit status"
expect_quick_end "make, a FIFO without a reader"
expect_eq "" "$(cat err.txt)" "make, a FIFO without a reader: standard error"

hold_reader
"$LBCV_RECORDS" make --length 30 big.prn out.fifo 2>err.txt &
MAKE_PID=$!
expect_still_running "$MAKE_PID" 2 "make writing to a FIFO that is not read"
end_background_by TERM "$MAKE_PID"
expect_eq 143 "$RUN_STATUS" "make, a FIFO that is not read: exit status"
expect_quick_end "make, a FIFO that is not read" 2000
expect_eq "" "$(cat err.txt)" "make, a FIFO that is not read: standard error"

"$LBCV_RECORDS" make --length 30 big.prn >out.fifo 2>err.txt &
MAKE_PID=$!
expect_still_running "$MAKE_PID" 2 "make, its standard output full"
end_background_by TERM "$MAKE_PID"
expect_eq 143 "$RUN_STATUS" "make, its standard output full: exit status"
expect_quick_end "make, its standard output full" 2000
expect_eq "" "$(cat err.txt)" "make, its standard output full: standard error"
MAKE_PID=
drop_reader
echo "outputs that take nothing: all passed"

# The endings of a run whose output waits for a FIFO, and of the failure
# report: Ctrl+C at the open of a FIFO without a reader, and while the FIFO is
# not read, shows "*Break*" and waits for the key as at a prompt; every record
# the *Break* screen counts reaches the reader that drains the FIFO after it;
# any ending signal at the failure report's key wait ends lbcv by that signal;
# and a reader that stops inside a record, then reads on after SIGTERM, holds
# whole records (lbcv and make).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1

BACKGROUND=()
output_cleanup() {
  local pid
  for pid in "${BACKGROUND[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  faults_cleanup
}
trap output_cleanup EXIT

make_labels 20000 big.prn
head -n 5 big.prn >short.prn # the file ends inside the first label
printf '%s\n' big.prn reference.dat S 30 '' | run_headless reference
expect_eq 0 "$RUN_STATUS" "the undisturbed run"

answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

# wait_for_futex PID: the process's main thread waits for room in its writer's ring.
wait_for_futex() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until case "$(cat "/proc/$1/wchan" 2>/dev/null)" in *futex*) true ;; *) false ;; esac do
    [ "$SECONDS" -lt "$deadline" ] || fail "process $1 never waited for its writer"
    sleep 0.02
  done
}

# lbcv up to the conversion into out.fifo.
start_conversion() {
  start_in_tmux "$LBCV"
  answer big.prn "Input File:"
  answer out.fifo "Output File:"
  answer S "(S or A):"
  answer 30 "What is the maximum line length:"
  answer '' "Is this correct (Y/N)?"
}

rm -f out.fifo
mkfifo out.fifo

# Ctrl+C at the open of a FIFO that no one opens: the key wait waits.
start_in_tmux "$LBCV"
answer big.prn "Input File:"
answer out.fifo "Output File:"
wait_for_text "Output File:  out.fifo"
send_keys C-c
wait_for_text "Hit any key to return to system"
wait_for_answer_read "$(program_pid)"
expect_contains "$(capture)" "*Break*" "Ctrl+C at the open"
expect_waiting 2 "Ctrl+C at the open of a FIFO: the key wait"
send_keys y
wait_for_exit 5
expect_eq 130 "$E2E_EXIT_STATUS" "Ctrl+C at the open of a FIFO: exit status"
expect_terminal_sane

# Ctrl+C while the FIFO is not read: "*Break*", and the key request once the
# reader has taken every record the screen counts.
sleep infinity <out.fifo &
holder=$!
BACKGROUND+=("$holder")
start_conversion
wait_for_futex "$(program_pid)"
send_keys C-c
wait_for_text "*Break*"
cat out.fifo >drained.dat &
drainer=$!
BACKGROUND+=("$drainer")
wait_for_text "Hit any key to return to system"
wait_for_answer_read "$(program_pid)"
expect_waiting 2 "Ctrl+C while the FIFO is not read: the key wait"
send_keys y
wait_for_exit 5
expect_eq 130 "$E2E_EXIT_STATUS" "Ctrl+C while the FIFO is not read: exit status"
kill "$holder"
finish_background "$drainer"
expect_record_prefix drained.dat reference.dat 288
expect_records_as_shown drained.dat 288
expect_terminal_sane

# Any ending signal at the failure report's key wait ends lbcv by that signal.
for signal in INT TERM HUP QUIT USR1 RTMIN+1; do
  start_in_tmux "$LBCV"
  answer short.prn "Input File:"
  answer out.dat "Output File:"
  answer S "(S or A):"
  answer 30 "What is the maximum line length:"
  answer '' "Is this correct (Y/N)?"
  wait_for_text "Hit any key to return to system"
  expect_waiting 1 "the failure report before SIG$signal"
  end_run_by "$signal"
  expect_eq $((128 + $(kill -l "$signal"))) "$E2E_EXIT_STATUS" "SIG$signal at the failure report's key wait"
  expect_quick_end "SIG$signal at the failure report's key wait"
  expect_terminal_sane
done

# reader_stopping_inside_a_record: reads 70,001 bytes of out.fifo (inside a
# record), then nothing until go.fifo is written, then the rest.
reader_stopping_inside_a_record() {
  rm -f go.fifo got.dat
  mkfifo go.fifo
  {
    dd bs=70001 count=1 iflag=fullblock status=none
    read -r _ <go.fifo
    cat
  } <out.fifo >got.dat &
  READER=$!
  BACKGROUND+=("$READER")
}
# read_on_after_term PID: SIGTERM to the process, then the reader reads on.
read_on_after_term() {
  kill -TERM "$1"
  echo go >go.fifo
}

reader_stopping_inside_a_record
start_conversion
wait_for_futex "$(program_pid)"
read_on_after_term "$(program_pid)"
wait_for_exit 5
expect_eq 143 "$E2E_EXIT_STATUS" "lbcv, SIGTERM with the reader inside a record: exit status"
finish_background "$READER"
expect_record_prefix got.dat reference.dat 288
expect_terminal_sane

reader_stopping_inside_a_record
"$LBCV_RECORDS" make --length 30 big.prn out.fifo 2>err.txt &
maker=$!
BACKGROUND+=("$maker")
wait_for_futex "$maker"
read_on_after_term "$maker"
finish_background "$maker"
expect_eq 143 "$RUN_STATUS" "make, SIGTERM with the reader inside a record: exit status"
finish_background "$READER"
expect_record_prefix got.dat reference.dat 288
echo "endings of the output: all passed"

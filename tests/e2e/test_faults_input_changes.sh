# The input file changing under the program: cut short or removed after it
# was opened, replaced between the autoset scan and the conversion, cut short
# or removed while the conversion reads it. Every run ends clearly (0 at a
# label boundary, otherwise "Input past end of file" and 62), never hangs,
# and keeps only whole, correct records; a removed or replaced file goes on
# being read as the file that was opened.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

label_bytes=$(make_labels 1 /dev/stdout | wc -c)
make_labels 10 small.prn
printf '%s\n' small.prn reference.dat S 30 '' | run_headless reference
expect_eq 0 "$RUN_STATUS" "the undisturbed run"

# start_fed NAME: lbcv in the background, its answers fed through a FIFO on
# descriptor 3 of this shell; PID in $pid.
start_fed() {
  rm -f answers out.dat
  mkfifo answers
  "$LBCV" <answers >"$1.screen" 2>"$1.stderr" &
  pid=$!
  track "$pid"
  exec 3>answers
}

# changed NAME STATUS RECORDS CHANGE...: the input is changed by the command
# once both files are open, then the last answer lets the conversion start.
changed() {
  local name=$1 status=$2 records=$3
  shift 3
  cp small.prn in.prn
  start_fed "$name"
  printf '%s\n' in.prn out.dat S 30 >&3
  wait_for_answer_read "$pid"
  [ -e out.dat ] || fail "$name: the output file is not open at the confirmation"
  "$@"
  printf '\n' >&3
  exec 3>&-
  finish_background "$pid"
  expect_eq "$status" "$RUN_STATUS" "$name: exit status"
  expect_record_prefix out.dat reference.dat 288 "$records"
}
changed cut-to-labels 0 3 truncate -s $((3 * label_bytes)) in.prn
changed cut-inside-label 62 3 truncate -s $((3 * label_bytes + 20)) in.prn
changed cut-to-nothing 0 0 truncate -s 0 in.prn
changed removed 0 10 rm in.prn
expect_failure_report cut-inside-label "Input past end of file"
expect_contains "$(screen_of cut-to-nothing)" "Fixed Record Size:           0" "no record, size 0"

# Replaced by another file between the scan and the conversion: the
# conversion reads the file that was scanned, from its first line.
cp small.prn in.prn
make_labels 3 other.prn
printf 'X%.0s' {1..60} >>other.prn
start_fed replaced
printf '%s\n' in.prn out.dat A >&3
wait_for_answer_read "$pid"
mv other.prn in.prn
printf '\n' >&3
exec 3>&-
finish_background "$pid"
expect_eq 0 "$RUN_STATUS" "replaced after the scan: exit status"
printf '%s\n' small.prn autoset.dat A '' | run_headless autoset-reference
cmp -s out.dat autoset.dat || fail "replaced after the scan: not the records of the scanned file"

# While the conversion reads: the process is held as soon as its first
# records reach the file, the input is changed, and the process goes on.
make_held_labels big.prn
printf '%s\n' big.prn big-reference.dat S 30 '' | run_headless big-reference
complete=$(stat -c %s big-reference.dat)
midway() {
  local name=$1
  shift
  cp big.prn in.prn
  rm -f out.dat
  printf '%s\n' in.prn out.dat S 30 '' >"$name.answers"
  "$LBCV" <"$name.answers" >"$name.screen" 2>"$name.stderr" &
  pid=$!
  hold_when_nonempty out.dat "$pid"
  expect_held_midway "$pid" out.dat "$complete"
  "$@"
  kill -CONT "$pid"
  finish_background "$pid"
}
midway cut-while-read truncate -s $((label_bytes * 100 + 7)) in.prn
case "$RUN_STATUS" in
  0 | 62) ;;
  *) fail "cut while read: exit status $RUN_STATUS, not 0 or 62" ;;
esac
expect_record_prefix out.dat big-reference.dat 288
[ "$(stat -c %s out.dat)" -lt "$complete" ] || fail "cut while read: every record was written"
midway removed-while-read rm in.prn
expect_eq 0 "$RUN_STATUS" "removed while read: exit status"
cmp -s out.dat big-reference.dat || fail "removed while read: not every record of the file"
echo "input changes: all passed"

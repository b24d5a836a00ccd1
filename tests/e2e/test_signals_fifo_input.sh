# An input that gives nothing does not hold off an ending signal in make: a
# FIFO that no writer opens (make waits at its open), and one whose writer
# stops after ten labels (it waits for more). Each wait is shown to wait;
# SIGTERM then ends the run within a second, by that signal, with exactly the
# whole records of the labels read. (lbcv takes no FIFO as its input file.)
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1

MAKE_PID=
input_cleanup() {
  [ -n "$MAKE_PID" ] && kill -KILL "$MAKE_PID" 2>/dev/null
  faults_cleanup
}
trap input_cleanup EXIT

make_labels 40 labels.prn
awk 'NR <= 80' labels.prn >ten.prn
printf '%s\n' ten.prn reference.dat S 30 '' | run_headless reference
expect_eq 0 "$RUN_STATUS" "the reference run"
expect_eq $((10 * 288)) "$(stat -c %s reference.dat)" "the reference run's records"

rm -f in.fifo
mkfifo in.fifo

# A FIFO that nobody writes.
rm -f out.dat
"$LBCV_RECORDS" make --length 30 in.fifo out.dat 2>err.txt &
MAKE_PID=$!
expect_still_running "$MAKE_PID" 2 "make at the open of a FIFO without a writer"
end_background_by TERM "$MAKE_PID"
MAKE_PID=
expect_eq 143 "$RUN_STATUS" "make, a FIFO without a writer: exit status"
expect_quick_end "make, a FIFO without a writer"
expect_eq "" "$(cat err.txt)" "make, a FIFO without a writer: standard error"
[ ! -s out.dat ] || fail "make, a FIFO without a writer: records in out.dat"

# The writer stops after ten labels.
exec 3<>in.fifo
cat ten.prn >&3
"$LBCV_RECORDS" make --length 30 in.fifo out.dat 2>err.txt &
MAKE_PID=$!
wait_for_answer_read "$MAKE_PID"
expect_still_running "$MAKE_PID" 2 "make waiting for the eleventh label"
end_background_by TERM "$MAKE_PID"
MAKE_PID=
exec 3>&-
expect_eq 143 "$RUN_STATUS" "make, a writer that stops: exit status"
expect_quick_end "make, a writer that stops"
cmp -s out.dat reference.dat || fail "make, a writer that stops: out.dat is not the ten records read"
echo "inputs that give nothing: all passed"

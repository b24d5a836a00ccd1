# SIGKILL, which no handler sees, at random moments of make's conversion: each
# block make gives to write() ends with a whole record, so the output always
# holds a whole number of records, those of an undisturbed run, whether it is
# named or make's standard output. The process is stopped first and killed once
# every thread of it stands stopped: a write to a file that is under way when
# SIGKILL comes is cut by the kernel at a page, wherever the records end, and
# the stop lets every write under way finish first. Then two SIGTERMs in a
# row at random moments: the second, which may come during the final flush,
# cuts no record either, and the run ends by the first.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1
# The run under way, killed if the test ends before it does.
pid=
moments_cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  faults_cleanup
}
trap moments_cleanup EXIT

make_labels 300000 big.prn
"$LBCV_RECORDS" make --length 30 big.prn reference.dat || fail "the undisturbed run: status $?"
complete=$(stat -c %s reference.dat)
start=$(now_ms)
"$LBCV_RECORDS" make --length 30 big.prn timed.dat
took=$(($(now_ms) - start))

cut_short=0
for run in $(seq 1 30); do
  rm -f out.dat
  if ((run % 2)); then
    "$LBCV_RECORDS" make --length 30 big.prn out.dat &
  else
    "$LBCV_RECORDS" make --length 30 big.prn >out.dat &
  fi
  pid=$!
  # A moment within the run: it lasted $took ms undisturbed.
  sleep "$(awk -v seed="$RANDOM" -v took="$took" 'BEGIN { srand(seed); printf "%.3f", rand() * took / 1000 }')"
  if kill -STOP "$pid" 2>/dev/null; then
    while grep -qv '^[0-9]* ([^)]*) T' /proc/"$pid"/task/*/stat 2>/dev/null; do sleep 0.001; done
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  pid=
  size=$(stat -c %s out.dat 2>/dev/null || echo 0) # no file when the end came before its open
  ((size % 288 == 0)) || fail "run $run: SIGKILL left $size bytes, not whole records of 288"
  [ "$size" = 0 ] || cmp -s -n "$size" out.dat reference.dat || fail "run $run: the records differ from the undisturbed run's"
  ((size < complete)) && cut_short=$((cut_short + 1))
done
((cut_short >= 5)) || fail "only $cut_short of 30 runs were killed before the end: the moments missed the run"
echo "SIGKILL at random moments: $cut_short of 30 runs cut short, all whole records"

ended=0
for run in $(seq 1 20); do
  rm -f out.dat
  "$LBCV_RECORDS" make --length 30 big.prn out.dat 2>err.txt &
  pid=$!
  sleep "$(awk -v seed="$RANDOM" -v took="$took" 'BEGIN { srand(seed); printf "%.3f", rand() * took / 1000 }')"
  kill -TERM "$pid" 2>/dev/null && sleep 0.00$((RANDOM % 10)) && kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  size=$(stat -c %s out.dat 2>/dev/null || echo 0) # no file when the end came before its open
  if [ "$status" = 143 ]; then
    ended=$((ended + 1))
    expect_eq "" "$(cat err.txt)" "run $run, two SIGTERMs: standard error"
  else
    expect_eq 0 "$status" "run $run, two SIGTERMs: exit status (0 when they came after the end)"
  fi
  ((size % 288 == 0)) || fail "run $run, two SIGTERMs: $size bytes, not whole records of 288"
  [ "$size" = 0 ] || cmp -s -n "$size" out.dat reference.dat || fail "run $run, two SIGTERMs: the records differ"
done
((ended >= 5)) || fail "only $ended of 20 runs were ended by SIGTERM: the moments missed the run"
echo "two SIGTERMs at random moments: $ended of 20 runs ended by them, all whole records"

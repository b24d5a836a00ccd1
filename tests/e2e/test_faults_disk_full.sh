# A full disk during the conversion, made by a file-size limit (RLIMIT_FSIZE,
# which needs neither root nor a mount): the run ends with "Disk full" and
# status 61, and the record file keeps every record that fitted whole, each
# one as an undisturbed run writes it, and no part of the next one.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

make_labels 40 in.prn
sha256sum in.prn >in.sum
printf '%s\n' in.prn reference.dat S 30 '' | run_headless reference
expect_eq 0 "$RUN_STATUS" "the undisturbed run"
printf '%s\n' in.prn reference-debug.dat S 30 '' | run_headless reference-debug d
expect_eq 0 "$RUN_STATUS" "the undisturbed run in debug mode"

# Limits below one record, on a record boundary, one byte short of it, and
# within a later record; the channel's own blocks play no part.
for debug in '' d; do
  length=$(record_length 30 $debug)
  for limit in 100 $((3 * length)) $((3 * length - 1)) $((7 * length + 5)) 5000; do
    name=limit-$limit${debug:+-debug}
    rm -f out.dat
    # The screen goes through a pipe, which the limit does not touch.
    printf '%s\n' in.prn out.dat S 30 '' |
      prlimit --fsize="$limit" -- "$LBCV" $debug 2>"$name.stderr" | cat >"$name.screen"
    status=${PIPESTATUS[1]}
    expect_eq 61 "$status" "$name: exit status"
    expect_failure_report "$name" "Disk full"
    expect_record_prefix out.dat "reference${debug:+-debug}.dat" "$length" $((limit / length))
  done
done
sha256sum -c --quiet in.sum || fail "the input file changed"

# The same through the shell's own limit (ulimit -f counts 1024-byte blocks).
rm -f out.dat
(
  ulimit -f 4
  printf '%s\n' in.prn out.dat S 30 '' | "$LBCV" >ulimit.screen 2>ulimit.stderr
  echo $? >ulimit.status
)
expect_eq 61 "$(cat ulimit.status)" "ulimit -f 4: exit status"
expect_record_prefix out.dat reference.dat 288 $((4096 / 288))
# A device that takes nothing: /dev/full as the record file, written as a stream.
for count in 40 20000; do
  make_labels "$count" full-$count.prn
  printf '%s
' full-$count.prn /dev/full S 30 '' | run_headless dev-full-$count
  expect_eq 61 "$RUN_STATUS" "/dev/full, $count labels: exit status"
  expect_failure_report dev-full-$count "Disk full"
done
echo "disk full: all passed"

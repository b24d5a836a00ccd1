# Output files that cannot or must not be written: each ends the run with the
# failure of its kind and its status, and leaves the input file, and any file
# it would have harmed, as it was. Run as an unprivileged user (user 65534 when
# the test runs as root, where file permissions deny nothing), so that the
# refusals are real and never skipped.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"

area=$E2E_WORK/area
unprivileged_dir "$area"
cd "$area" || exit 1
cp "$LBCV_SOURCE/tests/data/small.prn" in.prn
cp in.prn ro.dat
chmod 444 ro.dat
mkdir outdir locked
chmod 555 locked
ln -s in.prn link.prn
ln in.prn hard.prn
printf '%s\n' in.prn answers.txt S 30 '' >answers.txt
give_to_unprivileged "$area"
sha256sum in.prn ro.dat answers.txt >before.sum
as_unprivileged sh -c 'echo probe > locked/probe' 2>/dev/null &&
  fail "the unprivileged user could write into a read-only directory"

# refused NAME STATUS MESSAGE OUTPUT: OUTPUT answered as the output name after in.prn.
refused() {
  local name=$1 status=$2 message=$3 output=$4
  printf '%s\n' in.prn "$output" S 30 '' | run_unprivileged "$name"
  expect_eq "$status" "$RUN_STATUS" "$name: exit status"
  expect_failure_report "$name" "$message"
  sha256sum -c --quiet before.sum || fail "$name: the input or a protected file changed"
}
refused missing-directory 76 "Path not found" nodir/out.dat
refused file-as-directory 76 "Path not found" in.prn/out.dat
refused read-only-file 75 "Path/File access error" ro.dat
refused directory 75 "Path/File access error" outdir
refused unwritable-directory 75 "Path/File access error" locked/out.dat
refused symbolic-link 55 "File already open" link.prn
refused hard-link 55 "File already open" hard.prn
refused dot-slash 55 "File already open" ./in.prn
refused absolute-path 55 "File already open" "$area/in.prn"
refused through-directory 55 "File already open" outdir/../in.prn
# The ends of lbcv's own signal pipe: with descriptors 3 and 4 closed at the
# start, the pipe takes them.
refused own-signal-pipe-read 55 "File already open" /proc/self/fd/3 3>&- 4>&-
refused own-signal-pipe-write 55 "File already open" /proc/self/fd/4 3>&- 4>&-
[ -e locked/out.dat ] && fail "a file was made in the read-only directory"
[ -e nodir ] && fail "the missing directory was made"

# The file that standard input or standard output has open is never the output.
run_unprivileged standard-input <answers.txt
expect_eq 55 "$RUN_STATUS" "output on standard input's file: exit status"
expect_failure_report standard-input "File already open"
printf '%s\n' in.prn standard-output.screen S 30 '' | run_unprivileged standard-output
expect_eq 55 "$RUN_STATUS" "output on standard output's file: exit status"
expect_failure_report standard-output "File already open"
sha256sum -c --quiet before.sum || fail "a file changed"
echo "refused outputs: all passed"

# A final screen that cannot be written (standard output on /dev/full) never
# ends as a silent success: a run that would end with 0 ends with 3 (no
# failure number: 57 is "Device I/O error"), and a run that failed keeps its
# own status. Standard descriptors that are closed
# at the start take no file's place: the run still converts.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1
data=$LBCV_SOURCE/tests/data
cp "$data/small.prn" .

# full NAME EXPECTED ANSWER...: the answers, the screen to /dev/full.
full() {
  local name=$1 expected=$2
  shift 2
  rm -f out.dat
  printf '%s\n' "$@" | "$LBCV" >/dev/full 2>"$name.stderr"
  expect_eq "$expected" "$?" "$name to /dev/full: exit status"
}
full converted 3 small.prn out.dat S 30 ''
cmp -s out.dat "$data/small-30.dat" || fail "to /dev/full: the records differ"
full quit 3 '' y
full ended 62 small.prn out.dat S
full over-long 1 small.prn out.dat S 20 ''
full refused 76 small.prn nodir/out.dat

# Closed standard descriptors are opened on /dev/null before any file is.
rm -f out.dat
printf '%s\n' small.prn out.dat S 30 '' | "$LBCV" >&- 2>&-
expect_eq 0 "$?" "standard output and error closed: exit status"
cmp -s out.dat "$data/small-30.dat" || fail "standard output closed: the records differ"
"$LBCV" <&- >closed-input.screen 2>&1
expect_eq 62 "$?" "standard input closed: exit status"
echo "final screen output: all passed"

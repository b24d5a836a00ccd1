# Standard input that ends where the program needs an answer, as a script that
# gives too few answers: the report of "Input past end of file", status 62,
# and nothing in the record file beyond what was complete (an output file
# already opened stays, empty). The question after an over-long line takes
# the end as its answer, so that such a run still ends with status 1.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1
cp "$LBCV_SOURCE/tests/data/small.prn" .

# ended NAME CREATES ANSWER...: the answers, then the end of standard input.
ended() {
  local name=$1 creates=$2
  shift 2
  rm -f out.dat
  if [ $# -eq 0 ]; then
    run_headless "$name" </dev/null
  else
    printf '%s\n' "$@" | run_headless "$name"
  fi
  expect_eq 62 "$RUN_STATUS" "$name: exit status"
  expect_failure_report "$name" "Input past end of file"
  expect_screen_clean "$name"
  if [ "$creates" = yes ]; then
    [ -f out.dat ] && [ ! -s out.dat ] || fail "$name: the output file is not there and empty"
  else
    [ ! -e out.dat ] || fail "$name: an output file was made"
  fi
}
ended no-answer no
ended at-output-name no small.prn
ended at-input-quit no ''
ended at-output-quit no small.prn ''
ended at-length-choice yes small.prn out.dat
ended at-length yes small.prn out.dat S
ended at-confirmation yes small.prn out.dat S 30
ended at-length-quit yes small.prn out.dat S 0
ended at-scan-pause yes small.prn out.dat A
ended after-redo yes small.prn out.dat S 'a,b'

# A last line without a line end is an answer too.
printf 'small.prn\nout.dat\nS\n30\ny' | run_headless last-line
expect_eq 0 "$RUN_STATUS" "last answer without a line end: exit status"
cmp -s out.dat "$LBCV_SOURCE/tests/data/small-30.dat" || fail "last answer without a line end: records"

# The over-long line: the records before it, status 1, not 62.
printf '%s\n' small.prn out.dat S 20 '' | run_headless over-long
expect_eq 1 "$RUN_STATUS" "over-long line with the answers ended: exit status"
expect_contains "$(screen_of over-long)" "Your input line exceeded your maximum Line Length."
record_of 1 62704 0 20 "JOHN Q PUBLIC" "123 MAIN ST" "SPRINGFIELD IL 62704" >expected.dat
cmp -s out.dat expected.dat || fail "over-long line in the second label: not exactly the first record"
echo "ended standard input: all passed"

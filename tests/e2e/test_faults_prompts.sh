# Bad input at the prompts of a scripted run: names with control characters,
# names of 255 bytes and more, directories, quotes and commas, answers of only
# blanks, line ends with CR, bytes above 127. None crashes, each is refused or
# taken by the answer rules, and the final screen never carries a control
# byte, whatever the answers held.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1
data=$LBCV_SOURCE/tests/data
cp "$data/small.prn" .
mkdir subdir

# converted NAME: the run ended normally and out.dat holds the fixture's records.
converted() {
  expect_eq 0 "$RUN_STATUS" "$1: exit status"
  expect_screen_clean "$1"
  cmp -s out.dat "$data/small-30.dat" || fail "$1: the records differ"
  rm -f out.dat
}

# Names that no file has, each refused, then a good one: the run goes on.
printf '%s\n' $'in\x01.prn' $'\e[2J\e]2;title\a' $'tab\tname' subdir /dev/null \
  "$(printf '\x80\xfe\xff')" small.prn out.dat S 30 '' | run_headless refused-names
converted refused-names

# A control character in the name of a file that is there: "Bad file name",
# shown as "?" on the screen.
cp small.prn $'in\x01.prn'
printf '%s\n' $'in\x01.prn' out.dat | run_headless control-input
expect_eq 64 "$RUN_STATUS" "control character in the input name: exit status"
expect_failure_report control-input "Bad file name"
expect_screen_clean control-input
expect_contains "$(screen_of control-input)" "Input File:  in?.prn" "the name as shown"
printf '%s\n' small.prn $'out\e[2J.dat' | run_headless control-output
expect_eq 64 "$RUN_STATUS" "control character in the output name: exit status"
expect_failure_report control-output "Bad file name"
expect_screen_clean control-output
expect_contains "$(screen_of control-output)" "Output File:  out?[2J.dat" "the name as shown"
[ -z "$(find . -name 'out*.dat')" ] || fail "a file was made for a name with a control character"

# Names of 255 bytes: an answer keeps its first 255 bytes and drops the rest.
long=$(printf 'n%.0s' {1..251})
cp small.prn "$long.prn"
printf '%s\n' "$long.prnEXTRA" "${long}out-and-more-than-255" S 30 '' | run_headless long-names
expect_eq 0 "$RUN_STATUS" "255-byte names: exit status"
expect_screen_clean long-names
cmp -s "${long}out-" "$data/small-30.dat" || fail "255-byte output name: records not in the file named by the first 255 bytes"

# Quotes and commas: a comma outside quotes, or text after a closing quote,
# asks again, two rows down at column 1; quotes keep commas and blanks.
printf '%s\n' 'a,b.prn' '"x"y' | run_headless redo
expect_eq 62 "$RUN_STATUS" "malformed answers, then the end: exit status"
expect_eq "Redo from start|Input File:  \"x\"y||Redo from start|Input File:" \
  "$(sed -n '7,11p' redo.screen | paste -sd '|')" "rows 7 to 11 after two malformed answers"
cp small.prn 'a,b.prn'
cp small.prn 'sp.prn  '
printf '%s\n' 'a,b.prn' '"x"y' '"a,b.prn"' '"out, 1.dat"' S 30 '' | run_headless quotes
expect_eq 0 "$RUN_STATUS" "quoted names: exit status"
cmp -s 'out, 1.dat' "$data/small-30.dat" || fail "quoted output name: records not in 'out, 1.dat'"
printf '%s\n' '"sp.prn  ' out.dat S 30 '' | run_headless open-quote
converted open-quote

# Answers of only blanks: the quit questions, a repeated question, a length of 0.
printf '%s\n' '   ' n small.prn '    ' no out.dat '  ' S '   ' n S 30 '' | run_headless blanks
converted blanks

# Line ends with CR: the CR before each LF is dropped.
printf '%s\r\n' small.prn out.dat S 30 '' | run_headless crlf-answers
converted crlf-answers
echo "bad input at the prompts: all passed"

# Bad input at the prompts of a scripted run: names with control characters,
# names of 255 characters and more, directories, quotes and commas, answers of only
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

# Names of 255 characters, as many as an operator can type, are taken whole.
long=$(printf 'n%.0s' {1..251})
cp small.prn "$long.prn"
printf '%s\n' "$long.prn" "${long}.dat" S 30 '' | run_headless long-names
expect_eq 0 "$RUN_STATUS" "255-byte names: exit status"
expect_screen_clean long-names
cmp -s "${long}.dat" "$data/small-30.dat" || fail "255-byte output name: records not in that file"

# A longer scripted name is never cut into the name of another file: the run
# ends with "Bad file name or number" before anything is opened or emptied.
# DIR/out.dat (255 characters) is there; DIR/out.dat.new has 259.
dir=$(printf 'a%.0s' {1..120})/$(printf 'b%.0s' {1..126})
mkdir -p "$dir"
printf 'records kept\r\n' >"$dir/out.dat"
cp "$dir/out.dat" kept.dat
expect_eq 255 "$((${#dir} + 8))" "the characters of DIR/out.dat"
expect_eq 259 "$((${#dir} + 12))" "the long name's characters"
# cut_name NAME LOCALE ANSWER...: the run ends with 52 and its report.
cut_name() {
  local name=$1 locale=$2
  shift 2
  printf '%s\n' "$@" | LC_ALL=$locale run_headless "$name"
  expect_eq 52 "$RUN_STATUS" "$name: exit status"
  expect_failure_report "$name" "Bad file name or number"
  expect_screen_clean "$name"
  cmp -s "$dir/out.dat" kept.dat || fail "$name: the file named by the first 255 characters changed"
  [ ! -e "$dir/out.dat.new" ] || fail "$name: a file was made for the long name"
}
cut_name long-output C small.prn "$dir/out.dat.new" S 30 ''
expect_contains "$(screen_of long-output)" "Output File:  aaaaaaaaaa" "long-output: the answer echoed"
cut_name long-output-utf8 C.UTF-8 small.prn "$dir/out.dat.new" S 30 ''
# The input: its first 255 characters name small.prn's copy, which is not opened.
cut_name long-input C "$long.prnX" out.dat S 30 ''
expect_not_contains "$(screen_of long-input)" "214 bytes" "long-input: the input's size, shown once it is open"
expect_not_contains "$(screen_of long-input)" "Output File:" "long-input: the next question"
[ ! -e out.dat ] || fail "long-input: the output was made"

# In a UTF-8 locale the characters are counted, not the bytes, as an operator
# types them: 255 two-byte ones (509 bytes) name the file; in the C locale
# each byte is one character, and the same name is too long.
wide=$(printf '\u00e9%.0s' {1..127})
mkdir "$wide"
printf '%s\n' small.prn "$wide/$wide" S 30 '' | LC_ALL=C.UTF-8 run_headless wide-name
expect_eq 0 "$RUN_STATUS" "255 two-byte characters in UTF-8: exit status"
cmp -s "$wide/$wide" "$data/small-30.dat" || fail "255 two-byte characters: records not in that file"
rm "$wide/$wide"
cut_name wide-name-c C small.prn "$wide/$wide" S 30 ''
[ -z "$(ls "$wide")" ] || fail "wide-name-c: a file was made in the folder"
cut_name wide-name-256 C.UTF-8 small.prn "$wide/${wide}é" S 30 ''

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

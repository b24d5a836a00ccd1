# The text limits: a label line of 32,766 characters is read (and then found
# too long for its record), one of 32,767 is "Illegal function call"; every
# MaxLineLength up to 4,089 converts (records of 32,760 bytes), and from 4,090
# on the record itself would pass 32,767 characters: "Illegal function call"
# before anything of the label is written. Every record before is kept.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

first=("JOHN Q PUBLIC" "123 MAIN ST" "SPRINGFIELD IL 62704" "" "" "" "" "")
x32766=$(printf '%32766s' '' | tr ' ' X)
# label_file FILE LINE: the first label, then a label whose third line is LINE.
label_file() {
  printf '%s\r\n' "${first[@]}" "JANE ROE" "1 ELM ROAD" "$2" "" "" "" "" "" >"$1"
}
label_file line-32766.prn "$x32766"
label_file line-32767.prn "${x32766}X"
record_of 1 62704 0 40 "${first[@]}" >first-40.dat

printf '%s\n' line-32766.prn out.dat S 40 '' | run_headless line-32766
expect_eq 1 "$RUN_STATUS" "a 32,766-character line with length 40: exit status"
expect_contains "$(screen_of line-32766)" "The Input Line was:   32766" "the long line's length"
cmp -s out.dat first-40.dat || fail "a 32,766-character line: not exactly the first record"

printf '%s\n' line-32767.prn out.dat S 40 '' | run_headless line-32767
expect_eq 5 "$RUN_STATUS" "a 32,767-character line: exit status"
expect_failure_report line-32767 "Illegal function call"
cmp -s out.dat first-40.dat || fail "a 32,767-character line: not exactly the first record"

# The scan reads the 32,766-character line and shows it in the overflow form;
# a record of that length is beyond the limit.
printf '%s\n' line-32766.prn out.dat A '' | run_headless scan-32766
expect_eq 5 "$RUN_STATUS" "autoset over a 32,766-character line: exit status"
expect_failure_report scan-32766 "Illegal function call"
[ -f out.dat ] && [ ! -s out.dat ] || fail "autoset over a 32,766-character line: records written"
printf '%s\n' line-32767.prn out.dat A '' | run_headless scan-32767
expect_eq 5 "$RUN_STATUS" "autoset over a 32,767-character line: exit status"
expect_failure_report scan-32767 "Illegal function call"
[ -f out.dat ] && [ ! -s out.dat ] || fail "autoset over a 32,767-character line: records written"

# MaxLineLength 4,089 and 4,090, with a line that fills the field exactly.
x4089=$(printf '%4089s' '' | tr ' ' X)
label_file wide.prn "$x4089"
{
  record_of 1 62704 0 4089 "${first[@]}"
  record_of 2 '' 0 4089 "JANE ROE" "1 ELM ROAD" "$x4089"
} >wide-4089.dat
printf '%s\n' wide.prn out.dat S 4089 '' | run_headless length-4089
expect_eq 0 "$RUN_STATUS" "MaxLineLength 4,089: exit status"
expect_eq 65520 "$(stat -c %s out.dat)" "MaxLineLength 4,089: two records of 32,760 bytes"
cmp -s out.dat wide-4089.dat || fail "MaxLineLength 4,089: the records differ"
expect_contains "$(screen_of length-4089)" "Fixed Record Size:       %32,760" "the record size"

printf '%s\n' wide.prn out.dat S 4090 '' | run_headless length-4090
expect_eq 5 "$RUN_STATUS" "MaxLineLength 4,090: exit status"
expect_failure_report length-4090 "Illegal function call"
[ -f out.dat ] && [ ! -s out.dat ] || fail "MaxLineLength 4,090: records written"
echo "limits: all passed"

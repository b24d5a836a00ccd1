#!/usr/bin/env bash
# lbcv-records end to end: the statuses 0, 1 and 2 with their messages,
# show --from/--count, csv against Python's own CSV writer, empty files,
# a failing standard output, and flat memory on a large file.
set -euo pipefail

records="${LBCV_RECORDS:?path of lbcv-records}"
make_records="$LBCV_SOURCE/tests/e2e/record_files.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS EXPECTED-STDOUT EXPECTED-STDERR -- COMMAND...
expect() {
  local status=$1 out=$2 err=$3
  shift 4
  local got=0
  "$@" > out.txt 2> err.txt || got=$?
  [[ $got == "$status" ]] || fail "$*: status $got, wanted $status"
  [[ $(cat out.txt) == "$out" ]] || fail "$*: stdout '$(cat out.txt)', wanted '$out'"
  [[ $(cat err.txt) == "$err" ]] || fail "$*: stderr '$(cat err.txt)', wanted '$err'"
}

blocks288="tape block sizes for 1 to 13 records:
   1x =     288       2x =     576       3x =     864       4x =   1,152
   5x =   1,440       6x =   1,728       7x =   2,016       8x =   2,304
   9x =   2,592      10x =   2,880      11x =   3,168      12x =   3,456
  13x =   3,744"
try="Try 'lbcv-records --help' for more information."

python3 "$make_records" plain.rec --length 30 --count 5
python3 "$make_records" debug.rec --length 30 --count 5 --crlf
: > empty.rec

# Sound files and the empty file.
expect 0 "plain.rec: 5 records of 288 bytes, MaxLineLength 30
line ends: none
$blocks288" "" -- \
  "$records" check plain.rec
expect 0 "debug.rec: 5 records of 288 bytes, MaxLineLength 30
line ends: CR LF after each record (debug mode)
$blocks288" "" -- \
  "$records" check debug.rec
expect 0 "empty.rec: 0 records, an empty label record file" "" -- "$records" check empty.rec
expect 0 "" "" -- "$records" show empty.rec
expect 0 "sequence,zip,flag,line1,line2,line3,line4,line5,line6,line7,line8"$'\r' "" -- \
  "$records" csv empty.rec

# Faulty files: the first faulty record, its number and offset, status 1.
head -c 1000 plain.rec > truncated.rec
expect 1 "truncated.rec: record 4 at byte 864:
  truncated: the file ends after 136 of the record's 288 bytes" "" -- \
  "$records" check truncated.rec
python3 - <<'PY'
data = bytearray(open("debug.rec", "rb").read())
data[3 * 290 + 10] = ord("7")  # record 4 claims to be label 7
open("sequence.rec", "wb").write(data)
PY
expect 1 'sequence.rec: record 4 at byte 870:
  positions 3-11 hold "        7", not the sequence number "        4"' "" -- \
  "$records" check sequence.rec
printf 'JOHN Q PUBLIC\r\n123 MAIN ST\r\nSPRINGFIELD IL 62704\r\n\r\n\r\n\r\n\r\n\r\n' > labels.prn
expect 1 'labels.prn: not a label record file:
  position 1 holds "J", not the record marker (character 30)' "" -- \
  "$records" check labels.prn
expect 1 'plain.rec: record 1 at byte 0:
  position 73 holds "1", not the group separator (character 29) of line 2' "" -- \
  "$records" check plain.rec --length 31
expect 1 "" "lbcv-records: missing.rec: No such file or directory" -- "$records" check missing.rec

# Wrong command lines: status 2, nothing on standard output.
expect 2 "" "lbcv-records: missing command: check, show, csv, make, tape, tape-list or tape-get"$'\n'"$try" -- "$records"
expect 2 "" "lbcv-records: unknown command 'list': use check, show, csv, make, tape, tape-list or tape-get"$'\n'"$try" -- \
  "$records" list plain.rec
# Once the command is known, the pointer is to its own help.
expect 2 "" "lbcv-records: --length must be 0 to 4089, not 5000"$'\n'"${try/records/records check}" -- \
  "$records" check plain.rec --length 5000
expect 2 "" "lbcv-records: unknown option '--count' for csv"$'\n'"${try/records/records csv}" -- \
  "$records" csv plain.rec --count 2
# The whole help is taken first: head would close the pipe before the second write.
help=$("$records" --help)
[[ ${help%%$'\n'*} == 'Usage: lbcv-records check FILE [--length L]' ]] ||
  fail "--help does not begin with the usage line"

# show: the chosen records, one block each.
"$records" show debug.rec --from 2 --count 2 > show.txt
[[ $(grep -c '^Record ' show.txt) == 2 ]] || fail "show --count 2 printed $(grep -c '^Record ' show.txt) blocks"
[[ $(sed -n 1p show.txt) == "Record 2 at byte 290" ]] || fail "show --from 2 begins with '$(sed -n 1p show.txt)'"
[[ $(sed -n 14p show.txt) == "Record 3 at byte 580" ]] || fail "the second block begins with '$(sed -n 14p show.txt)'"
grep -qx '  Line 3:   SPRINGFIELD IL 62702' show.txt || fail "show lost line 3 of record 2"
expect 1 "" "lbcv-records: plain.rec: no record 6: the file holds 5 records" -- \
  "$records" show plain.rec --from 6
expect 1 "" "lbcv-records: /dev/stdin: no record 9: the file holds 5 records" -- \
  sh -c 'cat debug.rec | "$1" show /dev/stdin --from 9' sh "$records"

# Nine records also read as one longer record: from a pipe too, show and csv
# take the nine, as check does.
python3 "$make_records" nine.rec --length 30 --count 9
"$records" csv nine.rec > nine.csv
cat nine.rec | "$records" csv /dev/stdin > piped.csv || fail "csv of nine records from a pipe: status $?"
cmp -s nine.csv piped.csv || fail "csv of nine records from a pipe differs from the file's"
[[ $(wc -l < nine.csv) == 10 ]] || fail "csv of nine records: $(wc -l < nine.csv) rows"
[[ $(cat nine.rec | "$records" show /dev/stdin | grep -c '^Record ') == 9 ]] ||
  fail "show of nine records from a pipe"

# csv: byte for byte what Python's csv module writes for the same lines.
python3 "$make_records" tricky.rec --length 24 --count 30 --tricky --expect tricky.csv
"$records" csv tricky.rec > got.csv
cmp -s got.csv tricky.csv || fail "csv differs from Python's CSV of the same labels: $(cmp got.csv tricky.csv || true)"
"$records" check tricky.rec > out.txt || fail "check tricky.rec: status $?"
[[ $(head -n 2 out.txt) == "tricky.rec: 30 records of 240 bytes, MaxLineLength 24"$'\n'"line ends: none" ]] ||
  fail "check tricky.rec: $(cat out.txt)"

# Every line of --help and of check's answers fits a terminal of 80 columns:
# a sound file of the widest figures, a faulty one, one that reads two ways.
python3 "$make_records" w.rec --length 4089 --count 1234
python3 - <<'PY'
data = bytearray(open("w.rec", "rb").read())
data[1000 * 32760 + 4130] = ord("x")  # the separator of line 2 of record 1,001
open("f.rec", "wb").write(data)
PY
python3 - <<'PY'
# One record of 40 that is also two sound records of 17.
def record(n, length, lines, zip_=""):
    head = "\x1e0" + str(n).rjust(9) + zip_.ljust(10) + "00000" + "0" + " " * 13
    lines = (lines + [""] * 8)[:8]
    return head + "".join("\x1d" + line.ljust(length) for line in lines)
data = bytearray((record(1, 17, ["A"] * 8) + record(2, 17, ["B"] * 8, "X")).encode("latin-1"))
for at in (81, 122, 163, 204, 245, 286, 327):
    data[at] = 0x1D
open("t.rec", "wb").write(data)
PY
"$records" --help > columns.txt
for file in w.rec f.rec t.rec truncated.rec labels.prn; do
  "$records" check "$file" >> columns.txt || true
done
grep -q '^t.rec: more than one MaxLineLength fits every record:$' columns.txt ||
  fail "check t.rec: no word of the two lengths: $(grep '^t.rec' columns.txt)"
grep -q '^f.rec: record 1,001 at byte 32,760,000:$' columns.txt ||
  fail "check f.rec: $(grep '^f.rec' columns.txt)"
if wide=$(awk 'length > 80' columns.txt) && [[ -n $wide ]]; then
  fail "lines wider than 80 columns:"$'\n'"$wide"
fi

# A standard output that fails is never a silent success.
status=0
"$records" csv plain.rec > /dev/full 2> err.txt || status=$?
[[ $status == 3 ]] || fail "csv to /dev/full: status $status"
grep -q 'write error' err.txt || fail "csv to /dev/full: no write error message"

# Memory stays flat: a 100 MB file costs no more than a small one.
python3 "$make_records" large.rec --length 40 --count 300000
peak() {
  python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}
small_kb=$(peak "$records" check plain.rec)
large_kb=$(peak "$records" check large.rec)
csv_kb=$(peak "$records" csv large.rec)
((large_kb - small_kb < 4096)) || fail "check of 100 MB peaks at $large_kb KiB, a small file at $small_kb KiB"
((csv_kb - small_kb < 4096)) || fail "csv of 100 MB peaks at $csv_kb KiB, a small file at $small_kb KiB"
[[ $("$records" check large.rec | head -n 1) == "large.rec: 300,000 records of 368 bytes, MaxLineLength 40" ]] ||
  fail "check of the large file: $("$records" check large.rec)"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "lbcv-records: all end-to-end checks passed"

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

blocks288="tape block sizes for 1 to 13 records: 288 576 864 1152 1440 1728 2016 2304 2592 2880 3168 3456 3744"
try="Try 'lbcv-records --help' for more information."

python3 "$make_records" plain.rec --length 30 --count 5
python3 "$make_records" debug.rec --length 30 --count 5 --crlf
: > empty.rec

# Sound files and the empty file.
expect 0 "plain.rec: 5 records of 288 bytes, MaxLineLength 30, no line ends; $blocks288" "" -- \
  "$records" check plain.rec
expect 0 "debug.rec: 5 records of 288 bytes, MaxLineLength 30, CR LF after each record (debug mode); $blocks288" "" -- \
  "$records" check debug.rec
expect 0 "empty.rec: 0 records, an empty label record file" "" -- "$records" check empty.rec
expect 0 "" "" -- "$records" show empty.rec
expect 0 "sequence,zip,flag,line1,line2,line3,line4,line5,line6,line7,line8"$'\r' "" -- \
  "$records" csv empty.rec

# Faulty files: the first faulty record, its number and offset, status 1.
head -c 1000 plain.rec > truncated.rec
expect 1 "truncated.rec: record 4 at byte 864: truncated: the file ends after 136 of the record's 288 bytes" "" -- \
  "$records" check truncated.rec
python3 - <<'PY'
data = bytearray(open("debug.rec", "rb").read())
data[3 * 290 + 10] = ord("7")  # record 4 claims to be label 7
open("sequence.rec", "wb").write(data)
PY
expect 1 'sequence.rec: record 4 at byte 870: positions 3-11 hold "        7", not the sequence number "        4"' "" -- \
  "$records" check sequence.rec
printf 'JOHN Q PUBLIC\r\n123 MAIN ST\r\nSPRINGFIELD IL 62704\r\n\r\n\r\n\r\n\r\n\r\n' > labels.prn
expect 1 'labels.prn: not a label record file: position 1 holds "J", not the record marker (character 30)' "" -- \
  "$records" check labels.prn
expect 1 'plain.rec: record 1 at byte 0: position 73 holds "1", not the group separator (character 29) of line 2' "" -- \
  "$records" check plain.rec --length 31
expect 1 "" "lbcv-records: missing.rec: No such file or directory" -- "$records" check missing.rec

# Wrong command lines: status 2, nothing on standard output.
expect 2 "" "lbcv-records: missing command: check, show, csv, make, tape, tape-list or tape-get"$'\n'"$try" -- "$records"
expect 2 "" "lbcv-records: unknown command 'list': use check, show, csv, make, tape, tape-list or tape-get"$'\n'"$try" -- \
  "$records" list plain.rec
expect 2 "" "lbcv-records: --length must be 0 to 4089, not 5000"$'\n'"$try" -- \
  "$records" check plain.rec --length 5000
expect 2 "" "lbcv-records: unknown option '--count' for csv"$'\n'"$try" -- \
  "$records" csv plain.rec --count 2
"$records" --help | head -n 1 | grep -qx 'Usage: lbcv-records check FILE \[--length L\]' ||
  fail "--help does not begin with the usage line"

# show: the chosen records, one block each.
"$records" show debug.rec --from 2 --count 2 > show.txt
[[ $(grep -c '^Record ' show.txt) == 2 ]] || fail "show --count 2 printed $(grep -c '^Record ' show.txt) blocks"
[[ $(sed -n 1p show.txt) == "Record 2 at byte 290" ]] || fail "show --from 2 begins with '$(sed -n 1p show.txt)'"
[[ $(sed -n 14p show.txt) == "Record 3 at byte 580" ]] || fail "the second block begins with '$(sed -n 14p show.txt)'"
grep -qx '  Line 3:   SPRINGFIELD IL 62702' show.txt || fail "show lost line 3 of record 2"
expect 0 "" "" -- "$records" show plain.rec --from 6

# csv: byte for byte what Python's csv module writes for the same lines.
python3 "$make_records" tricky.rec --length 24 --count 30 --tricky --expect tricky.csv
"$records" csv tricky.rec > got.csv
cmp -s got.csv tricky.csv || fail "csv differs from Python's CSV of the same labels: $(cmp got.csv tricky.csv || true)"
expect 0 "tricky.rec: 30 records of 240 bytes, MaxLineLength 24, no line ends; tape block sizes for 1 to 13 records: 240 480 720 960 1200 1440 1680 1920 2160 2400 2640 2880 3120" "" -- \
  "$records" check tricky.rec

# A standard output that fails is never a silent success.
status=0
"$records" csv plain.rec > /dev/full 2> err.txt || status=$?
[[ $status == 1 ]] || fail "csv to /dev/full: status $status"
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
[[ $("$records" check large.rec) == "large.rec: 300000 records of 368 bytes,"* ]] ||
  fail "check of the large file: $("$records" check large.rec)"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "lbcv-records: all end-to-end checks passed"

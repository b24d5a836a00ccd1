#!/usr/bin/env bash
# A label print file with Unix line ends (LF alone): lbcv reads it as one long
# line and stops as the README says, make stops and names --lf, make --lf gives
# lbcv's records of the CR LF file, and the README's conversions to CR LF ends,
# run as the README writes them, give the fixture back and lbcv's records of it.
set -u
. "$(dirname "$0")/lib.sh"
: "${LBCV:?path of lbcv}" "${LBCV_RECORDS:?path of lbcv-records}" "${LBCV_SOURCE:?source tree}"
data=$LBCV_SOURCE/tests/data
readme=$LBCV_SOURCE/README.md
cd "$E2E_WORK" || exit 1

# The README's first example of the input is the fixture as it is.
shown=$(sed -n '/^\$ head -3 tests\/data\/small.prn | cat -A$/,/^```$/p' "$readme" | sed '1d;$d')
[ -n "$shown" ] || fail "no 'head -3 tests/data/small.prn | cat -A' example in the README"
expect_eq "$(head -3 "$data/small.prn" | cat -A)" "$shown" "the README's view of the fixture's line ends"

tr -d '\r' <"$data/small.prn" >unix.prn

# run_lbcv NAME ANSWERS...: a headless run; sets STATUS, the screen in NAME.txt.
run_lbcv() {
  local name=$1
  shift
  STATUS=0
  printf '%s\n' "$@" | "$LBCV" >"$name.txt" 2>&1 || STATUS=$?
}

run_lbcv typed unix.prn typed.dat S 30 ''
expect_eq 62 "$STATUS" "typed length on a Unix file: status"
expect_contains "$(cat typed.txt)" "Input past end of file in line No line number" "typed length on a Unix file"
expect_eq 0 "$(stat -c %s typed.dat)" "records of a Unix file"
run_lbcv autoset unix.prn autoset.dat A ''
expect_eq 62 "$STATUS" "autoset on a Unix file: status"

# A Unix file longer than the longest line lbcv reads.
for _ in $(seq 200); do cat unix.prn; done | head -c 40000 >long-unix.prn
run_lbcv long long-unix.prn long.dat S 40 ''
expect_eq 5 "$STATUS" "a Unix file of 40,000 bytes: status"
expect_contains "$(cat long.txt)" "Illegal function call in line No line number" "a Unix file of 40,000 bytes"

status=0
"$LBCV_RECORDS" make --length 30 unix.prn make.dat 2>make.err || status=$?
expect_eq 1 "$status" "make on a Unix file without --lf: status"
expect_eq "lbcv-records: unix.prn: lines end in LF alone (a Unix text file): use --lf" \
  "$(tail -n 1 make.err)" "make on a Unix file without --lf names --lf"
# --lf: lbcv's own records of the CR LF file, byte for byte, from a name and from a pipe.
"$LBCV_RECORDS" make --lf --length 30 unix.prn lf.dat || fail "make --lf --length 30 failed"
cmp -s lf.dat "$data/small-30.dat" || fail "make --lf: the records differ from lbcv's"
"$LBCV_RECORDS" make --lf --length auto <unix.prn >lf-auto.dat || fail "make --lf --length auto failed"
run_lbcv crlf "$data/small.prn" crlf-auto.dat A ''
expect_eq 0 "$STATUS" "lbcv with autoset on the CR LF file: status"
cmp -s lf-auto.dat crlf-auto.dat || fail "make --lf --length auto: the records differ from lbcv's"

# convert COMMAND-PREFIX: the README's line that begins so, run as written.
convert() {
  local line
  line=$(grep -m 1 "^$1" "$readme") || fail "no line beginning '$1' in the README"
  rm -f labels.prn
  bash -c "$line" >/dev/null 2>&1 || fail "the README's conversion failed: $line"
  cmp -s labels.prn "$data/small.prn" || fail "$line: not the fixture's CR LF file"
  run_lbcv converted labels.prn converted.dat S 30 ''
  expect_eq 0 "$STATUS" "$line, then lbcv: status"
  cmp -s converted.dat "$data/small-30.dat" || fail "$line, then lbcv: the records differ"
}

convert "sed 's/\\$/\\\\r/' unix.prn > labels.prn"
command -v unix2dos >/dev/null ||
  fail "unix2dos is missing: scripts/install-deps.sh installs dos2unix"
convert "unix2dos -n unix.prn labels.prn"
echo "Unix line ends: lbcv stops as the README says, and its conversions give lbcv's records"

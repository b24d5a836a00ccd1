#!/usr/bin/env bash
# tape's labels read back by their columns, as the standards place the fields
# (IBM's standard labels; ISO 1001:1986, version 4, for ANSI): the dates and
# their range, the expiration date and "never", ANSI's version, generation and
# version, the large-block field; and what ANSI labels refuse, with status 2
# and no image left. The labels are taken from the AWS image's own chunks
# here, not through lbcv-records.
set -euo pipefail
: "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels 100 --seed 31 --output a.prn >/dev/null
"$records" make --length 40 a.prn mail.dat   # 368-byte records

# label IMAGE NAME COLUMN WIDTH: the text at COLUMN (from 1) of the first label
# NAME (VOL1, HDR1, HDR2, EOF1 ...) of IMAGE, an AWS image; EBCDIC labels in 037.
label() {
  python3 - "$@" <<'PY'
import struct, sys
image, name, column, width = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
data = open(image, "rb").read()
at, block = 0, b""
while at < len(data):
    length, _, flags = struct.unpack_from("<HHH", data, at)
    block += data[at + 6:at + 6 + length]
    at += 6 + length
    if not flags & 0x20:  # not the end of a block
        continue
    for text in (block.decode("latin-1"), block.decode("cp037")):
        if len(block) == 80 and text.startswith(name):
            sys.stdout.write(text[column - 1:column - 1 + width])
            sys.exit(0)
    block = b""
sys.exit("no label " + name)
PY
}
expect_field() {  # IMAGE NAME COLUMN WIDTH EXPECTED WHAT
  local got
  got=$(label "$1" "$2" "$3" "$4")
  [[ $got == "$5" ]] || fail "$6: $2 columns $3-$(($3 + $4 - 1)) hold [$got], not [$5]"
}
refused() {  # WHAT MESSAGE ARGS...: status 2, the message, no image
  local what=$1 message=$2 status=0
  shift 2
  rm -f out.aws
  "$records" tape "$@" -o out.aws mail.dat 2>err.txt || status=$?
  [ "$status" = 2 ] || fail "$what: status $status, not 2"
  grep -qxF -- "lbcv-records: $message" err.txt || fail "$what: the message: $(cat err.txt)"
  [ -z "$(ls out.aws* 2>/dev/null)" ] || fail "$what: a refused run left $(ls out.aws*)"
}

# 1. Dates: the ends of the range, the century digit, and the expiration date.
#    HDR1 and EOF1 columns 42-47 the creation date, 48-53 the expiration date.
for labels in ibm ansi; do
  "$records" tape --labels $labels --block-size 1840 --date 1900-01-01 -o first.aws mail.dat 2>/dev/null
  expect_field first.aws HDR1 42 12 " 00001000000" "$labels, 1900-01-01, no expiration"
  "$records" tape --labels $labels --block-size 1840 --date 2155-12-31 --expires never \
    -o last.aws mail.dat 2>/dev/null
  expect_field last.aws HDR1 42 12 "155365 99365" "$labels, 2155-12-31, never"
  expect_field last.aws EOF1 42 12 "155365 99365" "$labels, EOF1, never"
  "$records" tape --labels $labels --block-size 1840 --date 2026-12-25 --expires 2030-06-15 \
    -o dated.aws mail.dat 2>/dev/null
  expect_field dated.aws HDR1 42 12 "026359030166" "$labels, an expiration date"
done
# SOURCE_DATE_EPOCH to the last day: 2155-12-31 is 5,869,497,600 seconds after 1970.
SOURCE_DATE_EPOCH=5869497600 "$records" tape -o epoch.aws mail.dat
expect_field epoch.aws HDR1 42 6 "155365" "SOURCE_DATE_EPOCH of 2155-12-31"
status=0
SOURCE_DATE_EPOCH=5869584000 "$records" tape -o epoch2.aws mail.dat 2>epoch.err || status=$?
[ "$status" = 2 ] || fail "SOURCE_DATE_EPOCH of 2156-01-01: status $status"
grep -qxF "lbcv-records: SOURCE_DATE_EPOCH is past what a label date holds" epoch.err ||
  fail "SOURCE_DATE_EPOCH: $(cat epoch.err)"
[ ! -e epoch2.aws ] || fail "SOURCE_DATE_EPOCH of 2156: an image was left"
for option in --date --expires; do
  for day in 1899-12-31 2156-01-01; do
    status=0
    "$records" tape $option $day -o bad.aws mail.dat 2>bad.err || status=$?
    [ "$status" = 2 ] || fail "$option $day: status $status"
    grep -qF -- "$option wants a day from 1900-01-01 to 2155-12-31 as YYYY-MM-DD, not '$day'" bad.err ||
      fail "$option $day: $(cat bad.err)"
    [ ! -e bad.aws ] || fail "$option $day: an image was left"
  done
done

# 2. ANSI version 4: VOL1 column 80, HDR1's generation 0001 and version 00
#    (columns 36-41), the implementation (25-37) and owner (38-51) fields.
"$records" tape --labels ansi --block-size 1840 --owner "ACME CO" --volume AB1 \
  --data-set ACME.MAILING.LABELS -o ansi.aws mail.dat 2>/dev/null
expect_field ansi.aws VOL1 1 11 "VOL1AB1    " "ANSI VOL1 serial"
expect_field ansi.aws VOL1 25 13 "LBCV-RECORDS " "ANSI VOL1 implementation"
expect_field ansi.aws VOL1 38 14 "ACME CO       " "ANSI VOL1 owner"
expect_field ansi.aws VOL1 80 1 "4" "ANSI VOL1 label standard version"
expect_field ansi.aws HDR1 5 17 "ME.MAILING.LABELS" "ANSI HDR1 file identifier"
expect_field ansi.aws HDR1 36 6 "000100" "ANSI HDR1 generation and version"
expect_field ansi.aws EOF1 55 6 "000020" "ANSI EOF1 block count"
expect_field ansi.aws HDR1 61 13 "LBCV-RECORDS " "ANSI HDR1 implementation"
# IBM's generation fields stay blank: the data set is of no generation group.
"$records" tape --block-size 1840 --owner "ACME CO" -o ibm.aws mail.dat
expect_field ibm.aws VOL1 42 10 "ACME CO   " "IBM VOL1 owner"
expect_field ibm.aws HDR1 36 6 "      " "IBM HDR1 generation and version"

# 3. Blocks over 32,760 bytes: IBM's large-block field with a warning; ANSI refuses them.
"$records" tape --block-size 36800 -o large.aws mail.dat 2>large.err
grep -qxF "lbcv-records: warning: mail.dat: blocks of 36,800 bytes are longer than 32,760: the reading program needs the large-block interface" large.err ||
  fail "no large-block warning: $(cat large.err)"
expect_field large.aws HDR2 6 5 "00000" "IBM HDR2 block length of a large block"
expect_field large.aws HDR2 71 10 "0000036800" "IBM HDR2 large-block length"
refused "a 36,800-byte ANSI block" \
  "mail.dat: blocks of 36,800 bytes are longer than the 32,760 that ANSI labelled volumes are read with: give shorter ones or IBM labels" \
  --labels ansi --block-size 36800
refused "a national character in an ANSI name" \
  "--data-set 'PAY@ROLL.#1' holds @ and #, which ANSI labels do not: A-Z, 0-9, blank and !\"%&'()*+,-./:;<=>?_ only" \
  --labels ansi --data-set 'PAY@ROLL.#1'
# IBM labels take them; the default name of an ANSI data set leaves them out.
"$records" tape --data-set 'PAY@ROLL.#1' -o national.aws mail.dat
expect_field national.aws HDR1 5 17 "PAY@ROLL.#1      " "IBM HDR1 with national characters"
cp mail.dat 'pay#roll.dat'
"$records" tape --labels ansi --block-size 1840 -o default.aws 'pay#roll.dat' 2>/dev/null
expect_field default.aws HDR1 5 17 "PAYROLL          " "ANSI default name"

# An empty data set keeps the block size asked for in HDR2 (columns 6-10).
: >empty.dat
"$records" tape --block-size 1840 -o empty.aws empty.dat
expect_field empty.aws HDR2 6 5 "01840" "the HDR2 block length of an empty data set"

# 4. Bytes over 0x7F in ASCII data on an ANSI volume: a warning, the data as it is.
python3 - <<'PY'
data = bytearray(open("mail.dat", "rb").read())
data[368 * 4 + 50] = 0xE9
open("accent.dat", "wb").write(data)
PY
"$records" tape --labels ansi --block-size 1840 -o accent.aws accent.dat 2>accent.err
grep -qxF "lbcv-records: warning: accent.dat: record 5 holds bytes over 0x7F, which the 7-bit ASCII of an ANSI volume does not have" accent.err ||
  fail "no 8-bit warning: $(cat accent.err)"
"$records" tape-get accent.aws back.dat
cmp -s back.dat accent.dat || fail "the 8-bit data did not come back"
echo "tape labels: all passed"

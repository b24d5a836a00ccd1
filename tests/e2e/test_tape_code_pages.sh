#!/usr/bin/env bash
# tape --code-page against glibc's own converters: for each page the data
# set's bytes, as Hercules' hetget reads them raw, are what iconv makes of the
# record file; tape-get --code-page gives the record file back byte for byte;
# the labels stay in code page 037 (tapemap reads them); a German address
# through 273 reads back with iconv -f IBM273; and the pages that cannot carry
# the records are refused with status 2, naming the page and the character.
set -euo pipefail
: "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in hetget tapemap iconv; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-deps.sh installs it"
done

# Labels whose lines hold a German address and every printable character of
# ISO 8859-1 above ASCII, and the ASCII ones that code pages move.
python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels 30 --seed 41 --output base.prn >/dev/null
python3 - <<'PY'
lines = open("base.prn", "rb").read().split(b"\r\n")
upper = bytes(range(0xA0, 0x100))
extra = ["JÜRGEN MÜLLER".encode("latin-1"), "ÄUSSERE STRAßE 7 @ HOF".encode("latin-1"),
         b"80331 M\xdcNCHEN", upper[:32], upper[32:64], upper[64:], b"@[\\]^`{|}~!#$%&"]
# Label 1 is lines 0-7, label 2 lines 8-15: the address in label 1's empty lines,
# the rest in label 2's.
for i, text in enumerate(extra[:3]):
    lines[3 + i] = text
for i, text in enumerate(extra[3:]):
    lines[11 + i] = text
open("latin.prn", "wb").write(b"\r\n".join(lines))
PY
"$records" make --length 40 latin.prn latin.dat

raw_data() {  # IMAGE: the data set's bytes as hetget reads them, untranslated
  cp "$1" get.img
  rm -f raw.bin
  hetget get.img raw.bin 1 >hetget.txt 2>&1 || true
  [ -f raw.bin ] || fail "hetget $1 wrote nothing: $(cat hetget.txt)"
}

for page in IBM037 IBM1047 IBM500 IBM273 IBM277 IBM278 IBM280 IBM284 IBM297 IBM871; do
  "$records" tape --verbose --code-page $page --data-set LATIN -o $page.aws latin.dat 2>verbose.txt
  grep -qF ", EBCDIC IBM-${page#IBM}" verbose.txt || fail "$page: --verbose says $(cat verbose.txt)"
  raw_data $page.aws
  iconv -f ISO-8859-1 -t $page latin.dat >want.bin
  cmp -s raw.bin want.bin || fail "$page: the data is not iconv's $page of the record file"
  rm -f back.dat
  "$records" tape-get --code-page $page $page.aws back.dat
  cmp -s back.dat latin.dat || fail "$page: tape-get --code-page did not give the record file back"
  cp $page.aws map.aws
  tapemap map.aws >tapemap.txt 2>&1 || true
  grep -qF "HDR1LATIN            LABELS0001" tapemap.txt || fail "$page: the labels are not 037: $(cat tapemap.txt)"
done

# ANSI labels in ASCII beside data in a page; tape-get takes the page's name in any form.
"$records" tape --labels ansi --code-page 273 --block-size 1840 -o ansi273.aws latin.dat 2>/dev/null
"$records" tape-get --code-page=ibm-273 ansi273.aws back.dat
cmp -s back.dat latin.dat || fail "ANSI labels, 273: tape-get did not give the record file back"
grep -qF "HDR1LATIN" ansi273.aws || fail "ANSI labels with 273 data are not in ASCII"

# The German address through 273, read as a German site reads it.
raw_data IBM273.aws
iconv -f IBM273 -t UTF-8 raw.bin >german.txt
for want in "JÜRGEN MÜLLER" "ÄUSSERE STRAßE 7 @ HOF" "80331 MÜNCHEN"; do
  grep -qF "$want" german.txt || fail "273: [$want] does not read back with iconv -f IBM273"
done
# In 037 the same bytes read otherwise, and tape-get without the page gives them so.
iconv -f IBM037 -t UTF-8 raw.bin >american.txt
! grep -qF "JÜRGEN MÜLLER" american.txt || fail "273's bytes read the same in 037"
"$records" tape-get IBM273.aws as037.dat
! cmp -s as037.dat latin.dat || fail "tape-get without --code-page read 273 as 273"

# The refusals: status 2, the message, no image.
while IFS='|' read -r command page message; do
  status=0
  rm -f out.aws out.dat
  if [ "$command" = tape ]; then
    "$records" tape --code-page "$page" -o out.aws latin.dat 2>err.txt || status=$?
  else
    "$records" tape-get --code-page "$page" IBM037.aws out.dat 2>err.txt || status=$?
  fi
  [ "$status" = 2 ] || fail "$command --code-page $page: status $status"
  grep -qxF "lbcv-records: --code-page: $message" err.txt || fail "$command --code-page $page: $(cat err.txt)"
  [ -z "$(ls out.aws* out.dat* 2>/dev/null)" ] || fail "$command --code-page $page left $(ls out.*)"
done <<'CASES'
tape|IBM285|code page IBM-285 has no place for ISO 8859-1 character 0xAF
tape|IBM1140|code page IBM-1140 has no place for ISO 8859-1 character 0xA4
tape|IBM1148|code page IBM-1148 has no place for ISO 8859-1 character 0xA4
tape|IBM9999|code page IBM-9999 is not one that iconv converts to
tape-get|LATIN1|'LATIN1' is no code page name: give its number, as IBM273, IBM-273 or 273
CASES
status=0
"$records" tape --code ascii --code-page 273 -o out.aws latin.dat 2>err.txt || status=$?
[ "$status" = 2 ] || fail "--code ascii with --code-page: status $status"
echo "tape code pages: all passed"

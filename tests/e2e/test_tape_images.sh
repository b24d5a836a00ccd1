#!/usr/bin/env bash
# lbcv-records tape against Hercules' own tape tools as the independent
# readers: tapemap and hetmap list the labels and block counts that the
# options say, hetget gives back each data set's data, hetupd -d of a HET
# image is the AWS image of the same options byte for byte. And a failed run
# leaves no image, and an earlier image unchanged. The readers open an image
# read-write: each gets a copy. hetget's exit status says nothing: its output
# is compared.
set -euo pipefail
: "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in tapemap hetmap hetget hetupd; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-deps.sh installs hercules"
done

python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels 500 --seed 11 --output a.prn
python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels 37 --seed 12 --output b.prn
"$records" make --length 40 a.prn customers.dat
"$records" make --length auto --line-ends b.prn prospects.dat
: >empty.dat
# check's first line says "N records of L bytes".
reclen_b=$("$records" check prospects.dat | sed -n '1s/.* records of \([0-9,]*\) bytes.*/\1/p' | tr -d ,)

# A build without zlib or bzip2 (a cross build) refuses HET images of that method.
have() { "$records" tape --compress "$1" -o "probe-$1.het" empty.dat 2>/dev/null; }

# The record file's data in code page 037, without the line ends of debug mode.
ebcdic_of() {
  python3 - "$1" "$2" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
if b"\r\n" in data[:70000]:
    data = data.replace(b"\r\n", b"")
sys.stdout.buffer.write(data.decode("latin-1").encode(sys.argv[2]))
PY
}

# 1. IBM labels, EBCDIC, blocked 10: tapemap shows the labels in EBCDIC as text.
export SOURCE_DATE_EPOCH=1798156800   # 2026-12-25
"$records" tape --records-per-block 10 --volume MAIL01 --owner "ACME CO" \
  -o ibm.aws customers.dat prospects.dat empty.dat
cp ibm.aws map.aws
tapemap map.aws >tapemap.txt 2>&1 || true
for want in "VOL1MAIL010" "HDR1CUSTOMER         MAIL0100010001      026359" \
            "HDR2F0368000368" "EOF1CUSTOMER         MAIL0100010001      0263590000000000050" \
            "HDR1PROSPECT         MAIL0100010002" "EOF1PROSPECT         MAIL0100010002      0263590000000000004" \
            "HDR1EMPTY            MAIL0100010003" "EOF1EMPTY            MAIL0100010003      0263590000000000000" \
            "File 2: Blocks=50, block size min=3680, max=3680" \
            "File 5: Blocks=4, block size min=$((7 * reclen_b)), max=$((10 * reclen_b))"; do
  grep -qF -- "$want" tapemap.txt || fail "tapemap lacks [$want]:"$'\n'"$(cat tapemap.txt)"
done
grep -q "ACME CO" tapemap.txt || fail "the owner is missing"
expect_data() {  # IMAGE NUMBER RECORDS CODE
  cp "$1" get.img
  rm -f got.bin
  hetget get.img got.bin "$2" >hetget.txt 2>&1 || true
  [ -f got.bin ] || fail "hetget $1 $2 wrote nothing: $(cat hetget.txt)"
  ebcdic_of "$3" "$4" >want.bin
  cmp -s got.bin want.bin || fail "hetget $1 $2: the data is not $3 in $4"
}
expect_data ibm.aws 1 customers.dat cp037
expect_data ibm.aws 2 prospects.dat cp037
# hetget -a translates with code page 037 only under HERCULES_CP=819/037, and
# puts a line feed after each record.
cp ibm.aws get.img
rm -f text.txt
HERCULES_CP=819/037 hetget -a get.img text.txt 1 >hetget.txt 2>&1 || true
python3 - customers.dat text.txt <<'PY' || fail "hetget -a: the records in ASCII, a line feed after each, are not customers.dat"
import sys
data = open(sys.argv[1], "rb").read()
records = [data[i:i + 368] for i in range(0, len(data), 368)]
sys.exit(open(sys.argv[2], "rb").read() != b"".join(r + b"\n" for r in records))
PY

# 2. ANSI labels, ASCII; a block of 65,535 bytes is refused, one over 2,048 warned of.
"$records" tape --labels ansi --block-size 2208 -o ansi.aws customers.dat 2>ansi.err
grep -qF "lbcv-records: warning: customers.dat: blocks of 2,208 bytes are longer than the 2,048 of ANSI label interchange" ansi.err ||
  fail "no ANSI warning: $(cat ansi.err)"
# tapemap shows only EBCDIC labels; hetmap reads ASCII ones too, field by field.
cp ansi.aws map.aws
hetmap -a map.aws >hetmap.txt 2>&1 || true
for want in "Volume Serial       : 'LABELS'" "Dataset ID          : 'CUSTOMER         '" \
            "Creation Date       : '026359'" "Block Size          : '02208'" \
            "Record Length       : '00368'" "Block Count Low     : '000084'" "Blocks              : 84"; do
  grep -qF -- "$want" hetmap.txt || fail "hetmap lacks [$want]:"$'\n'"$(cat hetmap.txt)"
done
expect_data ansi.aws 1 customers.dat latin-1
status=0
"$records" tape --records-per-block 179 -o big.aws customers.dat 2>big.err || status=$?
[ "$status" = 2 ] || fail "a block of 65,872 bytes: status $status"
[ ! -e big.aws ] || fail "a refused run left an image"

# 3. No labels: the data blocks and a tape mark per data set, blocked by
# default as z/OS blocks for tape: 89 records of 368 bytes (32,752) a block,
# the last one short; and with --records-per-block 1, one record a block.
"$records" tape --labels none -o none.aws customers.dat prospects.dat
cp none.aws map.aws
tapemap map.aws >tapemap.txt 2>&1 || true
grep -qF "File 1: Blocks=6, block size min=20240, max=32752" tapemap.txt || fail "unlabeled: $(cat tapemap.txt)"
grep -qF "File 2: Blocks=1, block size min=$((37 * reclen_b))" tapemap.txt || fail "unlabeled file 2: $(cat tapemap.txt)"
"$records" tape --labels none --records-per-block 1 -o single.aws customers.dat
cp single.aws map.aws
tapemap map.aws >tapemap.txt 2>&1 || true
grep -qF "File 1: Blocks=500, block size min=368, max=368" tapemap.txt || fail "one a block: $(cat tapemap.txt)"
! grep -q "VOL1\|HDR1" tapemap.txt || fail "labels on an unlabeled volume"

# 4. A file that is not a label record file: status 1, its name and record, no image,
# and an earlier image by that name unchanged.
cp ibm.aws keep.aws
sha256sum keep.aws >keep.sum
head -c 1000 customers.dat >short.dat
printf 'X' | dd of=short.dat bs=1 seek=2 conv=notrunc status=none
status=0
"$records" tape -o keep.aws customers.dat short.dat 2>bad.err || status=$?
[ "$status" = 1 ] || fail "a faulty record file: status $status"
grep -q "^lbcv-records: short.dat: record 1 at byte 0: " bad.err || fail "the message: $(cat bad.err)"
sha256sum -c --quiet keep.sum || fail "the earlier image changed"
[ "$(ls keep.aws* | wc -l)" = 1 ] || fail "a part-written image is left: $(ls)"

# 5. A full disk (a file-size limit): status 3, no image, nothing beside it.
status=0
prlimit --fsize=20000 -- "$records" tape -o full.aws customers.dat 2>full.err || status=$?
[ "$status" = 3 ] || fail "a full disk: status $status ($(cat full.err))"
grep -qF "lbcv-records: full.aws: write error: File too large" full.err || fail "$(cat full.err)"
[ -z "$(ls full.aws* 2>/dev/null)" ] || fail "a full disk left $(ls full.aws*)"
# 6. HET: hetupd -d gives the AWS image of the same options byte for byte, and
# hetmap lists the data sets; compressed blocks make the image smaller.
"$records" tape --records-per-block 20 -o same.aws customers.dat prospects.dat
for method in zlib bzip2 none; do
  have $method || { echo "this build has no $method: its HET image is not checked"; continue; }
  "$records" tape --records-per-block 20 --compress $method -o $method.het customers.dat prospects.dat
  cp $method.het in.het
  rm -f out.het
  hetupd -d in.het out.het >hetupd.txt 2>&1 || true
  cmp -s out.het same.aws || fail "hetupd -d of $method.het is not same.aws: $(cat hetupd.txt)"
  cp $method.het map.het
  hetmap -a map.het >hetmap.txt 2>&1 || true
  for want in "Dataset ID          : 'CUSTOMER         '" "Blocks              : 25" \
              "Dataset ID          : 'PROSPECT         '" "Blocks              : 2"; do
    grep -qF -- "$want" hetmap.txt || fail "hetmap of $method.het lacks [$want]"
  done
done
for method in zlib bzip2; do
  have $method || continue
  [ "$(stat -c %s $method.het)" -lt "$(stat -c %s same.aws)" ] || fail "$method made nothing smaller"
done
cmp -s none.het same.aws || fail "an uncompressed HET image is not the AWS image"

# 7. Chunks of 4,096 bytes: what hetupd -s (AWSTAPE's own 4,096) makes of the image.
"$records" tape --records-per-block 20 --chunk-size 4096 -o chunked.aws customers.dat prospects.dat
cp same.aws in.het
rm -f out.het
hetupd -s in.het out.het >hetupd.txt 2>&1 || true
cmp -s out.het chunked.aws || fail "--chunk-size 4096 is not what hetupd -s writes"

# 8. The data's code apart from the labels', names, and dates.
"$records" tape --code ascii -o ibm-ascii.aws customers.dat
expect_data ibm-ascii.aws 1 customers.dat latin-1
"$records" tape --labels ansi --code ebcdic -o ansi-ebcdic.aws customers.dat
expect_data ansi-ebcdic.aws 1 customers.dat cp037
"$records" tape --date 2024-02-29 --data-set PROD.MAILING.CUSTOMER --data-set Z1 \
  -o named.aws customers.dat prospects.dat
SOURCE_DATE_EPOCH=not-a-number "$records" tape -o named.aws customers.dat 2>epoch.err && fail "a bad SOURCE_DATE_EPOCH was taken"
cp named.aws map.aws
tapemap map.aws >tapemap.txt 2>&1 || true
grep -qF "HDR1.MAILING.CUSTOMERLABELS00010001      024060" tapemap.txt || fail "named: $(cat tapemap.txt)"
grep -qF "HDR1Z1               LABELS00010002      024060" tapemap.txt || fail "named: $(cat tapemap.txt)"
echo "tape images: all passed"

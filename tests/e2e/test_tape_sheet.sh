#!/usr/bin/env bash
# The transmittal sheet as a receiving site reads it, for a table of volumes:
# one data set; 1,000 data sets; 1,000,000 one-record blocks; 65,504-byte
# blocks; an empty data set; a volume that Hercules' hetinit initialised.
# Every column of the data set table is read back (split at the blanks that
# separate the columns, each row into exactly its columns) and checked
# against what went in: check's record counts and lengths, the options'
# blocking, the date, sha256sum of the record files and of tape-get's output,
# the labels themselves. tape-list's text and its JSON say the same, and so
# does the sheet that tape --sheet wrote as it wrote the volume.
set -euo pipefail
: "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v hetinit >/dev/null || fail "hetinit is missing: scripts/install-deps.sh installs hercules"
export SOURCE_DATE_EPOCH=1798156800   # 2026-12-25

python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels 500 --seed 11 --output a.prn >/dev/null
"$records" make --length 40 a.prn customers.dat
: >empty.dat
# 1,000 record files of one record each, every one different; and 1,000,000
# records of MaxLineLength 0, the shortest there are.
python3 - <<'PY'
import os
def record(n, zip_field):
    return (b"\x1e0" + str(n).rjust(9).encode() + zip_field.ljust(10).encode() + b"000000" +
            b" " * 13 + b"\x1d" * 8)
os.mkdir("small")
for i in range(1, 1001):
    open(f"small/s{i:04d}.dat", "wb").write(record(1, str(10000 + i)))
open("million.dat", "wb").write(b"".join(record(n, "62704") for n in range(1, 1000001)))
PY

# The volume's rows: name, image, tape's options, record files. Each volume
# is checked by check_sheet below.
volumes=(
  "one|one.het|--volume MAIL01 --owner ACME --data-set ACME.MAILING.LABELS --records-per-block 10 --expires 2030-06-30|customers.dat"
  "thousand|thousand.aws|--records-per-block 1|$(echo small/*.dat)"
  "million|million.aws|--records-per-block 1|million.dat"
  "large|large.het|--volume BIG001 --block-size 65504 --expires never|customers.dat"
  "default|default.aws|--owner ACME|customers.dat"
  "empty|empty.aws|--block-size 3680|customers.dat empty.dat"
)

# check_sheet NAME IMAGE OPTIONS FILES...: tape-list's text and JSON against
# what went in, and the 80 columns; tape's sheet NAME.sent against tape-list's.
check_sheet() {
  local name=$1 image=$2 options=$3
  shift 3
  "$records" tape-list "$image" >"$name.txt" || fail "$name: tape-list: $(cat "$name.txt")"
  "$records" tape-list --json "$image" >"$name.json" || fail "$name: tape-list --json"
  python3 - "$name" "$image" "$options" "$@" <<'PY' || fail "$name: the sheet is wrong: $(cat "$name.txt")"
import hashlib, json, os, re, subprocess, sys
name, image, options, files = sys.argv[1], sys.argv[2], sys.argv[3].split(), sys.argv[4:]
text = open(name + ".txt", encoding="ascii").read()
sheet = json.load(open(name + ".json"))
lines = text.split("\n")
assert all(len(line) <= 80 for line in lines), [l for l in lines if len(l) > 80]
def option(flag):
    return options[options.index(flag) + 1] if flag in options else None
def number_option(flag):
    return int(option(flag)) if option(flag) else None

# The record length and count as check tells them, each file on its own.
expected = []
for number, path in enumerate(files, 1):
    data = open(path, "rb").read()
    said = subprocess.run([os.environ["LBCV_RECORDS"], "check", path], capture_output=True,
                          text=True, check=True).stdout.split("\n")[0]
    found = re.match(r".*: ([0-9,]+) records?(?: of ([0-9,]+) bytes)?", said)
    records = int(found.group(1).replace(",", ""))
    lrecl = int(found.group(2).replace(",", "")) if records else None
    # The blocks asked for, or tape's: the most records that fit 32,760 bytes.
    per_block = (number_option("--records-per-block") or
                 (number_option("--block-size") or 32760) // (lrecl or 1))
    blocks = -(-records // per_block)
    expected.append({
        "sequence": number, "lrecl": lrecl,
        "blksize": per_block * lrecl if records else None, "records": records, "blocks": blocks,
        "created": "2026-12-25", "expires": option("--expires"), "code_page": "IBM-037",
        "sha256": hashlib.sha256(data).hexdigest(),
        "recfm": ("FB" if per_block > 1 else "F") if records else None,
        "large_block": records > 0 and per_block * lrecl > 32760,
    })

# The data set table: the heading, then one row per data set, each split at
# runs of two blanks or more into exactly the nine columns.
start = next(i for i, l in enumerate(lines) if re.match(r"^ *#  RECFM  LRECL  BLKSIZE", l))
heading = lines[start].split()
assert heading == ["#", "RECFM", "LRECL", "BLKSIZE", "Records", "Blocks", "Created",
                   "Expires", "Code"], heading
rows = lines[start + 1:start + 1 + len(files)]
def number(cell):
    return None if cell == "-" else int(cell.rstrip("*").replace(",", ""))
for row, want in zip(rows, expected):
    cells = re.split(r" {2,}", row.strip())
    assert len(cells) == 9, (row, cells)
    got = {"sequence": int(cells[0]), "recfm": None if cells[1] == "-" else cells[1],
           "lrecl": number(cells[2]), "blksize": number(cells[3]), "records": number(cells[4]),
           "blocks": number(cells[5]), "created": cells[6],
           "expires": None if cells[7] == "-" else cells[7], "code_page": cells[8]}
    assert cells[3].endswith("*") == want["large_block"], row
    for key, value in got.items():
        if want["records"] == 0 and key in ("recfm", "lrecl", "blksize"):
            continue  # as the labels say: checked against them below
        assert value == want[key], (key, value, want[key], row)
if any(w["large_block"] for w in expected):
    assert "* needs large-block support: BLKSIZE over 32,760" in lines, text
# Only tape knows that it chose the blocks.
assert "BLKSIZE as tape chose it:" not in text

# The JSON says the same, data set for data set, and its SHA-256 is the
# record file's.
assert len(sheet["data_sets"]) == len(files), len(sheet["data_sets"])
for got, want in zip(sheet["data_sets"], expected):
    for key, value in want.items():
        if want["records"] == 0 and key in ("recfm", "lrecl", "blksize"):
            continue
        assert got[key] == value, (key, got[key], value)
for number_, data_set in enumerate(sheet["data_sets"], 1):
    assert re.search(rf"^ *{number_}  {data_set['sha256']}$", text, re.M), number_

# An empty data set is listed as its labels say: HDR2's record format, block
# and record length (columns 5, 6-10, 11-15) in EBCDIC, and in the volume's code.
for got, want in zip(sheet["data_sets"], expected):
    if want["records"]:
        continue
    image_bytes = open(image, "rb").read()
    at = image_bytes.find("HDR2".encode("cp037"), image_bytes.find(("HDR1EMPTY").encode("cp037")))
    hdr2 = image_bytes[at:at + 80].decode("cp037")
    assert got["recfm"][0] == hdr2[4], (got, hdr2)
    assert got["blksize"] == int(hdr2[5:10]) == number_option("--block-size"), (got, hdr2)
    assert got["lrecl"] == int(hdr2[10:15]), (got, hdr2)
    assert got["code_page"] == "IBM-037", got

volume = sheet["volume"]
serial = option("--volume") or "LABELS"
assert volume["serial"] == serial and volume["labels"] == "IBM SL", volume
assert volume["image_format"] == ("HET" if image.endswith(".het") else "AWSTAPE"), volume
assert volume["compression"] == ("zlib" if image.endswith(".het") else "none"), volume
assert volume["code_page"] == "IBM-037" and volume["volume_count"] == 1, volume
assert re.search(rf"^Serial +{serial}\b", text, re.M), text
if serial == "LABELS":
    assert "LABELS, the serial lbcv-records writes when no --volume is given" in text
# Each name on its row of the names' table.
names = lines.index(next(l for l in lines if re.match(r"^ *#  Data set name$", l)))
for row, data_set in zip(lines[names + 1:], sheet["data_sets"]):
    assert row.split() == [str(data_set["sequence"]), data_set["name"]], (row, data_set)
if name == "one":
    # HDR1 holds the last 17 characters of the name, and the sheet says so.
    assert sheet["data_sets"][0]["name"] == "ME.MAILING.LABELS", sheet["data_sets"][0]
    assert sheet["data_sets"][0]["name_is_full"] is False
    assert "1  ME.MAILING.LABELS\nThe names are HDR1's: the last 17 characters" in text, text

# tape --sheet wrote the same sheet, but for what only the sender knows: the
# names in full, and whether the serial is the default.
sent = open(name + ".sent", encoding="ascii").read()
def shared(sheet):
    kept, names = [], False
    for line in sheet.split("\n"):
        names = (names or line.endswith("#  Data set name")) and line != ""
        if not names and not line.startswith("Serial "):
            kept.append(line)
    return kept
chose = "BLKSIZE as tape chose it: the most records that fit 32,760 bytes, as z/OS does."
assert (chose in sent.split("\n")) == (name == "default"), sent
sent = sent.replace(chose + "\n", "")
assert shared(sent) == shared(text), "\n".join(
    a + " | " + b for a, b in zip(shared(sent), shared(text)) if a != b)
serial_line = next(l for l in sent.split("\n") if l.startswith("Serial "))
assert serial_line.endswith("the default serial: no --volume was given") == (serial == "LABELS")
if name == "one":
    assert "\n1  ACME.MAILING.LABELS\n" in sent, sent
PY
  # tape-get gives back what the sheet's SHA-256 names, for the first and last data set.
  local count=$#
  for n in 1 "$count"; do
    "$records" tape-get --data-set "$n" "$image" got.dat
    sum=$(sha256sum got.dat | cut -d' ' -f1)
    grep -qE "^ *$n  $sum\$" "$name.txt" || fail "$name: data set $n: sha256sum $sum is not on the sheet"
  done
}

for row in "${volumes[@]}"; do
  IFS='|' read -r name image options files <<<"$row"
  # shellcheck disable=SC2086
  "$records" tape --quiet $options --sheet "$name.sent" -o "$image" $files || fail "$name: tape"
  # shellcheck disable=SC2086
  check_sheet "$name" "$image" "$options" $files
done

# 1,000,000 blocks: tape-list reads and hashes 54 MB in well under the test's time.
start=$(date +%s%N)
"$records" tape-list million.aws >/dev/null
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "tape-list of 1,000,000 blocks: $elapsed_ms ms"

# A German address in code page 273: the sheet names the page it was told,
# and its SHA-256 is of the data read in that page: the record file's with
# 273, and another with 037, which reads the same bytes as other letters.
python3 - <<'PY'
lines = ["FRAU J. M\xdcLLER", "HAUPTSTRA\xdfE 5 @ \xc4\xd6\xdc", "10115 BERLIN"] + [""] * 5
record = "\x1e0" + "1".rjust(9) + "10115".ljust(10) + "000000" + " " * 13
record += "".join("\x1d" + line.ljust(30) for line in lines)
open("german.dat", "wb").write(record.encode("latin-1"))
PY
"$records" tape --quiet --code-page IBM273 --sheet german.sent -o german.aws german.dat
want=$(sha256sum german.dat | cut -d' ' -f1)
"$records" tape-get --code-page IBM273 german.aws german.got
[ "$(sha256sum german.got | cut -d' ' -f1)" = "$want" ] || fail "tape-get --code-page IBM273"
for sheet in german.sent german.txt german.json; do
  case $sheet in
    german.txt) "$records" tape-list --code-page IBM273 german.aws >"$sheet" ;;
    german.json) "$records" tape-list --json --code-page IBM273 german.aws >"$sheet" ;;
  esac
  grep -q "$want" "$sheet" || fail "$sheet: no SHA-256 $want: $(cat "$sheet")"
  grep -qE '(Code page  IBM-273 \(EBCDIC\)|"code_page": "IBM-273")' "$sheet" || fail "$sheet names no IBM-273"
done
grep -qE '^1  FB +288 +32,544 +1 +1  2026-12-25  - +IBM-273$' german.txt || fail "$(cat german.txt)"
"$records" tape-list german.aws >german037.txt
grep -qx 'Code page  IBM-037 (EBCDIC)' german037.txt || fail "told no page: $(cat german037.txt)"
! grep -q "$want" german037.txt || fail "read in 037, the German letters give the same SHA-256"

# hetinit's volume: its serial and owner, IBM labels, no data set.
hetinit init.het VOL007 OWNER1 >/dev/null 2>&1 || true
"$records" tape-list init.het >init.txt || fail "tape-list of hetinit's volume: $(cat init.txt)"
"$records" tape-list --json init.het >init.json || fail "tape-list --json of hetinit's volume"
for want in "Serial     VOL007" "Owner      OWNER1" "Labels     IBM SL" "Data sets  0"; do
  grep -qxF "$want" init.txt || fail "hetinit's volume: no [$want]: $(cat init.txt)"
done
python3 - <<'PY' || fail "hetinit's volume as JSON: $(cat init.json)"
import json
sheet = json.load(open("init.json"))
assert sheet["volume"]["serial"] == "VOL007" and sheet["volume"]["owner"] == "OWNER1"
assert sheet["data_sets"] == [] and sheet["record_layout"]["layouts"] == []
PY
echo "the sheets of ${#volumes[@]} volumes and hetinit's read back"

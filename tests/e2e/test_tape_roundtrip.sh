#!/usr/bin/env bash
# tape, then tape-get: every data set comes back byte for byte, for random
# record files under every combination of labels, code, blocking, image kind,
# compression and chunk size; tape-list counts what went in, and tells a
# damaged image with status 1. A volume that Hercules' hetinit initialised is
# read as an empty one.
set -euo pipefail
: "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# expect_line FILE PATTERN WHAT: a line of FILE matches the extended regular
# expression PATTERN (-F TEXT: holds TEXT); otherwise both are shown.
expect_line() {
  local file=$1 mode=-E
  shift
  if [ "$1" = -F ]; then mode=-F; shift; fi
  grep -q "$mode" -- "$1" "$file" ||
    fail "$2:"$'\n'"  expected a line $([ "$mode" = -F ] && echo holding || echo matching): $1"$'\n'"  saw $file:"$'\n'"$(sed 's/^/    /' "$file")"
}
# expect_status EXPECTED ACTUAL WHAT
expect_status() {
  [ "$1" = "$2" ] || fail "$3: status $2, expected $1"
}

files=()
for plan in "1 300" "2 1" "3 77" "4 1500"; do
  read -r seed labels <<<"$plan"
  python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels "$labels" --seed "$seed" --output "in$seed.prn" >/dev/null
  "$records" make --length auto "in$seed.prn" "set$seed.dat"
  files+=("set$seed.dat")
done
: >empty.dat
files+=(empty.dat)

# A build without zlib or bzip2 (a cross build) refuses HET images of that method.
have() { "$records" tape --compress "$1" -o "probe-$1.het" empty.dat 2>/dev/null; }
images=(out.aws)
have zlib && images+=(out.het)
extras=("" "--chunk-size 4096")
have bzip2 && extras+=("--compress bzip2")
runs=0
for labels in ibm ansi none; do
  for code in ebcdic ascii; do
    # "": the default, the most records that fit 32,760 bytes.
    for blocking in "--records-per-block 1" "--records-per-block 7" "" "--records-per-block 100"; do
      # ANSI labels refuse blocks over 32,760 bytes, as 100 records of set 4 make.
      [[ $labels == ansi && $blocking == *100 ]] && continue
      for image in "${images[@]}"; do
        for extra in "${extras[@]}"; do
          [[ $extra == --compress* && $image == out.aws ]] && continue
          # An empty record file is refused on an unlabeled volume, whose readers
          # its lone tape mark would stop (test_records_outputs.sh).
          set_files=("${files[@]}")
          [[ $labels == none ]] && set_files=("${files[@]:0:4}")
          rm -f "$image"
          # shellcheck disable=SC2086
          "$records" tape --labels $labels --code $code $blocking $extra -o "$image" "${set_files[@]}" 2>/dev/null
          "$records" tape-list "$image" >list.txt || fail "tape-list: $labels $code $blocking $image $extra"
          for i in "${!set_files[@]}"; do
            n=$((i + 1))
            "$records" tape-get --data-set $n "$image" got.dat ||
              fail "tape-get $n: $labels $code $blocking $image $extra"
            cmp -s got.dat "${set_files[$i]}" ||
              fail "data set $n is not ${set_files[$i]}: $labels $code $blocking $image $extra"
          done
          count=$(sed -n 's/^Data sets  *\([0-9,]*\)$/\1/p' list.txt)
          [ "$count" = "${#set_files[@]}" ] ||
            fail "tape-list lists $count data sets, expected ${#set_files[@]}:"$'\n'"$(cat list.txt)"
          runs=$((runs + 1))
        done
      done
    done
  done
done
"$records" check set4.dat >/dev/null || fail "check refuses set4.dat"
"$records" tape-get --data-set 4 "${images[-1]}" - | cmp -s - set4.dat || fail "tape-get to standard output"

# The records of set 1, the blocks, the date and the code as tape-list tells them.
SOURCE_DATE_EPOCH=951782400 "$records" tape --records-per-block 10 -o list.aws set1.dat
"$records" tape-list list.aws >list.txt
expect_line list.txt '^1  FB +[0-9,]+ +[0-9,]+ +300 +30  2000-02-29  - +IBM-037$' "tape-list of list.aws"
expect_line list.txt '^1  SET1$' "tape-list of list.aws: the name"

# Without labels the record length is the one that fits the first block's records.
"$records" tape --labels none --records-per-block 10 -o plain.aws set1.dat
"$records" tape-list plain.aws >plain.txt
expect_line plain.txt '^1 +FB +[0-9,]+ +[0-9,]+ +300 +30  - +- +ASCII$' "tape-list of plain.aws"

# Damage: a cut image, a wrong previous length, EOF1's count against the blocks.
head -c 5000 list.aws >cut.aws
status=0; "$records" tape-list cut.aws >/dev/null 2>cut.err || status=$?
expect_status 1 "$status" "tape-list of a cut image"
expect_line cut.err '^lbcv-records: cut.aws: damaged at byte ' "tape-list of a cut image"
# tape-get of it leaves no record file, and an earlier one by that name unchanged.
printf 'the earlier file' >keep.dat
status=0; "$records" tape-get cut.aws keep.dat 2>/dev/null || status=$?
expect_status 1 "$status" "tape-get of a cut image"
[ "$(cat keep.dat)" = "the earlier file" ] || fail "tape-get of a cut image changed keep.dat"
! compgen -G "keep.dat.part-*" >/dev/null || fail "tape-get left $(ls keep.dat.part-*)"
cp list.aws prev.aws
printf '\x07' | dd of=prev.aws bs=1 seek=88 conv=notrunc status=none
status=0; "$records" tape-list prev.aws >/dev/null 2>prev.err || status=$?
expect_status 1 "$status" "a wrong previous length"
expect_line prev.err -F "damaged at byte 86: the chunk says the one before it held 7 bytes, not 80" \
  "a wrong previous length"
python3 - <<'PY'
# EOF1's block count (columns 55-60) says 31: the EBCDIC digits F0 F0 F0 F0 F3 F1.
data = bytearray(open("list.aws", "rb").read())
at = data.find(bytes([0xC5, 0xD6, 0xC6, 0xF1]))  # "EOF1"
data[at + 54:at + 60] = bytes([0xF0, 0xF0, 0xF0, 0xF0, 0xF3, 0xF1])
open("count.aws", "wb").write(data)
PY
status=0; "$records" tape-list count.aws >/dev/null 2>count.err || status=$?
expect_status 1 "$status" "a wrong block count"
expect_line count.err -F "EOF1 of data set 1 counts 31 blocks, the data set has 30" "a wrong block count"

# Volumes from hetinit: labelled, and initialised only.
command -v hetinit >/dev/null || fail "hetinit is missing: scripts/install-deps.sh installs hercules"
hetinit -d init.aws VOL007 OWNER1 >/dev/null 2>&1 || true
"$records" tape-list init.aws >init.txt || fail "tape-list of hetinit's volume: $(cat init.txt)"
for want in "^Serial     VOL007$" "^Owner      OWNER1$" "^Labels     IBM SL$"; do
  expect_line init.txt "$want" "tape-list of hetinit's volume"
done
expect_line init.txt '^Data sets  0$' "hetinit's volume holds data sets, expected none"
echo "tape round trips: $runs runs, all passed"

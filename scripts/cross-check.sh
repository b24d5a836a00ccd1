#!/usr/bin/env bash
# The cross builds: lbcv for 64-bit Arm (aarch64) and for big-endian IBM Z (s390x), each
# built with its preset and its tests run under qemu-user; then the same conversions by
# the native build and by each target's: the fixture and a generated file of 10,000
# labels, with a typed length, in debug mode and with autoset. Every record file, its
# reading by lbcv-records and the final screen must be byte for byte the native ones.
#
# usage: scripts/cross-check.sh [TARGET...]   (aarch64, s390x; both by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
scripts/install-deps.sh --cross

targets=("$@")
if ((${#targets[@]} == 0)); then targets=(aarch64 s390x); fi
for target in "${targets[@]}"; do
  case $target in
    aarch64 | s390x) ;;
    *) echo "cross-check.sh: no cross preset '$target' (aarch64 or s390x)" >&2; exit 2 ;;
  esac
done
jobs=$(nproc)

fail() {
  echo "cross-check.sh: $*" >&2
  exit 1
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/lbcv-cross.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$source_dir/tests/data/small.prn" "$work/"
python3 "$source_dir/bench/generate_labels.py" --labels 10000 --seed 1 \
  --output "$work/labels.prn" >/dev/null

# NAME|INPUT|ARGUMENT|ANSWERS: one conversion; the answers after the two file names
# are separated by commas (an empty last one confirms or continues).
conversions=(
  "small-30|small.prn||S,30,"
  "small-30-debug|small.prn|debug|S,30,"
  "small-autoset|small.prn||A,"
  "small-4089|small.prn||S,4089,"
  "labels-40|labels.prn||S,40,"
  "labels-40-debug|labels.prn|debug|S,40,"
  "labels-autoset|labels.prn||A,"
)

# convert_all LBCV LBCV_RECORDS DIR: every conversion by that build, into DIR: NAME.dat,
# the final screen NAME.screen, and lbcv-records' NAME.check and NAME.csv. The files are
# named from DIR, as the check names its file.
convert_all() {
  local lbcv=$source_dir/$1 records=$source_dir/$2 entry name input argument answers
  mkdir -p "$3"
  cd "$3"
  for entry in "${conversions[@]}"; do
    IFS='|' read -r name input argument answers <<<"$entry"
    IFS=',' read -r -a answers <<<"$answers,"
    printf '%s\n' "../$input" "$name.dat" "${answers[@]}" |
      "$lbcv" ${argument:+"$argument"} >"$name.screen" ||
      fail "$lbcv: the conversion $name ended with status $?"
    "$records" check "$name.dat" >"$name.check" || fail "$records: check of $name ended with status $?"
    "$records" csv "$name.dat" >"$name.csv" || fail "$records: csv of $name ended with status $?"
  done
  cd "$source_dir"
}

echo "== native build (dev): the reference conversions"
build dev
convert_all build/lbcv build/lbcv-records "$work/native"
# The reference itself holds: the fixture's record files are the ones kept with it.
cmp "$work/native/small-30.dat" tests/data/small-30.dat
cmp "$work/native/small-30-debug.dat" tests/data/small-30-debug.dat

for target in "${targets[@]}"; do
  started=$SECONDS
  echo "== $target: cross build, its tests under qemu"
  build "$target"
  ctest --preset "$target" -j "$jobs" </dev/null
  echo "== $target: the conversions under qemu against the native ones"
  # The build's own scripts that run its programs under the emulator, as the tests do.
  convert_all "build-$target/emulated/lbcv" "build-$target/emulated/lbcv-records" "$work/$target"
  for file in "$work/native"/*; do
    cmp "$file" "$work/$target/${file##*/}" ||
      fail "$target: ${file##*/} differs from the native build's"
  done
  echo "$target: $(find "$work/native" -type f | wc -l) files byte for byte the native ones" \
    "($(du -sb "$work/native" | cut -f1) bytes), $((SECONDS - started)) s"
done

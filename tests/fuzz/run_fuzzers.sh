#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# any report fatal), replays the corpus kept in tests/fuzz/corpus, then fuzzes
# every target for LBCV_FUZZ_SECONDS (30 by default) with a fixed seed, all
# targets side by side. Fails on any crash, broken property, leak or hang, and
# names the input that caused it: add that input to the target's corpus once
# the fault is mended, so that every later run replays it.
#
# Usage: tests/fuzz/run_fuzzers.sh [build directory, default build-fuzz]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(realpath -m "${1:-$source_dir/build-fuzz}")
seconds=${LBCV_FUZZ_SECONDS:-30}
targets=(line_cutting numeric_reading answer_line format_template zip_field conversion record_reader
         key_decoder tape_image)

(cd "$source_dir" && cmake --preset fuzz -B "$build_dir" >/dev/null)
ninja -C "$build_dir" "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
# The targets' scratch files and whole runs' files: on a memory file system
# where there is one, removed at the end whatever happened to the targets.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  scratch=$(mktemp -d /dev/shm/lbcv-fuzz.XXXXXX)
else
  scratch=$(mktemp -d)
fi
trap 'rm -rf "$work" "$scratch"' EXIT
export TMPDIR=$scratch
artifacts=$build_dir/fuzz-artifacts
mkdir -p "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# fuzz TARGET: replay its corpus, then fuzz from it; new inputs go to a scratch
# directory, never into the repository.
fuzz() {
  local target=$1 corpus=$source_dir/tests/fuzz/corpus/$1
  local binary=$build_dir/tests/fuzz/fuzz_$target
  mkdir -p "$work/$target"
  "$binary" -runs=0 -artifact_prefix="$artifacts/$target-" "$corpus" &&
    "$binary" -seed=1 -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$work/$target" "$corpus"
}

declare -A pids
for target in "${targets[@]}"; do
  fuzz "$target" >"$work/$target.log" 2>&1 &
  pids[$target]=$!
done
failed=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$')
    echo "fuzz_$target: passed ($(ls "$source_dir/tests/fuzz/corpus/$target" | wc -l) corpus inputs replayed, ${runs:-?} runs)"
  else
    failed=1
    echo "fuzz_$target: FAILED"
    grep -E 'property broken|ERROR|SUMMARY|runtime error|Test unit written' "$work/$target.log" |
      head -20 | sed 's/^/    /'
    echo "    reproduce: $build_dir/tests/fuzz/fuzz_$target <the input written above>"
  fi
done
exit "$failed"

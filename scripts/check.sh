#!/usr/bin/env bash
# Builds lbcv and runs every test: a warnings-as-errors build, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets
# (clang, libFuzzer) over their corpus and for about 30 seconds each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DLBCV_WERROR=ON "$@" >/dev/null
  ninja -C "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" </dev/null
}

echo "== build and test (warnings are errors)"
run_suite build
echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DLBCV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== fuzz targets: the corpus replayed, then each target for a bounded time"
tests/fuzz/run_fuzzers.sh build-fuzz

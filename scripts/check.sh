#!/usr/bin/env bash
# Builds lbcv and runs every test: a warnings-as-errors build, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, the tests of the channels
# and their writer thread under ThreadSanitizer, the fuzz targets
# (clang, libFuzzer) over their corpus and for about 30 seconds each, then the
# cross builds for aarch64 and big-endian s390x, tested under qemu and their
# record files compared with the native ones.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1" -j "$jobs" </dev/null
}

echo "== build and test (warnings are errors)"
run_suite dev
echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite asan
echo "== the channels and their writer thread under ThreadSanitizer"
run_suite tsan
echo "== fuzz targets: the corpus replayed, then each target for a bounded time"
tests/fuzz/run_fuzzers.sh
echo "== cross builds for aarch64 and s390x under qemu"
scripts/cross-check.sh

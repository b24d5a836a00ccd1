#!/usr/bin/env bash
# Builds lbcv and runs every test, stage by stage (all of them by default, in this order):
#   format   clang-format --dry-run --Werror over every C++ source: the layout of .clang-format
#   dev      the dev preset (g++, warnings are errors) built, every test run
#   clang    the same with clang 14 (the clang preset)
#   asan     every test again under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the channels and their writer thread under ThreadSanitizer
#   package  the release build's Debian package: its files, hardening, lintian, an install
#   fuzz     the fuzz targets (clang, libFuzzer) over their corpus, then about 30 s each
#   cross    the cross builds for aarch64 and big-endian s390x, tested under qemu, their
#            record files compared with the native ones
#
# usage: scripts/check.sh [STAGE...]
set -euo pipefail
cd "$(dirname "$0")/.."

stages=(format dev clang asan tsan package fuzz cross)
usage() {
  sed -n '2,13s/^# \{0,1\}//p' "$0"
}
for stage in "$@"; do
  case " ${stages[*]} " in
    *" $stage "*) ;;
    *)
      if [[ $stage == -h || $stage == --help ]]; then
        usage
        exit 0
      fi
      echo "check.sh: no stage '$stage' (try --help): ${stages[*]}" >&2
      exit 2
      ;;
  esac
done
if (($# > 0)); then stages=("$@"); fi
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1" -j "$jobs" </dev/null
}

# seconds S: S as minutes and seconds, for the stage times.
seconds() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
started=$SECONDS
for stage in "${stages[@]}"; do
  stage_started=$SECONDS
  case $stage in
    format)
      echo "== format: clang-format --dry-run --Werror"
      git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
      ;;
    dev)
      echo "== dev: build and test (g++, warnings are errors)"
      run_suite dev
      ;;
    clang)
      echo "== clang: build and test with clang 14 (warnings are errors)"
      run_suite clang
      ;;
    asan)
      echo "== asan: build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
      run_suite asan
      ;;
    tsan)
      echo "== tsan: the channels and their writer thread under ThreadSanitizer"
      run_suite tsan
      ;;
    package)
      echo "== package: the release build's Debian package, lintian, an install"
      cmake --preset release -DLBCV_HARDEN=ON >/dev/null
      cmake --build --preset release
      LBCV_BUILD=$PWD/build-release LBCV_SOURCE=$PWD bash tests/e2e/test_debian_package.sh
      ;;
    fuzz)
      echo "== fuzz: the corpus replayed, then each target for a bounded time"
      tests/fuzz/run_fuzzers.sh
      ;;
    cross)
      echo "== cross: builds for aarch64 and s390x under qemu"
      scripts/cross-check.sh
      ;;
  esac
  echo "== $stage passed in $(seconds $((SECONDS - stage_started)))"
done
echo "== ${stages[*]}: passed in $(seconds $((SECONDS - started))) on $jobs CPUs"

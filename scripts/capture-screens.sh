#!/usr/bin/env bash
# Captures the screens shown in the README from headless runs of the built
# lbcv on the small fixture: each run is answered up to one question and then
# quits there, so that its final screen is the screen of that question.
set -euo pipefail
cd "$(dirname "$0")/.."
lbcv=${LBCV:-$PWD/build/lbcv}
out=$PWD/doc/screens
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/data/small.prn "$work/labels.prn"
cd "$work"

capture() {
  local name=$1
  shift
  printf '%s\n' "$@" | "$lbcv" > "$out/$name.txt" || true
}
capture 1-file-dialogs labels.prn '' y
capture 2-line-length labels.prn labels.dat S 0 y
capture 3-autoset-scan labels.prn labels.dat A q
capture 4-conversion-and-advice labels.prn labels.dat S 30 ''
echo "screens written to doc/screens"

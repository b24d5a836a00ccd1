#!/usr/bin/env bash
# The manual pages: groff with every warning on must say nothing, each page
# must have the sections a reader looks for, and name the project's version.
set -euo pipefail

if ! command -v groff > /dev/null; then
  echo "FAIL: groff is not installed (Debian package groff-base)" >&2
  exit 1
fi
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$LBCV_BUILD/CMakeCache.txt")
[[ -n $version ]] || fail "no project version in $LBCV_BUILD/CMakeCache.txt"

for page in lbcv lbcv-records; do
  file="$LBCV_SOURCE/doc/$page.1"
  warnings=$(groff -ww -man -z "$file" 2>&1) || fail "$page.1: groff failed"
  [[ -z $warnings ]] || fail "$page.1: groff warns: $warnings"
  grep -q "^\.TH .* \"lbcv $version\"" "$file" || fail "$page.1: .TH does not name lbcv $version"
  text=$(groff -man -Tascii -P-c -P-b -P-u "$file" 2> /dev/null)
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" <<< "$text" || fail "$page.1: no $section section"
  done
  for reference in 'dd(1)' 'mt(1)'; do
    grep -qF "$reference" <<< "$text" || fail "$page.1: SEE ALSO lacks $reference"
  done
done

lbcv_text=$(groff -man -Tascii -P-c -P-b -P-u "$LBCV_SOURCE/doc/lbcv.1" 2> /dev/null)
for section in SCREENS "LABEL PRINT FILE" "LABEL RECORD FILE" ENVIRONMENT; do
  grep -q "^$section\$" <<< "$lbcv_text" || fail "lbcv.1: no $section section"
done
for variable in NO_COLOR TERM LC_CTYPE; do
  grep -q "^       $variable" <<< "$lbcv_text" || fail "lbcv.1: ENVIRONMENT lacks $variable"
done
# The scripted run answers the screens in their order.
grep -qF "printf '%s\\n' labels.prn labels.dat S 40 '' | lbcv > screen.txt" <<< "$lbcv_text" ||
  fail "lbcv.1: no scripted run in EXAMPLES"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "manual pages: no groff warning, every section present"

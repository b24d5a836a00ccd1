#!/usr/bin/env bash
# Whole runs of the built lbcv from a script: answers piped in, the final
# screen read from standard output, the record file compared byte for byte.
set -euo pipefail
: "${LBCV:?path of the lbcv binary}" "${LBCV_SOURCE:?source tree}"
data=$LBCV_SOURCE/tests/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$data/small.prn" .
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME ARGS... < answers: the screen goes to NAME.screen, the status to $status.
run() {
  local name=$1
  shift
  set +e
  "$LBCV" "$@" > "$name.screen"
  status=$?
  set -e
}
row() { sed -n "${2}p" "$1.screen"; }

# A specified length, then the same run in debug mode.
printf '%s\n' small.prn out.dat S 30 '' | run plain
[[ $status -eq 0 ]] || fail "plain run: status $status"
cmp -s out.dat "$data/small-30.dat" || fail "plain run: record file differs"
[[ $(wc -l < plain.screen) -eq 25 ]] || fail "plain run: the screen is not 25 lines"
[[ $(row plain 1) == "Main Routine Module Executing ... Conversion Process Running" ]] ||
  fail "plain run: row 1 is '$(row plain 1)'"
[[ $(row plain 12) == *"End of Label Information" ]] || fail "plain run: no trailer message"
[[ $(row plain 15) == "    Fixed Record Size:         288  Recommended Block Size:    288" ]] ||
  fail "plain run: row 15 is '$(row plain 15)'"
[[ -z $(row plain 23) ]] || fail "plain run: row 23 is not blank"
if grep -q $'\e' plain.screen; then fail "plain run: terminal control in the screen text"; fi

for word in d debug /D ADD; do
  printf '%s\n' small.prn out.dat s 30 '' | run debug "$word"
  [[ $status -eq 0 ]] || fail "debug ($word): status $status"
  cmp -s out.dat "$data/small-30-debug.dat" || fail "debug ($word): record file differs"
done
printf '%s\n' small.prn out.dat s 30 '' | run nodebug x
cmp -s out.dat "$data/small-30.dat" || fail "'x' on the command line turned debug mode on"

# Autoset: the longest line of the fixture is 21 characters.
printf '%s\n' small.prn auto.dat A '' | run autoset
[[ $status -eq 0 ]] || fail "autoset: status $status"
[[ $(stat -c %s auto.dat) -eq $((3 * (40 + 8 * 22))) ]] || fail "autoset: $(stat -c %s auto.dat) bytes"

# Quitting at each question: status 0, row 23 blank; the file dialogs create no file.
quit_case() {
  local name=$1 creates=$2
  shift 2
  rm -f quit.dat
  printf '%s\n' "$@" | run "$name"
  [[ $status -eq 0 ]] || fail "$name: status $status"
  [[ -z $(row "$name" 23) ]] || fail "$name: row 23 is not blank"
  if [[ $creates == yes ]]; then
    [[ -f quit.dat && ! -s quit.dat ]] || fail "$name: the output file is not there and empty"
  else
    [[ ! -e quit.dat ]] || fail "$name: an output file was created"
  fi
}
quit_case quit-input no '' y
quit_case quit-output no small.prn '' q
quit_case quit-length yes small.prn quit.dat Q
quit_case quit-zero yes small.prn quit.dat S 0 yes
quit_case quit-scan yes small.prn quit.dat a q

# Standard input that ends in the middle of a dialog: the failure report, status 62.
printf '%s\n' small.prn | run ended
[[ $status -eq 62 ]] || fail "ended answers: status $status"
grep -q "^Input past end of file in line No line number in module LBCV     at address [0-9A-F]\{4\}:[0-9A-F]\{4\}$" ended.screen ||
  fail "ended answers: no failure report"
if grep -q "Hit any key" ended.screen; then fail "ended answers: a key was asked for"; fi
run closed < /dev/null
[[ $status -eq 62 ]] || fail "no standard input: status $status"

# A final screen that cannot be written is never a silent success.
set +e
printf '%s\n' '' y | "$LBCV" > /dev/full
status=$?
set -e
[[ $status -ne 0 ]] || fail "/dev/full: status 0"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "headless runs: all passed"

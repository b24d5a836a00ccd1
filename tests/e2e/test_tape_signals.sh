#!/usr/bin/env bash
# A signal while tape writes: the run, held on a record file that is a pipe,
# is shown to wait, then ends by SIGTERM or SIGINT with the signal's own
# status, leaving no image, nothing beside it, and an earlier image unchanged.
set -euo pipefail
: "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}
work=$(mktemp -d)
feeder=
run=
cleanup() {
  for pid in $feeder $run; do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# True while process $1 holds a file of this folder open for writing: the
# image being written beside its name (nameless, until it is whole).
writing() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [[ $(readlink "$fd") == "$work"/* ]] || continue
    (((8#$(awk '/^flags/ {print $2}' "/proc/$1/fdinfo/${fd##*/}") & 3) != 0)) && return 0
  done 2>/dev/null
  return 1
}

python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels 200 --seed 5 --output in.prn >/dev/null
"$records" make --length 40 in.prn whole.dat
head -c $((100 * 368)) whole.dat >half.dat
printf 'the earlier image' >old.aws

for signal in TERM INT; do
  rm -f feed
  mkfifo feed
  # Half the records, then the pipe stays open: the run waits for more. The
  # feeder becomes the sleep that holds it, so that ending the feeder closes it.
  { cat half.dat; exec sleep 60; } >feed &
  feeder=$!
  # A background job of a script starts with SIGINT ignored: the run gets it back.
  python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
    "$records" tape -o old.aws whole.dat feed &
  run=$!
  # The image is being written beside its name while the run waits.
  for _ in $(seq 100); do
    writing "$run" && break
    sleep 0.1
  done
  writing "$run" || fail "$signal: no image being written"
  sleep 2
  kill -0 "$run" 2>/dev/null || fail "$signal: the run did not wait"
  writing "$run" || fail "$signal: the image went while waiting"
  kill -"$signal" "$run"
  status=0
  wait "$run" || status=$?
  kill "$feeder" 2>/dev/null || true
  wait "$feeder" 2>/dev/null || true
  feeder= run=
  want=$((128 + $(kill -l "$signal")))
  [ "$status" = "$want" ] || fail "$signal: status $status, not $want"
  [ "$(cat old.aws)" = "the earlier image" ] || fail "$signal: the earlier image changed"
  [ "$(ls -A | tr '\n' ' ')" = "feed half.dat in.prn old.aws whole.dat " ] ||
    fail "$signal: left $(ls -A)"
done
echo "tape signals: all passed"

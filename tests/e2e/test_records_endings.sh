#!/usr/bin/env bash
# Every command of lbcv-records starts and ends the same way: with standard
# input, output or error closed; ended by SIGTERM while it waits on a FIFO
# (status 143, nothing left beside its output, an earlier output unchanged);
# and under a file-size limit (prlimit --fsize), where a write fails with
# "File too large" and status 3 rather than SIGXFSZ killing the run.
set -uo pipefail
: "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}
work=$(mktemp -d)
run=
cleanup() {
  [ -n "$run" ] && kill -KILL "$run" 2>/dev/null
  exec 3>&- 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels 200 --seed 7 --output in.prn >/dev/null
"$records" make --length 40 in.prn in.dat || exit 1
"$records" tape --date 2026-01-01 -o vol.aws in.dat || exit 1
head -c $(($(stat -c %s in.prn) / 2)) in.prn >half.prn
head -c $((50 * 368)) in.dat >half.dat
head -c 20000 vol.aws >half.aws

# The commands, each with its input named INPUT and, for those that write a
# named output, OUTPUT.
commands=(
  "check INPUT"
  "show INPUT"
  "csv INPUT"
  "make --length 40 INPUT OUTPUT"
  "tape --date 2026-01-01 -o OUTPUT INPUT"
  "tape-list INPUT"
  "tape-get INPUT OUTPUT"
)
# The file each command reads: records, a label print file or an image.
input_of() {
  case $1 in
    make*) echo in.prn ;;
    tape-list* | tape-get*) echo vol.aws ;;
    *) echo in.dat ;;
  esac
}
words() { # words COMMAND INPUT OUTPUT: the command line, as words
  local line=${1//INPUT/$2}
  echo "${line//OUTPUT/$3}"
}

# Standard streams closed: a closed standard error takes no file's place (the
# output comes out as with it open); a closed standard output fails the
# commands that write there, with status 3 and a message; a closed standard
# input changes nothing.
for command in "${commands[@]}"; do
  input=$(input_of "$command")
  rm -f out.file ref.file
  # shellcheck disable=SC2046 # the words of the command line
  "$records" $(words "$command" "$input" ref.file) >ref.out 2>/dev/null
  want=$?
  # shellcheck disable=SC2046
  "$records" $(words "$command" "$input" out.file) >closed.out 2>&- <&-
  [ "$?" = "$want" ] || fail "$command 2>&- <&-: status, not $want"
  cmp -s closed.out ref.out || fail "$command 2>&- <&-: standard output differs"
  if [ -e ref.file ]; then
    cmp -s out.file ref.file || fail "$command 2>&- <&-: OUTPUT differs"
  fi
  if [[ $command != *OUTPUT* ]] || [[ $command == make* ]]; then
    # shellcheck disable=SC2046
    "$records" $(words "$command" "$input" -) >&- 2>err.txt
    status=$?
    [ "$status" = 3 ] || fail "$command >&-: status $status, not 3"
    grep -q '^lbcv-records: standard output: .*Bad file descriptor$' err.txt ||
      fail "$command >&-: [$(cat err.txt)]"
  fi
done
# tape --verbose with standard error closed: the image is sound, the one tape
# writes with it open, and nothing of the messages is in it.
"$records" tape --date 2026-01-01 --verbose -o closed.aws in.dat 2>&- || fail "tape --verbose 2>&-: status $?"
cmp -s closed.aws vol.aws || fail "tape --verbose 2>&-: the image differs"
for command in "check in.dat" "tape-list vol.aws"; do
  # shellcheck disable=SC2086 # the words of the command line
  "$records" $command >/dev/full 2>err.txt
  status=$?
  [ "$status:$(cat err.txt)" = "3:lbcv-records: standard output: write error: No space left on device" ] ||
    fail "$command >/dev/full: $status: $(cat err.txt)"
done
"$records" tape-get vol.aws - >&- 2>err.txt
[ "$(cat err.txt)" = "lbcv-records: standard output: Bad file descriptor" ] ||
  fail "tape-get >&-: [$(cat err.txt)]"

# writing PID: true while process PID holds a file of this folder open for writing.
writing() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [[ $(readlink "$fd") == "$work"/* ]] || continue
    (((8#$(awk '/^flags/ {print $2}' "/proc/$1/fdinfo/${fd##*/}") & 3) != 0)) && return 0
  done 2>/dev/null
  return 1
}
# reading PID: true while process PID holds the FIFO open.
reading() {
  local fd
  for fd in /proc/"$1"/fd/*; do [[ $(readlink "$fd") == "$work/feed" ]] && return 0; done 2>/dev/null
  return 1
}

# SIGTERM while each command waits for more of its input, from a FIFO that
# this shell holds open: the command has read what there is and waits; it
# ends by the signal, and an earlier output by OUTPUT's name is unchanged.
for command in "${commands[@]}"; do
  case $(input_of "$command") in
    in.prn) part=half.prn ;;
    vol.aws) part=half.aws ;;
    *) part=half.dat ;;
  esac
  rm -f feed
  mkfifo feed
  printf 'the earlier output' >old.out
  exec 3<>feed
  # shellcheck disable=SC2046
  "$records" $(words "$command" feed old.out) >/dev/null 2>err.txt &
  run=$!
  cat "$part" >&3
  for _ in $(seq 200); do
    reading "$run" && break
    sleep 0.05
  done
  reading "$run" || fail "$command: never opened its input"
  [[ $command != *OUTPUT* ]] || writing "$run" || fail "$command: no output being written"
  sleep 1
  kill -0 "$run" 2>/dev/null || fail "$command: did not wait for the rest of its input"
  kill -TERM "$run"
  wait "$run"
  status=$?
  run=
  exec 3>&-
  [ "$status" = 143 ] || fail "$command: SIGTERM gave status $status, not 143: $(cat err.txt)"
  if [[ $command == tape* ]]; then
    [ "$(cat old.out)" = "the earlier output" ] || fail "$command: SIGTERM changed the earlier output"
  fi
  left=$(find . -mindepth 1 -printf '%P\n' |
    grep -vxE 'in\.prn|in\.dat|vol\.aws|half\.(prn|dat|aws)|feed|old\.out|err\.txt|closed\.(out|aws)|ref\.(out|file)|out\.file')
  [ -z "$left" ] || fail "$command: SIGTERM left $left"
done

# A file-size limit: every command that writes more than it allows fails its
# write with "File too large", status 3, and an earlier output of tape and
# tape-get stays. (check's and tape-list's few lines fit under any limit.)
for command in "${commands[@]}"; do
  [[ $command == check* || $command == tape-list* ]] && continue
  input=$(input_of "$command")
  printf 'the earlier output' >old.out
  if [[ $command == *OUTPUT* ]]; then
    # shellcheck disable=SC2046
    prlimit --fsize=4096 "$records" $(words "$command" "$input" old.out) >/dev/null 2>err.txt
  else
    # shellcheck disable=SC2046
    prlimit --fsize=4096 "$records" $(words "$command" "$input" -) >limited.out 2>err.txt
  fi
  status=$?
  [ "$status" = 3 ] || fail "$command under --fsize: status $status, not 3"
  grep -q 'File too large' err.txt || fail "$command under --fsize: [$(cat err.txt)]"
  if [[ $command == tape* ]]; then
    [ "$(cat old.out)" = "the earlier output" ] || fail "$command under --fsize: the earlier output changed"
  fi
done

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "endings: every command as expected"

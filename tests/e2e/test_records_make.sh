#!/usr/bin/env bash
# lbcv-records make as a filter: named files, pipes, compressed input through
# zcat and "-" for both ends all give lbcv's record file byte for byte; the
# GNU error texts and statuses; a full disk (prlimit) and SIGPIPE (head -c)
# leave whole records; Ctrl+C in tmux and SIGTERM, during a wait for input or
# in the middle of the conversion, end the run by the signal with the whole
# records so far; the refused same file; new files 0666 less the umask; the
# copy of a pipe in TMPDIR that no ending leaves behind; and flat memory.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1
records=$LBCV_RECORDS

HELD_PID=
make_cleanup() {
  if [ -n "$HELD_PID" ]; then kill -KILL "$HELD_PID" 2>/dev/null; fi
  e2e_cleanup
}
trap make_cleanup EXIT

# lbcv_reference IN OUT ANSWERS... [-- ARG]: lbcv's own record file of IN, answered by a script.
lbcv_reference() {
  local in=$1 out=$2
  shift 2
  printf '%s\n' "$in" "$out" "$@" | "$LBCV" ${LBCV_ARGS-} >/dev/null 2>&1 ||
    fail "lbcv's reference run for $out ended with status $?"
}

# expect_run STATUS STDERR -- COMMAND...: the status and the exact standard error.
expect_run() {
  local status=$1 err=$2 got=0
  shift 3
  "$@" 2>err.txt || got=$?
  expect_eq "$status" "$got" "$*: exit status"
  expect_eq "$err" "$(cat err.txt)" "$*: standard error"
}

# wait_for_read PID: the process waits for input, in the read of the FIFO or
# in the poll that waits for it and the signal wake-up together.
wait_for_read() {
  wait_for_answer_read "$1"
}

# finish PID: waits, within E2E_TIMEOUT, for a process started with &; its status to RUN_STATUS.
finish() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$1" 2>/dev/null && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "process $1 did not end within ${E2E_TIMEOUT}s"
    sleep 0.02
  done
  wait "$1"
  RUN_STATUS=$?
  HELD_PID=
}

make_labels 40 labels.prn
lbcv_reference labels.prn reference.dat S 30 ''
lbcv_reference labels.prn reference-auto.dat A ''
LBCV_ARGS=D lbcv_reference labels.prn reference-debug.dat S 30 ''
expect_eq $((40 * 288)) "$(stat -c %s reference.dat)" "the reference run's records"

# The forms of a filter, each lbcv's file byte for byte.
"$records" make --length 30 labels.prn out.dat || fail "named files: status $?"
cmp -s out.dat reference.dat || fail "named files: the records differ from lbcv's"
cat labels.prn | "$records" make --length 30 >out.dat || fail "a pipe on both ends: status $?"
cmp -s out.dat reference.dat || fail "a pipe on both ends: the records differ from lbcv's"
"$records" make --length 30 - - <labels.prn >out.dat || fail "- for both ends: status $?"
cmp -s out.dat reference.dat || fail "- for both ends: the records differ from lbcv's"
"$records" make --line-ends --length=30 labels.prn out.dat || fail "--line-ends: status $?"
cmp -s out.dat reference-debug.dat || fail "--line-ends: the records differ from lbcv's debug mode"
cat labels.prn | "$records" make --length auto - out.dat || fail "auto from a pipe: status $?"
cmp -s out.dat reference-auto.dat || fail "auto from a pipe: the records differ from lbcv's autoset"
"$records" make --length auto <labels.prn >out.dat || fail "auto from standard input: status $?"
cmp -s out.dat reference-auto.dat || fail "auto from standard input: the records differ"
# Standard input a regular file already read in part: the records are those of the
# rest of it (here the 40 labels after a group of 8 other lines).
printf 'SKIPPED %s\r\n' 1 2 3 4 5 6 7 8 >offset.prn
skipped=$(stat -c %s offset.prn)
cat labels.prn >>offset.prn
{ head -c "$skipped" >/dev/null && "$records" make --length auto >out.dat; } <offset.prn ||
  fail "auto from standard input read from byte $skipped on: status $?"
expect_same_file reference-auto.dat out.dat "auto from standard input read from byte $skipped on"

# The README's pipeline, compressed input and all, run as the README writes it.
gzip -c labels.prn >labels.prn.gz
rm -f labels.dat
pipeline=$(grep -m 1 '^zcat labels.prn.gz | lbcv-records make ' "$LBCV_SOURCE/README.md") ||
  fail "no zcat pipeline in the README"
mkdir -p bin
ln -sf "$records" bin/lbcv-records
PATH=$PWD/bin:$PATH bash -c "$pipeline" >check.txt || fail "the README's pipeline failed: $pipeline"
cmp -s labels.dat reference-auto.dat || fail "zcat | make: the records differ from lbcv's autoset"
expect_contains "$(cat check.txt)" "labels.dat: 40 records of 152 bytes, MaxLineLength 13"$'\n'"line ends: none" "check of the pipeline's file"

# Records appended with >> go after what the file held.
printf 'EARLIER' >appended.dat
"$records" make --length 30 labels.prn >>appended.dat || fail ">>: status $?"
cmp -s <(printf 'EARLIER'; cat reference.dat) appended.dat || fail ">>: the file is not its old bytes and the records"

# --verbose: a summary within 80 columns; without it, nothing at all.
expect_run 0 "lbcv-records: labels.prn: 40 labels, record size 288
  recommended block size 288; blocks of 2 to 13 records:
  576 864 1,152 1,440 1,728 2,016 2,304 2,592 2,880 3,168 3,456 3,744" -- \
  "$records" make --verbose --length 30 labels.prn out.dat
expect_run 0 "" -- "$records" make --length 30 labels.prn out.dat

# The GNU texts of what cannot be converted: status 1, whole records before it.
make_labels 154 overlong.prn
printf 'NAME 155\r\n%s\r\n\r\n\r\n\r\n\r\n\r\n\r\n' "$(printf 'S%.0s' $(seq 52))" >>overlong.prn
expect_run 1 "lbcv-records: overlong.prn: line 1,234 (label 155): 52 characters, longer than --length 40" -- \
  "$records" make --length 40 overlong.prn out.dat
expect_eq $((154 * 368)) "$(stat -c %s out.dat)" "the over-long line: records kept"
make_labels 16 short.prn
printf 'A\r\nB\r\nC\r\nD\r\nE' >>short.prn
expect_run 1 "lbcv-records: short.prn: ends inside label 17, after line 133" -- \
  "$records" make --length 40 short.prn out.dat
expect_run 1 "lbcv-records: standard input: ends inside label 17, after line 133" -- \
  "$records" make --length auto - out.dat <short.prn
expect_run 2 "lbcv-records: make wants --length L or --length auto: there is no default
Try 'lbcv-records make --help' for more information." -- "$records" make labels.prn out.dat
expect_run 3 "lbcv-records: missing.prn: No such file or directory" -- \
  "$records" make --length 30 missing.prn out.dat
"$records" make --length 30 labels.prn >&- 2>err.txt
expect_eq 3 "$?" "a closed standard output: exit status"
expect_eq "lbcv-records: standard output: Bad file descriptor" "$(cat err.txt)" "a closed standard output"

# The output is never the input, under any spelling; the input stays as it was.
sha256sum labels.prn >labels.sum
ln -sf labels.prn link.prn
ln -f labels.prn hard.prn
mkdir -p sub
for name in labels.prn ./labels.prn sub/../labels.prn "$PWD/labels.prn" link.prn hard.prn; do
  expect_run 2 "lbcv-records: labels.prn and $name are the same file" -- \
    "$records" make --length 30 labels.prn "$name"
done
"$records" make --length 30 labels.prn >>labels.prn 2>err.txt
expect_eq 2 "$?" "output appended to the input: exit status"
expect_eq "lbcv-records: labels.prn and standard output are the same file" "$(cat err.txt)" \
  "output appended to the input"
"$records" make --length auto - labels.prn <labels.prn 2>err.txt
expect_eq 2 "$?" "the input named as output of standard input: exit status"
expect_eq "lbcv-records: standard input and labels.prn are the same file" "$(cat err.txt)" \
  "the input named as output of standard input"
sha256sum -c --quiet labels.sum || fail "a refused run changed the input"
# Standard output's file named as the output: refused, and it is standard
# input that has no part in it.
printf 'OLD' >other.dat
"$records" make --length 30 labels.prn /dev/stdout </dev/null 1<>other.dat 2>err.txt
expect_eq 2 "$?" "standard output's file named: exit status"
expect_eq "lbcv-records: standard output and /dev/stdout are the same file: - names standard output" \
  "$(cat err.txt)" "standard output's file named"
expect_eq OLD "$(cat other.dat)" "standard output's file named: the file as it was"

# New files: 0666 less the umask.
for mask in 022 027 000; do
  rm -f masked.dat
  (umask "$mask" && "$records" make --length 30 labels.prn masked.dat) || fail "umask $mask: status $?"
  expect_eq "$(printf '%o' $((0666 & ~8#$mask)))" "$(stat -c %a masked.dat)" "mode under umask $mask"
done

# A full disk, by a file-size limit: status 3 with strerror's text, and only
# the whole records that fitted, named or on standard output, and said so.
# The messages go through a pipe, which the limit does not cut.
for limit in 100 $((3 * 288)) $((7 * 288 + 5)); do
  whole=$((limit / 288))
  rm -f out.dat
  (prlimit --fsize="$limit" -- "$records" make --length 30 labels.prn out.dat) 2>&1 | cat >err.txt
  expect_eq 3 "${PIPESTATUS[0]}" "--fsize=$limit: exit status"
  expect_eq "lbcv-records: out.dat: write error: File too large
lbcv-records: out.dat: holds $whole whole record$([ "$whole" = 1 ] || echo s)" "$(cat err.txt)" "--fsize=$limit"
  expect_eq $((whole * 288)) "$(stat -c %s out.dat)" "--fsize=$limit: bytes kept"
  cmp -s -n "$(stat -c %s out.dat)" out.dat reference.dat || fail "--fsize=$limit: a record differs"
  (prlimit --fsize="$limit" -- "$records" make --length 30 - <labels.prn >out.dat) 2>&1 | cat >err.txt
  expect_eq 3 "${PIPESTATUS[0]}" "--fsize=$limit on standard output: exit status"
  expect_eq "lbcv-records: standard output: write error: File too large
lbcv-records: standard output: holds $whole whole record$([ "$whole" = 1 ] || echo s)" "$(cat err.txt)" \
    "--fsize=$limit on standard output"
  expect_eq $((whole * 288)) "$(stat -c %s out.dat)" "--fsize=$limit on standard output: bytes kept"
done
# A full disk on an output that held bytes before (>> or 1<>): they stay as
# they were, however many, and after them the 3 whole records that fitted.
for row in 15:15 50:50 1000:1,000; do
  before=${row%%:*} shown=${row#*:}
  for open in '>>' '1<>'; do
    name="$before bytes before, $open"
    head -c "$before" /dev/urandom >before.bin
    cp before.bin out.dat
    limit=$((before + 3 * 288 + 100))
    if [ "$open" = '>>' ]; then
      (prlimit --fsize="$limit" -- "$records" make --length 30 - <labels.prn >>out.dat) 2>&1 | cat >err.txt
    else
      (prlimit --fsize="$limit" -- "$records" make --length 30 - <labels.prn 1<>out.dat) 2>&1 | cat >err.txt
    fi
    expect_eq 3 "${PIPESTATUS[0]}" "$name: exit status"
    expect_eq "lbcv-records: standard output: write error: File too large
lbcv-records: standard output: holds 3 whole records after the $shown bytes it held before" \
      "$(cat err.txt)" "$name"
    cmp -s out.dat <(cat before.bin; head -c $((3 * 288)) reference.dat) ||
      fail "$name: not the bytes before and 3 records"
  done
done

# SIGPIPE: a reader that has seen enough ends the run by that signal, silently;
# with SIGPIPE ignored it is a write error instead.
make_labels 20000 big.prn
"$records" make --length 30 big.prn 2>err.txt | head -c 1000 >head.out
expect_eq 141 "${PIPESTATUS[0]}" "make | head -c 1000: exit status"
expect_eq "" "$(cat err.txt)" "make | head -c 1000: standard error"
cmp -s head.out <(head -c 1000 reference.dat) || fail "make | head -c 1000: the first bytes differ"
(
  trap '' PIPE
  "$records" make --length 30 big.prn 2>err.txt | head -c 1000 >/dev/null
  echo "${PIPESTATUS[0]}" >status.txt
)
expect_eq 3 "$(cat status.txt)" "SIGPIPE ignored: exit status"
expect_eq "lbcv-records: standard output: write error: Broken pipe" "$(cat err.txt)" "SIGPIPE ignored"

# SIGTERM while make waits for more input: it ends by the signal at once, with
# the whole records of the labels read so far.
rm -f held.fifo out.dat
mkfifo held.fifo
"$records" make --length 30 held.fifo out.dat 2>err.txt &
HELD_PID=$!
exec 3>held.fifo
awk 'NR <= 80' labels.prn >&3
wait_for_read "$HELD_PID"
sleep 1
wait_for_read "$HELD_PID"
kill -TERM "$HELD_PID"
finish "$HELD_PID"
expect_eq 143 "$RUN_STATUS" "SIGTERM during a wait for input: exit status"
exec 3>&-
expect_eq "" "$(cat err.txt)" "SIGTERM: standard error"
cmp -s out.dat <(head -c $((10 * 288)) reference.dat) || fail "SIGTERM: the output is not the 10 records read"

# The same with --length auto from a pipe: the copy in TMPDIR is gone while
# the run lasts (only its descriptor holds it) and after the signal.
mkdir -p tmp
rm -f out.dat
TMPDIR=$PWD/tmp "$records" make --length auto held.fifo out.dat 2>err.txt &
HELD_PID=$!
exec 3>held.fifo
awk 'NR <= 80' labels.prn >&3
wait_for_read "$HELD_PID"
expect_eq "" "$(ls -A tmp)" "TMPDIR while the copy is made"
ls -l "/proc/$HELD_PID/fd" | grep -q "$PWD/tmp/lbcv-records-.* (deleted)" ||
  fail "no removed copy in TMPDIR among the descriptors: $(ls -l "/proc/$HELD_PID/fd")"
kill -TERM "$HELD_PID"
finish "$HELD_PID"
expect_eq 143 "$RUN_STATUS" "SIGTERM during the copy: exit status"
exec 3>&-
expect_eq "" "$(ls -A tmp)" "TMPDIR after SIGTERM"
expect_eq 0 "$(stat -c %s out.dat)" "SIGTERM during the copy: no record"
TMPDIR=$PWD/tmp "$records" make --length auto - out.dat <short.prn 2>/dev/null
expect_eq "" "$(ls -A tmp)" "TMPDIR after a failed run"

# SIGTERM in the middle of the conversion: the labels of held.prn are parted
# by a hole of NULs, which the reading drops, so that make spends seconds there
# with records already written; it stops at the next label, with whole records.
make_held_labels held.prn
printf '%s\n' held.prn reference-held.dat S 30 '' | "$LBCV" >/dev/null 2>&1 ||
  fail "lbcv's reference run of held.prn ended with status $?"
rm -f out.dat
"$records" make --length 30 held.prn out.dat 2>err.txt &
HELD_PID=$!
deadline=$((SECONDS + E2E_TIMEOUT))
# 10,000 records less the channel's last block: the reading is in the hole.
until [ "$(stat -c %s out.dat 2>/dev/null || echo 0)" -ge 2500000 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "held.prn: the first records never came"
  sleep 0.01
done
kill -TERM "$HELD_PID"
finish "$HELD_PID"
expect_eq 143 "$RUN_STATUS" "SIGTERM during the conversion: exit status"
expect_eq "" "$(cat err.txt)" "SIGTERM during the conversion: standard error"
size=$(stat -c %s out.dat)
((size % 288 == 0 && size < $(stat -c %s reference-held.dat))) ||
  fail "SIGTERM during the conversion: $size bytes, not whole records short of the end"
cmp -s -n "$size" out.dat reference-held.dat || fail "SIGTERM during the conversion: a record differs"

# An old output is emptied before the first record: make killed while it
# waits for its first label leaves no earlier run's records that look new.
for signal in TERM KILL; do
  cp reference.dat out.dat
  "$records" make --length 30 held.fifo out.dat 2>err.txt &
  HELD_PID=$!
  exec 3>held.fifo
  wait_for_read "$HELD_PID"
  expect_eq 0 "$(stat -c %s out.dat)" "SIG$signal before the first record: the output while make waits"
  kill -"$signal" "$HELD_PID"
  finish "$HELD_PID"
  exec 3>&-
  expect_eq $((128 + $(kill -l "$signal"))) "$RUN_STATUS" "SIG$signal before the first record: exit status"
  expect_eq 0 "$(stat -c %s out.dat)" "SIG$signal before the first record: the output"
done

# Ctrl+C in a terminal while make waits for input: one key, status 130.
rm -f out.dat
exec 3<>held.fifo
awk 'NR <= 80' labels.prn >&3
start_in_tmux "$records" make --length 30 held.fifo out.dat
pid=$(program_pid)
wait_for_read "$pid"
sleep 2
e2e_ended && fail "make ended before Ctrl+C"
wait_for_read "$pid"
send_keys C-c
wait_for_exit
exec 3>&-
expect_eq 130 "$E2E_EXIT_STATUS" "Ctrl+C during a wait for input: exit status"
cmp -s out.dat <(head -c $((10 * 288)) reference.dat) || fail "Ctrl+C: the output is not the 10 records read"
# The terminal's own echo of the key, and not a word from make.
expect_eq "^C" "$(capture | tr -d ' \n')" "Ctrl+C: the terminal"

# Memory stays flat: 1,000 times the labels cost no more, also through the
# copy that --length auto makes of a pipe.
peak_kib() {
  python3 -c '
import resource, subprocess, sys
subprocess.run(["sh", "-c", "cat \"$0\" | \"$1\" make --length \"$2\"", *sys.argv[1:]],
               stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}
make_labels 200 small.prn
make_labels 200000 large.prn
for length in 30 auto; do
  small_kib=$(peak_kib small.prn "$records" "$length")
  large_kib=$(peak_kib large.prn "$records" "$length")
  ((large_kib - small_kib < 2048)) ||
    fail "--length $length: $large_kib KiB for 200,000 labels, $small_kib KiB for 200"
done
echo "lbcv-records make: all end-to-end checks passed"

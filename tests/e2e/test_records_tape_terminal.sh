#!/usr/bin/env bash
# lbcv-records tape at a terminal, in tmux at 80x25: a long run shows one
# progress line on standard error (bytes of records read, share, records,
# time, rate), redrawn as it goes, put aside for each message and cleared at
# the end, whether the run ends well or by a signal; --quiet shows none, and a
# standard error that is a file gets none.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1
records=$LBCV_RECORDS

# bzip2 blocks one at a time make a run of some seconds of a record file of
# 144 MB (29 MB in the slower builds, whose hole of NULs is smaller too).
make_labels 3 small.prn
"$records" make --length 30 small.prn small.dat || fail "small.dat not made"
# Without bzip2 no run is long enough to show progress: the test is skipped
# (status 77, which CTest reports as skipped, not passed).
if ! "$records" tape --compress bzip2 -o probe.het small.dat 2>/dev/null; then
  echo "SKIP: this build has no bzip2, and no run without it is long enough to show progress"
  exit 77
fi
labels=500000 grouped=500,000
[ "${E2E_HOLE:-1G}" = 1G ] || labels=100000 grouped=100,000
make_labels "$labels" big.prn
"$records" make --length 30 big.prn big.dat || fail "big.dat not made"
rm -f big.prn
line_of_progress=$(progress_line_of record)

# To the end: the line is redrawn with new figures; each data set's message
# starts a clean line; at the end the line is cleared, the cursor at column 1.
rm -f out.het
# One record a block throughout: a run long enough to watch, and messages whose
# lengths, and where they wrap, stay those of one size.
start_in_tmux "$records" tape --verbose --records-per-block 1 --compress bzip2 -o out.het big.dat small.dat
expect_progress_redrawn "$line_of_progress"
wait_for_exit 120
expect_eq 0 "$E2E_EXIT_STATUS" "the long run: exit status"
said="lbcv-records: big.dat: data set 1 BIG: $grouped records of 288 bytes in $grouped blocks of 288 bytes, EBCDIC IBM-037"
said+="lbcv-records: small.dat: data set 2 SMALL: 3 records of 288 bytes in 3 blocks of 288 bytes, EBCDIC IBM-037"
expect_eq "$said" "$(capture | sed 's/ *$//' | tr -d '\n')" "the messages alone, each on lines of its own"
expect_eq "5 1" "$(cursor_position)" "the cursor at column 1 below the messages"
"$records" tape-get out.het got.dat
cmp -s got.dat big.dat || fail "the long run: data set 1 is not the record file"

# Ended by SIGTERM while the line shows: cleared, and no image left.
rm -f out.het
start_in_tmux "$records" tape --records-per-block 1 --compress bzip2 -o out.het big.dat
progress_line "$line_of_progress" >/dev/null
kill -TERM "$(program_pid)"
wait_for_exit
expect_eq 143 "$E2E_EXIT_STATUS" "SIGTERM: exit status"
expect_eq "" "$(capture | tr -d ' \n')" "SIGTERM: the progress line cleared"
expect_eq "1 1" "$(cursor_position)" "SIGTERM: the cursor at column 1"
expect_eq "" "$(ls out.het* 2>/dev/null)" "SIGTERM: no image left"
expect_terminal_restored

# --quiet: a second of the run and no line; nor with standard error in a file.
expect_no_progress_line 'out.het' tape --records-per-block 1 --compress bzip2 -o out.het big.dat
echo "PASS"

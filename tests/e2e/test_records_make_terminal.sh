#!/usr/bin/env bash
# lbcv-records make at a terminal, in tmux at 80x25: records are refused on a
# terminal, as standard output or by name, before anything is read; a long run
# shows one progress line on standard error (bytes, share, labels, time, rate),
# redrawn as it goes and cleared at its end, whether the run ends well or by a
# signal; --quiet shows none, and a standard error that is a file gets none.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1
records=$LBCV_RECORDS

make_labels 3 labels.prn
refused="records are not written to one"

# Records to the terminal: status 2 and the reason, the input left unread.
start_in_tmux "$records" make --length 30 labels.prn
wait_for_exit
expect_eq 2 "$E2E_EXIT_STATUS" "standard output a terminal: exit status"
expect_eq "lbcv-records: standard output is a terminal: $refused" "$(screen_row 1)" "standard output a terminal"
expect_eq "" "$(screen_row 2)" "one line of message"
start_in_tmux "$records" make --length 30 labels.prn /dev/tty
wait_for_exit
expect_eq 2 "$E2E_EXIT_STATUS" "/dev/tty named: exit status"
expect_eq "lbcv-records: /dev/tty is a terminal: $refused" "$(screen_row 1)" "/dev/tty named"
# Standard input at the terminal is never read: the refusal comes first.
start_in_tmux "$records" make --length 30
wait_for_exit
expect_eq 2 "$E2E_EXIT_STATUS" "both ends at the terminal: exit status"
expect_eq "lbcv-records: standard output is a terminal: $refused" "$(screen_row 1)" "both ends at the terminal"
expect_terminal_restored

# A run of some seconds: 10,000 labels, a hole of NULs, 50,000 labels more.
prepare_held_conversions
line_of_progress=$(progress_line_of label)

# To the end: the line is redrawn with new figures, then cleared, the cursor at column 1.
rm -f out.dat
start_in_tmux "$records" make --length 30 big.prn out.dat
expect_progress_redrawn "$line_of_progress"
wait_for_exit 60
expect_eq 0 "$E2E_EXIT_STATUS" "the long run: exit status"
expect_eq "" "$(capture | tr -d ' \n')" "the progress line cleared at the end"
expect_eq "1 1" "$(cursor_position)" "the cursor at column 1 of the cleared line"
cmp -s out.dat reference.dat || fail "the long run: the records differ from lbcv's"

# Ended by SIGTERM while the line shows: cleared, whole records, the signal's status.
rm -f out.dat
start_in_tmux "$records" make --length 30 big.prn out.dat
progress_line "$line_of_progress" >/dev/null
kill -TERM "$(program_pid)"
wait_for_exit
expect_eq 143 "$E2E_EXIT_STATUS" "SIGTERM: exit status"
expect_eq "" "$(capture | tr -d ' \n')" "SIGTERM: the progress line cleared"
expect_eq "1 1" "$(cursor_position)" "SIGTERM: the cursor at column 1"
expect_record_prefix out.dat reference.dat "$(record_length 30)"
expect_terminal_restored

# --quiet: a second of the run and no line; nor with standard error in a file.
expect_no_progress_line out.dat make --length 30 big.prn out.dat
echo "PASS"

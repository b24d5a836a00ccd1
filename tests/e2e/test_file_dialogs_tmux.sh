#!/usr/bin/env bash
# The two file dialogs in a real terminal (tmux, 80x25), row by row and with
# the cursor: the drive line, a missing input file, an empty answer and its
# quit question, the input file's size, an output name equal to the input's,
# the bells of each refusal, and the quit answers of both dialogs.
set -u
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV:?path of the lbcv binary}" "${LBCV_SOURCE:?source tree}"
cd "$E2E_WORK" || exit 1
cp "$LBCV_SOURCE/tests/data/small.prn" .

# bells_since_mark: the bells the program sent since mark_output.
mark_output() {
  e2e_tmux pipe-pane -t "$E2E_SESSION"
  : >"$E2E_WORK/sent"
  e2e_tmux pipe-pane -o -t "$E2E_SESSION" "cat >> $(printf %q "$E2E_WORK/sent")"
}
bells_since_mark() {
  tr -cd '\a' <"$E2E_WORK/sent" | wc -c
}
# expect_bells N WHAT: N bells have come since the mark (waits for them a while).
expect_bells() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(bells_since_mark)" -ge "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.05
  done
  expect_eq "$1" "$(bells_since_mark)" "$2: bells"
}
# wait_for_cursor ROW COLUMN WHAT
wait_for_cursor() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(cursor_position)" = "$1 $2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$3: the cursor is at $(cursor_position), not $1 $2"
    sleep 0.05
  done
}

start_in_tmux "$LBCV"
wait_for_text "Input File:"
mark_output
drive_line=$(screen_row 3)
case "$drive_line" in
  "    C: is the current Drive with "?????????"0 bytes free" | \
    "    C: is the current Drive with %"*[0-9]" bytes free") ;;
  *) fail "row 3 is not the drive line: [$drive_line]" ;;
esac
expect_eq "    Input File:" "$(screen_row 5)" "row 5 before an answer"
wait_for_cursor 5 18 "the input prompt"

# A missing file: the bell, the message on row 6, the prompt again.
send_text "missing.prn"
send_keys Enter
wait_for_row 6 "    File can not be located."
expect_bells 1 "a missing input file"
wait_for_cursor 5 18 "the input prompt after a missing file"
expect_eq "    Input File:  missing.prn" "$(screen_row 5)" "row 5 keeps the earlier answer"
expect_waiting 1 "the input prompt after a missing file"

# An empty answer: the message is wiped, the quit question on row 6 with the
# bell; an answer without Y or Q wipes it and asks for the name again.
send_keys Enter
wait_for_row 6 "    Quit?"
expect_bells 2 "an empty input name"
wait_for_cursor 6 12 "the quit question of the input dialog"
expect_waiting 1 "the quit question of the input dialog"
send_text "no"
send_keys Enter
wait_for_row 6 ""
wait_for_cursor 5 18 "the input prompt after 'no'"

# The file: its size right-justified from row 5, column 60; row 6 blank.
send_text "small.prn"
send_keys Enter
wait_for_text "Output File:"
row5=$(screen_row 5)
expect_eq "    Input File:  small.prn" "${row5:0:26}" "row 5: the name typed"
expect_eq "      214 bytes" "${row5:59}" "row 5 from column 60: the file's size"
expect_eq "" "$(screen_row 6)" "row 6 after the input dialog"
expect_eq "    Output File:" "$(screen_row 8)" "row 8 before an answer"
wait_for_cursor 8 19 "the output prompt"
expect_bells 2 "an existing input file"

# The output dialog: an empty answer, then the input file's own name.
send_keys Enter
wait_for_row 9 "    Quit?"
expect_bells 3 "an empty output name"
wait_for_cursor 9 12 "the quit question of the output dialog"
send_text "n"
send_keys Enter
wait_for_row 9 ""
wait_for_cursor 8 19 "the output prompt after 'n'"
send_text "small.prn"
send_keys Enter
wait_for_row 9 "    Filenames must be unique"
expect_bells 4 "the input file's name as output"
wait_for_cursor 8 19 "the output prompt after the same name"
expect_waiting 1 "the output prompt after the same name"
[ ! -e out.dat ] || fail "out.dat exists before it was named"

# A good name: the line-length dialog follows on a cleared screen, with the
# output file there and empty.
send_text "out.dat"
send_keys Enter
wait_for_text "(S or A):"
expect_eq "" "$(screen_row 5)" "row 5 after the output dialog"
[ -e out.dat ] && [ ! -s out.dat ] || fail "out.dat was not made empty"
expect_bells 4 "an output name with enough free space"
send_text q
send_keys Enter
wait_for_exit
expect_eq 0 "$E2E_EXIT_STATUS" "quit at the line-length question"
expect_terminal_sane

# The quit answers: any text holding a Y or a Q, in either case.
for answer in maybe Q; do
  for dialog in input output; do
    rm -f quit.dat
    start_in_tmux "$LBCV"
    wait_for_text "Input File:"
    row=6
    if [ "$dialog" = output ]; then
      send_text "small.prn"
      send_keys Enter
      wait_for_text "Output File:"
      row=9
    fi
    send_keys Enter
    wait_for_row "$row" "    Quit?"
    send_text "$answer"
    send_keys Enter
    wait_for_exit
    expect_eq 0 "$E2E_EXIT_STATUS" "'$answer' at the quit question of the $dialog dialog"
    expect_eq "    Quit?  $answer" "$(screen_row "$row")" "the $dialog dialog's quit row at the end"
    expect_eq "" "$(screen_row 23)" "row 23 after quitting the $dialog dialog"
    expect_terminal_sane
  done
done
echo "PASS"

#!/usr/bin/env bash
# lbcv in a real terminal (tmux, 80x25): the colours, typing and editing an
# answer, a whole run, the interrupt at a prompt, NO_COLOR, and TERM=dumb.
set -u
. "$(dirname "$0")/lib.sh"
: "${LBCV:?path of the lbcv binary}" "${LBCV_SOURCE:?source tree}"
data=$LBCV_SOURCE/tests/data
cd "$E2E_WORK"
cp "$data/small.prn" .

# The title in bright white on blue; a name typed with mistakes and edited.
start_in_tmux "$LBCV"
wait_for_text "Input File:"
expect_eq "                   Label Print File to Tape Record Conversion" "$(screen_row 1)" "title row"
title=$(capture_escapes | sed -n 1p)
expect_contains "$title" $'\e[97m' "bright white foreground"
expect_contains "$title" $'\e[44m' "blue background"
expect_eq "5 18" "$(cursor_position)" "cursor after the prompt"
send_text "smXll.prn"
send_keys Home Right Right DC IC   # Del removes the X, Ins turns on insert mode
send_text "a"
wait_for_text "Input File:  small.prn"
send_keys Enter
wait_for_text "214 bytes"
expect_eq "    Input File:  small.prn$(printf "%39s" "")214 bytes" "$(screen_row 5)" "row 5"
wait_for_text "Output File:"
send_text "out.dat"
send_keys Enter
wait_for_text "(S or A):"
send_keys s Enter
wait_for_text "What is the maximum line length:"
send_keys 3 0 Enter
wait_for_text "Is this correct (Y/N)?"
send_keys Enter
wait_for_exit
expect_eq 0 "$E2E_EXIT_STATUS" "status of a whole run"
cmp -s out.dat "$data/small-30.dat" || fail "the record file differs from the expected one"
expect_eq "" "$(screen_row 23)" "row 23 after Finish"
expect_eq "23 1" "$(cursor_position)" "cursor after Finish"
expect_contains "$(screen_row 12)" "End of Label Information"
expect_eq "    Fixed Record Size:         288   Recommended Block Size:    288" "$(screen_row 15)"
expect_terminal_restored

# Debug mode and autoset in the terminal.
start_in_tmux "$LBCV" debug
wait_for_text "Input File:"
send_text "small.prn"; send_keys Enter
wait_for_text "Output File:"
send_text "auto.dat"; send_keys Enter
wait_for_text "(S or A):"
send_keys A Enter
wait_for_text "Press <enter> to continue . . ."
expect_contains "$(screen_row 18)" "Max:          21"
send_keys Enter
wait_for_exit
expect_eq 0 "$E2E_EXIT_STATUS" "status of an autoset run"
expect_eq $((3 * (40 + 8 * 22 + 2))) "$(stat -c %s auto.dat)" "autoset debug file size"
expect_terminal_restored

# Ctrl+C at a prompt: "*Break*" where the cursor stood, the key request, one
# key seconds later, status 130.
start_in_tmux "$LBCV"
wait_for_text "Input File:"
send_text "abc"
wait_for_text "Input File:  abc"  # the interrupt throws away keys not yet read
send_keys C-c
wait_for_text "Hit any key to return to system"
expect_eq "    Input File:  abc*Break*" "$(screen_row 5)" "row of the interrupt"
expect_waiting 2 "Ctrl+C at a prompt"
send_keys x
wait_for_exit 5
expect_eq 130 "$E2E_EXIT_STATUS" "status after Ctrl+C"
expect_terminal_restored

# NO_COLOR: no colour sequence at all; a quit answer ends with status 0.
start_in_tmux env NO_COLOR=1 "$LBCV"
wait_for_text "Input File:"
screen=$(capture_escapes)
if printf '%s' "$screen" | grep -qE $'\e\\[[0-9;]*(3[0-9]|4[0-9]|9[0-7])m'; then
  fail "a colour sequence was sent with NO_COLOR set"
fi
send_keys Enter
wait_for_text "Quit?"
send_keys y Enter
wait_for_exit
expect_eq 0 "$E2E_EXIT_STATUS" "status after quitting"
[ ! -e out2.dat ] || fail "a quit in the input dialog created a file"
expect_terminal_restored
# TERM=dumb: a screen on that terminal is refused with status 2 and a message
# that says what to do; with standard output redirected the keys still come
# from the terminal and the run goes on.
start_in_tmux env TERM=dumb "$LBCV"
wait_for_exit
expect_eq 2 "$E2E_EXIT_STATUS" "TERM=dumb: exit status"
# The message is wrapped at 80 columns: three rows, none of them wrapped by the terminal.
expect_eq 'lbcv: this terminal has no cursor addressing (TERM is unset or "dumb");|run it in a terminal such as xterm, or with standard output redirected|(lbcv > screen.txt)|' \
  "$(e2e_tmux capture-pane -p -t "$E2E_SESSION" | sed -n '1,4p' | paste -sd '|')" \
  "TERM=dumb: the message, row by row"
start_in_tmux sh -c 'TERM=dumb exec "$0" > dumb.screen' "$LBCV"
program_pid >/dev/null
expect_waiting 1 "TERM=dumb, output redirected"
send_keys Enter
send_keys y Enter
wait_for_exit
expect_eq 0 "$E2E_EXIT_STATUS" "TERM=dumb, output redirected, quit: exit status"
expect_eq 25 "$(wc -l <dumb.screen)" "TERM=dumb, output redirected: the final screen's lines"
expect_contains "$(cat dumb.screen)" "Quit?  y" "TERM=dumb, output redirected: the typed answer"
expect_terminal_restored
echo "terminal runs: all passed"

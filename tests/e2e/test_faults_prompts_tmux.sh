# Bad input typed or pasted in a terminal: control keys that the editor does
# not name are refused (the answer keeps none of them), typed escape sequences
# never reach the terminal as control, a 256th character is refused (also
# after 255 of two bytes each), and text
# pasted with line breaks answers one question per line, the rest waiting as
# type-ahead, so that a whole run can be pasted at the first prompt.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1
data=$LBCV_SOURCE/tests/data
cp "$data/small.prn" .
long=$(printf 'n%.0s' {1..251}).prn
cp small.prn "$long"

start_in_tmux "$LBCV"
title=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_title}')
wait_for_text "Input File:"
# Typed escape sequences: a title change, a screen clear, a bell. They end up
# as refused keys and plain characters of a name that is not there.
send_text $'\e]2;pwned\a\e[2J\a'
send_keys Enter
wait_for_row 6 "    File can not be located."
expect_eq "$title" "$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_title}')" "the pane's title"
expect_eq "                   Label Print File to Tape Record Conversion" "$(screen_row 1)" \
  "the title row after a typed screen clear"
# Control keys that name no editing function, around a good name.
send_keys C-a C-b C-e C-f C-k C-l C-n C-o C-p C-q C-r C-s C-t C-u C-v C-w C-x C-y
send_text small.prn
send_keys C-a C-e C-q
send_keys Enter
wait_for_text "Output File:"
expect_eq "      214 bytes" "$(screen_row 5 | cut -c60-)" "small.prn with control keys around it opened"
# 255 characters fill the line: what comes after is refused, so the name holds.
send_text "${long}XYZ"
send_keys Enter
wait_for_text "(S or A):"
[ -e "$long" ] && [ ! -s "$long" ] || fail "the 255-character output name did not make that file"
send_text q
send_keys Enter
wait_for_exit
expect_eq 0 "$E2E_EXIT_STATUS" "quit: exit status"
expect_terminal_sane
cp small.prn "$long"

# In a UTF-8 locale the 255 count characters, not bytes: 255 two-byte ones
# fill the line (a folder of 127, a slash, a file of 127, each name within
# the file system's 255 bytes), and what comes after is refused.
wide=$(printf '\u00e9%.0s' {1..127})
mkdir "$wide"
start_in_tmux "$LBCV"
wait_for_text "Input File:"
send_text small.prn
send_keys Enter
wait_for_text "Output File:"
send_text "$wide/${wide}XYZ"
send_keys Enter
wait_for_text "(S or A):"
[ -e "$wide/$wide" ] && [ ! -s "$wide/$wide" ] ||
  fail "the output name of 255 two-byte characters did not make that file"
send_text q
send_keys Enter
wait_for_exit
expect_eq 0 "$E2E_EXIT_STATUS" "two-byte name, quit: exit status"
expect_terminal_sane

# A whole run pasted at the first prompt, with CR line breaks (tmux's paste)
# and with LF line breaks (-r keeps them).
for form in cr lf; do
  rm -f out.dat
  start_in_tmux "$LBCV"
  wait_for_text "Input File:"
  e2e_tmux set-buffer -b answers "$(printf '%s\n' small.prn out.dat S 30)"$'\n\n'
  if [ "$form" = cr ]; then
    e2e_tmux paste-buffer -b answers -t "$E2E_SESSION"
  else
    e2e_tmux paste-buffer -r -b answers -t "$E2E_SESSION"
  fi
  wait_for_exit
  expect_eq 0 "$E2E_EXIT_STATUS" "pasted answers ($form): exit status"
  cmp -s out.dat "$data/small-30.dat" || fail "pasted answers ($form): the records differ"
  expect_terminal_sane
done
# Answers from a script, the screen in the pane: a name longer than an
# operator can type ends the run on the screen with "Bad file name or
# number", and the file that its first 255 characters name stays as it was.
printf 'kept\r\n' >"$long"
cp "$long" kept.dat
printf '%s\n' small.prn "${long}.new" S 30 '' >long-answers.txt
start_in_tmux sh -c 'exec "$0" < long-answers.txt' "$LBCV"
wait_for_exit
expect_eq 52 "$E2E_EXIT_STATUS" "scripted 259-character name: exit status"
report="$(screen_row 13)$(screen_row 14)"
[[ $report =~ ^"Bad file name or number in line No line number in module LBCV     at address "[0-9A-F]{4}:[0-9A-F]{4}$ ]] ||
  fail "scripted 259-character name: rows 13 and 14 are not the report: [$report]"
expect_eq "    Output File:  nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn" \
  "$(screen_row 8)" "scripted 259-character name: the answer as echoed"
expect_eq "$(printf 'n%.0s' {1..29}).prn" "$(screen_row 11)" "scripted 259-character name: its echo ends at 255 characters"
cmp -s "$long" kept.dat || fail "scripted 259-character name: the 255-character file changed"
[ ! -e "${long}.new" ] || fail "scripted 259-character name: a file was made"
expect_terminal_sane
echo "bad input in a terminal: all passed"

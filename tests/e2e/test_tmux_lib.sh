# The tmux helpers of the end-to-end tests, proved on small shell commands:
# the pane's size and environment, typed keys, the screen and its colours,
# the exit status (also after Ctrl+C), the terminal-mode check, the wait
# check, the interactive shell and the resize, and that the assertions do
# fail when they should.
. "$(dirname "$0")/lib.sh"

# An answer typed and edited, a line printed in colour, exit status 3.
start_in_tmux bash -c '
  printf "size %sx%s TERM=%s LC_ALL=%s NO_COLOR=[%s]\n" "$(tput cols)" "$(tput lines)" \
    "$TERM" "$LC_ALL" "${NO_COLOR-unset}"
  printf "Name:  "
  read -r answer
  printf "\033[97;44mgot [%s]\033[0m\n" "$answer"
  exit 3'
wait_for_text "Name:"
expect_eq "80x25" "$(pane_size)" "pane size"
expect_eq "size 80x25 TERM=xterm-256color LC_ALL=C.UTF-8 NO_COLOR=[unset]" "$(screen_row 1)" \
  "the command's view of its terminal"
expect_eq "2 8" "$(cursor_position)" "cursor after the prompt"
send_text "label file, one"
send_keys BSpace BSpace BSpace
send_text "two"
send_keys Enter
wait_for_exit
expect_eq 3 "$E2E_EXIT_STATUS" "exit status"
expect_eq "Name:  label file, two" "$(screen_row 2)" "the typed answer"
expect_eq "got [label file, two]" "$(screen_row 3)" "the printed answer"
expect_contains "$(capture_escapes)" "got [label file, two]" "text in the capture with escapes"
expect_contains "$(capture_escapes | sed -n 3p)" "97" "bright white foreground"
expect_contains "$(capture_escapes | sed -n 3p)" "44" "blue background"
expect_not_contains "$(capture_escapes | sed -n 2p)" $'\e[4' "no background on a plain row"
expect_terminal_restored

# Ctrl+C ends a command with status 130 while the wrapper lives on to tell it;
# keys sent after the end do not change the final screen.
start_in_tmux bash -c 'echo waiting; exec sleep 30'
wait_for_text "waiting"
pid=$(program_pid)
kill -0 "$pid" || fail "program_pid gave no live process"
send_keys C-c
wait_for_exit
expect_eq 130 "$E2E_EXIT_STATUS" "status after Ctrl+C"
final=$(capture)
expect_eq "waiting" "$(echo "$final" | sed -n 1p)" "the final screen"
send_keys x y z Enter
expect_eq "$final" "$(capture)" "the final screen after more keys"

# expect_waiting sees a command that waits, and fails on one that has ended;
# a killed command reports 128+N.
start_in_tmux bash -c 'stty raw -echo; head -c 3 >/dev/null; kill -TERM $$'
program_pid >/dev/null
expect_waiting 1 "a command waiting for 3 keys"
send_keys q q q
wait_for_exit
expect_eq 143 "$E2E_EXIT_STATUS" "status after SIGTERM"
( expect_waiting 0 ) 2>/dev/null && fail "expect_waiting accepted a command that had ended"
if [ "$(stty_before)" = "$(stty_after)" ]; then
  fail "stty -g did not see the modes that the command left changed"
fi

# The interactive shell has job control and the pane's settings; resize_pane
# changes the size its programs see.
start_shell_in_tmux
send_text 'echo "[$TERM $LC_ALL $(set -o | grep -c "monitor.*on") $(tput cols)x$(tput lines)]"'
send_keys Enter
wait_for_text "[xterm-256color C.UTF-8 1 80x25]"
resize_pane 79 24
send_text 'echo "[$(tput cols)x$(tput lines)]"'
send_keys Enter
wait_for_text "[79x24]"
expect_eq "79x24" "$(pane_size)" "pane size after resize_pane"

# The assertions fail on a difference, and only then.
( expect_eq a b "a test of expect_eq" ) 2>/dev/null && fail "expect_eq accepted a difference"
( expect_contains "abc" "x" ) 2>/dev/null && fail "expect_contains accepted a missing part"
( expect_not_contains "abc" "b" ) 2>/dev/null && fail "expect_not_contains accepted a part"
( wait_for_text "never shown" 1 ) 2>/dev/null && fail "wait_for_text found text not on the screen"
message=$( ( expect_eq "one" "two" "the values" ) 2>&1 )
expect_contains "$message" "expected: [one]" "a failure says what was expected"
expect_contains "$message" "actual:   [two]" "a failure says what was found"
expect_eq a a
expect_contains "label" "abe"

echo "PASS: $E2E_NAME"

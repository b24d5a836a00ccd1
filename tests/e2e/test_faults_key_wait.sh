# The key wait at the end of a report ("*Break*" and a failure), in a
# terminal: it waits for one key however long it takes, and that key ends the
# run (it never reaches the shell); a second Ctrl+C, SIGTERM and SIGHUP end it
# at once; after a resize and after Ctrl+Z and fg the report is drawn again
# (or, in a terminal too small, the request for a larger one) and the wait
# goes on.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1
data=$LBCV_SOURCE/tests/data
cp "$data/small.prn" .
head -n 5 small.prn >short.prn # the file ends inside the first label

answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

# start_lbcv HOW: lbcv in the pane, as the command of the pane (tmux), or
# typed into an interactive shell there (shell).
start_lbcv() {
  if [ "$1" = tmux ]; then
    start_in_tmux "$LBCV"
  else
    start_shell_in_tmux
    send_text "$LBCV"
    send_keys Enter
  fi
}

# up_to_key_request REPORT HOW: a run up to the key request of its report:
# break, Ctrl+C at the input prompt after one name was not found; past_end,
# the conversion of short.prn.
up_to_key_request() {
  start_lbcv "$2"
  if [ "$1" = break ]; then
    answer abc "Input File:"
    wait_for_text "File can not be located."
    send_text "xyz"
    wait_for_text "Input File:  xyz"
    send_keys C-c
  else
    answer short.prn "Input File:"
    answer out.dat "Output File:"
    answer S "(S or A):"
    answer 30 "What is the maximum line length:"
    answer '' "Is this correct (Y/N)?"
  fi
  wait_for_text "Hit any key to return to system"
  if [ "$2" = tmux ]; then wait_for_answer_read "$(program_pid)"; fi
}

# expect_report REPORT WHAT: the report's rows as it drew them.
expect_report() {
  if [ "$1" = break ]; then
    expect_eq "    Input File:  xyz*Break*" "$(screen_row 5)" "$2: row of the interrupt"
    expect_eq "Hit any key to return to system" "$(screen_row 6)" "$2: row of the key request"
  else
    expect_eq "Main Routine Module Executing ... Conversion Process Running" "$(screen_row 1)" \
      "$2: the conversion's title"
    expect_contains "$(screen_row 11)" "Input past end of file in line No line number in module LBCV" \
      "$2: the failure row"
    expect_eq "Hit any key to return to system" "$(screen_row 14)" "$2: row of the key request"
  fi
}

# status_of REPORT: the exit status that the report ends with.
status_of() {
  if [ "$1" = break ]; then echo 130; else echo 62; fi
}

# One key, seconds after the request, ends the run.
up_to_key_request break tmux
expect_report break "Ctrl+C"
expect_waiting 2 "Ctrl+C at a prompt"
send_keys y
wait_for_exit 5
expect_eq 130 "$E2E_EXIT_STATUS" "Ctrl+C, then a key: exit status"
expect_terminal_sane

# A second Ctrl+C, SIGTERM and SIGHUP during the wait end it at once; the run
# still ends by the interrupt that began the ending.
for second in C-c TERM HUP; do
  up_to_key_request break tmux
  expect_waiting 1 "Ctrl+C before $second"
  if [ "$second" = C-c ]; then send_keys C-c; else kill -"$second" "$(program_pid)"; fi
  wait_for_exit 3
  expect_eq 130 "$E2E_EXIT_STATUS" "Ctrl+C, then $second in the wait: exit status"
  expect_terminal_sane
done

# A resize during the wait: a terminal too narrow shows the request for a
# larger one and nothing else, and the report comes back when it is large
# enough again; the wait goes on.
for report in break past_end; do
  up_to_key_request "$report" tmux
  expect_waiting 1 "$report before the resize"
  resize_pane 79 25
  wait_for_row 1 "Please make the terminal at least 80 x 24 (it is 79 x 25)."
  expect_eq "" "$(capture | sed 1d | tr -d ' \n')" "$report, 79 columns: nothing but the request"
  resize_pane 80 25
  wait_for_text "Hit any key to return to system"
  expect_report "$report" "$report, resized back"
  expect_not_contains "$(capture)" "Please make" "$report, resized back: the request is gone"
  expect_waiting 2 "$report after the resize"
  send_keys q
  wait_for_exit 5
  expect_eq "$(status_of "$report")" "$E2E_EXIT_STATUS" "$report after the resize: exit status"
  expect_terminal_sane
done

# Ctrl+Z and fg in an interactive shell: the report is drawn again over the
# shell's lines, the wait goes on, and the key that ends it is not left for
# the shell.
foreground() {
  e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_current_command}'
}
# wait_for_redraw TEXT: polls the pane until TEXT, which the shell wrote, is
# gone from it.
wait_for_redraw() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while capture | grep -qF -- "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the screen was not drawn again over: $1"
    sleep 0.05
  done
}
for report in break past_end; do
  up_to_key_request "$report" shell
  sleep 1
  expect_eq lbcv "$(foreground)" "$report, 1 s after the key request: still waiting"
  send_keys C-z
  wait_for_text "Stopped"
  send_text fg
  send_keys Enter
  wait_for_redraw "Stopped"
  expect_report "$report" "$report after fg"
  expect_not_contains "$(capture)" 'shell$' "$report after fg: the shell's prompt"
  sleep 2
  expect_eq lbcv "$(foreground)" "$report, 2 s after fg: still waiting"
  send_text y
  wait_for_text 'shell$'
  send_text 'echo "status=$?"'
  send_keys Enter
  wait_for_text "status=$(status_of "$report")"
  expect_eq 'shell$ echo "status=$?"' "$(capture | grep -F 'shell$ echo')" \
    "$report: the key that ended the wait did not reach the shell"
done
echo "key wait: all passed"

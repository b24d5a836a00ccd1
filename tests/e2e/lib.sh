# Shared helpers for the end-to-end tests that run a program in tmux.
#
# Source it from a test script (run with bash):
#   . "$(dirname "$0")/lib.sh"
#   start_in_tmux "$LBCV"                 # a private tmux server, an 80x25 pane
#   wait_for_text "Input File:"           # polls the pane, never a fixed sleep
#   send_text "in.txt"; send_keys Enter   # literal text; tmux key names (C-c, Escape, Left)
#   wait_for_exit                         # sets E2E_EXIT_STATUS (130 after a SIGINT, ...)
#   expect_eq 0 "$E2E_EXIT_STATUS" "exit status"
#   expect_terminal_restored              # stty -g before the run and after it are the same
#
# Each test gets its own tmux server (-L, no configuration file), killed with
# everything in it when the script exits, and a scratch folder $E2E_WORK.
# The pane's TERM and LC_ALL are set explicitly (E2E_TERM, E2E_LC_ALL) and
# NO_COLOR is unset; pass `env NO_COLOR=1 CMD` to set it for one run.
# The wrapper shell has no job control, so the command shares its process
# group: Ctrl+Z cannot stop it there (the kernel drops a stop for such a group).

set -u

: "${E2E_TIMEOUT:=15}"
: "${E2E_TERM:=xterm-256color}"
: "${E2E_LC_ALL:=C.UTF-8}"

E2E_NAME=$(basename "$0" .sh)
E2E_SOCKET="lbcv-$E2E_NAME-$$-$RANDOM"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lbcv-$E2E_NAME.XXXXXX")
E2E_EXIT_STATUS=
E2E_SESSION=e2e

e2e_tmux() {
  tmux -L "$E2E_SOCKET" -f /dev/null "$@"
}

e2e_cleanup() {
  local socket
  socket=$(e2e_tmux display-message -p '#{socket_path}' 2>/dev/null)
  e2e_tmux kill-server >/dev/null 2>&1
  [ -n "$socket" ] && rm -f "$socket"
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# fail MESSAGE: reports the failure with the pane as it is now, and ends the test.
fail() {
  {
    echo "FAIL: $*"
    if e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
      echo "--- screen ---"
      e2e_tmux capture-pane -p -t "$E2E_SESSION"
      echo "--------------"
    fi
  } >&2
  exit 1
}

# expect_eq EXPECTED ACTUAL [WHAT]
expect_eq() {
  if [ "$1" != "$2" ]; then
    fail "${3:-values differ}:"$'\n'"  expected: [$1]"$'\n'"  actual:   [$2]"
  fi
}

# expect_contains TEXT PART [WHAT]
expect_contains() {
  case "$1" in
    *"$2"*) ;;
    *) fail "${3:-text lacks a part}: [$2] not found in:"$'\n'"$1" ;;
  esac
}

# expect_not_contains TEXT PART [WHAT]
expect_not_contains() {
  case "$1" in
    *"$2"*) fail "${3:-text holds a part it must not}: [$2] found in:"$'\n'"$1" ;;
  esac
}

# expect_same_file EXPECTED ACTUAL [WHAT]: the two files hold the same bytes;
# otherwise both sizes, the first difference and the bytes around it in each.
expect_same_file() {
  cmp -s -- "$1" "$2" && return 0
  local at report
  at=$(cmp -- "$1" "$2" 2>&1 | sed -n 's/.* differ: byte \([0-9]*\),.*/\1/p')
  report="  expected: $1, $(stat -c %s -- "$1" 2>&1) bytes"$'\n'"  actual:   $2, $(stat -c %s -- "$2" 2>&1) bytes"
  if [ -n "$at" ]; then
    local from=$((at > 16 ? at - 16 : 1))
    report+=$'\n'"  first difference at byte $at; bytes $from to $((from + 31)) (od -c):"
    report+=$'\n'"  expected:$(tail -c +"$from" -- "$1" | head -c 32 | od -An -c | tr -d '\n')"
    report+=$'\n'"  actual:  $(tail -c +"$from" -- "$2" | head -c 32 | od -An -c | tr -d '\n')"
  else
    report+=$'\n'"  $(cmp -- "$1" "$2" 2>&1)"
  fi
  fail "${3:-the files differ}:"$'\n'"$report"
}

# start_in_tmux CMD [ARG...]: runs the command in an 80x25 pane. The command
# runs under a small bash wrapper that records `stty -g` before and after it,
# its pid, and its exit status as the shell sees it (128+N when killed by
# signal N); the pane then stays, keeping the final screen. Calling it again
# replaces the previous run.
start_in_tmux() {
  [ $# -ge 1 ] || fail "start_in_tmux: no command"
  rm -f "$E2E_WORK/status" "$E2E_WORK/pid" "$E2E_WORK/stty.before" "$E2E_WORK/stty.after"
  E2E_EXIT_STATUS=
  local script="$E2E_WORK/run.sh"
  {
    # The wrapper lives through Ctrl+C and Ctrl+\ to report the status; the
    # command itself gets the default actions (a trapped signal is reset on exec).
    echo 'trap : INT QUIT'
    printf 'export TERM=%q LC_ALL=%q\n' "$E2E_TERM" "$E2E_LC_ALL"
    echo 'unset NO_COLOR TMUX'
    printf 'cd %q || exit 1\n' "$PWD"
    printf 'stty -g > %q\n' "$E2E_WORK/stty.before"
    # bash reports a child killed by a signal ("Hangup", "Terminated") on its
    # own standard error, over the final screen: that goes to /dev/null, while
    # the command keeps the terminal as its standard error (descriptor 3).
    echo 'exec 3>&2 2>/dev/null'
    printf 'sh -c %q %q ' 'echo $$ > "$0" && exec "$@" 2>&3 3>&-' "$E2E_WORK/pid"
    printf '%q ' "$@"
    echo
    echo 'status=$?'
    printf 'stty -g > %q\n' "$E2E_WORK/stty.after"
    printf 'echo "$status" > %q\n' "$E2E_WORK/status.tmp"
    printf 'mv %q %q\n' "$E2E_WORK/status.tmp" "$E2E_WORK/status"
    # Keys sent after the end must not echo onto the final screen.
    echo 'stty -echo'
    echo 'exec sleep infinity'
  } >"$script"
  e2e_session
  e2e_tmux respawn-pane -k -t "$E2E_SESSION" -c "$PWD" "bash $(printf %q "$script")" ||
    fail "tmux could not start the command"
}

e2e_session() {
  if ! e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
    # The session starts idle, so that the pane already has its 25 rows
    # (status line off) when the command starts.
    e2e_tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 "exec sleep infinity" \; \
      set-option -g status off \; set-option -g remain-on-exit on ||
      fail "tmux could not start"
  fi
  e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
}

# start_shell_in_tmux: an interactive bash in the 80x25 pane, with job control
# (Ctrl+Z stops the job, fg continues it), no start-up files, the prompt
# "shell$ ", and the pane's TERM and LC_ALL. Commands are typed into it.
start_shell_in_tmux() {
  rm -f "$E2E_WORK/status"
  E2E_EXIT_STATUS=
  e2e_session
  e2e_tmux respawn-pane -k -t "$E2E_SESSION" -c "$PWD" \
    "$(printf 'env -i PATH=%q HOME=%q HISTFILE=/dev/null TERM=%q LC_ALL=%q PS1=%q bash --norc --noprofile -i' \
      "$PATH" "$E2E_WORK" "$E2E_TERM" "$E2E_LC_ALL" 'shell$ ')" ||
    fail "tmux could not start the shell"
  wait_for_text 'shell$'
}

# resize_pane COLUMNS ROWS: the terminal takes that size (SIGWINCH to its programs).
resize_pane() {
  e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2" || fail "tmux could not resize to $1x$2"
}

# pane_size: "COLUMNSxROWS" of the pane.
pane_size() {
  e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_width}x#{pane_height}'
}

# program_pid: the pid of the command (for kill -TERM, -HUP, -STOP).
program_pid() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ -s "$E2E_WORK/pid" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the command did not start"
    sleep 0.02
  done
  cat "$E2E_WORK/pid"
}

# send_keys KEY...: tmux key names (Enter, C-c, Escape, Left, BSpace, F1, ...).
send_keys() {
  e2e_tmux send-keys -t "$E2E_SESSION" "$@"
}

# send_text TEXT: the text typed literally, byte for byte.
send_text() {
  e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"
}

# capture: the pane's 25 rows as plain text.
capture() {
  e2e_tmux capture-pane -p -t "$E2E_SESSION"
}

# capture_escapes: the pane with its colours and attributes as SGR sequences.
capture_escapes() {
  e2e_tmux capture-pane -p -e -t "$E2E_SESSION"
}

# screen_row N: row N (1 to 25) of the pane, trailing blanks removed.
screen_row() {
  capture | sed -n "${1}p" | sed 's/ *$//'
}

# cursor_position: "ROW COLUMN" of the pane's cursor, both from 1.
cursor_position() {
  local position
  position=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_y} #{cursor_x}')
  echo "$((${position% *} + 1)) $((${position#* } + 1))"
}

e2e_ended() {
  [ -s "$E2E_WORK/status" ]
}

# wait_for_text TEXT [TIMEOUT]: polls the pane until TEXT shows on it.
wait_for_text() {
  local text=$1 timeout=${2:-$E2E_TIMEOUT}
  local deadline=$((SECONDS + timeout))
  while :; do
    if capture | grep -qF -- "$text"; then
      return 0
    fi
    if e2e_ended && ! capture | grep -qF -- "$text"; then
      fail "the command ended (status $(cat "$E2E_WORK/status")) without showing: $text"
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${timeout}s waiting for: $text"
    sleep 0.05
  done
}

# wait_for_exit [TIMEOUT]: waits for the command to end; sets E2E_EXIT_STATUS.
wait_for_exit() {
  local timeout=${1:-$E2E_TIMEOUT}
  local deadline=$((SECONDS + timeout))
  until e2e_ended; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the command did not end within ${timeout}s"
    sleep 0.05
  done
  E2E_EXIT_STATUS=$(cat "$E2E_WORK/status")
}

# expect_waiting SECONDS [WHAT]: the command is still running SECONDS from
# now. A wait for a key is shown to wait this way before its one key is sent.
expect_waiting() {
  e2e_ended && fail "${2:-the command} had ended before the wait (status $(cat "$E2E_WORK/status"))"
  sleep "$1"
  e2e_ended && fail "${2:-the command} did not wait: it ended within $1 s (status $(cat "$E2E_WORK/status"))"
  return 0
}

# stty_before, stty_after: the terminal's modes (stty -g) before and after the command.
stty_before() {
  cat "$E2E_WORK/stty.before" 2>/dev/null || fail "no terminal modes from before the run"
}

stty_after() {
  e2e_ended || fail "the command has not ended"
  cat "$E2E_WORK/stty.after" 2>/dev/null || fail "no terminal modes from after the run"
}

# expect_terminal_restored: the command left the terminal's modes as it found them.
expect_terminal_restored() {
  expect_eq "$(stty_before)" "$(stty_after)" "terminal modes (stty -g) before and after"
}

# Helpers of the fault tests, sourced after lib.sh: label print files made to
# measure, headless runs, runs as an unprivileged user, holding a process in
# the middle of its work, and the checks on what a record file kept.
#
#   make_labels 50 in.prn                  # 50 labels of 8 CR LF lines
#   printf '%s\n' in.prn out.dat S 30 '' | run_headless NAME [ARG...]
#   expect_eq 0 "$RUN_STATUS"; screen_of NAME   # the 25-line final screen
#   expect_failure_report NAME "Disk full"
#   expect_record_prefix out.dat reference.dat 288 [COUNT]

: "${LBCV:?path of the lbcv binary}"
: "${LBCV_SOURCE:?source tree}"
RUN_STATUS=
# The last command of a pipeline runs in this shell, so that run_headless at
# the end of `printf ... | run_headless NAME` can set RUN_STATUS.
shopt -s lastpipe

# Processes that a test started or held: killed when the test ends, so that a
# failure never leaves one behind, stopped.
FAULTS_PIDS=()
faults_cleanup() {
  local pid
  for pid in "${FAULTS_PIDS[@]}"; do
    # Only while the number still names one of the programs (or the emulator
    # running one for a cross build): a finished one's may be reused.
    case "$(readlink "/proc/$pid/exe" 2>/dev/null)" in
      */lbcv | */lbcv-records | */qemu-*) kill -KILL "$pid" 2>/dev/null ;;
    esac
  done
  e2e_cleanup
}
trap faults_cleanup EXIT

# track PID: the process is killed at the end of the test if still there.
track() {
  FAULTS_PIDS+=("$1")
}

# make_labels COUNT FILE: COUNT labels, each a name, a street, a town line
# with a ZIP code, and five empty lines, every line ended by CR LF; no trailer.
make_labels() {
  awk -v count="$1" 'BEGIN {
    for (n = 1; n <= count; n++) {
      printf "NAME %d\r\n%d MAIN ST\r\nTOWN ST %05d\r\n\r\n\r\n\r\n\r\n\r\n", n, n, n % 100000
    }
  }' >"$2"
}

# record_length L [debug]: the bytes of one record, with CR LF in debug mode.
record_length() {
  local extra=0
  if [ -n "${2-}" ]; then extra=2; fi
  echo $((40 + 8 * ($1 + 1) + extra))
}

# record_of SEQUENCE ZIP FLAG L LINE...: the bytes of one record, for lines
# that hold no byte the shell cannot pass (8 lines; missing ones are empty).
record_of() {
  local sequence=$1 zip=$2 flag=$3 length=$4
  shift 4
  printf '\x1e0%9d%-10s00000%s%13s' "$sequence" "$zip" "$flag" ''
  for _ in 1 2 3 4 5 6 7 8; do
    printf '\x1d%-*s' "$length" "${1-}"
    shift || true
  done
}

# run_headless NAME [ARG...]: runs lbcv with the caller's standard input; the
# final screen goes to NAME.screen in the current directory, the status to RUN_STATUS.
run_headless() {
  local name=$1
  shift
  "$LBCV" "$@" >"$name.screen" 2>"$name.stderr"
  RUN_STATUS=$?
}

# screen_of NAME: the final screen of a headless run.
screen_of() {
  cat "$1.screen"
}

# expect_failure_report NAME MESSAGE: the report line of the failure with its
# location text, starting at column 1 and wrapping at column 80 as it does for
# most messages, and no key request (standard input is not a terminal).
# Columns are counted in characters: each UTF-8 character is one cell.
expect_failure_report() {
  local screen
  screen=$(screen_of "$1")
  if ! LC_ALL=C sed $'s/[\xc0-\xf7][\x80-\xbf]*/?/g' <<<"$screen" | awk -v message="$2" '{ text = text sprintf("%-80s", $0) }
    END {
      line = message " in line No line number in module LBCV     at address "
      at = index(text, line)
      exit !(at > 0 && (at - 1) % 80 == 0 &&
             substr(text, at + length(line), 9) ~ /^[0-9A-F][0-9A-F][0-9A-F][0-9A-F]:[0-9A-F][0-9A-F][0-9A-F][0-9A-F]$/)
    }'; then
    fail "$1: no report of \"$2\" on the final screen:"$'\n'"$screen"
  fi
  expect_not_contains "$screen" "Hit any key" "$1: a key request without a terminal"
}

# expect_screen_clean NAME: the screen text holds no terminal control at all:
# no ESC, no BEL, no byte below 32 but the line ends.
expect_screen_clean() {
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$1.screen"; then
    fail "$1: control bytes in the screen text: $(LC_ALL=C grep -n $'[\x01-\x09\x0b-\x1f\x7f]' "$1.screen" | cat -v)"
  fi
  expect_eq 25 "$(wc -l <"$1.screen")" "$1: lines of the final screen"
}

# expect_record_prefix FILE REFERENCE RECORD_LENGTH [COUNT]: FILE is a whole
# number of records (COUNT of them when given), each equal to the record at the
# same place in REFERENCE, the file of a run that nothing disturbed.
expect_record_prefix() {
  local file=$1 reference=$2 length=$3 count=${4-}
  [ -f "$file" ] || fail "$file is missing"
  local size
  size=$(stat -c %s "$file")
  [ $((size % length)) -eq 0 ] || fail "$file: $size bytes, not a whole number of $length-byte records"
  if [ -n "$count" ]; then
    expect_eq $((count * length)) "$size" "$file: bytes of $count records"
  fi
  [ "$size" -le "$(stat -c %s "$reference")" ] || fail "$file: longer than the undisturbed run"
  cmp -s -n "$size" "$file" "$reference" ||
    fail "$file: a record differs from the undisturbed run ($reference): $(cmp -n "$size" "$file" "$reference" 2>&1)"
}

# as_unprivileged CMD [ARG...]: runs the command as user and group 65534 with
# no supplementary groups when run as root (where permissions deny nothing),
# else as the current user, who is unprivileged already.
as_unprivileged() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
  else
    "$@"
  fi
}

# run_unprivileged NAME [ARG...]: run_headless as the unprivileged user, with a
# copy of lbcv that the user may run wherever the build tree lies.
run_unprivileged() {
  local name=$1
  shift
  if [ ! -x "$E2E_WORK/bin/lbcv" ]; then
    mkdir -p "$E2E_WORK/bin"
    cp "$LBCV" "$E2E_WORK/bin/lbcv"
    chmod 755 "$E2E_WORK" "$E2E_WORK/bin" "$E2E_WORK/bin/lbcv"
  fi
  as_unprivileged "$E2E_WORK/bin/lbcv" "$@" >"$name.screen" 2>"$name.stderr"
  RUN_STATUS=$?
}

# unprivileged_dir PATH: a directory for the unprivileged user, under a
# parent that it may pass through. The test makes its files there, then
# give_to_unprivileged hands them over.
unprivileged_dir() {
  mkdir -p "$1"
  chmod 755 "$E2E_WORK"
}

# give_to_unprivileged PATH: the tree becomes the unprivileged user's (as root).
give_to_unprivileged() {
  if [ "$(id -u)" -eq 0 ]; then chown -R 65534:65534 "$1"; fi
}

# finish_background PID: waits for a process started with & to end, within
# E2E_TIMEOUT (a hang fails the test); its status goes to RUN_STATUS.
finish_background() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$1" 2>/dev/null && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      kill -KILL "$1"
      fail "process $1 did not end within ${E2E_TIMEOUT}s"
    fi
    sleep 0.02
  done
  wait "$1"
  RUN_STATUS=$?
}

# wait_for_answer_read PID: waits until the process is asleep waiting for its
# next answer: in the kernel's read of the pipe on its standard input, or in the
# poll that waits for standard input and the signal wake-up together. The
# kernel function it sleeps in (wchan) names that on every architecture, where
# system-call numbers differ.
wait_for_answer_read() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) wchan state
  while :; do
    wchan=$(cat "/proc/$1/wchan" 2>/dev/null) || fail "process $1 is gone"
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) || fail "process $1 is gone"
    case "$state:$wchan" in S:*pipe_read* | S:*poll* | S:*select* | S:wait_woken) return 0 ;; esac
    [ "$SECONDS" -lt "$deadline" ] || fail "process $1 never waited for an answer"
    sleep 0.01
  done
}

# stop_process PID: stops the process (SIGSTOP) and waits until it stands
# stopped. A signal sent before the stop has taken hold would not stay pending:
# the kernel delivers the lowest-numbered pending signal first, so that the
# process would handle a SIGINT or a SIGTERM and only then stop.
stop_process() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) state
  kill -STOP "$1"
  while :; do
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) || fail "process $1 is gone"
    [ "$state" = T ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "process $1 did not stop"
    sleep 0.001
  done
}

# hold_when_nonempty FILE PID: stops the process (SIGSTOP) as soon as FILE has
# a byte in it, polling with shell built-ins only, so that the process is
# caught early in its work. Fails when the process ends first.
hold_when_nonempty() {
  local file=$1 pid=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  track "$pid"
  until [ -s "$file" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the process ended before $file got a byte"
    [ "$SECONDS" -lt "$deadline" ] || fail "$file stayed empty"
  done
  stop_process "$pid"
}

# descriptor_of PID PATH: the descriptor number by which the process has PATH open.
descriptor_of() {
  local link target
  target=$(realpath "$2")
  for link in /proc/"$1"/fd/*; do
    if [ "$(readlink "$link")" = "$target" ]; then
      echo "${link##*/}"
      return 0
    fi
  done
  fail "process $1 does not have $2 open"
}

# offset_of PID FD: the file offset of the process's descriptor.
offset_of() {
  local key value
  while read -r key value; do
    if [ "$key" = "pos:" ]; then
      echo "$value"
      return 0
    fi
  done <"/proc/$1/fdinfo/$2"
}

# hold_when_reading PID FD: stops the process as soon as it has read from the
# descriptor (its offset has left 0), polling with shell built-ins only.
hold_when_reading() {
  local pid=$1 fd=$2 deadline=$((SECONDS + E2E_TIMEOUT)) key value
  track "$pid"
  while :; do
    while read -r key value; do
      if [ "$key" = "pos:" ] && [ "$value" != 0 ]; then
        stop_process "$pid"
        return 0
      fi
    done <"/proc/$pid/fdinfo/$fd" || fail "the process ended before it read descriptor $fd"
    [ "$SECONDS" -lt "$deadline" ] || fail "the process did not read descriptor $fd"
  done
}

# wait_for_pending PID SIGNAL_NUMBER: polls until the held process has the
# signal pending. A key sent through tmux reaches the terminal's line
# discipline a little later, and only there becomes a signal: letting the
# process go on before that would let it run on without the signal.
wait_for_pending() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) key value
  while :; do
    while read -r key value; do
      case "$key" in
        SigPnd: | ShdPnd:)
          if (((16#$value >> ($2 - 1)) & 1)); then return 0; fi
          ;;
      esac
    done <"/proc/$1/status"
    [ "$SECONDS" -lt "$deadline" ] || fail "signal $2 never reached process $1"
    sleep 0.01
  done
}

# expect_held_midway PID FILE COMPLETE_SIZE: the held process is alive and has
# not finished FILE yet, so that what is sent now arrives in the middle of the work.
expect_held_midway() {
  kill -0 "$1" 2>/dev/null || fail "the held process is gone"
  local size
  size=$(stat -c %s "$2")
  [ "$size" -lt "$3" ] || fail "$2 was complete ($size bytes) before the process was held: the fixture is too small"
}

# wait_for_row N TEXT: polls the pane until row N (trailing blanks removed) is
# exactly TEXT, an empty TEXT included.
wait_for_row() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(screen_row "$1")" = "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "row $1 is not [$2] but [$(screen_row "$1")]"
    sleep 0.05
  done
}

# expect_terminal_sane: the modes are those from before the run, the cursor
# is shown, and the pane is on its normal screen.
expect_terminal_sane() {
  expect_terminal_restored
  expect_eq "1 0" "$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag} #{alternate_on}')" \
    "cursor shown, normal screen"
}

# expect_records_as_shown FILE RECORD_LENGTH: after a signal ended the
# conversion, FILE holds exactly the records of the labels before the one on
# row 7, and of that one too when row 9 shows that all its 8 lines were read.
# (An interrupt that comes right after row 7 was drawn, before the label's
# first line, prints "*Break*" on row 8 and its key request over row 9.)
expect_records_as_shown() {
  local label line records
  label=$(screen_row 7 | sed -n 's/^    Label: *\([0-9,]*\)$/\1/p' | tr -d ,)
  line=$(screen_row 9 | sed -n 's/^    Input Line: *\([0-9,]*\)$/\1/p' | tr -d ,)
  if [ -z "$line" ] && [ "$(screen_row 8)" = "*Break*" ] &&
    [ "$(screen_row 9)" = "Hit any key to return to system" ]; then
    line=0
  fi
  [ -n "$label" ] && [ -n "$line" ] || fail "no label and line count on rows 7 and 9"
  records=$((label - 1))
  if [ "$line" -eq $((8 * label)) ]; then records=$label; fi
  expect_eq $((records * $2)) "$(stat -c %s "$1")" "$1: the records of the labels shown as done (label $label, line $line)"
}

# start_held_conversion COMPLETE CMD...: starts CMD in tmux, answers for a
# conversion of big.prn into out.dat with length 30, and holds the process
# (SIGSTOP) once it is halfway through (COMPLETE: the size of the whole
# record file). Sets HELD_PID.
start_held_conversion() {
  local complete=$1
  shift
  rm -f out.dat
  start_in_tmux "$@"
  HELD_PID=$(program_pid)
  answer big.prn "Input File:"
  answer out.dat "Output File:"
  answer S "(S or A):"
  answer 30 "What is the maximum line length:"
  answer '' "Is this correct (Y/N)?"
  hold_when_nonempty out.dat "$HELD_PID"
  expect_held_midway "$HELD_PID" out.dat "$complete"
}

# make_held_labels FILE: 60,000 labels for a run that is to be held midway.
# lbcv reads plain labels faster than a shell can look at it: after the first
# 10,000 labels the file has a hole (E2E_HOLE, 1 GiB unless the build's tests
# set less), NULs that take no disk space and that the reading drops (the
# records are those of the labels alone), so that the scan and the conversion
# spend seconds there, with records already written, whatever the machine's load.
make_held_labels() {
  local head
  make_labels 60000 "$1.labels"
  head=$(head -n 80000 "$1.labels" | wc -c)
  head -c "$head" "$1.labels" >"$1"
  truncate -s +"${E2E_HOLE:-1G}" "$1"
  tail -c +"$((head + 1))" "$1.labels" >>"$1"
  rm -f "$1.labels"
}

# prepare_held_conversions: big.prn (make_held_labels) and reference.dat, its
# undisturbed conversion at length 30, which a held run must match as far as
# it got; sets `complete`, the size of the whole record file.
prepare_held_conversions() {
  make_held_labels big.prn
  printf '%s\n' big.prn reference.dat S 30 '' | run_headless reference
  expect_eq 0 "$RUN_STATUS" "the undisturbed run"
  complete=$(stat -c %s reference.dat)
}

# release_held_by SIGNAL PID: sends the signal to the held process, lets it go
# on, and waits for its end (E2E_EXIT_STATUS).
release_held_by() {
  kill -"$1" "$2"
  kill -CONT "$2"
  wait_for_exit
}

# now_ms: the time in milliseconds.
now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

# end_run_by SIGNAL: sends the signal to the command in tmux and waits for its
# end (E2E_EXIT_STATUS); ENDED_MS is the time it took.
end_run_by() {
  local start
  start=$(now_ms)
  kill -"$1" "$(program_pid)"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until e2e_ended; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the command did not end within ${E2E_TIMEOUT}s of SIG$1"
    sleep 0.01
  done
  ENDED_MS=$(($(now_ms) - start))
  E2E_EXIT_STATUS=$(cat "$E2E_WORK/status")
}

# end_background_by SIGNAL PID: the same for a process started with & (RUN_STATUS).
end_background_by() {
  local start
  start=$(now_ms)
  kill -"$1" "$2"
  finish_background "$2"
  ENDED_MS=$(($(now_ms) - start))
}

# expect_quick_end WHAT [MS]: the last ending took less than MS milliseconds
# (a second unless told).
expect_quick_end() {
  [ "$ENDED_MS" -lt "${2:-1000}" ] || fail "$1: the signal took ${ENDED_MS} ms to end the run"
}

# expect_still_running PID SECONDS WHAT: a process started with & still runs SECONDS from now.
expect_still_running() {
  sleep "$2"
  kill -0 "$1" 2>/dev/null && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ] ||
    fail "$3: it did not wait, but ended within $2 s"
}

# expect_cursor_at_line_start: the cursor of the pane is at column 1.
expect_cursor_at_line_start() {
  local position
  position=$(cursor_position)
  expect_eq 1 "${position#* }" "${1:-the cursor} at column 1 (row ${position% *})"
}

# progress_line_of NOUN: the pattern of lbcv-records' progress line that counts NOUNs.
progress_line_of() {
  echo "^[0-9,]+ bytes read \\([0-9]+%\\), [0-9,]+ $1s?, [0-9]+ s, [0-9.]+ [kMG]?B/s\$"
}

# progress_line PATTERN: row 1, once it matches; fails if another row has text.
progress_line() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ $(screen_row 1) =~ $1 ]]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no progress line on row 1, but [$(screen_row 1)]"
    sleep 0.05
  done
  expect_eq "" "$(capture | sed 1d | tr -d ' \n')" "nothing below the progress line"
  screen_row 1
}

# expect_progress_redrawn PATTERN: waits for a progress line on row 1, then for
# it to be drawn again with new figures, the run still going.
expect_progress_redrawn() {
  local first deadline
  first=$(progress_line "$1")
  deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$(screen_row 1)" = "$first" ]; do
    e2e_ended && fail "the run ended before the progress line was redrawn"
    [ "$SECONDS" -lt "$deadline" ] || fail "the progress line stayed [$first]"
    sleep 0.05
  done
  [[ $(screen_row 1) =~ $1 ]] || fail "the line redrawn is [$(screen_row 1)], expected one matching [$1]"
}

# True once process PID holds a file of this folder open for writing with more
# than 1 KiB in it: an output written in place, or one written beside its name
# without one (O_TMPFILE) until it is whole.
writes_over_1k() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [[ $(readlink "$fd") == "$PWD"/* ]] || continue
    (((8#$(awk '/^flags/ {print $2}' "/proc/$1/fdinfo/${fd##*/}") & 3) != 0)) || continue
    [ "$(stat -L -c %s "$fd")" -gt 1024 ] && return 0
  done 2>/dev/null
  return 1
}

# expect_no_progress_line OUTPUT COMMAND ARGUMENT...: lbcv-records COMMAND
# --quiet ARGUMENT..., then the same without --quiet but standard error in a
# file; each is watched for a second once it has written more than 1 kB of
# its output (OUTPUT, removed first), then ended by SIGTERM: neither draws a
# progress line.
expect_no_progress_line() {
  local output=$1 run pid deadline
  shift
  for run in quiet file; do
    # shellcheck disable=SC2086 # OUTPUT is a pattern
    rm -f err.txt $output
    if [ "$run" = quiet ]; then
      start_in_tmux "$LBCV_RECORDS" "$1" --quiet "${@:2}"
    else
      # shellcheck disable=SC2016 # expanded by the shell in tmux
      start_in_tmux bash -c 'exec "$0" "$@" 2>err.txt' "$LBCV_RECORDS" "$@"
    fi
    pid=$(program_pid)
    deadline=$((SECONDS + E2E_TIMEOUT))
    until writes_over_1k "$pid"; do
      [ "$SECONDS" -lt "$deadline" ] || fail "$run: nothing written to $output"
      sleep 0.05
    done
    expect_waiting 1 "$run: the run"
    expect_eq "" "$(capture | tr -d ' \n')" "$run: no progress line on the terminal"
    kill -TERM "$pid"
    wait_for_exit
    expect_eq 143 "$E2E_EXIT_STATUS" "$run: exit status"
    if [ "$run" = file ]; then expect_eq "" "$(cat err.txt)" "no progress line in a file"; fi
  done
}

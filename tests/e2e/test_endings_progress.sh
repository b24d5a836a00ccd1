# make's progress line fits the terminal: at 40 and at 80 columns it stays on
# row 1 (never wrapping onto rows below as it is redrawn) and nothing of it is
# left at the end; and a line whose write Ctrl+S held up when Ctrl+C came is
# still cleared once the terminal takes output again within the ending's wait.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1

prepare_held_conversions

# watch_progress COLUMNS: row 1 holds the line, never wider than COLUMNS - 1,
# and the rows below stay empty, at every look until the run ends.
watch_progress() {
  local deadline=$((SECONDS + 120)) looks=0 row
  until e2e_ended; do
    row=$(screen_row 1)
    if [ -n "$row" ]; then
      looks=$((looks + 1))
      [ "${#row}" -lt "$1" ] || fail "$1 columns: a line of ${#row}: [$row]"
      expect_eq "" "$(capture | sed 1d | tr -d ' \n')" "$1 columns: nothing below the progress line"
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "$1 columns: the run did not end"
    sleep 0.05
  done
  [ "$looks" -ge 3 ] || fail "$1 columns: the line was seen only $looks times"
}

for columns in 40 80; do
  rm -f out.dat
  start_in_tmux "$LBCV_RECORDS" make --length 30 big.prn out.dat
  resize_pane "$columns" 25
  wait_for_text "bytes read"
  watch_progress "$columns"
  wait_for_exit
  expect_eq 0 "$E2E_EXIT_STATUS" "$columns columns: exit status"
  expect_eq "" "$(capture | tr -d ' \n')" "$columns columns: the progress line cleared at the end"
  expect_eq "1 1" "$(cursor_position)" "$columns columns: the cursor where the line began"
  cmp -s out.dat reference.dat || fail "$columns columns: the records differ from lbcv's"
done

# waiting_to_write: the write of the line waits for room: standard error
# non-blocking for it, the main thread in poll (a blocking write would wait
# in the terminal's write instead).
nonblocking() {
  local flags
  flags=$(awk '/^flags:/ { print $2 }' "/proc/$pid/fdinfo/2")
  (((8#$flags & 8#4000) != 0))
}
waiting_to_write() {
  case "$(cat "/proc/$pid/wchan")" in
    *poll*) nonblocking ;;
    *tty_write* | wait_woken) true ;;
    *) false ;;
  esac
}

# Ctrl+S holds the line's write, then Ctrl+C (which lets the terminal go on
# again), or SIGINT from elsewhere with the terminal still held and Ctrl+Q
# within the ending's second: the line is cleared all the same.
for interrupt in key signal; do
  rm -f out.dat
  start_in_tmux "$LBCV_RECORDS" make --length 30 big.prn out.dat
  wait_for_text "bytes read"
  pid=$(program_pid)
  send_keys C-s
  deadline=$((SECONDS + E2E_TIMEOUT))
  until waiting_to_write; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the line's write never waited after Ctrl+S"
    sleep 0.02
  done
  if [ "$interrupt" = key ]; then
    send_keys C-c
  else
    kill -INT "$pid"
    # The clearing waits for the terminal, a second at most: the run is still there.
    expect_waiting 0.3 "Ctrl+S, SIGINT: the clearing's wait"
    send_keys C-q
  fi
  wait_for_exit
  expect_eq 130 "$E2E_EXIT_STATUS" "Ctrl+S, $interrupt: exit status"
  # (The terminal's own echo of the interrupt key, "^C", stays where it came.)
  expect_eq "" "$(capture | tr -d ' \n' | sed 's/\^C//')" "Ctrl+S, $interrupt: the progress line cleared"
  expect_record_prefix out.dat reference.dat "$(record_length 30)"
done
echo "progress line: all passed"

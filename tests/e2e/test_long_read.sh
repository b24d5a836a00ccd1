# One line that takes seconds to read, in a terminal: label 2's first line
# goes on over a hole of NULs (dropped, so the line does not end), as a
# damaged disk or a preallocated file holds them. While the hole is read the
# screen shows the line being read, and Ctrl+C shows "*Break*" within a
# fraction of a second; the record file keeps label 1 and nothing of label 2.
# The scan and the conversion are each tried.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
cd "$E2E_WORK" || exit 1

# The hole takes some 15 seconds to read (an instrumented build reads NULs
# slower, and its E2E_HOLE is smaller to match).
hole=$((8 * $(numfmt --from=iec "${E2E_HOLE:-1G}")))
make_labels 3 labels.prn
line9="NAME 2"
head=$(($(head -n 8 labels.prn | wc -c) + ${#line9}))
head -c "$head" labels.prn >long.prn
truncate -s +"$hole" long.prn
tail -c +"$((head + 1))" labels.prn >>long.prn
record_of 1 00001 0 30 "NAME 1" "1 MAIN ST" "TOWN ST 00001" >label1.dat

now_ms() {
  echo $((${EPOCHREALTIME/./} / 1000))
}

answer() {
  wait_for_text "$2"
  send_text "$1"
  send_keys Enter
}

# in_hole PID FD: whether the process is reading the hole, past label 1 and
# short of the hole's end.
in_hole() {
  local offset
  offset=$(offset_of "$1" "$2")
  [ -n "$offset" ] && [ "$offset" -gt "$head" ] && [ "$offset" -lt $((head + hole)) ]
}

# interrupted_in_hole WHAT ROW TEXT ROW TEXT: once the process reads the hole,
# the two rows must show within 2 seconds with the hole still being read;
# then Ctrl+C.
interrupted_in_hole() {
  local what=$1 pid input deadline started elapsed
  pid=$(program_pid)
  input=$(descriptor_of "$pid" long.prn)
  deadline=$((SECONDS + E2E_TIMEOUT))
  until in_hole "$pid" "$input"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: the hole was never read"
    sleep 0.01
  done
  deadline=$((SECONDS + 2))
  until [ "$(screen_row "$2")" = "$3" ] && [ "$(screen_row "$4")" = "$5" ]; do
    [ "$SECONDS" -le "$deadline" ] || fail "$what: rows $2 and $4 do not show the line being read"
    sleep 0.05
  done
  in_hole "$pid" "$input" || fail "$what: the hole was read to its end before the screen showed it"
  started=$(now_ms)
  send_keys C-c
  wait_for_text "*Break*"
  elapsed=$(($(now_ms) - started))
  echo "$what: *Break* shown ${elapsed} ms after Ctrl+C"
  [ "$elapsed" -lt 2000 ] || fail "$what: *Break* took ${elapsed} ms"
  wait_for_text "Hit any key to return to system"
  wait_for_answer_read "$pid"
  expect_waiting 1 "$what: the key wait after *Break*"
  send_keys q
  wait_for_exit
  expect_eq 130 "$E2E_EXIT_STATUS" "$what: exit status"
  expect_terminal_sane
}

rm -f out.dat
start_in_tmux "$LBCV"
answer long.prn "Input File:"
answer out.dat "Output File:"
answer A "(S or A):"
interrupted_in_hole "the scan" 15 "    Determining Line Lengths ... Please Wait ..." \
  17 "    Line:                 9            Label:         1"
[ -f out.dat ] && [ ! -s out.dat ] || fail "the scan: the output is not there and empty"

rm -f out.dat
start_in_tmux "$LBCV"
answer long.prn "Input File:"
answer out.dat "Output File:"
answer S "(S or A):"
answer 30 "What is the maximum line length:"
answer '' "Is this correct (Y/N)?"
interrupted_in_hole "the conversion" 7 "    Label:                  2" 9 "    Input Line:             9"
cmp -s out.dat label1.dat || fail "the conversion: the record file is not label 1's record alone"
echo "long read: all passed"

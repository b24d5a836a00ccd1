# Input names that are no regular file: a FIFO (opening it to read would wait
# for a writer), /dev/null, a directory, and a file the user may not read.
# Each gets "File can not be located." at the input dialog, at once, and the
# dialog asks again; the run goes on with a good name. Typed in a terminal,
# and answered by a script.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"

area=$E2E_WORK/area
unprivileged_dir "$area"
cd "$area" || exit 1
cp "$LBCV_SOURCE/tests/data/small.prn" small.prn
cp small.prn secret.prn
chmod 000 secret.prn
mkfifo fifo
mkdir subdir
give_to_unprivileged "$area"
cp "$LBCV" "$E2E_WORK/lbcv" && chmod 755 "$E2E_WORK/lbcv"
if [ "$(id -u)" -eq 0 ]; then
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups -- "$E2E_WORK/lbcv")
else
  run=("$E2E_WORK/lbcv")
fi

start_in_tmux "${run[@]}"
wait_for_text "Input File:"
for name in fifo /dev/null subdir secret.prn; do
  send_text "$name"
  send_keys Enter
  wait_for_row 6 "    File can not be located."
  # An empty answer and "n": the quit question, then row 6 blank again.
  send_keys Enter
  wait_for_text "Quit?"
  send_text n
  send_keys Enter
  wait_for_row 6 ""
done
send_text small.prn
send_keys Enter
wait_for_text "Output File:"
# Row 5 keeps what longer names left behind the typed one; column 60 has the size.
expect_eq "      214 bytes" "$(screen_row 5 | cut -c60-)" "the good name after the refused ones"
send_keys Enter
wait_for_text "Quit?"
send_text y
send_keys Enter
wait_for_exit
expect_eq 0 "$E2E_EXIT_STATUS" "quit after the refused names: exit status"
expect_terminal_sane

# Answered by a script: each name refused in turn, then the conversion.
printf '%s\n' fifo /dev/null subdir secret.prn small.prn out.dat S 30 '' |
  run_unprivileged scripted
expect_eq 0 "$RUN_STATUS" "scripted: exit status"
cmp -s out.dat "$LBCV_SOURCE/tests/data/small-30.dat" || fail "scripted: the records differ"
echo "input kinds: all passed"

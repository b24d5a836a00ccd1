#!/usr/bin/env bash
# tape-list at a terminal, in tmux at 80x25, on hostile images: escape
# sequences in every label field (serial, owner, data set name, record
# format) of an IBM volume, in EBCDIC (0x27 is ESC there), and of an ANSI
# one. xterm's OSC 0 would set the pane's title and ED 2 clear its screen:
# the title and the line above the listing stay as they were.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/faults_lib.sh"
: "${LBCV_RECORDS:?path of lbcv-records}"
cd "$E2E_WORK" || exit 1
records=$LBCV_RECORDS

make_labels 1 one.prn
"$records" make --length 30 one.prn one.dat || fail "one.dat not made"
"$records" tape -o ibm.aws one.dat || fail "ibm.aws not made"
"$records" tape --labels ansi -o ansi.aws one.dat || fail "ansi.aws not made"
# VOL1 is the first block of an AWSTAPE image, 6 bytes in; HDR1 the second,
# HDR2 the third. The fields by the labels' columns: serial 5-10, owner
# 42-51 (IBM) or 38-51 (ANSI), file identifier 5-21, record format 5.
python3 - <<'PY' || fail "the hostile images not made"
hostile = "\x1b]0;PWNED\x07\x1b[2J"
for name, code in (("ibm", "cp037"), ("ansi", "latin-1")):
    image = bytearray(open(name + ".aws", "rb").read())
    field = hostile.ljust(17).encode(code)
    vol1, hdr1 = 6, 6 + 80 + 6
    hdr2 = hdr1 + 80 + 6
    image[vol1 + 4:vol1 + 10] = field[:6]
    image[vol1 + 41:vol1 + 51] = field[:10]
    image[hdr1 + 4:hdr1 + 21] = field[:17]
    image[hdr2 + 4] = field[0]
    open("hostile-" + name + ".aws", "wb").write(bytes(image))
PY

e2e_session
title=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_title}' 2>/dev/null)
# The sheet's first 14 lines hold every label field (serial, owner, record
# format, data set name) and fit the pane below the line above them.
for volume in ibm ansi; do
  # shellcheck disable=SC2016 # expanded by the shell in tmux
  start_in_tmux bash -c 'echo "the line above"; "$0" tape-list "$1" | head -n 14' "$records" \
    "hostile-$volume.aws"
  wait_for_exit
  expect_eq "$title" "$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_title}')" \
    "$volume: the pane's title"
  expect_eq "the line above" "$(screen_row 1)" "$volume: the screen above the listing"
  expect_contains "$(capture)" 'Owner      \x1b]0;PWNED\x07' "$volume: the owner shown as text"
  expect_contains "$(capture)" '1  \x1b]0;PWNED\x07\x1b[2J' "$volume: the name shown as text"
done
"$records" tape-list hostile-ibm.aws >/dev/null || fail "the IBM image is not read to its end"
"$records" tape-list hostile-ansi.aws >/dev/null || fail "the ANSI image is not read to its end"
echo "PASS"

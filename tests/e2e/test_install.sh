#!/usr/bin/env bash
# cmake --install into a temporary prefix and with DESTDIR: both programs in
# bin, both manual pages in share/man/man1, both bash completions in
# share/bash-completion/completions, and the installed programs run.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# installed PROGRAM [ARG...]: runs an installed program, under LBCV_EMULATOR
# (a command and its options) when the build is for another machine.
installed() {
  ${LBCV_EMULATOR:-} "$@"
}

# check_tree ROOT: the installed files under ROOT (a prefix).
check_tree() {
  local root=$1
  for program in lbcv lbcv-records; do
    [[ -f $root/bin/$program && -x $root/bin/$program ]] || fail "$root/bin/$program is not installed executable"
  done
  for page in lbcv lbcv-records; do
    cmp -s "$root/share/man/man1/$page.1" "$LBCV_SOURCE/doc/$page.1" ||
      fail "$root/share/man/man1/$page.1 is missing or differs from doc/$page.1"
  done
  for program in lbcv lbcv-records; do
    cmp -s "$root/share/bash-completion/completions/$program" "$LBCV_SOURCE/doc/completion/$program.bash" ||
      fail "$root/share/bash-completion/completions/$program is missing or differs from doc/completion/$program.bash"
  done
  local usage
  # The whole help is read before its first line is taken: head would close the
  # pipe early, and the program's next write would end it by SIGPIPE.
  usage=$(installed "$root/bin/lbcv" --help) || fail "installed lbcv --help failed"
  usage=${usage%%$'\n'*}
  [[ $usage == "Usage: lbcv [ARGUMENT]..." ]] || fail "installed lbcv --help: '$usage'"
  [[ $(installed "$root/bin/lbcv" --version) == "lbcv 1.0.0" ]] || fail "installed lbcv --version"
  usage=$(installed "$root/bin/lbcv-records" --help) || fail "installed lbcv-records --help failed"
  usage=${usage%%$'\n'*}
  [[ $usage == "Usage: lbcv-records check FILE [--length L]" ]] || fail "installed lbcv-records --help: '$usage'"
  # The installed checker reads a file: an empty one is a record file of 0 records.
  : > "$work/empty.rec"
  [[ $(installed "$root/bin/lbcv-records" check "$work/empty.rec") == *": 0 records, an empty label record file" ]] ||
    fail "installed lbcv-records check of an empty file"
}

cmake --install "$LBCV_BUILD" --prefix "$work/prefix" > "$work/install.log"
check_tree "$work/prefix"

# DESTDIR puts the whole prefix under it and nothing at the prefix itself.
prefix=/opt/lbcv-install-test-$$
DESTDIR="$work/stage" cmake --install "$LBCV_BUILD" --prefix "$prefix" > "$work/stage.log"
check_tree "$work/stage$prefix"
[[ ! -e $prefix ]] || fail "DESTDIR install wrote to $prefix itself"
grep -q "Installing: $work/stage$prefix/share/man/man1/lbcv.1" "$work/stage.log" ||
  fail "the DESTDIR install log does not name the manual page"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "install: prefix and DESTDIR trees complete"

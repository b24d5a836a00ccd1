#!/usr/bin/env bash
# One table of outputs for every command that writes one (make OUTPUT, tape
# -o IMAGE, tape-get IMAGE OUTPUT): a new name, an existing 0600 file of
# another owner, a file with a hard link, a symbolic link, /dev/null, a FIFO
# with a reader, /dev/stdout into a file, -, a terminal, the input under
# four spellings, a 250-byte name. Each row: the status, the bytes where
# they went, what became of the old file.
set -uo pipefail
: "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}

# As root a wrong program could replace the machine's /dev/null, /dev/stdout
# or /dev/tty: the whole table runs in a private mount namespace, on a tmpfs
# /dev that holds only what the rows use.
if [ "$(id -u)" = 0 ] && [ -z "${E2E_PRIVATE_DEV:-}" ]; then
  unshare -m true 2>/dev/null || { echo "FAIL: as root this test needs unshare -m" >&2; exit 1; }
  exec unshare -m env E2E_PRIVATE_DEV=1 bash "$0" "$@"
fi
if [ -n "${E2E_PRIVATE_DEV:-}" ]; then
  mount -t tmpfs lbcv-dev /dev || exit 1
  mknod -m 666 /dev/null c 1 3
  mknod -m 666 /dev/tty c 5 0
  ln -s /proc/self/fd /dev/fd
  ln -s fd/0 /dev/stdin
  ln -s fd/1 /dev/stdout
  ln -s fd/2 /dev/stderr
  mkdir /dev/pts
  mount -t devpts -o newinstance,ptmxmode=0666 lbcv-pts /dev/pts || exit 1
  ln -s pts/ptmx /dev/ptmx
fi
work=$(mktemp -d)
reader=
cleanup() {
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$records" make --length 30 "$LBCV_SOURCE/tests/data/small.prn" small.dat || exit 1
cp "$LBCV_SOURCE/tests/data/small.prn" small.prn
"$records" tape --date 2026-01-01 -o vol.aws small.dat || exit 1
"$records" tape --date 2026-01-01 -o - small.dat >expected.aws || exit 1
cmp -s vol.aws expected.aws || fail "tape -o -: not the image that tape -o FILE writes"

# run COMMAND OUTPUT: the command writing OUTPUT; its input is $input, the
# bytes it writes $expected.
run() {
  case $1 in
    make) "$records" make --length 30 small.prn "$2" ;;
    tape) "$records" tape --date 2026-01-01 -o "$2" small.dat ;;
    tape-get) "$records" tape-get vol.aws "$2" ;;
  esac
}
declare -A inputs=([make]=small.prn [tape]=small.dat [tape-get]=vol.aws)
declare -A expected=([make]=small.dat [tape]=expected.aws [tape-get]=small.dat)
# What the command says of a terminal.
declare -A contents=([make]=records [tape]="tape images" [tape-get]=records)

inode() { stat -c %i "$1"; }

for command in make tape tape-get; do
  want=${expected[$command]}
  input=${inputs[$command]}
  sha256sum "$input" >input.sum
  row() { echo "$command, $1"; }

  # A new name: 0666 less the umask.
  rm -f new.out
  (umask 027 && run "$command" new.out 2>err.txt) || fail "$(row new): status $?: $(cat err.txt)"
  cmp -s new.out "$want" || fail "$(row new): the bytes differ"
  [ "$(stat -c %a new.out)" = 640 ] || fail "$(row new): mode $(stat -c %a new.out)"

  # An existing 0600 file of another owner: its mode and owner kept.
  printf 'OLD' >secret.out
  chmod 600 secret.out
  owner=$(id -u)
  if [ "$owner" = 0 ]; then
    chown 65534:65534 secret.out
    owner=65534
  fi
  run "$command" secret.out 2>err.txt || fail "$(row 0600): status $?: $(cat err.txt)"
  cmp -s secret.out "$want" || fail "$(row 0600): the bytes differ"
  [ "$(stat -c '%a %u' secret.out)" = "600 $owner" ] ||
    fail "$(row 0600): mode and owner $(stat -c '%a %u' secret.out), not 600 $owner"

  # A file with a hard link: both names hold the new bytes.
  rm -f linked.out other.out
  printf 'OLD' >linked.out
  ln linked.out other.out
  run "$command" linked.out 2>err.txt || fail "$(row 'hard link'): status $?: $(cat err.txt)"
  cmp -s linked.out "$want" || fail "$(row 'hard link'): the bytes differ"
  cmp -s other.out "$want" || fail "$(row 'hard link'): the other name keeps the old bytes"
  [ "$(inode linked.out)" = "$(inode other.out)" ] || fail "$(row 'hard link'): the link broken"

  # A symbolic link: the file it names written, the link kept.
  rm -rf sub link.out
  mkdir sub
  printf 'OLD' >sub/target.out
  ln -s sub/target.out link.out
  run "$command" link.out 2>err.txt || fail "$(row 'symbolic link'): status $?: $(cat err.txt)"
  [ -L link.out ] || fail "$(row 'symbolic link'): the link replaced"
  cmp -s sub/target.out "$want" || fail "$(row 'symbolic link'): the target's bytes differ"
  [ "$(ls -A sub)" = target.out ] || fail "$(row 'symbolic link'): left $(ls -A sub)"

  # A FIFO with a reader: written through, still a FIFO.
  rm -f fifo got.out
  mkfifo fifo
  cat fifo >got.out &
  reader=$!
  # A run that failed before it opened the FIFO, or replaced it by a file,
  # leaves the reader waiting for a writer: it is ended rather than waited for.
  status=0
  run "$command" fifo 2>err.txt || status=$?
  if [ "$status" != 0 ]; then
    fail "$(row FIFO): status $status: $(cat err.txt)"
    kill "$reader"
  elif [ ! -p fifo ]; then
    fail "$(row FIFO): the FIFO replaced"
    kill "$reader"
  fi
  wait "$reader"
  reader=
  cmp -s got.out "$want" || fail "$(row FIFO): the reader got other bytes"

  # /dev/stdout into a file, and -: written through, the file not replaced.
  # make, which writes in place as lbcv does, refuses to name the file that
  # standard output holds, and says that - is standard output.
  if [ "$command" = make ]; then
    run make /dev/stdout >stdout.out 2>err.txt
    status=$?
    [ "$status:$(cat err.txt)" = "2:lbcv-records: standard output and /dev/stdout are the same file: - names standard output" ] ||
      fail "$(row /dev/stdout): $status: $(cat err.txt)"
  fi
  for name in /dev/stdout -; do
    [ "$command:$name" = make:/dev/stdout ] && continue
    printf 'OLD' >stdout.out
    before=$(inode stdout.out)
    run "$command" "$name" >stdout.out 2>err.txt || fail "$(row "$name"): status $?: $(cat err.txt)"
    cmp -s stdout.out "$want" || fail "$(row "$name"): the bytes differ"
    [ "$(inode stdout.out)" = "$before" ] || fail "$(row "$name"): the file replaced"
  done

  # A terminal: refused, named or as standard output.
  for name in - /dev/tty; do
    said=$(script -qec "$(declare -f run); records=$records; run $command $name; echo status=\$?" /dev/null |
      tr -d '\r')
    [[ $said == *"is a terminal: ${contents[$command]} are not written to one"*status=2 ]] ||
      fail "$(row "terminal $name"): [$said]"
  done

  # The input under four spellings, and as standard output: refused, unchanged.
  ln -sf "$input" link.in
  ln -f "$input" hard.in
  for name in "$input" "./$input" link.in hard.in; do
    run "$command" "$name" 2>err.txt
    status=$?
    [ "$status" = 2 ] || fail "$(row "the input as $name"): status $status"
    [ "$(cat err.txt)" = "lbcv-records: $input and $name are the same file" ] ||
      fail "$(row "the input as $name"): $(cat err.txt)"
  done
  run "$command" - 1<>"$input" 2>err.txt
  status=$?
  [ "$status" = 2 ] || fail "$(row "the input as standard output"): status $status"
  sha256sum -c --quiet input.sum || fail "$(row 'the input'): changed by a refused run"
  rm -f link.in hard.in

  # A name of 250 bytes: the temporary beside it fits as well.
  long=$(printf 'n%.0s' {1..250})
  run "$command" "$long" 2>err.txt || fail "$(row '250-byte name'): status $?: $(cat err.txt)"
  cmp -s "$long" "$want" || fail "$(row '250-byte name'): the bytes differ"
  rm -f "$long"
done

# /dev/null: written through, still the device.
for command in make tape tape-get; do
  run "$command" /dev/null 2>err.txt || fail "$command, /dev/null: status $?: $(cat err.txt)"
  [ -c /dev/null ] || fail "$command, /dev/null: no longer a device"
done

[ "$(find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')" = "err.txt expected.aws fifo got.out input.sum link.out linked.out new.out other.out secret.out small.dat small.prn stdout.out sub vol.aws " ] ||
  fail "files left: $(ls -A)"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "outputs: every row as expected"

#!/usr/bin/env bash
# The speed benchmark: lbcv against the tools a user would pick instead.
#
# usage: bench/run_benchmark.sh [--labels N] [--runs R] [--seed S] [--disk] [--no-targets]
#
# Builds lbcv and lbcv-records for Release without sanitizers in build-release (or takes the
# programs named by the environment variables LBCV and LBCV_RECORDS, as the tests do; without
# LBCV_RECORDS the lbcv-records beside lbcv), generates a label print file of N labels (default
# 1,000,000), its LF copy and the record file lbcv must make of it, on tmpfs when there is one
# (--disk: on the local disk, in the source tree's build-release folder), and
# then times R runs (default 5) of each command, interleaved A B C D E F A B C D E F ... so that
# the machine's drift hits all alike:
#   A  lbcv, length 40 typed, headless (answers piped in, screen to a file)
#   B  lbcv, the same in a pseudo-terminal, drawing its progress
#   C  lbcv with autoset (the scan reads the file a second time)
#   D  dd conv=block cbs=40 ibs=1M obs=1M on the same lines with LF ends
#   E  cat of the expected record file: the floor set by writing that many bytes
#   F  lbcv-records make --length 40: A's conversion as a filter, records to standard output
#   G  lbcv-records tape of the expected record file: an AWS image, IBM labels, EBCDIC
#   H  lbcv-records tape of it to a HET image with zlib
#   I  hetupd -z of G's image (Hercules' own compression of it), when hetupd is installed;
#      in the first run only, as it takes some 30 times as long as H
# Every output of lbcv and make is compared byte for byte with the expected file; a difference
# fails the run. It prints the median times, the throughput, the ratio to the copy, lbcv's peak
# memory for 10,000 and N labels and the time to its first drawing, and checks the speed targets
# (G and H: tape-get must give the record file back byte for byte)
# (exit 1 when one is missed; --no-targets reports without judging).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
labels=1000000
runs=5
seed=1
judge=1
disk=0
while (($#)); do
  case $1 in
    --labels) labels=${2:-}; shift 2 || true ;;
    --runs) runs=${2:-}; shift 2 || true ;;
    --seed) seed=${2:-}; shift 2 || true ;;
    --no-targets) judge=0; shift ;;
    --disk) disk=1; shift ;;
    -h | --help) sed -n '3,22s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "run_benchmark.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done
if ! [[ $labels =~ ^[0-9]+$ && $runs =~ ^[1-9][0-9]*$ && $seed =~ ^[0-9]+$ ]]; then
  echo "run_benchmark.sh: --labels and --seed need a count, --runs a positive count" >&2
  exit 2
fi
for tool in python3 script stty dd cmp /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_benchmark.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

fail() {
  echo "run_benchmark.sh: $*" >&2
  exit 1
}

if [[ -n ${LBCV:-} ]]; then
  lbcv=$LBCV
else
  echo "== building lbcv and lbcv-records (Release, no sanitizers) in build-release"
  (cd "$source_dir" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
  lbcv=$source_dir/build-release/lbcv
fi
[[ -x $lbcv ]] || fail "no lbcv at $lbcv"
records=${LBCV_RECORDS:-$(dirname "$lbcv")/lbcv-records}
[[ -x $records ]] || fail "no lbcv-records at $records"

tmp_root=${TMPDIR:-/tmp}
if ((disk)); then
  tmp_root=$source_dir/build-release
  mkdir -p "$tmp_root"
elif [[ -d /dev/shm && -w /dev/shm ]]; then
  tmp_root=/dev/shm
fi
work=$(mktemp -d "$tmp_root/lbcv-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The drawing run and the first-drawing probe need a terminal type with cursor addressing.
export TERM=xterm-256color LC_ALL=C.UTF-8
unset NO_COLOR

# Microseconds since the epoch, without a subprocess.
now_us() { now=${EPOCHREALTIME/./}; }

# generate NAME COUNT: NAME.prn (CR LF), NAME.txt (LF), NAME.expected (records of length 40)
# and the answer files NAME.typed and NAME.autoset, which make lbcv write NAME.out.
generate() {
  local name=$1 count=$2 summary
  summary=$(python3 "$source_dir/bench/generate_labels.py" --labels "$count" --seed "$seed" \
    --output "$work/$name.prn" --lf "$work/$name.txt" --expected "$work/$name.expected" \
    --length 40)
  # The autoset run must find 40 as well, so that one expected file serves every run.
  [[ $summary == "labels $count longest 40" ]] || fail "the generator said '$summary'"
  # Input name, output name, then S, the length and the empty confirmation; or A and the
  # empty answer to the pause after the scan.
  printf '%s\n' "$work/$name.prn" "$work/$name.out" S 40 '' >"$work/$name.typed"
  printf '%s\n' "$work/$name.prn" "$work/$name.out" A '' >"$work/$name.autoset"
}

# check_records NAME WHAT: lbcv's record file must be the expected one, byte for byte.
check_records() {
  cmp "$work/$1.expected" "$work/$1.out" >&2 ||
    fail "$2: the record file differs from the expected one"
  rm -f "$work/$1.out"
}

echo "== generating $labels labels (seed $seed) in $work"
now_us
generate_start=$now
generate big "$labels"
small=big
if ((labels != 10000)); then
  generate small 10000
  small=small
fi
now_us
printf 'generated in %d ms: %d bytes of labels, %d bytes of records\n' \
  $(((now - generate_start) / 1000)) "$(stat -c %s "$work/big.prn")" \
  "$(stat -c %s "$work/big.expected")"

pty_command=$(printf 'stty rows 25 cols 80 && exec %q <%q' "$lbcv" "$work/big.typed")
label_lines=$((8 * (labels + 1)))

run_A() {
  "$lbcv" <"$work/big.typed" >"$work/screen.txt" || fail "headless lbcv ended with status $?"
}
check_A() { check_records big "headless lbcv"; }
# script gives lbcv a pty as standard output while its standard input stays the answers file;
# what it draws goes through script to /dev/null.
run_B() {
  script -qfec "$pty_command" /dev/null </dev/null >/dev/null ||
    fail "lbcv in a pseudo-terminal ended with status $?"
}
check_B() { check_records big "lbcv in a pseudo-terminal"; }
run_C() {
  "$lbcv" <"$work/big.autoset" >"$work/screen.txt" || fail "lbcv with autoset ended with status $?"
}
check_C() { check_records big "lbcv with autoset"; }
run_D() {
  dd if="$work/big.txt" of="$work/dd.out" conv=block cbs=40 ibs=1M obs=1M status=none
}
check_D() {
  (($(stat -c %s "$work/dd.out") == label_lines * 40)) || fail "dd wrote a short file"
  rm -f "$work/dd.out"
}
run_F() {
  "$records" make --length 40 "$work/big.prn" >"$work/big.out" ||
    fail "lbcv-records make ended with status $?"
}
check_F() { check_records big "lbcv-records make"; }
run_G() {
  "$records" tape -o "$work/big.aws" "$work/big.expected" || fail "lbcv-records tape ended with status $?"
}
# tape-get gives the records back; hetupd opens its input read-write: it gets a copy.
check_G() {
  "$records" tape-get "$work/big.aws" "$work/back.dat" || fail "tape-get of the AWS image failed"
  cmp -s "$work/big.expected" "$work/back.dat" || fail "the AWS image does not give the records back"
  rm -f "$work/back.dat"
  if ((hetupd && run == 1)); then cp "$work/big.aws" "$work/hetupd-in.aws"; fi
  rm -f "$work/big.aws"
}
run_H() {
  "$records" tape -o "$work/big.het" "$work/big.expected" ||
    fail "lbcv-records tape to HET ended with status $?"
}
check_H() {
  "$records" tape-get "$work/big.het" "$work/back.dat" || fail "tape-get of the HET image failed"
  cmp -s "$work/big.expected" "$work/back.dat" || fail "the HET image does not give the records back"
  rm -f "$work/back.dat" "$work/big.het"
}
run_I() {
  if ((hetupd)); then
    hetupd -z "$work/hetupd-in.aws" "$work/hetupd.het" >/dev/null 2>&1 || fail "hetupd -z failed"
  fi
}
check_I() { rm -f "$work/hetupd-in.aws" "$work/hetupd.het"; }
run_E() { cat "$work/big.expected" >"$work/copy.out"; }
check_E() {
  cmp -s "$work/big.expected" "$work/copy.out" || fail "the copy differs"
  rm -f "$work/copy.out"
}

hetupd=0
if command -v hetupd >/dev/null; then hetupd=1; fi
declare -A times
echo "== timing $runs runs of each command, interleaved"
for ((run = 1; run <= runs; run++)); do
  for command in A B C D E F G H I; do
    if [[ $command == I ]] && ((run > 1)); then continue; fi
    now_us
    started=$now
    "run_$command"
    now_us
    times[$command]+="$((now - started)) "
    "check_$command"
  done
  printf '  run %d of %d done\n' "$run" "$runs"
done

# peak_kib NAME: lbcv's peak resident memory in KiB converting NAME.prn, as GNU time sees it.
peak_kib() {
  /usr/bin/time -v "$lbcv" <"$work/$1.typed" >/dev/null 2>"$work/time.txt" ||
    fail "lbcv under /usr/bin/time ended with status $?"
  check_records "$1" "lbcv under /usr/bin/time"
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt"
}
peak_small=$(peak_kib "$small")
peak_big=$(peak_kib big)

first_draws=""
for ((run = 1; run <= runs; run++)); do
  first_draws+="$(python3 "$source_dir/bench/pty_first_output.py" "$lbcv" "$work/$small.typed" ||
    fail "lbcv on the pty for the first drawing ended with status $?") "
  check_records "$small" "lbcv on the pty for the first drawing"
done

echo
echo "== results: $labels labels, median of $runs runs, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "   $(nproc) CPUs: $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), files on $tmp_root"
awk -v judge="$judge" -v labels="$labels" \
  -v A="${times[A]}" -v B="${times[B]}" -v C="${times[C]}" -v D="${times[D]}" -v E="${times[E]}" \
  -v F="${times[F]}" -v G="${times[G]}" -v H="${times[H]}" -v I="${times[I]}" -v hetupd="$hetupd" \
  -v prn="$(stat -c %s "$work/big.prn")" -v txt="$(stat -c %s "$work/big.txt")" \
  -v records="$(stat -c %s "$work/big.expected")" \
  -v peak_small="$peak_small" -v peak_big="$peak_big" -v first="$first_draws" '
  function median(list,    values, n, i, j, t) {
    n = split(list, values, " ")
    for (i = 2; i <= n; i++)  # insertion sort: a handful of values
      for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; j--) {
        t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
      }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  function grouped(n,    text) {  # 1000000 as 1,000,000
    text = sprintf("%d", n)
    while (text ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", text)
    return text
  }
  function row(name, us, bytes) {
    printf "%-44s %9.3f %10.1f %8.2f\n", name, us / 1e6, bytes / us, us / copy
  }
  function target(text, ok, measured) {
    printf "%-58s %-18s %s\n", text, measured, judge ? (ok ? "met" : "MISSED") : "(not judged)"
    if (!ok) missed++
  }
  BEGIN {
    a = median(A); b = median(B); c = median(C); d = median(D); copy = median(E); f = median(F)
    g = median(G); h = median(H); i = median(I)
    printf "%-44s %9s %10s %8s\n", "command", "median s", "MB/s in", "x copy"
    row("lbcv, length 40, headless", a, prn)
    row("lbcv, length 40, in a pseudo-terminal", b, prn)
    row("lbcv, autoset, headless", c, prn)
    row("lbcv-records make --length 40 (a filter)", f, prn)
    row("dd conv=block cbs=40 ibs=1M obs=1M (LF)", d, txt)
    row("cat expected > copy", copy, records)
    row("lbcv-records tape, AWS, IBM labels, EBCDIC", g, records)
    row("lbcv-records tape, HET, zlib", h, records)
    if (hetupd) row("hetupd -z of the AWS image", i, records)
    printf "peak resident memory of lbcv: %.1f MiB for 10,000 labels, %.1f MiB for %s\n",
      peak_small / 1024, peak_big / 1024, grouped(labels)
    first_ms = median(first)
    printf "first drawing on the terminal after %.1f ms (median)\n\n", first_ms
    target("headless at most 1.3 x the copy", a <= 1.3 * copy, sprintf("%.2f x", a / copy))
    target("headless at most 0.5 x dd conv=block", a <= 0.5 * d, sprintf("%.2f x", a / d))
    target("in a pseudo-terminal at most 1.4 x the copy", b <= 1.4 * copy, sprintf("%.2f x", b / copy))
    target("autoset at most 1.8 x the copy", c <= 1.8 * copy, sprintf("%.2f x", c / copy))
    target("make within 10% of headless lbcv", f <= 1.1 * a, sprintf("%.2f x", f / a))
    target("peak memory the same within 2 MiB for 10,000 and " grouped(labels),
      peak_big - peak_small <= 2048 && peak_small - peak_big <= 2048,
      sprintf("%+.1f MiB", (peak_big - peak_small) / 1024))
    target("peak memory under 16 MiB", peak_big < 16384 && peak_small < 16384,
      sprintf("%.1f MiB", (peak_big > peak_small ? peak_big : peak_small) / 1024))
    target("first drawing within 50 ms", first_ms <= 50, sprintf("%.1f ms", first_ms))
    target("tape to AWS at most 1.2 x the copy", g <= 1.2 * copy, sprintf("%.2f x", g / copy))
    if (hetupd)
      target("tape to HET (zlib) no slower than hetupd -z", h <= i, sprintf("%.2f x", h / i))
    exit judge && missed ? 1 : 0
  }' || fail "a target was missed"
echo "every output of lbcv, lbcv-records make and tape-get matched the expected record file byte for byte"

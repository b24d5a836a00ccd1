#!/usr/bin/env bash
# A generated label print file converted by lbcv, then read back by
# lbcv-records: check passes, and csv gives back every label line.
set -euo pipefail
: "${LBCV:?path of lbcv}" "${LBCV_BUILD:?build tree}" "${LBCV_SOURCE:?source tree}"
records=${LBCV_RECORDS:?path of lbcv-records}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 "$LBCV_SOURCE/bench/generate_labels.py" --labels 2000 --seed 7 --output labels.prn
for mode in plain debug; do
  args=()
  [[ $mode == debug ]] && args=(debug)
  printf '%s\n' labels.prn labels.dat A '' | "$LBCV" "${args[@]}" > screen.txt
  summary=$("$records" check labels.dat)
  case $summary in
    *"2,000 records"*) ;;
    *) echo "FAIL ($mode): check said: $summary"; exit 1 ;;
  esac
  "$records" csv labels.dat > labels.csv
  # Every label line, in order, as the csv gives it back (the trailer group has no record).
  python3 - labels.prn labels.csv <<'PY'
import csv, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1").split("\r\n")
labels = [raw[i:i + 8] for i in range(0, len(raw) - 1, 8)][:-1]
rows = list(csv.reader(open(sys.argv[2], newline="", encoding="latin-1")))
assert rows[0][:3] == ["sequence", "zip", "flag"], rows[0]
rows = rows[1:]
assert len(rows) == len(labels), (len(rows), len(labels))
for number, (row, label) in enumerate(zip(rows, labels), start=1):
    assert row[0] == str(number), (number, row[0])
    got = row[3:11]
    want = [line.rstrip(" ") for line in label]
    assert got == want, (number, got, want)
print("round trip:", len(rows), "labels")
PY
done
echo "records round trip: all passed"

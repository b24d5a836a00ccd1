#!/usr/bin/env bash
# Every example of the README and of the manual pages, run as written with the
# built programs first on PATH, and the output they show compared
# (doc_examples.py says how the examples are found and what they are given).
set -euo pipefail
: "${LBCV:?path of lbcv}" "${LBCV_RECORDS:?path of lbcv-records}" "${LBCV_SOURCE:?source tree}"
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
ln -s "$LBCV" "$bin/lbcv"
ln -s "$LBCV_RECORDS" "$bin/lbcv-records"
python3 "$LBCV_SOURCE/tests/e2e/doc_examples.py" "$LBCV_SOURCE" "$bin"

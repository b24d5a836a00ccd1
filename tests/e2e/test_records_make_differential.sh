#!/usr/bin/env bash
# lbcv-records make against lbcv: label files from the benchmark's generator,
# the conversion fuzzer's corpus and seeded random damage, converted by both
# with typed lengths and with autoset, must give identical record files and
# the same outcome (make_differential.py says how they are made and compared).
set -euo pipefail
: "${LBCV:?path of lbcv}" "${LBCV_RECORDS:?path of lbcv-records}" "${LBCV_SOURCE:?source tree}"
exec python3 "$LBCV_SOURCE/tests/e2e/make_differential.py" "$LBCV" "$LBCV_RECORDS" "$LBCV_SOURCE"

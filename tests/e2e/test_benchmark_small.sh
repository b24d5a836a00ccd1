#!/usr/bin/env bash
# The speed benchmark in its CI form: 10,000 labels, one run of each command, every output of
# the built lbcv compared byte for byte with the generator's expected record file; no timing
# is judged on a shared machine.
set -euo pipefail
: "${LBCV:?path of the built lbcv}" "${LBCV_SOURCE:?path of the source tree}"
export LBCV
exec bash "$LBCV_SOURCE/bench/run_benchmark.sh" --labels 10000 --runs 1 --no-targets </dev/null

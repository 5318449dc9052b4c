#!/usr/bin/env bash
# Builds the benchmarks and prints their figures as a table.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
./build/keycube_bench --benchmark_format=console --benchmark_repetitions=${REPS:-3} \
  --benchmark_report_aggregates_only=true "$@"

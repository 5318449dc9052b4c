#!/usr/bin/env bash
# Builds the benchmarks, runs them (best of REPS repetitions, interleaved so
# a figure and its reference see the same machine) and ends with the goals
# table: figure, ours, reference, ratio, goal. Extra arguments go to the
# benchmark binary (e.g. --benchmark_filter=Swarm).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target keycube_bench -j "${JOBS:-3}" >/dev/null
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
out=build/bench-results.json
./build/keycube_bench --benchmark_format=console --benchmark_repetitions="${REPS:-5}" \
  --benchmark_enable_random_interleaving=true --benchmark_out="$out" --benchmark_out_format=json "$@"
echo
python3 bench/table.py "$out"

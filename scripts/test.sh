#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
#   scripts/test.sh              the optimised build in build/
#   scripts/test.sh --sanitize   clang with AddressSanitizer and UndefinedBehaviorSanitizer
#                                (and the fuzz targets) in build-sanitize/, every test
#                                with leak detection, stopping at the first report
# KEYCUBE_JOBS limits the parallel compile and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
JOBS="${KEYCUBE_JOBS:-$(nproc)}"
if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/build-sanitize.sh
  source scripts/sanitize-env.sh
  cd build-sanitize
  ctest --output-on-failure -j"$JOBS"
  exit
fi
bash scripts/build.sh
cd build
ctest --output-on-failure -j"$JOBS"

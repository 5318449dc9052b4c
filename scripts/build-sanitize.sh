#!/usr/bin/env bash
# Configures and builds the sanitizer build into build-sanitize/: clang, -O1
# with debug info, AddressSanitizer + UndefinedBehaviorSanitizer, libFuzzer
# coverage, and the fuzz targets (fuzz/). No benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_SANITIZE="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DKEYCUBE_BENCH=OFF -DKEYCUBE_FUZZ=ON >/dev/null
# The build runs its own asset generator, itself sanitized.
source scripts/sanitize-env.sh
cmake --build build-sanitize -j"${KEYCUBE_JOBS:-$(nproc)}"

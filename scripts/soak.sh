#!/usr/bin/env bash
# Plays every scene with random input through the console for SECONDS and
# fails on a crash, a hang or memory growth.
#   scripts/soak.sh SECONDS [--seed S] [--growth-mib M]
# Uses build/keycube (KEYCUBE_BIN to choose another).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x "${KEYCUBE_BIN:-build/keycube}" ] || bash scripts/build.sh
exec python3 scripts/soak.py "$@"

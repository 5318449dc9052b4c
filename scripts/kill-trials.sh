#!/usr/bin/env bash
# Kills keycube N times at random moments (while painting, while the level
# stores a won key) and checks the data folder after each kill.
#   scripts/kill-trials.sh N [--seed S] [--keep]
# Uses build/keycube (KEYCUBE_BIN to choose another).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x "${KEYCUBE_BIN:-build/keycube}" ] || bash scripts/build.sh
exec python3 scripts/kill_trials.py "$@"

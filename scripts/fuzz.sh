#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60), side by side, on corpora
# seeded from the tree's own scenes, faces and console lines. Builds the
# sanitizer build (build-sanitize/, with the fuzz targets) first if needed.
# Findings go to build-sanitize/fuzz-findings/TARGET/; exits 1 if any target
# found a crash, a leak or a time-out.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(png_face scene_load console_line preference_file)
B=build-sanitize
bash scripts/build-sanitize.sh
source scripts/sanitize-env.sh
# The fuzzer reports leaks itself, at the end of each input.
export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=1"

seed_corpus() {
  local target=$1 dir=$B/fuzz-corpus/$1
  mkdir -p "$dir"
  case $target in
    png_face)
      cp -n $B/assets/faces/*.png tests/fixtures/golden/*.png "$dir"/ 2>/dev/null || true ;;
    scene_load)
      for f in scenes/*.json scenes/*/*.json tests/fixtures/scenes/*.json; do
        cp -n "$f" "$dir/$(echo "$f" | tr '/' '_')"
      done ;;
    console_line)
      local i=0 n
      n=$(ls scenes/*.json | wc -l)
      while IFS= read -r line; do
        # The first byte picks the scene the line runs against (one of the
        # descriptions at the top of scenes/, as the harness lists them).
        printf '%b%s' "\\x$(printf %02x $((i % n)))" "$line" > "$dir/seed_$i"
        i=$((i + 1))
      done < fuzz/console_seeds.txt ;;
    preference_file)
      if [ ! -s "$dir/store" ]; then
        local tmp; tmp=$(mktemp -d)
        printf 'pref set-int now_key_num 17\npref set-string keyboard_num @3\npref set-int 5 1\nstep 1\nquit\n' |
          build-sanitize/keycube --headless --console --data-dir "$tmp" >/dev/null 2>&1
        # One file holding everything: the journal folded back in.
        python3 -c 'import sqlite3, sys; sqlite3.connect(sys.argv[1]).execute("PRAGMA journal_mode=DELETE")' \
          "$tmp/prefs.sqlite"
        cp "$tmp/prefs.sqlite" "$dir/store"
        rm -rf "$tmp"
      fi ;;
  esac
}

pids=()
for t in "${TARGETS[@]}"; do
  seed_corpus "$t"
  mkdir -p "$B/fuzz-findings/$t"
  (
    cd "$B/fuzz-findings/$t"
    exec "../../fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -close_fd_mask=3 "../../fuzz-corpus/$t"
  ) > "$B/fuzz-findings/$t/log.txt" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!TARGETS[@]}"; do
  t=${TARGETS[$i]}
  if wait "${pids[$i]}"; then result=clean; else result="FOUND SOMETHING (see $B/fuzz-findings/$t/)"; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$B/fuzz-findings/$t/log.txt" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz $t: ${SECONDS_EACH} s, ${runs} runs, $result"
done
exit $status

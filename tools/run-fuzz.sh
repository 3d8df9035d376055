#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang) and runs each one briefly.
# Usage: tools/run-fuzz.sh [seconds per target, default 20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The compiler cache keys on paths relative to the clone, so a fresh clone reuses earlier builds.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
seconds=${1:-20}
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target vyk_fuzz_targets
shopt -s nullglob
targets=(build/fuzz/fuzz/*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  # Work on a copy of the checked-in seeds, so a run never changes the tree.
  corpus=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$corpus/"
  echo "fuzz: $name for ${seconds}s"
  log=$(mktemp)
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $name found a failure"
    exit 1
  fi
  tail -n 2 "$log"
  rm -rf "$corpus" "$log"
done

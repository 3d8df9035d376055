#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang) and runs them for one fixed total time,
# shared equally between the targets, so adding a target does not lengthen CI.
# Usage: tools/run-fuzz.sh [total seconds, default 60] [--build-only | --run-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The compiler cache keys on paths relative to the clone, so a fresh clone reuses earlier builds.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
total=60
mode=all
for arg in "$@"; do
  case "$arg" in
    --build-only) mode=build ;;
    --run-only) mode=run ;;
    *) total=$arg ;;
  esac
done
cd "$root"
if [ "$mode" != run ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target vyk_fuzz_targets
fi
[ "$mode" = build ] && exit 0
shopt -s nullglob
targets=(build/fuzz/fuzz/*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
seconds=$((total / ${#targets[@]}))
[ "$seconds" -ge 1 ] || seconds=1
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

#!/usr/bin/env bash
# Builds the libFuzzer targets and runs them for one fixed total time, shared equally between
# the targets, so adding a target does not lengthen CI. They come from the ci build, which
# compiles the libraries once for the tests and the fuzz targets; VYK_FUZZ_PRESET=fuzz takes
# the optimised fuzz-only build instead, for long runs.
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
preset=${VYK_FUZZ_PRESET:-ci}
cd "$root"
if [ "$mode" != run ]; then
  if [ "$preset" = ci ]; then
    tools/ci-configure.sh
  else
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" --target vyk_fuzz_targets
fi
[ "$mode" = build ] && exit 0
shopt -s nullglob
targets=(build/"$preset"/fuzz/*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
# The targets share the total time, and run side by side on the machine's cores, so the phase
# takes about total / cores of wall time.
seconds=$((total / ${#targets[@]}))
[ "$seconds" -ge 1 ] || seconds=1
jobs=${VYK_FUZZ_JOBS:-$(nproc)}
fuzz_one() {
  local target=$1 seconds=$2
  local name corpus log
  name=$(basename "$target")
  # Work on a copy of the checked-in seeds, so a run never changes the tree.
  corpus=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$corpus/"
  log=$(mktemp)
  # One input that takes more than 20 s is a hang to report, not a reason to outlast CI; the
  # fixed seed makes a run repeat the same inputs (VYK_FUZZ_SEED=0 draws a new seed each run).
  if ! "$target" -max_total_time="$seconds" -timeout=20 -seed="${VYK_FUZZ_SEED:-1}" \
      -rss_limit_mb=2048 "$corpus" >"$log" 2>&1; then
    { tail -n 40 "$log"; echo "fuzz: $name found a failure"; } >&2
    rm -rf "$corpus" "$log"
    return 255  # stops xargs at once
  fi
  echo "fuzz: $name ${seconds}s: $(tail -n 1 "$log")"
  rm -rf "$corpus" "$log"
}
export -f fuzz_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1" "$2"' _ {} "$seconds"

#!/usr/bin/env bash
# Builds the release laid out by a profile of its races, into build/release-pgo/ (the game in
# run/, the benchmarks in bench/). Three stages in that one folder:
#   1. the race benchmark built instrumented (VYK_PGO=generate);
#   2. a few seconds of its races (both cars on the full and on the simple motion), which write
#      how often each branch and call went;
#   3. everything built again with those counts (VYK_PGO=use).
# The counts decide inlining, loop unrolling and code layout only: every race runs bit for bit as
# in the plain release build. Arguments go to both configure steps, e.g. -DVYK_BUILD_TESTS=ON to
# build the tests with the same profile, or -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
# (then llvm-profdata merges the counts). CMAKE_BUILD_PARALLEL_LEVEL=4 in the environment limits
# both builds to four jobs on a shared machine. Afterwards, from the source root:
#   build/release-pgo/bench/car_race_bench --benchmark_filter=simple:0
# reports race seconds per CPU second of one core (race_s_per_cpu_s) and per wall second
# (race_s_per_wall_s); start the game from
# build/release-pgo/run/ as ./run does from build/release/run/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release-pgo"
profiles="$build/pgo-profiles"
"$root/tools/install-deps.sh"
cd "$root"
# No compiler cache: the instrumented objects name their count files by absolute path, and the
# cache cannot tell one set of counts from another.
export CCACHE_DISABLE=1

cmake --preset release-pgo -DVYK_PGO=generate "-DVYK_PGO_DIR=$profiles" "$@" >/dev/null
cmake --build --preset release-pgo --target car_race_bench

# Counts of an earlier training would be added to, or clash with, the new build's.
rm -rf "$profiles"
echo "Training on the race benchmark..."
if ! "$build/bench/car_race_bench" --benchmark_min_time=1 >"$build/pgo-training.log" 2>&1; then
  cat "$build/pgo-training.log"
  exit 1
fi
if compgen -G "$profiles/*.profraw" >/dev/null; then
  if ! command -v llvm-profdata >/dev/null; then
    echo "A clang build merges its counts with llvm-profdata: install the Debian package llvm." >&2
    exit 1
  fi
  llvm-profdata merge -o "$profiles/merged.profdata" "$profiles"/*.profraw
fi

cmake --preset release-pgo -DVYK_PGO=use "-DVYK_PGO_DIR=$profiles" "$@" >/dev/null
cmake --build --preset release-pgo

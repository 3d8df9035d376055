#!/usr/bin/env bash
# Walks fresh seeds of the screens' random players (tests/e2e/screen_walk_test.cpp) in a few
# processes at once and prints each failing seed with its replay line.
#   tools/screen-walks.sh [seeds per process] [processes] [first seed]
# VYK_SCREEN_WALK_SECONDS sets each walk's game time; VYK_SCREEN_WALK_AVOID keeps the walks off
# buttons whose known fault would trap them (e.g. "multiplayer"). Needs the ci build's
# e2e_screen_walk_tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
per=${1:-25}
processes=${2:-3}
first=${3:-$(( $(date +%s) % 1000000000 ))}
program="$root/build/ci/tests/e2e_screen_walk_tests"
logs=$(mktemp -d)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
for ((i = 0; i < processes; ++i)); do
  VYK_SCREEN_WALK_SEEDS=$per VYK_SCREEN_WALK_FROM=$((first + i * per)) \
    "$program" --gtest_filter='ScreenWalk.ReplayOrFreshSeeds' >"$logs/$i.log" 2>&1 &
done
wait || true
cat "$logs"/*.log | grep -E '^FAILING|^  \(|^  replay:' || true
echo "$((per * processes)) walks from seed $first; failing:$(grep -ho '^FAILING seed [0-9]*' "$logs"/*.log | awk '{printf " %s", $3}')"
rm -rf "$logs"

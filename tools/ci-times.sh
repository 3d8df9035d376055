#!/usr/bin/env bash
# Runs the CI phases (.ci/run) and prints each phase's wall and CPU time. For cold figures
# empty the compiler cache (ccache -C) and the build folders first; to mimic a 2-core machine
# run it under taskset -c 0,1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VYK_CI_TIMES=$(mktemp)
export VYK_CI_TIMES
trap 'rm -f "$VYK_CI_TIMES"' EXIT
status=0
bash "$root/.ci/run" || status=$?
echo
awk 'BEGIN { printf "%-11s %9s %9s\n", "phase", "wall s", "CPU s" }
     { cpu = $3 + $4; wall += $2; all += cpu; printf "%-11s %9.1f %9.1f\n", $1, $2, cpu }
     END { printf "%-11s %9.1f %9.1f\n", "total", wall, all }' "$VYK_CI_TIMES"
exit "$status"

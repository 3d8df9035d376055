#!/usr/bin/env bash
# Configures the ci build. A build folder configured earlier with another compiler would have
# its cache wiped by CMake and be rebuilt without the preset's settings (no sanitizers, no
# warnings as errors), so such a folder is removed first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache="$root/build/ci/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$cache"; then
  rm -rf "$root/build/ci"
fi
cd "$root"
cmake --preset ci >/dev/null

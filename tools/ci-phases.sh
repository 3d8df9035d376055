# The phases of CI, sourced by .ci/run and tools/ci-times.sh so both run the same steps.
# With VYK_CI_TIMES naming a file, each phase appends "<phase> <wall s> <user s> <system s>".
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The compiler cache keys on paths relative to the clone, so a fresh clone reuses earlier builds.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
fuzz_seconds=${VYK_FUZZ_SECONDS:-60}  # for all fuzz targets together

phase() {
  local name=$1
  shift
  if [ -z "${VYK_CI_TIMES:-}" ]; then
    "$@"
    return
  fi
  local TIMEFORMAT="$name %R %U %S"
  # Only the timing line goes to the file; the phase's own output stays on the terminal.
  { time "$@" 2>&3; } 3>&2 2>>"$VYK_CI_TIMES"
}

ci_build() {
  tools/ci-configure.sh
  cmake --build --preset ci
}

# The whole races on the shipped build (release, the compiler ./run uses): the quarter-mile races
# again, which must end the same way there as under the sanitizers, and the races of the computer
# drivers and the cars steered into the walls, which take minutes under the sanitizers and so run
# only here. Its libraries are compiled as ./run compiles them, so the compiler cache shares them
# with the game's own build.
shipped_races() {
  cmake --preset shipped >/dev/null
  cmake --build --preset shipped --target dynamics_race_tests dynamics_race_wall_tests game_race_car_tests
  ctest --preset shipped -j"$(nproc)" -R '^(dynamics_race_tests|dynamics_race_wall_tests|game_race_car_tests)'
}

# What ./test runs: every phase of CI but the fuzz minute. Arguments go to the suite's ctest, and
# with arguments (one program, say) only the suite runs.
test_phases() {
  cd "$root"
  phase install tools/install-deps.sh
  if [ $# -gt 0 ]; then
    phase ci-build ci_build
    phase ctest ctest --preset ci -j"$(nproc)" "$@"
    return
  fi
  phase layers tools/check-layers.py
  phase ci-build ci_build
  phase ctest ctest --preset ci -j"$(nproc)"
  phase shipped shipped_races
}

ci_phases() {
  cd "$root"
  phase install tools/install-deps.sh
  # An include that crosses the libraries' order (src/layers.txt) fails CI before the build.
  phase layers tools/check-layers.py
  # One build serves the fuzz targets and the tests.
  phase ci-build ci_build
  phase fuzz-run tools/run-fuzz.sh "$fuzz_seconds" --run-only
  phase ctest ctest --preset ci -j"$(nproc)"
  phase shipped shipped_races
}

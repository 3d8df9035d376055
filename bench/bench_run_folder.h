#pragma once
// Where a benchmark finds the game's files, wherever it is started: the run folder named in
// $VYK_RUN_DIR, else the run folder the build lays beside the benchmark programs (they lie in
// build/<preset>/bench, the run folder in build/<preset>/run), and the data folder in it.

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace VykBench {

inline std::filesystem::path runFolder() {
    if (const char* folder = std::getenv("VYK_RUN_DIR"))
        return std::filesystem::absolute(folder);
    std::error_code unreadable;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unreadable);
    return self.parent_path().parent_path() / "run";
}

// The game's data folder (the sample cars, tracks and content lists): $VYK_BENCH_DATA, else the
// run folder's Data, where the build copies the source tree's data/run/Data.
inline std::filesystem::path dataFolder() {
    if (const char* folder = std::getenv("VYK_BENCH_DATA"))
        return std::filesystem::absolute(folder);
    return runFolder() / "Data";
}

// Makes the run folder the current one, as the game runs from it; false when it cannot be.
inline bool enterRunFolder() {
    std::error_code failed;
    std::filesystem::current_path(runFolder(), failed);
    return !failed;
}

} // namespace VykBench

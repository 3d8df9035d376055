// The player's files and the content lists: saving and loading a 2 MiB enciphered game file
// through the store (temporary file, rename, Blowfish) against a plain copy of the same bytes,
// and loading every content list of the sample data (the run folder's, see bench_run_folder.h).
// Run: build/release/bench/content_bench (built with -DVYK_BUILD_BENCH=ON).
#include "bench_run_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/crew_chief.h"
#include "content/driver_info.h"
#include "content/game_file_store.h"
#include "content/season_file.h"
#include "content/track_info.h"
#include "content/vehicle_list.h"
#include "files/file_subsystem.h"

namespace {

namespace fs = std::filesystem;
// 2,097,152 bytes: the length of the payload and of the baseline's read buffer, and the amount
// both throughput counters add per pass, so their rates compare directly.
constexpr std::size_t kGameFileBytes = 2 * 1024 * 1024;

// A scratch start folder with the sample data as its data root, for the whole run.
struct Scratch {
    // The folder's name is fixed, so whatever an earlier run left there is removed before the
    // fresh copy. The working directory changes only after the copy, so a relative source path
    // would still resolve against the directory the program was started in.
    Scratch() {
        folder = fs::temp_directory_path() / "vyk_content_bench";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(VykBench::dataFolder(), folder / "Data", fs::copy_options::recursive);
        fs::current_path(folder);
        // The singleton has to exist before the two addRoot calls reach it through its pointer.
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.string() + "\\Data");
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.string());
    }
    fs::path folder;
};

Scratch& scratch() {
    // Built on the first call and shared from then on, so the copying happens once, in whichever
    // benchmark runs first. Each benchmark calls this ahead of its timed loop.
    static Scratch instance;
    return instance;
}

const std::string& payload() {
    static const std::string bytes = [] {
        std::string text(kGameFileBytes, '\0');
        // The letters repeat every 26 bytes: index 0 gives 'a', 25 gives 'z', 26 gives 'a' again,
        // and the last index, 2,097,151, gives 'r'.
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
        return text;
    }();
    return bytes;
}

void BM_PlainCopyBaseline(benchmark::State& state) {
    const fs::path from = scratch().folder / "plain.bin";
    { std::ofstream(from, std::ios::binary) << payload(); }
    for (auto _ : state) {
        // From the second pass on copy.bin already exists, and without overwrite_existing
        // copy_file would throw.
        fs::copy_file(from, scratch().folder / "copy.bin", fs::copy_options::overwrite_existing);
        std::ifstream in(scratch().folder / "copy.bin", std::ios::binary);
        std::string back(kGameFileBytes, '\0');
        in.read(back.data(), static_cast<std::streamsize>(back.size()));
        benchmark::DoNotOptimize(back.data());
    }
    // Counts the payload once per pass although it is both written and read: 10 passes report 20
    // MiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kGameFileBytes));
}
BENCHMARK(BM_PlainCopyBaseline)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadEncipheredGameFile(benchmark::State& state) {
    // Called for its side effects: the working directory and the file roots are in place before
    // the store is used.
    scratch();
    VykVORNX::GameFileStore& store = VykVORNX::getGameFileStore();
    std::vector<std::uint8_t> body;
    for (auto _ : state) {
        store.saveGameFile("bench.rpl", "Replay", "REPL", "0117", payload().data(), payload().size(), true);
        benchmark::DoNotOptimize(store.loadGameFile("bench.rpl", "Replay", "REPL", "0117", body, true));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kGameFileBytes));
}
BENCHMARK(BM_SaveAndLoadEncipheredGameFile)->Unit(benchmark::kMillisecond);

void BM_LoadEveryContentList(benchmark::State& state) {
    scratch();
    for (auto _ : state) {
        benchmark::DoNotOptimize(VykVORNX::VehicleList::getSingletonPtr()->railVehicles.size());
        benchmark::DoNotOptimize(VykVORNX::TrackList::getSingletonPtr()->getTracks().size());
        benchmark::DoNotOptimize(VykVORNX::CrewChiefList::getSingletonPtr()->load()->chiefs.size());
        VykVORNX::DriverList& drivers = *VykVORNX::DriverList::getSingletonPtr();
        benchmark::DoNotOptimize(drivers.getRailDrivers().size() + drivers.getFunnyCarDrivers().size() +
                                 drivers.getProStockCarDrivers().size() + drivers.getProStockTruckDrivers().size());
        // A temporary, gone at the end of this statement, so it needs no release below.
        benchmark::DoNotOptimize(VykVORNX::SeasonFile(VykVORNX::SeasonFile::kDefaultPath).events.size());
        // The lists are singletons that outlive a pass; releasing them inside the loop makes the
        // next pass load them again instead of timing plain lookups.
        VykVORNX::DriverList::releaseSingleton();
        VykVORNX::VehicleList::releaseSingleton();
        VykVORNX::TrackList::releaseSingleton();
        VykVORNX::CrewChiefList::releaseSingleton();
    }
}
BENCHMARK(BM_LoadEveryContentList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

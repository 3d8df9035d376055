// Telemetry throughput: writing a full 4 MiB logger buffer as a .TMF, and converting a
// 100-lap, 64-channel .TMF into run files, each against a plain copy of a file of the same
// size in the same run (compare the per-iteration times); the conversion also against a copy
// of its input followed by one sync (its "ratio" counter), in this process and as programs.
#include <benchmark/benchmark.h>

#include "companions/tesmar.h"
#include "telemetry/korvex_file_data_logger.h"
#include "telemetry/tm_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLoggerBytes = 4 << 20;     // the largest stream's save buffer
constexpr int kLoggerChannels = 32;       // raw floats: 128-byte samples
constexpr int kLaps = 100;
constexpr int kConvertChannels = 64;      // 2 bytes each: 128-byte samples
constexpr int kSamplesPerLap = 300;       // 3 s at 10 ms: a 3.8 MB file
constexpr int kKey = 1;

// A folder of the benchmarks' own, removed with everything written into it when they end.
class BenchFolder {
public:
    BenchFolder() {
        // In the temporary folder ($TMPDIR, else /tmp): the disk the conversion is measured on.
        std::string pattern = (std::filesystem::temp_directory_path() / "vyk_telemetry_bench_XXXXXX").string();
        path = mkdtemp(pattern.data());
        std::filesystem::create_directories(path + "/data/Tarnwick/TopFuel");
        setenv("VYK_KORVEX_DATA", (path + "/data").c_str(), 1);
    }
    ~BenchFolder() {
        std::error_code failed;
        std::filesystem::remove_all(path, failed);
    }
    std::string path;
};

const std::string& benchFolder() {
    static const BenchFolder folder;
    return folder.path;
}

// Reads source whole and writes it to target, flushed to the disk like the writers.
void copyFile(const std::string& source, const std::string& target) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(source)));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    std::FILE* out = std::fopen(target.c_str(), "wb");
    std::fwrite(bytes.data(), 1, got, out);
    std::fflush(out);
    fsync(fileno(out));
    std::fclose(out);
}

void makeFile(const std::string& path, std::size_t bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::vector<char> zeros(bytes, 1);
    std::fwrite(zeros.data(), 1, bytes, out);
    std::fclose(out);
}

std::string channelName(int index) {
    std::string name = "c";
    name += std::to_string(index);
    return name;
}

std::unique_ptr<VykTelemetry::KorvexFileDataLogger> fullLogger() {
    auto logger = std::make_unique<VykTelemetry::KorvexFileDataLogger>("run", "", kLoggerBytes, kLoggerBytes, 0.01f, kKey);
    int keys[kLoggerChannels];
    for (int c = 0; c < kLoggerChannels; ++c)
        logger->addChannel(channelName(c), 1.0f, 4, 0.0f, 1.0f, keys[c], c % 2 == 0);
    logger->saveOn(1, 0, 0, 0, kKey);
    logger->forceUpdate(true, kKey);
    for (float t = 0.0f;; t += 0.01f) {
        for (int c = 0; c < kLoggerChannels; ++c)
            logger->updateFloatChannel(c, keys[c], t * static_cast<float>(c), t);
        if (logger->update(0, 0.0f, kKey, t) != 0)
            break;
    }
    return logger;
}

void BM_CopyFileBaseline(benchmark::State& state) {
    const std::string source = benchFolder() + "/copy_source";
    makeFile(source, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        copyFile(source, benchFolder() + "/copy_target");
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyFileBaseline)->Arg(kLoggerBytes)->Arg(3992 + kLaps * 20 + kLaps * kSamplesPerLap * 128)->Unit(benchmark::kMillisecond);

void BM_WriteFullLoggerBuffer(benchmark::State& state) {
    const auto logger = fullLogger();
    for (auto _ : state)
        benchmark::DoNotOptimize(logger->writeFile(benchFolder() + "/full.TMF", kKey));
    state.SetBytesProcessed(state.iterations() * kLoggerBytes);
}
BENCHMARK(BM_WriteFullLoggerBuffer)->Unit(benchmark::kMillisecond);

void BM_FillLoggerBuffer(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(fullLogger());
    state.SetBytesProcessed(state.iterations() * kLoggerBytes);
}
BENCHMARK(BM_FillLoggerBuffer)->Unit(benchmark::kMillisecond);

// A 100-lap, 64-channel telemetry file, written once.
const std::string& hundredLapFile() {
    static const std::string path = [] {
        const std::string file = benchFolder() + "/laps.TMF";
        VykTelemetry::KorvexFileDataLoggerTmFile image{std::string()};
        for (int c = 0; c < kConvertChannels; ++c)
            image.defineChannel(channelName(c).c_str(), 2, 0.0f, 1000.0f);
        image.setSamplePeriodMs(10);
        image.setChunkBytes(8 << 20);
        image.setCapacityBytes(8 << 20);
        image.prepareSave();
        image.openDataSet(1, 0, 0, 0);
        std::vector<float> sample(kConvertChannels);
        for (int lap = 0; lap < kLaps; ++lap)
            for (int s = 0; s < kSamplesPerLap; ++s) {
                for (int c = 0; c < kConvertChannels; ++c)
                    sample[static_cast<std::size_t>(c)] = static_cast<float>((s * (c + 1)) % 1000);
                image.Add_Data(lap, 0, sample.data(), kConvertChannels);
            }
        image.Write_to_disk(file, {VykTelemetry::PellamTag("Track", "Tarnwick")});
        return file;
    }();
    return path;
}

// Every lap's channels decoded from the loaded file: the converter's work before any writing.
void BM_DecodeHundredLaps(benchmark::State& state) {
    const VykTelemetry::KorvexFileDataLoggerTmFile telemetry(hundredLapFile());
    std::vector<std::vector<float>> channels;
    for (auto _ : state) {
        for (int lap = 0; lap < telemetry.Get_Lap_Count(); ++lap) {
            telemetry.getLapChannels(lap, Tesmar::kMaxSamples, channels);
            benchmark::DoNotOptimize(channels.front().data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(hundredLapFile())));
}
BENCHMARK(BM_DecodeHundredLaps)->Unit(benchmark::kMillisecond);

void BM_ConvertHundredLaps(benchmark::State& state) {
    const std::string& path = hundredLapFile();
    std::ostringstream errors;
    for (auto _ : state)
        benchmark::DoNotOptimize(Tesmar::convertTelemetryRun({path, "TopFuel", "5", "5"}, errors, errors));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ConvertHundredLaps)->Unit(benchmark::kMillisecond);

// "cp" of the telemetry file into the class folder, then one "sync" of the file system it is on.
void copyAndSync(const std::string& source, const std::string& target) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(source)));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    std::FILE* out = std::fopen(target.c_str(), "wb");
    std::fwrite(bytes.data(), 1, got, out);
    std::fclose(out);
    const int folder = ::open(std::filesystem::path(target).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ::syncfs(folder);
    ::close(folder);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Before an iteration: an empty class folder, unless the conversion replaces the run files of
// the iteration before.
void prepareClassFolder(bool replacing) {
    if (replacing)
        return;
    std::filesystem::remove_all(benchFolder() + "/data/Tarnwick/TopFuel");
    std::filesystem::create_directories(benchFolder() + "/data/Tarnwick/TopFuel");
}

// The medians of the interleaved conversions and copies, and their ratio, as counters.
void reportAgainstCopy(benchmark::State& state, const char* convertCounter, const std::vector<double>& convertSeconds,
                       const std::vector<double>& copySeconds) {
    const double convert = median(convertSeconds);
    const double cpSync = median(copySeconds);
    state.counters[convertCounter] = 1000.0 * convert;
    state.counters["cp_sync_ms"] = 1000.0 * cpSync;
    state.counters["ratio"] = cpSync > 0.0 ? convert / cpSync : 0.0;
}

// Into an empty class folder and over the last run files, 15 interleaved iterations each.
void againstCopyRuns(benchmark::internal::Benchmark* runs) {
    runs->ArgName("replacing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
}

// The conversion, durable when it ends, against "cp" of its input and one "sync": each
// iteration runs both, one after the other, and "ratio" is the median conversion over the median
// copy (a shared disk's flushes vary by tens of milliseconds from one moment to the next; the
// medians of interleaved runs see the same disk). The converter writes the samples as floats in
// 100 run files, twice the bytes of the copy. replacing:0 converts into an empty class folder,
// replacing:1 over the 100 run files of the conversion before (a disk that discards freed
// blocks at once pays for each file replaced).
void BM_ConvertHundredLapsAgainstCopyAndSync(benchmark::State& state) {
    const std::string& path = hundredLapFile();
    const std::string copy = benchFolder() + "/data/Tarnwick/copy.TMF";
    std::ostringstream errors;
    std::vector<double> convertSeconds;
    std::vector<double> copySeconds;
    const bool replacing = state.range(0) != 0;
    for (auto _ : state) {
        prepareClassFolder(replacing);
        const auto start = std::chrono::steady_clock::now();
        const int result = Tesmar::convertTelemetryRun({path, "TopFuel", "5", "5"}, errors, errors);
        const auto converted = std::chrono::steady_clock::now();
        copyAndSync(path, copy);
        const auto copied = std::chrono::steady_clock::now();
        if (result != 0) {
            state.SkipWithError(("the conversion failed: " + errors.str()).c_str());
            return;
        }
        convertSeconds.push_back(std::chrono::duration<double>(converted - start).count());
        copySeconds.push_back(std::chrono::duration<double>(copied - converted).count());
    }
    state.counters["input_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    reportAgainstCopy(state, "convert_ms", convertSeconds, copySeconds);
}
BENCHMARK(BM_ConvertHundredLapsAgainstCopyAndSync)->Apply(againstCopyRuns);

// Runs a program and waits for it: its seconds from before its process is made until it has
// ended, or a negative value when it could not be started or failed.
double runProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1.0;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same as programs, as a player's machine runs them: the built tesmar against the "cp"
// program and the "sync -f" program on the copy, interleaved, medians; replacing as above.
void BM_TesmarProgramAgainstCpAndSyncPrograms(benchmark::State& state) {
    const std::string& path = hundredLapFile();
    const std::string copy = benchFolder() + "/data/Tarnwick/copy.TMF";
    // The benchmark program lies in build/<preset>/bench, the run folder beside it.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string tesmar = (self.parent_path().parent_path() / "run/tesmar").string();
    if (!std::filesystem::exists(tesmar)) {
        state.SkipWithError("no tesmar beside the benchmark");
        return;
    }
    std::vector<double> convertSeconds;
    std::vector<double> copySeconds;
    const bool replacing = state.range(0) != 0;
    for (auto _ : state) {
        prepareClassFolder(replacing);
        const double convert = runProgram({tesmar, path, "TopFuel", "5", "5"});
        const double cp = runProgram({"cp", path, copy});
        const double sync = runProgram({"sync", "-f", copy});
        if (convert < 0.0 || cp < 0.0 || sync < 0.0) {
            state.SkipWithError("tesmar, cp or sync failed");
            return;
        }
        convertSeconds.push_back(convert);
        copySeconds.push_back(cp + sync);
    }
    reportAgainstCopy(state, "tesmar_ms", convertSeconds, copySeconds);
}
BENCHMARK(BM_TesmarProgramAgainstCpAndSyncPrograms)->Apply(againstCopyRuns);

} // namespace

BENCHMARK_MAIN();

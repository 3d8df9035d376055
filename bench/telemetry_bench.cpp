// Telemetry throughput: writing a full 4 MiB logger buffer as a .TMF, and converting a
// 100-lap, 64-channel .TMF into run files, each against a plain copy of a file of the same
// size in the same run (compare the per-iteration times).
#include <benchmark/benchmark.h>

#include "companions/tesmar.h"
#include "telemetry/korvex_file_data_logger.h"
#include "telemetry/tm_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLoggerBytes = 4 << 20;     // the largest stream's save buffer
constexpr int kLoggerChannels = 32;       // raw floats: 128-byte samples
constexpr int kLaps = 100;
constexpr int kConvertChannels = 64;      // 2 bytes each: 128-byte samples
constexpr int kSamplesPerLap = 500;       // 5 s at 10 ms
constexpr int kKey = 1;

const std::string& benchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/vyk_telemetry_bench_XXXXXX";
        const std::string path = mkdtemp(pattern);
        std::filesystem::create_directories(path + "/data/Tarnwick/TopFuel");
        setenv("VYK_KORVEX_DATA", (path + "/data").c_str(), 1);
        return path;
    }();
    return folder;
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

void BM_ConvertHundredLaps(benchmark::State& state) {
    const std::string path = benchFolder() + "/laps.TMF";
    {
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
        image.Write_to_disk(path, {VykTelemetry::PellamTag("Track", "Tarnwick")});
    }
    std::ostringstream errors;
    for (auto _ : state)
        benchmark::DoNotOptimize(Tesmar::convertTelemetryRun({path, "TopFuel", "5", "5"}, errors));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ConvertHundredLaps)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

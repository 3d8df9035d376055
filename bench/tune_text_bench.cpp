// Loading a tune file's text into a working tune of 60 parameters, as the load-tune screen does
// between runs, against saving the same tune as text. Run: build/release/bench/tune_text_bench
// (built with -DVYK_BUILD_BENCH=ON).
#include "cardata/tuning_descriptor.h"
#include "screens/tuning/tune_text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kParameters = 60;

VykResource::TuningDescriptor sampleTune() {
    VykResource::TuningDescriptor tune;
    for (int i = 0; i < kParameters; ++i) {
        const std::string name = "parameter" + std::to_string(i);
        tune.addParameter(VykResource::TuningParameter(name, name, i % 7, 20, 0.0f, 1.0f, "", 0.0f, 1.0f, "", 2, 0.0f,
                                                       "2"));
    }
    return tune;
}

void saveTuneText(benchmark::State& state) {
    const VykResource::TuningDescriptor tune = sampleTune();
    for (auto _ : state) {
        std::string text;
        VykVORNX::saveTuneText(&tune, text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(saveTuneText)->Unit(benchmark::kMicrosecond);

void loadTuneText(benchmark::State& state) {
    VykResource::TuningDescriptor tune = sampleTune();
    std::string text;
    VykVORNX::saveTuneText(&tune, text);
    for (auto _ : state) {
        const bool read = VykVORNX::loadTuneText(&tune, text.data(), text.size());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(loadTuneText)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();

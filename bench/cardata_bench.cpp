// Loading a car: reading the sample dragster's car file into its section records, building the
// default tuning and applying it to a tunable copy, against parsing the same text alone. The car
// file is the run folder's sample dragster (see bench_run_folder.h), or the one named in
// VYK_BENCH_CAR. Run: build/release/bench/cardata_bench (built with -DVYK_BUILD_BENCH=ON).
#include "bench_run_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cardata/car_descriptor.h"

namespace {

const std::string& carText() {
    static const std::string text = [] {
        const char* path = std::getenv("VYK_BENCH_CAR");
        std::ifstream in(path != nullptr ? std::filesystem::path(path)
                                         : VykBench::dataFolder() / "cars/Dragster/Dragster.car");
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }();
    return text;
}

// The car file read and parsed into a car, so a missing or unreadable one ends the run with a
// message rather than timing nothing or reading a car that is not there.
bool carFileReadable() {
    VykFile::Xml document;
    return document.parseText(carText().c_str()) && readCarFile(document) != nullptr;
}

void BM_ParseOnlyBaseline(benchmark::State& state) {
    if (!carFileReadable())
        return state.SkipWithError("no readable car file");
    for (auto _ : state) {
        VykFile::Xml document;
        benchmark::DoNotOptimize(document.parseText(carText().c_str()));
    }
}
BENCHMARK(BM_ParseOnlyBaseline)->Unit(benchmark::kMicrosecond);

void BM_LoadCarWithDefaultTuning(benchmark::State& state) {
    if (!carFileReadable())
        return state.SkipWithError("no readable car file");
    for (auto _ : state) {
        VykFile::Xml document;
        document.parseText(carText().c_str());
        VykResource::CarDescriptor car("cars\\dragster\\", "cars\\dragster\\dragster.car", readCarFile(document));
        const auto tune = car.makeTuningDescriptor();
        VykResource::TunableCarDescriptor tunable(car);
        tunable.tune(tune.get());
        benchmark::DoNotOptimize(tunable.getCarData().engine.revLimiter);
    }
}
BENCHMARK(BM_LoadCarWithDefaultTuning)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

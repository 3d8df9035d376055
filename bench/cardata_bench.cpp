// Loading a car: reading the sample dragster's car file into its section records, building the
// default tuning and applying it to a tunable copy, against parsing the same text alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cardata/car_descriptor.h"

namespace {

const std::string& carText() {
    static const std::string text = [] {
        // Run from the clone's root, or name another car file in VYK_BENCH_CAR.
        const char* path = std::getenv("VYK_BENCH_CAR");
        std::ifstream in(path != nullptr ? path : "data/run/Data/cars/Dragster/Dragster.car");
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }();
    return text;
}

void BM_ParseOnlyBaseline(benchmark::State& state) {
    for (auto _ : state) {
        VykFile::Xml document;
        benchmark::DoNotOptimize(document.parseText(carText().c_str()));
    }
}
BENCHMARK(BM_ParseOnlyBaseline)->Unit(benchmark::kMicrosecond);

void BM_LoadCarWithDefaultTuning(benchmark::State& state) {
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

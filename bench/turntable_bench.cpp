// The vehicle screens' turntable: a browse step, which builds a fresh display (the class's set
// copied, the car made from its descriptor, the camera set up) and plays its first frame of the
// turn, against showing again a display that is already built (stop, start and one frame). The
// frame is the display's own scene update; drawing is the renderer's and not measured.
// Run: build/release/bench/turntable_bench (built with -DVYK_BUILD_BENCH=ON; the turntable sets and
// the sample cars come from the run folder, see bench_run_folder.h).

#include "bench_run_folder.h"
#include "cardata/car_descriptor.h"
#include "engine/scene/qm_geometry_classes.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/qm_resources.h"
#include "screens/career/ui_spinning_car.h"
#include "support/manual_master_clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {


// A master clock whose time the bench moves by one frame of 1/60 s at a time.
class FrameClock : public VykTest::ManualMasterClock {
public:
    FrameClock() { clock.start(); }
    void frame() { advanceMilliseconds(17); }
};

// The display's surroundings: the run folder's roots, the scene and car loaders, the clock.
class Turntables {
public:
    Turntables() {
        QmRegisterGeometryClasses();
        QmRegisterRenderStateClasses();
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(VykBench::runFolder().string() + "\\Data");
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(VykBench::runFolder().string());
        VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::createSingleton();
        resources->registerLoader(&VykQm::QmfResource::load, "qmf");
        resources->registerLoader(&VykResource::CarDescriptor::load, "car");
        _clock = std::make_unique<FrameClock>();
    }
    ~Turntables() {
        VykVORNX::UISpinningCarRegistry::destroyInstance();
        _clock->frame();  // the destroyed timers go with the next tick
        _clock.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    FrameClock& clock() { return *_clock; }

private:
    std::unique_ptr<FrameClock> _clock;
};

// A browse step: the display shown before stops, a fresh one is built, started and turned once.
void browseStepToFirstFrame(benchmark::State& state) {
    Turntables turntables;
    VykVORNX::UISpinningCar* shown = nullptr;
    for (auto _ : state) {
        if (shown != nullptr) shown->stop();
        shown = VykVORNX::UISpinningCarRegistry::getInstance()->getCar("Dragster");
        shown->prepare();
        shown->start();
        turntables.clock().frame();
        benchmark::DoNotOptimize(shown->getRoot().Get());
    }
}
BENCHMARK(browseStepToFirstFrame)->Unit(benchmark::kMillisecond);

// Showing a display already built: stop, start and one frame of its turn.
void builtDisplayFrame(benchmark::State& state) {
    Turntables turntables;
    VykVORNX::UISpinningCar* shown = VykVORNX::UISpinningCarRegistry::getInstance()->getCar("Dragster");
    for (auto _ : state) {
        shown->stop();
        shown->start();
        turntables.clock().frame();
        benchmark::DoNotOptimize(shown->getRoot().Get());
    }
}
BENCHMARK(builtDisplayFrame)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();

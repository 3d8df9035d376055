// The race car's own cost, beside the dynamics:
//
//   RaceCarUpdate/4        the per-tick update of the four cars of a race (two race cars and
//                          their tow vehicles, the left race car with its dash panel), engines
//                          running, moving down the strip; reports the heap allocations per
//                          tick (the update must make none) and ticks per second
//   RaceCarLoad/models     a race car's construction and scene assembly from its car file's
//                          models (the baseline)
//   RaceCarLoad/skinned    the same with its skin and gloss-map searches through the quality
//                          and common folders
//
// The sample cars and their scenes (the scene builder's) come from the run folder's Data (see
// bench_run_folder.h). Run: build/release/bench/race_car_bench (built with -DVYK_BUILD_BENCH=ON).
#include "bench_run_folder.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_car_file.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/race_car_fakes.h"
#include "game/car/vorn_car.h"
#include "graphics/qm_resources.h"
#include "platform/clock/fake_clock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

// The counting allocator pairs operator new with malloc and operator delete with free, which
// g++ cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace VykVORNX;

constexpr float kTick = 1.0f / 60.0f;

struct BenchData {
    BenchData() {
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(VykBench::dataFolder().string());
        auto* registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader(&VykResource::ResourceSubsystem::getDynamicsDescriptor, "ddf");
        registry->registerLoader(&VykQm::QmfResource::load, "qmf");
        registry->registerLoader(&VykQm::QmTextureResource::load, "tga");
        carFile = std::make_unique<VykDynamicsTest::SampleCarFile>("cars\\ProStockCar\\ProStockCar.car");
        clocks.master.start();
        raceClock = VykTime::TimerFactory::createClock(&clocks.master);
        raceClock->start();
    }
    ~BenchData() {
        VykTime::TimerFactory::destroyClock(raceClock);
        VykTime::TimerFactory::deleteQueuedTimers();
        carFile.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    VykDynamicsTest::ClockFixture clocks;
    std::unique_ptr<VykDynamicsTest::SampleCarFile> carFile;
    VykTime::Clock* raceClock = nullptr;
};

void RaceCarUpdate(benchmark::State& state) {
    BenchData data;
    std::unique_ptr<VORNCar> cars[4];
    for (int i = 0; i < 4; ++i) {
        cars[i] = std::make_unique<VORNCar>(data.carFile->tunable(), "Car", i % 2, nullptr);
        cars[i]->setClock(data.raceClock);
    }
    RaceCarTest::FakeCompetitor left, right;
    left.raceCar = cars[0].get(), left.towVehicle = cars[2].get(), left.localHuman = true, left.humanDriver = true;
    right.raceCar = cars[1].get(), right.towVehicle = cars[3].get(), right.lane = 1;
    RaceCarTest::FakeSeason season;
    season.lanes[0] = &left;
    season.lanes[1] = &right;
    for (int i = 0; i < 4; ++i) {
        cars[i]->setupScene(VORNCar::kBoth);
        cars[i]->setEngineRunning(true);
        cars[i]->setEngineRpm(6500.0f);
        cars[i]->setThrottle(1.0f);
        const float v[3] = {0.0f, 120.0f, 0.0f};
        cars[i]->setVelocity(v);
    }
    cars[0]->setTowVehicle(cars[2].get());
    cars[1]->setTowVehicle(cars[3].get());
    float y = 0.0f;
    long ticks = 0;
    long allocations = 0;
    for (auto _ : state) {
        data.clocks.advance(kTick);
        y += 2.0f;
        if (y > 1300.0f)
            y = 0.0f;
        const long before = g_allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < 4; ++i) {
            const float p[3] = {i % 2 == 0 ? -15.0f : 15.0f, y, 0.0f};
            cars[i]->setPosition(p);
            cars[i]->update();
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++ticks;
    }
    state.counters["allocs_per_tick"] = ticks > 0 ? double(allocations) / double(ticks) : 0.0;
    state.counters["ticks_per_s"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(RaceCarUpdate)->Name("RaceCarUpdate/4");

void RaceCarLoad(benchmark::State& state, bool skinned) {
    BenchData data;
    for (auto _ : state) {
        VORNCar car(data.carFile->tunable(), "Car", 0, nullptr);
        car.setClock(data.raceClock);
        car.setupScene(VORNCar::kBoth);
        if (skinned) {
            car.applySkin("cars\\ProStockCar\\Team.tga");
            car.applyGlossMaps("cars\\ProStockCar\\");
        }
        benchmark::DoNotOptimize(car.getRootNode().Get());
    }
}
BENCHMARK_CAPTURE(RaceCarLoad, models, false);
BENCHMARK_CAPTURE(RaceCarLoad, skinned, true);

} // namespace

BENCHMARK_MAIN();

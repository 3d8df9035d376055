// Race-dynamics cost: the vehicles of one drag race (the sample pro-stock car and the sample
// top-fuel car, each built by the drag-race vehicle factory from its car file with its full car
// motion and its simple and towed motions, and two tow vehicles on their spline-following
// motions), stepped tick by tick at 60 ticks a second as the game steps them (every vehicle's
// first pass, the collision pass, then every vehicle's second pass). The full car motion
// integrates at the target frequency of Dynamics\Dynamics.ddf (the player model's
// TargetIntegrationFrequency, as the car motion reads it).
//
//   RaceTick/full    the race cars on their full car motion
//   RaceTick/simple  the same cars switched to their simple motion (the baseline)
//
// Counters: race_s_per_cpu_s, race seconds simulated per second of the benchmark thread's CPU
// time (what one core gives, however busy the machine), and race_s_per_wall_s, per second of wall
// time (lower on a busy machine); the untimed rebuilds count in neither.
//
// The cars run at full throttle in first gear from the line; every ten race seconds all four
// vehicles are built again (untimed) so the cars stay on the strip. Each race car's collision
// body joins a collision analyzer of its own over a flat pair of triangles under the strip, so
// the two cars do not meet. The full car motion's wheels probe those triangles through the
// car's collision body, as they probe the track in a race; the simple motion lands on the wheel
// contacts its analyzer finds and follows the triangles, so both runs drive their cars down the
// strip (the pro_stock_ft counter shows how far the
// pro-stock car got in its last run). The cars are the run folder's sample cars (see
// bench_run_folder.h). Run: build/release/bench/car_race_bench (built with -DVYK_BUILD_BENCH=ON).
#include "bench_run_folder.h"
#include "collision/collision_scene_fixture.h"
#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "core/math/hermite3_bspline.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/non_network_gv_motion.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "track/drive_line_point.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace VykDynamics;

constexpr float kTick = 1.0f / 60.0f;  // s
constexpr int kRunTicks = 600;         // ticks between rebuilds: ten race seconds
constexpr int kWarmUpTicks = 30;       // untimed: first gear, launch, throttle open
constexpr int kSimpleSwitchTick = 5;  // the simple run's cars stand on their wheels by then
constexpr int kFirstGearTick = 10;     // the cars arrive with their engines running
constexpr int kThrottleTick = 20;
constexpr float kTowLineLength = 3000.0f;  // ft, longer than ten seconds of towing

// A tow vehicle's game side: one straight drive line down the strip.
struct TowGameCar : VykDynamicsTest::FakeCar {
    TowGameCar() {
        for (float y : {0.0f, kTowLineLength})
            points.push_back(std::make_unique<VykTrack::DriveLinePoint>(QmPoint3(0, y, 0)));
        points[0]->setNext(points[1].get());
        points[1]->setPrevious(points[0].get());
        line.setLine(points[0]->getPosition(), points[1]->getPosition());
        setCurrentPathPoint(points[0].get());
        setPathParameter(0.001f);
    }
    VykMath::Hermite3BSpline* getCurrentSpline() override {
        return getCurrentPathPoint() == points[0].get() ? &line : nullptr;
    }
    float getDrivenTireRadius() const override { return 1.0f; }
    std::vector<std::unique_ptr<VykTrack::DriveLinePoint>> points;
    VykMath::Hermite3BSpline line{QmPoint3(), QmPoint3(), QmPoint3(), QmPoint3()};
};

// A collision analyzer over the strip's static world: level ground at z = 0, wide and long
// enough for ten seconds of racing. Each race car's collision body joins its own, so the cars do
// not meet; the simple motion lands on the wheel contacts its analyzer finds and then follows
// the ground by probing the same triangles.
struct FlatStrip {
    explicit FlatStrip(VykTime::Clock* clock) {
        ground->AddChild(CollisionFixture::makeQuad(-200.0f, -500.0f, 200.0f, 8000.0f, 0.0f));
        ground->UpdateBranch(0.0f, false);
        analyzer.setStaticScene(ground);
        analyzer.setClock(clock);
    }
    QmRef<QmNode> ground = new QmNode;
    VykCollision::S2BCollisionAnalyzer analyzer;
};

// The data folder, the registry with the loaders the cars need, the fake clock and the ground.
struct RaceData {
    RaceData() {
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(VykBench::dataFolder().string());
        registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader(&VykResource::ResourceSubsystem::getDynamicsDescriptor, "ddf");
        for (const char* name : {"cars\\ProStockCar\\ProStockCar.car", "cars\\Dragster\\Dragster.car"})
            carFiles.push_back(std::make_unique<VykDynamicsTest::SampleCarFile>(name));
    }
    ~RaceData() {
        carFiles.clear();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    VykDynamicsTest::ClockFixture clocks;  // outlives the descriptors, which read it on release
    FlatStrip strips[2] = {FlatStrip(&clocks.master), FlatStrip(&clocks.master)};  // one a race car
    VykResource::ResourceSubsystem* registry = nullptr;
    std::vector<std::unique_ptr<VykDynamicsTest::SampleCarFile>> carFiles;  // pro-stock, top-fuel
};

// The four vehicles of a race, as the factory builds them.
class Race {
public:
    Race(RaceData& data, DragRaceCarFactory& factory, bool simpleMotion) : _data(data), _factory(factory) {
        const std::int32_t models[2] = {3, 2};  // pro-stock, no spring-dampers (top fuel)
        for (int c = 0; c < 2; ++c) {
            data.carFiles[std::size_t(c)]->describe(_racers[c], &_racerDevices[c]);
            auto* car = static_cast<Car*>(factory.createCar(nullptr, &_racers[c], models[c], false, 1, true, true));
            car->getNormalMotion()->getOwnCollisionBody()->setAnalyzer(&data.strips[c].analyzer);
            _vehicles.push_back(car);
        }
        for (int t = 0; t < 2; ++t) {
            _tows[t].device = &_towDevices[t];
            _vehicles.push_back(factory.createVehicle(nullptr, &_tows[t], DragRaceCarFactory::kTowVehicle, false, 1,
                                                      false, false));
        }
        for (Vehicle* v : _vehicles)
            v->setClock(&data.clocks.master);
        // The game's "Simulation Detail": full detail keeps the car motion, none asks for the
        // simple motion, which each motion also checks every tick. The cars settle on their
        // wheels under the car motion first: the simple motion takes over on the ground only
        // from a car whose wheels touch it.
        for (BaseCarVirtualInputDevice& device : _racerDevices)
            device.getChannel(CarChannel::kSimulationDetail).floatValue = 1.0f;
        for (int t = 0; t < kWarmUpTicks; ++t) {
            if (simpleMotion && t == kSimpleSwitchTick)
                for (int c = 0; c < 2; ++c) {
                    _racerDevices[c].getChannel(CarChannel::kSimulationDetail).floatValue = 0.0f;
                    if (!static_cast<Car*>(_vehicles[std::size_t(c)])->setMotionMode(1))
                        throw std::runtime_error("the race car did not switch to its simple motion");
                }
            tick(t);
        }
    }
    ~Race() {
        for (Vehicle* v : _vehicles)
            _factory.destroyVehicle(v);
    }
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;

    // One game tick: the controls, every first pass, the collision pass, every second pass.
    void tick(int t) {
        for (BaseCarVirtualInputDevice* device :
             {&_racerDevices[0], &_racerDevices[1], &_towDevices[0], &_towDevices[1]}) {
            // The clutch pedal is down from the gear selection to the launch.
            device->getChannel(CarChannel::kClutch).floatValue = t >= kFirstGearTick && t < kThrottleTick ? 1.0f : 0.0f;
            device->getChannel(CarChannel::kUpshift).intValue = t == kFirstGearTick ? 1 : 0;
            device->getChannel(CarChannel::kAcceleration).floatValue = t >= kThrottleTick ? 1.0f : 0.0f;
        }
        _data.clocks.advance(kTick);
        for (Vehicle* v : _vehicles)
            v->stepPass1();
        for (FlatStrip& strip : _data.strips)
            strip.analyzer.analyze();
        for (Vehicle* v : _vehicles)
            v->stepPass2();
    }
    float raceCarY(int c) const { return _vehicles[std::size_t(c)]->pose().row(3)[1]; }

private:
    RaceData& _data;
    DragRaceCarFactory& _factory;
    VykDynamicsTest::DescribedCar _racers[2];
    TowGameCar _tows[2];
    BaseCarVirtualInputDevice _racerDevices[2] = {{"Car", CarChannel::kCount}, {"Car", CarChannel::kCount}};
    BaseCarVirtualInputDevice _towDevices[2] = {{"Tow", CarChannel::kCount}, {"Tow", CarChannel::kCount}};
    std::vector<Vehicle*> _vehicles;
};

// Wall and thread CPU seconds over the timed stretches between start() and stop().
class Stopwatch {
public:
    void start() {
        _wallStart = std::chrono::steady_clock::now();
        _cpuStart = threadCpuSeconds();
    }
    void stop() {
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
        cpu += threadCpuSeconds() - _cpuStart;
    }
    double wall = 0.0;  // s
    double cpu = 0.0;   // s

private:
    static double threadCpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    std::chrono::steady_clock::time_point _wallStart;
    double _cpuStart = 0.0;
};

void RaceTick(benchmark::State& state) {
    const bool simple = state.range(0) != 0;
    RaceData data;
    struct Installed {
        ~Installed() { DragRaceCarFactory::release(); }
        DragRaceCarFactory* factory =
            static_cast<DragRaceCarFactory*>(DragRaceCarFactory::select(DragRaceCarFactory::kKind));
    } installed;
    DragRaceCarFactory& drag = *installed.factory;
    auto race = std::make_unique<Race>(data, drag, simple);
    int t = kWarmUpTicks;
    Stopwatch timed;
    timed.start();
    for (auto _ : state) {
        race->tick(t++);
        if (t == kRunTicks) {
            state.PauseTiming();
            timed.stop();
            race.reset();
            race = std::make_unique<Race>(data, drag, simple);
            t = kWarmUpTicks;
            timed.start();
            state.ResumeTiming();
        }
    }
    timed.stop();
    // How far the pro-stock car got in its last run: the cars must really drive.
    state.counters["pro_stock_ft"] = race->raceCarY(0);
    state.SetItemsProcessed(state.iterations());  // ticks
    const double raceSeconds = static_cast<double>(state.iterations()) * kTick;
    state.counters["race_s_per_cpu_s"] = raceSeconds / timed.cpu;
    state.counters["race_s_per_wall_s"] = raceSeconds / timed.wall;
    state.SetLabel(simple ? "simple motion" : "full car motion");
    race.reset();
}
BENCHMARK(RaceTick)->ArgName("simple")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

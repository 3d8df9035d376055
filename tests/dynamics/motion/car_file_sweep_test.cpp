// Every number of every shipped car and tire file, set in turn to a hostile value, taken out of
// its file, or set to each bound of its range and just past it, is either refused when the file
// loads (naming the file and the field) or used to a car that drives: the
// drag-race factory builds it with the full car motion on flat ground and a scripted driver
// launches it, its state finite and its speed that of a car on every tick, the run never
// throwing. A car or tire file once loaded with a zero tooth count, torque fall-off or zero-rpm
// torque and ended the game when the race built it; with a mass or a ride height of 1e30 it
// left the line at thousands of miles an hour; with its dry mass 0 it ran the quarter mile in
// three and a half seconds. Taken out, a car's zero-rpm friction or a tire's grip ended the game
// and a car without its inertia ran at thousands of miles an hour; at the bottom of its range a
// tire's peak slip angle built no car. A car at a floor of the range table races to the finish
// within its class (with its fuel system feeding at 0.3 g the dragster ran 9.2 s, not 5.1), so
// that a floor moved or lost fails the probes of its field.
//
// The leaves are found in the files' text: every element without children whose text is a
// number, a list of numbers ("1400,350,1500") or a list of tooth pairs ("20 / 21,20 / 20"). Each
// takes each of kHostile in turn. A tire file's leaves are tried on the first car that runs on
// the tire. Every accepted case runs a short launch (kShortLaunch: eight ticks of full
// throttle, where a car of 1e30 once left at thousands of miles an hour); the accepted cases of
// the whole numbers 0 and -1 and of a field taken out run on to the 1320 ft mark (kToTheFinish,
// staged as the class stages), which each must reach within its class's figures (this harness's
// run of the shipped car, kFaster to kSlower times its elapsed time): under the sanitizers one in
// kFinishEvery of them, every one with VYK_SWEEP_FULL set (some twenty minutes). Each floor runs
// to the finish every time, each ceiling as the whole numbers do. The tow truck follows a path and is not raced: its file and its tires (the road
// tire) are loaded and checked alone. VYK_SWEEP_LEAF=<part of a path> sweeps the matching
// leaves alone; VYK_SWEEP_TRACE=1 prints the runs.

#include "cardata/cardata_local.h"
#include "core/math/crt_rand.h"
#include "core/math/pseudo_random_number.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/support/car_state_trace.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/transmission.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace VykDynamics;
using VykResource::CarDescriptor;
using VykResource::ResourceSubsystem;
using VykResource::TiresDescriptor;

const char* const kHostile[] = {"0", "-1", "1e30", "-1e30", "nan", "", "fast"};

constexpr float kTick = 1.0f / 60.0f;  // s
// The driver's sequence, in ticks, for the run to the finish and for the short launch (which
// leaves from idle at once: it checks that the car holds together, not how it stages).
struct Sequence {
    int revTick;     // the pro-stock driver revs on the line lock (run to the finish only)
    int gearTick;    // first gear from neutral
    int launchTick;  // brake off, full throttle, clutch pedal up
    int ticks;       // the run's limit
};
constexpr Sequence kToTheFinish{45, 50, 60, 60 + 60 * 14};  // up to 14 s after the launch
constexpr Sequence kShortLaunch{-1, 1, 2, 2 + 8};          // eight ticks of full throttle
constexpr int kFinishEvery = 40;       // accepted whole-number cases per run to the finish
constexpr int kShiftInterval = 30;     // ticks between upshifts
constexpr float kQuarterMile = 1320.0f;  // ft
constexpr float kFastestCar = 733.0f;    // ft/s (500 mph): no drag car goes faster
constexpr float kHighestRise = 15.0f;    // ft above its start: a wheelie, not a flight
constexpr float kSlower = 1.5f;          // the slowest elapsed time a case may run, x the shipped car's
constexpr float kFaster = 0.8f;          // the fastest

fs::path shippedData() { return fs::path(VYK_FIXTURES_DIR) / ".." / ".." / "data" / "run" / "Data"; }

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A numeric leaf: where its text lies in the file, where its element does (start tag to end
// tag), and its path below the root element.
struct Leaf {
    std::size_t begin = 0, end = 0;
    std::size_t elementBegin = 0, elementEnd = 0;
    std::string path;
};

bool looksNumeric(const std::string& text) {
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view(" .,/+-eE").find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

// The numeric leaves of an XML text, in file order (comments and the declaration skipped).
std::vector<Leaf> numericLeaves(const std::string& xml) {
    std::vector<Leaf> leaves;
    std::vector<std::string> open;
    std::vector<std::size_t> starts;  // where each open element's start tag stands
    bool childSeen = false;
    std::size_t textBegin = 0;
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string::npos) {
        if (xml.compare(at, 4, "<!--") == 0) {
            at = xml.find("-->", at) + 3;
            continue;
        }
        const std::size_t close = xml.find('>', at);
        if (xml[at + 1] == '?') {
            at = close + 1;
            continue;
        }
        if (xml[at + 1] == '/') {
            if (!childSeen && !open.empty()) {
                const std::string text = xml.substr(textBegin, at - textBegin);
                if (looksNumeric(text) && open.size() > 1) {
                    Leaf leaf{textBegin, at, starts.back(), close + 1, ""};
                    for (std::size_t i = 1; i < open.size(); ++i)
                        leaf.path += (i > 1 ? "/" : "") + open[i];
                    leaves.push_back(leaf);
                }
            }
            if (!open.empty()) {
                open.pop_back();
                starts.pop_back();
            }
            childSeen = true;
        } else {
            const std::size_t nameEnd = xml.find_first_of(" />", at + 1);
            const bool selfClosing = xml[close - 1] == '/';
            if (!selfClosing) {
                open.push_back(xml.substr(at + 1, nameEnd - at - 1));
                starts.push_back(at);
                childSeen = false;
                textBegin = close + 1;
            } else {
                childSeen = true;
            }
        }
        at = close + 1;
    }
    return leaves;
}

// A shipped car: its folder, and how its driver leaves (the pro-stock cars rev on the line lock;
// the nitro cars' throttle engages their clutch). The factory builds the model its file names,
// as the race does.
struct SweptCar {
    const char* folder;
    bool revsOnTheBrake;
    bool races;  // a tow truck's file and tires are loaded, not raced (it follows a path)
};
const SweptCar kCars[] = {
    {"ProStockCar", true, true},
    {"ProStockTruck", true, true},
    {"FunnyCar", false, true},
    {"Dragster", false, true},
    {"TowTruck", false, false},
};

std::string carResource(const SweptCar& car) {
    return std::string("cars\\") + car.folder + "\\" + car.folder + ".car";
}

// The shipped data (the dynamics configuration, the cars and the tires) in a folder of its own,
// where one file at a time is damaged and put back.
class SweepData {
public:
    SweepData() : _root(fs::temp_directory_path() / ("vyk_car_sweep_" + std::to_string(::getpid()))) {
        fs::remove_all(_root);
        fs::create_directories(_root);
        for (const char* folder : {"Dynamics", "cars", "tires"})
            fs::copy(shippedData() / folder, _root / folder, fs::copy_options::recursive);
    }
    ~SweepData() { fs::remove_all(_root); }
    SweepData(const SweepData&) = delete;
    SweepData& operator=(const SweepData&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(_root / relative, std::ios::binary | std::ios::trunc) << text;
    }
    const fs::path& root() const { return _root; }

private:
    fs::path _root;
};

// The registry over the sweep's data for one file's sweep. The dynamics configuration and the
// files not swept stay loaded (held here); the swept file, and the car that holds it, are marked
// stale before each case, so each case loads its own text, and purged after it.
class Registry {
public:
    Registry(const fs::path& root, const std::vector<std::string>& held) {
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(root.string());
        registry = ResourceSubsystem::createSingleton();
        registry->registerLoader(&ResourceSubsystem::getDynamicsDescriptor, "ddf");
        registry->registerLoader(&CarDescriptor::load, "car");
        registry->registerLoader(&TiresDescriptor::load, "tir");
        registry->setPurgeDelay(-1.0f);  // an idle resource goes at the next purge
        for (const std::string& name : held)
            if (VykResource::Resource* resource = registry->acquire(name))
                _held.push_back(resource);
    }
    ~Registry() {
        for (VykResource::Resource* resource : _held)
            resource->release();
        ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The next acquire of these reads their files again.
    void reload(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            registry->markStale(name);
        registry->purgeUnused();
    }
    ResourceSubsystem* registry = nullptr;

private:
    std::vector<VykResource::Resource*> _held;
};

struct Outcome {
    std::string refusal;  // the registry's account of a refused file; empty when the car was built
    std::string fault;    // what went wrong with a car that was built; empty when it drove well
    float elapsed = -1.0f;  // s from the launch to 1320 ft, for a long run that got there
};

// Loads the car and its four tires; on a refusal, the registry's account of it.
std::string loadFailure(ResourceSubsystem& registry, const SweptCar& car) {
    const std::string name = carResource(car);
    auto* descriptor = dynamic_cast<CarDescriptor*>(registry.acquire(name));
    if (descriptor == nullptr)
        return registry.describeFailure("car file", name) + " ";
    std::string failure;
    TiresDescriptor* (CarDescriptor::*const corners[])() = {
        &CarDescriptor::getTiresDescriptorLF, &CarDescriptor::getTiresDescriptorRF,
        &CarDescriptor::getTiresDescriptorLR, &CarDescriptor::getTiresDescriptorRR};
    for (int corner = 0; corner < 4 && failure.empty(); ++corner) {
        const std::string tire = "tires\\" + descriptor->getCarData().tireSet.tires[corner].tireFileName + ".tir";
        if ((descriptor->*corners[corner])() == nullptr)
            failure = registry.describeFailure("tire file", tire) + " ";
    }
    // The race builds drag cars alone, and refuses a car file naming another model by name.
    const int model = descriptor->getCarData().suspensionSet.dynamicsModel;
    if (failure.empty() && car.races && model != DRNoSpringDampersCar::kDynamicsModel &&
        model != DRProStockCar::kDynamicsModel)
        failure = "Car file " + name + " is damaged: suspension/dynamicsModel is " + std::to_string(model) + " ";
    descriptor->release();
    return failure;
}

// The scripted launch (sample_drag_car_run_test.cpp's driver, shortened): the set-up leaves the
// engine running; first gear on the brake, then full throttle with the clutch pedal up, shifting
// at the shift light (or 97 % of the limiter) with the clutch locked.
Outcome drive(const SweptCar& swept, const Sequence& sequence) {
    Outcome outcome;
    if (!swept.races)
        return outcome;
    VykMath::crtSrand(1);
    VykMath::PseudoRandomNumber::reseed(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);
    VykDynamicsTest::ClockFixture clocks;
    VykDynamicsTest::SampleCarFile file(carResource(swept));
    VykDynamicsTest::DescribedCar game;
    BaseCarVirtualInputDevice device{"Car", CarChannel::kCount};
    file.describe(game, &device);
    auto* factory = dynamic_cast<DragRaceCarFactory*>(DragRaceCarFactory::select(DragRaceCarFactory::kKind));
    struct Release {
        DragRaceCarFactory* factory;
        Vehicle* vehicle = nullptr;
        ~Release() {
            factory->destroyVehicle(vehicle);
            DragRaceCarFactory::release();
        }
    } release{factory};
    try {
        const std::int32_t model = file.tunable()->getCarData().suspensionSet.dynamicsModel;
        release.vehicle = factory->createCar(nullptr, &game, model, false, DragRaceCarFactory::kFullMotion, false,
                                             false);
        auto* car = dynamic_cast<DragRaceCar*>(release.vehicle);
        if (car == nullptr) {
            outcome.fault = "the factory made no drag car";
            return outcome;
        }
        car->setClock(&clocks.master);
        const VehicleSubSystems::Engine& engine = *car->getChassis()->getEngine();
        const VehicleSubSystems::Transmission& gearbox = *car->getChassis()->getTransmission();
        const VehicleSubSystems::Clutch& clutch = *car->getChassis()->getClutch();
        int lastShift = -kShiftInterval;
        // A car without a line lock leaves from the brake like a nitro car.
        const bool revsOnTheLock = swept.revsOnTheBrake && file.tunable()->getCarData().brake.lineLocEna;
        float startY = 0.0f, startZ = 0.0f;
        std::vector<float> state;
        for (int t = 0; t < sequence.ticks; ++t) {
            const bool held = t < sequence.launchTick;
            const float shiftSpeed = std::min(engine.shiftLight, 0.97f * engine.selectedRevLimiter());
            const bool shift = t == sequence.gearTick || (!held && engine.engineSpeed > shiftSpeed && !clutch._slipping &&
                                                  t - lastShift >= kShiftInterval &&
                                                  gearbox._currentGear < gearbox._gearIndexMax);
            if (shift)
                lastShift = t;
            device.getChannel(CarChannel::kBrake).floatValue = held ? 1.0f : 0.0f;
            const bool revs =
                held && revsOnTheLock && sequence.revTick >= 0 && t >= sequence.revTick;
            device.getChannel(CarChannel::kAcceleration).floatValue = !held || revs ? 1.0f : 0.0f;
            device.getChannel(CarChannel::kClutch).floatValue = held && t >= sequence.gearTick ? 1.0f : 0.0f;
            // The automatic clutch is readied as after a burn-out, line lock or not.
            if (swept.revsOnTheBrake && t == sequence.revTick)
                car->getChassis()->getClutch()->skipToStaged();
            device.getChannel(CarChannel::kLineLock).intValue = revs ? 1 : 0;
            device.getChannel(CarChannel::kUpshift).intValue = shift ? 1 : 0;
            clocks.advance(kTick);
            car->stepPass1();
            car->stepPass2();
            state.clear();
            VykDynamicsTest::appendCarState(*car, state);
            for (float value : state)
                if (!std::isfinite(value)) {
                    outcome.fault = "a value not finite at tick " + std::to_string(t);
                    return outcome;
                }
            const float* place = car->pose().row(3);
            const float* v = car->worldVelocity();
            if (t == 0) {
                startY = place[1];
                startZ = place[2];
            }
            const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // The body's up axis (row 2) below the horizon: the car is on its side or its back.
            const bool overturned = car->pose().row(2)[2] < 0.0f;
            if (speed > kFastestCar || place[2] - startZ > kHighestRise || overturned) {
                outcome.fault = "at tick " + std::to_string(t) + " " + std::to_string(speed) + " ft/s, " +
                                std::to_string(place[2] - startZ) + " ft up" + (overturned ? ", overturned" : "");
                return outcome;
            }
            if (std::getenv("VYK_SWEEP_TRACE") != nullptr && t % 30 == 0)
                std::printf("%d y %.1f z %.2f v %.1f rpm %.0f gear %d\n", t, place[1] - startY, place[2] - startZ, speed,
                            engine.engineSpeed, gearbox._currentGear);
            if (place[1] - startY >= kQuarterMile) {
                outcome.elapsed = float(t - sequence.launchTick) * kTick;
                return outcome;
            }
        }
    } catch (const std::exception& error) {
        outcome.fault = std::string("thrown: ") + error.what();
    }
    return outcome;
}

Outcome runCase(Registry& registry, const SweptCar& car, const std::vector<std::string>& reloaded,
                const Sequence& sequence) {
    registry.reload(reloaded);
    Outcome outcome;
    // A damaged tire file is refused by itself, before any car asks for it.
    const std::string& swept = reloaded.front();
    if (swept.size() > 4 && swept.compare(swept.size() - 4, 4, ".tir") == 0) {
        if (VykResource::Resource* tire = registry.registry->acquire(swept))
            tire->release();
        else
            outcome.refusal = registry.registry->describeFailure("tire file", swept) + " ";
    }
    if (outcome.refusal.empty())
        outcome.refusal = loadFailure(*registry.registry, car);
    if (outcome.refusal.empty())
        outcome = drive(car, sequence);
    return outcome;
}

// A swept file: a car file, or a tire file with the car that runs on it.
struct SweptFile {
    std::string relative;  // below Data, with '/'
    std::string shown;     // as the refusal names it
    const SweptCar* car;
};

std::vector<SweptFile> sweptFiles() {
    std::vector<SweptFile> files;
    std::map<std::string, const SweptCar*> tires;
    for (const SweptCar& car : kCars) {
        files.push_back({std::string("cars/") + car.folder + "/" + car.folder + ".car", carResource(car), &car});
        const std::string text = readText(shippedData() / files.back().relative);
        for (std::size_t at = text.find("<tireFileName>"); at != std::string::npos;
             at = text.find("<tireFileName>", at + 1)) {
            const std::size_t begin = at + std::string("<tireFileName>").size();
            tires.emplace(text.substr(begin, text.find('<', begin) - begin), &car);
        }
    }
    for (const auto& [tire, car] : tires)
        files.push_back({"tires/" + tire + ".tir", "tires\\" + tire + ".tir", car});
    return files;
}

std::string nameOf(const testing::TestParamInfo<SweptFile>& info) {
    std::string name;
    for (char c : info.param.relative)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// One change of a leaf: its text replaced, or its element taken out; and what must come of it.
struct Change {
    enum class Outcome { kEither, kRefused, kRaced };
    // How far an accepted change runs: the short launch, to the finish one in kFinishEvery times,
    // or to the finish every time.
    enum class Run { kLaunch, kSampled, kFinish };
    std::string text;
    bool removed = false;
    Outcome expected = Outcome::kEither;
    Run run = Run::kLaunch;
    bool anyTime = false;  // reaching the finish, in any time, is not asked of it
    std::string shown() const { return removed ? "taken out" : "= \"" + text + "\""; }
};

// Floors at which a car races slower than its class, kept: a car file may describe a slow car
// (little torque or a torque curve falling off at once, a tall final drive, heavy downforce, a
// tank or a pump that runs the engine dry before the finish, a tire far below its pressure, with
// little grip, a flat force curve or grip falling off at once with its load or heat), and
// the table holds a field to what the car can run on, not to a class's times; such a car races
// and is timed as it goes. Every other floor races within its class.
const char* const kFloorsSlowerThanTheClass[] = {"torqueModel/maximumTorque", "torqueModel/deltaRPM10",
                                                 "differential/gearRatioOverride", "coefficientOfLift",
                                                 "fuelTank/startVolume", "fuelPump/flow", "coldPressure",
                                                 "forceModel/mu0Star", "forceModel/fSigma", "forceModel/fMuX",
                                                 "forceModel/fMuY", "forceModel/fAlpha", "forceModel/cX",
                                                 "forceModel/cY", "forceModel/deltaTo", "forceModel/deltaPo",
                                                 "forceModel/gamma"};
// Floors not yet held to a car that races, so launched only: a spring or a tire that cannot hold
// its corner's share of the car within its travel sinks to its stops, and the car never reaches
// the finish or rolls over; a wheel of a third of a pound on a stiff tire shakes faster than the
// step follows. What each must be depends on the car's mass, its weight on that corner and the
// tire's stiffness, which no one field's range can say.
bool floorNotYetHeld(const std::string& root, const std::string& path) {
    return path.find("springStiffness") != std::string::npos ||
           (root == "tireFile" && (path == "stiffness" || path == "mass"));
}

std::string numberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The changes of a leaf: each hostile value; the element taken out (its default must then be a
// value the car runs on, or the file is refused naming the field); and each bound the range
// table sets for the field, probed just inside (the bound itself: the car must race, unless a
// rule tying the field to another refuses it) and just outside (a thousandth of the bound past it, and for a whole number 1 past it: refused), so
// that a bound moved or lost fails here. The catch-all size of a million, which no field's bound
// of its own reaches, is held by 1e30 above. An engineering range's ends are held to the field's
// range. Lists and tooth pairs are swept by the hostile values alone.
std::vector<Change> changesOf(const Leaf& leaf, const std::string& shippedText, const std::string& root) {
    std::vector<Change> changes;
    for (const char* value : kHostile) {
        const std::string text = value;
        changes.push_back({text, false, Change::Outcome::kEither,
                           text == "0" || text == "-1" ? Change::Run::kSampled : Change::Run::kLaunch});
    }
    changes.push_back({"", true, Change::Outcome::kEither, Change::Run::kSampled});
    if (shippedText.find_first_of(",/") != std::string::npos)
        return changes;
    std::string rangePath = leaf.path;
    if (const std::size_t adjustment = rangePath.find("/adjustment/engrRange/"); adjustment != std::string::npos)
        rangePath.erase(adjustment);
    else if (rangePath.find("/adjustment/") != std::string::npos)
        return changes;
    const VykCarData::FieldRange range = VykCarData::fieldRangeOf(root, rangePath);
    constexpr double kCatchAll = 1.0e6;
    const bool whole = shippedText.find_first_of(".eE") == std::string::npos;
    for (const double bound : {range.lowest, range.highest}) {
        if (std::fabs(bound) >= kCatchAll)
            continue;
        const double outward = bound == range.lowest ? -1.0 : 1.0;
        // A floor is where a car stops being able to race (a fuel system feeding below a launch's
        // pull starved the engine off the line): each runs to the finish within its class.
        const bool floor = bound == range.lowest;
        bool slow = false;
        for (const char* field : kFloorsSlowerThanTheClass)
            slow = slow || (floor && leaf.path.find(field) != std::string::npos);
        // A ceiling (the heaviest car, the most drag) may well race slower than its class.
        const Change::Run run = !floor ? Change::Run::kSampled
                                : floorNotYetHeld(root, leaf.path) ? Change::Run::kLaunch
                                                                   : Change::Run::kFinish;
        changes.push_back({numberText(bound), false, Change::Outcome::kRaced, run, slow || !floor});
        if (bound == range.lowest && range.raisedByReader)
            continue;  // the reader raises a number below it to it
        const double step = std::max(std::fabs(bound) * 1.0e-3, 1.0e-4);
        changes.push_back({numberText(bound + outward * step), false, Change::Outcome::kRefused});
        if (whole)
            changes.push_back({numberText(bound + outward), false, Change::Outcome::kRefused});
    }
    return changes;
}

class CarFileSweep : public testing::TestWithParam<SweptFile> {};

TEST_P(CarFileSweep, EveryNumberRefusedByNameOrRacedWithinItsClass) {
    const SweptFile& swept = GetParam();
    SweepData data;
    const std::string shipped = readText(shippedData() / swept.relative);
    const std::vector<Leaf> leaves = numericLeaves(shipped);
    ASSERT_FALSE(leaves.empty());
    // Every tire the sweep does not damage, and the dynamics configuration, stay loaded.
    std::vector<std::string> held = {VykDynamics::DynamicsConfig::kResourceName};
    for (const fs::directory_entry& tire : fs::directory_iterator(data.root() / "tires"))
        if ("tires/" + tire.path().filename().string() != swept.relative)
            held.push_back("tires\\" + tire.path().filename().string());
    Registry registry(data.root(), held);
    const std::vector<std::string> reloaded = {swept.shown, carResource(*swept.car)};
    const bool full = std::getenv("VYK_SWEEP_FULL") != nullptr;

    // The shipped file: loads, launches and sets the class's figures.
    const Outcome reference = runCase(registry, *swept.car, reloaded, kToTheFinish);
    ASSERT_EQ(reference.refusal, "");
    ASSERT_EQ(reference.fault, "");
    if (swept.car->races)
        ASSERT_GT(reference.elapsed, 0.0f);

    int refused = 0, raced = 0, finished = 0, whole = 0;
    const std::string root = swept.relative.compare(0, 6, "tires/") == 0 ? "tireFile" : "carFile";
    const char* only = std::getenv("VYK_SWEEP_LEAF");  // a part of a leaf's path, to sweep that leaf alone
    for (const Leaf& leaf : leaves) {
        if (only != nullptr && leaf.path.find(only) == std::string::npos)
            continue;
        for (const Change& change : changesOf(leaf, shipped.substr(leaf.begin, leaf.end - leaf.begin), root)) {
            SCOPED_TRACE(swept.relative + ": " + leaf.path + " " + change.shown());
            std::string text = shipped;
            if (change.removed)
                text.erase(leaf.elementBegin, leaf.elementEnd - leaf.elementBegin);
            else
                text.replace(leaf.begin, leaf.end - leaf.begin, change.text);
            data.write(swept.relative, text);
            // The accepted whole numbers, removals and ceilings run to the finish one in
            // kFinishEvery times (each file's first, then every kFinishEvery-th), all of them with
            // VYK_SWEEP_FULL set; the floors every time; every other accepted case the short launch.
            const bool sampled = change.run == Change::Run::kSampled;
            const bool long_ = swept.car->races && (change.run == Change::Run::kFinish ||
                                                    (sampled && (full || whole % kFinishEvery == 0)));
            const Outcome outcome = runCase(registry, *swept.car, reloaded, long_ ? kToTheFinish : kShortLaunch);
            if (!outcome.refusal.empty()) {
                ++refused;
                // A bound itself lies within the field's range: refused by a rule tying the field
                // to another (a wheelie bar behind the rear axle), never by its own range.
                if (change.expected == Change::Outcome::kRaced)
                    EXPECT_EQ(outcome.refusal.find(", not within "), std::string::npos) << outcome.refusal;
                // Named first, or beside the field a rule ties it to ("ringTeeth ... over pinionTeeth").
                EXPECT_NE(outcome.refusal.find(swept.shown + " is damaged: "), std::string::npos) << outcome.refusal;
                EXPECT_NE(outcome.refusal.find(leaf.path + " "), std::string::npos) << outcome.refusal;
                continue;
            }
            ++raced;
            EXPECT_NE(change.expected, Change::Outcome::kRefused) << "accepted";
            whole += sampled ? 1 : 0;
            EXPECT_EQ(outcome.fault, "");
            if (long_ && outcome.fault.empty() && !change.anyTime) {
                ++finished;
                EXPECT_GE(outcome.elapsed, kFaster * reference.elapsed) << "the shipped car: " << reference.elapsed;
                EXPECT_LE(outcome.elapsed, kSlower * reference.elapsed) << "the shipped car: " << reference.elapsed;
            }
        }
    }
    data.write(swept.relative, shipped);
    std::printf("%s: %zu numbers, %d cases refused, %d raced (%d to the finish); the shipped car %.3f s\n",
                swept.relative.c_str(), leaves.size(), refused, raced, finished, double(reference.elapsed));
}

INSTANTIATE_TEST_SUITE_P(Shipped, CarFileSweep, testing::ValuesIn(sweptFiles()), nameOf);

} // namespace

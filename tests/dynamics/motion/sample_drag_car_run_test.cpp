// The sample drag cars as the game builds them: each class made by the drag-race vehicle factory
// from its shipped car file with the full car motion, on flat ground, driven through its virtual
// input device by the driver's sequence below. Every tick the body and wheel state must stay
// finite; the same run twice gives the same bits; the drive line starts, engages first gear and
// drives the car forward without over-revving.
//
// The driver's sequence and the channel values that drive each step (ticks of 1/60 s):
//   arrival      the set-up leaves the ignition on and the engine running at stall + 500 rpm.
//   ignition     "Ignition" is a button that toggles the ignition switch: 1 for one tick, then
//                0. The first press switches it off (the engine stops); the next press
//                switches it on, and because the engine is not running the starter engages:
//                the engine cranks and runs at stall + 500 rpm, then settles to its idle.
//   gear         "Clutch" 1 (pedal down) from the gear selection until the launch; "Upshift"
//                1 for one tick takes neutral to first gear (index 2).
//   brake        "Brake" 1 while held; "Acceleration" 0 until the rev-up.
//   rev-up       still held with the pedal down, "Acceleration" 1 for the last quarter second:
//                the engine runs up to its rev limiter (not the top-fuel car: its throttle
//                engages its automatic clutch).
//   launch       "Brake" 0, "Acceleration" 1, "Clutch" 0 (pedal up: full engagement). The
//                clutch slips while the car gathers speed, then locks.
//   shifts       "Upshift" 1 for one tick whenever the engine passes its shift light (or 97 %
//                of its rev limiter, if that comes first: the sample cars' shift lights sit
//                above their limiters) with the clutch locked (the engine turning with the
//                wheels, not held at the limiter by a slipping clutch), at most once every half
//                second, up to the top gear.
//   finish       "Acceleration" 0, then "Parachute" 1 for one tick.

#include "core/math/crt_rand.h"
#include "core/math/pseudo_random_number.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/support/car_state_trace.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/factory_car.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"
#include "files/resources/resource_subsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace VykDynamics;

constexpr float kRunTick = 1.0f / 60.0f;
constexpr int kIgnitionOffTick = 2;
constexpr int kIgnitionOnTick = 8;
constexpr int kGearTick = 50;
constexpr int kRevTick = 45;
constexpr int kLaunchTick = 60;     // 1 s on the brake
constexpr int kLiftTick = 330;      // 4.5 s at full throttle
constexpr int kChuteTick = 335;
constexpr int kRunTicks = 360;
constexpr int kShiftInterval = 30;  // ticks

struct RunResult {
    std::vector<float> trace;  // every tick's state, one after the other
    int firstNonFiniteTick = -1;
    std::string badValue;
    float startY = 0.0f, startZ = 0.0f;  // ft, the body's place after the first tick
    float heldY = 0.0f;                   // ft, at the end of the held second
    float highestRise = 0.0f;             // ft, the most the body rose above its start
    float endY = 0.0f, endSpeed = 0.0f;   // ft and ft/s at the lift
    int stateAfterIgnitionOff = -1;       // the engine's run state a few ticks after each press
    int stateAfterIgnitionOn = -1;
    int stateAtLaunch = -1;
    float idleSpeed = 0.0f;               // rpm, held in first gear before the rev-up
    float stallSpeed = 0.0f, shiftLight = 0.0f;
    int gearAtLaunch = -1, topGearReached = -1;
    float mostDriveTorque = 0.0f;         // lb·ft out of the gearbox during the first launch second
    float highestEngineSpeed = 0.0f;      // rpm over the whole run
    float revLimit = 0.0f;                // rpm, the engine's own ceiling: 1.1 x its rev limiter
};

// One run of the car in `file` (dynamics model `model`) under the driver's sequence; throws what
// the motion throws.
RunResult runSampleCar(const char* file, std::int32_t model, bool revsOnTheBrake) {
    // The run draws from the shared generators (the steering's dispersion while the automatic
    // clutch burns out or launches): every run starts them from the same state.
    VykMath::crtSrand(1);
    VykMath::PseudoRandomNumber::reseed(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);
    VykDynamicsTest::FactoryCar made(file, model);
    DragRaceCar* car = made.car;
    BaseCarVirtualInputDevice& device = made.device;
    RunResult result;
    const VehicleSubSystems::Engine& engine = made.engine();
    const VehicleSubSystems::Transmission& gearbox = *car->getChassis()->getTransmission();
    const VehicleSubSystems::Clutch& clutch = *car->getChassis()->getClutch();
    result.stallSpeed = engine.stallSpeed;
    result.shiftLight = engine.shiftLight;
    int lastShift = -kShiftInterval;
    std::vector<float> tick;
    for (int t = 0; t < kRunTicks; ++t) {
        const bool held = t < kLaunchTick;
        const bool pulling = !held && t < kLiftTick;
        const float shiftSpeed = std::min(engine.shiftLight, 0.97f * engine.selectedRevLimiter());
        const bool shift = (t == kGearTick) || (pulling && engine.engineSpeed > shiftSpeed && !clutch._slipping &&
                                                t - lastShift >= kShiftInterval && gearbox._currentGear < gearbox._gearIndexMax);
        if (shift)
            lastShift = t;
        device.getChannel(CarChannel::kBrake).floatValue = held ? 1.0f : 0.0f;
        device.getChannel(CarChannel::kAcceleration).floatValue =
            pulling || (held && revsOnTheBrake && t >= kRevTick) ? 1.0f : 0.0f;
        device.getChannel(CarChannel::kClutch).floatValue = t >= kGearTick && held ? 1.0f : 0.0f;
        // The pro-stock driver revs on the line lock, its automatic clutch staged as after a
        // burn-out, and leaves as the lock lets go at full throttle.
        if (revsOnTheBrake && t == kRevTick)
            car->getChassis()->getClutch()->skipToStaged();
        device.getChannel(CarChannel::kLineLock).intValue = held && revsOnTheBrake && t >= kRevTick ? 1 : 0;
        device.getChannel(CarChannel::kIgnition).intValue = t == kIgnitionOffTick || t == kIgnitionOnTick ? 1 : 0;
        device.getChannel(CarChannel::kUpshift).intValue = shift ? 1 : 0;
        device.getChannel(CarChannel::kParachute).intValue = t == kChuteTick ? 1 : 0;
        made.tick(kRunTick);
        tick.clear();
        VykDynamicsTest::appendCarState(*car, tick);
        for (std::size_t k = 0; k < tick.size() && result.firstNonFiniteTick < 0; ++k)
            if (!std::isfinite(tick[k])) {
                result.firstNonFiniteTick = t;
                result.badValue = "value " + std::to_string(k) + " of the tick's state";
            }
        result.trace.insert(result.trace.end(), tick.begin(), tick.end());
        const float* place = car->pose().row(3);
        if (t == 0) {
            result.startY = place[1];
            result.startZ = place[2];
        }
        if (t == kIgnitionOnTick - 1)
            result.stateAfterIgnitionOff = engine.state;
        if (t == kIgnitionOnTick + 5)
            result.stateAfterIgnitionOn = engine.state;
        if (t == kRevTick - 1)
            result.idleSpeed = engine.engineSpeed;
        if (t == kLaunchTick - 1) {
            result.heldY = place[1];
            result.stateAtLaunch = engine.state;
            result.gearAtLaunch = gearbox._currentGear;
        }
        if (pulling && t < kLaunchTick + 60)
            result.mostDriveTorque = std::max(result.mostDriveTorque, gearbox._outputTorque);
        if (t == kLiftTick - 1) {
            result.endY = place[1];
            result.endSpeed = car->worldVelocity()[1];
        }
        result.topGearReached = std::max(result.topGearReached, gearbox._currentGear);
        result.highestRise = std::max(result.highestRise, place[2] - result.startZ);
        result.highestEngineSpeed = std::max(result.highestEngineSpeed, engine.engineSpeed);
        result.revLimit = std::max(result.revLimit, 1.1f * engine.selectedRevLimiter());
        if (std::getenv("VYK_DRAG_TRACE") != nullptr)
            std::printf("%d state %d rpm %.0f torque %.0f throttle %.2f fuel %.2f limiter %d gear %d clutch %.3f out %.0f "
                        "y %.2f z %.2f vy %.2f\n",
                        t, engine.state, engine.engineSpeed, engine.outputTorque, engine.throttle, engine.fuelFactor,
                        int(engine.revLimiterActive), gearbox._currentGear,
                        clutch._engagement, gearbox._outputTorque, place[1], place[2],
                        car->worldVelocity()[1]);
    }
    return result;
}

// The top-fuel driver does not rev on the brake: opening the throttle engages its automatic
// clutch, which the brakes do not hold. Nor does it shift: its first gear is geared for the top
// end of the strip, and the short run ends before its engine reaches the shift light.
const struct SampleCarFile {
    const char* file;
    std::int32_t model;
    bool revsOnTheBrake;
    bool shiftsUp;  // the run reaches the shift light in first gear
} kSampleCars[] = {{"cars\\ProStockCar\\ProStockCar.car", DRProStockCar::kDynamicsModel, true, true},
                   {"cars\\Dragster\\Dragster.car", DRNoSpringDampersCar::kDynamicsModel, false, false}};

// Each class's run under the driver's sequence, made once and read by the tests below.
const RunResult& sampleRun(const SampleCarFile& c) {
    static std::map<std::string, RunResult> runs;
    auto found = runs.find(c.file);
    if (found == runs.end())
        found = runs.emplace(c.file, runSampleCar(c.file, c.model, c.revsOnTheBrake)).first;
    return found->second;
}

// The car files with a bar without geometry, tires without load or camber scales and a tire gas
// without convection once threw or turned the motion NaN on the first tick.
TEST(SampleDragCarRun, EachClassRunsWithFiniteStateAndRepeatsBitForBit) {
    for (const SampleCarFile& c : kSampleCars) {
        SCOPED_TRACE(c.file);
        RunResult first, second;
        EXPECT_EQ(VykDynamicsTest::thrownText([&] { first = sampleRun(c); }), "(nothing thrown)");
        EXPECT_EQ(first.firstNonFiniteTick, -1) << first.badValue;
        EXPECT_EQ(VykDynamicsTest::thrownText([&] { second = runSampleCar(c.file, c.model, c.revsOnTheBrake); }), "(nothing thrown)");
        ASSERT_FALSE(first.trace.empty());
        ASSERT_EQ(first.trace.size(), second.trace.size());
        EXPECT_EQ(std::memcmp(first.trace.data(), second.trace.data(), first.trace.size() * sizeof(float)), 0);
    }
}

// The drive line under the driver's sequence. The engine once never ran (the game car's
// gauge flag, false before the first publication, shut it down for good), the car reset into
// reverse, and the throttle never opened (the torque steps came less than 1 ms apart).
TEST(SampleDragCarRun, EachClassStartsOnTheIgnitionEngagesFirstAndDrivesForward) {
    for (const SampleCarFile& c : kSampleCars) {
        SCOPED_TRACE(c.file);
        const RunResult& run = sampleRun(c);
        EXPECT_EQ(run.stateAfterIgnitionOff, VehicleSubSystems::Engine::Off);
        EXPECT_EQ(run.stateAfterIgnitionOn, VehicleSubSystems::Engine::Running);
        EXPECT_EQ(run.stateAtLaunch, VehicleSubSystems::Engine::Running);
        EXPECT_GT(run.idleSpeed, run.stallSpeed);
        EXPECT_LT(run.idleSpeed, run.shiftLight);
        EXPECT_EQ(run.gearAtLaunch, VehicleSubSystems::GEAR_FIRST);
        EXPECT_GT(run.mostDriveTorque, 100.0f);
        EXPECT_LE(run.highestEngineSpeed, run.revLimit);
        EXPECT_EQ(run.topGearReached > VehicleSubSystems::GEAR_FIRST, c.shiftsUp);
        // Forward is world +y: the car leaves the line.
        EXPECT_GT(run.endY - run.heldY, 5.0f);
    }
}

// The engine follows the game car's damage state: its engine and supercharger intact flags. The
// gauges' engine-running flag, false until the first publication, once shut every engine down
// for good on the first step; and an engine the simulator shut down came back on the next step
// because the game car had not yet published the loss.
TEST(SampleDragCarRun, EngineFollowsTheGameCarsIntactFlagsNotItsGaugeFlag) {
    const struct {
        bool engineIntact, superchargerIntact, gaugeRunning, simulatorShutDown;
        bool shutDown, blowerFailed;
        int state;
    } rows[] = {
        {true, true, false, false, false, false, VehicleSubSystems::Engine::Running},
        {true, true, true, false, false, false, VehicleSubSystems::Engine::Running},
        {false, true, true, false, true, false, VehicleSubSystems::Engine::Off},
        {true, false, false, false, false, true, VehicleSubSystems::Engine::Running},
        {true, true, true, true, true, false, VehicleSubSystems::Engine::Off},
    };
    for (const auto& row : rows) {
        VykDynamicsTest::FactoryCar made("cars\\Dragster\\Dragster.car", DRNoSpringDampersCar::kDynamicsModel);
        if (row.simulatorShutDown)
            made.car->shutDownEngine();
        for (int t = 0; t < 3; ++t) {
            made.game.setEngineIntact(row.engineIntact);
            made.game.setSuperchargerIntact(row.superchargerIntact);
            made.game.setEngineRunning(row.gaugeRunning);
            made.tick(kRunTick);
        }
        SCOPED_TRACE(testing::Message() << row.engineIntact << row.superchargerIntact << row.gaugeRunning
                                        << row.simulatorShutDown);
        EXPECT_EQ(made.engine().shutDown, row.shutDown);
        EXPECT_EQ(made.engine().blowerFailed, row.blowerFailed);
        EXPECT_EQ(made.engine().state, row.state);
    }
}

// Traction control's intervention is a one-frame flag: set during a frame it reaches the game car
// at that frame's end, and the next frame starts it clear, so a single intervention no longer
// shows as acting for the rest of the run.
TEST(SampleDragCarRun, TractionControlInterventionIsReportedForOneFrame) {
    VykDynamicsTest::FactoryCar made("cars\\Dragster\\Dragster.car", DRNoSpringDampersCar::kDynamicsModel);
    VehicleSubSystems::Engine& engine = *made.car->getChassis()->getEngine();
    ASSERT_FALSE(engine.getTractionControl().enabled);
    made.tick(kRunTick);
    made.clocks.advance(kRunTick);
    made.car->stepPass1();
    engine.tractionControlIntervened = true;  // as the engine's step does when it limits torque
    made.car->stepPass2();
    EXPECT_TRUE(made.game.getTractionControlActed());
    made.tick(kRunTick);
    EXPECT_FALSE(engine.tractionControlIntervened);
    EXPECT_FALSE(made.game.getTractionControlActed());
}

// The chassis on the ground: still on the brake, on its wheels throughout, still going forward
// at the lift.
TEST(SampleDragCarRun, EachClassHoldsOnTheBrakeOnItsWheels) {
    for (const SampleCarFile& c : kSampleCars) {
        SCOPED_TRACE(c.file);
        const RunResult& run = sampleRun(c);
        EXPECT_LT(std::fabs(run.heldY - run.startY), 0.5f);
        EXPECT_LT(run.highestRise, 1.0f);
        EXPECT_GT(run.endSpeed, 5.0f);
    }
}

// A nitro car after its run: the throttle closed at the finish, the chute out, the brakes off,
// its fuel shut off on the fuel-flow switch or left on. The automatic clutch stays engaged after
// the lift, and the clutch's anti-stall helper set the engine back above its stall speed whenever
// the wheels pulled it down, fuel or none: the engaged clutch dragged it straight back down and
// the car held about 100 ft/s against its chute, and stopped, it was pushed off at most of a g as
// soon as its brakes let go. With its fuel off the engine makes no power: the car slows under its
// chute, drag and rolling resistance, the engine runs down below its stall speed, and stopped with
// the brakes off the car stays where it is. With its fuel on the engine idles with the clutch let
// out until the throttle opens: the car still slows, and stopped it creeps at no more than the
// clutch's drag torque can push it (50 lb·ft through 1:1 and 2.40:1 on 1.5 ft slicks, about 80 lb
// on 2,300 lb: under 0.04 g).
TEST(SampleDragCarRun, NitroCarAfterItsRunCoastsDownAndStaysStoppedOrCreeps) {
    constexpr int kFuelOffTick = kChuteTick + 30;
    constexpr int kCoastEndTick = kFuelOffTick + 600;   // 10 s coasting with the brakes off
    constexpr int kBrakeEndTick = kCoastEndTick + 600;  // up to 10 s on the brakes to a stop
    constexpr int kStandEndTick = kBrakeEndTick + 300;  // 5 s stopped with the brakes off
    constexpr float kStandSeconds = (kStandEndTick - kBrakeEndTick) * kRunTick;
    constexpr float kG = 32.174f;  // ft/s²
    const struct {
        const char* file;
        bool fuelOff;
        float mostStandAccelerationG;  // the car's speed after standing, over the time, at most
    } rows[] = {
        {"cars\\Dragster\\Dragster.car", true, 0.0f},
        {"cars\\FunnyCar\\FunnyCar.car", true, 0.0f},
        {"cars\\Dragster\\Dragster.car", false, 0.04f},
        {"cars\\FunnyCar\\FunnyCar.car", false, 0.04f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.file << (row.fuelOff ? ", fuel off" : ", fuel on"));
        VykMath::crtSrand(1);
        VykDynamicsTest::FactoryCar made(row.file, DRNoSpringDampersCar::kDynamicsModel);
        BaseCarVirtualInputDevice& device = made.device;
        VehicleSubSystems::Chassis& chassis = *made.car->getChassis();
        VehicleSubSystems::Engine& engine = *chassis.getEngine();
        const VehicleSubSystems::Transmission& gearbox = *chassis.getTransmission();
        // The sample files leave the shut-off valve out: fitted fully open, it changes nothing
        // until the switch closes it (a press at full flow shuts it).
        engine.fuelValveEnabled = true;
        engine.fuelValve = 1.0f;
        float speedAtFuelOff = 0.0f, previous = 0.0f, mostGain = 0.0f, mostDrive = 0.0f, mostEngineTorque = 0.0f;
        float speedAfterCoast = 0.0f, fuelFactorAfterCoast = 1.0f, mostStandEngineSpeed = 0.0f;
        float stoppedSpeed = 0.0f, standStartY = 0.0f, mostStandSpeed = 0.0f, mostStandMove = 0.0f;
        for (int t = 0; t < kStandEndTick; ++t) {
            const bool held = t < kLaunchTick;
            const bool pulling = !held && t < kLiftTick;
            const bool braking = held || (t >= kCoastEndTick && t < kBrakeEndTick);
            device.getChannel(CarChannel::kBrake).floatValue = braking ? 1.0f : 0.0f;
            device.getChannel(CarChannel::kAcceleration).floatValue = pulling ? 1.0f : 0.0f;
            device.getChannel(CarChannel::kClutch).floatValue = t >= kGearTick && held ? 1.0f : 0.0f;
            device.getChannel(CarChannel::kIgnition).intValue = t == kIgnitionOffTick || t == kIgnitionOnTick ? 1 : 0;
            device.getChannel(CarChannel::kUpshift).intValue = t == kGearTick ? 1 : 0;
            device.getChannel(CarChannel::kParachute).intValue = t == kChuteTick ? 1 : 0;
            device.getChannel(CarChannel::kFuelFlowRate).intValue = row.fuelOff && t == kFuelOffTick ? 1 : 0;
            made.tick(kRunTick);
            const float v = chassis.getForwardSpeed();
            if (t == kFuelOffTick)
                speedAtFuelOff = v;
            if (t > kFuelOffTick && t < kCoastEndTick) {
                mostGain = std::max(mostGain, v - previous);
                mostDrive = std::max(mostDrive, gearbox._outputTorque);
                mostEngineTorque = std::max(mostEngineTorque, engine.outputTorque);
            }
            if (t == kCoastEndTick - 1) {
                speedAfterCoast = v;
                fuelFactorAfterCoast = engine.fuelFactor;
            }
            if (t == kBrakeEndTick - 1) {
                stoppedSpeed = v;
                standStartY = made.car->pose().row(3)[1];
            }
            if (t >= kBrakeEndTick) {
                mostStandSpeed = std::max(mostStandSpeed, std::fabs(v));
                mostStandMove = std::max(mostStandMove, std::fabs(made.car->pose().row(3)[1] - standStartY));
                mostStandEngineSpeed = std::max(mostStandEngineSpeed, engine.engineSpeed);
            }
            previous = v;
        }
        // The run itself reached nitro speeds; the switch closed the valve, or it stayed open.
        EXPECT_GT(speedAtFuelOff, 300.0f);
        EXPECT_EQ(engine.fuelValve, row.fuelOff ? 0.0f : 1.0f);
        EXPECT_EQ(fuelFactorAfterCoast == 0.0f, row.fuelOff);
        // Coasting: never faster from one tick to the next, and at least half the speed gone in
        // 10 s under the chute.
        EXPECT_LE(mostGain, 0.0f);
        EXPECT_LT(speedAfterCoast, 0.5f * speedAtFuelOff);
        EXPECT_LT(std::fabs(stoppedSpeed), 0.5f);
        if (row.fuelOff) {
            // No torque out of the engine or the gearbox; stopped and released, the car stays
            // put and the engine stays below its stall speed.
            EXPECT_LE(mostEngineTorque, 0.0f);
            EXPECT_LE(mostDrive, 0.0f);
            EXPECT_LT(mostStandSpeed, 0.5f);
            EXPECT_LT(mostStandMove, 0.5f);
            EXPECT_LT(mostStandEngineSpeed, engine.stallSpeed);
        } else {
            // The engine idles; the car creeps at most at the clutch drag's push.
            EXPECT_GT(mostStandEngineSpeed, engine.stallSpeed);
            EXPECT_LT(mostStandSpeed, row.mostStandAccelerationG * kG * kStandSeconds);
        }
    }
}

} // namespace

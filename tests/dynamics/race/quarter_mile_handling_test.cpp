// The car as its driver feels it, held by a table the rig runs on the shipped build: each class
// at full lock in the run and past the finish at 100, 200 and 300 mph (where the class reaches
// the speed) turns as its front tires hold it and stays on its wheels; the nitro cars steered and
// let go at speed, and each class touched, settle with each swing of their yaw smaller than the
// last; each class braked to a stop from the finish slows without a pulse, every tire within its
// friction circle.

#include "quarter_mile_rig.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/wheel_order.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/wheel.h"
#include "telemetry/telemetry_test_local.h"
#include "track_builder/strip_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace QuarterMile;
using VykDynamics::DragRaceCar;
using VykDynamics::WheelIndex;
using VykDynamics::VehicleSubSystems::SteeringSystem;
using VykDynamics::VehicleSubSystems::Wheel;

constexpr float kG = 32.174f;       // ft/s²
constexpr float kMph = 1.4666667f;  // ft/s

// What one car did from its steering's start: the sharpest turn (g, from the change of its world
// velocity across its heading over a tick), the most its front tires pulled sideways over the side
// force they may make (their grip at the load, or the steering's share of the tipping ratio), the
// lowest z of its up axis, whether a probe point came near a wall, and the extremes of its yaw
// rate between changes of sign once the steering is back at the centre.
struct Handling {
    float steerStart = -1.0f;  // s of the run
    float releasedAt = -1.0f;  // s, the steering back at the centre
    float speedAtStart = 0.0f; // mph
    float peakLateral = 0.0f;  // g
    float frontUse = 0.0f;     // of the side force the front tires may make
    float lowestUp = 1.0f;
    bool nearWall = false;
    std::vector<float> swings;  // rad/s, each half swing's largest |yaw rate| after the release
};

// s after the steering is back at the centre (or the touch) that the car is judged over.
constexpr float kJudged = 2.0f;

void followCar(Handling& h, float now, float steering, DragRaceCar& state, float last[2], bool& running) {
    if (h.releasedAt >= 0.0f && now > h.releasedAt + kJudged)
        return;
    const VykMath::Matrix4x3& pose = state.pose();
    const float* v = state.worldVelocity();
    const float* place = pose.row(3);
    if (h.steerStart < 0.0f && steering != 0.0f)
        h.steerStart = now, h.speedAtStart = std::hypot(v[0], v[1]) / kMph;
    if (h.steerStart >= 0.0f) {
        h.lowestUp = std::min(h.lowestUp, pose.m[2][2]);
        for (int i = 0; i < VykDynamics::Car::kContactPoints; ++i) {
            const QmPoint3& p = state.getContactSegment(i).getHead();
            const float x = p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + place[0];
            h.nearWall = h.nearWall || std::fabs(x) > VykTrackBuilder::kGuardWallX - 0.5f;
        }
        if (running && !h.nearWall && h.releasedAt < 0.0f) {
            const float ax = (v[0] - last[0]) / kTick, ay = (v[1] - last[1]) / kTick;
            h.peakLateral = std::max(h.peakLateral, std::fabs(ax * pose.m[0][0] + ay * pose.m[0][1]) / kG);
            float side = 0.0f, may = 0.0f, load = 0.0f, track = 0.0f, height = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const Wheel* w = state.getChassis()->getWheel(static_cast<WheelIndex>(k));
                if (w == nullptr || !w->_inContact)
                    continue;
                load += w->_normalForce;
                track += std::fabs(w->_contactPoint.x) * w->_normalForce;
                height -= w->_contactPoint.z * w->_normalForce;
            }
            const float tip = height > 0.0f ? track / height : 0.0f;
            for (WheelIndex k : {WheelIndex::LeftFront, WheelIndex::RightFront}) {
                const Wheel* w = state.getChassis()->getWheel(k);
                if (w == nullptr || !w->_inContact)
                    continue;
                side += w->_lateralForce;
                may += w->_normalForce * std::min(w->_tire.lateralFriction, SteeringSystem::kTipShare * tip);
            }
            if (may > 0.0f && load > 0.0f)
                h.frontUse = std::max(h.frontUse, std::fabs(side) / may);
        }
        if (h.releasedAt < 0.0f && steering == 0.0f)
            h.releasedAt = now;
        if (h.releasedAt >= 0.0f && !h.nearWall) {
            const float r = state.getMotionState()->angularVelocity[2];
            if (h.swings.empty() || (r >= 0.0f) != (h.swings.back() >= 0.0f))
                h.swings.push_back(r);
            else if (std::fabs(r) > std::fabs(h.swings.back()))
                h.swings.back() = r;
        }
    }
    running = true;
    last[0] = v[0], last[1] = v[1];
}

// A swing of the yaw counted as one: smaller ones are the strip's and the tires' ripple.
constexpr float kSwingFloor = 0.01f;  // rad/s

// True when each half swing larger than the floor is smaller than the one before it.
bool swingsDie(const std::vector<float>& swings, std::string& why) {
    float previous = 1e9f;
    for (std::size_t i = 1; i < swings.size(); ++i) {  // the first holds the turn being let go
        const float s = std::fabs(swings[i]);
        if (s < kSwingFloor)
            continue;
        if (s >= previous) {
            why = "half swing " + std::to_string(i) + " of " + std::to_string(s) + " rad/s after " +
                  std::to_string(previous);
            return false;
        }
        previous = s;
    }
    return true;
}

const char* where(bool pastFinish) { return pastFinish ? "past the finish" : "in the run"; }

struct LockCase {
    CarClass carClass;
    bool pastFinish;
    float mph;       // in the run: steered as the car reaches it; past the finish: as it falls below it
    float turns;     // g, the least turn a driver expects of the front tires at full lock there
};

// Full lock for half a second at the keyboard's rate, the car in the left lane steered right,
// across the strip toward the other lane. Past the finish the driver lifts, on the brakes for the
// 100 mph rows. The turn is the class's front tires at their grip: a dragster's and a pro stock
// car's front tires carry a tenth of the load, a funny car's a fifteenth, and on full throttle
// at 300 mph a funny car's rear slicks have little grip left across them.
const LockCase kLockCases[] = {
    {CarClass::TopFuel, false, 100.0f, 0.5f},      {CarClass::TopFuel, false, 200.0f, 0.5f},
    {CarClass::TopFuel, false, 300.0f, 0.5f},      {CarClass::FunnyCar, false, 100.0f, 0.15f},
    {CarClass::FunnyCar, false, 200.0f, 0.15f},    {CarClass::FunnyCar, false, 300.0f, 0.07f},
    {CarClass::ProStockCar, false, 100.0f, 0.25f}, {CarClass::TopFuel, true, 300.0f, 0.5f},
    {CarClass::TopFuel, true, 200.0f, 0.5f},       {CarClass::TopFuel, true, 100.0f, 0.3f},
    {CarClass::FunnyCar, true, 300.0f, 0.15f},     {CarClass::FunnyCar, true, 200.0f, 0.15f},
    {CarClass::FunnyCar, true, 100.0f, 0.15f},     {CarClass::ProStockCar, true, 190.0f, 0.25f},
    {CarClass::ProStockCar, true, 100.0f, 0.25f},
};

// Past the finish the 100 mph rows are reached on a light brake: a wheel braked to a slide has no
// side force left to steer with.
constexpr float kLightBrake = 0.3f;

Handling runLock(const LockCase& c) {
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[0] = c.carClass;
    options.classes[1] = CarClass::ProStockCar;
    options.collisionPass = true;
    options.maxTicks = 2400;
    constexpr float kHold = 0.5f;
    if (c.pastFinish)
        options.pastFinish[0] = {true, 0.0f, 1.0f, 0.0f, kHold, 3.0f, 12.0f, c.mph < 150.0f ? kLightBrake : 0.0f,
                                 false, c.mph};
    else
        options.steerInRun[0] = {1.0f, 0.0f, kHold, 3.0f, c.mph};
    Handling h;
    float now = 0.0f, last[2] = {};
    bool running = false;
    options.afterTick = [&](int car, Phase phase, DragRaceCar& state) {
        if (car == 0)
            now += kTick;
        if (car != 0 || (phase != Phase::Run && phase != Phase::Beyond))
            return;
        const float steering = state.getChassis()->getSteeringSystem()->steeringInput;
        followCar(h, now, steering, state, last, running);
    };
    const RunResult run = runQuarterMile(options);
    EXPECT_EQ(run.thrown, "(nothing thrown)");
    return h;
}

class QuarterMileFullLock : public testing::TestWithParam<LockCase> {};

// At full lock the front tires pull sideways near what they may, the car turns at least as a
// driver expects of them and stays on its wheels. (The steering once held the wheels within the
// angle of a 1 g turn with no slip, a fraction of a degree at speed, against the tires' own slip:
// full lock turned a funny car at 0.01-0.06 g from 180 to 350 mph, a dragster at 0.13 g at 300.)
TEST_P(QuarterMileFullLock, TheCarTurnsAsItsFrontTiresHoldItAndStaysOnItsWheels) {
    const LockCase& c = GetParam();
    SCOPED_TRACE(std::string(className(c.carClass)) + " at full lock " + where(c.pastFinish) + " at " +
                 std::to_string(static_cast<int>(c.mph)) + " mph");
    const Handling h = runLock(c);
    ASSERT_GE(h.steerStart, 0.0f) << "the car never reached the speed";
    EXPECT_NEAR(h.speedAtStart, c.mph, 15.0f) << "mph as the steering began";
    EXPECT_GT(h.frontUse, 0.7f) << "of the side force the front tires may make";
    EXPECT_GT(h.peakLateral, c.turns) << "g";
    RecordProperty("peakLateralG", std::to_string(h.peakLateral));
    EXPECT_GT(h.lowestUp, 0.97f) << "z of the up axis: on its wheels";
}

std::string lockName(const testing::TestParamInfo<LockCase>& info) {
    std::string name = className(info.param.carClass);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name + (info.param.pastFinish ? "PastTheFinishAt" : "InTheRunAt") +
           std::to_string(static_cast<int>(info.param.mph)) + "Mph";
}

INSTANTIATE_TEST_SUITE_P(EachClass, QuarterMileFullLock, testing::ValuesIn(kLockCases), lockName);

struct SettleCase {
    const char* name;
    CarClass carClass;
    float mph;      // in the run
    bool touched;   // true: a touch at that speed; false: full lock for a moment, then let go
};

// A touch as another car's nose gives it at the tail: a yaw rate and a push across at once.
constexpr float kTouchYaw = 0.15f;    // rad/s
constexpr float kTouchAcross = 2.0f;  // ft/s

const SettleCase kSettleCases[] = {
    {"DragsterLetGoAt200Mph", CarClass::TopFuel, 200.0f, false},
    {"FunnyCarLetGoAt200Mph", CarClass::FunnyCar, 200.0f, false},
    {"DragsterTouchedAt300Mph", CarClass::TopFuel, 300.0f, true},
    {"FunnyCarTouchedAt300Mph", CarClass::FunnyCar, 300.0f, true},
    {"ProStockCarTouchedAt180Mph", CarClass::ProStockCar, 180.0f, true},
};

class QuarterMileSettles : public testing::TestWithParam<SettleCase> {};

// Let go after full lock for a third of a second, or touched, on full throttle in the run, the
// car settles: each half swing of its yaw is smaller than the last, until they are the strip's
// ripple, and it stays on its wheels.
TEST_P(QuarterMileSettles, EachSwingIsSmallerThanTheLast) {
    const SettleCase& c = GetParam();
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[0] = c.carClass;
    options.classes[1] = CarClass::ProStockCar;
    options.collisionPass = true;
    if (!c.touched)
        options.steerInRun[0] = {1.0f, 0.0f, 0.35f, 3.0f, c.mph};
    Handling h;
    float now = 0.0f, last[2] = {};
    bool running = false, touched = false;
    options.afterTick = [&](int car, Phase phase, DragRaceCar& state) {
        if (car == 0)
            now += kTick;
        if (car != 0 || phase != Phase::Run)
            return;
        VykDynamics::MotionModels::CarMotionState& m = *state.getMotionState();
        if (c.touched && !touched && state.worldVelocity()[1] >= c.mph * kMph) {
            m.angularVelocity[2] += kTouchYaw;
            m.linearVelocity[0] += kTouchAcross;
            touched = true;
            h.steerStart = h.releasedAt = now;
        }
        const float steering = state.getChassis()->getSteeringSystem()->steeringInput;
        followCar(h, now, steering, state, last, running);
    };
    const RunResult run = runQuarterMile(options);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    ASSERT_GE(h.releasedAt, 0.0f) << "never steered nor touched";
    EXPECT_FALSE(h.nearWall) << "judged clear of the walls";
    EXPECT_GT(h.lowestUp, 0.97f) << "on its wheels";
    std::string why;
    EXPECT_TRUE(swingsDie(h.swings, why)) << why;
}

std::string settleName(const testing::TestParamInfo<SettleCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EachClass, QuarterMileSettles, testing::ValuesIn(kSettleCases), settleName);

// Braked to a stop on the brakes alone from the finish, each class in the left lane, on the bare
// surface and on the prepared one: the car's deceleration sampled every 25 ms, as the telemetry
// samples it, changes by no more than 0.3 g from one sample to the next but where the surface
// under a tire changes (the prepared surface's grip along the strip, the sand trap past the
// paving), as the brake takes hold or as the car comes to rest, and every tire's force stays within the friction
// circle its own curves give at its load and slip (the larger of its two frictions there).
struct StopCase {
    const char* name;
    CarClass carClass;
    bool prepared;
};

const StopCase kStopCases[] = {
    {"DragsterOnTheBareStrip", CarClass::TopFuel, false},
    {"FunnyCarOnTheBareStrip", CarClass::FunnyCar, false},    {"FunnyCarOnThePreparedStrip", CarClass::FunnyCar, true},
    {"ProStockCarOnTheBareStrip", CarClass::ProStockCar, false},
    {"ProStockCarOnThePreparedStrip", CarClass::ProStockCar, true},
};

constexpr float kSample = 0.025f;    // s, the telemetry's sample
constexpr float kLargestStep = 0.3f; // g between two samples
constexpr float kAtRest = 5.0f;      // ft/s: below it the car is coming to rest on its locked wheels
constexpr float kBrakeTakesHold = 0.25f;  // s from the pedal's press: the brake and the pitch taking hold

class QuarterMileBrakedFromTheFinish : public testing::TestWithParam<StopCase> {};

TEST_P(QuarterMileBrakedFromTheFinish, TheBrakingHasNoPulseAndEveryTireStaysWithinItsGrip) {
    const StopCase& c = GetParam();
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[0] = c.carClass;
    options.classes[1] = CarClass::ProStockCar;
    options.shutDown = ShutDown::BrakesToAStop;
    options.preparedStrip = c.prepared;
    options.maxTicks = 2700;
    // Each tick's speed down the strip and whether the surface under any tire changed since the
    // tick before (its grip scale moved).
    std::vector<float> speeds;
    std::vector<bool> surfaceChanged;
    float lastScale[4] = {};
    bool inTheSand[4] = {};
    int overGrip = 0;
    std::string firstOverGrip;
    options.afterTick = [&](int car, Phase phase, DragRaceCar& state) {
        if (car != 0 || phase != Phase::Chute)
            return;
        const auto* chassis = state.getChassis();
        bool changed = false;
        for (int w = 0; w < 4; ++w) {
            const Wheel* wheel = chassis->getWheel(static_cast<WheelIndex>(w));
            if (wheel == nullptr)
                continue;
            changed = changed || (!speeds.empty() && std::fabs(wheel->getMuScale() - lastScale[w]) > 1e-4f);
            lastScale[w] = wheel->getMuScale();
            // The sand trap past the paving drags the car on as a surface of its own.
            const bool inSand = wheel->_hubWorldPosition.y > VykTrackBuilder::kSandTrapStart;
            changed = changed || inSand != inTheSand[w];
            inTheSand[w] = inSand;
            const auto& tire = wheel->_tire;
            if (!wheel->_inContact || wheel->_lonConstraint != 0 || wheel->_latConstraint != 0 || tire.forceLoad < 0.1f)
                continue;
            const auto& model = tire.getForceModel();
            const float circle = std::max(std::fabs(model.muX), std::fabs(model.muY)) * tire.forceLoad;
            const float force = std::hypot(wheel->_longitudinalForce, wheel->_lateralForce);
            if (force > 1.01f * circle + 0.5f && ++overGrip == 1)
                firstOverGrip = "wheel " + std::to_string(w) + " at " + std::to_string(state.worldVelocity()[1]) +
                                " ft/s: " + std::to_string(force) + " lb on a circle of " + std::to_string(circle) + " lb";
        }
        speeds.push_back(state.worldVelocity()[1]);
        surfaceChanged.push_back(changed);
    };
    const RunResult run = runQuarterMile(options);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    EXPECT_EQ(run.cars[0].lastPhase, Phase::Done) << "stopped";
    ASSERT_GT(speeds.size(), 120u);
    EXPECT_EQ(overGrip, 0) << firstOverGrip;
    // The speed at every 25 ms from the brake's first tick (between ticks along a straight line);
    // a sample's deceleration is the fall of the speed since the sample before.
    const auto speedAt = [&](float t) {
        const float i = t / kTick;
        const std::size_t k = std::min(static_cast<std::size_t>(i), speeds.size() - 2);
        return speeds[k] + (i - static_cast<float>(k)) * (speeds[k + 1] - speeds[k]);
    };
    const auto changedWithin = [&](float from, float to) {
        for (std::size_t k = static_cast<std::size_t>(from / kTick); k <= static_cast<std::size_t>(to / kTick) + 1 &&
                                                                     k < surfaceChanged.size();
             ++k)
            if (surfaceChanged[k])
                return true;
        return false;
    };
    const float end = static_cast<float>(speeds.size() - 1) * kTick;
    float worst = 0.0f;
    std::string worstAt;
    for (float t = kBrakeTakesHold; t <= end; t += kSample) {
        const float before = (speedAt(t - 2.0f * kSample) - speedAt(t - kSample)) / (kSample * kG);
        const float now = (speedAt(t - kSample) - speedAt(t)) / (kSample * kG);
        if (speedAt(t) < kAtRest || changedWithin(t - 3.0f * kSample, t))
            continue;
        if (std::fabs(now - before) > worst) {
            worst = std::fabs(now - before);
            worstAt = std::to_string(before) + " g to " + std::to_string(now) + " g at " + std::to_string(speedAt(t)) +
                      " ft/s";
        }
    }
    EXPECT_LT(worst, kLargestStep) << worstAt;
}

std::string stopName(const testing::TestParamInfo<StopCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EachClass, QuarterMileBrakedFromTheFinish, testing::ValuesIn(kStopCases), stopName);

} // namespace

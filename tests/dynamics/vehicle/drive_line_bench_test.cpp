// The drive-line bench: a launch from rest through clutch slip, lock-up and a shift on a stub
// chassis, checked against the drive line's own balance laws, and repeated bit for bit.

#include "dynamics/support/drive_line_rig.h"
#include "dynamics/vehicle/wmtf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using VykDynamicsTest::DriveLineRig;
using namespace VykDynamics::VehicleSubSystems;

constexpr float kRadPerSecondPerRpm = 0.10471204f;
constexpr std::uint64_t kRecordedRunHash = 2289566471747192009ull;  // the rev limiter's latch clears for the next step

// The quantities a run is judged by, recorded each step.
struct Sample {
    float speed;
    float engine;
    float input;
    float pinion;
    float wheelSpin;
    bool slipping;
    std::int32_t gear;
};

std::vector<Sample> launchAndShift(int steps, int shiftStep) {
    DriveLineRig rig;
    rig.transmission.engage(GEAR_FIRST);
    rig.engine.setThrottleCommand(1.0f);
    std::vector<Sample> samples;
    for (int i = 0; i < steps; ++i) {
        rig.clutch->setEngagement(static_cast<float>(i) * DriveLineRig::kStep);  // in over 1 s
        if (i == shiftStep) {
            rig.transmission.shiftOut();
            rig.transmission.shiftUp();
        }
        rig.step();
        samples.push_back({rig.speed(), rig.engine.engineSpeed, rig.transmission._inputSpeed,
                           rig.differential._pinionSpeed, rig.wheels[2]._spinRate, rig.clutch->_slipping,
                           rig.transmission._currentGear});
    }
    return samples;
}

TEST(DriveLineBench, LaunchSlipsThenLocksAndDrivesTheCar) {
    const std::vector<Sample> run = launchAndShift(240, -1);
    // The clutch slips while it is let in, then locks up once the engine has pulled the input
    // shaft up to its own speed.
    int lockStep = -1;
    for (std::size_t i = 0; i < run.size(); ++i)
        if (!run[i].slipping && lockStep < 0)
            lockStep = static_cast<int>(i);
    ASSERT_GT(lockStep, 40);
    ASSERT_LT(lockStep, 200);
    for (int i = 0; i < lockStep; ++i)
        EXPECT_TRUE(run[static_cast<std::size_t>(i)].slipping) << i;
    for (std::size_t i = static_cast<std::size_t>(lockStep); i < run.size(); ++i) {
        const Sample& s = run[i];
        EXPECT_FALSE(s.slipping) << i;
        // Locked: engine and input shaft turn together, and the input shaft, the pinion and
        // the wheels keep the gear and final-drive ratios.
        EXPECT_NEAR(s.engine, s.input, 1e-3f * s.input) << i;
        EXPECT_NEAR(s.input / 2.4f, s.pinion, 1e-3f * s.pinion) << i;
        EXPECT_NEAR(s.pinion * kRadPerSecondPerRpm / (50.0f / 15.0f), s.wheelSpin, 1e-3f * s.wheelSpin) << i;
    }
    // The car gathers speed all the way and the engine never stalls or overspeeds.
    for (std::size_t i = 8; i < run.size(); ++i) {
        EXPECT_GT(run[i].speed, run[i - 1].speed) << i;
        EXPECT_GT(run[i].engine, 1000.0f) << i;
        EXPECT_LT(run[i].engine, 8200.0f * 1.1f) << i;
    }
    EXPECT_GT(run.back().speed, 60.0f);
}

TEST(DriveLineBench, ShiftReSlipsKeepingTheWheelSpeedAndLocksAgain) {
    const int shiftStep = 200;
    const std::vector<Sample> run = launchAndShift(320, shiftStep);
    const Sample& before = run[static_cast<std::size_t>(shiftStep - 1)];
    const Sample& after = run[static_cast<std::size_t>(shiftStep)];
    ASSERT_FALSE(before.slipping);
    EXPECT_EQ(before.gear, GEAR_FIRST);
    EXPECT_EQ(after.gear, GEAR_SECOND);
    EXPECT_TRUE(after.slipping);
    // The input shaft drops towards the second-gear speed; the wheels barely change.
    EXPECT_LT(after.input, before.input * 0.85f);
    EXPECT_NEAR(after.wheelSpin, before.wheelSpin, 0.03f * before.wheelSpin);
    EXPECT_FALSE(run.back().slipping);
    EXPECT_NEAR(run.back().input / 1.8333f, run.back().pinion, 1e-3f * run.back().pinion);
}

TEST(DriveLineBench, SecondRunIsBitIdentical) {
    const std::vector<Sample> a = launchAndShift(300, 200);
    const std::vector<Sample> b = launchAndShift(300, 200);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::memcmp(&a[i].speed, &b[i].speed, sizeof(float) * 5), 0) << i;
        EXPECT_EQ(a[i].slipping, b[i].slipping);
    }
}

// FNV-1a over the recorded floats and flags.
std::uint64_t hashRun(const std::vector<Sample>& run) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Sample& s : run) {
        unsigned char bytes[sizeof(float) * 5 + 2];
        std::memcpy(bytes, &s.speed, sizeof(float) * 5);
        bytes[sizeof(float) * 5] = s.slipping ? 1 : 0;
        bytes[sizeof(float) * 5 + 1] = static_cast<unsigned char>(s.gear);
        for (unsigned char b : bytes) {
            h ^= b;
            h *= 1099511628211ull;
        }
    }
    return h;
}

TEST(DriveLineBench, LaunchAndShiftMatchTheRecordedRun) {
    // Changes when the drive line's arithmetic changes; a commit that changes it on purpose
    // says why.
    EXPECT_EQ(hashRun(launchAndShift(300, 200)), kRecordedRunHash);
}

TEST(DriveLineBench, NeutralLeavesTheCarAndTheEngineApart) {
    DriveLineRig rig;
    rig.engine.setThrottleCommand(0.5f);
    rig.clutch->setEngagement(1.0f);
    for (int i = 0; i < 80; ++i)
        rig.step();
    // Nothing drives the axle: the tires hold the car where it stands.
    EXPECT_LT(std::fabs(rig.speed()), 0.1f);
    EXPECT_GT(rig.engine.engineSpeed, 1500.0f);
    EXPECT_EQ(rig.transmission._currentGear, GEAR_NEUTRAL);
}

// Braked hard at 60 ft/s, the rear slicks hold the axle with no more than their braking grip:
// through the clutch's hold in first gear with the clutch slipping on a touch of engagement, and
// through the coasting axle's hold with the clutch let go in gear or in neutral. Their braking
// peak (1.6 times the load) lies far below their driving one (3.8), and both holds, which test
// the required force against the driving peaks, once put the whole share on each tire (2.3 times
// its braking grip).
TEST(DriveLineBench, ABrakedAxleIsHeldWithinItsTiresBrakingGrip) {
    struct Case {
        const char* name;
        std::int32_t gear;
        float engagement;
    };
    const Case cases[] = {
        {"in gear, the clutch slipping", GEAR_FIRST, 0.015f},
        {"in gear, the clutch let go", GEAR_FIRST, 0.0f},
        {"in neutral", GEAR_NEUTRAL, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveLineRig rig;
        WMTF::Parameters slick;
        slick.mu0StarXAccel = 3.8f;
        slick.mu0StarXBraking = 1.6f;
        for (Wheel& w : rig.wheels)
            if (w._componentsPtr != nullptr)
                w._tire.getForceModel().init(slick);
        if (c.gear != GEAR_NEUTRAL)
            rig.transmission.engage(c.gear);
        rig.clutch->setEngagement(c.engagement);
        rig.brakes.mappedPedal = 1.0f;
        rig.brakes.maxTorque = 4000.0f;  // lb·ft: past the tires' braking grip, within their driving one
        const float speed = 60.0f;       // ft/s
        rig.motion.linearVelocity[1] = speed;
        for (Wheel& w : rig.wheels) {
            w._longitudinalSlipVelocity = speed;
            w._spinRate = speed / DriveLineRig::kRollingRadius;
        }
        const float pinion = speed / DriveLineRig::kRollingRadius / kRadPerSecondPerRpm * rig.differential.getRatio();
        rig.differential.setPinionShaftRPM(pinion);
        rig.transmission._inputSpeed = pinion * rig.transmission.getCurrentGearRatio();
        int held = 0;
        for (int i = 0; i < 20 && rig.speed() > 5.0f; ++i) {
            rig.step();
            SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(rig.speed()) + " ft/s");
            for (const Wheel& w : rig.wheels) {
                if (w._componentsPtr == nullptr)
                    continue;
                const WMTF& model = w._tire.getForceModel();
                const float brakingGrip = model.maxBrakingForce(w.getNormalForce(), w.getMuScale());
                EXPECT_LE(std::fabs(w._longitudinalForce), brakingGrip * 1.001f);
                EXPECT_LT(w._longitudinalForce, 0.0f);
                held += w._tire.staticHold ? 1 : 0;
            }
        }
        // The hold carried the axle.
        EXPECT_GT(held, 0);
    }
}

} // namespace

// Clutch: engagement requests and the anti-stall latch, the choice of torque model, lock-up and
// release, and the engine's limits in the slipping model.

#include "dynamics/support/drive_line_rig.h"
#include "dynamics/support/thrown_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykDynamicsTest::DriveLineRig;
using VykDynamicsTest::thrownText;
using namespace VykDynamics::VehicleSubSystems;

TEST(Clutch, EngagementIsClampedAndHeldOffByTheAntiStallLatch) {
    DriveLineRig rig;
    Clutch& c = *rig.clutch;
    c.setEngagement(-0.3f);
    EXPECT_EQ(c._engagement, 0.0f);
    c.setEngagement(1.7f);
    EXPECT_EQ(c._engagement, 1.0f);
    EXPECT_FALSE(c.isReleased());

    c._antiStallActive = true;
    rig.engine.throttle = 0.0f;
    c.setEngagement(0.5f);
    EXPECT_EQ(c._engagement, 1.0f);  // ignored
    c.setEngagement(0.01f);
    EXPECT_EQ(c._engagement, 0.01f);  // small requests pass
    EXPECT_TRUE(c.isReleased());
    rig.engine.throttle = 0.01f;
    c.setEngagement(0.5f);
    EXPECT_EQ(c._engagement, 0.5f);
    EXPECT_FALSE(c._antiStallActive);
    EXPECT_EQ(thrownText([&] { c = c; }), "Clutch::operator=: Unexpected use of operator=");
}

TEST(Clutch, FreeModelsRunInNeutralAndBelowOnePercentEngagement) {
    // (gear, engagement): the free-slipping model accelerates the input shaft by the clutch
    // torque alone.
    const std::pair<int, float> cases[] = {{GEAR_NEUTRAL, 1.0f}, {GEAR_FIRST, 0.009f}};
    for (auto [gear, engagement] : cases) {
        DriveLineRig rig;
        rig.transmission._currentGear = gear;
        rig.clutch->setEngagement(engagement);
        rig.engine.outputTorque = 100.0f;
        rig.engine.engineSpeed = 3000.0f;
        rig.clutch->computeTorques();
        const float tc = 500.0f * engagement;
        EXPECT_FLOAT_EQ(rig.clutch->_clutchTorque, tc) << gear;
        EXPECT_FLOAT_EQ(rig.transmission._inputAcceleration,
                        std::fmin(tc * 9.55f / rig.transmission._rotaryInertia, 60000.0f));
        EXPECT_FLOAT_EQ(rig.engine.engineSpeedRate, (100.0f - tc) * 9.55f / rig.engine.rotaryInertia);
        EXPECT_EQ(rig.transmission._inputTorque, 0.0f);
    }
}

TEST(Clutch, LockUpConservesMomentumAndNeedsMoreThanTenPoundFeet) {
    for (float torque : {11.0f, 10.0f}) {
        DriveLineRig rig;
        rig.transmission._currentGear = GEAR_FIRST;
        rig.engine.engineSpeed = 3000.0f;
        rig.transmission._inputSpeed = 2999.5f;  // inside the dead band
        rig.clutch->_clutchTorque = torque;
        const bool locked = rig.clutch->checkLockUp();
        EXPECT_EQ(locked, torque > 10.0f) << torque;
        EXPECT_EQ(rig.clutch->_slipping, !locked);
        if (!locked)
            continue;
        // Angular momentum referred to the input shaft, worked out separately.
        const double r = 2.4, rd = 50.0 / 15.0, bigR = r * rd;
        const double id = 0.1, it = rig.transmission._rotaryInertia, ie = rig.engine.rotaryInertia;
        const double iw = 2.0 * 0.6125;
        const double w = (2999.5 * (rd * rd * id + bigR * bigR * it + iw) + 3000.0 * bigR * bigR * ie) /
                         (iw + rd * rd * id + bigR * bigR * (it + ie));
        EXPECT_NEAR(rig.engine.engineSpeed, w, 1e-3);
        EXPECT_EQ(rig.transmission._inputSpeed, rig.engine.engineSpeed);
    }
}

TEST(Clutch, SlippingModelLimitsTheEnginesFall) {
    // An engine at 800 rpm whose acceleration works out at far below -100000 rpm/s is clamped
    // to -100000 and then, since it would pass zero within h = 0.01 s, falls by 90 % instead.
    DriveLineRig rig;
    rig.motion.subStepLength = 0.01f;
    rig.transmission._currentGear = GEAR_FIRST;
    rig.clutch->setEngagement(1.0f);
    rig.clutch->_torqueCapacity = 2000.0f;
    rig.engine.outputTorque = -1000.0f;
    rig.engine.engineSpeed = 800.0f;
    rig.clutch->computeTorques();
    EXPECT_FLOAT_EQ(rig.engine.engineSpeedRate, -0.9f * 800.0f / 0.01f);
    EXPECT_EQ(rig.engine.engineSpeed, 800.0f);

    rig.engine.engineSpeed = 499.0f;  // stalls
    rig.clutch->computeTorques();
    EXPECT_EQ(rig.engine.engineSpeed, 0.0f);
}

// Slipping in gear, the faces pass torque from the faster side to the slower: an engine slower
// than the input shaft is pulled up (engine braking), a faster one is held back, by the full
// capacity of 200 lb-ft at full engagement either way.
TEST(Clutch, SlippingInGearTorqueFollowsTheSlipDirection) {
    struct Row { float engineSpeed; float inputSpeed; float clutchTorque; };
    const Row rows[] = {{2000.0f, 3000.0f, -200.0f}, {3000.0f, 2000.0f, 200.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.engineSpeed);
        DriveLineRig rig;
        rig.transmission._currentGear = GEAR_FIRST;
        rig.clutch->_antiStallEnabled = false;
        rig.clutch->setEngagement(1.0f);
        rig.clutch->_torqueCapacity = 200.0f;
        rig.engine.outputTorque = 50.0f;
        rig.engine.engineSpeed = row.engineSpeed;
        rig.transmission._inputSpeed = row.inputSpeed;
        rig.clutch->beginSlip();
        rig.clutch->computeTorques();
        EXPECT_FLOAT_EQ(rig.clutch->_clutchTorque, row.clutchTorque);
        EXPECT_FLOAT_EQ(rig.engine.engineSpeedRate, (50.0f - row.clutchTorque) * 9.55f / rig.engine.rotaryInertia);
    }
}

TEST(Clutch, ReleaseWhenOverloadedAndTheAntiStallHelperRestartsTheEngine) {
    DriveLineRig rig;
    rig.transmission._currentGear = GEAR_FIRST;
    rig.clutch->_antiStallEnabled = false;
    rig.clutch->setEngagement(1.0f);
    rig.clutch->_slipping = false;
    rig.clutch->_clutchTorque = 501.0f;
    EXPECT_TRUE(rig.clutch->checkRelease());
    EXPECT_TRUE(rig.clutch->_slipping);

    rig.clutch->_antiStallEnabled = true;
    rig.clutch->_slipping = false;
    rig.clutch->_clutchTorque = 0.0f;
    rig.engine.engineSpeed = rig.engine.stallSpeed + 50.0f;
    rig.engine.throttle = 0.0f;
    EXPECT_TRUE(rig.clutch->checkRelease());
    EXPECT_TRUE(rig.clutch->_antiStallActive);
    EXPECT_EQ(rig.clutch->_engagement, 0.015f);
    EXPECT_EQ(rig.engine.engineSpeed, rig.engine.stallSpeed + 500.0f);
    EXPECT_EQ(rig.ignition.getState(), Ignition::On);
    EXPECT_EQ(rig.clutch->getSlipSign(), 1);
}

} // namespace

namespace {

// The helper once restarted an engine the driver had switched off, and switched the ignition
// back on, as soon as a gear dragged the engine below its stall speed: no car could be switched
// off in gear. With the ignition off it leaves the engine, the panel and the clutch alone.
TEST(Clutch, AntiStallLeavesAnEngineSwitchedOffAlone) {
    const struct {
        int switchOff;  // the panel switch toggled off: -1 none, 0 master, 1 ignition
        bool restarted;
    } rows[] = {{-1, true}, {0, false}, {1, false}};
    for (const auto& row : rows) {
        DriveLineRig rig;
        rig.transmission._currentGear = GEAR_FIRST;
        rig.clutch->_antiStallEnabled = true;
        rig.clutch->setEngagement(0.6f);
        if (row.switchOff >= 0)
            rig.ignition.setSwitches(row.switchOff, 0);
        rig.engine.state = row.switchOff >= 0 ? Engine::Off : Engine::Running;
        rig.engine.engineSpeed = rig.engine.stallSpeed - 200.0f;
        rig.engine.throttle = 0.0f;
        rig.clutch->checkRelease();
        SCOPED_TRACE(row.switchOff);
        EXPECT_EQ(rig.clutch->_antiStallActive, row.restarted);
        EXPECT_EQ(rig.engine.state, row.restarted ? Engine::Running : Engine::Off);
        EXPECT_EQ(rig.engine.engineSpeed, rig.engine.stallSpeed + (row.restarted ? 500.0f : -200.0f));
        EXPECT_EQ(rig.ignition.isIgnitionOn(), row.restarted);
        EXPECT_NEAR(rig.clutch->_engagement, row.restarted ? 0.015f : 0.6f, 1e-6f);
    }
}

TEST(Clutch, UnlockedDifferentialLeavesTheInGearModelsIdle) {
    DriveLineRig rig;
    rig.transmission._currentGear = GEAR_FIRST;
    rig.clutch->setEngagement(1.0f);
    rig.differential.isLocked = false;
    rig.transmission._inputTorque = 123.0f;
    rig.engine.engineSpeedRate = 7.0f;
    rig.clutch->computeTorques();
    EXPECT_EQ(rig.transmission._inputTorque, 123.0f);
    EXPECT_EQ(rig.engine.engineSpeedRate, 7.0f);
    EXPECT_TRUE(rig.transmission.isInGear());
}

// Braked in gear at speed with the clutch slipping on the anti-stall's engagement, the clutch's
// hold turns the braked rear slicks at the slip at which their own curve pulls the force the hold
// gives them, within what each tire's grip leaves beside its side force. (Turned at the slip that
// carries the force on their driving curve, a funny car's rear slicks pulled their braking grip on
// the held ticks and a third of it at the same slip on the ticks the clutch locked between: the
// braking pulsed between 1.3 and 2.1 g every tick from 126 to 74 mph. And held at their braking
// grip whatever their side force, a steered and braked pro stock car's rear tires pulled 1.2
// times their friction circle.)
TEST(Clutch, AHeldBrakedSlickTurnsAtTheSlipItsOwnCurvePullsItsShareAt) {
    struct Row {
        const char* name;
        float scale;  // the surface's friction scale
        float side;   // the lateral curve's coefficient at the tire's slip angle
    };
    const Row rows[] = {{"straight on the bare strip", 1.0f, 0.0f},
                        {"straight on the prepared strip", 1.8f, 0.0f},
                        {"turning on the bare strip", 1.0f, 1.0f}};
    WMTF::Parameters slick;
    slick.mu0StarXAccel = 3.8f;
    slick.mu0StarXBraking = 1.6f;
    slick.cX0 = 1.6f;
    slick.cY0 = 1.2f;
    slick.fSigma = slick.fMuX = 3000.0f;
    constexpr float kSpeed = 180.0f;  // ft/s
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DriveLineRig rig;
        rig.transmission._currentGear = GEAR_FIRST;
        rig.clutch->_antiStallEnabled = false;
        rig.clutch->setEngagement(0.015f);
        rig.clutch->beginSlip();
        rig.engine.outputTorque = 0.0f;
        rig.engine.engineSpeed = 1500.0f;
        for (int w : {2, 3}) {
            Wheel& wheel = rig.wheels[w];
            Tire& tire = wheel._tire;
            tire.getForceModel().init(slick);
            tire.v = kSpeed;
            tire.frictionScale = row.scale;
            tire.lateralCoefficient = -row.side;
            wheel._muScale = row.scale;
            wheel._brakeTorque = 3000.0f;  // lb ft, past the slick's braking grip at its load
            wheel._spinRate = kSpeed / DriveLineRig::kRollingRadius;
        }
        rig.transmission._inputSpeed = rig.wheels[2]._spinRate * rig.differential.getRatio() *
                                       rig.transmission.getCurrentGearRatio() * 60.0f / 6.2831855f;
        rig.clutch->computeTorques();
        for (int w : {2, 3}) {
            const Wheel& wheel = rig.wheels[w];
            const Tire& tire = wheel._tire;
            ASSERT_TRUE(tire.staticHold);
            const float share = tire.staticLongitudinalForce;
            const float fz = wheel.getNormalForce();
            const float grip = tire.getForceModel().maxBrakingForce(fz, row.scale);
            EXPECT_LT(share, -0.3f * grip) << "the hold brakes";
            EXPECT_LE(std::hypot(share, row.side * fz), grip * 1.001f) << "within the grip beside the side force";
            // The tire's own pull at the slip the hold turns it at.
            const float slip = wheel._spinRate * DriveLineRig::kRollingRadius / kSpeed - 1.0f;
            WMTF curve;
            curve.init(slick);
            curve.evaluate(fz, 0.0f, 0.0f, slip, slick.referencePressure, slick.referenceTemp, 1.0f, row.scale, 1.0f);
            EXPECT_NEAR(curve.fx, share, 0.01f * std::fabs(share)) << "at a slip of " << slip;
        }
    }
}

} // namespace

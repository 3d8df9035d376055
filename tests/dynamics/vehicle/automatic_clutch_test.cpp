// Top-fuel and pro-stock clutches: their automatic sequences, thresholds, lock-up schedule,
// thermal recovery, drag torques and capacities.

#include "dynamics/support/drive_line_rig.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/psc_clutch.h"
#include "dynamics/vehicle/top_fuel_clutch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykDynamicsTest::DriveLineRig;
using VykDynamicsTest::thrownText;
using namespace VykDynamics::VehicleSubSystems;

constexpr float kRadPerRpm = 6.2831855f / 60.0f;

struct TopFuelRig : DriveLineRig {
    TopFuelRig() : DriveLineRig(std::make_unique<TopFuelClutch>()) { motion.position[1] = -100.0f; }
    TopFuelClutch& tfc() { return static_cast<TopFuelClutch&>(*clutch); }
    // One evaluation with this throttle command and gear.
    AutoTopFuelClutchState run(float throttle, int gear) {
        engine.throttleCommand = throttle;
        transmission._currentGear = gear;
        tfc().computeTorques();
        return tfc().getState();
    }
};

TEST(TopFuelClutch, SequenceThroughTheRun) {
    TopFuelRig rig;
    // (throttle, gear) -> state; one evaluation may pass several transitions.
    struct Row {
        float throttle;
        int gear;
        AutoTopFuelClutchState state;
        float commanded;
    };
    const Row rows[] = {
        {0.1f, GEAR_FIRST, TFC_IDLE, 0.0f},            // exactly 0.1 is not "on"
        {0.5f, GEAR_FIRST, TFC_BURNOUT, 1.0f},
        {0.05f, GEAR_FIRST, TFC_BURNOUT, 1.0f},        // exactly 0.05 is not "off"
        {0.0f, GEAR_REVERSE, TFC_REVERSING, 0.0f},     // off, then reverse, in one evaluation
        {0.5f, GEAR_REVERSE, TFC_REVERSING, 0.0f},     // reversed: no second burn-out
        {0.0f, GEAR_FIRST, TFC_READY, 0.0f},
        {0.15f, GEAR_FIRST, TFC_READY, 0.0f},          // exactly 0.15 does not launch
        {0.9f, GEAR_FIRST, TFC_LAUNCHED, 1.0f},
        {0.0f, GEAR_FIRST, TFC_LIFTED, 1.0f},
        {0.9f, GEAR_FIRST, TFC_LAUNCHED, 1.0f},
        {0.9f, GEAR_REVERSE, TFC_READY, 0.0f},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(rig.run(r.throttle, r.gear), r.state) << r.throttle << " " << r.gear;
        EXPECT_EQ(rig.tfc()._commandedEngagement, r.commanded);
        EXPECT_EQ(rig.tfc()._burnout, r.state == TFC_BURNOUT);
        EXPECT_EQ(rig.tfc().isReleased(), r.state != TFC_BURNOUT && r.state != TFC_LAUNCHED);
    }
    EXPECT_EQ(rig.tfc()._engageCount, 1);
    EXPECT_TRUE(rig.tfc()._reversedAfterBurnout);
    EXPECT_EQ(rig.tfc()._engagement, 0.015f);  // never fully released
}

TEST(TopFuelClutch, AtTheLineOnTheFirstEvaluationGoesStraightToReady) {
    TopFuelRig rig;
    rig.engine.throttleStopEngaged = true;
    rig.motion.position[1] = -10.0f;
    EXPECT_EQ(rig.run(0.0f, GEAR_FIRST), TFC_READY);
    EXPECT_FALSE(rig.engine.throttleStopEngaged);
}

// A car made ready for a staged run far behind the line (the quick run's ignition spot) launches
// on its first throttle; it once started a burnout there and ran its timed pass on the wet
// burnout grip.
TEST(TopFuelClutch, SkipToStagedMakesTheSequenceReadyToLaunchAnywhere) {
    TopFuelRig rig;
    rig.engine.throttleStopEngaged = true;
    rig.tfc().skipToStaged();
    EXPECT_EQ(rig.tfc().getState(), TFC_READY);
    EXPECT_FALSE(rig.engine.throttleStopEngaged);
    EXPECT_EQ(rig.run(0.9f, GEAR_FIRST), TFC_LAUNCHED);
    EXPECT_FALSE(rig.tfc()._burnout);
}

TEST(TopFuelClutch, LockUpScheduleAfterTheLaunch) {
    TopFuelRig rig;
    TopFuelClutch::Settings s;
    s.timer1 = 0.9f;
    s.timer12 = 0.9f + 1.75f;
    s.timer123 = 0.9f + 1.75f + 2.5f;
    s.fraction1 = 0.3f;
    s.fraction2 = 0.65f;
    rig.tfc().setup(s);
    rig.tfc()._launchTime = 10.0f;
    const std::pair<float, float> cases[] = {{9.0f, 0.0f},     {10.45f, 0.15f}, {11.775f, 0.475f},
                                             {15.15f, 1.0f},   {30.0f, 1.0f}};
    for (auto [now, fraction] : cases)
        EXPECT_NEAR(rig.tfc().lockupFraction(now), fraction, 1e-5f) << now;
}

TEST(TopFuelClutch, CapacityDragAndBrake) {
    TopFuelRig rig;
    TopFuelClutch::Settings s;
    s.torqueWeightsPrimary = 0.002f;
    s.maxWindageTorque = 80.0f;
    rig.tfc().setup(s);
    rig.engine.engineSpeed = 20000.0f;  // taken as 15000
    rig.run(0.0f, GEAR_FIRST);
    const float w = 15000.0f * kRadPerRpm;
    EXPECT_FLOAT_EQ(rig.tfc()._torqueCapacity, w * w * 0.002f);
    EXPECT_EQ(rig.tfc()._minimumTorque, 80.0f);
    rig.brakes.pedal = 0.7f;  // full drag removal from 2/3 of the pedal on
    rig.run(0.0f, GEAR_FIRST);
    EXPECT_EQ(rig.tfc()._minimumTorque, 0.0f);

    // A preload of 100 fully locked up and no weights: never a negative capacity.
    s.torqueWeightsPrimary = 0.0f;
    s.torquePreload = 100.0f;
    rig.tfc().setup(s);
    rig.tfc()._launchTime = 1.0f;
    rig.motion.time = 50.0f;
    rig.run(0.0f, GEAR_FIRST);
    EXPECT_EQ(rig.tfc()._torqueCapacity, 0.0f);
    EXPECT_EQ(thrownText([&] { rig.tfc() = rig.tfc(); }), "TopFuelClutch::operator=: Unexpected use of operator=");
}

// The same car runs every run of an event. The drive train's reset before the next run returns
// the sequence to a new car's: a sequence left launched (engagement 1, lock-up complete on the
// last run's launch time) drove the car off the ignition spot before the start and blew the
// next run up.
TEST(TopFuelClutch, DriveTrainResetStartsTheSequenceOverAsOnANewCar) {
    TopFuelClutch::Settings s;
    s.torquePreload = 400.0f;
    s.torqueWeightsPrimary = 0.002f;
    s.torqueWeightsSecondary = 0.004f;
    s.fraction1 = 0.3f;
    s.fraction2 = 0.65f;
    TopFuelRig used, fresh;
    used.tfc().setup(s);
    fresh.tfc().setup(s);
    // A whole run: burn-out, back-up, launch at 12 s, lifted at the finish 5 s later.
    used.motion.time = 10.0f;
    used.run(0.5f, GEAR_FIRST);
    used.run(0.0f, GEAR_REVERSE);
    used.run(0.0f, GEAR_FIRST);
    used.motion.time = 12.0f;
    ASSERT_EQ(used.run(0.9f, GEAR_FIRST), TFC_LAUNCHED);
    used.motion.time = 17.0f;
    ASSERT_EQ(used.run(0.0f, GEAR_FIRST), TFC_LIFTED);

    used.driveTrain.resetAll();
    EXPECT_EQ(used.tfc().getState(), TFC_IDLE);
    EXPECT_TRUE(used.tfc().isReleased());
    EXPECT_FALSE(used.tfc()._burnout);
    EXPECT_FALSE(used.tfc()._launched);
    EXPECT_LE(used.tfc()._launchTime, 0.0f);
    EXPECT_EQ(used.tfc()._engageCount, 0);
    EXPECT_FALSE(used.tfc()._reversedAfterBurnout);

    // The next run's first evaluations, idling and then the burn-out, match a new car's.
    used.motion.time = 40.0f;
    fresh.motion.time = 40.0f;
    for (float throttle : {0.0f, 0.5f}) {
        EXPECT_EQ(used.run(throttle, GEAR_FIRST), fresh.run(throttle, GEAR_FIRST)) << throttle;
        EXPECT_EQ(used.tfc()._commandedEngagement, fresh.tfc()._commandedEngagement) << throttle;
        EXPECT_FLOAT_EQ(used.tfc()._torqueCapacity, fresh.tfc()._torqueCapacity) << throttle;
        EXPECT_EQ(used.tfc()._lockupTravel, fresh.tfc()._lockupTravel) << throttle;
    }
    EXPECT_EQ(used.tfc().getState(), TFC_BURNOUT);
}

TEST(TopFuelClutch, ManualModeTakesTheDriversPedal) {
    // With the sequence off the commanded engagement would otherwise stay 0 and overwrite the
    // driver's clutch input every evaluation.
    TopFuelRig rig;
    TopFuelClutch::Settings s;
    s.autoClutchEna = false;
    rig.tfc().setup(s);
    rig.tfc().setEngagement(0.6f);
    rig.run(0.9f, GEAR_FIRST);
    EXPECT_FLOAT_EQ(rig.tfc()._engagement, 0.6f);
    EXPECT_EQ(rig.tfc().getState(), TFC_IDLE);
    rig.tfc().setEngagement(0.0f);
    rig.run(0.9f, GEAR_FIRST);
    EXPECT_EQ(rig.tfc()._engagement, 0.015f);
}

struct ProStockRig : DriveLineRig {
    ProStockRig() : DriveLineRig(std::make_unique<PscClutch>()) {
        PscClutch::Settings s;
        s.maximumTorque = 1000.0f;  // switch torques 100 and 900
        s.thermalC0 = 0.5f;
        s.maxWindageTorque = 60.0f;
        psc().setup(s);
    }
    PscClutch& psc() { return static_cast<PscClutch&>(*clutch); }
    AutoPscClutchState run(float torque, bool lineLock, int gear = GEAR_FIRST) {
        clutch->_engineTorqueIn = torque;
        brakes.lineLockFitted = true;
        brakes.setLineLock(lineLock);
        transmission._currentGear = gear;
        psc().computeTorques();
        return psc().getState();
    }
};

TEST(PscClutch, SequenceFromTheTorqueSignalAndTheLineLock) {
    ProStockRig rig;
    struct Row {
        float torque;
        bool lineLock;
        AutoPscClutchState state;
        bool primeLimiter;
    };
    const Row rows[] = {
        {900.0f, true, PSC_IDLE, true},        // equal to the high switch torque: nothing
        {950.0f, true, PSC_BURNOUT, true},
        {100.0f, true, PSC_BURNOUT, true},     // equal to the low switch torque: nothing
        {50.0f, true, PSC_STAGED, false},
        {50.0f, false, PSC_STAGED, false},     // released below the high torque: no launch
        {950.0f, false, PSC_BURNOUT, true},    // and the later torque re-enters the burn-out
        {50.0f, true, PSC_STAGED, false},
        {950.0f, false, PSC_LAUNCHED, true},   // release and torque together: launch
        {50.0f, false, PSC_LIFTED, false},
        {950.0f, false, PSC_LAUNCHED, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(rig.run(r.torque, r.lineLock), r.state) << r.torque << " " << r.lineLock;
        EXPECT_EQ(rig.engine.primeRevLimiterEngaged, r.primeLimiter);
        EXPECT_EQ(rig.psc().isReleased(), r.state == PSC_IDLE || r.state == PSC_STAGED || r.state == PSC_LIFTED);
    }
    // Reverse after the launch stages again and blocks a second burn-out from then on.
    EXPECT_EQ(rig.run(50.0f, false, GEAR_REVERSE), PSC_STAGED);
    EXPECT_EQ(rig.run(950.0f, false, GEAR_REVERSE), PSC_STAGED);
    EXPECT_TRUE(rig.psc()._reversedAfterBurnout);
}

TEST(PscClutch, RevLimiterReadsAsHighTorqueAndLaunchesAStagedCar) {
    ProStockRig rig;
    rig.psc().skipToStaged();
    ASSERT_EQ(rig.psc().getState(), PSC_STAGED);
    rig.engine.revLimiterActive = true;
    rig.engine.setThrottleCommand(1.0f);
    EXPECT_EQ(rig.run(0.0f, false), PSC_LAUNCHED);
}

// A burn-out ended with the throttle closed releases the clutch, which selects the lower staging
// limiter while the engine still turns above it: the limiter latches as the engine coasts down.
// That is no driver on the throttle, so the clutch stays released (it re-engaged every other
// step and braked the car on its engine).
TEST(PscClutch, ClosedThrottleOnTheLimiterDoesNotReengageTheClutch) {
    ProStockRig rig;
    ASSERT_EQ(rig.run(950.0f, true), PSC_BURNOUT);
    rig.engine.setThrottleCommand(0.0f);
    ASSERT_EQ(rig.run(-200.0f, false), PSC_STAGED);
    EXPECT_FALSE(rig.engine.primeRevLimiterEngaged);
    rig.engine.revLimiterActive = true;
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(rig.run(-200.0f, false), PSC_STAGED) << step;
        EXPECT_EQ(rig.psc()._engagement, 0.015f);
    }
    // Back on the throttle against the limiter it burns out again, as before.
    rig.engine.setThrottleCommand(1.0f);
    EXPECT_EQ(rig.run(-200.0f, false), PSC_BURNOUT);
}

TEST(PscClutch, ThermalRecoveryDragFadeAndCapacity) {
    ProStockRig rig;
    rig.psc()._thermalFilterEnabled = false;
    rig.psc()._thermalDt = 1.0f;
    rig.psc()._launchTime = 2.0f;
    const std::pair<float, float> cases[] = {{2.0f, 0.5f}, {2.5f, 0.875f}, {3.0f, 1.0f}, {4.0f, 1.0f}};
    for (auto [now, factor] : cases) {
        rig.motion.time = now;
        rig.run(500.0f, false);
        EXPECT_FLOAT_EQ(rig.psc()._thermalFactor, factor) << now;
    }
    // Drag at 5000 rpm: half the maximum, faded with the car's speed.
    rig.engine.engineSpeed = 5000.0f;
    rig.motion.linearVelocity[1] = 10.0f;
    rig.run(500.0f, false);
    EXPECT_FLOAT_EQ(rig.psc()._windageTorque, 60.0f * 0.5f * (1.0f - 9.0f / 19.0f));
    rig.motion.linearVelocity[1] = 25.0f;
    rig.run(500.0f, false);
    EXPECT_EQ(rig.psc()._windageTorque, 0.0f);

    rig.psc()._torqueWeightsPrimary = 0.001f;
    rig.engine.engineSpeed = 12000.0f;  // taken as 10000
    rig.run(500.0f, false);
    const float w = 10000.0f * kRadPerRpm;
    EXPECT_FLOAT_EQ(rig.psc()._torqueCapacity, w * w * 0.001f);
}

} // namespace

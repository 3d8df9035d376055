// Differential limits, ratio, loss torque and hold; drive-train protocol and sub-steps.

#include "dynamics/support/drive_line_rig.h"
#include "dynamics/support/thrown_text.h"

#include <gtest/gtest.h>

namespace {

using VykDynamicsTest::DriveLineRig;
using VykDynamicsTest::thrownText;
using namespace VykDynamics::VehicleSubSystems;

// One differential is carried through all the steps below, so each block starts from the teeth,
// speed and loss settings that the one before it left behind.
TEST(Differential, PinionLimitsRatioAndLoss) {
    DriveLineRig rig;
    Differential& d = rig.differential;
    // The range is not symmetric: -1500 is pulled up to -1000, while with 10 and 40 teeth 15000 is
    // cut to about 14006.6.
    d._pinionSpeed = -1500.0f;
    d.limitPinionSpeed();
    EXPECT_EQ(d._pinionSpeed, -1000.0f);
    d.setTeeth(10, 40);
    d._pinionSpeed = 15000.0f;
    d.limitPinionSpeed();
    EXPECT_FLOAT_EQ(d._pinionSpeed, 14006.604f);

    // Fractional tooth counts are truncated only in the stored integers, 15 and 50. The ratio
    // keeps the fractions: 50.2 / 15.7 is about 3.197, where 50 / 15 would give 3.333.
    d.init(15.7f, 50.2f, 67.5f, -0.005f, 0.1f);
    EXPECT_EQ(d._pinionTeeth, 15);
    EXPECT_EQ(d._ringTeeth, 50);
    EXPECT_FLOAT_EQ(d.getRatio(), 50.2f / 15.7f);
    EXPECT_EQ(d.lossTorque(0.0f), 67.5f);
    // Loss follows the magnitude of the speed: 67.5 - 0.005 x 10000 = 17.5. Using the signed speed
    // would give 117.5.
    EXPECT_EQ(d.lossTorque(-10000.0f), 17.5f);
    EXPECT_EQ(thrownText([&] { d.init(0.0f, 50.0f, 0.0f, 0.0f, 0.1f); }),
              "Differential::init: Differential tooth counts must be positive");

    d.isLocked = false;
    EXPECT_EQ(thrownText([&] { d.setPinionShaftRPM(300.0f); }),
              "Differential::setPinionShaftRPM: _setPinionShaftRPM not yet implemented for Differential not isLocked");
    // The speed is stored before the throw, so a caller that catches the error still finds 300 in
    // the pinion.
    EXPECT_EQ(d._pinionSpeed, 300.0f);
    EXPECT_EQ(thrownText([&] { d = d; }), "Differential::operator=: Unexpected use of operator=");
}

TEST(Differential, NeutralHoldKeepsOrReleasesAgainstTheGroundReaction) {
    // Held in neutral: a ground reaction smaller than the resisting torques keeps the hold.
    for (float tireTorque : {50.0f, 500.0f}) {
        DriveLineRig rig;
        Differential& d = rig.differential;
        // Opposite signs in the previous and current speed make the pinion pass through zero,
        // which is the condition that lets checkHold take hold.
        d._previousPinionSpeed = 10.0f;
        d._pinionSpeed = -10.0f;
        EXPECT_TRUE(d.checkHold());
        EXPECT_TRUE(d._held);
        EXPECT_EQ(rig.wheels[3]._rotConstraint, 1);
        d._currentLoss = 60.0f;  // x ratio 3.33 = 200 lb·ft
        // The torque is halved over the two rear wheels, so their sum is the loop value: 50 stays
        // under the 200 limit and keeps the hold, 500 exceeds it and releases.
        rig.wheels[2]._tireTorque = rig.wheels[3]._tireTorque = tireTorque / 2.0f;
        const bool released = d.checkRelease();
        EXPECT_EQ(released, tireTorque > 200.0f) << tireTorque;
        EXPECT_EQ(d._held, !released);
    }
}

// All three checks have something to do here: the clutch speeds are 0.5 apart, and the input shaft
// and the pinion both change sign. Joining the checks with a short-circuiting "or" would stop
// after the clutch and fail the later expectations.
TEST(DriveTrain, LockPassRunsEveryCheckEvenAfterALockUp) {
    DriveLineRig rig;
    rig.transmission._currentGear = GEAR_FIRST;
    rig.engine.engineSpeed = 3000.0f;
    rig.transmission._inputSpeed = 2999.5f;
    rig.clutch->_clutchTorque = 50.0f;
    rig.transmission._previousInputSpeed = -1.0f;  // and the input shaft passes zero
    rig.differential._previousPinionSpeed = 1.0f;
    rig.differential._pinionSpeed = -1.0f;
    EXPECT_TRUE(rig.driveTrain.lockPass());
    EXPECT_FALSE(rig.clutch->_slipping);
    EXPECT_TRUE(rig.transmission._driveLineHeld);
    EXPECT_EQ(rig.differential._previousPinionSpeed, -1.0f);  // its check ran too
    EXPECT_FALSE(rig.wheels[2]._selfIntegratedSpin);
}

TEST(DriveTrain, ReleasePassOnlyAtRungeKuttaStagesZeroAndFour) {
    DriveLineRig rig;
    for (int stage = 0; stage <= 5; ++stage) {
        rig.driveTrain.evaluate(stage);
        EXPECT_EQ(rig.driveTrain.getSkipReleasePass(), stage != 0 && stage != 4) << stage;
    }
    // With integration type 2 the stage argument does not decide: stage 3, skipped under type 0,
    // now runs the release pass and is reported as stage 4.
    rig.motion.integrationType = 2;
    rig.driveTrain.evaluate(3);
    EXPECT_FALSE(rig.driveTrain.getSkipReleasePass());
    EXPECT_EQ(rig.driveTrain.getStage(), 4);
    rig.motion.integrationType = 0;
    EXPECT_EQ(thrownText([&] { rig.driveTrain = rig.driveTrain; }), "DriveTrain::operator=: Unexpected use of operator=");
}

// An evaluation that runs its release pass ends with each wheel's spin store (previous spin
// rate and slip ratio); a skipped one leaves the store alone, so a spin passing zero between
// two stored evaluations locks the wheel at the next lock pass.
TEST(DriveTrain, WheelsStoreTheirSpinOnlyAtEvaluationsThatRunTheReleasePass) {
    DriveLineRig rig;
    Wheel& rear = rig.wheels[2];
    ASSERT_NE(rear._componentsPtr, nullptr);
    struct Case {
        int type;
        int stage;
        bool stores;
    };
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {0, 2, false}, {0, 3, false}, {0, 4, true},
                          {1, 2, true}, {2, 0, true}};
    for (const Case& c : cases) {
        rig.motion.integrationType = c.type;
        // The rig is shared by all cases, so these four fields are set again each time. -99
        // differs from both live values, so equality afterwards can only come from a store.
        rear._spinRate = 7.0f;
        rear._tire.sigma = 0.25f;
        rear._previousSpinRate = -99.0f;
        rear._previousSlipRatio = -99.0f;
        rig.driveTrain.evaluate(c.stage);
        EXPECT_EQ(rear._previousSpinRate == rear._spinRate, c.stores) << c.type << " " << c.stage;
        EXPECT_EQ(rear._previousSlipRatio == rear._tire.sigma, c.stores) << c.type << " " << c.stage;
        // A mismatch alone could also mean that some other value was written; the untouched -99
        // rules that out.
        if (!c.stores) {
            EXPECT_EQ(rear._previousSpinRate, -99.0f);
        }
    }
}

TEST(DriveTrain, SubStepsOfItsOwnStep) {
    DriveLineRig rig;
    struct Case {
        float step;
        float reference;
        int count;
        float subStep;
    };
    const Case cases[] = {
        {0.02f, 0.025f, 4, 0.005f},       // 3.2 + 0.9999 truncated
        {0.0125f, 0.02f, 2, 0.00625f},
        {0.01f, 0.00625f, 1, 0.01f},      // the reference step: one sub-step of the whole
    };
    for (const Case& c : cases) {
        // The count is step / 0.00625 + 0.9999, truncated, which rounds fractions up but leaves
        // whole quotients alone: 0.0125 gives 2.9999, hence 2. In the last row the formula would
        // give 2 (1.6 + 0.9999), but a reference of 0.00625 forces 1.
        rig.motion.stepLength = c.step;
        rig.motion.referenceStep = c.reference;
        rig.driveTrain.computeSubSteps();
        EXPECT_EQ(rig.driveTrain.getSubStepCount(), c.count) << c.step;
        EXPECT_FLOAT_EQ(rig.driveTrain.getSubStep(), c.subStep);
    }
}

TEST(DriveTrain, ResetRestartsTheEngineAndClearsTheDriveLine) {
    DriveLineRig rig;
    // The launch first moves the drive line away from its starting state, so the zero speeds
    // expected below have to come from the reset.
    rig.launch(0.5f, 60);
    rig.transmission._resetGear = GEAR_NEUTRAL;
    rig.driveTrain.resetAll();
    // The engine comes back running at 500 above its stall speed, not at zero like the pinion and
    // the wheel, and the slipping clutch lets those speeds differ.
    EXPECT_EQ(rig.engine.engineSpeed, rig.engine.stallSpeed + 500.0f);
    EXPECT_EQ(rig.engine.state, Engine::Running);
    EXPECT_TRUE(rig.clutch->_slipping);
    EXPECT_EQ(rig.transmission._currentGear, GEAR_NEUTRAL);
    EXPECT_EQ(rig.differential._pinionSpeed, 0.0f);
    EXPECT_EQ(rig.wheels[2]._spinRate, 0.0f);
}

} // namespace

// Tire component: size, slip ratio and angle, debounced flags, the static solve, pressure and
// the thermal switch; spin rates for a slip.

#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/environmental_conditions.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using VykDynamicsTest::thrownText;
using namespace VykDynamics;
using namespace VykDynamics::VehicleSubSystems;

constexpr float kRadius = 1.2f;  // ft

struct TireRig {
    TireRig() {
        motion.mass = 50.0f;
        chassis.setMotion(&motion);
        chassis.setWheel(WheelIndex::LeftFront, &wheel);
        wheel._normalForce = 1000.0f;
        wheel._tire.rollingRadius = kRadius;
    }
    Tire& tire() { return wheel._tire; }
    // The tire's load times its rolling coefficient 0.01, at its rolling radius.
    float rollingTorque() const { return kRadius * 1000.0f * 0.01f; }

    MotionModels::CarMotionState motion;
    Chassis chassis;
    Wheel wheel;
};

TEST(Tire, SizeGivesRadiiAndLabel) {
    Tire tire;
    EXPECT_EQ(tire.getSizeLabel(), "325/35-ZR16");
    const float loaded = (325.0f * 0.00328084f * 35.0f * 0.01f + 16.0f * 0.083333336f * 0.5f) * 0.97f;
    EXPECT_FLOAT_EQ(tire.getLoadedRadius(), loaded);
    EXPECT_FLOAT_EQ(tire.freeRadius, loaded / 0.97f);
    EXPECT_FLOAT_EQ(tireRadius(325.0f, 35.0f, 16.0f, 0.97f), loaded);
    EXPECT_EQ(thrownText([&] { tire._updateSlip(); }), "Tire::_updateSlip: Null wheelPtr");
    EXPECT_EQ(thrownText([&] { tire._updateForces(); }), "Tire::_updateForces: Null wheelPtr");
    EXPECT_EQ(thrownText([&] { Tire copy(tire); }), "Tire::Tire copy constructor: Unexpected use of copy constructor");
}

TEST(Tire, SlipRatioAndDirectionTable) {
    struct Case {
        float spin;   // rad/s
        float v;      // ft/s
        float sigma;
        float direction;
        bool driving;
    };
    const Case cases[] = {
        {10.0f, 10.0f, 1.0f - 10.0f / 12.0f, 1.0f, true},
        {5.0f, 10.0f, 6.0f / 10.0f - 1.0f, -1.0f, false},
        {5.0f, -10.0f, 1.0f - 10.0f / 6.0f, 1.0f, true},          // clamped to -1 below
        {-10.0f, 10.0f, 1.0f - 10.0f / 12.0f, -1.0f, true},
        {-10.0f, -5.0f, 1.0f - 5.0f / 12.0f, -1.0f, true},
        {-5.0f, -10.0f, 6.0f / 10.0f - 1.0f, 1.0f, false},
        {0.5f, 0.0f, -1.0f, 1.0f, true},                          // |wr| <= 1: -1
        {0.5f, 0.9f, 0.6f - 1.0f, -1.0f, false},                  // |v| <= 1: |wr| - 1
    };
    for (const Case& c : cases) {
        TireRig rig;
        rig.wheel._spinRate = c.spin;
        rig.wheel._longitudinalSlipVelocity = c.v;
        rig.tire()._updateSlip();
        EXPECT_FLOAT_EQ(rig.tire().sigma, std::fmax(c.sigma, -1.0f)) << c.spin << " " << c.v;
        EXPECT_EQ(rig.tire().direction, c.direction);
        EXPECT_EQ(rig.tire().driving, c.driving);
    }
}

TEST(Tire, SmallSlipAnglesReadZero) {
    TireRig rig;
    rig.wheel._longitudinalSlipVelocity = 20.0f;
    rig.wheel._lateralSlipVelocity = 20.0f * 0.00087f;
    rig.tire()._updateSlip();
    EXPECT_EQ(rig.tire().alpha, 0.0f);
    rig.wheel._lateralSlipVelocity = 1.0f;
    rig.tire()._updateSlip();
    EXPECT_FLOAT_EQ(rig.tire().alpha, std::atan2(1.0f, 20.0f));
    rig.wheel._rigidMode = true;  // the one-body car below 2 ft/s sideways and 30 ft/s
    rig.tire()._updateSlip();
    EXPECT_EQ(rig.tire().alpha, 0.0f);
    rig.wheel._lateralSlipVelocity = 2.5f;
    rig.tire()._updateSlip();
    EXPECT_NE(rig.tire().alpha, 0.0f);
}

TEST(Tire, LockFlagNeedsFiveLockedPassesAndFiveFreeOnes) {
    TireRig rig;
    rig.wheel._longitudinalSlipVelocity = 30.0f;
    rig.tire().getForceModel().sigmaPeak = 0.15f;
    const bool pattern[] = {true, true, true, true, true, false, false, false, false, false};
    const bool expected[] = {false, false, false, false, true, true, true, true, true, false};
    for (int i = 0; i < 10; ++i) {
        rig.wheel._spinRate = pattern[i] ? 0.0f : 25.0f;  // locked, or rolling freely
        rig.tire()._updateSlip();
        EXPECT_EQ(rig.tire().lockFlag, expected[i]) << i;
    }
}

// A standing wheel's brakes and rolling resistance once took the sign of its spin noise: at
// rest the rolling resistance pushed the car backward and a brake pushed it forward or backward
// with its whole torque. Held, they carry only the drive torque beyond their size.
TEST(Tire, StandingWheelIsHeldByItsBrakesWithoutBeingPushed) {
    struct Case {
        float drive, brake;  // ft lb
        float spinNoise;     // rad/s
        float netTorque;     // ft lb the tire carries, beyond the rolling resistance r
    };
    const float r = TireRig().rollingTorque();
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},          // rolling resistance alone
        {0.0f, 500.0f, -0.01f, 0.0f},      // braked, spinning back by a hair
        {0.0f, 500.0f, 0.01f, 0.0f},       // braked, spinning forward by a hair
        {400.0f, 500.0f, 0.0f, 0.0f},      // the brake holds the drive
        {800.0f, 500.0f, 0.0f, 800.0f - 500.0f - r},
        {-800.0f, 500.0f, 0.0f, -800.0f + 500.0f + r},
    };
    for (const Case& c : cases) {
        TireRig rig;
        rig.wheel._wasInContact = true;
        rig.wheel._inContact = true;
        rig.wheel._driveTorque = c.drive;
        rig.wheel._brakeTorque = c.brake;
        rig.wheel._spinRate = c.spinNoise;
        rig.tire()._updateSlip();
        rig.wheel.evaluateTireAndSpin();  // the tire's static solve, then the wheel's spin step
        SCOPED_TRACE(testing::Message() << c.drive << " " << c.brake << " " << c.spinNoise);
        EXPECT_TRUE(rig.tire().staticHold);
        EXPECT_FLOAT_EQ(rig.wheel._rollingTorque, r);
        EXPECT_NEAR(rig.wheel._longitudinalForce, c.netTorque / kRadius, 0.001f);
        EXPECT_NEAR(rig.wheel._netTorque, c.netTorque, 0.001f);
        EXPECT_NEAR(rig.wheel._spinAccn, 0.0f, 0.001f);
    }
}

// Rolling resistance counts the weight on the tire once: the load times 0.01 at the rolling
// radius, whatever the car's mass (the static share of the car's weight was once added to the
// load, doubling the resistance), and nothing on an unloaded tire.
TEST(Tire, RollingResistanceCountsTheWeightOnce) {
    struct Case {
        float carMass;  // slug
        float load;     // lb
        float torque;   // ft lb
    };
    const Case cases[] = {{50.0f, 1000.0f, kRadius * 10.0f}, {80.0f, 1000.0f, kRadius * 10.0f},
                          {50.0f, 350.0f, kRadius * 3.5f},   {50.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        TireRig rig;
        rig.motion.mass = c.carMass;
        rig.wheel._normalForce = c.load;
        rig.tire()._updateSlip();
        rig.tire()._updateForces();
        EXPECT_FLOAT_EQ(rig.wheel._rollingTorque, c.torque) << c.carMass << " " << c.load;
    }
}

// A locked wheel creeping below 1 ft/s resists the creep in proportion to it; at rest it once
// pushed the car backward with nine tenths of its brake and rolling torque.
TEST(Tire, LockedSlowWheelResistsItsCreepAndNothingAtRest) {
    for (float v : {0.5f, -0.5f, 0.0f, 0.999f}) {
        TireRig rig;
        rig.wheel._rotConstraint = 1;
        rig.wheel._brakeTorque = 100.0f;
        rig.wheel._longitudinalSlipVelocity = v;
        rig.tire()._updateSlip();
        rig.tire()._updateForces();
        const float expected = -v * 0.9f * (rig.rollingTorque() + 100.0f) / kRadius;
        EXPECT_NEAR(rig.wheel._longitudinalForce, expected, 0.001f) << v;
        EXPECT_EQ(rig.wheel._spinRate, 0.0f);
    }
}


// A rolling wheel braked past its grip slides. Its force once took the whole brake torque over
// the radius, some 4,000 lb from a tire with 1,000 lb on it, and stopped the car at several g.
// Whatever the brake, the spin and the sub-step, the sliding tire carries at most its grip,
// against the motion.
TEST(Tire, SlidingBrakedTireCarriesNoMoreThanItsGrip) {
    struct Case {
        float brake;     // ft lb
        float spinShare; // of the rolling spin rate
        float subStep;   // s
    };
    const Case cases[] = {
        {5000.0f, 1.0f, 0.0f},       {5000.0f, 1.0f, 1.0f / 240.0f}, {5000.0f, 0.5f, 1.0f / 240.0f},
        {5000.0f, 0.02f, 1.0f / 240.0f}, {2500.0f, 0.9f, 1.0f / 960.0f}, {20000.0f, 1.0f, 1.0f / 60.0f},
    };
    constexpr float kSpeed = 60.0f;  // ft/s
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brake << " " << c.spinShare << " " << c.subStep);
        TireRig rig;
        rig.motion.subStepLength = c.subStep;
        rig.wheel._wasInContact = true;
        rig.wheel._inContact = true;
        rig.wheel._brakeTorque = c.brake;
        rig.wheel._longitudinalSlipVelocity = kSpeed;
        rig.wheel._spinRate = c.spinShare * kSpeed / kRadius;
        rig.tire()._updateSlip();
        rig.wheel.evaluateTireAndSpin();
        const float grip = rig.tire().getForceModel().maxLongitudinalForce(1000.0f, rig.tire().frictionScale);
        ASSERT_GT(grip, 0.0f);
        EXPECT_FALSE(rig.tire().staticHold);
        EXPECT_LE(rig.wheel._longitudinalForce, 0.0f);
        EXPECT_LE(std::fabs(rig.wheel._longitudinalForce), grip * 1.0001f) << "grip " << grip;
        // The brake beyond the grip goes to the wheel's spin, not the car: at speed the spin
        // runs down to the slip its tire carries best and no further, and a wheel turning slower
        // than that (come down on the ground after its brake ran it down in the air) is brought
        // up to it.
        const float target = rig.tire().spinRateForSlip(rig.tire().sigmaT, kSpeed);
        if (rig.wheel._spinRate > target)
            EXPECT_LE(rig.wheel._spinAccn, 0.0f);
        else
            EXPECT_GE(rig.wheel._spinAccn, 0.0f);
    }
}

// A wheel braked far past its grip, the ground running under it at a steady speed, its spin
// stepped as the car motion steps it (locked once it passes through zero). At speed it keeps
// turning at the slip its tire carries best; a dragster's front wheel braked at 330 mph once stood
// still within milliseconds and slid on at the locked tire's lesser grip, its wheel speed reading 2
// to 7 mph while the car ran 480 ft/s. At every speed the tire pulls with its whole grip and no
// more: from 60 mph on it once pulled with the brake's whole torque over its radius, five times
// its grip, and the braking fell by half as the car slowed through 60 mph. A wheel that comes
// down on the ground turning slowly (its brake ran it down while it hopped) turns again: a
// dragster's front wheel so landed at 280 mph once stayed at 4 ft/s for the rest of the stop. A
// slow wheel still locks.
TEST(Tire, WheelBrakedPastItsGripAtSpeedKeepsTurning) {
    struct Case {
        float speed;      // ft/s
        float brake;      // ft lb
        float spinShare;  // of the rolling spin rate at the start
        bool turns;       // the wheel still turns a quarter second on
    };
    const Case cases[] = {
        {484.0f, 2250.0f, 1.0f, true},    // a dragster's front wheel at 330 mph on a full pedal
        {412.0f, 2250.0f, 0.01f, true},   // the same come down on the strip at 4 ft/s after a hop
        {200.0f, 5000.0f, 1.0f, true},
        {200.0f, 5000.0f, 0.3f, true},
        {100.0f, 5000.0f, 1.0f, true},
        {89.0f, 5000.0f, 1.0f, true},     // either side of 60 mph: the same grip
        {87.0f, 5000.0f, 1.0f, true},
        {60.0f, 20000.0f, 1.0f, true},
        {30.0f, 2250.0f, 1.0f, true},     // a burnout roll stopped on the brakes
        {8.0f, 5000.0f, 1.0f, false},     // a crawl: the wheel locks as its torques say
    };
    constexpr float kStep = 1.0f / 240.0f;  // s
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " ft/s, " << c.brake << " ft lb");
        TireRig rig;
        rig.motion.subStepLength = kStep;
        rig.wheel._wasInContact = true;
        rig.wheel._inContact = true;
        rig.wheel._brakeTorque = c.brake;
        rig.wheel._longitudinalSlipVelocity = c.speed;
        rig.wheel._spinRate = c.spinShare * c.speed / kRadius;
        float grip = 0.0f;
        for (int i = 0; i < 60; ++i) {
            rig.tire()._updateSlip();
            rig.wheel.evaluateTireAndSpin();
            grip = rig.tire().getForceModel().maxLongitudinalForce(1000.0f, rig.tire().frictionScale);
            ASSERT_LE(std::fabs(rig.wheel._longitudinalForce), grip * 1.0001f) << "step " << i;
            rig.wheel.saveSpinState();
            rig.wheel._spinRate += rig.wheel._spinAccn * kStep;
            rig.wheel._addRotationConstraint();
        }
        const float tread = rig.wheel._spinRate * kRadius;  // ft/s
        if (c.turns) {
            EXPECT_EQ(rig.wheel._rotConstraint, 0) << "locked";
            // At the slip the tire carries best, some tenths below the ground's speed.
            EXPECT_GT(tread, 0.5f * c.speed);
            EXPECT_LT(tread, c.speed);
            EXPECT_GT(c.brake / rig.tire().getRollingRadius(), 1.1f * grip) << "braked past its grip";
            EXPECT_LT(rig.wheel._longitudinalForce, -0.95f * grip) << "pulls with its whole grip";
        } else {
            EXPECT_EQ(rig.wheel._rotConstraint, 1) << "a crawling wheel braked past its grip locks";
            EXPECT_EQ(tread, 0.0f);
        }
    }
}

// The brake stops a slowly turning wheel and never turns it the other way: a front wheel braked
// near rest was carried past zero within one step, to 5-6 ft/s backward at the rim. It comes to
// a stop and stays there.
TEST(Tire, BrakeStopsASlowWheelWithoutTurningItBackward) {
    struct Case {
        float ground;  // ft/s
        float tread;   // ft/s at the rim, at the start
        float brake;   // ft lb
    };
    const Case cases[] = {
        {0.2f, 2.0f, 2250.0f},   // creeping forward, the wheel still turning on
        {0.0f, 1.5f, 20000.0f},  // at rest, a hard brake
        {-0.3f, -2.0f, 2250.0f}, // rolling back
        {5.0f, 5.0f, 5000.0f},   // rolling slowly with the car
    };
    constexpr float kStep = 1.0f / 240.0f;  // s
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ground << " ft/s, tread " << c.tread << " ft/s, " << c.brake << " ft lb");
        TireRig rig;
        rig.motion.subStepLength = kStep;
        rig.wheel._wasInContact = true;
        rig.wheel._inContact = true;
        rig.wheel._brakeTorque = c.brake;
        rig.wheel._longitudinalSlipVelocity = c.ground;
        rig.wheel._spinRate = c.tread / kRadius;
        for (int i = 0; i < 30; ++i) {
            rig.tire()._updateSlip();
            rig.wheel.evaluateTireAndSpin();
            rig.wheel.saveSpinState();
            rig.wheel._spinRate += rig.wheel._spinAccn * kStep;
            ASSERT_GE(rig.wheel._spinRate * c.tread, 0.0f) << "turned backward at step " << i;
            rig.wheel._addRotationConstraint();
        }
        EXPECT_EQ(rig.wheel._spinRate, 0.0f) << "stopped by its brake, the wheel stands still";
    }
}

// A wheel creeping on its brake holds the car with no more than its tire's grip at its load,
// whether it is locked or held turning by the line lock: 0.9 of a hard brake's torque over the
// radius would pull with many times the grip (a line-locked pro stock car's front tires so pulled
// past their grip while it crept in its burn-out). A light brake holds with 0.9 of its torque.
TEST(Tire, ABrakedWheelCreepingOnTheGroundHoldsWithNoMoreThanItsGrip) {
    struct Case {
        const char* name;
        bool lineLock;  // held by the line lock, else locked by its brake
        float brake;    // ft lb
        float creep;    // ft/s
    };
    const Case cases[] = {
        {"locked, hard brake", false, 20000.0f, 0.9f},
        {"locked, hard brake, creeping back", false, 20000.0f, -0.6f},
        {"line-locked, hard brake", true, 20000.0f, 0.5f},
        {"line-locked, hard brake, creeping back", true, 20000.0f, -0.5f},
        {"line-locked, light brake", true, 100.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TireRig rig;
        BrakeSystem brakes;
        brakes.lineLockFitted = true;
        brakes.setLineLock(c.lineLock);
        rig.chassis.attachBrakeSystem(&brakes);
        rig.wheel._wasInContact = true;
        rig.wheel._inContact = true;
        rig.wheel._rotConstraint = c.lineLock ? 0 : 1;
        rig.wheel._brakeTorque = c.brake;
        rig.wheel._longitudinalSlipVelocity = c.creep;
        rig.tire()._updateSlip();
        rig.wheel.evaluateTireAndSpin();
        const float grip = rig.tire().getForceModel().maxLongitudinalForce(1000.0f, rig.tire().frictionScale);
        ASSERT_GT(grip, 0.0f);
        EXPECT_TRUE(rig.tire().staticHold);
        // Against the creep: a share of the brake and rolling torque, as the hold fades in with
        // the creep, or the grip where that share is more.
        const float share = c.lineLock ? std::clamp(c.creep / 0.25f, -1.0f, 1.0f) : c.creep;
        const float held = share * 0.9f * (rig.rollingTorque() + c.brake) / kRadius;
        const float expected = -std::clamp(held, -grip, grip);
        EXPECT_NEAR(rig.wheel._longitudinalForce, expected, 1e-3f * grip) << "grip " << grip;
        EXPECT_LE(std::fabs(rig.wheel._longitudinalForce), grip * 1.0001f);
    }
}

TEST(Tire, NoLoadNoForce) {
    TireRig rig;
    rig.wheel._normalForce = 0.05f;
    rig.wheel._spinRate = 30.0f;
    rig.wheel._longitudinalSlipVelocity = 20.0f;
    rig.wheel._lateralSlipVelocity = 3.0f;
    rig.tire()._updateSlip();
    rig.tire()._updateForces();
    EXPECT_EQ(rig.wheel._longitudinalForce, 0.0f);
    EXPECT_EQ(rig.wheel._lateralForce, 0.0f);
    EXPECT_EQ(rig.wheel._spinRate, 30.0f);  // no static solve
}

// The friction scale is the burn-out water scale times the weather's track profile at the world
// contact point (y down the strip, x across it); no profile, no factor.
TEST(Tire, FrictionScaleFollowsTheWeathersTrackProfile) {
    VykTrack::EnvironmentalConditions::destroyInstance();
    TireRig rig;
    rig.wheel._spinRate = 10.0f;
    rig.wheel._contactPointWorld[0] = 2.0f;
    rig.wheel._contactPointWorld[1] = 400.0f;
    rig.tire()._updateForces();
    EXPECT_EQ(rig.wheel._muScale, 1.0f);

    auto profile = std::make_unique<VykTrack::TrackSurfaceProfile>();
    const float expected = profile->getTractionFactor(400.0f, 2.0f);
    ASSERT_NE(expected, 1.0f);
    VykTrack::EnvironmentalConditions::getSingletonPtr()->setTrackProfile(std::move(profile));
    rig.tire()._updateForces();
    EXPECT_EQ(rig.wheel._muScale, expected);
    // At the start line the launch area's traction applies.
    rig.wheel._contactPointWorld[1] = -5.0f;
    rig.tire()._updateForces();
    const VykTrack::TrackSurfaceProfile& kept = *VykTrack::EnvironmentalConditions::getSingletonPtr()->getTrackProfile();
    EXPECT_FLOAT_EQ(rig.wheel._muScale, kept.startTraction * kept.temperatureFactor);
    VykTrack::EnvironmentalConditions::destroyInstance();
}

TEST(Tire, SpinRateForSlip) {
    TireRig rig;
    const Tire& t = rig.tire();
    EXPECT_FLOAT_EQ(t.spinRateForSlip(1.5f, 12.0f), 12.0f / (kRadius * 0.05f));
    EXPECT_EQ(t.spinRateForSlip(-1.5f, 12.0f), 0.0f);
    EXPECT_FLOAT_EQ(t.spinRateForSlip(-0.25f, -12.0f), -12.0f * 0.75f / kRadius);
    EXPECT_FLOAT_EQ(t.spinRateForSlip(0.5f, 12.0f), 12.0f / (kRadius * 0.5f));
    EXPECT_FLOAT_EQ(t.spinRateForSlip(0.99f, 12.0f), 12.0f / (kRadius * 0.05f));
}

TEST(Tire, PressureOutsideItsRangeCountsAsTheReference) {
    TireRig rig;
    rig.tire().kR = 0.5f;
    rig.wheel._tireRateCopy = 1000.0f;
    rig.tire().kS = 1.0f;
    const float nominal = rig.tire().getLoadedRadius() / 0.97f;
    const std::pair<float, float> cases[] = {{70.0f, 1.0f}, {0.2f, 1.0f}, {48.0f, 1.5f}};
    for (auto [pressure, ratio] : cases) {
        rig.tire().hotPressure = pressure;
        rig.tire()._updatePressure();
        EXPECT_FLOAT_EQ(rig.tire().freeRadius, 1.5f * ratio / (ratio * 0.5f + 1.0f) * nominal) << pressure;
        EXPECT_FLOAT_EQ(rig.wheel._tireRate, 1000.0f * 2.0f * ratio / (ratio + 1.0f));
    }
}

// A drag slick grows with its spin: at the reference pressure the free radius gains 0.0005 ft and
// the tire rate 20 lb/ft per rad/s of spin, whichever way the wheel turns (a top-fuel rear at
// 300 rad/s stands 0.15 ft taller and twice as stiff as at rest).
TEST(Tire, FreeRadiusAndRateGrowWithTheSpin) {
    TireRig rig;
    rig.tire().radiusGrowth = 0.0005f;
    rig.tire().rateGrowth = 20.0f;
    rig.wheel._tireRateCopy = 6000.0f;
    rig.tire().hotPressure = 32.0f;  // the force model's reference: no pressure effect
    const float nominal = rig.tire().getLoadedRadius() / 0.97f;
    for (float spin : {0.0f, 300.0f, -300.0f}) {
        SCOPED_TRACE(spin);
        rig.wheel._spinRate = spin;
        rig.tire()._updatePressure();
        EXPECT_FLOAT_EQ(rig.tire().freeRadius, nominal + 0.0005f * std::fabs(spin));
        EXPECT_FLOAT_EQ(rig.wheel._tireRate, 6000.0f + 20.0f * std::fabs(spin));
    }
}

TEST(Tire, ThermalModelOffKeepsTheTreadAtTheReferenceTemperature) {
    TireRig rig;
    rig.tire()._updateThermal();
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(rig.tire().getNode(i).getTemperature(), 190.0f + 459.67f);

    // On: the cold pressure holds at 540 R; a hotter gas raises it.
    rig.tire().thermalModel = 1;
    rig.tire().coldPressure = 10.0f;
    rig.tire().convectionCoef = rig.tire().convectionCoef200 = 1.0f;
    for (int i = 0; i < 3; ++i)
        rig.tire().getNode(i).init("tread", 0.4f, 5.0f, 1.0f, 1.0f, 540.0f, 540.0f);
    rig.tire().getNode(3).init("gas", 0.2f, 0.5f, 0.01f, 1.0f, 540.0f, 540.0f);
    rig.tire()._updateThermal();
    EXPECT_NEAR(rig.tire().hotPressure, 10.0f, 1e-4f);
}

} // namespace

namespace {

TEST(Tire, LateralOverrideAndItsOwnThermalStep) {
    TireRig rig;
    rig.wheel._longitudinalSlipVelocity = 30.0f;
    rig.wheel._spinRate = 25.0f;
    rig.wheel._lateralSlipVelocity = 3.0f;
    rig.tire().lateralOverride = true;
    rig.tire().lateralOverrideForce = -42.0f;
    rig.tire()._updateSlip();
    rig.tire()._updateForces();
    EXPECT_EQ(rig.wheel._lateralForce, -42.0f);
    EXPECT_NE(rig.tire().fy, -42.0f);
    rig.wheel._latConstraint = 1;  // a constrained direction keeps the wheel's force
    rig.wheel._lateralForce = 5.0f;
    rig.tire()._updateForces();
    EXPECT_EQ(rig.wheel._lateralForce, 5.0f);

    // The own thermal step replaces the motion's step.
    rig.tire().thermalModel = 1;
    rig.tire().convectionCoef = rig.tire().convectionCoef200 = 1.0f;
    for (int i = 0; i < 3; ++i)
        rig.tire().getNode(i).init("tread", 0.4f, 5.0f, 1.0f, 1.0f, 540.0f, 600.0f);
    rig.tire().getNode(3).init("gas", 0.2f, 0.5f, 0.01f, 1.0f, 540.0f, 540.0f);
    rig.tire().ownThermalStep = true;
    rig.tire().ownThermalStepLength = 0.0f;
    rig.tire().fx = rig.tire().fy = 0.0f;
    rig.tire()._updateThermal();
    EXPECT_EQ(rig.tire().getNode(0).getTemperature(), 600.0f);  // a zero step changes nothing
}

} // namespace

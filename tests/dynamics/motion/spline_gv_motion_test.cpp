// The tow vehicle's spline-following motion.

#include "car_motions_local.h"
#include "core/error.h"
#include "core/math/hermite3_bspline.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/spline_gv_motion.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "track/drive_line_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using VykCarMotionTest::kStart;
using VykCarMotionTest::TowCar;
using VykDynamics::MotionModels::SplineGVMotion;
using VykDynamicsTest::SampleDynamics;
using VykTrack::DriveLinePoint;
namespace CarChannel = VykDynamics::CarChannel;

constexpr float kDt = 1.0f / 60.0f;

// The constructor wires the car, device and clock but builds no motion, because SplineGVMotion
// looks for the drive line as it is constructed. A test therefore lays its line through game first
// and calls make() afterwards.
struct SplineRig {
    SplineRig() {
        game.device = &device;
        vehicle.setClock(&clocks.master);
        const float front[3] = {3.0f, 5.0f, 0.0f};
        const float rear[3] = {3.0f, -5.0f, 0.0f};
        for (int i = 0; i < 4; ++i)
            vehicle.setWheelPoint(i, i < 2 ? front : rear);  // a 10 ft wheelbase
    }
    // The factory owns a vehicle's own motion; here the rig does.
    SplineGVMotion* make() {
        // If the constructor throws, reset is never reached and owned keeps what it held.
        owned.reset(new SplineGVMotion(&vehicle, &device, false));
        return owned.get();
    }
    // The pedal channels are written once and then hold for the whole run of ticks. The clock
    // advances before each stepPass1, so that every step has kDt of new time to integrate.
    void drive(SplineGVMotion& motion, float throttle, float brake, int ticks = 1) {
        device.getChannel(CarChannel::kAcceleration).floatValue = throttle;
        device.getChannel(CarChannel::kBrake).floatValue = brake;
        for (int i = 0; i < ticks; ++i) {
            clocks.advance(kDt);
            motion.stepPass1();
        }
    }
    VykDynamicsTest::ClockFixture clocks;
    TowCar game;
    VykDynamics::BaseCarVirtualInputDevice device{"Tow", 16};
    VykDynamics::BasicGVehicle vehicle{&game, nullptr};
    // Declared last so that it is destroyed first: the motion holds pointers to vehicle and
    // device, which must still exist while its destructor runs.
    std::unique_ptr<SplineGVMotion> owned;
};

// Opens _controls to the tests, so that pedal values can be set directly and the derivatives
// evaluated without a device reading or a clock tick.
struct SplineExposed : SplineGVMotion {
    using SplineGVMotion::_controls;
    using SplineGVMotion::SplineGVMotion;
};

TEST(SplineMotion, DriveLineIsRequiredToStart) {
    SampleDynamics config;
    SplineRig rig;
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { rig.make(); }),
              "SplineGVMotion::_initState: getCurrentDLP() null but required");
    // A constructor that throws must not leave the vehicle pointing at the motion that was never
    // completed.
    EXPECT_EQ(rig.vehicle.getFullMotion(), nullptr);
}

TEST(SplineMotion, BrakingFadesOutAtStandstill) {
    SampleDynamics config;
    SplineRig rig;
    rig.game.straight({100.0f});
    auto* motion = new SplineExposed(&rig.vehicle, &rig.device, false);
    rig.owned.reset(motion);
    EXPECT_EQ(rig.vehicle.getFullMotion(), motion);
    // Half a foot per second along the line. No step is taken between the two evaluations, so they
    // differ only in the pedals: full brake gives -16.087 ft/s², full throttle 9.652 ft/s².
    rig.vehicle.worldVelocity()[1] = 0.5f;
    motion->_controls.brake = 1.0f;
    motion->_controls.throttle = 0.0f;
    motion->_updateRKDerivatives(0);
    EXPECT_NEAR(motion->getLongitudinalAcceleration(), -0.5f * 32.174f, 1e-4f);
    motion->_controls.brake = 0.0f;
    motion->_controls.throttle = 1.0f;
    motion->_updateRKDerivatives(0);
    EXPECT_NEAR(motion->getLongitudinalAcceleration(), 0.3f * 32.174f, 1e-4f);
}

TEST(SplineMotion, LongStepWalksThroughSeveralShortSplines) {
    SampleDynamics config;
    SplineRig rig;
    rig.game.straight({2.0f, 2.0f, 2.0f, 2.0f, 100.0f});
    SplineGVMotion* motion = rig.make();
    motion->setSpeed(300.0f);  // 5 ft in one tick
    rig.drive(*motion, 0.0f, 0.0f);
    const float travelled = 300.0f * kDt;
    // The 5 ft step uses up two whole splines of 2 ft, which is why 4 is subtracted below: the
    // distance restarts on each spline, while the pose's y keeps counting along the whole line.
    EXPECT_EQ(rig.game.currentIndex(), 2);
    EXPECT_NEAR(motion->getDistance(), kStart + travelled - 4.0f, 1e-3f);
    EXPECT_NEAR(rig.vehicle.pose().row(3)[1], kStart + travelled, 1e-3f);
    EXPECT_NEAR(rig.game.getPathParameter(), motion->getDistance(), 1e-6f);
}

TEST(SplineMotion, StoppedWithTheBrakeOnItRestsUntilTheThrottleOpens) {
    SampleDynamics config;
    SplineRig rig;
    rig.game.straight({100.0f});
    SplineGVMotion* motion = rig.make();
    rig.drive(*motion, 0.0f, 0.5f);
    EXPECT_TRUE(rig.game.getTowFlag());
    // A throttle of 0.005 is too small to end the rest. Speed and distance are compared exactly,
    // since a resting vehicle must not creep at all over the ten ticks.
    rig.drive(*motion, 0.005f, 0.0f, 10);
    EXPECT_EQ(motion->getSpeed(), 0.0f);
    EXPECT_EQ(motion->getDistance(), kStart);
    rig.drive(*motion, 0.5f, 0.0f, 10);
    EXPECT_FALSE(rig.game.getTowFlag());
    EXPECT_GT(motion->getSpeed(), 0.0f);
    EXPECT_GT(motion->getDistance(), kStart);
}

// With the curvature's sign, the yaw rate turns the vehicle the way the path bends on both
// bends, and the wheels steer the same way; the steering shown stays within 0.5 rad.
TEST(SplineMotion, YawRateAndSteeringFollowTheBendEitherWay) {
    SampleDynamics config;
    for (const float sign : {1.0f, -1.0f}) {
        // A fresh rig for each bend, so that no speed, steering or pose carries over from the
        // other.
        SplineRig rig;
        rig.game.bend(100.0f, sign);
        SplineGVMotion* motion = rig.make();
        motion->setSpeed(40.0f);
        // Half a second at about 40 ft/s covers some 20 ft of the 100 ft radius, a turn of roughly
        // 0.2 rad. Multiplying by sign below lets one comparison serve both bends.
        rig.drive(*motion, 0.0f, 0.0f, 30);
        const float yawRate = rig.vehicle.angularVelocity()[2];
        // Right (sign +1) is a negative rate about z up; about v/r in size.
        EXPECT_LT(yawRate * sign, 0.0f) << sign;
        EXPECT_NEAR(std::fabs(yawRate), 40.0f / 100.0f, 0.1f) << sign;
        EXPECT_GT(motion->getSteerShown() * sign, 0.0f) << sign;
        EXPECT_LE(std::fabs(motion->getSteerShown()), 0.5f);
        // The forward axis turned towards the bend: x grows to the right.
        EXPECT_GT(rig.vehicle.pose().m[1][0] * sign, 0.0f) << sign;
        EXPECT_GT(rig.vehicle.pose().row(3)[0] * sign, 0.0f) << sign;
    }
}

TEST(SplineMotion, SteeringShownIsComputedAsAtTenFeetPerSecondWhenSlower) {
    SampleDynamics config;
    SplineRig rig;
    rig.game.bend(20.0f, 1.0f);
    SplineGVMotion* motion = rig.make();
    motion->setSpeed(5.0f);
    // Here the wheelbase is 10 ft and κ is 1/20, so at a steady 5 ft/s the target is 10 · 0.05 / 4
    // = 0.125 rad, well inside the limit.
    rig.drive(*motion, 0.0f, 0.0f, 120);
    // Target wheelbase·v²κ / 10² = wheelbase·κ/4 at 5 ft/s, limited to 0.5.
    EXPECT_LE(motion->getSteerShown(), 0.5f);
    EXPECT_GT(motion->getSteerShown(), 0.0f);
}

} // namespace

namespace {

TEST(SplineMotion, StartAtDistanceZeroCountsFromTheSplinesEnd) {
    SampleDynamics config;
    SplineRig rig;
    rig.game.straight({30.0f, 30.0f});
    // Set before make(), because the starting distance is taken from the path parameter during
    // construction. Zero or less is added to the spline's length: 30 + 0 = 30 here, and 30 - 10 =
    // 20 after the reset below.
    rig.game.setPathParameter(0.0f);
    SplineGVMotion* motion = rig.make();
    EXPECT_NEAR(motion->getDistance(), 30.0f, 1e-4f);
    EXPECT_NEAR(rig.vehicle.pose().row(3)[1], 30.0f, 1e-4f);
    rig.game.setPathParameter(-10.0f);
    motion->reset();
    EXPECT_NEAR(motion->getDistance(), 20.0f, 1e-4f);
}

} // namespace

namespace {

// A closed drive line whose splines have no length used to be walked for ever in one step; the
// walk is bounded and the vehicle stays at the end of the spline it reached.
TEST(SplineMotion, ClosedDriveLineOfEmptySplinesDoesNotHangTheStep) {
    SampleDynamics config;
    SplineRig rig;
    rig.game.add(QmPoint3(0, 10, 0));
    rig.game.add(QmPoint3(0, 10, 0));
    // Linking the second point back to the first closes the loop, so the walk never meets an end
    // of the line that would stop it.
    rig.game.points[1]->setNext(rig.game.points[0].get());
    for (int i = 0; i < 2; ++i) {
        rig.game.splines.push_back(std::make_unique<VykMath::Hermite3BSpline>(QmPoint3(), QmPoint3(), QmPoint3(), QmPoint3()));
        // Both ends coincide, so the spline has zero length and passing it uses up none of the 0.5
        // ft that one tick at 30 ft/s asks for.
        rig.game.splines.back()->setLine(QmPoint3(0, 10, 0), QmPoint3(0, 10, 0));
    }
    rig.game.start();
    SplineGVMotion* motion = rig.make();
    motion->setSpeed(30.0f);
    rig.drive(*motion, 0.0f, 0.0f);
    EXPECT_EQ(motion->getDistance(), 0.0f);
    EXPECT_NEAR(rig.vehicle.pose().row(3)[1], 10.0f, 1e-5f);
}

} // namespace

#pragma once
// Shared rigs of the car-motion tests: a dynamics car on the drive-line bench's components with
// its game car, input device and clock, and test forms of the motions that expose their state.

#include "dynamics/motion/car.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/simple_gv_motion.h"
#include "dynamics/motion/towed_gv_motion.h"
#include "dynamics/support/drive_line_rig.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/vehicle/car_channel_ids.h"

namespace VykCarMotionTest {

using VykDynamics::MotionModels::SimpleGVMotion;
using VykDynamics::MotionModels::TowedGVMotion;

struct TestSimple : SimpleGVMotion {
    using SimpleGVMotion::SimpleGVMotion;
    using SimpleGVMotion::_controls;
    using SimpleGVMotion::_engineBrakeTorque;
    using SimpleGVMotion::_engineRpm;
    using SimpleGVMotion::_followGroundEnabled;
    using SimpleGVMotion::_forwardSpeed;
    using SimpleGVMotion::_gearRatio;
    using SimpleGVMotion::_idleRpm;
    using SimpleGVMotion::_lateralG;
    using SimpleGVMotion::_lowRpm;
    using SimpleGVMotion::_onGround;
    using SimpleGVMotion::_stepSize;
    using SimpleGVMotion::_tireRadius;
    using SimpleGVMotion::_topRpm;
    using SimpleGVMotion::_torqueFull;
    using SimpleGVMotion::_torqueRpm;
};

struct TestTowed : TowedGVMotion {
    using TowedGVMotion::TowedGVMotion;
};

// A car on the bench's components (rear-wheel drive, first to fifth gear), held by no motion
// until a test makes one. The car deletes the simple and towed motions it is given.
struct CarRig {
    static constexpr float kMass = 62.16f;  // slug
    static constexpr float kWheelbase = 9.0f;  // ft

    // fourTires: every wheel on the bench carries the car (else only the rear pair is wired).
    explicit CarRig(bool withChassis = true, bool fourTires = false)
        : line(std::make_unique<VykDynamics::VehicleSubSystems::Clutch>(), fourTires) {
        game.device = &device;
        if (withChassis)
            car.setChassis(&line.chassis);
        car.setScalar(VykDynamics::Body::kMass, kMass);
        car.setClock(&clocks.master);
        car.setWheelbase(kWheelbase);
    }
    void press(std::int32_t channel) { device.getChannel(channel).intValue = 1; }
    void setValue(std::int32_t channel, float value) { device.getChannel(channel).floatValue = value; }
    void releaseButtons() {
        for (std::int32_t id = 0; id < VykDynamics::CarChannel::kCount; ++id)
            device.getChannel(id).intValue = 0;
    }

    VykDynamicsTest::ClockFixture clocks;
    VykDynamicsTest::DriveLineRig line;
    VykDynamicsTest::FakeCar game;
    VykDynamics::BaseCarVirtualInputDevice device{"Car", 16};
    VykDynamics::Car car{&game, nullptr};
};

} // namespace VykCarMotionTest

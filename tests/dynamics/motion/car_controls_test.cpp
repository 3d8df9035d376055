// The driver's controls applied to the car's components.

#include "car_motions_local.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car_controls.h"
#include "dynamics/vehicle/aerodynamics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykCarMotionTest::CarRig;
using VykDynamics::MotionModels::CarControls;
using VykDynamics::MotionModels::VehicleControls;
namespace CarChannel = VykDynamics::CarChannel;
namespace Sub = VykDynamics::VehicleSubSystems;

const float kStill[3] = {};

TEST(CarControls, ContinuousControlsReachTheComponents) {
    CarRig rig(true, true);
    CarControls controls(&rig.car, false);
    VehicleControls c;
    c.steering = -0.4f;
    c.throttle = 0.7f;
    c.brake = 0.3f;
    c.clutchEngagement = 0.6f;
    controls.apply(c, rig.device, 0.0f, kStill);
    EXPECT_EQ(rig.line.engine.throttleCommand, 0.7f);
    EXPECT_EQ(rig.line.brakes.pedal, 0.3f);
    EXPECT_EQ(rig.line.brakes.mappedPedal, rig.line.brakes.mapPedal(0.3f));
    EXPECT_NEAR(rig.line.clutch->_engagement, 0.6f, 1e-6f);
    // A held tick disengages the clutch.
    rig.press(CarChannel::kHoldXY);
    controls.apply(c, rig.device, 0.0f, kStill);
    EXPECT_TRUE(controls.isHeld());
    EXPECT_EQ(rig.line.clutch->_engagement, 0.0f);
}

TEST(CarControls, CarHeldAtRestIsLetGoOnThrottleWithThreeWheelsDown) {
    const struct {
        int wheelsDown;
        float throttle;
        int held;
    } rows[] = {{4, 0.0f, 1}, {4, 0.00002f, 0}, {2, 1.0f, 1}, {3, 0.5f, 0}};
    for (const auto& row : rows) {
        CarRig rig(true, true);
        for (int i = 0; i < 4; ++i)
            rig.line.wheels[i]._inContact = i < row.wheelsDown;
        rig.car.setHeldFlag(1);
        CarControls controls(&rig.car, false);
        VehicleControls c;
        c.throttle = row.throttle;
        controls.apply(c, rig.device, 0.0f, kStill);
        EXPECT_EQ(rig.car.getHeldFlag(), row.held) << row.wheelsDown << " " << row.throttle;
    }
}

// The "Parachute" button used to be read and dropped, so no chute ever opened: it asks the
// chute once, and a press after that asks nothing more.
TEST(CarControls, ParachuteButtonAsksTheChuteToDeploy) {
    CarRig rig;
    VykDynamics::DynamicsConfig config{VykScript::DynamicsData()};
    Sub::Aerodynamics aerodynamics(config);
    const float point[3] = {0.0f, -10.0f, 2.0f};  // ft, chassis frame
    aerodynamics.getParachute(0).setup(0.3f, 0.35f, point, 60.0f, 1.0f, 0.0f);  // never fails
    rig.line.chassis.setAerodynamics(&aerodynamics);
    CarControls controls(&rig.car, false);
    VehicleControls c;
    controls.apply(c, rig.device, 0.0f, kStill);
    EXPECT_FALSE(aerodynamics.getParachute(0).isDeployRequested());
    c.parachute = true;
    controls.apply(c, rig.device, 0.0f, kStill);
    EXPECT_TRUE(aerodynamics.getParachute(0).isDeployRequested());
    EXPECT_FALSE(aerodynamics.getParachute(1).isDeployRequested());
    controls.apply(c, rig.device, 0.0f, kStill);
    EXPECT_TRUE(aerodynamics.getParachute(0).isDeployRequested());
    rig.line.chassis.setAerodynamics(nullptr);
}

TEST(CarControls, FuelFlowSwitchCyclesTheValve) {
    CarRig rig;
    rig.line.engine.fuelValveEnabled = true;
    CarControls controls(&rig.car, false);
    VehicleControls c;
    c.fuelFlowSwitch = true;
    const struct {
        float from, to;
    } rows[] = {{0.0f, 0.5f}, {0.005f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {0.995f, 0.0f}};
    for (const auto& row : rows) {
        rig.line.engine.fuelValve = row.from;
        controls.apply(c, rig.device, 0.0f, kStill);
        EXPECT_EQ(rig.line.engine.fuelValve, row.to) << row.from;
    }
    rig.line.engine.fuelValveEnabled = false;  // the engine does not allow it
    rig.line.engine.fuelValve = 0.5f;
    controls.apply(c, rig.device, 0.0f, kStill);
    EXPECT_EQ(rig.line.engine.fuelValve, 0.5f);
}

TEST(CarControls, ButtonsShiftOnPressOrOnRelease) {
    const struct {
        bool onRelease;
        int upState;
        int expected;  // gear index after the tick, from first gear (2)
    } rows[] = {{false, 1, 3}, {false, -1, 2}, {true, 1, 1}, {true, -1, 3}};
    for (const auto& row : rows) {
        CarRig rig;
        rig.line.transmission.engage(Sub::GEAR_FIRST);
        CarControls controls(&rig.car, row.onRelease);
        VehicleControls c;
        if (row.onRelease && row.upState == -1) {  // the press on the tick before
            rig.device.getChannel(CarChannel::kUpshift).intValue = 1;
            controls.apply(c, rig.device, 0.0f, kStill);
        }
        rig.device.getChannel(CarChannel::kUpshift).intValue = row.upState;
        controls.apply(c, rig.device, 0.0f, kStill);
        EXPECT_EQ(rig.line.transmission._currentGear, row.expected) << row.onRelease << " " << row.upState;
    }
}

// "Ignition" is a button: each press toggles the ignition switch. Switching it on while the
// engine is not running, or being in gear with the engine not running, engages the starter for
// that tick; otherwise the starter button stays open.
TEST(CarControls, IgnitionButtonTogglesTheSwitchAndStartsAStoppedEngine) {
    const struct {
        bool pressed;
        bool ignitionBefore;
        int engineState;
        bool inGear;
        bool ignitionAfter;
        bool starter;
    } rows[] = {
        {true, true, Sub::Engine::Running, false, false, false},   // the first press switches off
        {true, false, Sub::Engine::Off, false, true, true},        // the next one on, and cranks
        {true, false, Sub::Engine::Running, false, true, false},   // on with the engine running
        {false, true, Sub::Engine::Off, false, true, false},       // no press, out of gear
        {false, true, Sub::Engine::Stalling, true, true, true},    // in gear and not running
        {false, true, Sub::Engine::Running, true, true, false},
    };
    for (const auto& row : rows) {
        CarRig rig;
        if (!row.ignitionBefore)
            rig.line.ignition.setSwitches(1, 0);
        rig.line.engine.state = row.engineState;
        if (row.inGear)
            rig.line.transmission.engage(Sub::GEAR_FIRST);
        CarControls controls(&rig.car, false);
        VehicleControls c;
        c.flagAfterIgnition = false;  // the control read clears the latch every tick
        c.ignition = row.pressed;
        controls.apply(c, rig.device, 0.0f, kStill);
        EXPECT_EQ(rig.line.ignition.isIgnitionOn(), row.ignitionAfter) << row.pressed << row.ignitionBefore;
        EXPECT_EQ(rig.line.ignition.isStarterEngaged(), row.starter) << row.pressed << row.ignitionBefore;
        EXPECT_EQ(rig.line.ignition.getSwitch(3), row.starter ? 1 : 0);
    }
}

TEST(CarControls, AutoShiftToggleFlipsOnceAndClearsTheButton) {
    CarRig rig;
    CarControls controls(&rig.car, false);
    VehicleControls c;
    const bool before = rig.line.transmission.getAutoShift()._enabled;
    rig.press(CarChannel::kAutoShiftToggle);
    controls.apply(c, rig.device, 0.0f, kStill);
    EXPECT_NE(rig.line.transmission.getAutoShift()._enabled, before);
    EXPECT_EQ(rig.device.getChannelValue(CarChannel::kAutoShiftToggle), 0);
    controls.apply(c, rig.device, 0.0f, kStill);
    EXPECT_NE(rig.line.transmission.getAutoShift()._enabled, before);
}

TEST(CarControls, RunawayBodySpeedResetsTheCarUnlessHeld) {
    const struct {
        float vx, vy;
        bool held;
        int resets;
    } rows[] = {{600.0f, 0.0f, false, 0},  {600.01f, 0.0f, false, 1}, {0.0f, -600.01f, false, 1},
                {600.01f, 0.0f, true, 0},  {NAN, 0.0f, false, 1},
                // A dragster at full throttle past the finish on its rev limiter runs on.
                {0.0f, 546.0f, false, 0}};
    for (const auto& row : rows) {
        CarRig rig;
        CarControls controls(&rig.car, false);
        if (row.held)
            rig.press(CarChannel::kHoldXY);
        rig.press(CarChannel::kReset);
        const float v[3] = {row.vx, row.vy, 0.0f};
        VehicleControls c;
        controls.apply(c, rig.device, 0.0f, v);
        EXPECT_EQ(rig.game.resets, row.resets) << row.vx << " " << row.vy << " " << row.held;
        EXPECT_EQ(rig.device.getChannelValue(CarChannel::kReset), row.resets == 1 ? 0 : 1);
    }
}

} // namespace

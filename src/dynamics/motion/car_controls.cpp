/*
 * Passes one tick's driver controls to the chassis parts, then deals with shifting and a runaway
 * car. Pedals, steering and most switches arrive in the controls struct; the hold, the shift
 * buttons, traction control and the automatic shifter's toggle are read from the device. Order
 * matters: the hold is read and the shift flag cleared first, manual shifting may then set the
 * flag, and automatic shifting runs only if both are false. A missing component skips its own
 * step.
 */
#include "dynamics/motion/car_controls.h"

#include "dynamics/motion/car.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/wheel.h"

#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

using namespace VehicleSubSystems;

constexpr float kReleaseThrottle = 0.00001f;
constexpr float kValveTolerance = 0.01f;
constexpr float kAutoShiftThrottle = 0.05f;
constexpr std::int32_t kEngineRunning = 2;  // the engine's run state while it runs

// Both comparisons are false for NaN, so a NaN speed counts as runaway; testing for "outside the
// limits" instead would let it pass.
bool withinRunaway(float v) { return v >= -CarControls::kRunawaySpeed && v <= CarControls::kRunawaySpeed; }

} // namespace

// controls is also written: the starter latch goes back into flagAfterIgnition. bodyVelocity needs
// at least x and y, and is read only on a tick that is not held.
void CarControls::apply(VehicleControls& controls, BaseCarVirtualInputDevice& device, float time,
                        const float* bodyVelocity) {
    Chassis* chassis = _car->getChassis();
    Engine* engine = chassis != nullptr ? chassis->getEngine() : nullptr;
    Clutch* clutch = chassis != nullptr ? chassis->getClutch() : nullptr;
    Transmission* transmission = chassis != nullptr ? chassis->getTransmission() : nullptr;
    // The hold.
    _held = device.getChannelValue(CarChannel::kHoldXY) == 1;
    // Cleared here because shift() can return without writing it, and a stale true would keep
    // automatic shifting off.
    _shifted = false;
    // A car held at rest is let go on throttle with three wheels on the ground.
    if (_car->getHeldFlag() == 1 && chassis != nullptr) {
        int onGround = 0;
        // A missing wheel counts as off the ground.
        for (int i = 0; i < kWheelCount; ++i)
            if (const Wheel* wheel = chassis->getWheel(static_cast<WheelIndex>(i)))
                onGround += wheel->_inContact ? 1 : 0;
        if (onGround > 2 && controls.throttle > kReleaseThrottle)
            _car->setHeldFlag(0);
    }
    // Continuous controls.
    if (chassis != nullptr) {
        if (SteeringSystem* steering = chassis->getSteering())
            steering->steeringInput = controls.steering;
        if (BrakeSystem* brakes = chassis->getBrakeSystem()) {
            brakes->pedal = controls.brake;
            brakes->mappedPedal = brakes->mapPedal(controls.brake);
            if (brakes->lineLockFitted)
                brakes->setLineLock(controls.lineLock);
        }
    }
    if (engine != nullptr)
        engine->setThrottleCommand(controls.throttle);
    if (clutch != nullptr)
        clutch->setEngagement(controls.clutchEngagement);
    // The chute is asked once, on its button; the chute itself may fail to open.
    if (controls.parachute && chassis != nullptr)
        if (Aerodynamics* aerodynamics = chassis->getAerodynamics())
            if (!aerodynamics->getParachute(0).isDeployRequested())
                aerodynamics->getParachute(0).setDeployEna(true);
    // The fuel-flow switch cycles 0, ½, 1.
    if (engine != nullptr && controls.fuelFlowSwitch && engine->fuelValveEnabled) {
        const float valve = engine->fuelValve;
        // The tolerance absorbs float error around 0 and 1. Anything else goes to 1: 0.5 does, and
        // so would 0.3.
        engine->fuelValve = std::fabs(valve) <= kValveTolerance ? 0.5f
                            : std::fabs(valve - 1.0f) <= kValveTolerance ? 0.0f
                                                                        : 1.0f;
    }
    // Ignition and starter.
    applyIgnition(controls);
    // Shifting.
    if (transmission != nullptr)
        shift(device);
    // Traction control and the automatic shifter's switch.
    if (engine != nullptr)
        engine->getTractionControl().enabled = device.getChannelValue(CarChannel::kTractionControl) == 1;
    if (transmission != nullptr && device.getChannelValue(CarChannel::kAutoShiftToggle) == 1) {
        // Consumes the press; a channel left at 1 would toggle the shifter again on the next tick.
        device.getChannel(CarChannel::kAutoShiftToggle).intValue = 0;
        transmission->getAutoShift()._enabled = !transmission->getAutoShift()._enabled;
    }
    // Automatic shifting.
    if (transmission != nullptr && !_held && !_shifted && transmission->getAutoShift()._enabled) {
        // Throttle below 0.05 is reported as slipping even with the clutch locked; without an
        // engine or a clutch the answer is no.
        const bool slipping = engine != nullptr && clutch != nullptr &&
                              (clutch->_slipping || engine->throttle < kAutoShiftThrottle);
        transmission->getAutoShift().update(time, slipping ? 1 : 0);
    }
    // A runaway body speed resets the car.
    if (!_held && !(withinRunaway(bodyVelocity[0]) && withinRunaway(bodyVelocity[1])))
        resetRunaway(device);
    // Must follow the driver's clutch setting above, which it overrides.
    if (_held && clutch != nullptr)
        clutch->setEngagement(0.0f);
}

void CarControls::applyIgnition(VehicleControls& controls) {
    Chassis* chassis = _car->getChassis();
    Ignition* ignition = chassis != nullptr ? chassis->getIgnition() : nullptr;
    if (ignition == nullptr)
        return;
    const Engine* engine = chassis->getEngine();
    const Transmission* transmission = chassis->getTransmission();
    // Sampled before the switch is set, so that the tick on which the ignition comes on can be
    // told apart.
    const bool wasOn = ignition->isIgnitionOn();
    if (controls.ignition)
        ignition->setSwitches(1, 0);
    const bool isOn = ignition->isIgnitionOn();
    const bool inGear = transmission != nullptr && transmission->_currentGear != GEAR_NEUTRAL;
    _starterLatch = controls.flagAfterIgnition;
    // Switching on in neutral with the engine stopped latches on that tick alone; in gear, the
    // latch is forced on every tick until the engine runs.
    if ((inGear || (!wasOn && isOn)) && isOn && engine != nullptr && engine->state != kEngineRunning)
        _starterLatch = true;
    controls.flagAfterIgnition = _starterLatch;
    ignition->setSwitches(3, _starterLatch ? 0 : 1);
}

void CarControls::shift(BaseCarVirtualInputDevice& device) {
    // Needs a chassis and a transmission; apply() checks both before calling.
    Transmission& t = *_car->getChassis()->getTransmission();
    const std::int32_t u = device.getChannelValue(CarChannel::kUpshift);
    const std::int32_t d = device.getChannelValue(CarChannel::kDownshift);
    const bool r = t._singlePressForDownshiftToReverse;
    const auto up = [&t, r] {
        if (r && t._currentGear == GEAR_REVERSE)
            t.engage(GEAR_FIRST);
        else
            t.shiftUp();
    };
    // With r set, down goes straight to reverse from whatever gear is engaged.
    const auto down = [&t, r] {
        if (r)
            t.engage(GEAR_REVERSE);
        else
            t.shiftDown();
    };
    // True from gear value 2 up (2 - 1 = 1). Upshifts are ignored here; lower gears fall through
    // to the manual rules even with the automatic on.
    if (t.getAutoShift()._enabled && t._currentGear - 1 >= 1) {
        if (d == 1) {
            t.shiftOut();
            t.engage(r ? GEAR_REVERSE : GEAR_NEUTRAL);
            _shifted = true;
        }
        return;
    }
    if (_shiftOnRelease) {
        if (u == 1 || d == 1)
            t.shiftOut();
        if (u == -1)
            up();
        if (d == -1)
            down();
        // Press and release both count, so the automatic shifter stays out of either tick.
        _shifted = u == 1 || u == -1 || d == 1 || d == -1;
        return;
    }
    if (u == 1) {
        t.shiftOut();
        up();
    }
    // Not an else: if both are pressed on one tick, up runs first and then down.
    if (d == 1) {
        t.shiftOut();
        down();
    }
    _shifted = u == 1 || d == 1;
}

void CarControls::resetRunaway(BaseCarVirtualInputDevice& device) {
    device.getChannel(CarChannel::kReset).intValue = 0;
    BaseCarInterface* game = _car->getCarInterface();
    if (game == nullptr)
        return;
    game->resetOnTrack();
    VehicleDynamicsSimulator* simulator = _car->getSimulator();
    if (simulator == nullptr)
        return;
    bool placed = simulator->resetVehicle(game);
    bool steppedBack = true;
    // The first placement is tried without moving. With a step-back length of 10, each retry moves
    // 20, at most 400 in all; a failed move still gets one last placement attempt before the loop
    // ends.
    for (int i = 0; i < kMaxStepBacks && !placed && steppedBack; ++i) {
        steppedBack = game->moveBackAndResetOnTrack(2.0f * _car->getResetStepBack());
        placed = simulator->resetVehicle(game);
    }
}

} // namespace VykDynamics::MotionModels

#pragma once
// The driver's controls of the car motion applied to the car's components each tick: the hold
// ("Hold XY"), the release of a car held at rest, steering, throttle, clutch, brakes and line
// lock, the chute, the fuel-flow switch, the ignition and starter, manual and automatic shifting, traction
// control, and the reset of a car whose body speed has run away. The integrator holds that go
// with a held tick are the car motion's.
//
// Shifting, with "Upshift" state u, "Downshift" state d (1 on the press, −1 on the release) and
// the transmission's direct-reverse flag r:
//   automatic shifter on, in a forward gear   d = 1: prepare, then reverse (r) or neutral
//   shift on release                          u/d = 1 prepare; u = −1 up one (reverse to first
//                                             with r); d = −1 down one (to reverse with r)
//   otherwise                                 u = 1 prepare and up one; d = 1 prepare and down
// Runaway: a body-axes x or y speed outside ±kRunawaySpeed (or not a number) on a tick that is not
// held resets the car through the game car and the simulator, stepping it back along the track
// (twice the car's step-back length) at most 20 times while the reset fails.

#include "dynamics/motion/car_motion_math.h"
#include "dynamics/motion/non_network_gv_motion.h"

namespace VykDynamics {
class Car;
class BaseCarVirtualInputDevice;
} // namespace VykDynamics

namespace VykDynamics::MotionModels {

class CarControls {
public:
    // ft/s, body axes: the car motion's runaway speed. (A rule of our own in place of 515 ft/s,
    // which a dragster held at full throttle past the finish reaches on its own power: it was
    // reset to a standstill at 351 mph.)
    static constexpr float kRunawaySpeed = CarMotionMath::kMaxWorldSpeed;
    static constexpr int kMaxStepBacks = 20;

    CarControls(Car* car, bool shiftOnRelease) : _car(car), _shiftOnRelease(shiftOnRelease) {}

    // Applies one tick's controls (already read from the device by the locally simulated
    // layer); time is the motion's (s), bodyVelocity the body-axes velocity (ft/s).
    void apply(VehicleControls& controls, BaseCarVirtualInputDevice& device, float time, const float* bodyVelocity);

    bool isHeld() const { return _held; }
    bool wasShifted() const { return _shifted; }
    bool isStarterLatched() const { return _starterLatch; }

private:
    void applyIgnition(VehicleControls& controls);
    void shift(BaseCarVirtualInputDevice& device);
    void resetRunaway(BaseCarVirtualInputDevice& device);

    Car* _car;
    bool _shiftOnRelease;
    bool _held = false;
    bool _shifted = false;
    bool _starterLatch = false;
};

} // namespace VykDynamics::MotionModels

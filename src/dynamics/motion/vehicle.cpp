/*
 * Numbers new vehicles, times their ground contact and brings the spin of a slow body to rest. The
 * contact time builds up over successive onContact calls, while applyLowSpeedDamping either adds a
 * braking angular acceleration or writes the angular velocity directly.
 */
#include "dynamics/motion/vehicle.h"

#include "core/time/clock.h"

namespace VykDynamics {

namespace {

std::int32_t& vehicleCounter() {
    static std::int32_t counter = 0;
    return counter;
}

constexpr float kMinSpin = 0.00001f;  // rad/s, below which the damping sets the spin to rest
constexpr float kSlowSpin = 1.0f;     // rad/s, a spin-up below it counts as a damping step
constexpr std::int32_t kMaxDampingSteps = 2;

} // namespace

Vehicle::Vehicle(BaseVehicleInterface* vehicleInterface)
    : _interface(vehicleInterface), _vehicleNumber(++vehicleCounter()) {}

void Vehicle::setVehicleCounterForTest(std::int32_t number) { vehicleCounter() = number; }

void Vehicle::onContact(std::int32_t kind) {
    if (kind != 2 && kind != 3) {
        _contactTime = 0.0f;
        return;
    }
    if (getClock() != nullptr)
        _contactTime += getClock()->getStep();
    if (_contactTime > kContactTimeLimit) {
        _vehicleState = 2;
        _contactTime = 0.0f;
    }
}

void Vehicle::applyLowSpeedDamping(float dt) {
    const float speed = BodyMath::length3(worldVelocity());
    if (speed >= kDampingSpeedLimit)
        return;
    float* w = angularVelocity();
    const float spin = BodyMath::length3(w);
    const float savedSpin = BodyMath::length3(savedAngularVelocity());
    // Counts the slow steps in which the spin grew. The count never goes back, so from the third
    // on each call below the speed limit zeroes the spin.
    if (spin < kSlowSpin && savedSpin < kSlowSpin && spin > savedSpin)
        ++_dampingSteps;
    if (_dampingSteps <= kMaxDampingSteps && spin >= kMinSpin) {
        const float e = -kDampingGain * spin * BodyMath::length3(inverseInertia()) * (kDampingSpeedLimit - speed);
        // Brakes only while one step cannot reverse the spin: spin 0.5 with dt 0.01 and e = -2.5
        // leaves 0.475, but e = -125 would give -0.75, so the spin is zeroed instead.
        if (spin + dt * e >= 0.0f) {
            float* a = angularAcceleration();
            for (int i = 0; i < 3; ++i)
                a[i] += e / spin * w[i];
            return;
        }
    }
    w[0] = w[1] = w[2] = 0.0f;
}

} // namespace VykDynamics

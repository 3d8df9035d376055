// The car's network hook: the local car's state, sent by the networked race over the arena's
// UDP connection.
#include "online/network_race.h"

#include "core/math/matrix3x3.h"
#include "game/car/vorn_car.h"

namespace VykOnline {

CarState carStateOf(VykVORNX::VORNCar& car) {
    CarState state;
    const float* position = car.getPosition();
    const float* velocity = car.getVelocity();
    const float* acceleration = car.getAcceleration();
    for (int i = 0; i < 3; ++i)
        state.position[i] = position[i];
    for (int i = 0; i < 2; ++i) {
        state.velocity[i] = velocity[i];
        state.acceleration[i] = acceleration[i];
    }
    VykMath::Matrix3x3 rotation = car.getRotation();
    rotation.transpose();
    rotation.getEulerAngles(state.euler[0], state.euler[1], state.euler[2]);
    state.engineRpm = car.getEngineRpm();
    state.throttle = car.getThrottle();
    state.engineDamage = car.getDamageTotal();
    // The drivetrain value: the clutch engagement the car motion publishes (1 without a clutch).
    state.driveValue = car.getClutchEngagement();
    state.steering = car.getSteering();
    state.brake = car.getBrake();
    // The rear pair (the car's second and fourth tires): their state value is the effective
    // radius the car motion sets from the wheel's rolling radius each step, which the receiving
    // side replays as the wheels' radius; the spin ratio is the left rear's slip ratio.
    VykDynamics::BaseTireInterface* leftRear = car.getLeftRearTire();
    VykDynamics::BaseTireInterface* rightRear = car.getRightRearTire();
    if (leftRear && rightRear)
        state.tireStateMean = (leftRear->getEffectiveRadius() + rightRear->getEffectiveRadius()) * 0.5f;
    if (leftRear)
        state.spinRatio = leftRear->getLongitudinalSlip();
    state.eventFlags = car.takeNetworkEventFlags();
    state.inputFlag = car.hasInputFlag();
    return state;
}

void installCarStateSender(bool on) {
    if (on)
        VykVORNX::VORNCar::networkStateSender() = [](VykVORNX::VORNCar& car) {
            // The car's event words are taken only by an update that goes out.
            NetworkRace& race = NetworkRace::instance();
            return race.canSendNetworkState() && race.SendNetworkState(carStateOf(car)) ? 1 : 0;
        };
    else
        VykVORNX::VORNCar::networkStateSender().uninstall();
}

} // namespace VykOnline

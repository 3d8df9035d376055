// The car's network hook: the local car's state, sent by the networked race over the arena's
// UDP connection.
#include "online/network_race.h"

#include "core/math/matrix3x3.h"
#include "game/car/vorn_car.h"

namespace VykOnline {

CarState carStateOf(const VykVORNX::VORNCar& car) {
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
    state.steering = car.getSteering();
    state.brake = car.getBrake();
    state.inputFlag = car.hasInputFlag();
    return state;
}

void installCarStateSender(bool on) {
    if (on)
        VykVORNX::VORNCar::networkStateSender() = [](VykVORNX::VORNCar& car) {
            return NetworkRace::instance().SendNetworkState(carStateOf(car)) ? 1 : 0;
        };
    else
        VykVORNX::VORNCar::networkStateSender() = nullptr;
}

} // namespace VykOnline

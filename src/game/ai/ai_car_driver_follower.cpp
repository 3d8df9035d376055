// The generic drive-line follower: AiCarDriver's own tick and applyControls. It needs the AI
// world (ai_world.h) and a track with a drive line; the game's own drivers replace both.
#include "game/ai/ai_car_driver.h"

#include "core/error.h"
#include "dynamics/core/base_car_interface.h"

namespace VykAi {

void AiCarDriver::tick() {
    // Without the world the follower has no drive line to follow: say so instead of reading a
    // missing singleton.
    throw VykError::Error("No AI world for the drive-line follower", "AiCarDriver", "tick");
}

void AiCarDriver::applyControls() {
    // 1. A gear change asked for once.
    if (_wantedGear != _car->getGear() && _wantedGear != _lastWantedGear) {
        if (_car->getGear() < _wantedGear)
            _carInterface->pressUpshift();
        else
            _carInterface->pressDownshift();
        _throttle = 0.0f;
        _lastWantedGear = _wantedGear;
    }
    // 2. Cars of kind code 5 drive softly.
    float steering = _steering;
    if (_car->getKindCode() == 5) {
        _throttle *= 0.5f;
        if (_softSteerTicks > 0) {
            steering *= 0.5f;
            --_softSteerTicks;
        }
    }
    // 3. The controls.
    _carInterface->setSteering(steering);
    _carInterface->setThrottle(_throttle);
    _carInterface->setBrake(_brake);
    if (_car->getMotionKind() == 0)
        _carInterface->setTractionControl(1);
    // 4. What was written.
    _lastBrake = _brake;
    _lastThrottle = _throttle;
    _lastSpeed = _car->getSpeed();
    _lastSteering = steering;
}

} // namespace VykAi

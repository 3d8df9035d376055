/*
 * Steps a wheeled vehicle through the motion its mode selects and moves it from one motion to
 * another. The passes and reset() ask getActiveMotion() each time and skip the motion's part when
 * it is null. setMotionMode() checks the request, lets one switch method hand the state over, and
 * records the new mode last.
 */
#include "dynamics/motion/ground_vehicle.h"

#include "dynamics/motion/motion.h"

namespace VykDynamics {

using MotionModels::VehicleMotion;

GroundVehicle::GroundVehicle(BaseVehicleInterface* vehicleInterface) : Vehicle(vehicleInterface) {}

GroundVehicle::~GroundVehicle() {
    delete _simpleMotion;
    delete _towedMotion;
}

// The mode decides, so a motion registered after the switch is used at once; _activeMotion serves
// only modes outside 0 to 3.
VehicleMotion* GroundVehicle::getActiveMotion() const {
    switch (_motionMode) {
    case 0: return _fullMotion;
    case 1: return _simpleMotion;
    case 2: return _towedMotion;
    case 3: return _extraMotion;
    default: return _activeMotion;
    }
}

void GroundVehicle::stepPass1() {
    if (VehicleMotion* motion = getActiveMotion())
        motion->stepPass1();
}

void GroundVehicle::stepPass2() {
    if (VehicleMotion* motion = getActiveMotion())
        motion->stepPass2();
    Vehicle::stepPass2();
}

bool GroundVehicle::reset() {
    if (VehicleMotion* motion = getActiveMotion())
        motion->reset();
    return true;
}

bool GroundVehicle::setMotionMode(std::int32_t mode) {
    if (!_setupComplete)
        return false;
    // Asking for the current mode succeeds without a restart, even when that mode has no motion.
    if (mode == _motionMode)
        return true;
    VehicleMotion* target = mode == 0   ? _fullMotion
                            : mode == 1 ? _simpleMotion
                            : mode == 2 ? _towedMotion
                            : mode == 3 ? _extraMotion
                                        : nullptr;
    if (target == nullptr)
        return false;
    // Mode 3 is handled first because the key below has room for modes 0 to 2 only. Entering it
    // restarts nothing.
    if (mode == 3 || _motionMode == 3) {
        if (mode != 3)
            handOver(nullptr, target);
        _motionMode = mode;
        _activeMotion = target;
        return true;
    }
    // Old mode times 3 plus new mode gives each pair its own key: towed to simple is 2 * 3 + 1 =
    // 7, simple to full is 3.
    switch (_motionMode * 3 + mode) {
    case 1 * 3 + 0: switchSimpleToFull(); break;
    case 2 * 3 + 0: switchTowedToFull(); break;
    case 0 * 3 + 1: switchFullToSimple(); break;
    case 2 * 3 + 1: switchTowedToSimple(); break;
    case 0 * 3 + 2: switchFullToTowed(); break;
    case 1 * 3 + 2: switchSimpleToTowed(); break;
    default: return false;
    }
    // Until here getActiveMotion() still answers the outgoing motion.
    _motionMode = mode;
    _activeMotion = target;
    return true;
}

void GroundVehicle::handOver(VehicleMotion* from, VehicleMotion* to) {
    if (to == nullptr)
        return;
    if (from != nullptr)
        to->takeStateFrom(*from);
    to->restart();
}

void GroundVehicle::switchSimpleToFull() {
    // The simple motion keeps the car on the ground: no vertical speed, no roll or pitch rates.
    worldVelocity()[2] = 0.0f;
    angularVelocity()[0] = 0.0f;
    angularVelocity()[1] = 0.0f;
    angularAcceleration()[0] = 0.0f;
    angularAcceleration()[1] = 0.0f;
    // The writes above go through references; reading each world vector and writing it back also
    // passes it through setVector.
    float acceleration[3];
    getVector(kWorldAcceleration, acceleration);
    setVector(kWorldAcceleration, acceleration);
    float velocity[3];
    getVector(kWorldVelocity, velocity);
    setVector(kWorldVelocity, velocity);
    handOver(_simpleMotion, _fullMotion);
}

void GroundVehicle::switchFullToSimple() { handOver(_fullMotion, _simpleMotion); }
void GroundVehicle::switchFullToTowed() { handOver(_fullMotion, _towedMotion); }
void GroundVehicle::switchTowedToFull() { handOver(_towedMotion, _fullMotion); }
void GroundVehicle::switchSimpleToTowed() { handOver(_simpleMotion, _towedMotion); }
void GroundVehicle::switchTowedToSimple() { handOver(_towedMotion, _simpleMotion); }

void GroundVehicle::resetTowedMotion() {
    if (_towedMotion != nullptr)
        _towedMotion->restAt(kRestartStep);
}

} // namespace VykDynamics

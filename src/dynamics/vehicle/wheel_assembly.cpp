/*
 * Turns suspension travel and steer into a wheel's camber, then has the wheel place itself with
 * it. Binding hands the parent and its motion to the spring-damper before the wheel attaches. Each
 * update then writes the camber straight into the wheel's own field ahead of the position pass
 * that reads it.
 */
#include "dynamics/vehicle/wheel_assembly.h"

#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>

namespace VykDynamics::VehicleSubSystems {

WheelAssembly::WheelAssembly(Wheel* wheel, SpringDamper* springDamper)
    : _springDamperPtr(springDamper), _wheelPtr(wheel) {
    if (wheel != nullptr) {
        // These point into the wheel, which must outlive their use; with no wheel, updateCamber
        // returns before dereferencing them.
        _camberPtr = &wheel->_camber;
        _steerPtr = &wheel->_steer;
    }
}

void WheelAssembly::bind(SuspensionSystem* parent, SuspensionSystem* quarterParent) {
    _parentPtr = parent;
    _motionPtr = parent != nullptr ? parent->getMotion() : nullptr;
    if (_springDamperPtr != nullptr) {
        _springDamperPtr->attach(this, _wheelPtr, quarterParent);
        _springDamperPtr->setParent(parent);
        _springDamperPtr->setMotion(_motionPtr);
    }
}

void WheelAssembly::bindIndependentSuspension(SuspensionSystem* parent, BaseTireInterface* gameTire) {
    bind(parent, nullptr);
    if (_wheelPtr != nullptr)
        _wheelPtr->attachToIndependentSuspension(parent, this, gameTire);
}

void WheelAssembly::bindQuarterSuspension(SuspensionSystem* parent, BaseTireInterface* gameTire) {
    // Here the spring-damper also receives the parent as its quarter suspension; the independent
    // path passes null.
    bind(parent, parent);
    if (_wheelPtr != nullptr)
        _wheelPtr->attachToQuarterSuspension(parent, this, gameTire);
}

void WheelAssembly::update() {
    updateCamber();
    if (_wheelPtr != nullptr)
        _wheelPtr->_updatePosition();
}

void WheelAssembly::updateCamber() {
    if (_wheelPtr == nullptr)
        return;
    const Wheel& w = *_wheelPtr;
    float camber = -w._staticCamber;
    // The same slope tilts a right-hand wheel the other way.
    const float slope = w._lateralOffset > 0.0f ? -w._camberSlope : w._camberSlope;
    // std::clamp requires ordered bounds, so a maximum below the minimum is raised to it.
    const float travel = _springDamperPtr != nullptr
                             ? std::clamp(_springDamperPtr->getLength(), _springDamperPtr->getMinLength(),
                                          std::max(_springDamperPtr->getMinLength(), _springDamperPtr->getMaxLength()))
                             : 0.0f;
    // With travel 0.5, reference 0.25 and slope 0.2, a left-hand wheel gains 0.05 rad and a
    // right-hand one loses it.
    camber += (travel - w._camberReferenceTravel) * slope - w._camberOffset;
    camber += (*_steerPtr - w._toeOffset) * w._steerInclinationSlope;
    *_camberPtr = camber;
}

} // namespace VykDynamics::VehicleSubSystems

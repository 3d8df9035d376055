/*
 * Gives three kinds of axle their corner travel. Independent corners are coordinates of the car
 * motion and add their mass and body coupling to its residual and matrix. Quarter-car corners have
 * none: their inertial force is worked out from the body's motion, and they advance inside
 * limitDeflection(). The axle without spring-dampers cuts those passes down to the wheels and
 * wheelie bar. On an independent axle setMotion() comes first, then the two allocate calls, then
 * registerStates(), which skips negative slots.
 */
#include "dynamics/vehicle/suspension_variants.h"

#include "core/math/integrator.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheelie_bar.h"

namespace VykDynamics::VehicleSubSystems {

namespace {

// Used times bodyToWorld[2][2], the cosine of the body's tilt: level it counts in full, at 60
// degrees it is 16.087.
constexpr float kAxleGravity = 32.174f;  // ft/s²

} // namespace

// --- independent corners ------------------------------------------------------------------------

IndSuspensionSystem::IndSuspensionSystem(WheelAssembly* right, WheelAssembly* left) : SuspensionSystem(right, left) {}

void IndSuspensionSystem::setMotion(MotionModels::CarMotionState* motion) {
    SuspensionSystem::setMotion(motion);
    // A repeat call with the same motion must stop here, or it would add two more coordinates to
    // it.
    if (motion == nullptr || motion == _coordinatesFor)
        return;
    // Two degrees of freedom: the right and the left travel.
    _coordinates[0] = motion->eom.addCoordinate();
    _coordinates[1] = motion->eom.addCoordinate();
    _coordinatesFor = motion;
    if (_rightSpringDamper != nullptr)
        _rightSpringDamper->setCoordinate(_coordinates[0]);
    if (_leftSpringDamper != nullptr)
        _leftSpringDamper->setCoordinate(_coordinates[1]);
}

void IndSuspensionSystem::initialize() {
    SuspensionSystem::initialize();
    computeInertiaTerms(true);
}

void IndSuspensionSystem::_updatePosition() {
    // The corner lengths change with travel, so the terms are rebuilt on each position pass, not
    // just in initialize().
    computeInertiaTerms(true);
    SuspensionSystem::_updatePosition();
}

void IndSuspensionSystem::updateContactVelocity() {
    computeMomentumTerms();
    SuspensionSystem::updateContactVelocity();
}

void IndSuspensionSystem::allocateRateStates() {
    if (_motion == nullptr)
        return;
    // Slots come in turn from the motion's counter: at 12 the right corner gets 12, the left 13,
    // and the counter stands at 14. Calling again would take two new slots.
    _rateStates[0] = _motion->stateCounter++;
    _rateStates[1] = _motion->stateCounter++;
}

void IndSuspensionSystem::allocatePositionStates() {
    if (_motion == nullptr)
        return;
    _positionStates[0] = _motion->stateCounter++;
    _positionStates[1] = _motion->stateCounter++;
}

void IndSuspensionSystem::registerStates() {
    if (_motion == nullptr || _motion->integrator == nullptr)
        return;
    SpringDamper* corners[2] = {_rightSpringDamper, _leftSpringDamper};
    for (int c = 0; c < 2; ++c) {
        if (corners[c] == nullptr)
            continue;
        if (_rateStates[c] >= 0) {
            // The integrator is given addresses of the spring-dampers' own fields, so those
            // objects must stay in place while it uses them. _v serves twice: as the state driven
            // by _a and as the derivative of _x.
            _motion->integrator->setStateAddress(_rateStates[c], &corners[c]->_v);
            _motion->integrator->setDerivativeAddress(_rateStates[c], &corners[c]->_a);
        }
        if (_positionStates[c] >= 0) {
            _motion->integrator->setStateAddress(_positionStates[c], &corners[c]->_x);
            _motion->integrator->setDerivativeAddress(_positionStates[c], &corners[c]->_v);
        }
    }
}

void IndSuspensionSystem::advanceTravel() {
    if (_rightSpringDamper != nullptr && _coordinates[0] >= 0)
        _rightSpringDamper->analyticAdvance(_coordinates[0]);
    if (_leftSpringDamper != nullptr && _coordinates[1] >= 0)
        _leftSpringDamper->analyticAdvance(_coordinates[1]);
}

void IndSuspensionSystem::resetStates() {
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr)
            sd->_x = sd->_v = sd->_a = 0.0f;
}

void IndSuspensionSystem::scaleRates(float s) {
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr)
            sd->_v *= s;
}

void IndSuspensionSystem::addImplicitResidual(bool flag) {
    if (_motion == nullptr)
        return;
    const MotionModels::CarMotionState& m = *_motion;
    const float* w = m.angularVelocity;
    const float az = -m.inertialAcceleration[2] - kAxleGravity * m.bodyToWorld[2][2];
    const float y = _props[kAxlePosition];
    SpringDamper* corners[2] = {_rightSpringDamper, _leftSpringDamper};
    for (int c = 0; c < 2; ++c) {
        if (corners[c] == nullptr || _coordinates[c] < 0)
            continue;
        // The corner's inertia: half mass times its travel acceleration against the gyroscopic
        // and gravity terms of the same corner in the generalized forces.
        const float side = c == 0 ? _halfTrack : -_halfTrack;
        // For a level car at rest only gravity is left: a half mass of 2 slug gives a load of
        // 64.348 lb, so the residual gets 2 * _a - 64.348 before the spring-damper adds its part.
        const float load = (w[1] * w[2] * y - az + w[0] * w[2] * side -
                            (w[0] * w[0] + w[1] * w[1]) * _terms.clearance[c]) * _halfMass;
        _motion->eom.residual[_coordinates[c]] += _halfMass * corners[c]->_a - load;
        corners[c]->implicitResidual(flag);
    }
}

void IndSuspensionSystem::addImplicitJacobian() {
    if (_motion == nullptr)
        return;
    auto& j = _motion->eom.iteration;
    // The corners' inertial coupling with the body's heave, pitch and roll.
    for (int c = 0; c < 2; ++c) {
        const std::int32_t k = _coordinates[c];
        if (k < 0)
            continue;
        const float side = c == 0 ? _halfTrack : -_halfTrack;
        // With a half mass of 2, a half track of 2.5 and the axle at -10, the right corner gets
        // -2, 20 and 5, the left -2, 20 and -5. Writing each value to both [k][2 + b] and [2 +
        // b][k] keeps this contribution symmetric.
        const float coupling[3] = {-_halfMass, -_halfMass * _props[kAxlePosition], side * _halfMass};
        for (int b = 0; b < 3; ++b) {
            j[k][2 + b] += coupling[b];
            j[2 + b][k] += coupling[b];
        }
        j[k][k] += _halfMass;
    }
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr)
            sd->implicitJacobian();
}

// --- quarter-car corners --------------------------------------------------------------------------

IQSSuspensionSystem::IQSSuspensionSystem(WheelAssembly* right, WheelAssembly* left) : SuspensionSystem(right, left) {}

void IQSSuspensionSystem::initialize() {
    SuspensionSystem::initialize();
    computeInertiaTerms(false);
}

void IQSSuspensionSystem::reset() {
    SuspensionSystem::reset();
    // Runs after the base reset, so travel, rate and acceleration end at 0 whatever the
    // spring-dampers' own reset left.
    resetStates();
}

void IQSSuspensionSystem::computeQuarterForces() {
    if (_motion == nullptr || !hasSpringDampers())
        return;
    const MotionModels::CarMotionState& m = *_motion;
    const float* w = m.angularVelocity;
    const float* wdot = m.angularAcceleration;
    const float* v = m.linearVelocity;
    const float y = _props[kAxlePosition];
    const float h = _props[kAxleHeight];
    // The vertical acceleration of the axle's centre, plus gravity. linearAcceleration is
    // completed by the angular velocity crossed with the linear velocity, and the remaining terms
    // come from the centre's offsets y and h.
    const float a = (w[2] * w[1] + wdot[0]) * y + v[1] * w[0] + m.linearAcceleration[2] - w[1] * v[0] +
                    kAxleGravity * m.bodyToWorld[2][2] - (w[0] * w[0] + w[1] * w[1]) * h;
    const float roll = (w[2] * w[0] - wdot[1]) * _halfTrack;
    // Roll acceleration loads the sides unequally: at rest but for angularAcceleration[1] = 2,
    // with a half track of 2.5 and a half mass of 2, the right gets 54.348 lb and the left 74.348.
    _rightSpringDamper->_quarterInertialForce = (a + roll) * _halfMass;
    _leftSpringDamper->_quarterInertialForce = (a - roll) * _halfMass;
}

bool IQSSuspensionSystem::limitDeflection() {
    // Cleared before anything else runs, so that no excess from an earlier pass survives into this
    // one.
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr)
            sd->_limitExcess = 0.0f;
    bool limited = false;
    forEachWheel([&limited](Wheel& w) { limited = w.limitDeflection() || limited; });
    // Has to come before the corners advance below, so that they move with forces of the present
    // body motion; the inertia terms follow afterwards because the advance changes the lengths.
    computeQuarterForces();
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr)
            limited = sd->limitDeflection() || limited;
    computeInertiaTerms(false);
    return limited;
}

void IQSSuspensionSystem::advanceTravel() {
    // The quarter corners advance themselves in limitDeflection; a corner with a coordinate of
    // the motion (none on this axle) would take the analytic advance here.
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr && sd->getCoordinate() >= 0)
            sd->analyticAdvance(sd->getCoordinate());
}

void IQSSuspensionSystem::resetStates() {
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper}) {
        if (sd == nullptr)
            continue;
        sd->_x = sd->_v = sd->_a = 0.0f;
        sd->_quarterInertialForce = 0.0f;
    }
    resetInertiaTerms();
}

void IQSSuspensionSystem::scaleRates(float s) {
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr)
            sd->_v *= s;
}

void IQSSuspensionSystem::addImplicitResidual(bool flag) {
    // No mass or coupling is added at this level, unlike on the independent axle, because these
    // corners own no row of the motion.
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr)
            sd->implicitResidual(flag);
}

void IQSSuspensionSystem::addImplicitJacobian() {
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper})
        if (sd != nullptr)
            sd->implicitJacobian();
}

// --- no spring-dampers ----------------------------------------------------------------------------

NSDSuspensionSystem::NSDSuspensionSystem(WheelAssembly* right, WheelAssembly* left)
    : IQSSuspensionSystem(right, left) {}

void NSDSuspensionSystem::updateContactVelocity() {
    // Replaces the base pass in full, so neither spring-damper updates nor anti-roll bar forces
    // happen on this axle.
    forEachWheel([](Wheel& w) { w.updateContactVelocity(); });
    if (_wheelieBar != nullptr)
        _wheelieBar->updateVelocity();
}

bool NSDSuspensionSystem::limitDeflection() {
    bool limited = false;
    // No corner advances here, so the quarter forces and the rebuilding of the inertia terms in
    // the parent's version are left out.
    forEachWheel([&limited](Wheel& w) { limited = w.limitDeflection() || limited; });
    return limited;
}

void NSDSuspensionSystem::resetStates() {
    resetInertiaTerms();
}

} // namespace VykDynamics::VehicleSubSystems

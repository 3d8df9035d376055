/*
 * Runs one axle's share of a car sub-step. The passes skip absent parts and go through the
 * spring-dampers and anti-roll bar before the wheels, with the wheelie bar last where it takes
 * part. initialize() turns the stored properties into derived values and gives the corners their
 * places, so properties and body geometry have to be set before it. The inertia and momentum
 * helpers fill _terms from the corners' lengths and rates for the axle variants.
 */
#include "dynamics/vehicle/suspension_system.h"

#include "dynamics/vehicle/anti_roll_bar.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "dynamics/vehicle/wheelie_bar.h"

#include <initializer_list>

namespace VykDynamics::VehicleSubSystems {

SuspensionSystem::SuspensionSystem(WheelAssembly* right, WheelAssembly* left) : _right(right), _left(left) {
    if (right != nullptr) {
        _rightSpringDamper = right->getSpringDamper();
        _rightWheel = right->getWheel();
    }
    if (left != nullptr) {
        _leftSpringDamper = left->getSpringDamper();
        _leftWheel = left->getWheel();
    }
}

// Defined here, where WheelieBar is a complete type: the unique_ptr member has to delete it, and
// the header only declares the class.
SuspensionSystem::~SuspensionSystem() = default;

void SuspensionSystem::attachWheelieBar(std::unique_ptr<WheelieBar> bar) {
    _wheelieBar = std::move(bar);
    // The bar gets the motion pointer as it stands now, and setMotion() of this class passes no
    // later one on, so the motion has to be set first. A null bar just removes the kept one.
    if (_wheelieBar != nullptr)
        _wheelieBar->attach(this, _motion, isIndependentAxle());
}

float SuspensionSystem::getWheelieBarForce() const {
    return _wheelieBar != nullptr ? _wheelieBar->getWheel(0).normalForce : 0.0f;
}

float SuspensionSystem::getWheelieBarHeight() const {
    return _wheelieBar != nullptr ? _wheelieBar->getWheel(0).world[2] : 99.0f;
}

void SuspensionSystem::setProp(std::int32_t kind, float value) {
    // Only the stored value changes: half track, half mass and ride height stay as they were until
    // initialize() runs again.
    if (kind >= 0 && kind < 4)
        _props[kind] = value;
}

float SuspensionSystem::getProp(std::int32_t kind) const {
    return kind >= 0 && kind < 4 ? _props[kind] : 0.0f;
}

void SuspensionSystem::setAntiRollBar(AntiRollBar* bar) {
    _antiRollBar = bar;
    if (bar != nullptr)
        bar->setSuspension(this);
}

void SuspensionSystem::initialize() {
    const float mass = _props[kUnsprungMass];
    const float y = _props[kAxlePosition];
    _halfMass = mass / 2.0f;
    _firstMoment = mass * y;
    _positionSquared = y * y;
    _halfTrack = _props[kTrackWidth] / 2.0f;
    // The right corner sits at plus the half track, the left at minus it: a 5 ft track gives 2.5
    // and -2.5. Wheelbase and sprung mass are 0 unless setBodyGeometry() came first.
    if (_rightSpringDamper != nullptr)
        _rightSpringDamper->initialise(_halfTrack, _wheelbase, _sprungMass);
    if (_leftSpringDamper != nullptr)
        _leftSpringDamper->initialise(-_halfTrack, _wheelbase, _sprungMass);
    if (_rightWheel != nullptr)
        _rightWheel->setLateralOffset(_halfTrack);
    if (_leftWheel != nullptr)
        _leftWheel->setLateralOffset(-_halfTrack);
    // Measured on the right corner alone; a missing spring-damper or wheel counts as 0.
    _rideHeight = _props[kAxleHeight] - (_rightSpringDamper != nullptr ? _rightSpringDamper->getMaxLength() : 0.0f) -
                  (_rightWheel != nullptr ? _rightWheel->_tire.getLoadedRadius() : 0.0f);
}

void SuspensionSystem::computeInertiaTerms(bool independent) {
    const float m = _props[kUnsprungMass];
    const float h = _props[kAxleHeight];
    const float y = _props[kAxlePosition];
    const float t = _halfTrack;
    const float z1 = _rightSpringDamper != nullptr ? _rightSpringDamper->getLength() : 0.0f;
    const float z2 = _leftSpringDamper != nullptr ? _leftSpringDamper->getLength() : 0.0f;
    // Equals m/2 times the sum of the squared clearances (h - z1)² and (h - z2)². With m = 4, h =
    // 2, z1 = 0.5 and z2 = 1 both forms give 6.5.
    const float vertical = m * ((z1 * z1 + z2 * z2) / 2.0f + h * (h - (z1 + z2)));
    const float about = m * (t * t + y * y);
    const float difference = m * (y * y - t * t);
    _terms.clearance[0] = h - z1;
    _terms.clearance[1] = h - z2;
    // Half of about + difference is m * y², and half of about - difference is m * t². The vertical
    // part is common to J[0] and J[1], so it cancels in D, which is m * (y² - t²) at any travel.
    _terms.J[0] = 0.5f * (about + difference) + vertical;
    _terms.J[1] = 0.5f * (about - difference) + vertical;
    _terms.J[2] = about;
    _terms.J[3] = independent ? (z1 - z2) * t * (m / 2.0f) : 0.0f;
    _terms.firstMoment = m * (h - (z1 + z2) / 2.0f);
    _terms.J[4] = independent ? _terms.firstMoment * y : 0.0f;
    _terms.D = _terms.J[0] - _terms.J[1];
}

void SuspensionSystem::computeMomentumTerms() {
    const float m = _props[kUnsprungMass];
    const float h = _props[kAxleHeight];
    const float z1 = _rightSpringDamper != nullptr ? _rightSpringDamper->getLength() : 0.0f;
    const float z2 = _leftSpringDamper != nullptr ? _leftSpringDamper->getLength() : 0.0f;
    const float r1 = _rightSpringDamper != nullptr ? _rightSpringDamper->getRate() : 0.0f;
    const float r2 = _leftSpringDamper != nullptr ? _leftSpringDamper->getRate() : 0.0f;
    const float p = (r1 + r2) * m;
    _terms.C[0] = p;
    // Rearranged, this is m * (r1 * (h - z1) + r2 * (h - z2)): each corner's rate weighted by its
    // clearance.
    _terms.C[1] = p * h - m * (z1 * r1 + z2 * r2);
    _terms.C[2] = (r1 - r2) * (m / 2.0f) * _props[kTrackWidth];
    _terms.C[3] = _props[kAxlePosition] * p;
}

void SuspensionSystem::resetInertiaTerms() {
    const float m = _props[kUnsprungMass];
    const float h = _props[kAxleHeight];
    // Supplies the terms that do not depend on the lengths; J[0], J[1] and firstMoment are then
    // replaced by their values for zero lengths. The clearances still hold the corners' present
    // lengths.
    computeInertiaTerms(false);
    const float vertical = h * h * m;
    const float y = _props[kAxlePosition];
    _terms.J[0] = m * y * y + vertical;
    _terms.J[1] = m * _halfTrack * _halfTrack + vertical;
    _terms.firstMoment = h * m;
}

void SuspensionSystem::reset() {
    if (_rightSpringDamper != nullptr)
        _rightSpringDamper->reset();
    if (_leftSpringDamper != nullptr)
        _leftSpringDamper->reset();
    forEachWheel([](Wheel& w) { w.reset(); });
    if (_wheelieBar != nullptr)
        _wheelieBar->reset();
}

void SuspensionSystem::_updatePosition() {
    if (_right != nullptr)
        _right->update();
    if (_left != nullptr)
        _left->update();
    if (_antiRollBar != nullptr && hasSpringDampers())
        _antiRollBar->updateDeflection();
    if (_wheelieBar != nullptr)
        _wheelieBar->updatePosition();
}

void SuspensionSystem::updateContactVelocity() {
    for (SpringDamper* sd : {_rightSpringDamper, _leftSpringDamper}) {
        if (sd == nullptr)
            continue;
        sd->_update(_antiSquatInput);
        // A quarter-mode element's force is the bar's share alone: cleared each step so that
        // the bar force does not pile up step after step.
        if (sd->isQuarterMode())
            sd->_force = 0.0f;
    }
    if (_antiRollBar != nullptr && hasSpringDampers()) {
        _antiRollBar->updateForce();
        // The bar gives one corner what it takes from the other, so the axle's total is unchanged:
        // 100 lb means +100 left and -100 right. This has to follow the loop above, which would
        // clear it again on quarter-mode elements.
        _leftSpringDamper->_force += _antiRollBar->getForce();
        _rightSpringDamper->_force -= _antiRollBar->getForce();
    }
    forEachWheel([](Wheel& w) { w.updateContactVelocity(); });
    if (_wheelieBar != nullptr)
        _wheelieBar->updateVelocity();
}

void SuspensionSystem::_updateNormalAccn(std::int32_t i, std::int32_t j) {
    forEachSolvedSpringDamper(i, j, [](SpringDamper& sd, std::int32_t k) { sd.readSolution(k); });
    forEachWheel([](Wheel& w) { w._updateNormalAccn(); });
    if (_wheelieBar != nullptr)
        _wheelieBar->readSolution();
}

void SuspensionSystem::_updateFrictionAccn(std::int32_t, std::int32_t) {
    forEachWheel([](Wheel& w) { w._updateFrictionAccn(); });
}

void SuspensionSystem::updateTireTemperatures() {
    forEachWheel([](Wheel& w) { w.updateTireTemperatures(); });
}

void SuspensionSystem::clearTireHolds() {
    forEachWheel([](Wheel& w) {
        w._tire.staticHold = false;
        w._tire.staticLongitudinalForce = 0.0f;
        w._tire.lateralOverride = false;
        w._tire.lateralOverrideForce = 0.0f;
    });
}

void SuspensionSystem::commitStops() {
    forEachSolvedSpringDamper([](SpringDamper& sd) { sd.commitStops(); });
}

void SuspensionSystem::_updateForces(std::int32_t i, std::int32_t j) {
    forEachSolvedSpringDamper(i, j, [](SpringDamper& sd, std::int32_t k) { sd.addForces(k); });
    forEachWheel(i, j, [](Wheel& w, std::int32_t k) { w._updateForces(k); });
    if (_wheelieBar != nullptr)
        _wheelieBar->addForceRows();
}

bool SuspensionSystem::addConstraints() {
    bool changed = false;
    // The call stands left of ||, so a part is still checked after an earlier one has reported a
    // change; the other way round, short-circuiting would skip it. removeConstraints() and
    // limitDeflection() rely on the same order.
    forEachSolvedSpringDamper([&changed](SpringDamper& sd) { changed = sd.checkStops() || changed; });
    forEachWheel([&changed](Wheel& w) { changed = w.addConstraints() || changed; });
    if (_wheelieBar != nullptr)
        changed = _wheelieBar->addConstraints() || changed;
    return changed;
}

bool SuspensionSystem::removeConstraints() {
    bool changed = false;
    forEachSolvedSpringDamper([&changed](SpringDamper& sd) { changed = sd.releaseStops() || changed; });
    forEachWheel([&changed](Wheel& w) { changed = w.removeConstraints() || changed; });
    if (_wheelieBar != nullptr)
        changed = _wheelieBar->removeConstraints() || changed;
    return changed;
}

void SuspensionSystem::addConstraintRows(std::int32_t i, std::int32_t j) {
    forEachSolvedSpringDamper(i, j, [](SpringDamper& sd, std::int32_t k) { sd.addRows(k); });
    forEachWheel(i, j, [](Wheel& w, std::int32_t k) { w.addConstraintRows(k); });
    if (_wheelieBar != nullptr)
        _wheelieBar->addVelocityRows();
}

bool SuspensionSystem::limitDeflection() {
    bool limited = false;
    // Called directly, not through forEachSolvedSpringDamper(), so this base version limits the
    // corners even where springDampersInSolve() is false.
    if (_rightSpringDamper != nullptr)
        limited = _rightSpringDamper->limitDeflection() || limited;
    if (_leftSpringDamper != nullptr)
        limited = _leftSpringDamper->limitDeflection() || limited;
    forEachWheel([&limited](Wheel& w) { limited = w.limitDeflection() || limited; });
    return limited;
}

} // namespace VykDynamics::VehicleSubSystems

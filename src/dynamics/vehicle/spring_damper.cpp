/*
 * Turns the travel and rate of one wheel corner into a spring and damper force and handles the two
 * stops that bound the travel. In body mode _update works out the force, addForces spreads it over
 * the car's coordinates, and readSolution takes back either the travel's acceleration or the
 * stop's reaction. In quarter mode _update returns at once and limitDeflection runs the whole step
 * through quarterAdvance. The passes share _stopState, which selects between force law and
 * constraint, and _index, the stop's row in the equations. Set-up needs an order: attach first, as
 * it clears the damping pairs, then the pairs and properties, and initialise last.
 */
#include "dynamics/vehicle/spring_damper.h"

#include "core/error.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kHalfGravity = 16.087f;  // ft/s², the static share of each corner of an axle
constexpr float kGravity = 32.174f;      // ft/s²
constexpr float kQuarterDampingCap = 0.9f;  // share of w0 the quarter decay rate may reach

constexpr std::int32_t kHeave = 2;
constexpr std::int32_t kPitch = 3;
constexpr std::int32_t kRoll = 4;

} // namespace

// Only the raw value is stored. The stop forces and the static travel are derived from rate and
// limits in initialise, so a later change here does not reach them. A damping set here lasts until
// reset, setHardDamping or setDampingPairs loads one from the pairs again.
void SpringDamper::setProp(std::int32_t kind, float value) {
    switch (kind) {
    case kSpringRate: _k = value; break;
    case kCompressionDamping: _compressionDamping = value; break;
    case kExtensionDamping: _extensionDamping = value; break;
    case kCompressionLimit: _xMin = value; break;
    case kExtensionLimit: _xMax = value; break;
    default: break;
    }
}

float SpringDamper::getProp(std::int32_t kind) const {
    switch (kind) {
    case kSpringRate: return _k;
    case kCompressionDamping: return _compressionDamping;
    case kExtensionDamping: return _extensionDamping;
    case kCompressionLimit: return _xMin;
    case kExtensionLimit: return _xMax;
    default: return 0.0f;
    }
}

void SpringDamper::attach(WheelAssembly* assembly, Wheel* wheel, SuspensionSystem* quarterParent) {
    _assembly = assembly;
    _wheel = wheel;
    _quarterParent = quarterParent;
    // Without a quarter parent the parent given through setParent stays, so body mode keeps its
    // source of mass and axle position.
    if (quarterParent != nullptr)
        _parent = quarterParent;
    _index = -1;
    _hardDamping = false;
    _hardCompression = _hardExtension = _softCompression = _softExtension = 0.0f;
}

void SpringDamper::setDampingPairs(float hardCompression, float hardExtension, float softCompression,
                                   float softExtension) {
    _hardCompression = hardCompression;
    _hardExtension = hardExtension;
    _softCompression = softCompression;
    _softExtension = softExtension;
    // Applies the selection again, so that new pairs take effect at once instead of at the next
    // switch.
    setHardDamping(_hardDamping);
}

void SpringDamper::setHardDamping(bool hard) {
    _hardDamping = hard;
    _compressionDamping = hard ? _hardCompression : _softCompression;
    _extensionDamping = hard ? _hardExtension : _softExtension;
}

void SpringDamper::useSoftDamping() {
    _hardDamping = false;
    _compressionDamping = _softCompression;
    _extensionDamping = _softExtension;
}

// Answers 0 without a parent, so code that divides by the mass has to test it first.
float SpringDamper::halfAxleMass() const {
    return _parent != nullptr ? _parent->getHalfMass() : 0.0f;
}

float SpringDamper::axlePosition() const {
    return _parent != nullptr ? _parent->getProp(SuspensionSystem::kAxlePosition) : 0.0f;
}

bool SpringDamper::wheelInContact() const {
    return _wheel != nullptr && _wheel->_inContact;
}

// Takes the axle position from the parent, which must therefore be linked and set up before.
// Example for the static travel: axle 4 ft from the origin, wheelbase 10 ft, sprung mass 60 slug
// and rate 2400 lb/ft give 0.6 x 60 x -16.087 / 2400 = -0.24 ft, a compression.
void SpringDamper::initialise(float xl, float wheelbase, float sprungMass) {
    _xl = xl;
    _y = axlePosition();
    _fMax = _k * _xMax;
    _fMin = _k * _xMin;
    // A car without a wheelbase or a spring has no static sag to speak of; no division by zero.
    _staticTravel = wheelbase > 0.0f && _k != 0.0f
                        ? (1.0f - std::fabs(_y) / wheelbase) * sprungMass * -kHalfGravity / _k
                        : 0.0f;
    // _update leaves early in quarter mode, so the natural frequency that quarterAdvance relies on
    // is set here.
    if (isQuarterMode()) {
        const float m = halfAxleMass();
        _w0sq = m > 0.0f ? _k / m : 0.0f;
        _w0 = _w0sq > 0.0f ? std::sqrt(_w0sq) : 0.0f;
    }
    reset();
}

void SpringDamper::reset() {
    // Starts at full extension. The limit tests are strict, so a travel exactly on the stop still
    // counts as free.
    _x = _xMax;
    _v = _a = 0.0f;
    if (isQuarterMode()) {
        _contactCode = 0;
        _quarterNormalForce = 0.0f;
    }
    _stopState = 0;
    _stopReaction = 0.0f;
    _advanceForce = 0.0f;
    useSoftDamping();
}

void SpringDamper::_update(float offset) {
    if (isQuarterMode())
        return;
    // On a stop the force starts from the bare stop force; readSolution adds the row's reaction
    // after the solve.
    if (_stopState == 1) {
        _force = _fMin;
    } else if (_stopState == 2) {
        _force = _fMax;
    } else {
        _springForce = _x * _k;
        // Past the limit the damper force stays constant: at -2 ft/s with 100 lb per ft/s it is
        // -83.3 lb, not -200. The damping in use is then 0, because the force no longer changes
        // with the rate, and implicitJacobian needs that slope.
        const float vc = std::clamp(_v, -kDamperLimit, kDamperLimit);
        if (_v < 0.0f) {
            _dampingForce = vc * _compressionDamping;
            _dampingInUse = _v > -kDamperLimit ? _compressionDamping : 0.0f;
        } else {
            _dampingForce = vc * _extensionDamping;
            _dampingInUse = _v < kDamperLimit ? _extensionDamping : 0.0f;
        }
        _force = _springForce + _dampingForce - offset;
    }
    if (_motion == nullptr || _motion->integrationType != 2)
        return;
    // The analytic advance's oscillator, seen from the rotating body.
    const float wx = _motion->angularVelocity[0];
    const float wy = _motion->angularVelocity[1];
    const float spin = wx * wx + wy * wy;
    const float m = halfAxleMass();
    _centrifugal = -spin * m;
    // Rotation about the two horizontal axes softens the spring: with k = 2400 and m = 1.5, k/m is
    // 1600, so a spin of 40 rad/s would cancel it. Beyond that no oscillation exists and the root
    // below would fail, hence the throw.
    _w0sq = (m > 0.0f ? _k / m : 0.0f) - spin;
    if (_w0sq < 0.0f)
        throw VykError::Error("omegaSq is negative", "SpringDamper", "_update");
    _w0 = std::sqrt(_w0sq);
    const float c = std::fabs(_v) > kDamperLimit ? 0.0f : (_v < 0.0f ? _compressionDamping : _extensionDamping);
    const float zeta = _w0 > 0.0f && m > 0.0f ? c * 0.5f / (_w0 * m) : 0.0f;
    // Comes to c / (2m), the decay rate that analyticAdvance uses together with _wd.
    _zw = _w0 * zeta;
    _wd = _w0 * std::sqrt(std::fabs(1.0f - zeta * zeta));
}

void SpringDamper::readSolution(std::int32_t index) {
    if (_motion == nullptr)
        return;
    // While a stop holds, the travel cannot accelerate and the solve yields the holding force
    // instead. It is kept apart in _stopReaction because _update overwrites _force before
    // releaseStops asks.
    if (_stopState == 1 || _stopState == 2) {
        _a = 0.0f;
        _stopReaction = _index >= 0 ? _motion->eom.multiplier(_index) : 0.0f;
        _force += _stopReaction;
    } else {
        _a = _motion->eom.solution[index];
    }
}

// Turns a hit into a resting stop. With the reaction at zero the force in releaseStops equals the
// bare stop force, and its strict comparisons hold the stop until a solve has supplied a new
// reaction.
void SpringDamper::commitStops() {
    if (_stopState == 3)
        _stopState = 1;
    else if (_stopState == 4)
        _stopState = 2;
    else
        return;
    _v = 0.0f;
    _stopReaction = 0.0f;
}

void SpringDamper::addForces(std::int32_t index) {
    if (_motion == nullptr)
        return;
    MotionModels::EomStorage& eom = _motion->eom;
    // The lever arms match the coefficients of the stop row below. Example: 500 lb at y = 4 ft and
    // xl = 2.5 ft adds -500 to heave, -2000 to pitch, +1250 to roll and -500 to the travel.
    eom.forces[kHeave] -= _force;
    eom.forces[kPitch] -= _y * _force;
    eom.forces[kRoll] += _xl * _force;
    eom.forces[index] -= _force;
    // Accumulates until analyticAdvance uses it up and clears it.
    if (_motion->integrationType == 2)
        _advanceForce -= _force;
    // Forgets the previous pass's row, so that readSolution cannot read a multiplier that belongs
    // to another equation.
    _index = -1;
    if (_stopState != 1 && _stopState != 2)
        return;
    // The stop holds the travel to the body: a bilateral row, released by releaseStops.
    _index = eom.appendRow(MotionModels::RowKind::Lateral);
    eom.setCoefficient(_index, kHeave, 1.0f);
    eom.setCoefficient(_index, kPitch, _y);
    eom.setCoefficient(_index, kRoll, -_xl);
    eom.setCoefficient(_index, index, 1.0f);
}

// Looks for new hits only; a resting stop is left to releaseStops. A true result means the corner
// is in a hitting state and needs a row from addRows.
bool SpringDamper::checkStops() {
    if (_stopState == 1 || _stopState == 2)
        return false;
    if (_x > _xMax) {
        _stopState = 4;
        _force = _fMax;
        return true;
    }
    if (_x < _xMin) {
        _stopState = 3;
        _force = -_fMin;
        return true;
    }
    return false;
}

bool SpringDamper::releaseStops() {
    // Judged on the stop's force as the last solve left it (the stop force and the row's force):
    // the force law has set the bare stop force again by the time the constraint passes ask, and
    // judged on that a stop never let go, so a corner that once struck it rode on it for good.
    // It lets go at the stop itself: a travel left a rounding past it struck the stop again at once.
    const float force = (_stopState == 1 ? _fMin : _fMax) + _stopReaction;
    // The row can pull as well as push, so the sign of the reaction decides. With fMin = -800 lb a
    // reaction of +50 gives -750 and lets go, while -50 gives -850 and stays. The extension stop
    // is the mirror image.
    if (_stopState == 1 && force > _fMin) {
        _force = _fMin;
        _x = std::max(_x, _xMin);
    } else if (_stopState == 2 && force < _fMax) {
        _force = _fMax;
        _x = std::min(_x, _xMax);
    } else {
        return false;
    }
    _stopState = 0;
    _stopReaction = 0.0f;
    return true;
}

void SpringDamper::addRows(std::int32_t index) {
    if (_motion == nullptr || _stopState == 0)
        return;
    MotionModels::EomStorage& eom = _motion->eom;
    const bool hitting = _stopState == 3 || _stopState == 4;
    // A hitting row carries the momentum m·v of the half-axle mass, whereas a resting row carries
    // zero.
    _index = eom.appendRow(MotionModels::RowKind::Lateral, 0.0f, hitting ? halfAxleMass() * _v : 0.0f);
    eom.setCoefficient(_index, kHeave, 1.0f);
    eom.setCoefficient(_index, kPitch, _y);
    eom.setCoefficient(_index, kRoll, -_xl);
    eom.setCoefficient(_index, index, 1.0f);
}

// In body mode the result tells whether the travel was moved back to its stop; in quarter mode,
// whether an excess was recorded.
bool SpringDamper::limitDeflection() {
    _limitFlag = false;
    if (isQuarterMode()) {
        quarterAdvance();
        if (_contactCode == 1 || _contactCode == 2) {
            // The excess is the travel's change over the oscillator step, and the next
            // quarterAdvance adds it to its starting travel.
            _limitExcess = _x - _advancedX;
            _limitFlag = _limitExcess != 0.0f;
        }
        return _limitFlag;
    }
    switch (_stopState) {
    case 2:
    case 4:
        if (_x > _xMax) {
            _x = _xMax;
            return true;
        }
        return false;
    case 1:
    case 3:
        if (_x < _xMin) {
            // With the wheel on the ground the overshoot is recorded before the clamp loses it: x
            // = -0.27 against xMin = -0.25 leaves 0.02 ft.
            if (wheelInContact()) {
                _limitFlag = true;
                _limitExcess = _xMin - _x;
            }
            _x = _xMin;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void SpringDamper::quarterAdvance() {
    const float m = halfAxleMass();
    const float axleMass = 2.0f * m;
    // Decay rate and damped frequency of the quarter mass.
    const float c = _v >= 0.0f ? _extensionDamping : _compressionDamping;
    _zw = axleMass > 0.0f ? c / axleMass : 0.0f;
    // A decay rate above w0 would leave no real damped frequency. The cap at 0.9 w0 keeps the
    // motion oscillatory, with wd = sqrt(1 - 0.81) w0, about 0.44 w0.
    if (_zw > _w0)
        _zw = kQuarterDampingCap * _w0;
    const float wdsq = _w0sq - _zw * _zw;
    _wd = wdsq > 0.0f ? std::sqrt(wdsq) : 0.0f;
    // Start from the travel moved by the excess the wheel could not follow.
    _previousX = _x;
    _previousV = _v;
    _x += _limitExcess;
    _advancedX = _x;
    // The rate may carry the travel no further than the stop.
    if (_x >= _xMax) {
        _x = _xMax;
        _v = 0.0f;
    } else if (_x >= _xMin) {
        // Energy bound measured from the unloaded position: v² may not exceed (limit² - x²) w0².
        // With limit 0.3 ft, x = 0.1 ft and w0² = 1600 that is 128, so the rate is cut to 11.3
        // ft/s.
        const float limit = _x > 0.0f ? _xMax : _xMin;
        const float energy = (limit * limit - _x * _x) * _w0sq;
        if (energy < _v * _v)
            _v = (_v >= 0.0f ? 1.0f : -1.0f) * std::sqrt(std::max(energy, 0.0f));
    } else {
        _x = _xMin;
        _v = 0.0f;
    }
    // Exact damped-oscillator step about the loaded equilibrium.
    const float h = _motion != nullptr ? _motion->subStepLength : 0.0f;
    // Travel at which the spring balances weight and wheel load. With m = 1.5 slug, 600 lb from
    // the wheel and k = 2400 it is (48.3 - 600) / 2400 = -0.23 ft.
    const float xe = _k != 0.0f ? (m * kGravity - _quarterNormalForce) / _k : 0.0f;
    const float d0 = _x - xe;
    const float e1 = std::exp(-_zw * h);
    if (_wd > 0.0f) {
        // Chosen so that the solution starts with exactly the present rate.
        const float b = (d0 * _zw + _v) / _wd;
        const float s = std::sin(_wd * h);
        const float co = std::cos(_wd * h);
        _x = e1 * (b * s + d0 * co) + xe;
        _v = e1 * ((_wd * b - d0 * _zw) * co - (_wd * d0 + b * _zw) * s);
    } else {
        // Critically damped (or no spring): the limit of the formula above as wd goes to 0,
        // instead of dividing by the zero frequency.
        const float b = d0 * _zw + _v;
        // When w0 is 0 the cap has made the decay rate 0 as well, so the travel simply moves on by
        // v·h.
        _x = e1 * (d0 + b * h) + xe;
        _v = e1 * (_v - _zw * b * h);
    }
    // Stops.
    if (_x > _xMax) {
        _x = _xMax;
        _v = 0.0f;
        _stopState = 2;
    } else if (_x >= _xMin) {
        _stopState = 0;
    } else {
        _x = _xMin;
        _v = 0.0f;
        _stopState = 1;
    }
}

void SpringDamper::analyticAdvance(std::int32_t row) {
    if (_stopState >= 1 && _stopState <= 4) {
        _x = _stopState == 1 || _stopState == 3 ? _xMin : _xMax;
        _v = 0.0f;
        _advanceForce = 0.0f;
        return;
    }
    if (_motion == nullptr)
        return;
    const MotionModels::EomStorage& eom = _motion->eom;
    // Force left on the travel once the coupling to the body's solved accelerations is taken off.
    float q = eom.baseForces[row] + _advanceForce;
    for (std::int32_t k = 0; k < MotionModels::EomStorage::kBodyCoordinates; ++k)
        q -= eom.work()[row][k] * eom.solution[k];
    _advanceForce = 0.0f;
    const float m = halfAxleMass();
    // Equals w0² while the corner is underdamped.
    const float rate2 = _zw * _zw + _wd * _wd;
    const float denominator = _wd * rate2 * m;
    if (denominator == 0.0f)
        return;  // no oscillator to advance (no spring or no mass): the travel stays
    const float c = q / denominator;
    const float h = _motion->subStepLength;
    const float s = _zw * std::sin(_wd * h);
    const float k = _wd * std::cos(_wd * h);
    const float e1 = std::exp(-_zw * h);
    // Response of the damped oscillator to a constant q. For a short step it tends to q·h²/(2m) in
    // travel and q·h/m in rate: 30 lb on 1.5 slug over 0.001 s gives about 0.00001 ft and 0.02
    // ft/s.
    _x += c * (_wd - (s + k) * e1);
    _v += c * rate2 * e1 * std::sin(_wd * h);
}

void SpringDamper::implicitJacobian() {
    if (_motion == nullptr || _coordinate < 0)
        return;
    auto& j = _motion->eom.iteration;
    if (_stopState == 0) {
        // Slope of the force for the implicit solve, the spring's part scaled by the step factor.
        // It is added, so other contributions to these entries survive.
        const float g = _motion->implicitStepFactor * _k + _dampingInUse;
        j[kHeave][_coordinate] += g;
        j[kPitch][_coordinate] += g * _y;
        j[kRoll][_coordinate] += -g * _xl;
        j[_coordinate][_coordinate] += g;
        return;
    }
    // On a stop the travel is known and its force is not, so these entries are overwritten and the
    // unknown in this slot becomes the stop force, which implicitResidual reads back.
    j[kHeave][_coordinate] = 1.0f;
    j[kPitch][_coordinate] = _y;
    j[kRoll][_coordinate] = -_xl;
    j[_coordinate][_coordinate] = 1.0f;
}

void SpringDamper::implicitResidual(bool flag) {
    if (_motion == nullptr || _coordinate < 0)
        return;
    if (flag && _stopState != 0) {
        // The solver left the stop reaction in the travel's slot.
        _force = _x;
        // Must follow the line above, which rescues the reaction before the slot gets its travel
        // back.
        _x = _stopState == 1 || _stopState == 3 ? _xMin : _xMax;
    }
    float* r = _motion->eom.residual;
    // Signs are opposite to addForces, with the same lever arms as the Jacobian.
    r[kHeave] += _force;
    r[kPitch] += _y * _force;
    r[kRoll] += -_xl * _force;
    r[_coordinate] += _force;
}

} // namespace VykDynamics::VehicleSubSystems

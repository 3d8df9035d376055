// The wheel's ground constraints and forces: which contact directions are constrained, the rows
// it writes into the car motion's equations, the forces it reads back from the solve, and the
// linearised implicit-integration terms.

#include "core/error.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/vehicle_local.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_local.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kGravity = 32.174f;          // ft/s²
constexpr float kStickSlipLimit = 0.1f;      // ft/s of longitudinal slip that forbids sticking
constexpr float kRestSlip = 0.00001f;        // ft/s, a slip this small counts as none
constexpr float kStickFriction = 0.7f;       // stick force limit over the quarter weight
constexpr float kMinImplicitSlip = 1.0f;     // ft/s, floor of the slip the tire damping divides by
// ft/s: the fastest sideways creep of a standing wheel its tire sees no slip angle in (the tire
// reads angles under 0.0008726 rad as none, and takes its angle over at least 3 ft/s of travel)
constexpr float kUnseenLateralCreep = 0.0008726f * 3.0f;

using MotionModels::RowKind;

QmPoint3 fromArray(const float v[3]) {
    return {v[0], v[1], v[2]};
}

} // namespace

// --- constraint set ---------------------------------------------------------------------------

bool Wheel::addConstraints() {
    if (WheelLocal::ownIntegrator(_componentsPtr) == nullptr)
        _addRotationConstraint();
    bool changed = false;
    if (!_rigidMode)
        changed = _addConstraints();
    switch (_normalConstraint) {
    case 0:
        if (!_rigidMode && _deflection >= _compressionLimit) {
            _normalConstraint = 1;
            _springForce = _bottomForce;
            _normalForceFactor = 1.0f;
            _lateralTermLimit = kNoLateralTermLimit;
            ++_constraintCount;
            changed = true;
        }
        break;
    case 1:
        break;
    case 2:
        if (!_rigidMode && _deflection >= _compressionLimit) {
            _normalConstraint = 1;
            _normalForceFactor = 1.0f;
            _lateralTermLimit = kNoLateralTermLimit;
            _springForce = _bottomForce;
            changed = true;
        }
        break;
    default:
        throw VykError::Error("Unknown value of constraint", "Wheel", "_addConstraints");
    }
    return changed;
}

bool Wheel::_addConstraints() {
    bool added = false;
    switch (_latConstraint) {
    case 0: {
        if (!_inContact || std::fabs(_longitudinalSlipVelocity) >= kStickSlipLimit)
            break;
        const float p = _previousLateralSlipVelocity;
        const float c = _lateralSlipVelocity;
        if (std::fabs(p) < kRestSlip && std::fabs(c) < kRestSlip)
            break;
        // Stick when the slip changed sign, or the wheel was not sliding sideways before, or it
        // creeps sideways slower than its tire can feel: the tire puts no force against such a
        // creep and, without the stick, a car standing on its brakes slid on sideways for as
        // long as it stood (a computer dragster kept waiting at the beams a minute moved 0.08 ft
        // across its lane and launched from there).
        if (p * c < 0.0f || std::fabs(p) < kRestSlip || std::fabs(c) < kUnseenLateralCreep) {
            _latConstraint = 1;
            _constraintsAdded = true;
            ++_constraintCount;
            added = true;
        }
        break;
    }
    case 1:
    case 3:
        break;
    default:
        throw VykError::Error("Unknown value of _latConstraint", "Wheel", "_addConstraints");
    }
    switch (_lonConstraint) {
    case 0:
        if (_inContact && _rotConstraint != 0 && _previousLongitudinalSlipVelocity * _longitudinalSlipVelocity < 0.0f) {
            _lonConstraint = 1;
            _constraintsAdded = true;
            ++_constraintCount;
            added = true;
        }
        break;
    case 1:
    case 3:
        break;
    default:
        throw VykError::Error("Unknown value of _lonConstraint", "Wheel", "_addConstraints");
    }
    return added;
}

bool Wheel::removeConstraints() {
    if (WheelLocal::ownIntegrator(_componentsPtr) == nullptr)
        _removeRotationConstraint();
    const float mass = _motionPtr != nullptr ? _motionPtr->mass : 0.0f;
    bool result = false;

    // Rigid mode: a slide ends when the contact point's velocity turns against the slip.
    if (_rigidMode && _motionPtr != nullptr &&
        ((_latSliding && _previousLatSliding) || (_lonSliding && _previousLonSliding))) {
        const MotionModels::CarMotionState& m = *_motionPtr;
        const QmPoint3 v = fromArray(m.linearVelocity) + fromArray(m.angularVelocity).Cross(_contactPoint) +
                           relativeVelocity();
        if (_latSliding && _previousLatSliding && std::fabs(_longitudinalSlipVelocity) <= kStickSlipLimit &&
            (v * _lateralDir) * _lateralSlipVelocity < 0.0f) {
            _latSliding = false;
            _lateralForce = 0.0f;
        }
        if (_lonSliding && _previousLonSliding && _rotConstraint != 0 &&
            (v * _longitudinalDir) * _longitudinalSlipVelocity < 0.0f) {
            _lonSliding = false;
            _longitudinalForce = 0.0f;
        }
    }

    // Lateral.
    bool latRelease = false;
    if (_latConstraint == 1) {
        if (!_inContact || std::fabs(_longitudinalSlipVelocity) > kStickSlipLimit ||
            std::fabs(_lateralForce) > mass * kGravity * kStickFriction * 0.25f) {
            _latConstraint = 0;
            --_constraintCount;
            result = true;
            latRelease = true;
        }
    } else if (_latConstraint == 3) {
        const float lateralAccn = _motionPtr != nullptr ? _motionPtr->linearAcceleration[0] : 0.0f;
        if (!_inContact || std::fabs(_longitudinalSlipVelocity) > kStickSlipLimit ||
            std::fabs(lateralAccn) > kStickFriction * kGravity) {
            _latConstraint = 0;
            --_constraintCount;
            if (_rigidMode)
                _latSliding = true;
            _latReleased = true;
            latRelease = true;
        }
    }
    if (latRelease && _inContact && std::fabs(_longitudinalSlipVelocity) <= kStickSlipLimit &&
        Local::signOf(_lateralForce) == Local::signOf(_lateralSlipVelocity)) {
        // Start the slide against the force, so the tire model pushes the same way the stick did.
        _lateralSlipVelocity = -kRestSlip * Local::signOf(_lateralForce);
    }

    // Longitudinal.
    if ((_lonConstraint == 1 || _lonConstraint == 3) && (!_inContact || _rotConstraint == 0)) {
        _lonConstraint = 0;
        result = true;
        if (_rigidMode)
            _lonSliding = true;
        _lonReleased = true;
        --_constraintCount;
    }

    // Normal.
    if (_normalConstraint == 2) {
        const bool contactChanged = _motionPtr != nullptr && _motionPtr->contactChanged;
        if (!_inContact || (_latConstraint == 0 && _lonConstraint == 0 && !contactChanged)) {
            _normalConstraint = 0;
            --_constraintCount;
            return true;
        }
    } else if (_normalConstraint == 1) {
        if (!_rigidMode) {
            if (_normalForce <= _bottomForce || !_inContact) {
                _normalConstraint = 0;
                _normalForce = _bottomForce;
                --_constraintCount;
                return true;
            }
        } else if (!_inContact || _normalForce < 0.0f) {
            _normalConstraint = 0;
            --_constraintCount;
            return true;
        }
    }
    return result;
}

void Wheel::holdCarLevel(std::int32_t direction) {
    std::int32_t& kind = direction == 0 ? _latConstraint : _lonConstraint;
    // Counted here too, so that the release's decrement keeps the count true.
    if (kind == 0)
        ++_constraintCount;
    kind = 3;
    if (_rigidMode)
        (direction == 0 ? _latSliding : _lonSliding) = false;
}

void Wheel::releaseCarLevel(std::int32_t direction) {
    std::int32_t& kind = direction == 0 ? _latConstraint : _lonConstraint;
    kind = 0;
    if (_rigidMode)
        (direction == 0 ? _latSliding : _lonSliding) = true;
    --_constraintCount;
}

// --- after the solve --------------------------------------------------------------------------

void Wheel::_updateNormalAccn() {
    if (!_inContact) {
        if (_quarterParentPtr != nullptr && _springDamperPtr != nullptr)
            _springDamperPtr->_quarterNormalForce = 0.0f;
        return;
    }
    switch (_normalConstraint) {
    case 0:
        if (_normalForce != 0.0f) {
            _muLateral = _lateralForce / _normalForce;
            _muLongitudinal = _longitudinalForce / _normalForce;
        } else {
            _muLateral = _muLongitudinal = 0.0f;
        }
        _rigidDeflection = 0.0f;
        break;
    case 1: {
        const float multiplier =
            _normalRow >= 0 && _motionPtr != nullptr ? _motionPtr->eom.multiplier(_normalRow) : 0.0f;
        if (_latConstraint == 0) {
            const float c = _lateralForce * _inclinationSin;
            const float term = _bottomForce - multiplier * _inclinationCos;
            _normalForceFactor = std::fabs(c) > 0.00001f ? term / c : 1.0f;
            _lateralTermLimit = std::fabs(c) > 0.00001f ? std::fabs(term) : kNoLateralTermLimit;
        }
        _normalForce += multiplier;
        // The tire's recorded load is all it carries, the stop row's reaction with it: the
        // spring's part alone read 41 lb on a braked dragster's front tire carrying 542 lb, and
        // nothing at all (a tire off the ground to the game) when its lateral term took it to 0.
        _tire.fz = _normalForce;
        if (_rigidMode) {
            const float vertical = _normalForce * _inclinationCos;
            if (vertical >= _maxTireForce)
                _rigidDeflection = _compressionLimit;
            else if (vertical > 0.0f && _tireRate != 0.0f)
                _rigidDeflection = vertical / _tireRate;
            else
                _rigidDeflection = 0.0f;
        }
        break;
    }
    case 2:
        if (_latConstraint == 0) {
            _normalForceFactor = 1.0f;
            _lateralTermLimit = kNoLateralTermLimit;
        }
        break;
    default:
        throw VykError::Error("Unknown value of constraint", "Wheel", "_updateAccn");
    }
}

void Wheel::_updateFrictionAccn() {
    if (!_inContact)
        return;
    const MotionModels::CarMotionState* m = _motionPtr;
    auto stickShare = [&](float carLevelForce) {
        if (m == nullptr || !(_normalForce > 0.00001f) || !(m->stickNormalSum > 0.0f))
            return 0.0f;
        return _normalForce * carLevelForce / m->stickNormalSum;
    };
    switch (_latConstraint) {
    case 0: break;
    case 1: _lateralForce = _latRow >= 0 && m != nullptr ? m->eom.multiplier(_latRow) : 0.0f; break;
    case 3: _lateralForce = stickShare(m != nullptr ? m->stickLateralForce : 0.0f); break;
    default: throw VykError::Error("Unknown value of _latConstraint", "Wheel", "_updateAccn");
    }
    switch (_lonConstraint) {
    case 0: break;
    case 1:
        _longitudinalForce = _lonRow >= 0 && m != nullptr ? m->eom.multiplier(_lonRow) : 0.0f;
        _tireTorque = _longitudinalForce * _tire.getRollingRadius();
        break;
    case 3:
        // The ground torque follows the held share too: the differential releases a held axle
        // once that torque outweighs its brakes and losses, and a stale one kept a car on a
        // grade held by the car-level hold it had itself caused.
        _longitudinalForce = stickShare(m != nullptr ? m->stickLongitudinalForce : 0.0f);
        _tireTorque = _longitudinalForce * _tire.getRollingRadius();
        break;
    default: throw VykError::Error("Unknown value of _lonConstraint", "Wheel", "_updateAccn");
    }
    if (_quarterParentPtr != nullptr && _springDamperPtr != nullptr)
        _springDamperPtr->_quarterNormalForce =
            _normal.z * _normalForce + _lateralDir.z * _lateralForce + _longitudinalDir.z * _longitudinalForce;
}

// --- rows and forces ----------------------------------------------------------------------------

template <class SetColumn>
void Wheel::writeRowColumns(const QmPoint3& d, const float p[5], bool steepNormal, std::int32_t suspensionIndex,
                            SetColumn setColumn) const {
    // A quarter-car wheel moves with its own mass; the others act on the body, and through the
    // suspension coordinate of a beam axle.
    const bool quarter = _quarterParentPtr != nullptr;
    float c[6] = {-d.x, -d.y, 0.0f, p[0], 0.0f, -p[4]};
    if (quarter) {
        c[2] = -d.z;
        c[3] = p[0] - p[2];
        c[4] = p[3] - p[1];
    } else {
        c[4] = -p[1];
    }
    // Level ground acts through the suspension coordinate.
    if (steepNormal && !quarter)
        c[0] = c[1] = c[3] = c[5] = 0.0f;
    for (std::int32_t k = 0; k < 6; ++k)
        setColumn(k, c[k]);
    if (!quarter && suspensionIndex >= MotionModels::EomStorage::kBodyCoordinates &&
        suspensionIndex < _motionPtr->eom.getCoordinateCount())
        setColumn(suspensionIndex, d.z);
}

void Wheel::appendRow(RowKind kind, const QmPoint3& d, const float p[5], float rhs, bool forcePass,
                      std::int32_t suspensionIndex, bool steepNormal, std::int32_t& rowOut) {
    MotionModels::EomStorage& eom = _motionPtr->eom;
    const std::int32_t row = eom.appendRow(kind, forcePass ? rhs : 0.0f, forcePass ? 0.0f : rhs);
    writeRowColumns(d, p, steepNormal, suspensionIndex,
                    [&](std::int32_t column, float value) { eom.setCoefficient(row, column, value); });
    MotionModels::EomRowRecord& record = eom.rowRecord(row);
    record.direction[0] = d.x;
    record.direction[1] = d.y;
    record.direction[2] = d.z;
    record.momentArm[0] = p[2] - p[0];
    record.momentArm[1] = p[1] - p[3];
    record.momentArm[2] = p[4];
    record.suspensionComponents[0] =
        _independentParentPtr != nullptr && forcePass && !springDamperLocked() ? -d.z : 0.0f;
    rowOut = row;
}

void Wheel::_updateForces(std::int32_t suspensionIndex) {
    _latRow = _lonRow = _normalRow = -1;
    const bool own = WheelLocal::ownIntegrator(_componentsPtr) != nullptr;
    const bool again = _motionPtr != nullptr && (_motionPtr->recomputingContact || _motionPtr->resolving);
    if (!_inContact) {
        _lateralForce = _longitudinalForce = _normalForce = 0.0f;
        _tire.fz = _tire.fx = _tire.fy = 0.0f;
        _tireEvaluated = false;
        if (!own || again)
            spinStep(own);
        return;
    }
    if (!own || again) {
        if (!_tireEvaluated)
            _tire._updateForces();
        spinStep(own);
    }
    _tireEvaluated = false;
    if (_rigidMode) {
        if (!_latSliding)
            _lateralForce = 0.0f;
        if (!_lonSliding)
            _longitudinalForce = 0.0f;
    }
    if (_motionPtr == nullptr)
        return;
    const MotionModels::CarMotionState& m = *_motionPtr;

    // Velocity-dependent acceleration of the contact point, for the rows' right-hand sides.
    QmPoint3 ab;
    if (_latConstraint != 0 || _lonConstraint != 0 || _normalConstraint != 0) {
        const QmPoint3 w = fromArray(m.angularVelocity);
        ab = -(w.Cross(w.Cross(_contactPoint))) - fromArray(m.velocityCoupling);
        if (_independentParentPtr != nullptr && _springDamperPtr != nullptr) {
            const float rate = _springDamperPtr->getRate();
            ab.x += 2.0f * rate * w.y;
            ab.y -= 2.0f * rate * w.x;
        }
    }

    QmPoint3 force;
    switch (_latConstraint) {
    case 0: force += _lateralDir * _lateralForce; break;
    case 1:
        appendRow(RowKind::Lateral, _lateralDir, _products[0], ab * _lateralDir, true, suspensionIndex, false, _latRow);
        break;
    case 3: break;
    default: throw VykError::Error("Unrecognized _latConstraint mode", "Wheel", "_updateForces");
    }
    switch (_lonConstraint) {
    case 0: force += _longitudinalDir * _longitudinalForce; break;
    case 1:
        appendRow(RowKind::Longitudinal, _longitudinalDir, _products[1], ab * _longitudinalDir, true,
                  suspensionIndex, false, _lonRow);
        break;
    case 3: break;
    default: throw VykError::Error("Unrecognized _lonConstraint mode", "Wheel", "_updateForces");
    }
    float normal = 0.0f;
    switch (_normalConstraint) {
    case 0:
        normal = _latConstraint == 0 ? (_springForce - _lateralForce * _inclinationSin) / _inclinationCos
                                     : _springForce / _inclinationCos;
        force += _normal * normal;
        break;
    case 1:
    case 2:
        if (!_rigidMode) {
            // The factor was solved for the lateral force of the last solve; this pass's lateral
            // force may differ by orders of magnitude from one as small as the factor's
            // threshold, so its term is held to the size it had then. And a tire only pushes:
            // its normal row takes no pull, so a spring part below zero would stand unopposed.
            const float lateralTerm =
                _latConstraint == 0 ? std::clamp(_normalForceFactor * _lateralForce * _inclinationSin,
                                                 -_lateralTermLimit, _lateralTermLimit)
                                    : 0.0f;
            normal = std::fmax(0.0f, (_springForce - lateralTerm) / _inclinationCos);
        }
        force += _normal * normal;
        appendRow(RowKind::Normal, _normal, _products[2], ab * _normal, true, suspensionIndex,
                  _normal.z >= _steepNormalZ, _normalRow);
        break;
    default: throw VykError::Error("Unrecognized constraint mode", "Wheel", "_updateForces");
    }
    _normalForce = normal;

    // The contact force into the generalized forces.
    if (force.x != 0.0f || force.y != 0.0f || force.z != 0.0f) {
        float* q = _motionPtr->eom.forces;
        const QmPoint3& r = _contactPoint;
        q[0] += force.x;
        q[1] += force.y;
        q[3] -= force.y * r.z;
        q[5] += force.y * r.x - force.x * r.y;
        if (_quarterParentPtr != nullptr) {
            q[2] += force.z;
            q[3] += force.z * r.y;
            q[4] += force.x * r.z - force.z * r.x;
        } else {
            if (suspensionIndex >= MotionModels::EomStorage::kBodyCoordinates &&
                suspensionIndex < _motionPtr->eom.getCoordinateCount())
                q[suspensionIndex] -= force.z;
            if (_independentParentPtr != nullptr)
                q[4] += force.x * r.z;
        }
    }
    _tire.fz = normal;
    _tire.fx = _longitudinalForce;
    _tire.fy = _lateralForce;
}

void Wheel::addConstraintRows(std::int32_t suspensionIndex) {
    _latRow = _lonRow = _normalRow = -1;
    if (!_inContact || _motionPtr == nullptr)
        return;
    const QmPoint3& v = _contactVelocity;
    QmPoint3 mu;
    if (_latConstraint == 1)
        appendRow(RowKind::Lateral, _lateralDir, _products[0], -(_lateralDir * v), false, suspensionIndex, false,
                  _latRow);
    else if (_latConstraint == 0 || _latConstraint == 2)
        mu += _lateralDir * _muLateral;
    if (_lonConstraint == 1)
        appendRow(RowKind::Longitudinal, _longitudinalDir, _products[1], -(_longitudinalDir * v), false,
                  suspensionIndex, false, _lonRow);
    else if (_lonConstraint == 0 || _lonConstraint == 2)
        mu += _longitudinalDir * _muLongitudinal;
    if (_normalConstraint != 1 && _normalConstraint != 2)
        return;
    // A held tire lifting off the ground takes no part in the velocity pass: the tire only
    // pushes, and the pass has nothing to stop. In it, a dragster's front tire held at its stop
    // while it lifted was pushed up harder each pass (its lift 1.75 ft/s to 76 ft/s within one
    // tick) and the car was thrown onto its roof.
    if (_normal * v > 0.0f)
        return;
    const bool steep = _normal.z >= _steepNormalZ;
    appendRow(RowKind::Normal, _normal, _products[2], -(_normal * v), false, suspensionIndex, steep, _normalRow);
    if (_latConstraint != 0 && _lonConstraint != 0)
        return;
    // The sliding friction acts together with the normal force: the row keeps the normal's
    // kinematics, its force column takes the combined direction n + mu.
    const QmPoint3 combined = _normal + mu;
    float p[5];
    computeProducts(combined, p);
    MotionModels::EomStorage& eom = _motionPtr->eom;
    writeRowColumns(combined, p, steep, suspensionIndex,
                    [&](std::int32_t column, float value) { eom.setColumnEntry(_normalRow, column, value); });
}

void Wheel::registerConstraintForces() {
    if (_motionPtr == nullptr)
        return;
    MotionModels::EomStorage& eom = _motionPtr->eom;
    if (_latConstraint != 0)
        _latRow = eom.addVariable(&_lateralForce);
    if (_lonConstraint != 0)
        _lonRow = eom.addVariable(&_longitudinalForce);
    if (_normalConstraint != 0)
        _normalRow = eom.addVariable(&_normalForce);
}

// --- linearised implicit integration ------------------------------------------------------------

void Wheel::addImplicitJacobian(std::int32_t suspensionIndex) {
    if (!_inContact || _motionPtr == nullptr)
        return;
    MotionModels::EomStorage& eom = _motionPtr->eom;
    const std::int32_t n = eom.getCoordinateCount();
    const bool suspension = _independentParentPtr != nullptr && suspensionIndex >= MotionModels::EomStorage::kBodyCoordinates &&
                            suspensionIndex < n;
    // A sliding direction's tire force resists its slip velocity: linearised as a damper of
    // |F| / |slip| along the direction, mapped onto the coordinates the contact velocity uses.
    auto slideDamping = [&](const QmPoint3& d, float load, float slip) {
        if (load == 0.0f)
            return;
        const float c = _motionPtr->implicitStepFactor * std::fabs(load) / std::max(std::fabs(slip), kMinImplicitSlip);
        const QmPoint3 arm = _contactPoint.Cross(d);
        float j[MotionModels::EomStorage::kMaxCoordinates] = {};
        j[0] = d.x;
        j[1] = d.y;
        j[2] = _quarterParentPtr != nullptr ? d.z : 0.0f;
        j[3] = arm.x;
        j[4] = arm.y;
        j[5] = arm.z;
        if (suspension)
            j[suspensionIndex] = -d.z;
        for (std::int32_t a = 0; a < n; ++a)
            for (std::int32_t b = 0; b < n; ++b)
                eom.iteration[a][b] += c * j[a] * j[b];
    };
    if (_latConstraint == 0)
        slideDamping(_lateralDir, _lateralForce, _lateralSlipVelocity);
    if (_lonConstraint == 0)
        slideDamping(_longitudinalDir, _longitudinalForce, _longitudinalSlipVelocity);
    // Active constraint rows enter as they stand in the equations.
    for (const std::int32_t row : {_latRow, _lonRow, _normalRow}) {
        if (row < n || row >= eom.getEquationCount())
            continue;
        for (std::int32_t k = 0; k < n; ++k) {
            eom.iteration[row][k] = eom.work()[row][k];
            eom.iteration[k][row] = eom.work()[k][row];
        }
    }
}

void Wheel::addImplicitResidual(std::int32_t suspensionIndex) {
    (void)suspensionIndex;
    if (!_inContact || _motionPtr == nullptr)
        return;
    MotionModels::EomStorage& eom = _motionPtr->eom;
    // The contact velocity holds the suspension's rate when its spring-damper is free.
    const QmPoint3& v = _contactVelocity;
    if (_latRow >= eom.getCoordinateCount() && _latRow < eom.getEquationCount())
        eom.residual[_latRow] += -(_lateralDir * v);
    if (_lonRow >= eom.getCoordinateCount() && _lonRow < eom.getEquationCount())
        eom.residual[_lonRow] += -(_longitudinalDir * v);
    if (_normalRow >= eom.getCoordinateCount() && _normalRow < eom.getEquationCount())
        eom.residual[_normalRow] += -(_normal * v);
}

// --- aerodynamics look-up -------------------------------------------------------------------------

float WheelLocal::aerodynamicForceZ(const Chassis* chassis) {
    const Aerodynamics* aerodynamics = chassis != nullptr ? chassis->getAerodynamics() : nullptr;
    return aerodynamics != nullptr ? aerodynamics->getForce()[2] : 0.0f;
}

} // namespace VykDynamics::VehicleSubSystems

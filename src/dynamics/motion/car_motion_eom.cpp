// The car motion's equations of motion: each derivative evaluation of the integrator turns the
// state into the components' view, lets the chassis assemble the mass matrix, the generalized
// forces and the constraint rows, adds the body contact rows and solves for the accelerations
// and the constraint forces; then the anomaly check and, after each sub-step, the accelerations
// along and across the path.

#include "dynamics/motion/car_motion.h"

#include "core/error.h"
#include "core/math/integrator.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/car_motion_math.h"
#include "dynamics/motion/cars_local.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/wheel.h"

#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

using BodyMath::copy3;
using BodyMath::cross3;
using BodyMath::dot3;
using BodyMath::rowTimes;

} // namespace

// --- the components' view of the state ----------------------------------------------------------

void CarMotion::_syncComponentState() {
    CarMotionState& s = _state;
    const VykMath::Matrix4x3& pose = *_posePtr;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            s.bodyToWorld[r][c] = pose.m[r][c];
            s.worldToBody[c][r] = pose.m[r][c];
        }
    copy3(s.position, pose.row(3));
    copy3(s.linearVelocity, _bodyVelocityPtr);
    copy3(s.angularVelocity, _angularVelocityPtr);
    copy3(s.linearAcceleration, _bodyLinearAccelerationPtr);
    copy3(s.angularAcceleration, _angularAccelerationPtr);
    cross3(_angularVelocityPtr, _bodyVelocityPtr, _transportTerm);
    copy3(s.velocityCoupling, _transportTerm);
    copy3(s.inertialAcceleration, _transportTerm);
    s.mass = *_massPtr;
    for (int i = 0; i < 3; ++i)
        s.principalInertia[i] = _inertiaPtr[i];
    s.time = _time;
    s.subStepLength = _stepSize;
    s.integrationType = _integrationType;
    s.integrator = _integratorPtr;
    s.held = _held;
}

// --- assembly -----------------------------------------------------------------------------------

void CarMotion::_assemble() {
    EomStorage& e = _state.eom;
    _state.lateralHeld = _contactFlags[0] != 0;
    e.clearConstraintRows();
    e.clearVariables();
    for (float& f : e.forces)
        f = 0.0f;
    for (float& f : e.forceAccumulator)
        f = 0.0f;
    if (_chassisPtr == nullptr) {
        // A bare body: its mass and inertia on the diagonal, its weight as the only force.
        auto& base = e.base();
        base[0][0] = base[1][1] = base[2][2] = *_massPtr;
        for (int i = 0; i < 3; ++i)
            base[3 + i][3 + i] = _inertiaPtr[i];
        e.copyBaseToWork();
        for (int i = 0; i < 3; ++i)
            e.forces[i] = -*_massPtr * (CarsLocal::kGravity * _state.bodyToWorld[i][2] + _transportTerm[i]);
    } else {
        _chassisPtr->beginStep();
        e.copyBaseToWork();
        _chassisPtr->computeBodyDynamics();
        _chassisPtr->gatherForces();
        for (int i = 0; i < 6; ++i)
            e.forces[i] += e.forceAccumulator[i];
    }
    const std::int32_t n = e.getEquationCount();
    for (std::int32_t i = 0; i < n; ++i)
        _assembledForces[i] = e.forces[i];
    for (std::int32_t i = 0; i < e.getCoordinateCount(); ++i)
        e.baseForces[i] = e.forces[i];
}

void CarMotion::_restoreForces() {
    EomStorage& e = _state.eom;
    for (std::int32_t i = 0; i < e.getCoordinateCount(); ++i)
        e.forces[i] = e.baseForces[i];
}

void CarMotion::_refreshForces() {
    _syncComponentState();
    _assemble();
}

bool CarMotion::_switchConstraintModes(bool ownDrive) {
    bool switched = false, locked = false;
    for (int i = 0; i < kWheelCount; ++i)
        if (VehicleSubSystems::Wheel* w = _wheel(i); w != nullptr && !ownDrive)
            locked = w->_addRotationConstraint() || locked;
    if (_chassisPtr != nullptr) {
        switched = _chassisPtr->addConstraints();
        switched = _chassisPtr->removeConstraints() || switched;
    }
    if (switched)
        _updateWheelHolds();
    return switched || locked;
}

void CarMotion::_computeAccelerations(bool assembled) {
    EomStorage& e = _state.eom;
    // A repeat after a constraint change assembles afresh: the last solve factored the work
    // matrix in place, and the wheels' rows follow their new modes. Right after the force
    // evaluation, with no lock or mode switched since, the equations assembled with it stand.
    if (!assembled)
        _assemble();
    _lockMatrixRows();
    _addBodyContactRows();
    const std::int32_t count = e.getEquationCount();
    for (std::int32_t i = 0; i < count; ++i)
        e.solution[i] = e.forces[i];
    if (!_solveMatrixEOM()) {
        _stepSingular = true;
        return;
    }
    if (_chassisPtr != nullptr) {
        _chassisPtr->afterDynamics();
        // A spring-damper that hit its stop in this pass now stands on it: held there by its
        // row, its travel rate 0. Left hitting, its rate ran on unchecked while its travel stood
        // at the stop (to hundreds of ft/s on a car tipped onto one wheel), and the impact's
        // row for a hitting stop then asked an impulse of that size, which threw the car over.
        _chassisPtr->commitStops();
    }
    _lockIncrements();
}

void CarMotion::_addBodyContactRows() {
    bool wheelDown = false;
    for (int i = 0; i < kWheelCount; ++i)
        if (VehicleSubSystems::Wheel* w = _wheel(i))
            wheelDown = wheelDown || w->_inContact;
    if (wheelDown || _bodyContactCount == 0) {
        if (wheelDown) {
            _contactMode = 0;
            _bodyContactCount = 0;
        }
        return;
    }
    _contactMode = 2;
    EomStorage& e = _state.eom;
    const float* b = _bodyVelocityPtr;
    const float* w = _angularVelocityPtr;
    for (int i = 0; i < _bodyContactCount; ++i) {
        BodyContactPoint& p = _bodyContacts[i];
        if (!p.active)
            continue;
        float n[3];
        rowTimes(p.normal, *_worldToBodyPtr, n);
        const float* c = p.lever;
        float wc[3], vp[3], wwc[3], z[3];
        cross3(w, c, wc);
        for (int k = 0; k < 3; ++k)
            vp[k] = b[k] + wc[k];
        cross3(w, wc, wwc);
        copy3(z, wwc);
        // The sliding direction n × (v × n), normalised.
        float vn[3], s[3];
        cross3(vp, n, vn);
        cross3(n, vn, s);
        const float length = std::sqrt(dot3(s, s));
        for (float& value : s)
            value = length > 0.0f ? value / length : 0.0f;
        copy3(p.slidingDirection, s);
        float g[3];
        for (int k = 0; k < 3; ++k)
            g[k] = -_transportTerm[k] - z[k];
        float cn[3], cs[3];
        cross3(c, n, cn);
        cross3(c, s, cs);
        // The solve leaves the accelerations D⁻¹f − Σ λ D⁻¹(column), so a row's force is minus
        // its column times λ, and a normal force λ ≥ 0 must push: the columns are the negated
        // push directions, as the tires' are. (Written as the push directions themselves, a body
        // contact's only force pulled the car into what it touched, and its friction drove the
        // slide on instead of resisting it.) A sliding contact's push leans against its slide by
        // its friction; a sticking one's friction is a row of its own.
        const std::int32_t normalRow = e.appendRow(RowKind::Normal, dot3(g, n));
        const float slideFriction = p.sticking ? 0.0f : p.friction;
        for (int k = 0; k < 3; ++k) {
            e.setCoefficient(normalRow, k, n[k]);
            e.setCoefficient(normalRow, 3 + k, cn[k]);
            e.setColumnEntry(normalRow, k, -(n[k] - slideFriction * s[k]));
            e.setColumnEntry(normalRow, 3 + k, -(cn[k] - slideFriction * cs[k]));
        }
        p.normalRow = normalRow;
        if (p.sticking) {
            const std::int32_t tangentRow = e.appendRow(RowKind::Lateral, -dot3(g, s));
            for (int k = 0; k < 3; ++k) {
                e.setCoefficient(tangentRow, k, -s[k]);
                e.setCoefficient(tangentRow, 3 + k, -cs[k]);
            }
            p.tangentRow = tangentRow;
        } else {
            p.tangentRow = -1;
        }
    }
}

bool CarMotion::_solveMatrixEOM() {
    if (_solver.solve(_state.eom, *_linear))
        return true;
    // A mass matrix that cannot be factored: the sub-step keeps its state (see _updateMotion).
    ++_singularSkips;
    CarsLocal::reportOnce(_singularLogged, "CarMotion", "singular mass matrix: sub-step skipped");
    return false;
}

// --- the derivative evaluation ------------------------------------------------------------------

void CarMotion::_writeDerivatives() {
    // a + t in body axes, its world form (the world velocity's derivative).
    float total[3];
    for (int i = 0; i < 3; ++i)
        total[i] = _bodyLinearAccelerationPtr[i] + _transportTerm[i];
    copy3(_bodyAccelerationPtr, total);
    rowTimes(total, *_posePtr, _worldAccelerationPtr);
}

void CarMotion::_updateRKDerivatives(int stage) {
    // 1.
    _midStage = stage != 0 && stage != 4;
    _stage = stage;
    // The stage's orientation from the rotation vector (stage 0 starts at the pose itself).
    if (stage != 0) {
        if (CarMotionMath::orientationFromRotationVector(_rotation, _rotationVector, _midStage, _worldVelocityPtr,
                                                         _angularVelocityPtr, *_posePtr, *_worldToBodyPtr,
                                                         _bodyVelocityPtr))
            _rotationAngle = 0.0f;
    } else {
        rowTimes(_worldVelocityPtr, *_worldToBodyPtr, _bodyVelocityPtr);
    }
    // 3.
    _refreshForces();
    const bool ownDrive = _drivetrainIntegrates();
    if (stage == 4) {
        // The end of the step: contacts settle, then the final accelerations.
        _resolveContacts();
        if (_timeScale == 1.0f) {
            for (int pass = 0; pass <= kMaxConstraintPasses; ++pass) {
                _computeAccelerations();
                _constraintSetChanged = _checkConstraintForces();
                if (!_constraintSetChanged || _stepSingular)
                    break;
                _restoreForces();
            }
            for (int i = 0; i < kWheelCount; ++i)
                if (VehicleSubSystems::Wheel* w = _wheel(i))
                    w->commitStep();
            // A resting one-body car stops dead.
            if (_carPtr->getDynamicsModel() == 1) {
                bool rest = true;
                for (int i = 0; i < kWheelCount && rest; ++i) {
                    const VehicleSubSystems::Wheel* w = _wheel(i);
                    rest = w != nullptr && w->_inContact && w->_latConstraint == 0 && w->_lonConstraint == 0;
                }
                if (rest)
                    for (int i = 0; i < 3; ++i)
                        _worldVelocityPtr[i] = _bodyVelocityPtr[i] = _angularVelocityPtr[i] = 0.0f;
            }
        }
    } else {
        // The wheels' locks and constraint modes, then the accelerations. The forces of this
        // state were evaluated once above; the equations are assembled again only when a lock
        // or a constraint mode switched, so that the rows follow the new modes. (Evaluating the
        // forces a second time would only advance the tires' slip iteration once more.)
        _computeAccelerations(!_switchConstraintModes(ownDrive));
    }
    _writeDerivatives();
    _sumTireNormalForces();
    // 6.
    CarMotionMath::checkAnomaly(_worldVelocityPtr, _posePtr->row(3), _angularVelocityPtr, _rotationVector);
}

bool CarMotion::_updateTrapezoidalDerivatives(int start) {
    // The trapezoidal schemes (types 1 and 2) share the explicit evaluation; they limit a runaway
    // state instead of aborting the step.
    _midStage = false;
    _stage = start != 0 ? 4 : 0;
    if (start != 0) {
        const float previous[3] = {_bodyVelocityPtr[0], _bodyVelocityPtr[1], _bodyVelocityPtr[2]};
        if (CarMotionMath::orientationWithLimits(_rotation, _rotationVector, _worldVelocityPtr, _angularVelocityPtr,
                                                 previous, *_posePtr, *_worldToBodyPtr, _bodyVelocityPtr))
            _rotationAngle = 0.0f;
    } else {
        rowTimes(_worldVelocityPtr, *_worldToBodyPtr, _bodyVelocityPtr);
    }
    _refreshForces();
    bool result = false;
    if (start != 0) {
        result = _resolveContacts();
        for (int pass = 0; pass <= kMaxConstraintPasses; ++pass) {
            _computeAccelerations();
            if (!_checkConstraintForces() || _stepSingular)
                break;
            result = true;
            _restoreForces();
        }
        for (int i = 0; i < kWheelCount; ++i)
            if (VehicleSubSystems::Wheel* w = _wheel(i))
                w->commitStep();
    } else {
        for (int i = 0; i < kWheelCount; ++i)
            if (VehicleSubSystems::Wheel* w = _wheel(i))
                w->_addRotationConstraint();
        _computeAccelerations();
    }
    _writeDerivatives();
    _sumTireNormalForces();
    // Type 2 closes the step with the spring-dampers' analytic travel advance.
    if (_integrationType == 2 && _chassisPtr != nullptr && !_stepSingular)
        _chassisPtr->advanceTravel();
    if (result && _integratorPtr != nullptr)
        _integratorPtr->setRestart(true);
    return result;
}

void CarMotion::_setIntegratorHolds() {
    if (_integratorPtr == nullptr)
        return;
    _integratorPtr->setFrozen(_stateIndex[6], true);
    _integratorPtr->setFrozen(_stateIndex[7], true);
}

void CarMotion::_updateIntegratorHolds() {
    if (!_verticalLock || _integratorPtr == nullptr)
        return;
    _integratorPtr->setFrozen(_stateIndex[8], true);
    _integratorPtr->setFrozen(_stateIndex[2], false);
}

void CarMotion::_sumTireNormalForces() {
    float sum = 0.0f;
    for (int i = 0; i < kWheelCount; ++i)
        if (const VehicleSubSystems::Wheel* w = _wheel(i))
            sum += w->getNormalForce();
    _tireLoadTotal = sum;
}

void CarMotion::_updatePlanarAccelerations() {
    float world[3];
    float total[3];
    for (int i = 0; i < 3; ++i)
        total[i] = _bodyLinearAccelerationPtr[i] + _transportTerm[i];
    rowTimes(total, *_posePtr, world);
    const CarMotionMath::PlanarAccelerations a =
        CarMotionMath::planarAccelerations(*_posePtr, _worldVelocityPtr, world);
    _latAccel = a.lateral;
    _longAccel = a.longitudinal;
    _pathTurnRate = a.turnRate;
}

// --- a skipped sub-step ---------------------------------------------------------------------------

void CarMotion::_saveSubStep() {
    _stepSingular = false;
    _subStepStart.pose.assign(*_posePtr);
    copy3(_subStepStart.pose.row(3), _posePtr->row(3));
    copy3(_subStepStart.worldVelocity, _worldVelocityPtr);
    copy3(_subStepStart.angularVelocity, _angularVelocityPtr);
    _subStepStart.time = _time;
}

void CarMotion::_restoreSubStep() {
    _posePtr->assign(_subStepStart.pose);
    copy3(_posePtr->row(3), _subStepStart.pose.row(3));
    _worldToBodyPtr->assign(*_posePtr);
    _worldToBodyPtr->transpose();
    copy3(_worldVelocityPtr, _subStepStart.worldVelocity);
    copy3(_angularVelocityPtr, _subStepStart.angularVelocity);
    rowTimes(_worldVelocityPtr, *_worldToBodyPtr, _bodyVelocityPtr);
    // The time still moves on, so the frame ends where the clock does.
    _syncComponentState();
    if (_integratorPtr != nullptr)
        _integratorPtr->setRestart(true);
}

} // namespace VykDynamics::MotionModels

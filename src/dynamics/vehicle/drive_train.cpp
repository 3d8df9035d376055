/*
 * Computes the accelerations of the engine, input shaft, pinion and wheels for an integrator,
 * while couplings lock and release. An evaluation locks what can lock, computes the torques, lets
 * overloaded couplings go and, if one did, computes again. The states live in the components; this
 * class hands out their indices and gives the integrator their addresses. attach() must come
 * first, and indices must be assigned before bindStates() uses them.
 */
#include "dynamics/vehicle/drive_train.h"

#include "core/error.h"
#include "core/math/runge_kutta_blum_integrator.h"
#include "core/math/trapezoidal_integrator.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"

#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kSameStep = 0.00001f;  // s

} // namespace

DriveTrain::DriveTrain() = default;
DriveTrain::~DriveTrain() = default;

DriveTrain& DriveTrain::operator=(const DriveTrain& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "DriveTrain", "operator=");
}

void DriveTrain::attach(Chassis* chassis, MotionModels::CarMotionState* motion, std::int32_t dynamicsModel) {
    _chassisPtr = chassis;
    _motionPtr = motion;
    _dynamicsModel = dynamicsModel;
}

// Packs the wheels that exist to the front of out and skips empty places, so callers loop to the
// returned count. out needs room for kWheelCount pointers.
int DriveTrain::wheels(Wheel** out) const {
    int n = 0;
    for (int i = 0; i < kWheelCount; ++i)
        if (Wheel* w = _chassisPtr->getWheel(wheelAt(i)))
            out[n++] = w;
    return n;
}

void DriveTrain::prepareStep() {
    _chassisPtr->getClutch()->prepareStep();
    _chassisPtr->getDifferential()->prepareStep();
}

void DriveTrain::beginStep() {
    _chassisPtr->getEngine()->clampSpeed();
    _chassisPtr->getClutch()->beginStep();
    _chassisPtr->getTransmission()->_updateVelocity();
    _chassisPtr->getDifferential()->limitPinionSpeed();
}

bool DriveTrain::lockPass() {
    // Every check runs: a lock-up must not keep the holds from being detected in the same pass.
    bool changed = _chassisPtr->getClutch()->checkLockUp();
    // The call stands to the left of || on purpose: with changed first, a true value would skip
    // the check.
    changed = _chassisPtr->getTransmission()->checkHold() || changed;
    changed = _chassisPtr->getDifferential()->checkHold() || changed;
    Wheel* list[kWheelCount];
    const int n = wheels(list);
    for (int i = 0; i < n; ++i)
        changed = list[i]->_addRotationConstraint() || changed;
    return changed;
}

void DriveTrain::computeAll() {
    // An evaluation may run this sequence twice, so nothing in it may count on running once per
    // evaluation.
    _chassisPtr->getEngine()->_updateForces();
    _chassisPtr->getClutch()->computeTorques();
    _chassisPtr->getTransmission()->computeOutputTorque();
    _chassisPtr->getDifferential()->computeTorques();
    Wheel* list[kWheelCount];
    const int n = wheels(list);
    for (int i = 0; i < n; ++i)
        list[i]->evaluateTireAndSpin();
}

bool DriveTrain::releasePass() {
    bool changed = _chassisPtr->getClutch()->checkRelease();
    changed = _chassisPtr->getTransmission()->checkRelease() || changed;
    changed = _chassisPtr->getDifferential()->checkRelease() || changed;
    Wheel* list[kWheelCount];
    const int n = wheels(list);
    for (int i = 0; i < n; ++i)
        changed = list[i]->_removeRotationConstraint() || changed;
    return changed;
}

void DriveTrain::postStep() {
    _chassisPtr->getEngine()->postStep();
    _chassisPtr->getTransmission()->damageGear();
}

int DriveTrain::callback(int stage, void* owner) {
    return static_cast<DriveTrain*>(owner)->evaluate(stage);
}

void DriveTrain::initialise() {
    if (_dynamicsModel != kOwnIntegratorModel)
        return;
    const std::int32_t type = _motionPtr != nullptr ? _motionPtr->integrationType : 0;
    // A missing motion state counts as type 0 here and in evaluate(), so the integrator and the
    // stage handling agree.
    if (type == 0) {
        _rungeKuttaIntegrator = std::make_unique<VykMath::RungeKuttaBlumIntegrator>();
        _integrator = _rungeKuttaIntegrator.get();
    } else if (type == 1 || type == 2) {
        _trapezoidalIntegrator = std::make_unique<VykMath::TrapezoidalIntegrator>();
        _integrator = _trapezoidalIntegrator.get();
    } else {
        return;
    }
    _integrator->setCallback(&DriveTrain::callback, this);

    Wheel* list[kWheelCount];
    const int n = wheels(list);
    // The order sets the layout: spin rates, the three speeds, then spin angles behind the split.
    // If four wheels take one index each, the rates get 0 to 3, the speeds 4 to 6, the split is 7
    // and the angles get 7 to 10. The integrator is allocated only once the total, here 11, is
    // known.
    for (int i = 0; i < n; ++i)
        list[i]->allocateSpinRateState();
    _engineSpeedIndex = _stateCount;
    _inputSpeedIndex = _stateCount + 1;
    _pinionSpeedIndex = _stateCount + 2;
    _stateCount += 3;
    _activeStateCount = _stateCount;
    for (int i = 0; i < n; ++i)
        list[i]->allocateSpinAngleState();
    _integrator->allocate(_stateCount);
    _integrator->setSplit(_activeStateCount);
    bindStates();
}

void DriveTrain::allocateStates(std::int32_t& counter) {
    // The caller's counter is shared with other systems: a counter of 13 gives 13, 14 and 15 and
    // goes back as 16.
    _engineSpeedIndex = counter;
    _inputSpeedIndex = counter + 1;
    _pinionSpeedIndex = counter + 2;
    counter += 3;
}

void DriveTrain::bindStates() {
    Wheel* list[kWheelCount];
    const int n = wheels(list);
    for (int i = 0; i < n; ++i)
        list[i]->registerSpinStates();
    // The own integrator wins over the car motion's. Without an own one, a motion state must be
    // attached. The integrator keeps addresses of component members, so a replaced component needs
    // a new binding.
    VykMath::Integrator* integrator = _integrator != nullptr ? _integrator : _motionPtr->integrator;
    if (integrator == nullptr)
        return;
    Engine* engine = _chassisPtr->getEngine();
    Transmission* transmission = _chassisPtr->getTransmission();
    Differential* differential = _chassisPtr->getDifferential();
    integrator->setStateAddress(_engineSpeedIndex, &engine->engineSpeed);
    integrator->setDerivativeAddress(_engineSpeedIndex, &engine->engineSpeedRate);
    integrator->setStateAddress(_inputSpeedIndex, &transmission->_inputSpeed);
    integrator->setDerivativeAddress(_inputSpeedIndex, &transmission->_inputAcceleration);
    integrator->setStateAddress(_pinionSpeedIndex, &differential->_pinionSpeed);
    integrator->setDerivativeAddress(_pinionSpeedIndex, &differential->_pinionAcceleration);
}

void DriveTrain::computeSubSteps() {
    const float h = _motionPtr->stepLength;
    const float reference = _motionPtr->referenceStep;
    if (std::fabs(_ownStep - reference) < kSameStep) {
        _subStepCount = 1;
        _subStep = h;
    } else if (_ownStep < reference) {
        // Rounds up so that a sub-step is not longer than the own step, within the small
        // tolerance: 0.012 / 0.005 = 2.4 gives 3 sub-steps of 0.004 s. Adding 0.9999 instead of 1
        // keeps an exact 2 from becoming 3.
        const int n = static_cast<int>(h / _ownStep + 0.9999f);
        _subStepCount = n;
        _subStep = h / static_cast<float>(n);
    }
}

void DriveTrain::resetAll() {
    _chassisPtr->getEngine()->restart();
    _chassisPtr->getClutch()->reset();
    _chassisPtr->getTransmission()->reset();
    _chassisPtr->getDifferential()->reset();
}

int DriveTrain::evaluate(int stage) {
    const std::int32_t type = _motionPtr != nullptr ? _motionPtr->integrationType : 0;
    if (type == 0) {
        _skipReleasePass = stage != 0 && stage != 4;
        _stage = stage;
    } else {
        _skipReleasePass = false;
        // Later stages are all reported as 4, so getStage() gives just 0 or 4 for these types.
        _stage = stage != 0 ? 4 : 0;
    }
    prepareStep();
    beginStep();
    Wheel* list[kWheelCount];
    const int n = wheels(list);
    for (int i = 0; i < n; ++i)
        list[i]->updateTireKinematics();
    evaluateDerivatives();
    return 0;
}

void DriveTrain::evaluateDerivatives() {
    if (BrakeSystem* brakes = _chassisPtr->getBrakeSystem())
        brakes->update();
    const bool skip = _integrator != nullptr ? _skipReleasePass : _motionPtr->skipReleasePass;
    // The result is not needed, because the torques are computed next in either case.
    lockPass();
    computeAll();
    // Leaving here also skips the spin store, so later lock checks go on comparing with the spin
    // of the last evaluation that ran to the end.
    if (skip)
        return;
    // One repeat only: the new torques are not tested for further releases until a later
    // evaluation.
    if (releasePass())
        computeAll();
    // The wheels' spin store: the next evaluation's lock check compares against this spin, so
    // with the drive train integrating the wheels the store happens here, not in the car motion.
    Wheel* list[kWheelCount];
    const int n = wheels(list);
    for (int i = 0; i < n; ++i)
        list[i]->saveSpinState();
}

} // namespace VykDynamics::VehicleSubSystems

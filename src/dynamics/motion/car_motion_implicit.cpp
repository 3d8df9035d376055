// The car motion's linearised implicit scheme (integration type 3, which nothing in play
// selects). Every state the explicit schemes integrate is an unknown of the step; its residual
// is the trapezoidal rule y - y0 - h/2·(f0 + f(y)), f being the car's own derivative evaluation
// (the equations of motion with their constraint solve). The Newton iteration and its
// forward-difference Jacobian are the motion base's.
//
// A finite difference is only meaningful when f is a function of the state: on the first Newton
// iteration of a step the evaluation may switch the wheels' and stops' constraint modes; every
// later evaluation holds the wheels' contact and probe timing, the constraint modes and the
// tires' memory. The end of each step settles them as the explicit schemes' last stage does.

#include "dynamics/motion/car_motion.h"

#include "dynamics/motion/car_motion_math.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/wheel.h"

namespace VykDynamics::MotionModels {

void CarMotion::_bindImplicitStates() {
    const auto& table = static_cast<const ImplicitStateTable&>(*_implicitTable);
    // Only the states a component bound take part; the register's order is kept.
    int count = 0;
    for (int i = 0; i < _numStates; ++i)
        if (table.stateAddress(i) != nullptr && table.derivativeAddress(i) != nullptr)
            ++count;
    _numLIStates = count;
    _numLIRates = 0;
    _maxLIStates = count;
    _allocateIntegrationArrays();
    _liDerivatives.assign(std::size_t(count), nullptr);
    _liStartRates.assign(std::size_t(count), 0.0f);
    int k = 0;
    for (int i = 0; i < _numStates; ++i) {
        if (table.stateAddress(i) == nullptr || table.derivativeAddress(i) == nullptr)
            continue;
        bindImplicitState(k, table.stateAddress(i));
        _liDerivatives[std::size_t(k)] = table.derivativeAddress(i);
        ++k;
    }
}

void CarMotion::_evaluateImplicit(bool switchModes) {
    _midStage = false;
    _stage = 1;
    _stepSingular = false;
    // The orientation from the step's start and the trial rotation vector; the pose is set back
    // first, since a rotation vector too small to turn leaves the pose as it stands.
    _posePtr->assign(_rotation);
    if (CarMotionMath::orientationFromRotationVector(_rotation, _rotationVector, false, _worldVelocityPtr,
                                                     _angularVelocityPtr, *_posePtr, *_worldToBodyPtr,
                                                     _bodyVelocityPtr))
        _rotationAngle = 0.0f;
    _refreshForces();
    if (switchModes)
        _switchConstraintModes(_drivetrainIntegrates());
    _computeAccelerations();
    _writeDerivatives();
    _sumTireNormalForces();
}

void CarMotion::_updateLIFunctions(int mode) {
    _state.discreteStateHeld = mode != 0;
    _evaluateImplicit(mode == 0);
    _state.discreteStateHeld = false;
    const float half = 0.5f * _stepSize;
    for (int i = 0; i < _numLIStates; ++i) {
        const std::size_t k = std::size_t(i);
        _liResidual[k] = *_liStates[k] - _liSavedStates[k] - half * (_liStartRates[k] + *_liDerivatives[k]);
    }
}

void CarMotion::_prepareLI() {
    // The end of the step (or its start after a reset): contacts resolve, constraint modes and
    // stops settle and the wheels close the step, as at the explicit schemes' last stage; the
    // derivatives there start the next step's trapezoid.
    _state.discreteStateHeld = false;
    _posePtr->assign(_rotation);
    _updateRKDerivatives(4);
    // The next step turns from this orientation.
    _rotation.assign(*_posePtr);
    _rotationVector[0] = _rotationVector[1] = _rotationVector[2] = 0.0f;
    for (int i = 0; i < _numLIStates; ++i)
        _liStartRates[std::size_t(i)] = *_liDerivatives[std::size_t(i)];
}

} // namespace VykDynamics::MotionModels

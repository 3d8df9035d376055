#pragma once
// The car's rotating parts (engine, clutch, transmission, differential, wheels) as one dynamic
// system with three drive-line states (engine speed, input-shaft speed, pinion speed, all rpm;
// the wheels add their spin states) and the evaluation protocol of a system of slipping and
// locked couplings:
//
//   lockPass     clutch lock-up, transmission hold, differential hold, wheel locks (all run)
//   computeAll   engine, clutch, transmission output, differential, wheels, in that order
//   releasePass  clutch release, transmission, differential hold, wheel releases (all run)
//   computeAll   again when the release pass changed anything
//
// The car motion's integrator integrates the states, or, for the one-body road car (dynamics
// model 1), an integrator the drive train owns, stepping at its own 0.00625 s: with Runge-Kutta
// (type 0) the release pass runs only at stages 0 and 4, with the trapezoidal one (1, 2) at
// every stage. Faults of the components propagate.

#include "dynamics/core/car_motion_state.h"

#include <cstdint>
#include <memory>

namespace VykMath {
class Integrator;
class RungeKuttaBlumIntegrator;
class TrapezoidalIntegrator;
}

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class Wheel;

class DriveTrain {
public:
    static constexpr std::int32_t kOwnIntegratorModel = 1;  // dynamics model with its own integrator

    DriveTrain();
    virtual ~DriveTrain();
    DriveTrain(const DriveTrain&) = delete;
    // Throws "Unexpected use of operator=".
    DriveTrain& operator=(const DriveTrain& other);

    // The chassis: itself, its motion and the car's dynamics model.
    void attach(Chassis* chassis, MotionModels::CarMotionState* motion, std::int32_t dynamicsModel);

    void prepareStep();
    void beginStep();
    bool lockPass();
    void computeAll();
    bool releasePass();
    void postStep();
    // Creates the own integrator for dynamics model 1 (none for integration type 3).
    void initialise();

    void allocateStates(std::int32_t& counter);
    void bindStates();
    void computeSubSteps();
    void resetAll();
    // The own integrator's derivative callback.
    int evaluate(int stage);
    void evaluateDerivatives();

    VykMath::Integrator* getIntegrator() const { return _integrator; }
    // Next free index of the own integrator (the wheels take theirs from it).
    std::int32_t takeStateIndex() { return _stateCount++; }
    float getSubStep() const { return _subStep; }
    std::int32_t getSubStepCount() const { return _subStepCount; }
    bool getSkipReleasePass() const { return _skipReleasePass; }
    std::int32_t getStage() const { return _stage; }
    std::int32_t getEngineSpeedIndex() const { return _engineSpeedIndex; }

    float _wheelPower = 0.0f;  // hp at the driven wheels

private:
    static int callback(int stage, void* owner);
    int wheels(Wheel** out) const;  // the attached wheels, in wheel order

    Chassis* _chassisPtr = nullptr;
    MotionModels::CarMotionState* _motionPtr = nullptr;
    std::int32_t _dynamicsModel = 0;
    VykMath::Integrator* _integrator = nullptr;
    std::unique_ptr<VykMath::RungeKuttaBlumIntegrator> _rungeKuttaIntegrator;
    std::unique_ptr<VykMath::TrapezoidalIntegrator> _trapezoidalIntegrator;
    float _subStep = 0.0f;                                      // s
    float _ownStep = MotionModels::CarMotionState::kReferenceStep;  // s
    std::int32_t _subStepCount = 0;
    std::int32_t _stateCount = 0;
    std::int32_t _activeStateCount = 0;
    bool _skipReleasePass = false;
    std::int32_t _stage = 0;
    std::int32_t _engineSpeedIndex = -1;
    std::int32_t _inputSpeedIndex = -1;
    std::int32_t _pinionSpeedIndex = -1;
};

} // namespace VykDynamics::VehicleSubSystems

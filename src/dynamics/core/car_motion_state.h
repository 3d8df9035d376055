#pragma once
// The car motion's state that the car's components read and fill during a step: timing, the
// integration set-up, the body's motion, the drive values and flags, the car-level stick values
// and the controls the motion hands to the components. Plain data with no behaviour, so that the
// components build and test against it before the car motion exists; the car motion embeds it
// and keeps every field current (what each field means is stated beside it).
//
// Units: s, ft, ft/s, ft/s², slug, lb. Body axes: x to the right, y forward, z up.

#include "dynamics/core/eom_storage.h"

#include <cstdint>

namespace VykMath {
class Integrator;
}

namespace VykDynamics::MotionModels {

struct CarMotionState {
    // The step the drive train's own integrator is tuned to; the motion's reference step.
    static constexpr float kReferenceStep = 0.00625f;  // s

    // Timing.
    float stepLength = kReferenceStep;     // s, dt of the current step
    float subStepLength = kReferenceStep;  // s, h of the current sub-step
    std::int32_t subStepCount = 1;         // sub-steps of the current step
    std::int32_t subStepIndex = 0;         // index of the current sub-step
    float referenceStep = kReferenceStep;  // s, compared with the drive train's own step
    float time = 0.0f;                     // s, simulation time
    float stepEndTime = 0.0f;              // s, time at the end of the current step
    float wholeStep = 0.0f;                // s, that step's whole length

    // Integration: 0 Runge-Kutta-Blum, 1 or 2 trapezoidal, 3 linearised implicit.
    std::int32_t integrationType = 0;
    VykMath::Integrator* integrator = nullptr;  // the motion's integrator, not owned here
    std::int32_t stateCounter = 0;              // next free state index of that integrator
    bool skipReleasePass = false;               // the current evaluation omits the release pass

    // Body motion.
    float linearVelocity[3] = {};      // ft/s, body axes (y is the forward speed)
    float linearAcceleration[3] = {};  // ft/s², body axes
    float angularVelocity[3] = {};     // rad/s, body axes
    float position[3] = {};            // ft, world (y down the strip)
    float mass = 62.16f;               // slug, the car body's mass
    float angularAcceleration[3] = {}; // rad/s², body axes
    float velocityCoupling[3] = {};    // ft/s², ω x (body velocity), body axes
    // Rotation rows: bodyToWorld's rows are the body axes in world axes; worldToBody is its
    // transpose. A body vector v is v·bodyToWorld in world axes.
    float bodyToWorld[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    float worldToBody[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    float implicitStepFactor = 0.0f;   // s, the linearised implicit scheme's step factor
    bool contactChanged = false;       // a wheel's contact state changed this step

    // Drive values carried over on motion changes and the burn-out phase flag.
    float driveValues[3] = {};
    bool burnoutPhase = false;

    // Car-level stick: lateral and longitudinal forces and the normal sum of the wheels taking
    // part (lb).
    float stickLateralForce = 0.0f;
    float stickLongitudinalForce = 0.0f;
    float stickNormalSum = 0.0f;

    // Controls the motion reads from the car's input device each step and hands on.
    float brakePedal = 0.0f;          // 0..1, raw pedal
    bool lineLockPressed = false;     // "Line Loc"
    bool tractionControlOn = false;   // "Traction Control"

    // The equations of motion the chassis, suspensions, wheels and wheelie bar fill each
    // evaluation (layout and capacity in eom_storage.h).
    EomStorage eom;
};

} // namespace VykDynamics::MotionModels

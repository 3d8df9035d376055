#pragma once
// The car motion's state that the car's components read and fill during a step: timing, the
// integration set-up, the body's motion, the drive values and flags, the car-level stick values
// and the controls the motion hands to the components. Plain data with no behaviour, so that the
// components build and test against it before the car motion exists; the car motion embeds it
// and keeps every field current (what each field means is stated beside it).
//
// Units: s, ft, ft/s, ft/s², slug, lb. Body axes: x to the right, y forward, z up.

#include "dynamics/core/eom_storage.h"
#include "dynamics/core/ground_probe.h"

#include <cstdint>

namespace VykMath {
class Integrator;
}

namespace VykDynamics {
class BaseCarInterface;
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

    // Pose, mass properties and the inertial terms the chassis and its variants read.
    float principalInertia[3] = {};      // slug·ft², about the body x, y, z axes
    float crossInertia = 0.0f;           // slug·ft², the x-z product of inertia
    float inertialAcceleration[3] = {};  // ft/s², body axes, the frame's own acceleration term
    float referenceOffset[3] = {};       // ft, body axes: the visual car's origin
    float staticHeight = 0.0f;           // ft, the static height at the reference point
    float verticalSpeedLimit = 0.0f;     // ft/s; 0 or less: no limit
    float limiterDeceleration = 0.0f;    // ft/s², kept between steps

    // Flags of the step the wheels and the chassis read or set.
    // A wheel entered contact: probe the ground now. Nothing clears it again, so from the first
    // touch-down on every wheel probes on every contact update rather than every 0.05 s.
    bool discontinuity = false;
    bool held = false;                // a hold mode (any mode but 0 and 4)
    bool recomputingContact = false;  // the motion is calling the wheels' recomputeContact
    bool resolving = false;           // a re-solve after a constraint change
    bool stepFlag = false;            // cleared by the chassis's beginStep
    bool lateralHeld = false;         // the motion holds the whole car across (its x and yaw)
    // A trial evaluation of the implicit scheme: the wheels keep their contact and probe
    // timing and the tires their slip memory, so the forces are a function of the state alone.
    bool discreteStateHeld = false;

    // The static ground below the car (null: the flat plane z = 0) and the car's interface for
    // beam crossings; neither is owned.
    GroundProbe* groundProbe = nullptr;
    BaseCarInterface* car = nullptr;

    // World axes of a body vector: v·bodyToWorld.
    void toWorld(const float v[3], float out[3]) const {
        for (int i = 0; i < 3; ++i)
            out[i] = v[0] * bodyToWorld[0][i] + v[1] * bodyToWorld[1][i] + v[2] * bodyToWorld[2][i];
    }
    // Body axes of a world vector.
    void toBody(const float v[3], float out[3]) const {
        for (int i = 0; i < 3; ++i)
            out[i] = v[0] * worldToBody[0][i] + v[1] * worldToBody[1][i] + v[2] * worldToBody[2][i];
    }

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

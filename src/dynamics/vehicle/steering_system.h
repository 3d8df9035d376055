#pragma once
// Turns the driver's steering input (-1..1) into the four wheels' steer angles: the input
// through its response map, a limit (rad) and an Ackermann gain give the two front angles
// (clamped to 45 degrees; the rear wheels do not steer), and an optional random dispersion adds
// small wandering angles to all four wheels during a burn-out or launch, larger at low speed
// and at the rear when the tires spin. At speed the centre angle is held within the steady turn
// a car can take on its wheels (kSteadyTurnLimit, a rule of our own: the map itself takes no
// speed), so full lock at 150 mph makes a car slide rather than roll it over.
//
// Angles rad (the dispersion magnitudes deg as the car data gives them), speeds ft/s, time s.
// The chassis attaches it and runs its first step hook at the start of every step. With the
// developer switch set it writes SteeringMap.gnu, and the car its self test, to the logs folder.

#include "core/math/control_mapping.h"

#include <string>

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class Wheel;

class SteeringSystem {
public:
    struct Angles {
        float mapped = 0.0f;
        float centre = 0.0f;
        float leftFront = 0.0f;
        float rightFront = 0.0f;
        float leftRear = 0.0f;
        float rightRear = 0.0f;
    };

    // Reads the steering map (addDamping 0..3) and the developer switch of the dynamics
    // configuration; initBySlope errors propagate.
    SteeringSystem();
    // Same with the four map values and the switch given (tests, tools).
    SteeringSystem(const float* mapValues, bool dumpsEnabled);
    virtual ~SteeringSystem() = default;
    // Throws "Unexpected use of copy constructor".
    SteeringSystem(const SteeringSystem& other);
    SteeringSystem& operator=(const SteeringSystem&) = delete;

    // Types 0..5; others throw "Unrecognized property value".
    virtual void setProp(int type, float value);
    virtual float getProp(int type) const;
    // Phase A of the chassis step: the update below. Phases B to E do nothing.
    virtual void stepHookA() { update(); }
    virtual void stepHookB() {}
    virtual void stepHookC() {}
    virtual void stepHookD() {}
    virtual void stepHookE() {}

    // The chassis: itself and the four wheels.
    void attach(Chassis* chassis);
    void setupDispersion(bool enabled, float steeringBaseMag, float wheelspinBaseMag, float burnoutAdditional);
    // speed: ft/s of the car's body; 0 (or a car with no wheelbase yet) leaves the lock whole.
    Angles map(float input, float speed);
    // rad, the most centre angle whose steady turn at this speed (ft/s) stays within
    // kSteadyTurnLimit for a wheelbase of this length (ft); pi/2 at rest or with no wheelbase.
    static float steadyTurnAngle(float speed, float wheelbase);
    // g: the sharpest steady turn the steering may ask of a car at speed (a rule of our own). The
    // prepared strip doubles the tires' grip, sideways too, and a drag car tips over at 1.35 g
    // (a dragster's centre of mass 1.5 ft high over 2.8 and 4.5 ft tracks) to 2 g (a funny car):
    // full lock at speed turned a dragster at 2 to 2.5 g and rolled it onto its roof.
    static constexpr float kSteadyTurnLimit = 1.0f;
    void update();
    // (+a3, -a3).
    void getInputThreshold(float& positive, float& negative) const;
    // Writes the self-test table to the logs folder file of that name.
    std::string formatSelfTest(float speedMph);
    void selfTest(const std::string& fileName, float speedMph);

    float steeringInput = 0.0f;
    float mappedInput = 0.0f;
    float steerAngle = 0.0f;
    int property0 = 0;
    float ackermanGain = 0.0f;
    float limit = 0.174533f;  // rad
    float property3 = 1.0f;
    float property4 = 0.0f;
    float property5 = 0.0f;
    float steeringGain = 1.0f;
    bool dispersionEnabled = false;
    float dispersionCountdown = 0.1f;  // s
    float lastTime = -9999.0f;         // s
    float steeringBaseMag = 1.0f;      // deg
    float wheelspinBaseMag = 1.0f;     // deg
    float burnoutAdditional = 1.0f;    // deg
    ControlMapping inputMap;
    bool dumpsEnabled = false;
    float inputThreshold = 0.0f;
    bool steeringHold = false;  // the car's steering hold, set by race control; stored only

private:
    void initialise(const float* mapValues);
    void updateDispersion(float speed);

    Chassis* _chassis = nullptr;
    Wheel* _leftFrontWheelPtr = nullptr;
    Wheel* _rightFrontWheelPtr = nullptr;
    Wheel* _leftRearWheelPtr = nullptr;
    Wheel* _rightRearWheelPtr = nullptr;
    float _targets[4] = {};  // LF, RF, LR, RR dispersion targets, rad
};

} // namespace VykDynamics::VehicleSubSystems

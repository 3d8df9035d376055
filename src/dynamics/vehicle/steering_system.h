#pragma once
// Turns the driver's steering input (-1..1) into the four wheels' steer angles: the input
// through its response map, a limit (rad) and an Ackermann gain give the two front angles
// (clamped to 45 degrees; the rear wheels do not steer), and an optional random dispersion adds
// small wandering angles to all four wheels during a burn-out or launch, larger at low speed
// and at the rear when the tires spin. At speed the centre angle is held where the front tires
// make the most side force they may (gripBounds, a rule of our own: the map itself takes no
// speed): each front wheel's path over the ground plus the slip angle of its tire's peak, or of
// less where that force would tip the car. Full lock at 300 mph then turns a car as hard as its
// front tires hold it, not a fraction of a degree past its path, and never over onto its side.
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
    // The centre angle held within [lowest, highest] (rad; only as far as the centre: a bound
    // never turns the wheels the other way) before the Ackermann split.
    Angles map(float input, float lowest = -kLock, float highest = kLock);
    // rad: the centre angles the front tires can take now, [low, high]: the front axle's path
    // over the ground (body axes) plus or minus the smaller front tire's peak slip angle, or the
    // slip angle at which its side force over its load reaches kTipShare of the car's tipping
    // ratio (the load's half track over the centre's height), the lesser. The whole lock when the
    // car is slower than kGripSpeed, backing up, or has no front tire on the ground.
    struct Bounds {
        float low = -kLock;
        float high = kLock;
    };
    Bounds gripBounds() const;
    static constexpr float kLock = 0.78539816f;  // rad, 45 degrees: no wheel steers further
    // ft/s (a rule of our own): below it the wheels follow their steer and the lock is whole.
    static constexpr float kGripSpeed = 20.0f;
    // The share of the tipping ratio the front tires' side force may reach (a rule of our own).
    // A steady turn at the front tires' grip turns the car at about their side force over their
    // load, in g; the prepared strip doubles that grip, sideways too, and a drag car tips at
    // 1.35 g (a dragster's centre 1.5 ft high over 2.8 and 4.5 ft tracks) to 2 g (a funny car).
    // The share leaves room for the swing of a turn taken in a moment.
    static constexpr float kTipShare = 0.7f;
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

#pragma once
// The final drive: a locked (spool) ring-and-pinion between the transmission output and the two
// driven wheels, which turn at the pinion speed over the final-drive ratio. It holds the pinion
// speed and acceleration, a speed-dependent loss torque Tloss = constant + per-rpm x |speed|,
// the axle's held state at standstill, and computes the axle without engine torque (neutral or
// clutch released), including the case where the tires hold the car without slipping.
//
// Units: pinion rpm and rpm/s, wheel spin rad/s, torque lb·ft, inertia slug·ft².

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class Wheel;

class Differential {
public:
    Differential();
    virtual ~Differential() = default;
    Differential(const Differential&) = delete;
    // Throws "Unexpected use of operator=".
    Differential& operator=(const Differential& other);

    virtual void prepareStep() {}
    // Keeps the pinion within -1000 and ratio x 3501.651 rpm.
    virtual void limitPinionSpeed();
    virtual void computeTorques();
    virtual void computeCoastTorques(bool inGearReleased);
    virtual void syncInNeutral();
    virtual void followWheelsSpeed();

    // The chassis: itself and the rear wheels.
    void attach(Chassis* chassis, Wheel* left, Wheel* right);
    void setTeeth(int pinion, int ring);
    void init(float pinionTeeth, float ringTeeth, float lossConstant, float lossPerRpm, float inertia);
    // Throws while not locked (the speed stays stored).
    void setPinionShaftRPM(float rpm);
    float lossTorque(float rpm) const;  // lb·ft
    void updateCurrentLoss();
    float getMeanTireRadius() const;  // ft
    // lb: a driven tire's share of the force the axle is held with, held within the grip its
    // curve gives at its load for that force (its braking peak against its travel). The clutch's
    // and the coasting axle's holds.
    float heldShare(const Wheel& wheel, float share) const;
    // The slip a held axle turns at, given the big wheel's held share and the slip that carries the
    // hold's force on its tires' driving curve: for a braking share the slip at which the big
    // wheel's braking curve gives that share, else the driving one.
    float heldSlip(const Wheel& big, float share, float drivingSlip) const;
    void setWheelsHeld(bool held);
    bool checkHold();
    bool checkRelease();
    void reset();

    float getRatio() const { return _ratio; }
    Wheel* getLeftWheel() const { return _leftWheelPtr; }
    Wheel* getRightWheel() const { return _rightWheelPtr; }

    float _inputTorque = 0.0f;         // lb·ft
    float _leftTorque = 0.0f;
    float _rightTorque = 0.0f;
    float _pinionSpeed = 0.0f;         // rpm
    float _pinionAcceleration = 0.0f;  // rpm/s
    float _previousPinionSpeed = 0.0f;
    bool _held = false;
    float _rotaryInertia = 0.1f;       // slug·ft²
    float _lossConstant = 67.5f;       // lb·ft
    float _lossPerRpm = -0.005f;       // lb·ft per rpm
    float _currentLoss = 0.0f;
    bool _followWheels = false;
    std::int32_t _pinionTeeth = 15;
    std::int32_t _ringTeeth = 50;
    bool isLocked = true;

private:
    float _ratio = 50.0f / 15.0f;
    Chassis* _chassisPtr = nullptr;
    Wheel* _leftWheelPtr = nullptr;
    Wheel* _rightWheelPtr = nullptr;
};

} // namespace VykDynamics::VehicleSubSystems

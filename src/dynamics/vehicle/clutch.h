#pragma once
// The clutch between the engine and the transmission's input shaft, and the torque model of the
// whole drive line behind it. Two states: slipping (the faces carry the capacity x engagement,
// or the derived kinds' drag torque) and locked (engine, input shaft, pinion and driven wheels
// turn as one). computeTorques picks one of four models:
//
//   in gear, engagement >= 0.01, differential locked   slipping-in-gear / locked-in-gear
//   neutral or engagement < 0.01                        free-slipping / free-locked
//
// checkLockUp (before an evaluation) locks when the speed difference enters the dead band of
// +-1 rpm or changes sign with more than 10 lb·ft across the faces, conserving angular
// momentum; checkRelease (after it) slips again when the capacity is exceeded or the engagement
// falls below 0.01, runs the anti-stall helper and releases the drive-line hold.
//
// Units: rpm and rpm/s for the engine, input shaft and pinion (9.55 rpm per rad/s); wheel spin
// rad/s; torque lb·ft; inertia slug·ft². The derived kinds (top-fuel, pro-stock) set capacity,
// engagement and drag torque and then run this computation.

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class Transmission;
class Wheel;

class Clutch {
public:
    enum Type { Simple = 0, ProStock = 1, TopFuel = 2 };

    Clutch();
    virtual ~Clutch() = default;
    Clutch(const Clutch&) = delete;
    // Throws "Unexpected use of operator=".
    Clutch& operator=(const Clutch& other);

    virtual void skipToStaged() {}
    // True while the engagement is below 0.02.
    virtual bool isReleased() const;
    virtual void computeTorques();

    // The chassis: itself and its transmission.
    void attach(Chassis* chassis, Transmission* transmission);
    std::int32_t getClutchType() const { return _clutchType; }
    // The driver's or the sequence's request, 0..1 (see the anti-stall latch).
    void setEngagement(float input);
    bool checkLockUp();
    bool checkRelease();
    void beginSlip();
    // Back to slipping forward, as after the drive train's restart for the next run.
    virtual void reset();
    // 0 locked, else the sign of engine minus input-shaft speed.
    int getSlipSign() const;
    void prepareStep() {}
    void beginStep() {}
    // Set-up of the simple clutch.
    void setup(float torquePreload, bool antiStall);

    std::int32_t _clutchType = Simple;
    Chassis* _chassisPtr = nullptr;
    Transmission* _transmissionPtr = nullptr;
    float _engineTorqueIn = 0.0f;     // lb·ft, from the engine
    float _clutchTorque = 0.0f;       // lb·ft, across the faces
    float _outputTorque = 0.0f;       // lb·ft, into the input shaft
    float _minimumTorque = 0.0f;      // lb·ft, floor while slipping in gear
    bool _slipping = true;
    std::int32_t _slipDirection = 1;
    float _engagement = 0.0f;         // 0..1
    float _torqueCapacity = 500.0f;   // lb·ft at full engagement
    bool _antiStallEnabled = true;
    bool _antiStallActive = false;
    float _lastInputAcceleration = 0.0f;  // rpm/s
    float _accelerationFilter;            // e^(-2 pi / 32)
    bool _burnout = false;
    bool _launched = false;
    float _maxAcceleration = 60000.0f;    // rpm/s
    float _minAcceleration = -100000.0f;  // rpm/s

protected:
    // Sums over the two driven wheels.
    struct DrivenWheels {
        Wheel* left = nullptr;
        Wheel* right = nullptr;
        float inertia = 0.0f;   // slug·ft²
        float brake = 0.0f;     // lb·ft
        float rolling = 0.0f;
        float tire = 0.0f;
    };
    DrivenWheels drivenWheels() const;
    // The current gear's ratios and the rotating parts' inertias (slug·ft²).
    struct Line {
        float r = 0.0f;     // gear ratio
        float rd = 0.0f;    // final drive
        float bigR = 0.0f;  // overall
        float id = 0.0f;    // differential
        float it = 0.0f;    // input shaft
        float ie = 0.0f;    // engine
    };
    Line line() const;

private:
    void freeSlipping();
    void freeLocked();
    void slippingInGear();
    void lockedInGear();
};

} // namespace VykDynamics::VehicleSubSystems

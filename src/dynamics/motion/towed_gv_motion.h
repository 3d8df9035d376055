#pragma once
// The motion of a race car pulled by the tow vehicle on a rigid bar (motion mode 2). No forces:
// a planar kinematic model keeps the car at the end of the bar hitched to the tow vehicle, with
// the bar's angle against the tow vehicle limited (sine 0.75), the heading integrated from the
// computed yaw rate, the body laid on the ground by the ground following, and a filtered tilt
// for the picture. Two integration variables: the bar angle and the heading (rotation-vector z).
// Axes x lateral, y along the track, z up; ft, s, rad.
//
// The hitch record is written by the vehicle simulator's hitching. A hitch whose bar length is
// zero, or whose towed hitch point lies on the yaw lever (the two divisors of the kinematics),
// is refused: the motion acts as if unhitched and reports it once.

#include "dynamics/motion/non_network_gv_motion.h"
#include "dynamics/motion/vehicle.h"

#include <cstdint>

namespace VykDynamics {
class Car;
}

namespace VykDynamics::MotionModels {

class TowedGVMotion : public NonNetworkGVMotion {
public:
    static constexpr float kMaxBarSine = 0.75f;
    static constexpr float kMaxSteer = 0.52f;        // rad, wheels shown
    static constexpr float kMinDivisor = 0.001f;     // ft, bar length and lever difference

    // The car must have a chassis (its full car motion is made first).
    TowedGVMotion(Car* car, BaseCarVirtualInputDevice* device);
    ~TowedGVMotion() override;

    void stepPass1() override;
    void stepPass2() override;
    void reset() override;
    void _initState() override;
    void _updateRKDerivatives(int stage) override;
    bool _updateTrapezoidalDerivatives(int stage) override;
    void _followGround() override;
    void _pushStateToCollisionBody() override;
    VykCollision::CollisionBody* getCollisionBody() const override { return _collisionBodyPtr; }
    VykCollision::ActiveRCBody* getOwnCollisionBody() const override { return _ownCollisionBodyPtr; }

    void initializePerformanceData();
    void _setGroundMode(bool on);
    void _updateMotion();
    void _updateTowRates();
    void _updateTowedPicture();

    // The hitch the simulator writes.
    TowHitch& hitch() { return _hitch; }
    // Whether the hitch is set and usable (see above).
    bool hasTowingVehicle() const;

    float getBarAngle() const { return _barAngle; }
    float getBarAngleRate() const { return _barAngleRate; }
    std::int32_t getLimitState() const { return _limitState; }
    float getSteerAngle() const { return _steerAngle; }
    float getRelativeTowSine() const { return _relTowSin; }

protected:
    void readTowingVehicle();
    void releaseResources();

    Car* _car;
    TowHitch _hitch;
    std::int32_t _angleVarIndex = 0;
    std::int32_t _yawVarIndex = 1;
    bool _midStage = false;
    std::int32_t _stage = 0;
    float _wheelRadius = 1.0f;  // ft
    bool _wheelsFixed = false;
    bool _wheelFlag = false;
    float _barAngle = 0.0f;      // rad
    float _barAngleRate = 0.0f;  // rad/s
    float _barSin = 0.0f;
    float _barCos = 1.0f;
    float _relOwnCos = 1.0f;
    float _relOwnSin = 1.0f;
    float _relTowSin = 0.0f;
    float _relTowCos = 1.0f;
    float _maxBarSine = kMaxBarSine;
    std::int32_t _limitState = 0;  // 0 free, 1 held at −max, 2 held at +max
    float _limitExcess = 0.0f;
    VykMath::Matrix4x3 _towingPose;
    float _towingVelocity[3] = {};
    float _towingAngularVelocity[3] = {};
    float _towingAccel[3] = {};
    float _towingAngularAccel[3] = {};
    float _steerAngle = 0.0f;
    float _steerLever = 0.0f;  // ft
    float _yawLever = 0.0f;    // ft
    bool _initialised = false;
    bool _refusalReported = false;
    // Tilt filter.
    float _longRate = 1.5f;
    float _longAngle = 0.0f;
    float _latRate = 1.0f;
    float _latAngle = 0.0f;
    float _longScale = 2.5f;
    float _latScale = 2.9f;
};

} // namespace VykDynamics::MotionModels

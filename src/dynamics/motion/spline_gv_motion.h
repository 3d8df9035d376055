#pragma once
// The tow vehicle's motion along the track's drive lines. Each drive-line point owns the cubic
// spline to the next point; the motion integrates only the speed (from the throttle, 0.3 g, and
// the brake, 1 g) and the distance along the current spline, places the vehicle on the spline
// with its heading, takes the lateral acceleration and the yaw rate from the spline's signed
// curvature (positive turns right), reports a plausible driving state to the vehicle's car
// interface and keeps a non-responsive collision proxy that other cars collide with.
//
// Drive mode 1 follows the spline; drive mode 2 keeps a pose placed from outside. The at-rest
// flag is the car interface's tow flag. Faults throw VykError::Error with class
// "SplineGVMotion". Axes x lateral, y along the track, z up; ft, s, rad.

#include "dynamics/motion/non_network_gv_motion.h"

namespace VykCollision {
class NonResponsiveCBody;
}
namespace VykMath {
class Hermite3BSpline;
}

namespace VykDynamics {
class BasicGVehicle;
}

namespace VykDynamics::MotionModels {

class SplineGVMotion : public NonNetworkGVMotion {
public:
    static constexpr float kThrottleAcceleration = 9.652201f;  // ft/s² at full throttle (0.3 g)
    static constexpr float kBrakeDeceleration = 32.174f;       // ft/s² at full brake (1 g)
    static constexpr float kMaxSteer = 0.5f;                   // rad, wheels shown
    static constexpr int kMaxSplinesPerStep = 1000;

    SplineGVMotion(BasicGVehicle* vehicle, BaseCarVirtualInputDevice* device, bool motionFlag);
    ~SplineGVMotion() override;

    void stepPass1() override;
    void stepPass2() override {}
    void reset() override;
    void _initState() override;
    void _updateRKDerivatives(int stage) override;
    bool _updateTrapezoidalDerivatives(int stage) override;
    void _followGround() override {}

    void _updateMotion();
    // Appended operations, in slot order.
    virtual void _updateCarPose();
    virtual void _makeProxy();
    virtual void _resetProxy();
    virtual void _freeProxy();
    virtual void _pushStateToProxy();
    void _writeCarState();

    float getDistance() const { return _distance; }
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    float getLongitudinalAcceleration() const { return _longAccel; }  // ft/s²
    float getLateralAcceleration() const { return _latAccel; }        // ft/s²
    float getSteerShown() const { return _steerShown; }
    float getWheelbase() const { return _wheelbase; }
    VykCollision::NonResponsiveCBody* getProxy() const { return _proxyPtr; }

protected:
    void _setUp();
    void releaseResources();
    // Position, heading and curvature at _distance on the spline; answers the curvature.
    float _placeOnSpline(VykMath::Hermite3BSpline& spline);

    BasicGVehicle* _vehicle;
    VykCollision::NonResponsiveCBody* _proxyPtr = nullptr;  // owned
    float _distance = 0.0f;  // ft along the current spline
    float _speed = 0.0f;     // ft/s
    std::int32_t _speedVarIndex = 0;
    std::int32_t _distanceVarIndex = 1;
    float _shownSpeed = 0.0f;
    float _forwardSpeed = 0.0f;
    float _previousLatAccel = 0.0f;
    float _steerShown = 0.0f;
    float _placedPrevious[3] = {};
    float _placedHeading = 0.0f;
    float _placedPreviousHeading = 0.0f;
    // Tilt filter.
    float _longRate = 1.5f;
    float _longAngle = 0.0f;
    float _latRate = 1.0f;
    float _latAngle = 0.0f;
    float _longScale = 2.5f;
    float _latScale = 2.9f;
    float _wheelbase = 0.0f;  // ft
};

} // namespace VykDynamics::MotionModels

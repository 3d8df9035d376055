#pragma once
// The motion of a car whose state arrives from elsewhere (the remote opponent of an on-line race)
// as time-stamped state vectors. Nothing is simulated: each step estimates how late the states
// arrive, picks a display time a little behind the present, carries the newest state (the
// target) forward to it and lets the shown state follow the target through a critically damped
// spring with bounded errors and corrections, so the car moves smoothly despite late or missing
// updates. A derived class delivers the states (_receiveStates: fill _received, set _newPacket).
//
// The car is not simulated, so other cars meet it through a proxy: a non-responsive collision
// body (owned, in the vehicle simulator's collision world while the motion lives) that takes the
// shown pose and velocity every step. The car's wheels sit where its car data puts the axles and
// spin with the shown speed.
//
// World axes: x lateral, y along the track, z up; ft, s.
//
//   step:  now (race clock - offset) -> receive -> latency, lead, display time, packet error
//          -> extrapolate target -> follow -> history -> velocity change -> proxy -> pose of
//          the car and its wheels

#include "dynamics/motion/ground_vehicle_motion.h"

#include <array>
#include <memory>

namespace VykCollision {
class NonResponsiveCBody;
}

namespace VykDynamics {

class BaseCarInterface;

namespace MotionModels {

struct StateVector {
    virtual ~StateVector() = default;
    float time = 0.0f;  // s
    float position[3] = {};
    float velocity[3] = {};
    float acceleration[3] = {};
};

class NetworkGVMotion : public GroundVehicleMotion {
public:
    static constexpr int kHistorySize = 60;
    static constexpr float kSpinPerFoot = 1.0666667f;  // rad of wheel turn per ft travelled
    static constexpr float kSteerAngle = 0.525f;       // rad of front-wheel angle at full steering

    // Refreshes the vehicle's wheel and corner geometry from its car data (a vehicle of points,
    // the kind a remote car is given) and makes the collision proxy.
    explicit NetworkGVMotion(GroundVehicle* vehicle);
    // Leaves the vehicle without a network motion and takes the proxy out of the collision
    // world; destroy the motion before its vehicle.
    ~NetworkGVMotion() override;
    NetworkGVMotion(const NetworkGVMotion&) = delete;
    NetworkGVMotion& operator=(const NetworkGVMotion&) = delete;

    // The car the motion places (not owned); null until set. Also places the four wheels from
    // the car data (0 right front, 1 left front, 2 right rear, 3 left rear, about the middle of
    // the two axles) and binds each to the car's tire on its corner.
    virtual void setCar(BaseCarInterface* car);
    BaseCarInterface* getCar() const { return _carPtr; }
    // Makes this the vehicle's network motion and runs it (motion mode 3).
    virtual bool activate();

    void stepPass1() override;
    void stepPass2() override {}
    // Latency unmeasured; target and display snap to the car's position at rest, and so does the
    // proxy.
    void reset() override;

    // Appended operations, in order.
    virtual void _updateCarPose();
    virtual void _receiveStates() {}
    virtual void _extrapolate() { _extrapolateTarget(_displayTime - _lastNow); }
    virtual void _extrapolateTarget(float interval);
    virtual void _follow() { _followTarget(); }
    virtual void _followTarget();
    virtual void _postFollow() {}
    virtual void _makeProxy();
    // The proxy takes the present state as its previous one too.
    virtual void _resetProxy();
    virtual void _freeProxy();
    // Pose, body-axes velocity and angular velocity to the proxy; no contacts of the vehicle.
    virtual void _pushStateToProxy();

    VykCollision::NonResponsiveCBody* getProxy() const { return _proxyPtr; }

    // True when a state of that time is not newer than the last one delivered.
    bool isPacketOld(float time) const { return _lastPacketTime + 0.005f >= time; }
    // The history's state at that time, position and velocity interpolated between the two
    // stored neighbours; none when the history does not reach back to it.
    std::unique_ptr<StateVector> _historyAt(float time) const;

    // The present network time is written from outside instead of read from the car's clock.
    void setExternalTime(bool external) { _externalTime = external; }
    void setNow(float now) { _now = now; }
    // The remote base time (s): the car's clock minus it is the present network time.
    void setTimeOffset(float offset) { _timeOffset = offset; }
    float getTimeOffset() const { return _timeOffset; }
    // The offset of the car's reference point from the body's centre of mass (ft).
    void setReferenceOffset(const float* offset);
    const float* getReferenceOffset() const { return _referenceOffset; }

    const StateVector& received() const { return _received; }
    const StateVector& target() const { return _target; }
    const StateVector& display() const { return _display; }
    float getLatency() const { return _latency; }
    float getRawLatency() const { return _rawLatency; }
    float getLead() const { return _lead; }
    float getDisplayTime() const { return _displayTime; }
    float getNow() const { return _now; }
    float getLastPacketTime() const { return _lastPacketTime; }
    bool isLagging() const { return _lagging; }
    int getPacketCount() const { return _packetCount; }
    const float* getVelocityChange() const { return _velocityChange; }
    // Bit 10 of a replayed update: the car stands at the received position.
    void setHold(bool hold) { _snapToReceived = hold; }
    bool isHeld() const { return _snapToReceived; }

protected:
    void _pushHistory();
    // The wheel points in body axes (ft) and the front wheels' steering factor from the car data.
    void _placeWheels();
    // The body (and through it the proxy) upright at the shown position, moving as shown.
    void _poseAtDisplay();

    BaseCarInterface* _carPtr = nullptr;
    StateVector _received;
    StateVector _target;
    StateVector _display;
    float _latency = -1.0f;
    float _rawLatency = 0.0f;
    float _lead = 0.0f;
    float _displayTime = 0.0f;
    float _now = 0.0f;
    float _lastNow = -99999.0f;
    float _nowDelta = 0.0f;
    float _raceClockStep = 0.001f;
    bool _timeStarted = false;
    bool _externalTime = false;
    float _firstTime = 0.0f;
    float _timeOffset = 0.0f;
    bool _lagging = false;
    float _latencyRate = 0.1f;
    float _lastPacketTime = 0.0f;
    bool _newPacket = false;
    int _packetCount = 0;
    bool _snapToReceived = false;
    float _springRate[3];
    float _dampingRate[3];
    StateVector _targetLimits;  // position, velocity, acceleration bounds
    StateVector _errorLimits;   // position and velocity error bounds
    float _correctionLimit[3] = {128.0f, 128.0f, 16.0f};
    std::array<std::unique_ptr<StateVector>, kHistorySize> _history;
    int _historyNewest = -1;
    StateVector _packetError;
    StateVector _correction;
    StateVector _displayOlder;
    StateVector _displayOld;
    float _velocityChange[3] = {};
    float _referenceOffset[3] = {};
    VykCollision::NonResponsiveCBody* _proxyPtr = nullptr;  // owned
};

} // namespace MotionModels
} // namespace VykDynamics

#pragma once
// A braking chute: once requested it waits its delay, opens over its duration and then drags
// with efficiency x dynamic pressure x open fraction² x drag area. A random draw at the request
// can fail it for good. The aerodynamics updates it every step and applies the drag.
//
// Time s, pressure lb/ft², area ft², force lb, position ft in the chassis frame.

namespace VykDynamics::VehicleSubSystems {

class Parachute {
public:
    static constexpr float kShortestDuration = 0.0001f;  // s

    Parachute() = default;
    virtual ~Parachute() = default;
    // Throw "Unexpected use of copy constructor" / "Unexpected use of operator=".
    Parachute(const Parachute& other);
    Parachute& operator=(const Parachute& other);

    void setup(float deployDelay, float deployDuration, const float* position, float dragArea, float efficiency,
               float failureProbability);
    // A request cannot be withdrawn; the first request draws for a failure.
    void setDeployEna(bool request);
    void update(float time, float dynamicPressure);
    void reset();

    float getDrag() const { return _drag; }
    float getOpenFraction() const { return _openFraction; }
    bool isDeployRequested() const { return _deployRequested; }
    bool isFailed() const { return _failed; }
    const float* getPosition() const { return _position; }

    float _deployTimer = 0.0f;  // s

private:
    float _time = 0.0f;
    bool _deployRequested = false;
    float _deployDelay = 0.3f;
    float _deployDuration = 0.35f;
    float _dragArea = 60.0f;
    float _position[3] = {};
    float _efficiency = 1.0f;
    float _openFraction = 0.0f;
    float _drag = 0.0f;
    float _dynamicPressure = 0.0f;
    bool _failed = false;
    float _failureProbability = 0.0f;
};

} // namespace VykDynamics::VehicleSubSystems

#pragma once
// The engine's traction control and the brake system's anti-lock limiter. Both measure their
// own step from the simulation time they are given (a first step, or one after a pause of more
// than a second or backwards, counts as 0.033 s) and, while disabled, answer a limit of 10000
// (no limit).
//
// TractionControl: the engine torque (lb·ft) at which the driven wheels carry `level` of their
// peak grip, with the level cut at once to 0.8 on a slip, lowered by 1 per second down to 0.3
// while slipping and recovering by 0.3 per second up to 1.1 without slip.
//
// AntiLockBrakeSystem: a factor on the brake demand, lowered while any wheel locks or the front
// tires slide sideways. Nothing in the game enables it; when enabled the level also recovers by
// 1 per second while no wheel locks, so a released pedal gets full braking back.

namespace VykDynamics::VehicleSubSystems {

class Chassis;

class TractionControl {
public:
    static constexpr float kNoLimit = 10000.0f;  // lb·ft

    TractionControl(Chassis* owner, float level) : level(level), cutLevel(level), _owner(owner) {}
    virtual ~TractionControl() = default;
    TractionControl(const TractionControl&) = delete;
    TractionControl& operator=(const TractionControl&) = delete;

    void setOwner(Chassis* owner) { _owner = owner; }
    void update(float time);  // s

    bool enabled = false;
    float lastTime = 0.0f;     // s
    float dt = 0.0f;           // s
    float torqueLimit = 0.0f;  // lb·ft at the engine
    float level;               // share of the available traction allowed
    float cutLevel;

private:
    Chassis* _owner;
};

class AntiLockBrakeSystem {
public:
    AntiLockBrakeSystem(Chassis* owner, float minLevel) : level(minLevel), minLevel(minLevel), _owner(owner) {}
    virtual ~AntiLockBrakeSystem() = default;
    AntiLockBrakeSystem(const AntiLockBrakeSystem&) = delete;
    AntiLockBrakeSystem& operator=(const AntiLockBrakeSystem&) = delete;

    void setOwner(Chassis* owner) { _owner = owner; }
    void update(float time);  // s

    bool enabled = false;
    float lastTime = 0.0f;
    float dt = 0.0f;
    float limitFactor = 0.0f;
    float level;
    float minLevel;

private:
    Chassis* _owner;
};

} // namespace VykDynamics::VehicleSubSystems

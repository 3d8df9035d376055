#pragma once
// The car's switch panel: master switch (0), ignition switch (1), circuit selector (2) and the
// momentary starter button (3), with a small state machine the engine asks three questions:
// is the starter engaged, is the car powered, is the ignition on. Ignition is the abstract
// panel; RaceIgnition, the race-car panel, answers from the switches directly.
//
// setSwitches(switch, action): switches 0..2 toggle on actions 0 and 2 and keep on 1; the
// starter closes on 0 and opens on 1 and 2. Then the state updates (RaceIgnition):
//   any       master off                          -> off
//   starting  ignition not on                     -> armed
//   starting  starter not engaged                 -> on
//   on        ignition not on                     -> armed
//   armed     starter engaged                     -> starting
//   armed     ignition on and engine running      -> on
//   off       powered                             -> armed

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class Engine;

class Ignition {
public:
    enum State { Off = 0, Starting = 1, On = 2, Armed = 3 };

    Ignition() = default;
    virtual ~Ignition() = default;
    // Throws "Unexpected use of copy constructor".
    Ignition(const Ignition& other);
    Ignition& operator=(const Ignition&) = delete;

    // Throws "Bad Switch Action" or "Bad Ignition Switch type"; the switches stay unchanged then.
    virtual void setSwitches(int switchNumber, int action) = 0;
    virtual bool isStarterEngaged() const;
    virtual bool isPowered() const;
    virtual bool isIgnitionOn() const;
    virtual float getStarterTorque() const { return _starterTorque; }
    virtual void setStarterTorque(float torque) { _starterTorque = torque; }  // lb·ft
    virtual void updateState() = 0;

    // The chassis: itself and its engine.
    void attach(Chassis* chassis, Engine* engine);
    void raceInit();
    // Throws "Bad Ignition Switch type" outside 0..3.
    int getSwitch(int switchNumber) const;
    int getState() const { return _state; }

    bool circuitAOk = true;
    bool circuitBOk = true;

protected:
    // Changes one switch; throws for a bad action or switch.
    void applySwitch(int switchNumber, int action);
    bool circuitOk() const { return _switches[2] == 0 ? circuitAOk : circuitBOk; }

    Chassis* _chassis = nullptr;
    Engine* _engine = nullptr;
    int _state = Off;
    int _switches[4] = {};  // master, ignition, selector, starter
    float _starterTorque = 0.0f;
};

class RaceIgnition : public Ignition {
public:
    RaceIgnition() = default;
    void setSwitches(int switchNumber, int action) override;
    bool isStarterEngaged() const override;
    bool isPowered() const override;
    bool isIgnitionOn() const override;
    void updateState() override;
};

} // namespace VykDynamics::VehicleSubSystems

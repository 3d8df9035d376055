#pragma once
// The pedal-operated, centrifugally assisted clutch of the pro-stock cars: capacity = (preload +
// engine speed² (rad/s) x weights) x a thermal factor that recovers after the launch along
// C0 + B x + A x² over thermalDt seconds (optionally low-pass filtered). An automatic sequence
// engages and releases it from the engine's torque signal T and the line lock, and switches
// the engine between its two rev limiters (engage: commanded 1 and the prime limiter; release:
// commanded 0 and the secondary one):
//
//   state          event                                                next, action
//   PSC_IDLE       BURNOUT (line lock on, T > high)                     BURNOUT, engage, count
//   PSC_IDLE       SKIP_TO_STAGED (skipToStaged)                        STAGED, release, lock seen
//   PSC_BURNOUT    TORQUE_LOW (T < low)                                 STAGED, release
//   PSC_STAGED     LAUNCH (lock released this evaluation, T > high)     LAUNCHED, engage, launch time
//   PSC_STAGED     REBURNOUT (not reversed, T > high, count > 0)        BURNOUT, engage, count
//   PSC_LAUNCHED   LIFT (T < low)                                       LIFTED, release
//   PSC_LIFTED     REAPPLY (T > high)                                   LAUNCHED, engage
//   PSC_LAUNCHED   REVERSE (gear < 1)                                   STAGED, release
//   PSC_LIFTED     REVERSE                                              STAGED, release
//
// With the sequence off the driver's clutch input is used. Torques lb·ft, times s, speeds
// ft/s ("reverseWindageMultiplierSpeed" is read in mph).

#include "core/usecase/state_machine.h"
#include "dynamics/vehicle/clutch.h"

namespace VykDynamics::VehicleSubSystems {

enum AutoPscClutchEvent {
    PSC_EV_BURNOUT,
    PSC_EV_TORQUE_LOW,
    PSC_EV_LAUNCH,
    PSC_EV_LIFT,
    PSC_EV_REAPPLY,
    PSC_EV_REVERSE,
    PSC_EV_SKIP_TO_STAGED,
    PSC_EV_REBURNOUT
};

enum AutoPscClutchState { PSC_IDLE, PSC_BURNOUT, PSC_STAGED, PSC_LAUNCHED, PSC_LIFTED };

class PscClutch : public Clutch {
public:
    struct Settings {
        float torquePreload = 0.0f;
        float torqueWeightsPrimary = 0.0f;
        float maxWindageTorque = 0.0f;
        float reverseWindageMultiplier = 3.0f;
        float reverseWindageMultiplierSpeed = 30.0f;  // mph
        bool autoClutchEna = true;
        float maximumTorque = 450.0f;                 // lb·ft, the engine's
        float thermalC0 = 0.0f;
        float lowSwitchTorque = 0.1f;                 // share of the maximum torque
        float highSwitchTorque = 0.9f;
        bool thermalFilterEna = false;
        float thermalFilterFreqHz = 1.0f;
        float thermalDt = 1.0f;                       // s
    };

    PscClutch();
    // Throws "Unexpected use of operator=".
    PscClutch& operator=(const PscClutch& other);

    void setup(const Settings& settings);
    void skipToStaged() override;
    bool isReleased() const override;
    void computeTorques() override;
    AutoPscClutchState getState() const { return _machine.getState(); }

    float _torquePreload = 0.0f;
    float _torqueWeightsPrimary = 0.0f;
    float _maxWindageTorque = 0.0f;
    float _reverseWindageMultiplier = 3.0f;
    float _reverseWindageMultiplierSpeed = 30.0f;  // ft/s
    bool _thermalEnabled = true;
    float _thermalFactor = 1.0f;
    float _thermalDt = 0.0f;
    float _launchTime = -99.0f;
    float _thermalC0 = 1.0f;
    float _thermalB = 0.0f;
    float _thermalA = 0.0f;
    bool _thermalFilterEnabled = true;
    float _thermalFilterWeight = 0.9005770f;
    float _centrifugalCapacity = 0.0f;
    float _windageTorque = 0.0f;
    float _commandedEngagement = 0.0f;
    bool _autoClutchEnabled = true;
    float _lowSwitchTorque = 100.0f;
    float _highSwitchTorque = 700.0f;
    bool _lineLockBefore = false;
    bool _reversedAfterBurnout = false;
    int _engageCount = 0;

private:
    void engage();
    void release();
    void engageBurnout();
    void releaseSkipped();
    void launch();
    bool lineLock() const;

    VykApplication::StateMachine<AutoPscClutchEvent, 8, AutoPscClutchState, 5, PscClutch> _machine;
};

} // namespace VykDynamics::VehicleSubSystems

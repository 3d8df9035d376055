#pragma once
// The multi-stage centrifugal clutch of the top-fuel cars: capacity = preload (less 300 x the
// lock-up fraction after the launch) + engine speed² (rad/s) x (primary + lock-up fraction x
// secondary weights), with the lock-up fraction following a timed schedule after the launch.
// An automatic sequence drives the engagement through the run from the throttle and the gear:
//
//   state            event (throttle: the command while the engine runs)   next, action
//   TFC_IDLE         THROTTLE_ON (> 0.1)                                    BURNOUT, engage, count
//   TFC_IDLE         AT_LINE (first evaluation, car past y = -30 ft;        READY, release, stop off
//                    or skipToStaged, the car made ready for a staged run)
//   TFC_BURNOUT      THROTTLE_OFF (< 0.05)                                  AFTER_BURNOUT, release
//   TFC_AFTER_BURN.  REVERSE (gear < 1)                                     REVERSING, release, reversed
//   TFC_AFTER_BURN.  REBURNOUT (not reversed, > 0.1, count > 0)             BURNOUT, engage, count
//   TFC_REVERSING    FORWARD (gear >= 2)                                    READY, release, stop off
//   TFC_READY        LAUNCH (> 0.15)                                        LAUNCHED, engage, launch time
//   TFC_LAUNCHED     LIFT (< 0.05)                                          LIFTED, engage
//   TFC_LAUNCHED     REVERSE                                                READY, release, reversed
//   TFC_LIFTED       REAPPLY (> 0.15)                                       LAUNCHED, engage
//   TFC_LIFTED       REVERSE                                                READY, release, reversed
//
// With the sequence off the driver's clutch input is taken (at least 0.015), as the pro-stock
// clutch does: the commanded engagement alone would stay 0 and overwrite the pedal each step.
// Torques lb·ft, times s.

#include "core/usecase/state_machine.h"
#include "dynamics/vehicle/clutch.h"

namespace VykDynamics::VehicleSubSystems {

enum AutoTopFuelClutchEvent {
    TFC_EV_THROTTLE_ON,
    TFC_EV_THROTTLE_OFF,
    TFC_EV_LAUNCH,
    TFC_EV_LIFT,
    TFC_EV_REAPPLY,
    TFC_EV_REVERSE,
    TFC_EV_FORWARD,
    TFC_EV_AT_LINE,
    TFC_EV_REBURNOUT
};

enum AutoTopFuelClutchState { TFC_IDLE, TFC_BURNOUT, TFC_AFTER_BURNOUT, TFC_REVERSING, TFC_READY, TFC_LAUNCHED, TFC_LIFTED };

class TopFuelClutch : public Clutch {
public:
    struct Settings {
        float torquePreload = 0.0f;
        float torqueWeightsPrimary = 0.0f;     // lb·ft per (rad/s)²
        float torqueWeightsSecondary = 0.0f;
        float maxWindageTorque = 0.0f;
        float reverseWindageMultiplier = 3.0f;
        float reverseWindageMultiplierSpeed = 30.0f;  // compared with ft/s unconverted
        bool autoClutchEna = true;
        float timer1 = 1.0f / 3.0f;            // s, breakpoints after the launch
        float timer12 = 2.0f / 3.0f;
        float timer123 = 1.0f;
        float fraction1 = 0.0f;
        float fraction2 = 0.0f;
    };

    TopFuelClutch();
    // Throws "Unexpected use of operator=".
    TopFuelClutch& operator=(const TopFuelClutch& other);

    void setup(const Settings& settings);
    bool isReleased() const override;
    void skipToStaged() override;
    // The sequence starts over for the car's next run: idle, no launch, released.
    void reset() override;
    void computeTorques() override;
    AutoTopFuelClutchState getState() const { return _machine.getState(); }
    float lockupFraction(float now);

    float _torquePreload = 0.0f;
    float _torqueWeightsPrimary = 0.0f;
    float _torqueWeightsSecondary = 0.0f;
    float _maxWindageTorque = 0.0f;
    float _reverseWindageMultiplier = 3.0f;
    float _reverseWindageMultiplierSpeed = 30.0f;
    float _staticTorque = 0.0f;
    float _weightsCoefficient = 0.0f;
    float _launchTime = -99.0f;
    float _commandedEngagement = 0.0f;
    bool _autoClutchEnabled = true;
    bool _reversedAfterBurnout = false;
    int _engageCount = 0;
    float _lockupTimes[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    float _lockupFractions[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int _lockupIndex = 0;
    float _lockupTravel = 0.0f;
    float _lockupFactor = 0.0f;
    bool _firstUpdate = true;
    // The anti-stall helper let the clutch out with the throttle closed; the sequence's
    // engagement waits until the throttle opens again.
    bool _antiStallHold = false;

private:
    void engageBurnout();
    void atLine();
    void release();
    void releaseReversed();
    void releaseAtForward();
    void launch();
    void engage();
    void runSequence(float throttle, int gear);

    VykApplication::StateMachine<AutoTopFuelClutchEvent, 9, AutoTopFuelClutchState, 7, TopFuelClutch> _machine;
};

} // namespace VykDynamics::VehicleSubSystems

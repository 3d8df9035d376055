#pragma once
// The automatic shifter the transmission owns. Switched on, it upshifts when the engine passes
// its shift-light speed with the clutch engaged (above 0.7), downshifts near the stall speed or
// when the lower gear would keep the engine below the shift light, and after each shift waits
// its inhibit time. A decision takes effect one update later.
//
//   state       per update (only enabled and in a forward gear)   event -> next, action
//   MONITOR     upshift test: UPSHIFT_WANTED, else downshift test:  -> UPSHIFT / DOWNSHIFT
//               DOWNSHIFT_WANTED
//   UPSHIFT     UPSHIFT_NOW                                          -> INHIBIT, shiftOut + shiftUp
//   DOWNSHIFT   DOWNSHIFT_NOW                                        -> INHIBIT, shiftOut + shiftDown
//   INHIBIT     INHIBIT_DONE once time - shift time >= inhibit time  -> MONITOR
//
// Times in s, speeds rpm.

#include "core/usecase/state_machine.h"

namespace VykDynamics::VehicleSubSystems {

class Transmission;

class AutoShift {
public:
    enum Event { AS_EV_UPSHIFT_WANTED, AS_EV_DOWNSHIFT_WANTED, AS_EV_UPSHIFT_NOW, AS_EV_DOWNSHIFT_NOW, AS_EV_INHIBIT_DONE };
    enum State { AS_MONITOR, AS_UPSHIFT, AS_DOWNSHIFT, AS_INHIBIT };

    AutoShift(Transmission* transmission, float inhibitTime);
    virtual ~AutoShift() = default;
    AutoShift(const AutoShift&) = delete;
    // Throws "Unexpected use of operator=".
    AutoShift& operator=(const AutoShift& other);

    void bind(Transmission* transmission) { _transmissionPtr = transmission; }
    // time: the motion's simulation time; inhibit non-zero blocks downshifts.
    void update(float time, int inhibit);
    // Back to MONITOR with the timer stopped (the transmission's reset).
    void reset();

    bool upshiftWanted() const;
    bool downshiftWanted() const;
    State getState() const { return _machine.getState(); }

    bool _enabled = false;
    bool _inhibitElapsed = false;
    float _inhibitTime;               // s
    float _actionTimerStart = -1.0f;  // s, -1 while stopped
    float _time = 0.0f;               // s
    int _downshiftInhibit = 0;

private:
    void monitor();
    void postUpshiftNow();
    void postDownshiftNow();
    void _updateActionTimerInhibit();
    void doUpshift();
    void doDownshift();
    void inhibitDone();

    Transmission* _transmissionPtr;
    VykApplication::StateMachine<Event, 5, State, 4, AutoShift> _machine;
};

} // namespace VykDynamics::VehicleSubSystems

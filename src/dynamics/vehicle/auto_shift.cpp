/*
 * Decides when the transmission shifts by itself, using a small state machine whose table is
 * filled in the constructor. Each update runs the current state's action; the action posts an
 * event, and the event's transition moves the machine on and may carry out the shift. A shift
 * therefore spans several updates: the decision, the shift itself, then a wait measured from the
 * moment of the shift. The steps share the time stored by update and the timer's start.
 */
#include "dynamics/vehicle/auto_shift.h"

#include "core/error.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/transmission.h"

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kEngagedClutch = 0.7f;       // engagement above which an upshift may happen
constexpr float kStallMargin = 200.0f;       // rpm above the stall speed that forces a downshift

} // namespace

AutoShift::AutoShift(Transmission* transmission, float inhibitTime)
    : _inhibitTime(inhibitTime), _transmissionPtr(transmission) {
    _machine.addTransition(AS_EV_UPSHIFT_WANTED, AS_MONITOR, nullptr, AS_UPSHIFT);
    _machine.addTransition(AS_EV_DOWNSHIFT_WANTED, AS_MONITOR, nullptr, AS_DOWNSHIFT);
    _machine.addTransition(AS_EV_UPSHIFT_NOW, AS_UPSHIFT, &AutoShift::doUpshift, AS_INHIBIT);
    _machine.addTransition(AS_EV_DOWNSHIFT_NOW, AS_DOWNSHIFT, &AutoShift::doDownshift, AS_INHIBIT);
    _machine.addTransition(AS_EV_INHIBIT_DONE, AS_INHIBIT, &AutoShift::inhibitDone, AS_MONITOR);
    _machine.setStateAction(AS_MONITOR, &AutoShift::monitor);
    // The two shift states post their event without testing again, so a decision made while
    // monitoring is carried out on the next run even if the engine speed has changed since.
    _machine.setStateAction(AS_UPSHIFT, &AutoShift::postUpshiftNow);
    _machine.setStateAction(AS_DOWNSHIFT, &AutoShift::postDownshiftNow);
    _machine.setStateAction(AS_INHIBIT, &AutoShift::_updateActionTimerInhibit);
}

AutoShift& AutoShift::operator=(const AutoShift& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "AutoShift", "operator=");
}

// Time and the downshift block are stored even while the shifter is off. The state is kept while
// it is off or below first gear, and a running wait still counts that time because it compares
// time stamps.
void AutoShift::update(float time, int inhibit) {
    _time = time;
    _downshiftInhibit = inhibit;
    if (_enabled && _transmissionPtr != nullptr && _transmissionPtr->_currentGear >= GEAR_FIRST)
        _machine.runStateAction(this);
}

void AutoShift::reset() {
    _machine.setState(AS_MONITOR);
    // A negative start marks a stopped timer. State and timer are reset together because the
    // inhibit action throws on a stopped timer.
    _actionTimerStart = -1.0f;
    _time = 0.0f;
    _inhibitElapsed = false;
}

bool AutoShift::upshiftWanted() const {
    if (_transmissionPtr == nullptr || _transmissionPtr->getChassis() == nullptr)
        return false;
    const Engine* engine = _transmissionPtr->getChassis()->getEngine();
    const Clutch* clutch = _transmissionPtr->getChassis()->getClutch();
    if (engine == nullptr || clutch == nullptr)
        return false;
    // A burnout spins the rear tyres against the line lock on an engaged clutch: the engine passes
    // its shift light while the car stands, and shifted on there the car left the burnout in top
    // gear, where at idle it crept forward at under a mile an hour and never reached the line.
    return engine->engineSpeed > engine->shiftLight && _transmissionPtr->_currentGear < _transmissionPtr->_gearIndexMax &&
           clutch->_engagement > kEngagedClutch && !clutch->_burnout;
}

bool AutoShift::downshiftWanted() const {
    if (_downshiftInhibit != 0 || _transmissionPtr == nullptr || _transmissionPtr->getChassis() == nullptr)
        return false;
    const Engine* engine = _transmissionPtr->getChassis()->getEngine();
    const int gear = _transmissionPtr->_currentGear;
    if (engine == nullptr || gear <= GEAR_FIRST)
        return false;
    const float w = engine->engineSpeed;
    // Tested before the ratios, so near the stall speed the downshift goes ahead without a check
    // of the speed in the lower gear.
    if (w < engine->stallSpeed + kStallMargin)
        return true;
    const EngineTorqueModel& model = engine->getTorqueModel();
    if (w < 0.5f * (model.getMaximumTorqueRPM() + model.getPeakHorsepowerRPM())) {
        const float current = _transmissionPtr->getOverallRatio(gear);
        if (current == 0.0f)
            return false;
        // Predicts the engine speed one gear down at the same road speed: 4000 rpm with ratio 2
        // now and 3 below gives 6000 rpm, accepted under a 7000 rpm shift light.
        return w * _transmissionPtr->getOverallRatio(gear - 1) / current < engine->shiftLight;
    }
    return false;
}

void AutoShift::monitor() {
    if (upshiftWanted())
        _machine.event(AS_EV_UPSHIFT_WANTED, this);
    else if (downshiftWanted())
        _machine.event(AS_EV_DOWNSHIFT_WANTED, this);
}

void AutoShift::postUpshiftNow() {
    _machine.event(AS_EV_UPSHIFT_NOW, this);
}

void AutoShift::postDownshiftNow() {
    _machine.event(AS_EV_DOWNSHIFT_NOW, this);
}

void AutoShift::_updateActionTimerInhibit() {
    if (_actionTimerStart < 0.0f)
        throw VykError::Error("Logic error, timer wasn't started", "AutoShift", "_updateActionTimerInhibit");
    _inhibitElapsed = _time - _actionTimerStart >= _inhibitTime;
    if (_inhibitElapsed)
        _machine.event(AS_EV_INHIBIT_DONE, this);
}

// Needs no null test, since update runs the machine only with a transmission. The stored time must
// not be negative, or the wait would take the timer for stopped.
void AutoShift::doUpshift() {
    _transmissionPtr->shiftOut();
    _transmissionPtr->shiftUp();
    _actionTimerStart = _time;
}

void AutoShift::doDownshift() {
    _transmissionPtr->shiftOut();
    _transmissionPtr->shiftDown();
    _actionTimerStart = _time;
}

void AutoShift::inhibitDone() {
    _inhibitElapsed = false;
    _actionTimerStart = -1.0f;
}

} // namespace VykDynamics::VehicleSubSystems

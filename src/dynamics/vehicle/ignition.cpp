/*
 * Keeps the four panel switches and derives a single state from them. A switch change goes through
 * applySwitch, which validates and stores it, and then updateState moves the state by at most one
 * transition. The base class answers its questions from that state, while RaceIgnition answers
 * from the switches, so its updateState can use the answers to choose the next state.
 */
#include "dynamics/vehicle/ignition.h"

#include "core/error.h"
#include "dynamics/vehicle/engine.h"

namespace VykDynamics::VehicleSubSystems {

Ignition::Ignition(const Ignition& other) {
    (void)other;
    throw VykError::Error("Unexpected use of copy constructor", "Ignition", "copy ctor");
}

void Ignition::attach(Chassis* chassis, Engine* engine) {
    _chassis = chassis;
    _engine = engine;
}

// Starts directly in On with master and ignition closed and selector 0, so no starter press is
// needed to get there.
void Ignition::raceInit() {
    _state = On;
    _switches[0] = 1;
    _switches[1] = 1;
    _switches[2] = 0;
    _switches[3] = 0;
}

int Ignition::getSwitch(int switchNumber) const {
    if (switchNumber < 0 || switchNumber > 3)
        throw VykError::Error("Bad Ignition Switch type", "Ignition", "getSwitch");
    return _switches[switchNumber];
}

void Ignition::applySwitch(int switchNumber, int action) {
    if (action < 0 || action > 2)
        throw VykError::Error("Bad Switch Action", "Ignition", "setSwitches");
    if (switchNumber >= 0 && switchNumber <= 2) {
        if (action != 1)
            _switches[switchNumber] = _switches[switchNumber] == 0 ? 1 : 0;
    } else if (switchNumber == 3) {
        _switches[3] = action == 0 ? 1 : 0;
    } else {
        throw VykError::Error("Bad Ignition Switch type", "Ignition", "setSwitches");
    }
}

bool Ignition::isStarterEngaged() const {
    return circuitOk() && _state == Starting;
}

// Unlike the other two questions, this ignores the circuit flags: a failed circuit leaves the car
// powered.
bool Ignition::isPowered() const {
    return _state != Off;
}

bool Ignition::isIgnitionOn() const {
    return circuitOk() && (_state == Starting || _state == On);
}

void RaceIgnition::setSwitches(int switchNumber, int action) {
    applySwitch(switchNumber, action);
    updateState();
}

bool RaceIgnition::isStarterEngaged() const {
    return circuitOk() && _switches[0] != 0 && _switches[3] == 1 && _switches[1] == 1;
}

bool RaceIgnition::isPowered() const {
    return _switches[0] != 0;
}

bool RaceIgnition::isIgnitionOn() const {
    return circuitOk() && _switches[0] != 0 && _switches[1] == 1;
}

void RaceIgnition::updateState() {
    if (_switches[0] == 0) {
        _state = Off;
        return;
    }
    // One transition per call: closing the master with the ignition already on and the engine
    // running gives Armed first, and On at the next update.
    switch (_state) {
    case Starting:
        if (!isIgnitionOn())
            _state = Armed;
        else if (!isStarterEngaged())
            _state = On;
        break;
    case On:
        if (!isIgnitionOn())
            _state = Armed;
        break;
    case Armed:
        // The starter is tested first, so pressing it beside a running engine gives Starting.
        // Without an engine, Armed can only leave through the starter or the master.
        if (isStarterEngaged())
            _state = Starting;
        else if (isIgnitionOn() && _engine != nullptr && _engine->state == Engine::Running)
            _state = On;
        break;
    default:
        if (isPowered())
            _state = Armed;
        break;
    }
}

} // namespace VykDynamics::VehicleSubSystems

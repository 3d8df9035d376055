/*
 * Drives one segment's node through a state machine in which a turn event passes through a
 * transient state. Turning on unhides the node first and then settles; turning off settles first,
 * and the settling hides it.
 */
#include "game/car/lcd_bar.h"

namespace VykVORNX {

LCDBar::LCDBar(int order, QmNode* node) : _order(order), _node(node) {
    _machine.addTransition(TURN_ON, OFF, &LCDBar::show, TURNING_ON);
    _machine.addTransition(TURN_OFF, ON, &LCDBar::settle, TURNING_OFF);
    _machine.addTransition(SETTLE, TURNING_ON, nullptr, ON);
    _machine.addTransition(SETTLE, TURNING_OFF, &LCDBar::hide, OFF);
    _machine.addTransition(TURN_ON, TURNING_OFF, nullptr, TURNING_ON);
    _machine.addTransition(TURN_OFF, TURNING_ON, nullptr, TURNING_OFF);
    // `show` and `settle` post SETTLE from inside a running transition, so nested events must be
    // allowed.
    _machine.setRecursive(true);
    _machine.setState(OFF);
}

LCDBar::LCDBar(const LCDBar& other) = default;
LCDBar& LCDBar::operator=(const LCDBar& other) = default;

LCDBar::~LCDBar() {
    if (_node != nullptr)
        _node->SetAppCulled(true);
}

void LCDBar::show() {
    if (_node != nullptr)
        _node->SetAppCulled(false);
    _machine.event(SETTLE, this);
}

void LCDBar::hide() {
    if (_node != nullptr)
        _node->SetAppCulled(true);
}

void LCDBar::settle() { _machine.event(SETTLE, this); }

} // namespace VykVORNX

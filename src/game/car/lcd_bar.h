#pragma once
// LCDBar: one lamp or LCD segment of a dash instrument, shown or hidden through its node's
// app-culled flag, with a small state machine so that every TURN_ON or TURN_OFF settles in ON
// or OFF within the same call. Copyable: segments are held by value in ordered sets, sorted by
// their order number. The bar gauges and the LCD digits are made of them. Destroying a segment
// hides its node.

#include "core/usecase/state_machine.h"
#include "engine/scene/qm_node.h"

namespace VykVORNX {

class LCDBar {
public:
    enum Events { TURN_ON = 0, TURN_OFF = 1, SETTLE = 2 };
    enum States { ON = 0, OFF = 1, TURNING_ON = 2, TURNING_OFF = 3 };

    LCDBar(int order, QmNode* node);
    LCDBar(const LCDBar& other);
    LCDBar& operator=(const LCDBar& other);
    ~LCDBar();

    void event(Events e) { _machine.event(e, this); }
    States getState() const { return _machine.getState(); }
    int getOrder() const { return _order; }
    QmNode* getNode() const { return _node.Get(); }

    bool operator<(const LCDBar& other) const { return _order < other._order; }

private:
    void show();
    void hide();
    void settle();

    int _order;
    QmRef<QmNode> _node;
    VykApplication::StateMachine<Events, 3, States, 4, LCDBar> _machine;
};

} // namespace VykVORNX

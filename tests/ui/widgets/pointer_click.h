#pragma once
// A left click at (x, y) through the root window, as a player's pointer makes it: the pointer
// moves there, presses and releases.

#include "ui/widgets/input_event.h"
#include "ui/widgets/root_window.h"

namespace VykUiTest {

inline void pointerClick(float x, float y) {
    for (int flags : {0, VykUi::PointerInputEvent::kLeftPressed, VykUi::PointerInputEvent::kLeftReleased}) {
        VykUi::PointerInputEvent event(0);
        event.x = x;
        event.y = y;
        event.flags = flags | VykUi::PointerInputEvent::kPosition;
        VykUi::RootWindow::getSingletonPtr()->handleInput(event, true);
    }
}

} // namespace VykUiTest

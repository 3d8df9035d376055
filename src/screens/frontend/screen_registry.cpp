#include "screens/frontend/screen_registry.h"

#include "core/events/trigger_event.h"

namespace VykVORNX {

void startOrReshow(VykApplication::UseCase* screen, int reshowEvent) {
    if (screen == nullptr)
        return;
    if (screen->isActive()) {
        VykUi::TriggerEvent reshow(reshowEvent);
        screen->onTriggerEvent(reshow);
    } else {
        screen->start();
    }
}

} // namespace VykVORNX

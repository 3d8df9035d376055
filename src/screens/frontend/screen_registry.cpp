/*
 * Opens a screen in the way its present state calls for, and holds the default sink for the
 * screens' debug lines.
 */
#include "screens/frontend/screen_registry.h"
#include "core/usecase/hook_table_registry.h"

#include "core/events/trigger_event.h"

#include <cstdio>
#include <cstdlib>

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

// Returned by reference, so a caller may put another function in its place. The default looks up
// VYK_DEBUG_OUTPUT once, at its first line; later changes to the variable have no effect.
std::function<void(const std::string&)>& FrontEndServices::serviceLog() {
    static std::function<void(const std::string&)> log = [](const std::string& text) {
        static const bool enabled = std::getenv("VYK_DEBUG_OUTPUT") != nullptr;
        if (enabled)
            std::fputs(text.c_str(), stderr);
    };
    return log;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredFrontEndServices{"FrontEndServices", &FrontEndServices::get};

} // namespace VykVORNX

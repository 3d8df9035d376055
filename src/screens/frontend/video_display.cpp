#include "screens/frontend/video_display.h"
#include "core/usecase/hook_table_registry.h"

namespace VykVORNX {

VideoDisplay& VideoDisplay::get() {
    static VideoDisplay display;
    return display;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredVideoDisplay{"VideoDisplay", &VideoDisplay::get};

} // namespace VykVORNX

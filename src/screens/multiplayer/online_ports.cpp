#include "screens/multiplayer/multiplayer_local.h"
#include "core/usecase/hook_table_registry.h"

namespace VykVORNX::Multiplayer {

OnlinePorts& OnlinePorts::get() {
    static OnlinePorts ports;
    return ports;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredOnlinePorts{"OnlinePorts", &OnlinePorts::get};

} // namespace VykVORNX::Multiplayer

#include "devtools/developer_tools.h"

#include "core/developer_mode.h"
#include "devtools/quick_run_manager.h"
#include "dynamics/core/dynamics_config.h"
#include "game/race/developer_tool_hooks.h"

namespace VykVORNX {

bool isQuickRunRequested() {
    return VykApplication::isDeveloperModeEnabled() && VykDynamics::DynamicsConfig::read().getDeveloperSwitch();
}

void registerDeveloperTools() {
    DeveloperToolHooks& hooks = DeveloperToolHooks::get();
    hooks.quickRunRequested = &isQuickRunRequested;
    hooks.runQuickRun = [](const std::string& setupName) {
        QuickRunManager manager;
        manager.runTestSetup(setupName);
    };
}

} // namespace VykVORNX

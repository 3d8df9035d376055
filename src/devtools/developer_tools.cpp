#include "devtools/developer_tools.h"

#include "core/developer_mode.h"
#include "devtools/net_test_manager.h"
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
    hooks.runSmoothingTest = [](VykReplay::ReplayBuffer* recording, VORNCar* car, const std::string& logName) {
        NetTestManager manager(recording, car);
        manager.runSmoothingTest(logName);
    };
}

} // namespace VykVORNX

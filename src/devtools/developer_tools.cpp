/*
 * Answers from two switches; while developer mode is off, the dynamics configuration is not read.
 */
#include "devtools/developer_tools.h"

#include "core/developer_mode.h"
#include "dynamics/core/dynamics_config.h"

namespace VykVORNX {

bool isQuickRunRequested() {
    return VykApplication::isDeveloperModeEnabled() && VykDynamics::DynamicsConfig::read().getDeveloperSwitch();
}

} // namespace VykVORNX

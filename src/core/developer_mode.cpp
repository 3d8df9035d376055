/*
 * Keeps the flag in a file-local plain bool, reached through these two functions without locking.
 */
#include "core/developer_mode.h"

namespace VykApplication {

namespace {
bool developerMode = false;
} // namespace

bool isDeveloperModeEnabled() { return developerMode; }
void setDeveloperModeEnabled(bool enabled) { developerMode = enabled; }

} // namespace VykApplication

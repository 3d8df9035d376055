#pragma once
// The process-wide developer-mode flag. It starts off and nothing in the game sets it, so
// every developer-only branch stays closed; tests set it to reach those branches.

namespace VykApplication {

bool isDeveloperModeEnabled();
void setDeveloperModeEnabled(bool enabled);

} // namespace VykApplication

#pragma once
// The developer test tools' entry: registers the hooks through which the game reaches them
// (src/game/race/developer_tool_hooks.h). The quick-run harness is requested only when both the
// test switch of Dynamics\Dynamics.ddf (int slot 0) and the process's developer mode are on: the
// switch alone is a data file anyone can edit, and the harness takes over the game for the whole
// test and writes logs.
//
// Start-up calls registerDeveloperTools once.

namespace VykVORNX {

void registerDeveloperTools();
// The switch and the developer setting, read now.
bool isQuickRunRequested();

} // namespace VykVORNX

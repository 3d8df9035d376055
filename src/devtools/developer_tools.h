#pragma once
// The developer test tools' entry, which the game's composition root (game_app/game_wiring.h)
// puts, with the harness and the smoothing test, into the hooks through which the game reaches
// them (src/game/race/developer_tool_hooks.h). The quick-run harness is requested when the test switch
// of Dynamics\Dynamics.ddf (int slot 0) and the process's developer mode are on; the game opens
// developer mode at start-up when that switch is set, so the switch alone starts the harness in
// the game, while a process that closed developer mode keeps it shut.

namespace VykVORNX {

// The switch and the developer setting, read now.
bool isQuickRunRequested();

} // namespace VykVORNX

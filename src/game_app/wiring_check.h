#pragma once
// The start-up check of the game's wiring: every member of every hook table that the shipped
// game can call is set, and every name a screen looks up in the screen registry is entered.
// The application runs it right after the composition root (game_wiring.h); a gap stops the
// start with an Error naming the first member or name missing, which the entry point logs and
// shows through the error program.
//
// Members an object installs for itself while it lives (the drag-race screen's HUD sources) are
// checked where a default stands for them; members nothing in the game calls (the developer
// tools' smoothing test) are not listed.

#include <string>
#include <vector>

namespace VykVORNX {

// One hook table member: "<table>.<member>", and whether it has a target.
struct HookState {
    std::string name;
    bool set = false;
};

// Every hook member the shipped game can call, as it stands now.
std::vector<HookState> gameHookStates();
// Every name a screen of the shipped game looks up in the screen registry.
const std::vector<std::string>& screenNamesLookedUp();
// The gaps: "hook <name>" for an unset member, "screen <name>" for a name nobody entered.
std::vector<std::string> wiringGaps();
// Throws VykError::Error naming every gap when there is one.
void checkGameWiring();

} // namespace VykVORNX

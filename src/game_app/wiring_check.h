#pragma once
// The start-up check of the game's wiring: every member of every hook table that the shipped
// game can call is set, and every name a screen looks up in the screen registry is entered.
// The application runs it right after the composition root (game_wiring.h); a gap stops the
// start with an Error naming every member or name missing, which the entry point logs and
// shows through the error program.
//
// Each hook table names its members once, beside their declarations (core/usecase/hook_table.h),
// and registers itself beside its accessor (core/usecase/hook_table_registry.h); each screen name
// enters itself where it is looked up (core/usecase/screen_registry.h). The check walks those
// lists, which the linked code makes itself. A member an object installs for its own life is an
// ObjectHook and passes; any other member must have its target, and a table holds no stand-ins
// of its own.

#include "core/usecase/hook_table_registry.h"

#include <string>
#include <vector>

namespace VykVORNX {

// One hook table member: "<table>.<member>", and whether it has a target.
struct HookState {
    std::string name;
    bool set = false;
};

// Every hook table and hook the program links (core/usecase/hook_table_registry.h), as they
// stand now.
std::vector<HookTable> gameHookTables();
// Their members, each "<table>.<member>" (or the hook's own name).
std::vector<HookState> gameHookStates();
// Every name the linked code looks up in the screen registry, each once, in alphabetical order
// (core/usecase/screen_registry.h).
std::vector<std::string> screenNamesLookedUp();
// The gaps: "hook <name>" for an unset member, "screen <name>" for a name nobody entered.
std::vector<std::string> wiringGaps();
// Throws VykError::Error naming every gap when there is one.
void checkGameWiring();

} // namespace VykVORNX

#include "game_app/wiring_check.h"

#include "core/error.h"
#include "core/usecase/screen_registry.h"

#include <algorithm>

namespace VykVORNX {

// Every table whose accessor's file is linked registers itself beside the accessor
// (core/usecase/hook_table_registry.h), so no list here can leave one out.
std::vector<HookTable> gameHookTables() {
    std::vector<HookTable> tables;
    for (const auto& describe : registeredHookTables())
        tables.push_back(describe());
    return tables;
}

std::vector<HookState> gameHookStates() {
    std::vector<HookState> states;
    for (const HookTable& table : gameHookTables())
        for (const HookTable::Member& member : table.members)
            states.push_back({member.name.empty() ? table.name : table.name + "." + member.name, member.wired});
    return states;
}

// Every name a lookup in the linked code can ask for entered itself at its lookup
// (core/usecase/screen_registry.h), so no list here can leave one out.
std::vector<std::string> screenNamesLookedUp() {
    std::vector<std::string> names = askedScreenNames();
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> wiringGaps() {
    std::vector<std::string> gaps;
    for (const HookState& state : gameHookStates())
        if (!state.set)
            gaps.push_back("hook " + state.name);
    for (const std::string& name : screenNamesLookedUp())
        if (!ScreenRegistry::has(name))
            gaps.push_back("screen " + name);
    return gaps;
}

void checkGameWiring() {
    const std::vector<std::string> gaps = wiringGaps();
    if (gaps.empty())
        return;
    std::string message = "The game is not wired completely; unset:";
    for (const std::string& gap : gaps)
        message += " " + gap + ";";
    message.pop_back();
    throw VykError::Error(message, "VORNXApplication", "init");
}

} // namespace VykVORNX

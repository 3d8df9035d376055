#pragma once
// The one registry of the game's screens and HUD pages by use-case name ("SkillLevelUseCase",
// "HUDFullResultsUseCase", ...): a screen opens another by name, so it links none of those it
// opens. The game's composition root (game_app/game_wiring.h) enters every name at start-up, and
// its start-up check stops the game when a name some screen looks up is not entered. A lookup of
// a name nobody entered is an error naming it.

#include "core/error.h"
#include "core/usecase/use_case.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VykVORNX {

class ScreenRegistry {
public:
    using Accessor = std::function<VykApplication::UseCase*()>;

    static void add(const std::string& name, Accessor accessor) { accessors()[name] = std::move(accessor); }
    // Enters the name unless it is entered already.
    static void addIfMissing(const std::string& name, Accessor accessor) {
        if (!has(name))
            add(name, std::move(accessor));
    }
    static void remove(const std::string& name) { accessors().erase(name); }
    static void clear() { accessors().clear(); }
    static bool has(const std::string& name) { return accessors().count(name) != 0; }
    static std::vector<std::string> names() {
        std::vector<std::string> all;
        for (const auto& entry : accessors())
            all.push_back(entry.first);
        return all;
    }
    // The screen of that name, made on first use by its accessor (an accessor may answer null
    // where its screen cannot be made). A name nobody entered throws VykError::Error naming it.
    static VykApplication::UseCase* get(const std::string& name) {
        const auto it = accessors().find(name);
        if (it == accessors().end())
            throw VykError::Error("No screen is registered under the name \"" + name + "\"", "ScreenRegistry", "get");
        return it->second ? it->second() : nullptr;
    }

private:
    static std::map<std::string, Accessor>& accessors() {
        static std::map<std::string, Accessor> table;
        return table;
    }
};

} // namespace VykVORNX

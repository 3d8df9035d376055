#pragma once
// The one registry of the game's screens and HUD pages by use-case name ("SkillLevelUseCase",
// "HUDFullResultsUseCase", ...): a screen opens another by name, so it links none of those it
// opens. The game's composition root (game_app/game_wiring.h) enters every name at start-up, and
// its start-up check stops the game when a name some screen looks up is not entered. A lookup of
// a name nobody entered is an error naming it.
//
// The program looks a screen up only by a ScreenName written where it asks:
//
//     ScreenRegistry::get(screenName<"StandingsUseCase">)
//
// Each such name is one object made before main() starts, which enters itself in
// askedScreenNames() when the file that asks for it is linked; the start-up check walks that
// list, so no hand-kept list of the names can leave one out.

#include "core/error.h"
#include "core/usecase/use_case.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VykVORNX {

// Every screen name the linked code asks the registry for, in no set order.
inline std::vector<std::string>& askedScreenNames() {
    static std::vector<std::string> names;
    return names;
}

// The text of a screen name as written at its lookup.
template <std::size_t N>
struct ScreenNameText {
    constexpr ScreenNameText(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

template <ScreenNameText Text>
struct AskedScreenName;

// A screen name some code asks for. Only screenName<"..."> makes one, before main() starts, so
// every name that can be asked for is in askedScreenNames() by the time the check runs.
class ScreenName {
public:
    ScreenName(const ScreenName&) = delete;
    ScreenName& operator=(const ScreenName&) = delete;
    const std::string& str() const { return _name; }
    bool operator==(const ScreenName& other) const { return _name == other._name; }

private:
    explicit ScreenName(const char* name) : _name(name) { askedScreenNames().push_back(_name); }
    template <ScreenNameText Text>
    friend struct AskedScreenName;
    std::string _name;
};

template <ScreenNameText Text>
struct AskedScreenName {
    static inline const ScreenName name{Text.chars};
};

// The one object of each name asked for.
template <ScreenNameText Text>
inline const ScreenName& screenName = AskedScreenName<Text>::name;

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
    static VykApplication::UseCase* get(const ScreenName& name) { return find(name.str()); }
    // A name that comes from outside the program (a script's "start" line), which no start-up
    // check can know; a name nobody entered throws as get() does.
    static VykApplication::UseCase* getByOutsideName(const std::string& name) { return find(name); }

private:
    static VykApplication::UseCase* find(const std::string& name) {
        const auto it = accessors().find(name);
        if (it == accessors().end())
            throw VykError::Error("No screen is registered under the name \"" + name + "\"", "ScreenRegistry", "get");
        return it->second ? it->second() : nullptr;
    }
    static std::map<std::string, Accessor>& accessors() {
        static std::map<std::string, Accessor> table;
        return table;
    }
};

} // namespace VykVORNX

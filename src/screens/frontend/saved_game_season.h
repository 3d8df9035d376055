#pragma once
// What the game load and save dialogs need of the season of race control: whether one exists,
// its saved-game body, and a loaded body read into the current season or into a new one, after
// which the drag race goes on. Race control fills these hooks; while it has not, there is no
// season: a save is refused and a load reports that it cannot be read.

#include "core/usecase/hook_table.h"
#include "core/usecase/hook_table_registry.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VykVORNX {

struct SavedGameSeason {
    std::function<bool()> exists;
    // Appends the current season's saved-game body to out; false when it would pass limit bytes.
    std::function<bool(std::vector<std::uint8_t>& out, std::size_t limit)> write;
    // The current season takes the body; false (the season unchanged), with the reason in error,
    // when it does not parse.
    std::function<bool(const std::uint8_t* body, std::size_t length, std::string& error)> readIntoCurrent;
    // The drag race prepares its next event and goes on with the loaded season.
    std::function<void()> continueLoaded;
    // A new season, made the current one, takes the body; false (no season made), with the
    // reason in error, when it does not parse.
    std::function<bool(const std::uint8_t* body, std::size_t length, std::string& error)> readIntoNew;
    // Starts the drag race with the new season (its race clock made first).
    std::function<void()> startLoaded;

    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("exists", exists);
        visit("write", write);
        visit("readIntoCurrent", readIntoCurrent);
        visit("continueLoaded", continueLoaded);
        visit("readIntoNew", readIntoNew);
        visit("startLoaded", startLoaded);
    }
    static SavedGameSeason& get() {
        static SavedGameSeason season;
        return season;
    }
    bool hasSeason() const { return exists(); }
};

// The start-up check walks this table.
inline const VykVORNX::HookTableRegistration registeredSavedGameSeason{"SavedGameSeason", &SavedGameSeason::get};

} // namespace VykVORNX

#pragma once
// The game load and save dialogs' season, and the run cost screen's balance, answered by race
// control; the composition root (game_wiring.h) fills SavedGameSeason, the drag race's season
// hand-back and the run cost's balance with these at start-up.
//
// A save writes race control's current season, else the season a game loaded from the main menu
// made (it stays the game the player is in after its race has ended, so the menu can save it
// again). A load reads into the current season, or into a new one, and the drag race goes on
// with it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VykVORNX {

class Season;

namespace SavedGames {

// Whether there is a game to save: race control's current season, a loaded one, or the body a
// finished race left.
bool exists();
// That game's saved-game body appended to out; false when it does not fit the limit.
bool write(std::vector<std::uint8_t>& out, std::size_t limit);
// Keeps the body of the season a drag race leaves, the game the player is in after it.
void keepLeft(const Season& left);
// Reads a body into the current season (or, with none, into a new one, as readIntoNew); false
// with the reason in error when it does not parse, the season left as it was.
bool readIntoCurrent(const std::uint8_t* body, std::size_t length, std::string& error);
// Reads a body into a new season that becomes the loaded game.
bool readIntoNew(const std::uint8_t* body, std::size_t length, std::string& error);
// Starts the drag race on the loaded game.
void startLoaded();
// Goes on with the loaded game: the race in progress takes it on its next tick, else it starts.
void continueLoaded();
// Frees the season of a game loaded from the main menu; called at shutdown.
void release();
// The local player's balance: race control's local competitor's money, none without one.
std::optional<float> localMoney();

} // namespace SavedGames

} // namespace VykVORNX

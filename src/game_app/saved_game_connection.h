#pragma once
// The game load and save dialogs' season, and the run cost screen's balance, answered by race
// control: the composition root (game_wiring.h) connects them at start-up.
//
// A save writes race control's current season, else the season a game loaded from the main menu
// made (it stays the game the player is in after its race has ended, so the menu can save it
// again). A load reads into the current season, or into a new one, and the drag race goes on
// with it.

namespace VykVORNX {

// Fills SavedGameSeason's hooks.
void connectSavedGames();
// Gives the run cost screen the local competitor's balance.
void connectRunCost();
// Frees the season of a game loaded from the main menu; called at shutdown.
void releaseLoadedSeason();

} // namespace VykVORNX

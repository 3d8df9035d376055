#pragma once
// The game's composition root: the one place that fills every hook table and registry through
// which the screens and services reach each other. The application calls wireGame() once at
// start-up, after its subsystems exist and before the main menu starts; nothing else installs a
// hook the shipped game calls, except an object that installs its own while it lives, declared
// an ObjectHook (core/usecase/hook_table.h) where its table says so: the drag-race screen's HUD
// and results sources and the name of the track it loads, the race's replay hand-over and the
// lobby client's car-state sender while on line.
//
// What is connected here:
// - the screen registry: every screen and HUD page a screen opens by name;
// - the front end's services (on-line client, settings, standings, drag race), the game dialogs'
//   season and the run cost's balance (saved_game_connection.h);
// - the race screens' ports to tuning, the class screen and the replay viewer (an on-line race's
//   close saves its replay), the results' bar and full results, the HUD button row;
// - the tuning hub's part of race control, its pages' sensitivity and the standings' return;
// - the replay viewer's dialogs and the hand-over of a finished run;
// - who ran a finished race, for the player's records, and the sound settings' engine sound;
// - the on-line race's game side and the tuning hub's words to the arena;
// - the developer tools' hooks, and the debug text the graphics and remote cars draw;
// - the widgets' state sounds, the interface volume and the texture detail levels.

namespace VykVORNX {

void wireGame();

// Two parts of wireGame that need nothing of the running game, which the game's tests connect
// alone: the game dialogs' season with the run cost's balance, and the interface's state sounds,
// volume and texture detail levels.
void wireSavedGames();
void wireInterface();

} // namespace VykVORNX

#pragma once
// The game's composition root: the one place that fills every hook table and registry through
// which the screens and services reach each other. The application calls wireGame() once at
// start-up, after its subsystems exist and before the main menu starts; nothing else installs a
// hook the shipped game calls, except where a header says that an object installs its own while
// it lives (the drag-race screen's HUD sources, the sound and UI subsystems' hooks, which the
// subsystem factory pairs with their create and destroy).
//
// What is connected here:
// - the screen registry: every screen and HUD page a screen opens by name;
// - the front end's services (on-line client, settings, standings, drag race), the game dialogs'
//   season and the run cost's balance;
// - the race screens' ports to tuning, the class screen and the replay viewer (an on-line race's
//   close saves its replay), the results' bar and full results, the HUD button row;
// - the replay viewer's dialogs and the hand-over of a finished run;
// - the on-line race's game side and the tuning hub's words to the arena;
// - the developer tools' hooks, and the debug text the graphics and remote cars draw.

namespace VykVORNX {

void wireGame();

} // namespace VykVORNX

#pragma once
// Connects the replay viewer to the front end: the main menu's VIEW_REPLAY opens it with its
// from-menu flag set, and the replay load and save dialogs load and save through it.

namespace VykVORNX {

void connectReplayViewer();

} // namespace VykVORNX

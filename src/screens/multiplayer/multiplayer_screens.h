#pragma once
// Puts the on-line front end's screens into the screen registry by use-case name, so the main
// menu, the vehicle selection and the time-slip page open them without linking them.

#include <string>

namespace VykVORNX {

void registerMultiplayerScreens();

// Tells the player that an on-line connection (hub, arena or chat) was lost: the lobby's
// "Connection problem" message, "The connection was closed by the server" (or, when the game
// itself gave the link up, "The game closed the connection: " and why), with one OK button, over
// whatever screen is shown. A message already on screen (the log-in screen's own offer to retry)
// is left as it is.
void tellConnectionLost(int connectionKind, const std::string& gameReason);

} // namespace VykVORNX

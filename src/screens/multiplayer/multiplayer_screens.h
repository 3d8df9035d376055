#pragma once
// Puts the on-line front end's screens into the screen registry by use-case name, so the main
// menu, the vehicle selection and the time-slip page open them without linking them.

namespace VykVORNX {

void registerMultiplayerScreens();

} // namespace VykVORNX

#pragma once
// The screens the main menu opens: the built ones (the intro video, the options menu, the game
// load and save dialogs) by their accessors, and stand-ins for those not built yet (records,
// team and driver information): each is a use case
// that shows nothing and ends at the next update, so the menu comes back. Registered by name with
// the front end's screen registry; the code that builds a screen registers the real one in its
// place.

#include <string>
#include <vector>

namespace VykVORNX::Placeholder {

// The names registered with stand-ins by registerFrontEndScreens.
const std::vector<std::string>& frontEndScreenNames();
// Registers the built screens, and a stand-in under every name above (made on first use, owned
// by the use-case subsystem like every screen), and connects the game dialogs to race control's
// current season.
void registerFrontEndScreens();
// Frees the season of a game loaded from the main menu; called at shutdown.
void releaseLoadedSeason();

} // namespace VykVORNX::Placeholder

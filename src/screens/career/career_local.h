#pragma once
// What the single-player screens ask the same way.

#include "content/multiplayer_settings.h"

namespace VykVORNX::Career {

// True while a multiplayer session runs: the screens then keep their choices in the
// multiplayer settings, or not at all, instead of the single-player settings.
inline bool multiplayerSession() {
    const MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    return settings != nullptr && settings->sessionActive;
}

} // namespace VykVORNX::Career

#pragma once
// What the single-player screens ask the same way.

#include "content/multiplayer_settings.h"

#include <string>

namespace VykVORNX::Career {

// True while a multiplayer session runs: the screens then keep their choices in the
// multiplayer settings, or not at all, instead of the single-player settings.
inline bool multiplayerSession() {
    const MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    return settings != nullptr && settings->sessionActive;
}

} // namespace VykVORNX::Career

namespace VykVORNX::Career {

// A picture or skin name read from a content file, as the screens may hand it on: names are
// looked up under the data roots only, so an absolute name, a drive, or a ".." step that could
// reach outside them gives "" (and nothing is shown).
inline std::string contentFileName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos)
        return std::string();
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return std::string();
        start = end + 1;
    }
    return name;
}

} // namespace VykVORNX::Career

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

namespace VykVORNX::Career {

// A vehicle GUID as the vehicle files write it, 8-4-4-4-12 hexadecimal digits with dashes; the
// only text the vehicle choice may carry to the hub, where a line break or a separator in it
// would add lines or fields of its own.
inline bool isGuidText(const std::string& text) {
    static constexpr std::size_t kDashes[] = {8, 13, 18, 23};
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3];
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex) return false;
    }
    return true;
}

} // namespace VykVORNX::Career

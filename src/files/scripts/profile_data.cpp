/*
 * Turns the profile record's numbers and flags into the texture filtering code and the words of
 * the settings text, and a texture detail word back into its level.
 */
#include "files/scripts/profile_data.h"

#include <strings.h>

namespace VykScript {

// Mip mapping adds 4 to modes 0 and 1 but leaves trilinear alone: filter 1 with mipMap gives 5.
int ProfileVideo::textureFilterMode() const {
    switch (filter) {
    case 1: return mipMap ? 5 : 1;
    case 2: return 2;
    default: return mipMap ? 4 : 0;
    }
}

const char* trueFalseName(bool flag) {
    return flag ? "true" : "false";
}

const char* filterName(std::int32_t filter) {
    switch (filter) {
    case 1: return "Bilinear";
    case 2: return "Trilinear";
    default: return "None";
    }
}

const char* textureDetailName(std::int32_t level) {
    switch (level) {
    case 1: return "Medium";
    case 2: return "High";
    default: return "Low";
    }
}

std::int32_t textureDetailFromName(const std::string& text) {
    if (strcasecmp(text.c_str(), "medium") == 0)
        return 1;
    if (strcasecmp(text.c_str(), "high") == 0)
        return 2;
    return 0;
}

} // namespace VykScript

/*
 * Formats the header's constants into one text, cut at 63 characters if they outgrow the buffer.
 */
#include "core/build_version.h"

#include <cstdio>

namespace VykApplication {

std::string buildVersionString() {
    char text[64];
    std::snprintf(text, sizeof text, "v%d.%d (Build %d) %s", kVersionMajor, kVersionMinor, kBuildNumber, kBuildDate);
    return text;
}

} // namespace VykApplication

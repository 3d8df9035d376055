/*
 * Builds the key under which fonts are shared and maps numeric weights and slants to fixed names.
 */
#include "graphics/font_descriptor.h"

namespace VykFont {

void FontDescriptor::updateKey() {
    // Arial at size 12, weight 400, slant 0 and border 0 gives "Arial1240000".
    key = face + std::to_string(pointSize) + std::to_string(weight) + std::to_string(slant) + std::to_string(border);
}

// Only 100, 400 and 700 match exactly; values between them take the SEMI names, so 500 is
// "SEMI-BOLD" and 900 is "VERY BOLD".
const std::string& FontDescriptor::weightName(std::int32_t weight) {
    static const std::string names[] = {"UNDEFINED", "LIGHT",   "SEMI-REGULAR", "REGULAR",
                                        "SEMI-BOLD", "BOLD",    "VERY BOLD"};
    if (weight < 100)
        return names[0];
    if (weight == 100)
        return names[1];
    if (weight < 400)
        return names[2];
    if (weight == 400)
        return names[3];
    if (weight < 700)
        return names[4];
    return weight == 700 ? names[5] : names[6];
}

const std::string& FontDescriptor::slantName(std::int32_t slant) {
    static const std::string names[] = {"NO_ITALIC", "ITALIC", "SEMI_ITALIC"};
    return slant == 0 ? names[0] : slant == 100 ? names[1] : names[2];
}

} // namespace VykFont

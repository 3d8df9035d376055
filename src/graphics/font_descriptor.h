#pragma once
// Fonts of the UI: what a widget asks for (FontDescriptor), what a .font file holds (FontData,
// font_data.h), one font at one size (Font3d, font.h) and the one place fonts come from
// (FontServer, font_server.h).
//
// A FontDescriptor names a face at a point size, weight, slant and border; the font server
// caches fonts under its key, which updateKey rebuilds after any field changes.

#include <cstdint>
#include <string>

namespace VykFont {

class FontDescriptor {
public:
    FontDescriptor() { updateKey(); }
    virtual ~FontDescriptor() = default;
    FontDescriptor(const FontDescriptor&) = default;
    FontDescriptor& operator=(const FontDescriptor&) = default;

    // key = face, then the decimal point size, weight, slant and border, without separators.
    void updateKey();

    // "UNDEFINED" below 100, "LIGHT", "SEMI-REGULAR", "REGULAR", "SEMI-BOLD", "BOLD", "VERY BOLD".
    static const std::string& weightName(std::int32_t weight);
    // "NO_ITALIC" for 0, "ITALIC" for 100, "SEMI_ITALIC" otherwise.
    static const std::string& slantName(std::int32_t slant);

    std::string face;
    std::string key;
    std::int32_t pointSize = 0;
    std::int32_t weight = 400;  // 100 to 900
    std::int32_t slant = 0;     // 0 upright, 100 italic
    std::int32_t border = 0;
};

} // namespace VykFont

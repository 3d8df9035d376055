#pragma once
// What a font description file (fonts\*.font) holds, as the font reader hands it to the
// graphics front end's font data: face, texture, weight and slant, the kern pairs and character
// metrics in file order, ascender and descender. The font data applies them in the order the
// reader gives: ascender, descender, every kern pair, every metrics entry.
//
// The reader checks what the font data divides by: every character has a non-empty height
// (YEND differs from YSTART), and a font with kern pairs has a height of at least 1.

#include <cstdint>
#include <string>
#include <vector>

namespace VykScript {

struct FontKernPair {
    std::int32_t left;   // character code reduced to a signed byte
    std::int32_t right;  // character code reduced to a signed byte
    float amount;        // pixels

    // The kern table's key: left × 65536 + the low 16 bits of right.
    std::int32_t key() const;
};

struct FontCharacterMetrics {
    std::int32_t code;  // character code reduced to a signed byte
    float width;        // advance width, pixels
    std::int32_t xStart, yStart, xEnd, yEnd;  // texture rectangle, pixels, y down

    // Advance width over glyph height; the reader guarantees yEnd != yStart.
    float widthRatio() const { return width / static_cast<float>(yEnd - yStart); }
};

class FontDescription {
public:
    virtual ~FontDescription() = default;

    // The integer font height: ascender plus descender, truncated toward zero.
    std::int32_t fontHeight() const;

    std::string face;             // the font data's resource name
    std::string textureFileName;  // loaded from the folder Fonts\ when not empty
    std::int32_t textureSize = 0;  // texels, width and height of the square texture
    std::int32_t weight = 0;
    std::int32_t slant = 0;
    std::int32_t globalKern = 0;  // pixels, truncated toward zero; 0 when absent
    float ascender = 0.0f;        // pixels
    float descender = 0.0f;       // pixels
    std::vector<FontKernPair> kernPairs;         // file order; a later equal key wins
    std::vector<FontCharacterMetrics> metrics;   // file order
};

// Truncation toward zero into a 32-bit integer, saturating out-of-range values.
std::int32_t truncateFontValue(float value);

} // namespace VykScript

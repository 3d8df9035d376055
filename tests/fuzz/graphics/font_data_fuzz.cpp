// Font description files (Fonts\*.font) on any text, in memory: the script reader, then the font
// data built from what it read as the game builds it, and every character's width looked up.
#include "core/error.h"
#include "files/scripts/font_data_script.h"
#include "files/scripts/font_description.h"
#include "graphics/font_data.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16) return 0;
    VykScript::FontDataScript script;
    try {
        if (!script.parse(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    } catch (const VykError::Error&) {
        return 0;  // a syntax error
    }
    const std::unique_ptr<VykScript::FontDescription> description = script.parsedFontData();
    if (!description) return 0;
    try {
        std::unique_ptr<VykFont::FontData> font(VykFont::FontData::fromDescription(*description, "fuzz.font"));
        for (int code = -300; code < 300; ++code) font->widthRatio(code);
    } catch (const VykError::Error&) {
        // a texture size or height the font data cannot use
    }
    return 0;
}

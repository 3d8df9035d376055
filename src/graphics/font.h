#pragma once
// Font: a FontData seen at one point size, weight, slant and border; Font3d builds a line of
// text into one textured triangle mesh (a quad per character) for the UI's 3D widgets, which
// also measure with textWidth and fitCount. FontError is what text building throws.
//
// Units: one point of font size is 0.00148369 scene units of height and 0.0011127675 of width.
// A mesh holds at most 16,383 characters (its vertex indices are 16-bit); a longer text is cut.
// The font holds one registry reference to its data for its lifetime. Fonts come from the font
// server (font_server.h), which owns them.

#include <cstdint>
#include <string>

#include "core/error.h"
#include "engine/scene/qm_rgba.h"
#include "engine/scene/qm_tri_shape.h"
#include "graphics/font_descriptor.h"

namespace VykFont {

class FontData;

// The box a line of text is laid out in (not a widget): left, top, right, bottom in scene
// units (top above bottom).
struct TextLayoutBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class Font {
public:
    static constexpr float kHeightPerPoint = 0.00148369f;    // scene units
    static constexpr float kWidthPerPoint = 0.0011127675f;   // scene units
    static constexpr std::size_t kMaxCharacters = 16383;    // 4 vertices each under 65,536

    // Takes over one registry reference to the data, given back by the destructor.
    Font(FontData* data, const FontDescriptor& descriptor, std::string textureFileName);
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void acquire() { ++_useCount; }
    void release() { --_useCount; }
    std::int32_t getUseCount() const { return _useCount; }

    // Every character without a glyph becomes a blank.
    std::string filterText(const std::string& text) const;
    // The width of filtered text, scene units.
    float textWidth(const std::string& text) const;
    // How many leading characters fit the box's width; the whole length when the text has one
    // character or no shorter prefix reaches the width.
    int fitCount(const std::string& text, const TextLayoutBox& box) const;

    FontData* getFontData() const { return _data; }
    const FontDescriptor& getDescriptor() const { return _descriptor; }
    const std::string& getTextureFileName() const { return _textureFileName; }
    const std::string& getLastText() const { return _lastText; }

protected:
    // Advance from a character to the next (0 after the last) in scene units.
    float advanceUnits(char code, char next) const;

    FontData* _data;
    std::string _lastText;
    FontDescriptor _descriptor;
    std::string _textureFileName;
    std::int32_t _useCount = 0;
};

class Font3d : public Font {
public:
    // Alignment flags of createText.
    static constexpr std::uint32_t kAlignRight = 0x1;
    static constexpr std::uint32_t kAlignCentre = 0x2;
    static constexpr std::uint32_t kAlignTop = 0x10000;
    static constexpr std::uint32_t kAlignBottom = 0x20000;

    using Font::Font;

    // The mesh holding the text: the given shape when it has room, else a new one; null for an
    // empty text. The caller owns what comes back. Throws FontError ("Texture does not exist")
    // when a new mesh is needed and the font has no texture.
    QmTriShape* createText(const std::string& text, const QmRGBA& colour, std::uint32_t flags, const TextLayoutBox& box,
                           QmTriShape* shape, float z);

private:
    QmTriShape* _createTriShape(std::size_t characters);
};

class FontError : public VykError::Error {
public:
    FontError(const Font& font, std::string message, std::string className, std::string methodName);

    // "class::method::message", two line ends, then the font's description line by line.
    std::string getDescription() const override;

    const std::string& getFontName() const { return _fontName; }
    const std::string& getFileName() const { return _fileName; }

private:
    std::string _fontName;
    std::string _fileName;
    std::int32_t _pointSize;
    std::string _weightName;
    std::string _slantName;
    std::int32_t _border;
    std::int32_t _referenceCount;
};

} // namespace VykFont

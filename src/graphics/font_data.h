#pragma once
// FontData: the contents of one .font file as a resource of type "font" (getFontDescriptor is
// its load function): metrics, the texture rectangle of each character 32 to 127, kerning, and
// the texturing property that carries the font texture ("Fonts\" + texture file name).
//
// Sizes come from content and are checked once, at load: a texture dimension of 0 or less or an
// ascender plus descender below 1 pixel is refused with an Error, so the measuring operations
// never divide by zero; glyphs of zero height and characters outside 32 to 127 are ignored.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/qm_texturing_property.h"
#include "files/resources/resource.h"

namespace VykScript {
class FontDescription;
}

namespace VykFont {

class CharacterProperty {
public:
    CharacterProperty(char character, float xStart, float yStart, float xEnd, float yEnd)
        : character(character), xStart(xStart), yStart(yStart), xEnd(xEnd), yEnd(yEnd) {}
    virtual ~CharacterProperty() = default;

    char character;
    float xStart, yStart, xEnd, yEnd;  // texture pixels, y down
};

// A vector indexed from a base index; what an index outside it reaches is the subclass's choice.
template <typename T>
class ReIndexedVector {
public:
    ReIndexedVector(int base, std::size_t size, T initial) : _base(base), _items(size, initial) {}
    virtual ~ReIndexedVector() = default;

    T& operator[](int index) {
        const long slot = static_cast<long>(index) - _base;
        return slot >= 0 && slot < static_cast<long>(_items.size()) ? _items[static_cast<std::size_t>(slot)]
                                                                    : outOfRange(index);
    }
    const T& operator[](int index) const { return const_cast<ReIndexedVector&>(*this)[index]; }
    int base() const { return _base; }
    std::size_t size() const { return _items.size(); }

protected:
    virtual T& outOfRange(int index) = 0;

private:
    int _base;
    std::vector<T> _items;
};

// Codes 32 to 127; owns the properties it holds. Any other code reaches one spare cell that
// stays empty (definitions outside the range are ignored), so such characters have no glyph.
class CharacterPropertyVector : public ReIndexedVector<CharacterProperty*> {
public:
    static constexpr int kFirst = 32;
    static constexpr int kCount = 96;
    CharacterPropertyVector() : ReIndexedVector(kFirst, kCount, nullptr) {}
    ~CharacterPropertyVector() override;
    CharacterPropertyVector(const CharacterPropertyVector&) = delete;
    CharacterPropertyVector& operator=(const CharacterPropertyVector&) = delete;

    static bool inRange(int code) { return code >= kFirst && code < kFirst + kCount; }

protected:
    CharacterProperty*& outOfRange(int index) override;

private:
    CharacterProperty* _spare = nullptr;
};

class FontData : public VykResource::Resource {
public:
    // Sets up the texturing property from "Fonts\" + texture file name (none when the name is
    // empty or the texture cannot be acquired).
    // The font data of a parsed description, as getFontDescriptor builds it (name only names
    // the file in errors); throws for a texture size or height it cannot use.
    static FontData* fromDescription(const VykScript::FontDescription& description, const std::string& name);
    FontData(std::string face, std::string textureFileName, std::int32_t textureDimension);
    ~FontData() override;

    // The "font" load function: null when the file cannot be read; a parse error or a size
    // the font cannot divide by throws Error.
    static VykResource::Resource* getFontDescriptor(const std::string& name);

    void setAscender(float pixels);
    void setDescender(float pixels);
    // Stores amount / cell height under (first << 16) | second (low 16 bits); the last wins.
    void addKernPair(std::int32_t first, std::int32_t second, float amount);
    // Width ratio = width / (yEnd - yStart); a zero-height glyph or a code outside 32 to 127 is
    // ignored.
    void addCharacter(std::int32_t character, float width, std::int32_t xStart, std::int32_t yStart,
                      std::int32_t xEnd, std::int32_t yEnd);
    void setTextureFileName(const std::string& name) { _textureFileName = name; }
    void setWeight(std::int32_t weight) { _weight = weight; }
    void setSlant(std::int32_t slant) { _slant = slant; }
    void setGlobalKern(std::int32_t pixels) { _globalKern = pixels; }

    const CharacterProperty* characterProperty(int code) const { return _characters[code]; }
    // Advance from a character to the next one, in font heights.
    float advance(int code, int next) const;
    // 0 when next is 0 or the pair is not defined.
    float kerning(int code, int next) const;
    float widthRatio(int code) const;

    std::int32_t textureDimension() const { return _textureDimension; }
    QmRef<QmTexturingProperty> texturingProperty() const { return _texturing; }
    const std::string& textureFileName() const { return _textureFileName; }
    float ascender() const { return _ascender; }    // pixels
    float descender() const { return _descender; }  // pixels
    std::int32_t cellHeight() const { return _cellHeight; }  // pixels
    std::int32_t weight() const { return _weight; }
    std::int32_t slant() const { return _slant; }
    std::int32_t globalKern() const { return _globalKern; }  // pixels
    float largestWidthRatio() const { return _largestWidthRatio; }

private:
    void setUpTexture();
    void updateCellHeight();

    std::string _textureFileName;
    std::map<std::int32_t, float> _kerning;  // per cell height
    std::array<float, CharacterPropertyVector::kCount> _widthRatios{};
    std::array<bool, CharacterPropertyVector::kCount> _hasWidth{};
    float _descender = 0.0f;  // pixels
    float _ascender = 0.0f;   // pixels
    std::int32_t _weight = 0;
    std::int32_t _slant = 0;
    std::int32_t _globalKern = 0;  // pixels
    std::int32_t _cellHeight = 0;  // pixels
    std::int32_t _textureDimension = 0;  // pixels
    CharacterPropertyVector _characters;
    QmRef<QmTexturingProperty> _texturing;
    float _largestWidthRatio = 0.0f;
};

} // namespace VykFont

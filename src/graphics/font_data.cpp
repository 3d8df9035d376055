/*
 * Turns a parsed font description into measured font data and answers how far the pen moves after
 * each character. The load path runs from getFontDescriptor to fromDescription, which checks the
 * sizes that are later divided by, constructs the object with its texture, then fills in metrics
 * and kerning. Ascender and descender must be set before kern pairs, because pairs are scaled by
 * the cell height as they are stored. Widths, by contrast, are scaled by the height of their own
 * glyph. The measuring methods then only look up and add these ratios.
 */
#include "graphics/font_data.h"

#include "core/error.h"
#include "files/resources/resource_subsystem.h"
#include "files/scripts/font_data_script.h"
#include "graphics/content_name.h"
#include "graphics/graphics_subsystem.h"
#include "graphics/qm_resources.h"

namespace VykFont {

namespace {
constexpr float kGlobalKernScale = 0.75f;  // global kern pixels to width units

// Does no range check, so callers test inRange first; code 65 gives slot 33.
int widthSlot(int code) { return code - CharacterPropertyVector::kFirst; }
} // namespace

// Codes that were never defined hold null, which delete ignores.
CharacterPropertyVector::~CharacterPropertyVector() {
    for (int code = kFirst; code < kFirst + kCount; ++code)
        delete (*this)[code];
}

CharacterProperty*& CharacterPropertyVector::outOfRange(int /*index*/) {
    // Clearing on every access discards whatever a caller wrote through an earlier reference.
    _spare = nullptr;  // never holds a glyph
    return _spare;
}

FontData::FontData(std::string face, std::string textureFileName, std::int32_t textureDimension)
    : Resource(std::move(face)), _textureFileName(std::move(textureFileName)), _textureDimension(textureDimension) {
    setUpTexture();
}

FontData::~FontData() = default;

void FontData::setUpTexture() {
    if (_textureFileName.empty())
        return;
    // Set before the acquire below, so that they are already in place when it runs.
    VykQm::setFormatPref1(5);
    VykQm::setFormatPref2(1);
    VykQm::setFormatPref3(3);
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr)
        return;
    auto* resource = dynamic_cast<VykQm::QmTextureResource*>(registry->acquire("Fonts\\" + _textureFileName));
    if (resource == nullptr)
        return;
    QmSourceTexture* texture = resource->getTexture();
    if (texture != nullptr) {
        // Precaching is optional: without a graphics subsystem the texturing property is still
        // built.
        if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::getGraphicsSubsystem())
            graphics->precacheTextures(texture, true, true);
        _texturing = new QmTexturingProperty();
        _texturing->SetMap(QmTexturingProperty::BASE_INDEX,
                           new QmTexturingProperty::Map(texture, QmTexturingProperty::WRAP_S_WRAP_T,
                                                        QmTexturingProperty::FILTER_BILERP_MIPNEAREST, 0));
        _texturing->SetApplyMode(QmTexturingProperty::APPLY_MODULATE);
    }
    // Balances the acquire above, including when the resource had no texture.
    resource->release();
}

void FontData::setAscender(float pixels) {
    _ascender = pixels;
    updateCellHeight();
}

void FontData::setDescender(float pixels) {
    _descender = pixels;
    updateCellHeight();
}

// Runs after either setter, so on a new font the height is complete only once both have been
// called. Kerning already stored is not rescaled.
void FontData::updateCellHeight() { _cellHeight = VykScript::truncateFontValue(_ascender + _descender); }

// An amount of -2 at a cell height of 16 is stored as -0.125. The cell height must not be 0 here.
void FontData::addKernPair(std::int32_t first, std::int32_t second, float amount) {
    const VykScript::FontKernPair pair{first, second, amount};
    _kerning[pair.key()] = amount / static_cast<float>(_cellHeight);
}

void FontData::addCharacter(std::int32_t character, float width, std::int32_t xStart, std::int32_t yStart,
                            std::int32_t xEnd, std::int32_t yEnd) {
    // Equal y values would make the ratio below divide by zero, and the width arrays have no slot
    // for a code out of range.
    if (yEnd == yStart || !CharacterPropertyVector::inRange(character))
        return;
    // In 64 bits: the file's coordinates may lie a whole int range apart.
    const float ratio = width / static_cast<float>(static_cast<std::int64_t>(yEnd) - yStart);
    // Only ever grows, so redefining the widest glyph with a smaller width leaves the old maximum.
    // A width of 12 from y 10 to y 34 gives 0.5.
    if (ratio > _largestWidthRatio)
        _largestWidthRatio = ratio;
    _widthRatios[widthSlot(character)] = ratio;
    _hasWidth[widthSlot(character)] = true;
    CharacterProperty*& slot = _characters[character];
    // A repeated code replaces its earlier glyph, which is freed first because the vector owns it.
    delete slot;
    slot = new CharacterProperty(static_cast<char>(character), float(xStart), float(yStart), float(xEnd), float(yEnd));
}

// A character without a width of its own takes the largest ratio seen, or 0 when no glyph has been
// added.
float FontData::widthRatio(int code) const {
    return CharacterPropertyVector::inRange(code) && _hasWidth[widthSlot(code)] ? _widthRatios[widthSlot(code)]
                                                                                : _largestWidthRatio;
}

float FontData::kerning(int code, int next) const {
    if (next == 0)
        return 0.0f;
    // The amount is a placeholder; only the two codes matter for the lookup.
    const auto found = _kerning.find(VykScript::FontKernPair{code, next, 0.0f}.key());
    return found == _kerning.end() ? 0.0f : found->second;
}

// With width ratio 0.5, kerning -0.125, global kern 2 and cell height 16, the result is 0.5 -
// 0.125 + 2 / 16 * 0.75 = 0.46875. The global kern is added even when next is 0.
float FontData::advance(int code, int next) const {
    return widthRatio(code) + kerning(code, next) +
           static_cast<float>(_globalKern) / static_cast<float>(_cellHeight) * kGlobalKernScale;
}

VykResource::Resource* FontData::getFontDescriptor(const std::string& name) {
    if (!VykQm::isContentNameSafe(name))
        return nullptr;
    const std::unique_ptr<VykScript::FontDescription> description = VykScript::loadFontDescription(name);
    if (description == nullptr)
        return nullptr;
    return fromDescription(*description, name);
}

FontData* FontData::fromDescription(const VykScript::FontDescription& parsed, const std::string& name) {
    const VykScript::FontDescription* description = &parsed;
    // Pixel coordinates are divided by the texture dimension, and the global kern by the height.
    if (description->textureSize <= 0)
        throw VykError::Error("TEXTUREDIM must be greater than 0. File: " + name, "FontData", "getFontDescriptor");
    if (description->fontHeight() < 1)
        throw VykError::Error("ASCENDER plus DESCENDER must be at least 1. File: " + name, "FontData",
                              "getFontDescriptor");
    auto* font = new FontData(description->face, description->textureFileName, description->textureSize);
    font->setAscender(description->ascender);
    font->setDescender(description->descender);
    for (const VykScript::FontKernPair& pair : description->kernPairs)
        font->addKernPair(pair.left, pair.right, pair.amount);
    for (const VykScript::FontCharacterMetrics& m : description->metrics)
        font->addCharacter(m.code, m.width, m.xStart, m.yStart, m.xEnd, m.yEnd);
    // Only stores the name; the texture was already set up by the constructor.
    font->setTextureFileName(description->textureFileName);
    font->setWeight(description->weight);
    font->setSlant(description->slant);
    font->setGlobalKern(description->globalKern);
    return font;
}

} // namespace VykFont

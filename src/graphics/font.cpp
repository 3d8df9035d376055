/*
 * Measures text in a font and lays out one line of it as a mesh of textured quads. createText
 * filters and measures the text, places it in the box by the alignment flags, then refills the
 * given mesh or has _createTriShape build one with the fixed index pattern and shared render
 * states. Measuring and placing both go through advanceUnits, so fitted widths and drawn positions
 * agree up to rounding. Glyph rectangles, advances and the texture come from the font data, which
 * must not be null when text is measured or built.
 */
#include "graphics/font.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "graphics/font_data.h"

namespace VykFont {

namespace {
constexpr float kUnculledRadius = 100000.0f;  // scene units: text meshes are never culled
constexpr std::uint16_t kTextChangedBits = 0x2D;  // positions, colours, texture coordinates, triangles

// The render states every text mesh shares, made once for the program.
struct TextStates {
    QmRef<QmZBufferProperty> zBuffer;
    QmRef<QmVertexColorProperty> vertexColour;
    QmRef<QmAlphaProperty> alpha;
    QmRef<QmMaterialProperty> material;
};

// Built on first use and then shared by every text mesh, so a change to one of these properties
// would show in all text. Depth test and write are off, so text is drawn over what is already
// there, and its alpha blends it with the background.
const TextStates& textStates() {
    static const TextStates states = [] {
        TextStates s;
        s.zBuffer = new QmZBufferProperty();
        s.zBuffer->SetZBufferTest(false);
        s.zBuffer->SetZBufferWrite(false);
        s.zBuffer->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
        s.vertexColour = new QmVertexColorProperty();
        s.vertexColour->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
        s.vertexColour->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
        s.alpha = new QmAlphaProperty();
        s.alpha->SetAlphaBlending(true);
        s.alpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_SRCALPHA);
        s.alpha->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCALPHA);
        s.alpha->SetAlphaTesting(false);
        s.alpha->SetTestMode(QmAlphaProperty::TEST_ALWAYS);
        s.alpha->SetTestRef(0);
        s.material = new QmMaterialProperty();
        const QmRGB white(1.0f, 1.0f, 1.0f);
        s.material->SetAmbientColor(white);
        s.material->SetDiffuseColor(white);
        s.material->SetSpecularColor(white);
        s.material->SetEmittance(white);
        return s;
    }();
    return states;
}

// Bytes from 0x80 up become negative codes whatever the compiler's default for char: 0xE9 gives
// -23. All lookups in the font data go through this, so they agree on the code.
int characterCode(char c) { return static_cast<signed char>(c); }
} // namespace

Font::Font(FontData* data, const FontDescriptor& descriptor, std::string textureFileName)
    : _data(data), _descriptor(descriptor), _textureFileName(std::move(textureFileName)) {}

Font::~Font() {
    if (_data != nullptr)
        _data->release();
}

std::string Font::filterText(const std::string& text) const {
    std::string filtered = text;
    for (char& c : filtered) {
        if (_data->characterProperty(characterCode(c)) == nullptr)
            c = ' ';
    }
    return filtered;
}

// The font data's advance is scaled by point size: an advance of 0.5 at 20 points gives 0.5 * 20 *
// 0.0011127675, about 0.0111 scene units.
float Font::advanceUnits(char code, char next) const {
    return _data->advance(characterCode(code), characterCode(next)) * static_cast<float>(_descriptor.pointSize) *
           kWidthPerPoint;
}

// The advance depends on the following character, so the width of a string is not simply the sum
// of widths measured one character at a time. The last character is measured with 0 as its
// follower.
float Font::textWidth(const std::string& text) const {
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i)
        width += advanceUnits(text[i], i + 1 < text.size() ? text[i + 1] : '\0');
    return width;
}

int Font::fitCount(const std::string& text, const TextLayoutBox& box) const {
    const float available = box.right - box.left;
    for (std::size_t length = 1; length < text.size(); ++length) {
        // Each prefix is measured afresh because its last character then has no follower. A prefix
        // that exactly reaches the width does not fit: with advances of 0.01 and 0.035 available,
        // four characters measure 0.04, so the result is 3.
        if (textWidth(filterText(text.substr(0, length))) >= available)
            return static_cast<int>(length) - 1;
    }
    return static_cast<int>(text.size());
}

QmTriShape* Font3d::createText(const std::string& text, const QmRGBA& colour, std::uint32_t flags,
                               const TextLayoutBox& box, QmTriShape* shape, float z) {
    // The text and its placement.
    _lastText = text;
    std::string filtered = filterText(text);
    if (filtered.empty())
        return nullptr;
    if (filtered.size() > kMaxCharacters)
        filtered.resize(kMaxCharacters);
    const float size = static_cast<float>(_descriptor.pointSize);
    const float width = textWidth(filtered);
    const float height = size * kHeightPerPoint;
    float x = box.left;
    if (flags & kAlignRight)
        x = box.right - width;
    else if (flags & kAlignCentre)
        x = std::max(box.left, box.left + ((box.right - box.left) * 0.5f - width * 0.5f));
    // This is the upper edge of the quads, which reach down by height. Without a vertical flag the
    // line is centred: top 1, bottom 0 and height 0.2 give 0.6, so the quads span 0.6 to 0.4.
    float y;
    if (flags & kAlignTop)
        y = box.top - height;
    else if (flags & kAlignBottom)
        y = box.bottom + height;
    else
        y = box.top - ((box.top - box.bottom) - height) * 0.5f;

    // The mesh: refilled when it has room, else a new one.
    const std::size_t n = filtered.size();
    // Right or centred, the advances summed again from x can pass the edge the text was fitted
    // to by a rounding error; without this slack the last character of right-aligned text that
    // fits was dropped.
    const float slack = 1e-5f * std::max(1.0f, std::abs(box.right));
    // A reused mesh keeps its indices and properties, including its texture, so it must have been
    // made for a font with the same texture. When it is too small a new mesh is returned and the
    // old one is left to the caller.
    if (shape == nullptr || shape->ShapeData()->GetVertexCount() < 4 * n)
        shape = _createTriShape(n);
    QmTriShapeData* data = shape->ShapeData();
    QmPoint3* vertices = data->GetVertices();
    QmPoint2D* uv = data->GetTextures();
    QmRGBA* colours = data->GetColors();

    // One quad per placed character; a character without a glyph (a blank the font does not
    // define) only advances.
    const float d = static_cast<float>(_data->textureDimension());
    std::size_t quads = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = filtered[i];
        // Tested without a follower, as textWidth measures a last character. The first character
        // that does not fit ends the line.
        if (x < box.left || x + advanceUnits(c, '\0') > box.right + slack)
            break;
        if (const CharacterProperty* glyph = _data->characterProperty(characterCode(c))) {
            // The quad keeps the glyph's proportions in the texture, where the end coordinates are
            // inclusive, hence the + 1. A glyph 16 texels wide and 32 high at 20 points is 20 * 16
            // / 32 * 0.0011127675, about 0.0111 units wide.
            const float w = size * (glyph->xEnd - glyph->xStart + 1.0f) / (glyph->yEnd - glyph->yStart + 1.0f) *
                            kWidthPerPoint;
            const std::size_t v = 4 * quads++;
            vertices[v] = QmPoint3(x, y, z);
            vertices[v + 1] = QmPoint3(x, y - height, z);
            vertices[v + 2] = QmPoint3(x + w, y - height, z);
            vertices[v + 3] = QmPoint3(x + w, y, z);
            uv[v] = QmPoint2D(glyph->xStart / d, glyph->yStart / d);
            uv[v + 1] = QmPoint2D(glyph->xStart / d, glyph->yEnd / d);
            uv[v + 2] = QmPoint2D(glyph->xEnd / d, glyph->yEnd / d);
            uv[v + 3] = QmPoint2D(glyph->xEnd / d, glyph->yStart / d);
            std::fill(colours + v, colours + v + 4, colour);
        }
        x += advanceUnits(c, i + 1 < n ? filtered[i + 1] : '\0');
    }
    // The mesh may have room for more quads than were placed, and the rest still hold old
    // vertices; the active counts keep those out of the drawing. Five characters, one without a
    // glyph, give 8 triangles and 16 vertices.
    data->SetActiveTriangleCount(static_cast<std::uint16_t>(2 * quads));
    data->SetActiveVertexCount(static_cast<std::uint16_t>(4 * quads));
    data->MarkChanged(kTextChangedBits);
    shape->RebuildPropertyState();
    return shape;
}

QmTriShape* Font3d::_createTriShape(std::size_t characters) {
    QmRef<QmTexturingProperty> texturing = _data->texturingProperty();
    // Checked before the arrays are allocated, so the throw leaks nothing.
    if (texturing == nullptr)
        throw FontError(*this, "Texture does not exist", "Font3d", "_createTriShape");
    // With at most 16,383 characters this is at most 65,532, which still fits 16 bits; createText
    // cuts the text before calling.
    const auto vertexCount = static_cast<std::uint16_t>(4 * characters);
    const auto triangleCount = static_cast<std::uint16_t>(2 * characters);
    auto* vertices = new QmPoint3[vertexCount];
    auto* colours = new QmRGBA[vertexCount];
    auto* uv = new QmPoint2D[vertexCount];
    auto* indices = new std::uint16_t[3u * triangleCount];
    for (std::size_t i = 0; i < characters; ++i) {
        const auto b = static_cast<std::uint16_t>(4 * i);
        // Corners run upper left, lower left, lower right, upper right, matching the order
        // createText writes. The second character gives 4, 5, 6 and 4, 6, 7.
        const std::uint16_t quad[6] = {b, std::uint16_t(b + 1), std::uint16_t(b + 2),
                                       b, std::uint16_t(b + 2), std::uint16_t(b + 3)};
        std::copy(quad, quad + 6, indices + 6 * i);
    }
    auto* data = new QmTriShapeDynamicData(vertexCount, vertices, nullptr, colours, uv, triangleCount, indices,
                                           vertexCount, triangleCount);
    // The bound is fixed and does not depend on the vertices, so refilling the mesh needs no new
    // one.
    data->SetBound(QmBoundSphere(QmPoint3(0.0f, 0.0f, 0.0f), kUnculledRadius));
    auto* shape = new QmTriShape(data);
    const TextStates& states = textStates();
    shape->AddProperty(states.zBuffer);
    shape->AddProperty(states.vertexColour);
    shape->AddProperty(states.alpha);
    shape->AddProperty(states.material);
    shape->AddProperty(texturing);
    return shape;
}

// Copies everything it reports, so the error stays usable after the font is gone. The reference
// count is the font's own use count, not the references held on its data.
FontError::FontError(const Font& font, std::string message, std::string className, std::string methodName)
    : Error(std::move(message), std::move(className), std::move(methodName)),
      _fontName(font.getDescriptor().face),
      _fileName(font.getFontData() != nullptr ? font.getFontData()->getName() : std::string()),
      _pointSize(font.getDescriptor().pointSize),
      _weightName(FontDescriptor::weightName(font.getDescriptor().weight)),
      _slantName(FontDescriptor::slantName(font.getDescriptor().slant)),
      _border(font.getDescriptor().border),
      _referenceCount(font.getUseCount()) {}

std::string FontError::getDescription() const {
    return getClassName() + "::" + getMethodName() + "::" + getMessage() + "\n\n" + "FontDescription:\n" +
           "Font Name: " + _fontName + "\n" + "File Name: " + _fileName + "\n" +
           "Point Size: " + std::to_string(_pointSize) + "\n" + "Weight: " + _weightName + "\n" +
           "Slant: " + _slantName + "\n" + "Border: " + std::to_string(_border) + "\n" +
           "Reference Count: " + std::to_string(_referenceCount);
}

} // namespace VykFont

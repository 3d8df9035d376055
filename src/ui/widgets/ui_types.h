#pragma once
// The small value types every widget shares: colours per widget state, texture descriptions,
// appearance patterns, sound sets, active regions (window units: x to the right, y upwards, (0,0)
// the bottom-left and (1,1) the top-right corner of the screen), keyboard bindings and font
// patterns.

#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_ref_object.h"
#include "core/events/ui_colour.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykUi {

class TriggerEvent;

// Widget states, the index of every colour set and sound set.
enum WidgetState { kInsensitive = 0, kNormal = 1, kFocused = 2, kArmed = 3, kActive = 4, kDragging = 5 };
constexpr int kStateCount = 6;

// One colour per widget state.
class ColorSet {
public:
    ColorSet() = default;
    explicit ColorSet(const ColorRgba& color) { _colors.fill(color); }

    const ColorRgba& getColor(int state) const { return _colors[index(state)]; }
    void setColor(int state, const ColorRgba& color) { _colors[index(state)] = color; }
    void setColor(int state, float r, float g, float b, float a) { setColor(state, ColorRgba{r, g, b, a}); }
    bool operator==(const ColorSet&) const = default;

private:
    // A state outside 0..5 is a caller's slip; it reads and writes the normal entry.
    static std::size_t index(int state) { return state >= 0 && state < kStateCount ? std::size_t(state) : 1u; }
    std::array<ColorRgba, kStateCount> _colors{};
};

// An image of a pattern or an image box: four texture-coordinate pairs, the file name and, once
// an implementation loaded it, the engine texture.
class TextureInfo {
public:
    explicit TextureInfo(const std::string& fileName = std::string()) : _fileName(fileName) {}
    // Copies coordinates and name; the copy loads its texture again.
    TextureInfo(const TextureInfo& other) : uv0(other.uv0), uv1(other.uv1), uv2(other.uv2), uv3(other.uv3), _fileName(other._fileName) {}
    TextureInfo& operator=(const TextureInfo&) = delete;

    // uv0 = a, uv1 = b, uv3 = c, uv2 = d.
    void setCoordinates(const QmPoint2D& a, const QmPoint2D& b, const QmPoint2D& c, const QmPoint2D& d) {
        uv0 = a;
        uv1 = b;
        uv3 = c;
        uv2 = d;
    }
    float getUExtent() const { return uv2.x - uv0.x; }
    void setTexture(QmSourceTexture* texture) {
        _texture = texture;
        _loaded = true;
    }
    QmSourceTexture* getTexture() const { return _texture; }
    bool isLoaded() const { return _loaded; }
    const std::string& getFileName() const { return _fileName; }
    void setFileName(const std::string& name) { _fileName = name; }

    QmPoint2D uv0{0.0f, 0.0f};  // top-left in the texture's own space
    QmPoint2D uv1{0.0f, 1.0f};
    QmPoint2D uv2{1.0f, 0.0f};
    QmPoint2D uv3{1.0f, 1.0f};

private:
    std::string _fileName;
    QmRef<QmSourceTexture> _texture;
    bool _loaded = false;
};

// One appearance layer: an optional texture (owned or borrowed) and a colour per state.
class Pattern {
public:
    Pattern() = default;
    Pattern(const Pattern& other) : colors(other.colors), tint(other.tint) { ownTexture(other.texture); }
    explicit Pattern(const ColorSet& set) : colors(set), tint(true) {}
    explicit Pattern(const TextureInfo& info) { ownTexture(&info); }
    Pattern(TextureInfo* borrowed, const ColorSet& set) : texture(borrowed), colors(set) {}
    Pattern(const TextureInfo& info, const ColorSet& set) : colors(set) { ownTexture(&info); }
    ~Pattern() { dropTexture(); }

    // Colours and tint; an owned source texture is copied, a borrowed one borrowed again.
    Pattern& operator=(const Pattern& other) {
        if (this == &other)
            return *this;
        colors = other.colors;
        tint = other.tint;
        if (other.ownsTexture)
            ownTexture(other.texture);
        else
            setTexture(other.texture);
        return *this;
    }

    void setTexture(TextureInfo* borrowed) {
        dropTexture();
        texture = borrowed;
    }
    void ownTexture(const TextureInfo* info) {
        TextureInfo* copy = info ? new TextureInfo(*info) : nullptr;
        dropTexture();
        texture = copy;
        ownsTexture = copy != nullptr;
    }
    void setColor(int state, const ColorRgba& color) { colors.setColor(state, color); }

    TextureInfo* texture = nullptr;
    ColorSet colors;
    bool ownsTexture = false;
    bool tint = false;

private:
    void dropTexture() {
        if (ownsTexture)
            delete texture;
        texture = nullptr;
        ownsTexture = false;
    }
};

using SoundSet = std::array<std::string, kStateCount>;  // sound names by state

// A widget's area: a box and, when isPolygon, a polygon for the hit test.
struct ActiveRegion {
    bool isPolygon = false;
    std::vector<QmPoint2D> points;
    float left = 0.0f;
    float top = 0.0f;  // top >= bottom
    float right = 0.0f;
    float bottom = 0.0f;

    static ActiveRegion box(float left_, float top_, float right_, float bottom_) {
        ActiveRegion region;
        region.left = left_;
        region.top = top_;
        region.right = right_;
        region.bottom = bottom_;
        return region;
    }
    ActiveRegion boxOnly() const { return box(left, top, right, bottom); }
    // The shared empty region: its box is inverted as far as floats go, so the first extend
    // makes it exactly that point.
    static const ActiveRegion& empty();
    // Moves the box, and the polygon while it is in use.
    void translate(float dx, float dy);
    bool contains(const QmPoint2D& point) const;
    // Grows the box just enough to hold the point.
    void extend(const QmPoint2D& point);
    // Swaps reversed edges so that left <= right and bottom <= top.
    void normalize();
};

// A keyboard binding: key code, key group and key value raise the owned plain trigger.
class Binding {
public:
    Binding(int keyCode_, int keyGroup_, int triggerId, int keyValue_);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    int keyCode;
    int keyGroup;
    int keyValue;
    TriggerEvent* trigger;  // owned
};

// A face at a size with its text colours. The key names the face, size, weight, slant and
// style together; two patterns with the same key draw the same glyphs.
class FontPattern {
public:
    FontPattern() { updateKey(); }
    virtual ~FontPattern() = default;
    FontPattern(const FontPattern&) = default;
    FontPattern& operator=(const FontPattern&) = default;

    void updateKey() {
        key = face + std::to_string(pointSize) + std::to_string(weight) + std::to_string(slant) + std::to_string(style);
    }

    std::string face;
    std::string key;
    std::int32_t pointSize = 0;  // points
    std::int32_t weight = 400;   // 100 light, 400 regular, 700 bold
    std::int32_t slant = 0;      // 0 upright, 100 italic
    std::int32_t style = 1;
    ColorSet colors;
};

} // namespace VykUi

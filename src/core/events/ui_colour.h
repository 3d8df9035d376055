#pragma once
// A colour with alpha, each component normally 0..1. Kept apart from the other value types so
// that the small event headers stay free of engine headers.

namespace VykUi {

struct ColorRgba {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    bool operator==(const ColorRgba&) const = default;
};

} // namespace VykUi

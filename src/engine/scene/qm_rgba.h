#pragma once
// The engine's four-float colour: red, green, blue, alpha.

class QmRGBA {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    QmRGBA() = default;
    QmRGBA(float fR, float fG, float fB, float fA) : r(fR), g(fG), b(fB), a(fA) {}

    bool operator==(const QmRGBA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const QmRGBA& c) const { return !(*this == c); }

    QmRGBA operator+(const QmRGBA& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    QmRGBA operator-(const QmRGBA& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    QmRGBA operator*(const QmRGBA& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    QmRGBA operator*(float f) const { return {r * f, g * f, b * f, a * f}; }

    // Every component above 1 becomes 1.
    void Clamp() {
        if (r > 1.0f) r = 1.0f;
        if (g > 1.0f) g = 1.0f;
        if (b > 1.0f) b = 1.0f;
        if (a > 1.0f) a = 1.0f;
    }

    static const QmRGBA Black;  // (0, 0, 0, 1)
    static const QmRGBA White;  // (1, 1, 1, 1)
};

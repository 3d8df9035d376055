#pragma once
// The engine's four-float colour: red, green, blue, alpha.

#include <string>

class QmRGBA {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr QmRGBA() = default;
    constexpr QmRGBA(float fR, float fG, float fB, float fA) : r(fR), g(fG), b(fB), a(fA) {}

    bool operator==(const QmRGBA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const QmRGBA& c) const { return !(*this == c); }

    QmRGBA operator+(const QmRGBA& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    QmRGBA operator-(const QmRGBA& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    QmRGBA operator*(const QmRGBA& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    QmRGBA operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
    QmRGBA& operator+=(const QmRGBA& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    QmRGBA& operator-=(const QmRGBA& c) { r -= c.r; g -= c.g; b -= c.b; a -= c.a; return *this; }
    QmRGBA& operator*=(float f) { r *= f; g *= f; b *= f; a *= f; return *this; }

    // Every component above 1 becomes 1.
    void Clamp() {
        if (r > 1.0f) r = 1.0f;
        if (g > 1.0f) g = 1.0f;
        if (b > 1.0f) b = 1.0f;
        if (a > 1.0f) a = 1.0f;
    }

    // Divides r, g, b by the largest of them when that exceeds 1 (keeping the hue), then
    // clamps alpha to 1.
    void Scale() {
        float fMax = r > g ? r : g;
        if (b > fMax) fMax = b;
        if (fMax > 1.0f) {
            r /= fMax; g /= fMax; b /= fMax;
        }
        if (a > 1.0f) a = 1.0f;
    }

    // File form: r, g, b, a.
    static constexpr unsigned int FloatCount = 4;
    void ToFloats(float* pfOut) const { pfOut[0] = r; pfOut[1] = g; pfOut[2] = b; pfOut[3] = a; }
    void FromFloats(const float* pfIn) { r = pfIn[0]; g = pfIn[1]; b = pfIn[2]; a = pfIn[3]; }

    // Debug line "name = (r,g,b,a)" with three decimals; a text of any length.
    std::string MakeDebugLine(const char* pcName) const;

    static const QmRGBA Black;  // (0, 0, 0, 1)
    static const QmRGBA White;  // (1, 1, 1, 1)
};

inline QmRGBA operator*(float f, const QmRGBA& c) { return c * f; }

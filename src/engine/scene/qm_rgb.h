#pragma once
// The engine's three-float colour: red, green, blue.

#include <string>

class QmRGB {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    constexpr QmRGB() = default;
    constexpr QmRGB(float fR, float fG, float fB) : r(fR), g(fG), b(fB) {}

    bool operator==(const QmRGB& c) const { return r == c.r && g == c.g && b == c.b; }
    bool operator!=(const QmRGB& c) const { return !(*this == c); }

    QmRGB operator+(const QmRGB& c) const { return {r + c.r, g + c.g, b + c.b}; }
    QmRGB operator-(const QmRGB& c) const { return {r - c.r, g - c.g, b - c.b}; }
    QmRGB operator*(const QmRGB& c) const { return {r * c.r, g * c.g, b * c.b}; }
    QmRGB operator*(float f) const { return {r * f, g * f, b * f}; }
    QmRGB& operator+=(const QmRGB& c) { r += c.r; g += c.g; b += c.b; return *this; }
    QmRGB& operator-=(const QmRGB& c) { r -= c.r; g -= c.g; b -= c.b; return *this; }
    QmRGB& operator*=(float f) { r *= f; g *= f; b *= f; return *this; }

    // Every component above 1 becomes 1.
    void Clamp() {
        if (r > 1.0f) r = 1.0f;
        if (g > 1.0f) g = 1.0f;
        if (b > 1.0f) b = 1.0f;
    }

    // Divides every component by the largest when that exceeds 1, keeping the hue.
    void Scale() {
        float fMax = r > g ? r : g;
        if (b > fMax) fMax = b;
        if (fMax > 1.0f) {
            r /= fMax; g /= fMax; b /= fMax;
        }
    }

    // File form: r, g, b.
    static constexpr unsigned int FloatCount = 3;
    void ToFloats(float* pfOut) const { pfOut[0] = r; pfOut[1] = g; pfOut[2] = b; }
    void FromFloats(const float* pfIn) { r = pfIn[0]; g = pfIn[1]; b = pfIn[2]; }

    // Debug line "name = (r,g,b)" with three decimals; a text of any length.
    std::string MakeDebugLine(const char* pcName) const;

    static const QmRGB Black;  // (0, 0, 0)
    static const QmRGB White;  // (1, 1, 1)
};

inline QmRGB operator*(float f, const QmRGB& c) { return c * f; }

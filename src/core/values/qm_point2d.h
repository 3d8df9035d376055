/*
 * A two-component float vector with by-value arithmetic. The binary operators return new points,
 * the compound ones change the left operand and return it for chaining, and the float-array pair
 * moves the components to and from a caller's buffer.
 */
#pragma once
// The engine's two-float point. A plain value: x then y.

#include <string>

class QmPoint2D {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr QmPoint2D() = default;
    constexpr QmPoint2D(float fX, float fY) : x(fX), y(fY) {}

    // Exact float comparison without a tolerance: 0 equals -0, and a point holding a NaN differs
    // even from itself.
    bool operator==(const QmPoint2D& p) const { return x == p.x && y == p.y; }
    bool operator!=(const QmPoint2D& p) const { return !(*this == p); }

    QmPoint2D operator+(const QmPoint2D& p) const { return {x + p.x, y + p.y}; }
    QmPoint2D operator-(const QmPoint2D& p) const { return {x - p.x, y - p.y}; }
    QmPoint2D operator*(float f) const { return {x * f, y * f}; }
    QmPoint2D operator-() const { return {-x, -y}; }
    QmPoint2D& operator+=(const QmPoint2D& p) { x += p.x; y += p.y; return *this; }
    QmPoint2D& operator-=(const QmPoint2D& p) { x -= p.x; y -= p.y; return *this; }
    QmPoint2D& operator*=(float f) { x *= f; y *= f; return *this; }

    // File form: x then y.
    static constexpr unsigned int FloatCount = 2;
    // The caller's array must hold at least FloatCount floats; neither direction checks the
    // pointer.
    void ToFloats(float* pfOut) const { pfOut[0] = x; pfOut[1] = y; }
    void FromFloats(const float* pfIn) { x = pfIn[0]; y = pfIn[1]; }

    // Debug line "name = (x,y)"; a text of any length.
    std::string MakeDebugLine(const char* pcName) const;

    static const QmPoint2D Zero;   // (0, 0)
    static const QmPoint2D UnitX;  // (1, 0)
    static const QmPoint2D UnitY;  // (0, 1)
};

// Lets the scalar stand on the left by forwarding to the member operator.
inline QmPoint2D operator*(float f, const QmPoint2D& p) { return p * f; }

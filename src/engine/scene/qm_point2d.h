/*
 * Gives a pair of floats componentwise arithmetic, where the plain operators return a new point
 * and the compound ones change the left operand in place.
 */
#pragma once
// The engine's two-float point. A plain value: x then y.

class QmPoint2D {
public:
    float x = 0.0f;
    float y = 0.0f;

    QmPoint2D() = default;
    QmPoint2D(float fX, float fY) : x(fX), y(fY) {}

    // Exact float comparison with no tolerance: 0.0f equals -0.0f, and a point holding a NaN is
    // unequal even to itself, which makes operator!= true for it.
    bool operator==(const QmPoint2D& p) const { return x == p.x && y == p.y; }
    bool operator!=(const QmPoint2D& p) const { return !(*this == p); }

    QmPoint2D operator+(const QmPoint2D& p) const { return {x + p.x, y + p.y}; }
    QmPoint2D operator-(const QmPoint2D& p) const { return {x - p.x, y - p.y}; }
    QmPoint2D operator*(float f) const { return {x * f, y * f}; }
    QmPoint2D operator-() const { return {-x, -y}; }
    QmPoint2D& operator+=(const QmPoint2D& p) { x += p.x; y += p.y; return *this; }
    QmPoint2D& operator-=(const QmPoint2D& p) { x -= p.x; y -= p.y; return *this; }
    QmPoint2D& operator*=(float f) { x *= f; y *= f; return *this; }

    static const QmPoint2D Zero;   // (0, 0)
    static const QmPoint2D UnitX;  // (1, 0)
    static const QmPoint2D UnitY;  // (0, 1)
};

inline QmPoint2D operator*(float f, const QmPoint2D& p) { return p * f; }

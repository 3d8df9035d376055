#pragma once
// The engine's three-float point or direction. A plain value: copied freely, stored in scene
// files as its raw floats (x, y, z).

#include <string>

#include <cmath>

class QmPoint3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr QmPoint3() = default;
    constexpr QmPoint3(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    bool operator==(const QmPoint3& p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator!=(const QmPoint3& p) const { return !(*this == p); }

    QmPoint3 operator+(const QmPoint3& p) const { return {x + p.x, y + p.y, z + p.z}; }
    QmPoint3 operator-(const QmPoint3& p) const { return {x - p.x, y - p.y, z - p.z}; }
    QmPoint3 operator*(float f) const { return {x * f, y * f, z * f}; }
    QmPoint3 operator/(float f) const { return {x / f, y / f, z / f}; }
    QmPoint3 operator-() const { return {-x, -y, -z}; }
    // Dot product.
    float operator*(const QmPoint3& p) const { return x * p.x + y * p.y + z * p.z; }

    QmPoint3& operator+=(const QmPoint3& p) { x += p.x; y += p.y; z += p.z; return *this; }
    QmPoint3& operator-=(const QmPoint3& p) { x -= p.x; y -= p.y; z -= p.z; return *this; }
    QmPoint3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    QmPoint3& operator/=(float f) { x /= f; y /= f; z /= f; return *this; }

    float Dot(const QmPoint3& p) const { return x * p.x + y * p.y + z * p.z; }
    QmPoint3 Cross(const QmPoint3& p) const {
        return {y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x};
    }
    float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }

    // Scales to unit length and returns the old length; a zero vector stays zero.
    float Unitize() {
        const float fLength = Length();
        if (fLength > 0.0f) {
            x /= fLength; y /= fLength; z /= fLength;
        }
        return fLength;
    }

    // Component-wise product.
    QmPoint3 ComponentProduct(const QmPoint3& p) const { return {x * p.x, y * p.y, z * p.z}; }

    // File form: x, y, z as three floats.
    static constexpr unsigned int FloatCount = 3;
    void ToFloats(float* pfOut) const { pfOut[0] = x; pfOut[1] = y; pfOut[2] = z; }
    void FromFloats(const float* pfIn) { x = pfIn[0]; y = pfIn[1]; z = pfIn[2]; }

    // Debug line "name = (x,y,z)"; a text of any length.
    std::string MakeDebugLine(const char* pcName) const;

    static const QmPoint3 Zero;
    static const QmPoint3 UnitX;
    static const QmPoint3 UnitY;
    static const QmPoint3 UnitZ;
    static const QmPoint3 UnitAll;
};

inline QmPoint3 operator*(float f, const QmPoint3& p) { return p * f; }

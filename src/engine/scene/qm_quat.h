/*
 * Provides componentwise arithmetic, the Hamilton product, conjugate and dot product for
 * quaternions. Nothing here normalizes, so keeping a rotation at unit length is up to the caller.
 */
#pragma once
// The engine's quaternion: four floats in the order w, x, y, z. A unit quaternion is a rotation.

class QmQuat {
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    QmQuat() = default;
    QmQuat(float fW, float fX, float fY, float fZ) : w(fW), x(fX), y(fY), z(fZ) {}

    // Compares components exactly, so q and -q are unequal although they stand for the same
    // rotation.
    bool operator==(const QmQuat& q) const { return w == q.w && x == q.x && y == q.y && z == q.z; }
    bool operator!=(const QmQuat& q) const { return !(*this == q); }

    QmQuat operator+(const QmQuat& q) const { return {w + q.w, x + q.x, y + q.y, z + q.z}; }
    QmQuat operator-(const QmQuat& q) const { return {w - q.w, x - q.x, y - q.y, z - q.z}; }
    QmQuat operator-() const { return {-w, -x, -y, -z}; }
    QmQuat operator*(float f) const { return {w * f, x * f, y * f, z * f}; }

    // Hamilton product.
    QmQuat operator*(const QmQuat& q) const {
        // The order of the factors matters: (0,1,0,0) * (0,0,1,0) gives (0,0,0,1), while the
        // reverse gives (0,0,0,-1).
        return {w * q.w - x * q.x - y * q.y - z * q.z,
                w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x};
    }

    // This is the inverse only for a unit quaternion; otherwise q times its conjugate has w equal
    // to the squared length.
    QmQuat Conjugate() const { return {w, -x, -y, -z}; }
    static float Dot(const QmQuat& p, const QmQuat& q) { return p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z; }

    static const QmQuat Identity;
};

inline QmQuat operator*(float f, const QmQuat& q) { return q * f; }

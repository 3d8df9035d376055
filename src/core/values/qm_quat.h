#pragma once
// The engine's quaternion: four floats in the order w, x, y, z. A unit quaternion is a rotation.
// Slerp deliberately takes the arc as given (no flip to the shorter one): keyframe data is
// prepared so that neighbours already lie in the same hemisphere.

#include <string>

class QmMatrix3x3;
class QmPoint3;

class QmQuat {
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr QmQuat() = default;
    constexpr QmQuat(float fW, float fX, float fY, float fZ) : w(fW), x(fX), y(fY), z(fZ) {}

    bool operator==(const QmQuat& q) const { return w == q.w && x == q.x && y == q.y && z == q.z; }
    bool operator!=(const QmQuat& q) const { return !(*this == q); }

    QmQuat operator+(const QmQuat& q) const { return {w + q.w, x + q.x, y + q.y, z + q.z}; }
    QmQuat operator-(const QmQuat& q) const { return {w - q.w, x - q.x, y - q.y, z - q.z}; }
    QmQuat operator-() const { return {-w, -x, -y, -z}; }
    QmQuat operator*(float f) const { return {w * f, x * f, y * f, z * f}; }

    // Hamilton product.
    QmQuat operator*(const QmQuat& q) const {
        return {w * q.w - x * q.x - y * q.y - z * q.z,
                w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x};
    }

    QmQuat Conjugate() const { return {w, -x, -y, -z}; }
    static float Dot(const QmQuat& p, const QmQuat& q) { return p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z; }

    // w = cos(a/2), (x, y, z) = sin(a/2) axis; the axis is a unit vector.
    void FromAngleAxis(float fAngle, const QmPoint3& kAxis);
    // Angle in [0, 2 Pi] and unit axis; angle 0 and a zero axis when (x, y, z) is shorter
    // than 0.001.
    void ToAngleAxis(float& fAngle, QmPoint3& kAxis) const;
    // From a rotation matrix (trace method, largest-diagonal branch otherwise).
    void FromRotation(const QmMatrix3x3& m);
    // The rotation matrix of a unit quaternion; its first column is
    // (1 - 2(y^2 + z^2), 2(xy + wz), 2(xz - wy)). Inverse of FromRotation.
    void MakeRotationMatrix(QmMatrix3x3& m) const;

    QmQuat Log() const;
    QmQuat Exp() const;

    static QmQuat Slerp(float fT, const QmQuat& p, const QmQuat& q);
    static QmQuat Intermediate(const QmQuat& kPrev, const QmQuat& kCurrent, const QmQuat& kNext);
    static QmQuat Squad(float fT, const QmQuat& p, const QmQuat& a, const QmQuat& b,
                        const QmQuat& q);

    // File form: w, x, y, z.
    static constexpr unsigned int FloatCount = 4;
    void ToFloats(float* pfOut) const { pfOut[0] = w; pfOut[1] = x; pfOut[2] = y; pfOut[3] = z; }
    void FromFloats(const float* pfIn) { w = pfIn[0]; x = pfIn[1]; y = pfIn[2]; z = pfIn[3]; }

    // Debug line "(w=..,x=..,y=..,z=..)": the name only sizes the buffer, it is not printed.
    std::string MakeDebugLine(const char* pcName) const;

    static const QmQuat Identity;
};

inline QmQuat operator*(float f, const QmQuat& q) { return q * f; }

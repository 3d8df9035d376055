#include "dynamics/core/quaternion.h"

#include "core/math/matrix3x3.h"

#include <cmath>

namespace VykMath {

namespace {
constexpr float kSlerpLinearThreshold = 0.0001f;  // 1 - cos(angle) below which weights stay linear
}

void Quaternion::fromMatrix(const Matrix3x3& matrix) {
    const float (&m)[3][3] = matrix.m;
    const float trace = m[1][1] + m[2][2] + m[0][0];
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        w = s / 2.0f;
        const float f = 0.5f / s;
        x = (m[1][2] - m[2][1]) * f;
        y = (m[2][0] - m[0][2]) * f;
        z = (m[0][1] - m[1][0]) * f;
        return;
    }
    // The largest diagonal element leads; a tie keeps the smaller index.
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    float s = m[i][i] - (m[k][k] + m[j][j]) + 1.0f;
    if (s < 0.0f)
        s = 0.0f;
    s = std::sqrt(s);
    if (!(s > 0.0f)) {
        // Only a corrupt matrix gets here: for finite elements s >= 1 whenever the trace is not
        // positive, so 0 or NaN means the input is no rotation.
        w = 1.0f;
        x = y = z = 0.0f;
        return;
    }
    float q[3];
    q[i] = s / 2.0f;
    const float f = 0.5f / s;
    w = (m[j][k] - m[k][j]) * f;
    q[j] = (m[i][j] + m[j][i]) * f;
    q[k] = (m[i][k] + m[k][i]) * f;
    x = q[0];
    y = q[1];
    z = q[2];
}

void Quaternion::slerp(float t, const Quaternion& q1, Quaternion& out) const {
    Quaternion other = q1;
    float d = w * other.w + x * other.x + y * other.y + z * other.z;
    if (d < 0.0f) {
        other = Quaternion(-other.w, -other.x, -other.y, -other.z);
        d = -d;
    }
    float a = 1.0f - t;
    float b = t;
    if (1.0f - d > kSlerpLinearThreshold) {
        const float theta = std::acos(d);
        const float sine = std::sin(theta);
        a = std::sin((1.0f - t) * theta) / sine;
        b = std::sin(t * theta) / sine;
    }
    out = Quaternion(a * w + b * other.w, a * x + b * other.x, a * y + b * other.y, a * z + b * other.z);
}

} // namespace VykMath

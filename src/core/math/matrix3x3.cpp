/*
 * Builds, combines and decomposes 3x3 maps for row vectors, so row i is the image of axis i.
 * Products are formed in a local array and copied afterwards, which lets multiply and the compose
 * methods write into one of their own operands. setEulerAngles and getEulerAngles share one angle
 * order, and orthonormalize relies on that by passing a matrix through both.
 */
#include "core/math/matrix3x3.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "core/math/math_local.h"
#include "core/math/matrix4x3.h"
#include "core/values/qm_point3.h"
#include "core/values/qm_quat.h"

namespace VykMath {

namespace {

constexpr float kOrthonormalTolerance = 0.001f;  // sum of |row length² − 1|

// out = a·b over the 3x3 parts; out must not alias a or b.
void product(const float a[3][3], const float b[3][3], float out[3][3]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        }
    }
}

void copy(const float from[3][3], float to[3][3]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            to[i][j] = from[i][j];
        }
    }
}

} // namespace

Matrix3x3::Matrix3x3() : m{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}} {}

// Rodrigues' formula in row-vector form. For the axis (0, 0, 1), m[2][2] becomes c + (1 − c) = 1
// and m[0][1] = s, m[1][0] = −s, the same matrix as setRotationZ. The axis is not normalised here;
// another length gives a matrix that is no rotation.
void Matrix3x3::setAxisAngle(const QmPoint3& axis, float c, float s) {
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const float k = 1.0f - c;
    m[0][0] = c + k * x * x;
    m[0][1] = k * x * y + s * z;
    m[0][2] = k * x * z - s * y;
    m[1][0] = k * x * y - s * z;
    m[1][1] = c + k * y * y;
    m[1][2] = k * y * z + s * x;
    m[2][0] = k * x * z + s * y;
    m[2][1] = k * y * z - s * x;
    m[2][2] = c + k * z * z;
}

// The diagonal form 1 − 2(…) holds only for a unit quaternion. A quarter turn about z has w = z =
// √½, so m[0][0] = 1 − 2·0.5 = 0 and m[0][1] = 2·0.5 = 1: +X maps to +Y.
void Matrix3x3::setQuaternion(const QmQuat& q) {
    const float w = q.w;
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y + w * z);
    m[0][2] = 2.0f * (x * z - w * y);
    m[1][0] = 2.0f * (x * y - w * z);
    m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m[1][2] = 2.0f * (y * z + w * x);
    m[2][0] = 2.0f * (x * z + w * y);
    m[2][1] = 2.0f * (y * z - w * x);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

// For a rotation the transpose is also the inverse, which Matrix4x3::invert builds on.
void Matrix3x3::transpose() {
    std::swap(m[0][1], m[1][0]);
    std::swap(m[0][2], m[2][0]);
    std::swap(m[1][2], m[2][1]);
}

float* Matrix3x3::row(int i) {
    assert(i >= 0 && i <= 2 && "a 3x3 matrix has rows 0 to 2");
    return m[i];
}

const float* Matrix3x3::row(int i) const {
    assert(i >= 0 && i <= 2 && "a 3x3 matrix has rows 0 to 2");
    return m[i];
}

void Matrix3x3::setZero() {
    for (auto& r : m) {
        r[0] = r[1] = r[2] = 0.0f;
    }
}

void Matrix3x3::setIdentity() {
    // A virtual call: on a Matrix4x3 it clears the translation too, and setRotationX, setRotationY
    // and setRotationZ pass that effect on. setAxisAngle and setEulerAngles write only m and leave
    // a translation alone.
    setZero();
    m[0][0] = m[1][1] = m[2][2] = 1.0f;
}

void Matrix3x3::setRotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    setIdentity();
    m[1][1] = c;
    m[1][2] = s;
    m[2][1] = -s;
    m[2][2] = c;
}

void Matrix3x3::setRotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    setIdentity();
    m[0][0] = c;
    m[0][2] = -s;
    m[2][0] = s;
    m[2][2] = c;
}

void Matrix3x3::setRotationZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    setIdentity();
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
}

void Matrix3x3::multiplyBy(const Matrix3x3& other) {
    Matrix3x3::multiply(other, *this);
}

// Reads the angles back from the products in setEulerAngles. Row 0 is (cy·cz, cy·sz, −sy), so the
// root of its first two squares is |cy|; being non-negative, it confines y to ±π/2. At y = ±π/2 cy
// vanishes, and the matrix then fixes only a combination of x and z, not each one.
void Matrix3x3::getEulerAngles(float& x, float& y, float& z) const {
    z = std::atan2(m[0][1], m[0][0]);
    y = std::atan2(-m[0][2], Local::guardedSqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]));
    x = std::atan2(m[1][2], m[2][2]);
}

// Equals the product X(x)·Y(y)·Z(z) of the single-axis rotations, so roll is applied first, then
// pitch, then yaw. A change of order here needs the matching change in getEulerAngles.
void Matrix3x3::setEulerAngles(float x, float y, float z) {
    const float cx = std::cos(x);
    const float sx = std::sin(x);
    const float cy = std::cos(y);
    const float sy = std::sin(y);
    const float cz = std::cos(z);
    const float sz = std::sin(z);
    m[0][0] = cy * cz;
    m[0][1] = cy * sz;
    m[0][2] = -sy;
    m[1][0] = sx * sy * cz - cx * sz;
    m[1][1] = sx * sy * sz + cx * cz;
    m[1][2] = sx * cy;
    m[2][0] = cx * sy * cz + sx * sz;
    m[2][1] = cx * sy * sz - sx * cz;
    m[2][2] = cx * cy;
}

// Product rule applied to each element of setQuaternion: 1 − 2(y² + z²) becomes −4(y·dy + z·dz).
// The two methods must keep the same signs and layout.
void Matrix3x3::setQuaternionRate(const QmQuat& q, const QmQuat& dq) {
    const float w = q.w;
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float dw = dq.w;
    const float dx = dq.x;
    const float dy = dq.y;
    const float dz = dq.z;
    m[0][0] = -4.0f * (y * dy + z * dz);
    m[0][1] = 2.0f * (x * dy + dx * y + w * dz + dw * z);
    m[0][2] = 2.0f * (x * dz + dx * z - w * dy - dw * y);
    m[1][0] = 2.0f * (x * dy + dx * y - w * dz - dw * z);
    m[1][1] = -4.0f * (x * dx + z * dz);
    m[1][2] = 2.0f * (y * dz + dy * z + w * dx + dw * x);
    m[2][0] = 2.0f * (x * dz + dx * z + w * dy + dw * y);
    m[2][1] = 2.0f * (y * dz + dy * z - w * dx - dw * x);
    m[2][2] = -4.0f * (x * dx + y * dy);
}

bool Matrix3x3::isFinite() const {
    for (const auto& r : m) {
        if (!std::isfinite(r[0]) || !std::isfinite(r[1]) || !std::isfinite(r[2])) {
            return false;
        }
    }
    return true;
}

void Matrix3x3::multiply(const Matrix3x3& other, Matrix3x3& result) const {
    float sum[3][3];
    product(m, other.m, sum);
    copy(sum, result.m);
}

void Matrix3x3::copyTo(Matrix3x3& other) const {
    copy(m, other.m);
}

void Matrix3x3::assign(const Matrix3x3& other) {
    copy(other.m, m);
}

bool Matrix3x3::isOrthonormal() const {
    float error = 0.0f;
    for (const auto& r : m) {
        error += std::fabs(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] - 1.0f);
    }
    // The three rows share the tolerance: a single row of length 1.001 adds about 0.002 and fails.
    // A NaN element also gives false, because the comparison with NaN is false.
    return error < kOrthonormalTolerance;
}

// Row 0 and the rest of column 2 supply the angles; the other four elements are recomputed, so
// their old values have no influence on the result.
void Matrix3x3::orthonormalize() {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    getEulerAngles(x, y, z);
    setEulerAngles(x, y, z);
}

void Matrix3x3::composeAfter(const Matrix4x3& transform, Matrix4x3& result) const {
    float sum[3][3];
    product(transform.m, m, sum);
    // Carried over without being turned by this matrix; in the full product transform·this it
    // would become t·M.
    const QmPoint3 translation = transform.getTranslation();
    copy(sum, result.m);
    result.setTranslation(translation);
}

void Matrix3x3::composeBefore(const Matrix4x3& transform, Matrix4x3& result) const {
    float sum[3][3];
    product(m, transform.m, sum);
    // Here the unchanged translation is that of the full product, since this matrix acts first and
    // adds no offset of its own.
    const QmPoint3 translation = transform.getTranslation();
    copy(sum, result.m);
    result.setTranslation(translation);
}

} // namespace VykMath

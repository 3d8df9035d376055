/*
 * Adds a translation row to the 3x3 map and carries it through products, inversion and turns about
 * a point. The 3x3 work is left to Matrix3x3, while timesRotation maps points and translations.
 * The products finish in locals before result is written, so an operand can serve as result.
 */
#include "core/math/matrix4x3.h"

#include <cmath>

#include "core/values/qm_quat.h"

namespace VykMath {

namespace {

// v·R, v given as three floats.
QmPoint3 timesRotation(const float v[3], const float r[3][3]) {
    return {v[0] * r[0][0] + v[1] * r[1][0] + v[2] * r[2][0],
            v[0] * r[0][1] + v[1] * r[1][1] + v[2] * r[2][1],
            v[0] * r[0][2] + v[1] * r[1][2] + v[2] * r[2][2]};
}

} // namespace

Matrix4x3::Matrix4x3() : t{0.0f, 0.0f, 0.0f} {}

void Matrix4x3::setQuaternion(const QmQuat& q) {
    Matrix3x3::setQuaternion(q);
    t[0] = t[1] = t[2] = 0.0f;
}

float* Matrix4x3::row(int i) {
    return i > 2 ? t : Matrix3x3::row(i);
}

const float* Matrix4x3::row(int i) const {
    return i > 2 ? t : Matrix3x3::row(i);
}

void Matrix4x3::setZero() {
    Matrix3x3::setZero();
    t[0] = t[1] = t[2] = 0.0f;
}

bool Matrix4x3::isFinite() const {
    return Matrix3x3::isFinite() && std::isfinite(t[0]) && std::isfinite(t[1]) &&
           std::isfinite(t[2]);
}

void Matrix4x3::multiply(const Matrix4x3& other, Matrix4x3& result) const {
    // Form the whole product before writing: result may be this or other.
    Matrix3x3 rotation;
    Matrix3x3::multiply(other, rotation);
    const QmPoint3 translation = timesRotation(t, other.m) + other.getTranslation();
    result.assign(rotation);
    result.setTranslation(translation);
}

void Matrix4x3::multiplyRotation(const Matrix3x3& rotation, Matrix4x3& result) const {
    Matrix3x3 product;
    rotation.multiply(*this, product);
    result.assign(product);
    result.t[0] = result.t[1] = result.t[2] = 0.0f;
}

void Matrix4x3::multiplyRotationRight(const Matrix3x3& rotation, Matrix4x3& result) const {
    Matrix3x3 product;
    Matrix3x3::multiply(rotation, product);
    result.assign(product);
    result.t[0] = result.t[1] = result.t[2] = 0.0f;
}

// From w = v·R + t follows v = w·Rᵀ − t·Rᵀ, so the transpose must come before t is mapped. With R
// turning +X to +Y and t = (1, 0, 0), t·Rᵀ is (0, −1, 0) and the new translation (0, 1, 0).
void Matrix4x3::invert() {
    transpose();
    setTranslation(-timesRotation(t, m));
}

// Takes the sine before the cosine, the reverse of setAxisAngle. From the identity, a quarter turn
// about z through (1, 0, 0) moves that point's image to (0, 1, 0); adding before − after = (1, −1,
// 0) to the translation brings it back.
void Matrix4x3::rotateAboutAxis(const QmPoint3& point, const QmPoint3& axis, float s, float c) {
    const float p[3] = {point.x, point.y, point.z};
    const QmPoint3 before = timesRotation(p, m) + getTranslation();
    Matrix3x3 turn;
    turn.setAxisAngle(axis, c, s);
    turn.multiply(*this, *this);
    const QmPoint3 after = timesRotation(p, m) + getTranslation();
    setTranslation(getTranslation() + (before - after));
}

QmPoint3 Matrix4x3::getTranslation() const {
    return {t[0], t[1], t[2]};
}

void Matrix4x3::setTranslation(const QmPoint3& translation) {
    t[0] = translation.x;
    t[1] = translation.y;
    t[2] = translation.z;
}

} // namespace VykMath

#pragma once
// A rigid transform v ↦ v·R + t: the inherited 3x3 part is the rotation R, t the translation
// (a fourth row). The product A·B applies A first.

#include "core/math/matrix3x3.h"
#include "core/values/qm_point3.h"

namespace VykMath {

class Matrix4x3 : public Matrix3x3 {
public:
    // The identity with no translation.
    Matrix4x3();

    void setQuaternion(const QmQuat& q) override;  // also clears t
    float* row(int i) override;                     // i greater than 2 gives t
    const float* row(int i) const override;
    void setZero() override;                        // also clears t
    bool isFinite() const override;                 // also tests t

    using Matrix3x3::multiply;
    // result = this then other: (R·other.R, t·other.R + other.t); result may alias either.
    void multiply(const Matrix4x3& other, Matrix4x3& result) const;
    // result = (M·R, 0).
    void multiplyRotation(const Matrix3x3& rotation, Matrix4x3& result) const;
    // result = (R·M, 0).
    void multiplyRotationRight(const Matrix3x3& rotation, Matrix4x3& result) const;
    // Inverts in place, assuming R is a rotation.
    void invert();
    // Turns the transform about the axis through point (both in the input frame), by the
    // angle of sine s and cosine c; the image of point stays where it was.
    void rotateAboutAxis(const QmPoint3& point, const QmPoint3& axis, float s, float c);

    QmPoint3 getTranslation() const;
    void setTranslation(const QmPoint3& translation);

    float t[3];  // translation x, y, z
};

} // namespace VykMath

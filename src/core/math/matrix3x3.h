#pragma once
// The game's numeric library (VykMath): rotations and rigid transforms (Matrix3x3, Matrix4x3,
// Plane3), free point operations (point_operations.h), scalar helpers and angles
// (operations.h), regulators, filters and random numbers, the Hermite segment and the
// integrators.
//
// Conventions: every computation is in 32-bit floats. Points are row vectors, so a matrix M
// maps v to v·M and the product A·B applies A first. Z is up; a heading runs from +Y toward
// +X; a positive path curvature turns right. Lengths use a square root that answers 0 for a
// negative argument; a zero-length input to an operation that divides by a length gives
// non-finite results (isFinite lets callers detect them). Nothing here allocates except the
// debug writers; nothing throws except where a header says so.

class QmPoint3;
class QmQuat;

namespace VykMath {

class Matrix4x3;

// A rotation or any 3x3 linear map. m[R][C] is row R, column C, stored row by row.
class Matrix3x3 {
public:
    // The identity.
    Matrix3x3();
    virtual ~Matrix3x3() = default;
    Matrix3x3(const Matrix3x3&) = default;
    Matrix3x3& operator=(const Matrix3x3&) = default;

    // Rotation by the angle whose cosine c and sine s are given, about the unit axis.
    virtual void setAxisAngle(const QmPoint3& axis, float c, float s);
    // Rotation of the unit quaternion q = (w, x, y, z).
    virtual void setQuaternion(const QmQuat& q);
    // Transposes the 3x3 part in place.
    virtual void transpose();
    // The three floats of row i (0 to 2; a transform answers its translation for 3).
    virtual float* row(int i);
    virtual const float* row(int i) const;
    virtual void setZero();
    virtual void setIdentity();
    // Right-handed rotations about one axis, angle in rad.
    virtual void setRotationX(float angle);
    virtual void setRotationY(float angle);
    virtual void setRotationZ(float angle);
    // this ← this·other (3x3 parts only).
    virtual void multiplyBy(const Matrix3x3& other);
    // Angles in rad about x (roll), y (pitch, within ±π/2) and z (yaw) of this rotation.
    virtual void getEulerAngles(float& x, float& y, float& z) const;
    virtual void setEulerAngles(float x, float y, float z);
    // Rate of the setQuaternion matrix when q changes at the rate dq (per s).
    virtual void setQuaternionRate(const QmQuat& q, const QmQuat& dq);
    virtual bool isFinite() const;

    // result = this·other; result may be this or other.
    void multiply(const Matrix3x3& other, Matrix3x3& result) const;
    void copyTo(Matrix3x3& other) const;
    void assign(const Matrix3x3& other);
    // Tests the row lengths only, not their orthogonality.
    bool isOrthonormal() const;
    // Rebuilds the matrix from its own Euler angles.
    void orthonormalize();
    // result = (transform.R·this, transform.t).
    void composeAfter(const Matrix4x3& transform, Matrix4x3& result) const;
    // result = (this·transform.R, transform.t).
    void composeBefore(const Matrix4x3& transform, Matrix4x3& result) const;

    float m[3][3];
};

} // namespace VykMath

#pragma once
// A rotation as a unit quaternion (w, x, y, z; w the scalar part), for the motion models: every
// motion turns its initial orientation matrix into its orientation quaternion with fromMatrix.
// No operation normalises. Plain value; nothing allocates or throws.

namespace VykMath {

class Matrix3x3;

class Quaternion {
public:
    Quaternion() = default;
    Quaternion(float qw, float qx, float qy, float qz) : w(qw), x(qx), y(qy), z(qz) {}

    // The inverse of Matrix3x3::setQuaternion on rotation matrices (rows are the images of the
    // axes). A matrix that is no rotation and leaves nothing to take the square root of gives
    // the identity instead of dividing by zero.
    void fromMatrix(const Matrix3x3& m);
    // out = the spherical interpolation from this (t = 0) to q1 (t = 1) the shorter way; near-equal
    // rotations interpolate linearly. out is not normalised; this and q1 are left unchanged.
    void slerp(float t, const Quaternion& q1, Quaternion& out) const;

    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace VykMath

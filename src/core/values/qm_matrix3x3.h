#pragma once
// The engine's 3x3 matrix of floats, stored row by row (m00, m01, m02, m10, ..., m22).
// Points are column vectors on the right: M * p is row i of M dotted with p. The elementary
// rotations use the engine's own sign pattern (MakeZRotation(HalfPi) maps x to -y), which every
// geometry, animation and collision routine relies on.

#include <string>

#include "core/values/qm_point3.h"

class QmMatrix3x3 {
public:
    float m_aafEntry[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

    constexpr QmMatrix3x3() = default;
    constexpr QmMatrix3x3(float f00, float f01, float f02, float f10, float f11, float f12,
                          float f20, float f21, float f22)
        : m_aafEntry{{f00, f01, f02}, {f10, f11, f12}, {f20, f21, f22}} {}

    float& operator()(int iRow, int iCol) { return m_aafEntry[iRow][iCol]; }
    float operator()(int iRow, int iCol) const { return m_aafEntry[iRow][iCol]; }
    float GetEntry(int iRow, int iCol) const { return m_aafEntry[iRow][iCol]; }
    void SetEntry(int iRow, int iCol, float f) { m_aafEntry[iRow][iCol] = f; }

    QmPoint3 GetRow(int iRow) const {
        return {m_aafEntry[iRow][0], m_aafEntry[iRow][1], m_aafEntry[iRow][2]};
    }
    QmPoint3 GetColumn(int iCol) const {
        return {m_aafEntry[0][iCol], m_aafEntry[1][iCol], m_aafEntry[2][iCol]};
    }
    void SetRow(int iRow, const QmPoint3& p);
    void SetColumn(int iCol, const QmPoint3& p);
    // Column j from point j.
    void SetColumns(const QmPoint3& c0, const QmPoint3& c1, const QmPoint3& c2);

    void MakeZero();
    void MakeIdentity();
    // a, b, c on the diagonal, all else 0.
    void MakeDiagonal(float fA, float fB, float fC);

    // Elementary rotations by an angle in radians (engine sign pattern; see the table in
    // qm_matrix3x3.cpp).
    void MakeXRotation(float fAngle);
    void MakeYRotation(float fAngle);
    void MakeZRotation(float fAngle);
    // Rotation by an angle about the unit axis (x, y, z).
    void MakeAxisRotation(float fAngle, float fX, float fY, float fZ);

    bool operator==(const QmMatrix3x3& m) const;
    bool operator!=(const QmMatrix3x3& m) const { return !(*this == m); }
    QmMatrix3x3 operator+(const QmMatrix3x3& m) const;
    QmMatrix3x3 operator-(const QmMatrix3x3& m) const;
    QmMatrix3x3 operator*(const QmMatrix3x3& m) const;
    QmMatrix3x3 operator*(float f) const;
    QmPoint3 operator*(const QmPoint3& p) const {
        return {m_aafEntry[0][0] * p.x + m_aafEntry[0][1] * p.y + m_aafEntry[0][2] * p.z,
                m_aafEntry[1][0] * p.x + m_aafEntry[1][1] * p.y + m_aafEntry[1][2] * p.z,
                m_aafEntry[2][0] * p.x + m_aafEntry[2][1] * p.y + m_aafEntry[2][2] * p.z};
    }
    // The transpose times p (p as a row vector times this).
    QmPoint3 TransposeTimes(const QmPoint3& p) const {
        return {m_aafEntry[0][0] * p.x + m_aafEntry[1][0] * p.y + m_aafEntry[2][0] * p.z,
                m_aafEntry[0][1] * p.x + m_aafEntry[1][1] * p.y + m_aafEntry[2][1] * p.z,
                m_aafEntry[0][2] * p.x + m_aafEntry[1][2] * p.y + m_aafEntry[2][2] * p.z};
    }
    // The transpose of this times m.
    QmMatrix3x3 TransposeTimesMatrix(const QmMatrix3x3& m) const;
    QmMatrix3x3 Transpose() const;
    // a * this * transpose(a).
    QmMatrix3x3 SimilarityTransform(const QmMatrix3x3& a) const;

    float Determinant() const;
    // out = adjugate; false (out left unscaled) when |det| <= 1e-6, else out /= det and true.
    bool Inverse(QmMatrix3x3& out) const;
    // The inverse, or Zero when it does not exist.
    QmMatrix3x3 Inverse() const;

    // Gram-Schmidt over the columns; false when a column is shorter than 1e-5 (the columns
    // already handled stay changed).
    bool Reorthogonalize();

    // Rotation angle in [0, Pi] and unit axis of a rotation matrix.
    void ExtractAngleAndAxis(float& fAngle, float& fX, float& fY, float& fZ) const;

    // Euler compositions: each takes its angles in the order of its name and multiplies the
    // elementary rotations in that order (XYZ = X(x) * Y(y) * Z(z)).
    void FromEulerAnglesXYZ(float fX, float fY, float fZ);
    void FromEulerAnglesXZY(float fX, float fZ, float fY);
    void FromEulerAnglesYXZ(float fY, float fX, float fZ);
    void FromEulerAnglesYZX(float fY, float fZ, float fX);
    void FromEulerAnglesZXY(float fZ, float fX, float fY);
    void FromEulerAnglesZYX(float fZ, float fY, float fX);
    // Decompositions: false (and the last angle 0) at the gimbal lock, where the middle angle
    // is +-HalfPi.
    bool ToEulerAnglesXYZ(float& fX, float& fY, float& fZ) const;
    bool ToEulerAnglesXZY(float& fX, float& fZ, float& fY) const;
    bool ToEulerAnglesYXZ(float& fY, float& fX, float& fZ) const;
    bool ToEulerAnglesYZX(float& fY, float& fZ, float& fX) const;
    bool ToEulerAnglesZXY(float& fZ, float& fX, float& fY) const;
    bool ToEulerAnglesZYX(float& fZ, float& fY, float& fX) const;

    // Eigen decomposition of a symmetric matrix: eigenvalues, and eigenvectors as the columns
    // of kVectors forming a right-handed frame. False when the iteration does not converge.
    bool SymmetricEigen(float afValues[3], QmMatrix3x3& kVectors) const;

    // Batch forms: out = M p + t; out = transpose(M) v; and both at once.
    static void TransformPoints(const QmMatrix3x3& m, const QmPoint3& t, unsigned int uiCount,
                                const QmPoint3* pkIn, QmPoint3* pkOut);
    static void TransformVectorsByTranspose(const QmMatrix3x3& m, unsigned int uiCount,
                                            const QmPoint3* pkIn, QmPoint3* pkOut);
    static void TransformPointsAndNormals(const QmMatrix3x3& m, const QmPoint3& t,
                                          unsigned int uiCount, const QmPoint3* pkPointsIn,
                                          QmPoint3* pkPointsOut, const QmPoint3* pkNormalsIn,
                                          QmPoint3* pkNormalsOut);

    // File form: the nine entries row by row.
    static constexpr unsigned int FloatCount = 9;
    void ToFloats(float* pfOut) const;
    void FromFloats(const float* pfIn);

    // Debug line "name = ((..),(..),(..))", rows in order; a text of any length.
    std::string MakeDebugLine(const char* pcName) const;

    static const QmMatrix3x3 Zero;
    static const QmMatrix3x3 Identity;
};

inline constexpr QmMatrix3x3 QmMatrix3x3::Zero{};
inline constexpr QmMatrix3x3 QmMatrix3x3::Identity{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                                  0.0f, 0.0f, 1.0f};

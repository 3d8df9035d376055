// The engine's 3x3 matrix: construction, arithmetic, inversion, re-orthogonalisation and the
// angle-axis extraction. Euler angles and the eigen solver live in their own files.
//
// Elementary rotations (c = cos a, s = sin a), rows top to bottom:
//   X: (1, 0, 0), (0, c, s), (0, -s, c)
//   Y: (c, 0, -s), (0, 1, 0), (s, 0, c)
//   Z: (c, s, 0), (-s, c, 0), (0, 0, 1)
#include "core/values/qm_matrix3x3.h"

#include <cmath>

#include "core/values/qm_math.h"
#include "core/values/qm_value_text.h"

namespace {

// The limit is absolute, not relative to the size of the entries: a uniform scale of 0.005 has
// determinant 1.25e-7 and counts as singular.
constexpr float kSingularDeterminant = 1e-6f;  // |det| at or below this has no inverse
constexpr float kShortColumn = 1e-5f;          // Gram-Schmidt gives up below this length
constexpr float kShortAxis = 1e-6f;            // axis vector too short to normalise
// Being squared, it stands for a distance of 0.001.
constexpr float kAxisMismatch = 1e-6f;         // squared distance telling M a != a

}  // namespace

// iRow indexes the array directly and must be 0 to 2; the same holds for iCol in SetColumn.
void QmMatrix3x3::SetRow(int iRow, const QmPoint3& p) {
    m_aafEntry[iRow][0] = p.x;
    m_aafEntry[iRow][1] = p.y;
    m_aafEntry[iRow][2] = p.z;
}

void QmMatrix3x3::SetColumn(int iCol, const QmPoint3& p) {
    m_aafEntry[0][iCol] = p.x;
    m_aafEntry[1][iCol] = p.y;
    m_aafEntry[2][iCol] = p.z;
}

void QmMatrix3x3::SetColumns(const QmPoint3& c0, const QmPoint3& c1, const QmPoint3& c2) {
    SetColumn(0, c0);
    SetColumn(1, c1);
    SetColumn(2, c2);
}

void QmMatrix3x3::MakeZero() { *this = Zero; }

void QmMatrix3x3::MakeIdentity() { *this = Identity; }

void QmMatrix3x3::MakeDiagonal(float fA, float fB, float fC) {
    *this = QmMatrix3x3(fA, 0.0f, 0.0f, 0.0f, fB, 0.0f, 0.0f, 0.0f, fC);
}

void QmMatrix3x3::MakeXRotation(float fAngle) {
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    *this = QmMatrix3x3(1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c);
}

void QmMatrix3x3::MakeYRotation(float fAngle) {
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    *this = QmMatrix3x3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c);
}

void QmMatrix3x3::MakeZRotation(float fAngle) {
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    *this = QmMatrix3x3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Sums c times the identity, t times the axis' outer product with itself, and s times its
// cross-product terms. The axis must have unit length, as it is not normalised here: (0, 0, 1)
// gives exactly the Z matrix above, but (0, 0, 2) would make the last entry c + 4t instead of 1.
void QmMatrix3x3::MakeAxisRotation(float fAngle, float x, float y, float z) {
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    const float t = 1.0f - c;
    *this = QmMatrix3x3(c + x * x * t, x * y * t + z * s, x * z * t - y * s,
                        x * y * t - z * s, c + y * y * t, y * z * t + x * s,
                        x * z * t + y * s, y * z * t - x * s, c + z * z * t);
}

// Exact comparison without tolerance: results that differ by rounding are unequal, and a matrix
// holding a NaN does not even equal itself.
bool QmMatrix3x3::operator==(const QmMatrix3x3& m) const {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            if (m_aafEntry[r][c] != m.m_aafEntry[r][c]) {
                return false;
            }
        }
    }
    return true;
}

QmMatrix3x3 QmMatrix3x3::operator+(const QmMatrix3x3& m) const {
    QmMatrix3x3 kSum;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            kSum.m_aafEntry[r][c] = m_aafEntry[r][c] + m.m_aafEntry[r][c];
        }
    }
    return kSum;
}

QmMatrix3x3 QmMatrix3x3::operator-(const QmMatrix3x3& m) const {
    QmMatrix3x3 kDiff;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            kDiff.m_aafEntry[r][c] = m_aafEntry[r][c] - m.m_aafEntry[r][c];
        }
    }
    return kDiff;
}

// The product is gathered in a separate matrix, so either operand may also be the target of the
// assignment. Order matters: applied to a column vector, m acts first and this matrix second.
QmMatrix3x3 QmMatrix3x3::operator*(const QmMatrix3x3& m) const {
    QmMatrix3x3 kProd;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            kProd.m_aafEntry[r][c] = m_aafEntry[r][0] * m.m_aafEntry[0][c] +
                                     m_aafEntry[r][1] * m.m_aafEntry[1][c] +
                                     m_aafEntry[r][2] * m.m_aafEntry[2][c];
        }
    }
    return kProd;
}

QmMatrix3x3 QmMatrix3x3::operator*(float f) const {
    QmMatrix3x3 kProd;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            kProd.m_aafEntry[r][c] = m_aafEntry[r][c] * f;
        }
    }
    return kProd;
}

// Equals Transpose() * m without building the transpose, by pairing columns of this matrix with
// columns of m. When this matrix is a rotation, that is its inverse times m.
QmMatrix3x3 QmMatrix3x3::TransposeTimesMatrix(const QmMatrix3x3& m) const {
    QmMatrix3x3 kProd;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            kProd.m_aafEntry[r][c] = m_aafEntry[0][r] * m.m_aafEntry[0][c] +
                                     m_aafEntry[1][r] * m.m_aafEntry[1][c] +
                                     m_aafEntry[2][r] * m.m_aafEntry[2][c];
        }
    }
    return kProd;
}

QmMatrix3x3 QmMatrix3x3::Transpose() const {
    QmMatrix3x3 kT;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            kT.m_aafEntry[r][c] = m_aafEntry[c][r];
        }
    }
    return kT;
}

// This is a change of basis when a is orthogonal, because its transpose then equals its inverse.
QmMatrix3x3 QmMatrix3x3::SimilarityTransform(const QmMatrix3x3& a) const {
    return a * (*this) * a.Transpose();
}

// Expands along the first row; the middle term carries its minus sign in the swapped order of its
// products.
float QmMatrix3x3::Determinant() const {
    const auto& m = m_aafEntry;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) +
           m[0][1] * (m[1][2] * m[2][0] - m[1][0] * m[2][2]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The entries of this matrix are read while out is being written, so out must be a different
// object. For the diagonal 2, 4, 5 the adjugate is the diagonal 20, 10, 8 and the determinant 2 *
// 20 = 40, giving 0.5, 0.25, 0.2.
bool QmMatrix3x3::Inverse(QmMatrix3x3& out) const {
    const auto& m = m_aafEntry;
    // Adjugate: the transposed cofactors.
    out.m_aafEntry[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    out.m_aafEntry[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    out.m_aafEntry[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    out.m_aafEntry[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    out.m_aafEntry[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    out.m_aafEntry[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    out.m_aafEntry[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    out.m_aafEntry[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    out.m_aafEntry[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // The first row times the adjugate's first column is the determinant, so the cofactors just
    // computed are reused.
    const float fDet = m[0][0] * out.m_aafEntry[0][0] + m[0][1] * out.m_aafEntry[1][0] +
                       m[0][2] * out.m_aafEntry[2][0];
    if (std::fabs(fDet) <= kSingularDeterminant) {
        // out now holds the unscaled adjugate, so callers must not use it after a false result.
        return false;
    }
    const float fInvDet = 1.0f / fDet;
    for (auto& afRow : out.m_aafEntry) {
        for (float& f : afRow) {
            f *= fInvDet;
        }
    }
    return true;
}

// A singular matrix yields Zero, which no invertible matrix can have as its inverse, so callers
// can test for it.
QmMatrix3x3 QmMatrix3x3::Inverse() const {
    QmMatrix3x3 kOut;
    return Inverse(kOut) ? kOut : Zero;
}

// Gram-Schmidt on the columns in order: the first keeps its direction and the later ones give way.
// Columns (2,0,0), (1,3,0), (0,1,4) become the three unit axes. A mirrored matrix stays mirrored.
// On failure the columns already finished remain changed.
bool QmMatrix3x3::Reorthogonalize() {
    QmPoint3 c0 = GetColumn(0);
    if (c0.Length() < kShortColumn) {
        return false;
    }
    c0.Unitize();
    SetColumn(0, c0);

    QmPoint3 c1 = GetColumn(1);
    // Subtracts the part of c1 along c0. The bare dot product is the right factor only because c0
    // has unit length by now.
    c1 -= c0 * c0.Dot(c1);
    // A column parallel to the first has almost nothing left here, so its direction would be mere
    // rounding noise.
    if (c1.Length() < kShortColumn) {
        return false;
    }
    c1.Unitize();
    SetColumn(1, c1);

    QmPoint3 c2 = GetColumn(2);
    c2 -= c0 * c0.Dot(c2) + c1 * c1.Dot(c2);
    if (c2.Length() < kShortColumn) {
        return false;
    }
    c2.Unitize();
    SetColumn(2, c2);
    return true;
}

void QmMatrix3x3::ExtractAngleAndAxis(float& fAngle, float& fX, float& fY, float& fZ) const {
    const auto& m = m_aafEntry;
    // A rotation's trace is 1 + 2 cos(angle), so the angle comes out between 0 and Pi. Rounding
    // can push the cosine slightly past 1, which the clamp absorbs.
    fAngle = QmMath::ClampedAcos((m[0][0] + m[1][1] + m[2][2] - 1.0f) * 0.5f);
    // Subtracting mirrored entries cancels the symmetric terms and leaves the axis times 2
    // sin(angle). For a quarter turn about Z the trace is 1, the angle Pi/2 and this vector (0, 0,
    // 2), which normalises to (0, 0, 1).
    QmPoint3 kAxis(m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0]);
    const float fLength = kAxis.Length();
    if (fLength > kShortAxis) {
        kAxis /= fLength;
    } else if (fAngle > 1.0f) {
        // Near a half turn the antisymmetric part vanishes; read the axis off the diagonal.
        auto root = [](float f) { return f > 0.0f ? std::sqrt(f) : 0.0f; };
        // At a half turn each diagonal entry is 2a² - 1 for its axis component a, so (entry + 1) /
        // 2 is the square. The diagonal -1, 1, -1 gives (0, 1, 0). The root helper turns a
        // slightly negative rounding result into 0 instead of NaN.
        kAxis = QmPoint3(root((m[0][0] + 1.0f) * 0.5f), root((m[1][1] + 1.0f) * 0.5f),
                         root((m[2][2] + 1.0f) * 0.5f));
        if (((*this) * kAxis - kAxis).SqrLength() >= kAxisMismatch) {
            kAxis.z = -kAxis.z;
            if (((*this) * kAxis - kAxis).SqrLength() >= kAxisMismatch) {
                kAxis.y = -kAxis.y;
            }
        }
    } else {
        // With no rotation any axis fits; a fixed unit vector keeps the output usable.
        kAxis = QmPoint3::UnitX;
    }
    fX = kAxis.x;
    fY = kAxis.y;
    fZ = kAxis.z;
}

void QmMatrix3x3::TransformPoints(const QmMatrix3x3& m, const QmPoint3& t, unsigned int uiCount,
                                  const QmPoint3* pkIn, QmPoint3* pkOut) {
    // Each output depends only on the input of the same index, so pkIn and pkOut may be the same
    // array, but not overlap at an offset.
    for (unsigned int i = 0; i < uiCount; i++) {
        pkOut[i] = m * pkIn[i] + t;
    }
}

// For a rotation the transpose is the inverse, so this undoes what m does to a vector. No
// translation is applied, as directions have no position.
void QmMatrix3x3::TransformVectorsByTranspose(const QmMatrix3x3& m, unsigned int uiCount,
                                              const QmPoint3* pkIn, QmPoint3* pkOut) {
    for (unsigned int i = 0; i < uiCount; i++) {
        pkOut[i] = m.TransposeTimes(pkIn[i]);
    }
}

void QmMatrix3x3::TransformPointsAndNormals(const QmMatrix3x3& m, const QmPoint3& t,
                                            unsigned int uiCount, const QmPoint3* pkPointsIn,
                                            QmPoint3* pkPointsOut, const QmPoint3* pkNormalsIn,
                                            QmPoint3* pkNormalsOut) {
    TransformPoints(m, t, uiCount, pkPointsIn, pkPointsOut);
    TransformVectorsByTranspose(m, uiCount, pkNormalsIn, pkNormalsOut);
}

// Writes nine floats row by row: index 5 is row 1, column 2. FromFloats reads the same layout, so
// a round trip restores the matrix.
void QmMatrix3x3::ToFloats(float* pfOut) const {
    for (int i = 0; i < 9; i++) {
        pfOut[i] = m_aafEntry[i / 3][i % 3];
    }
}

void QmMatrix3x3::FromFloats(const float* pfIn) {
    for (int i = 0; i < 9; i++) {
        m_aafEntry[i / 3][i % 3] = pfIn[i];
    }
}

// Prints one bracketed group per row. %g keeps six significant digits, so the text is for reading
// and cannot restore the exact floats.
std::string QmMatrix3x3::MakeDebugLine(const char* pcName) const {
    const auto& m = m_aafEntry;
    return QmFormatValueText("%s = ((%g,%g,%g),(%g,%g,%g),(%g,%g,%g))",
                           pcName ? pcName : "", m[0][0], m[0][1], m[0][2], m[1][0], m[1][1],
                           m[1][2], m[2][0], m[2][1], m[2][2]);
}

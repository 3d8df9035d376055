// Euler-angle compositions and decompositions of the engine's rotation matrices.
//
// A composition of order (i, j, k) is R_i(a) * R_j(b) * R_k(c) with the engine's elementary
// rotations. With sigma = +1 for the cyclic orders (XYZ, YZX, ZXY) and -1 for the others:
//   m[i][k] = -sigma sin b,  a = atan2(sigma m[j][k], m[k][k]),  c = atan2(sigma m[i][j], m[i][i]).
// At b = +-HalfPi only a - c (or a + c) is defined: c is set to 0 and a is read from row j.
#include "core/values/qm_matrix3x3.h"

#include <cmath>

#include "core/values/qm_math.h"

namespace {

void MakeAxisRotationByIndex(QmMatrix3x3& m, int iAxis, float fAngle) {
    if (iAxis == 0) {
        m.MakeXRotation(fAngle);
    } else if (iAxis == 1) {
        m.MakeYRotation(fAngle);
    } else {
        m.MakeZRotation(fAngle);
    }
}

QmMatrix3x3 Compose(int i, int j, int k, float fA, float fB, float fC) {
    QmMatrix3x3 kA;
    QmMatrix3x3 kB;
    QmMatrix3x3 kC;
    MakeAxisRotationByIndex(kA, i, fA);
    MakeAxisRotationByIndex(kB, j, fB);
    MakeAxisRotationByIndex(kC, k, fC);
    return kA * kB * kC;
}

// Arc sine with the argument clamped to [-1, 1].
float ClampedAsin(float fX) {
    if (fX <= -1.0f) {
        return -QmMath::HalfPi;
    }
    if (fX >= 1.0f) {
        return QmMath::HalfPi;
    }
    return std::asin(fX);
}

bool Decompose(const QmMatrix3x3& m, int i, int j, int k, float& fA, float& fB, float& fC) {
    const float fSigma = ((j - i + 3) % 3 == 1) ? 1.0f : -1.0f;
    fB = -ClampedAsin(fSigma * m(i, k));
    if (fB >= QmMath::HalfPi || fB <= -QmMath::HalfPi) {
        const float fSign = fB > 0.0f ? 1.0f : -1.0f;
        fA = QmMath::FastAtan2(fSign * m(j, i), m(j, j));
        fC = 0.0f;
        return false;
    }
    fA = QmMath::FastAtan2(fSigma * m(j, k), m(k, k));
    fC = QmMath::FastAtan2(fSigma * m(i, j), m(i, i));
    return true;
}

}  // namespace

void QmMatrix3x3::FromEulerAnglesXYZ(float fX, float fY, float fZ) { *this = Compose(0, 1, 2, fX, fY, fZ); }
void QmMatrix3x3::FromEulerAnglesXZY(float fX, float fZ, float fY) { *this = Compose(0, 2, 1, fX, fZ, fY); }
void QmMatrix3x3::FromEulerAnglesYXZ(float fY, float fX, float fZ) { *this = Compose(1, 0, 2, fY, fX, fZ); }
void QmMatrix3x3::FromEulerAnglesYZX(float fY, float fZ, float fX) { *this = Compose(1, 2, 0, fY, fZ, fX); }
void QmMatrix3x3::FromEulerAnglesZXY(float fZ, float fX, float fY) { *this = Compose(2, 0, 1, fZ, fX, fY); }
void QmMatrix3x3::FromEulerAnglesZYX(float fZ, float fY, float fX) { *this = Compose(2, 1, 0, fZ, fY, fX); }

bool QmMatrix3x3::ToEulerAnglesXYZ(float& fX, float& fY, float& fZ) const { return Decompose(*this, 0, 1, 2, fX, fY, fZ); }
bool QmMatrix3x3::ToEulerAnglesXZY(float& fX, float& fZ, float& fY) const { return Decompose(*this, 0, 2, 1, fX, fZ, fY); }
bool QmMatrix3x3::ToEulerAnglesYXZ(float& fY, float& fX, float& fZ) const { return Decompose(*this, 1, 0, 2, fY, fX, fZ); }
bool QmMatrix3x3::ToEulerAnglesYZX(float& fY, float& fZ, float& fX) const { return Decompose(*this, 1, 2, 0, fY, fZ, fX); }
bool QmMatrix3x3::ToEulerAnglesZXY(float& fZ, float& fX, float& fY) const { return Decompose(*this, 2, 0, 1, fZ, fX, fY); }
bool QmMatrix3x3::ToEulerAnglesZYX(float& fZ, float& fY, float& fX) const { return Decompose(*this, 2, 1, 0, fZ, fY, fX); }

// Quaternion operations beyond plain arithmetic.
#include "core/values/qm_quat.h"

#include <cmath>

#include "core/values/qm_math.h"
#include "core/values/qm_matrix3x3.h"
#include "core/values/qm_point3.h"
#include "core/values/qm_value_text.h"

namespace {

constexpr float kShortVector = 0.001f;  // vector part too short to carry an axis
constexpr float kSmallSine = 0.001f;    // below this sin(a)/a is taken as 1

}  // namespace

// The result has unit length only if kAxis has. An angle of Pi about z gives w = 0 and z = 1, up
// to rounding.
void QmQuat::FromAngleAxis(float fAngle, const QmPoint3& kAxis) {
    const float fHalf = 0.5f * fAngle;
    const float fSin = std::sin(fHalf);
    w = std::cos(fHalf);
    x = fSin * kAxis.x;
    y = fSin * kAxis.y;
    z = fSin * kAxis.z;
}

void QmQuat::ToAngleAxis(float& fAngle, QmPoint3& kAxis) const {
    const float fLength = std::sqrt(x * x + y * y + z * z);
    // A negative w gives an angle above Pi: w = -0.5 yields 2 * 2.094 = 4.189. Dividing by the
    // measured length keeps the axis unit even if the quaternion has drifted slightly.
    if (fLength >= kShortVector) {
        fAngle = 2.0f * QmMath::ClampedAcos(w);
        kAxis = QmPoint3(x / fLength, y / fLength, z / fLength);
    } else {
        fAngle = 0.0f;
        kAxis = QmPoint3::Zero;
    }
}

void QmQuat::FromRotation(const QmMatrix3x3& m) {
    const float fTrace = m(0, 0) + m(1, 1) + m(2, 2);
    // Here s is 2w, since the trace of a rotation matrix is 4w^2 - 1. The identity has trace 3, so
    // s = 2 and w = 1.
    if (fTrace > 0.0f) {
        const float s = std::sqrt(fTrace + 1.0f);
        w = 0.5f * s;
        const float fHalfInv = 0.5f / s;
        x = (m(2, 1) - m(1, 2)) * fHalfInv;
        y = (m(0, 2) - m(2, 0)) * fHalfInv;
        z = (m(1, 0) - m(0, 1)) * fHalfInv;
        return;
    }
    // Picks the largest diagonal entry so that s, twice the matching vector component, stays well
    // away from zero before the division. For diag(1, -1, -1), i = 0 and s = 2, giving x = 1 and w
    // = 0.
    int i = m(0, 0) >= m(1, 1) ? 0 : 1;
    if (m(i, i) < m(2, 2)) {
        i = 2;
    }
    // The cyclic order i, j, k keeps the sign of w right in the difference below.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
    const float fHalfInv = 0.5f / s;
    float afVector[3];
    afVector[i] = 0.5f * s;
    afVector[j] = (m(i, j) + m(j, i)) * fHalfInv;
    afVector[k] = (m(i, k) + m(k, i)) * fHalfInv;
    w = (m(k, j) - m(j, k)) * fHalfInv;
    x = afVector[0];
    y = afVector[1];
    z = afVector[2];
}

// Relies on unit length, as nothing is normalized. With w = z = 0.7071, fWZ and fZZ are about 1,
// so x maps to +y.
void QmQuat::MakeRotationMatrix(QmMatrix3x3& m) const {
    const float fX2 = 2.0f * x, fY2 = 2.0f * y, fZ2 = 2.0f * z;
    const float fWX = w * fX2, fWY = w * fY2, fWZ = w * fZ2;
    const float fXX = x * fX2, fXY = x * fY2, fXZ = x * fZ2;
    const float fYY = y * fY2, fYZ = y * fZ2, fZZ = z * fZ2;
    m = QmMatrix3x3(1.0f - (fYY + fZZ), fXY - fWZ, fXZ + fWY,
                    fXY + fWZ, 1.0f - (fXX + fZZ), fYZ - fWX,
                    fXZ - fWY, fYZ + fWX, 1.0f - (fXX + fYY));
}

// Turns (cos a, sin a * n) into (0, a * n) for a unit axis n.
QmQuat QmQuat::Log() const {
    const float fAngle = QmMath::ClampedAcos(w);
    const float fSin = std::sin(fAngle);
    const float fFactor = std::fabs(fSin) >= kSmallSine ? fAngle / fSin : 1.0f;
    return {0.0f, fFactor * x, fFactor * y, fFactor * z};
}

// Reads only the vector part; w is ignored. A zero vector takes the factor 1, which avoids 0/0 and
// gives the identity.
QmQuat QmQuat::Exp() const {
    const float fAngle = std::sqrt(x * x + y * y + z * z);
    const float fSin = std::sin(fAngle);
    const float fFactor = std::fabs(fSin) >= kSmallSine ? fSin / fAngle : 1.0f;
    return {std::cos(fAngle), fFactor * x, fFactor * y, fFactor * z};
}

QmQuat QmQuat::Slerp(float fT, const QmQuat& p, const QmQuat& q) {
    const float fTheta = QmMath::ClampedAcos(Dot(p, q));
    const float fSin = std::sin(fTheta);
    // Nearly equal inputs return p for any fT, because the weights below would divide by almost
    // zero.
    if (fSin < kSmallSine) {
        return p;
    }
    const float fInvSin = 1.0f / fSin;
    return p * (std::sin((1.0f - fT) * fTheta) * fInvSin) + q * (std::sin(fT * fTheta) * fInvSin);
}

QmQuat QmQuat::Intermediate(const QmQuat& kPrev, const QmQuat& kCurrent, const QmQuat& kNext) {
    // The conjugate is the inverse only for unit keys. If both neighbours lie symmetrically around
    // kCurrent, the logs cancel and kCurrent itself comes back.
    const QmQuat kInv = kCurrent.Conjugate();
    const QmQuat kSum = (kInv * kNext).Log() + (kInv * kPrev).Log();
    return kCurrent * (kSum * -0.25f).Exp();
}

QmQuat QmQuat::Squad(float fT, const QmQuat& p, const QmQuat& a, const QmQuat& b,
                     const QmQuat& q) {
    // The outer weight is 0 at both ends and 0.5 at fT = 0.5, so the curve starts at p and ends at
    // q while a and b only bend it between.
    return Slerp(2.0f * fT * (1.0f - fT), Slerp(fT, p, q), Slerp(fT, a, b));
}

std::string QmQuat::MakeDebugLine(const char* /*pcName*/) const {
    return QmFormatValueText("(w=%g,x=%g,y=%g,z=%g)", w, x, y, z);
}

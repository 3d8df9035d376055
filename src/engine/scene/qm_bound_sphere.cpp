// Bounding-sphere fitting, merging and tests.
#include "engine/scene/qm_bound_sphere.h"

#include <cmath>

#include "engine/scene/qm_plane.h"
#include "engine/scene/qm_value_text.h"
#include "engine/scene/qm_xform.h"

namespace {

// Absorbs rounding, so that a sphere touching the other from within still counts as inside.
constexpr float kContainTolerance = 0.0001f;  // slack of IsInside and Contains
constexpr float kSameCentre = 1e-6f;          // centres closer than this do not move

}  // namespace

void QmBoundSphere::FitToPoints(unsigned int uiCount, const QmPoint3* pkPoints) {
    if (uiCount == 0 || pkPoints == nullptr) {
        *this = QmBoundSphere();
        return;
    }
    QmPoint3 kMin = pkPoints[0];
    QmPoint3 kMax = pkPoints[0];
    for (unsigned int i = 1; i < uiCount; i++) {
        for (int a = 0; a < 3; a++) {
            if (pkPoints[i][a] < kMin[a]) kMin[a] = pkPoints[i][a];
            if (pkPoints[i][a] > kMax[a]) kMax[a] = pkPoints[i][a];
        }
    }
    m_kCenter = (kMin + kMax) * 0.5f;
    float fMaxSqr = 0.0f;
    // The radius needs a second pass because the box centre is known only after all points are
    // seen. Points (0,0,0), (2,0,0) and (0,2,0) give centre (1,1,0) and radius sqrt(2). Squared
    // lengths are compared so that one root is enough.
    for (unsigned int i = 0; i < uiCount; i++) {
        const float fSqr = (pkPoints[i] - m_kCenter).SqrLength();
        if (fSqr > fMaxSqr) fMaxSqr = fSqr;
    }
    m_fRadius = std::sqrt(fMaxSqr);
}

void QmBoundSphere::Merge(const QmBoundSphere& kOther) {
    const QmPoint3 kDiff = m_kCenter - kOther.m_kCenter;
    const float fDistSqr = kDiff.SqrLength();
    const float fDelta = kOther.m_fRadius - m_fRadius;
    // The difference of the radii covers the distance between the centres. A non-negative fDelta
    // means the other sphere is the larger or equal one and replaces this; otherwise this already
    // encloses it and stays as it is.
    if (fDelta * fDelta >= fDistSqr) {
        // One sphere lies inside the other.
        if (fDelta >= 0.0f) {
            *this = kOther;
        }
        return;
    }
    const float fDist = std::sqrt(fDistSqr);
    if (fDist > kSameCentre) {
        // Moves the centre along the line between the two so that the new sphere just touches both
        // far ends. With radius 1 at x = 0 and radius 3 at x = 4, the factor is (4 - 2) / 8 =
        // 0.25, the centre lands at x = 3 and the radius becomes 4, spanning -1 to 7.
        m_kCenter = kOther.m_kCenter + kDiff * ((fDist - fDelta) / (2.0f * fDist));
    }
    m_fRadius = (fDist + m_fRadius + kOther.m_fRadius) * 0.5f;
}

void QmBoundSphere::MergeArray(const QmBoundSphere* pkSpheres, unsigned int uiCount) {
    if (uiCount == 0 || pkSpheres == nullptr) {
        *this = QmBoundSphere();
        return;
    }
    *this = pkSpheres[0];
    // Each step encloses the result so far, so the final sphere can depend on the order of the
    // array.
    for (unsigned int i = 1; i < uiCount; i++) {
        Merge(pkSpheres[i]);
    }
}

void QmBoundSphere::Transform(const QmBoundSphere& kSphere, const QmXform& kXform) {
    m_kCenter = (kXform.m_kRotate * kSphere.m_kCenter) * kXform.m_fScale + kXform.m_kTranslate;
    m_fRadius = kSphere.m_fRadius * kXform.m_fScale;
}

bool QmBoundSphere::IsInside(const QmBoundSphere& kOther) const {
    const float fDist = (m_kCenter - kOther.m_kCenter).Length();
    return kOther.m_fRadius + kContainTolerance >= fDist + m_fRadius;
}

bool QmBoundSphere::Contains(const QmBoundSphere& kOther) const {
    const float fDist = (m_kCenter - kOther.m_kCenter).Length();
    return m_fRadius + kContainTolerance >= fDist + kOther.m_fRadius;
}

int QmBoundSphere::WhichSide(const QmPlane& kPlane) const {
    // Signed distance of the centre from the plane; comparing it with the radius requires a unit
    // normal. Touching counts as wholly on one side: distance 3 with radius 3 is SIDE_POSITIVE. A
    // zero-radius sphere lying on the plane is SIDE_NEGATIVE, as that test comes first.
    const float fDist = kPlane.m_kNormal.Dot(m_kCenter) - kPlane.m_fConstant;
    if (fDist <= -m_fRadius) {
        return SIDE_NEGATIVE;
    }
    if (fDist >= m_fRadius) {
        return SIDE_POSITIVE;
    }
    return SIDE_CUT;
}

std::string QmBoundSphere::MakeDebugLine(const char* pcName) const {
    return QmFormatValueText("%s = (%g, %g, %g) , %g",
                           pcName ? pcName : "", m_kCenter.x, m_kCenter.y, m_kCenter.z,
                           m_fRadius);
}

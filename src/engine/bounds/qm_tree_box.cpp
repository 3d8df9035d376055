// Box-tree boxes: world transform, moving overlap, first contact, normal and ray tests.
#include "engine/bounds/qm_tree_box.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "engine/bounds/qm_box_pair_local.h"
#include "engine/bounds/qm_box_tree.h"
#include "engine/scene/qm_xform.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;

namespace {

constexpr float kFlatFraction = 0.0001f;   // extent / diagonal below which the box is flat
constexpr float kParallelRay = 0.0000001f; // ray direction along a slab axis below this is parallel

// Reads the world fields, so TransformToWorld must have run on the box for the current placement.
QmBox WorldBox(const QmTreeBox& k) {
    QmBox kBox;
    kBox.m_kCenter = k.m_kWorldCenter;
    for (int i = 0; i < 3; i++) {
        kBox.m_akAxis[i] = k.m_akWorldAxis[i];
        kBox.m_afExtent[i] = k.m_afWorldExtent[i];
    }
    return kBox;
}

}  // namespace

void QmTreeBox::TransformToWorld(const QmXform& kXform) {
    // Rotation, then scale, then translation. The axes below are only rotated and keep their
    // length, while the scale goes into the extents: at scale 2 an extent of 1 becomes 2.
    m_kWorldCenter = kXform.m_kTranslate + (kXform.m_kRotate * m_kCenter) * kXform.m_fScale;
    for (int k = 0; k < 3; k++) {
        m_akWorldAxis[k] = kXform.m_kRotate * m_akAxis[k];
        m_afWorldExtent[k] = kXform.m_fScale * m_afExtent[k];
    }
}

bool QmTreeBox::OverlapsDuringStep(const QmTreeBox& kB) const {
    const QmPoint3 kT = kB.m_kWorldCenter - m_kWorldCenter;
    // Holds this box still and gives kB the relative motion, so the pair is tested over the
    // offsets kT to kT + kV. The step length is read from this box's tree alone.
    const QmPoint3 kV = (kB.m_pkTree->m_kVelocity - m_pkTree->m_kVelocity) * m_pkTree->m_fTimeStep;
    return QmBoxPairLocal::Overlaps(WorldBox(*this), WorldBox(kB), kT, kT + kV);
}

bool QmTreeBox::FirstContact(const QmTreeBox& kB, float* pfTime, QmPoint3* pkPoint) const {
    const float fDt = m_pkTree->m_fTimeStep;
    const QmPoint3& kVA = m_pkTree->m_kVelocity;
    const QmPoint3& kVB = kB.m_pkTree->m_kVelocity;
    const QmPoint3 kT = kB.m_kWorldCenter - m_kWorldCenter;
    const QmBox a = WorldBox(*this), b = WorldBox(kB);
    float fTime;
    int iCode;
    float fSide;
    // The search works on relative offsets, but the contact point needs world positions, so both
    // centres are moved on to fTime for it below.
    if (!QmBoxPairLocal::EntryTime(a, b, kT, kT + (kVB - kVA) * fDt, fDt, &fTime, &iCode, &fSide)) {
        return false;
    }
    *pfTime = fTime;
    if (iCode == 0) {
        // Overlapping along every axis at the start: report the middle of the centres, as for
        // two static owners, rather than leave the point unset.
        *pkPoint = (m_kWorldCenter + kB.m_kWorldCenter) * 0.5f;
    } else {
        *pkPoint = QmBoxPairLocal::ContactPoint(a, b, m_kWorldCenter + kVA * fTime,
                                                kB.m_kWorldCenter + kVB * fTime, iCode, fSide);
    }
    return true;
}

void QmTreeBox::NormalAt(const QmPoint3& kPoint, QmPoint3* pkNormal) const {
    const float e0 = m_afWorldExtent[0], e1 = m_afWorldExtent[1], e2 = m_afWorldExtent[2];
    const float d = std::sqrt(e0 * e0 + e1 * e1 + e2 * e2);
    // Testing d first keeps the divisions off a zero diagonal. A flat box answers with its thin
    // axis as stored, whichever side the point is on, and this also keeps tiny extents out of the
    // e * e division below.
    if (d <= kShortVector || e0 / d <= kFlatFraction) {
        *pkNormal = m_akWorldAxis[0];
    } else if (e1 / d <= kFlatFraction) {
        *pkNormal = m_akWorldAxis[1];
    } else if (e2 / d > kFlatFraction) {
        // Gradient of the box's inscribed ellipsoid.
        const QmPoint3 q = kPoint - m_kWorldCenter;
        // For extents 2, 1, 1 and an offset of (2, 0.5, 0) along the axes the sum is (0.5, 0.5,
        // 0), a normal halfway between two faces. A point at the centre gives zero.
        QmPoint3 kGradient;
        for (int k = 0; k < 3; k++) {
            const float e = m_afWorldExtent[k];
            kGradient += m_akWorldAxis[k] * (q.Dot(m_akWorldAxis[k]) / (e * e));
        }
        const float fLength = kGradient.Length();
        *pkNormal = fLength > kShortVector ? kGradient / fLength : QmPoint3::Zero;
    } else {
        *pkNormal = m_akWorldAxis[2];
    }
}

// Narrows the ray's interval [fMin, fMax] by the pair of faces across each axis; the ray hits when
// something at or beyond the origin is left.
bool QmTreeBox::RayHits(const QmPoint3& kOrigin, const QmPoint3& kDir) const {
    float fMin = -FLT_MAX, fMax = FLT_MAX;
    for (int k = 0; k < 3; k++) {
        const float e = (m_kWorldCenter - kOrigin).Dot(m_akWorldAxis[k]);
        const float f = kDir.Dot(m_akWorldAxis[k]);
        const float h = m_afWorldExtent[k];
        if (std::fabs(f) > kParallelRay) {
            // A box centre 5 ahead with extent 1 and f = 1 is entered at 4 and left at 6. A
            // negative f reverses the two, hence the swap.
            float t1 = (e + h) / f, t2 = (e - h) / f;
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > fMin) fMin = t1;
            if (t2 < fMax) fMax = t2;
            // Either the intervals no longer meet or the box lies wholly behind the origin.
            if (fMin > fMax || fMax < 0.0f) return false;
        } else if (std::fabs(e) > h) {
            // A parallel ray never crosses these faces, so its origin must already lie between
            // them.
            return false;
        }
    }
    return true;
}

bool QmTreeBox::RayHitDistance(const QmPoint3& kOrigin, const QmPoint3& kDir, float* pfT,
                               QmPoint3* pkNormal) const {
    float fMin = -FLT_MAX, fMax = FLT_MAX;
    // The same interval search as RayHits, also remembering which axis set each end, since that
    // axis gives the normal.
    int iMinAxis = -1, iMaxAxis = -1;
    for (int k = 0; k < 3; k++) {
        const float e = (m_kWorldCenter - kOrigin).Dot(m_akWorldAxis[k]);
        const float f = kDir.Dot(m_akWorldAxis[k]);
        const float h = m_afWorldExtent[k];
        if (std::fabs(f) > kParallelRay) {
            float t1 = (e + h) / f, t2 = (e - h) / f;
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > fMin) { fMin = t1; iMinAxis = k; }
            if (t2 < fMax) { fMax = t2; iMaxAxis = k; }
            if (fMin > fMax || fMax < 0.0f) return false;
        } else if (std::fabs(e) > h) {
            return false;
        }
    }
    int iAxis;
    // From outside, the entry distance is reported; from inside or on the surface, the exit
    // distance.
    if (fMin > 0.0f) {
        *pfT = fMin;
        iAxis = iMinAxis;
    } else {
        *pfT = fMax;
        iAxis = iMaxAxis;
        // No axis has set an end when the direction is near zero along all three, and then there
        // is no distance to report.
        if (iAxis < 0) return false;
    }
    QmPoint3 kNormal = m_akWorldAxis[iAxis];
    // Turns the normal against the ray, at an exit face as well, where it then points into the
    // box.
    if (kNormal.Dot(kDir) > 0.0f) kNormal = -kNormal;
    *pkNormal = kNormal;
    return true;
}

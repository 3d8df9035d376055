/*
 * Collects pick hits and tests rays against triangles. The request owns its hits: ClearHits
 * deletes them, and the last-hit pointer follows the latest addition.
 */
#include "engine/scene/qm_pick_request.h"

namespace {
constexpr float EPSILON = 0.00001f;  // |det| below this: the ray runs parallel to the triangle
}  // namespace

void QmPickRequest::AddHit(QmPickHit* pkHit) {
    // Gaps are reused before the array grows, so slot order need not be the order of adding.
    const std::uint32_t uiSlot = m_kHits.FirstEmpty();
    if (uiSlot < m_kHits.UsedTop()) {
        m_kHits.PutAt(uiSlot, pkHit);
    } else {
        m_kHits.Add(pkHit);
    }
    m_pkLastHit = pkHit;
}

void QmPickRequest::ClearHits() {
    for (std::uint32_t i = 0; i < m_kHits.UsedTop(); ++i) delete m_kHits.ItemAt(i);
    m_kHits.RemoveAll();
    m_pkLastHit = nullptr;
}

bool QmRayTriangleIntersect(const QmPoint3& kOrigin, const QmPoint3& kDir, const QmPoint3& kA, const QmPoint3& kB,
                            const QmPoint3& kC, bool bFrontOnly, QmPoint3* pkPoint, float* pfT, float* pfU,
                            float* pfV) {
    const QmPoint3 kE1 = kB - kA;
    const QmPoint3 kE2 = kC - kA;
    const QmPoint3 kP = kDir.Cross(kE2);
    const float fDet = kE1.Dot(kP);
    const QmPoint3 kS = kOrigin - kA;
    float fU, fV, fT;
    // Möller-Trumbore test with the division postponed, so u, v and t are still scaled by fDet.
    // For A (0,0,0), B (1,0,0), C (0,1,0) and a ray from (0.25,0.25,1) along (0,0,-1), fDet is 1,
    // u and v are 0.25 and t is 1.
    if (fDet >= EPSILON) {
        fU = kS.Dot(kP);
        if (fU < 0.0f || fU > fDet) return false;
        const QmPoint3 kQ = kS.Cross(kE1);
        fV = kDir.Dot(kQ);
        if (fV < 0.0f || fU + fV > fDet) return false;
        fT = kE2.Dot(kQ);
        if (fT < 0.0f) return false;
    } else {
        // A negative determinant means the back side, so every comparison is mirrored.
        if (fDet > -EPSILON || bFrontOnly) return false;
        fU = kS.Dot(kP);
        if (fU > 0.0f || fU < fDet) return false;
        const QmPoint3 kQ = kS.Cross(kE1);
        fV = kDir.Dot(kQ);
        if (fV > 0.0f || fU + fV < fDet) return false;
        fT = kE2.Dot(kQ);
        if (fT > 0.0f) return false;
    }
    const float fInv = 1.0f / fDet;
    fU *= fInv;
    fV *= fInv;
    fT *= fInv;
    if (pkPoint) *pkPoint = kOrigin + kDir * fT;
    if (pfT) *pfT = fT;
    if (pfU) *pfU = fU;
    if (pfV) *pfV = fV;
    return true;
}

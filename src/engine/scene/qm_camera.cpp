/*
 * Derives the camera's axes, frustum planes and world-to-clip matrix from its world transform and
 * frustum, and uses them to project points and bounds and to build picking rays.
 * UpdateWorldTransform is the centre: the planes and the projection are computed from the axes it
 * has just extracted, so a change to the frustum takes effect only after it runs again.
 * SetDepthRangeAround and AimAtPoint therefore finish by calling it. The projection methods read
 * this derived state without checking that it is current.
 */
#include "engine/scene/qm_camera.h"

#include <cfloat>
#include <cmath>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmCamera, QmAVObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmCamera)

float QmCamera::NearLimit = 0.1f;
// Largest far-to-near ratio that SetDepthRangeAround allows before it pushes the near distance
// out.
float QmCamera::DepthRatioLimit = 10000.0f;

namespace {
constexpr float BEHIND_EYE = 0.00001f;  // w' at or below this: the point is not in front

// Normalised, or the zero vector at or below 1e-6.
QmPoint3 Normalised(const QmPoint3& kVector) {
    // The zero result avoids a division by nearly zero and lets callers such as AimAtPoint
    // recognise a degenerate direction.
    const float fLength = kVector.Length();
    return fLength > 1e-6f ? kVector / fLength : QmPoint3::Zero;
}

// Clamps a (min, max) pair into [lo, hi].
void ClampPair(float& fMin, float& fMax, float fLo, float fHi) {
    // Expects fMin <= fMax. A pair wholly outside collapses onto the nearer limit: (-1.5, -1.2) in
    // [-1, 1] becomes (-1, -1), and (0.5, 1.7) becomes (0.5, 1).
    if (fMin < fLo) {
        fMin = fLo;
        if (fMax < fLo) fMax = fLo;
        if (fMax > fHi) fMax = fHi;
    } else if (fMax > fHi) {
        fMax = fHi;
        if (fMin > fHi) fMin = fHi;
    }
}
}  // namespace

QmCamera::QmCamera() {
    UpdateWorldTransform();
    m_kWorldBound.m_kCenter = m_kWorld.m_kTranslate;
}

QmCamera::~QmCamera() = default;

void QmCamera::SetScene(QmAVObject* pkScene) { m_spScene = pkScene; }

void QmCamera::SetRenderer(QmRenderer* pkRenderer) { m_spRenderer = pkRenderer; }

void QmCamera::UpdateWorldTransform() {
    QmAVObject::UpdateWorldTransform();
    const QmMatrix3x3& kR = m_kWorld.m_kRotate;
    // The columns are direction, up and right in that order; AimAtPoint builds its rotation to
    // match.
    m_kWorldDir = kR.GetColumn(0);
    m_kWorldUp = kR.GetColumn(1);
    m_kWorldRight = kR.GetColumn(2);
    ComputeFrustumPlanes();
    // Planes given through SetCullingPlanes survive updates. The frustum's own planes are still
    // recomputed above, ready to be restored.
    if (!m_bOwnPlanes) {
        for (int i = 0; i < 6; ++i) m_kPlanes[i] = m_akFrustumPlanes[i];
        m_uiPlaneCount = 6;
    }
    UpdateProjection();
}

void QmCamera::ComputeFrustumPlanes() {
    MakeNearPlane(m_kFrustum.m_fNear, m_akFrustumPlanes[NEAR_PLANE]);
    MakeFarPlane(m_kFrustum.m_fFar, m_akFrustumPlanes[FAR_PLANE]);
    MakeLeftPlane(m_kFrustum.m_fLeft, m_akFrustumPlanes[LEFT_PLANE]);
    MakeRightPlane(m_kFrustum.m_fRight, m_akFrustumPlanes[RIGHT_PLANE]);
    MakeTopPlane(m_kFrustum.m_fTop, m_akFrustumPlanes[TOP_PLANE]);
    MakeBottomPlane(m_kFrustum.m_fBottom, m_akFrustumPlanes[BOTTOM_PLANE]);
}

void QmCamera::MakeNearPlane(float fValue, QmPlane& kPlane) const {
    // The normal points forward here and backward for the far plane, so the space between them is
    // on the positive side of both.
    kPlane = QmPlane(m_kWorldDir, m_kWorld.m_kTranslate + m_kWorldDir * fValue);
}

void QmCamera::MakeFarPlane(float fValue, QmPlane& kPlane) const {
    kPlane = QmPlane(-m_kWorldDir, m_kWorld.m_kTranslate + m_kWorldDir * fValue);
}

void QmCamera::MakeLeftPlane(float fValue, QmPlane& kPlane) const {
    // The side planes pass through the eye, and fValue is the sideways offset at distance 1 along
    // the view direction. The order of the cross product makes the normal point into the frustum,
    // so it is reversed for the opposite side.
    kPlane = QmPlane(Normalised((m_kWorldDir + m_kWorldRight * fValue).Cross(m_kWorldUp)), m_kWorld.m_kTranslate);
}

void QmCamera::MakeRightPlane(float fValue, QmPlane& kPlane) const {
    kPlane = QmPlane(Normalised(m_kWorldUp.Cross(m_kWorldDir + m_kWorldRight * fValue)), m_kWorld.m_kTranslate);
}

void QmCamera::MakeTopPlane(float fValue, QmPlane& kPlane) const {
    kPlane = QmPlane(Normalised((m_kWorldDir + m_kWorldUp * fValue).Cross(m_kWorldRight)), m_kWorld.m_kTranslate);
}

void QmCamera::MakeBottomPlane(float fValue, QmPlane& kPlane) const {
    kPlane = QmPlane(Normalised(m_kWorldRight.Cross(m_kWorldDir + m_kWorldUp * fValue)), m_kWorld.m_kTranslate);
}

void QmCamera::SetCullingPlanes(const QmPlane* pkPlanes, std::uint32_t uiCount) {
    // A null pointer gives culling back to the frustum at once, without waiting for the next
    // update.
    if (!pkPlanes) {
        m_bOwnPlanes = false;
        for (int i = 0; i < 6; ++i) m_kPlanes[i] = m_akFrustumPlanes[i];
        m_uiPlaneCount = 6;
        return;
    }
    // Extra planes beyond MAX_PLANES are dropped. A non-null pointer with a count of 0 leaves no
    // culling planes at all.
    if (uiCount > MAX_PLANES) uiCount = MAX_PLANES;
    for (std::uint32_t i = 0; i < uiCount; ++i) m_kPlanes[i] = pkPlanes[i];
    m_uiPlaneCount = uiCount;
    m_bOwnPlanes = true;
}

void QmCamera::UpdateProjection() {
    const Frustum& kF = m_kFrustum;
    const QmPoint3& kEye = m_kWorld.m_kTranslate;
    // Left and right, top and bottom, and near and far must each differ, or these divisions have a
    // zero divisor.
    m_fXScale = 2.0f / (kF.m_fRight - kF.m_fLeft);
    m_fYScale = 2.0f / (kF.m_fTop - kF.m_fBottom);
    const float fXShift = (kF.m_fRight + kF.m_fLeft) / (kF.m_fRight - kF.m_fLeft);
    const float fYShift = (kF.m_fTop + kF.m_fBottom) / (kF.m_fTop - kF.m_fBottom);
    // Maps depth to 0 at the near plane and 1 at the far plane after the division by w'. With near
    // 1 and far 5, fDepth is 1.25: distance 1 gives 0, and distance 5 gives (6.25 - 1.25) / 5 = 1.
    const float fDepth = kF.m_fFar / (kF.m_fFar - kF.m_fNear);
    // Each row is a direction applied to (p - eye), plus a constant for the near offset.
    const QmPoint3 akRows[4] = {m_kWorldRight * m_fXScale - m_kWorldDir * fXShift,
                                m_kWorldUp * m_fYScale - m_kWorldDir * fYShift, m_kWorldDir * fDepth, m_kWorldDir};
    const float afExtra[4] = {0.0f, 0.0f, -fDepth * kF.m_fNear, 0.0f};
    for (int i = 0; i < 4; ++i) {
        m_aafWorldToClip[i][0] = akRows[i].x;
        m_aafWorldToClip[i][1] = akRows[i].y;
        m_aafWorldToClip[i][2] = akRows[i].z;
        // Folds the subtraction of the eye into the constant, so ClipRow can take world points
        // directly.
        m_aafWorldToClip[i][3] = afExtra[i] - akRows[i].Dot(kEye);
    }
}

float QmCamera::ClipRow(int iRow, const QmPoint3& kPoint) const {
    const float* pfRow = m_aafWorldToClip[iRow];
    return pfRow[0] * kPoint.x + pfRow[1] * kPoint.y + pfRow[2] * kPoint.z + pfRow[3];
}

bool QmCamera::ProjectWorldPoint(const QmPoint3& kPoint, float& fX, float& fY) const {
    const float fW = ClipRow(3, kPoint);
    // Must come before the divisions, as w' is the distance along the view direction. On either
    // false return fX and fY are left untouched; near and far distances are not tested.
    if (fW <= BEHIND_EYE) return false;
    const float fClipX = ClipRow(0, kPoint) / fW;
    const float fClipY = ClipRow(1, kPoint) / fW;
    if (fClipX < -1.0f || fClipX > 1.0f || fClipY < -1.0f || fClipY > 1.0f) return false;
    // Maps -1 to the left edge and 1 to the right one: clip 0.5 in a port from 0 to 1 gives 0.75.
    fX = (m_kPort.m_fLeft + m_kPort.m_fRight) * 0.5f + fClipX * (m_kPort.m_fRight - m_kPort.m_fLeft) * 0.5f;
    fY = (m_kPort.m_fBottom + m_kPort.m_fTop) * 0.5f + fClipY * (m_kPort.m_fTop - m_kPort.m_fBottom) * 0.5f;
    return true;
}

void QmCamera::BoundToScreenBox(const QmBoundSphere& kBound, QmPoint3& kMin, QmPoint3& kMax) const {
    const QmPoint3& kC = kBound.m_kCenter;
    const float fR = kBound.m_fRadius;
    const QmPoint3 kDelta = kC - m_kWorld.m_kTranslate;
    const float fRange = m_kFrustum.m_fFar - m_kFrustum.m_fNear;
    const float fDepth = kDelta.Dot(m_kWorldDir) - m_kFrustum.m_fNear;
    // Depth is a linear fraction of the near-to-far range, not the projected z. With near 1, far
    // 11, centre distance 4 and radius 1 it runs from 0.2 to 0.4.
    kMin.z = (fDepth - fR) / fRange;
    kMax.z = (fDepth + fR) / fRange;

    // kS and kT are the sideways and upward directions perpendicular to the line from the eye to
    // the centre, so the four points are the sphere's left, right, lower and upper extremes as
    // seen from the eye.
    const QmPoint3 kS = Normalised(kDelta.Cross(m_kWorldUp));
    const QmPoint3 kT = Normalised(m_kWorldRight.Cross(kDelta));
    const QmPoint3 akPoints[4] = {kC - kS * fR, kC + kS * fR, kC - kT * fR, kC + kT * fR};
    bool bBehind = false;
    float afW[4];
    for (int i = 0; i < 4; ++i) {
        afW[i] = ClipRow(3, akPoints[i]);
        if (afW[i] <= BEHIND_EYE) bBehind = true;
    }
    // A point at or behind the eye has no usable projection, so the box falls back to the whole
    // screen.
    if (bBehind) {
        kMin.x = kMin.y = -1.0f;
        kMax.x = kMax.y = 1.0f;
    } else {
        kMin.x = ClipRow(0, akPoints[0]) / afW[0];
        kMax.x = ClipRow(0, akPoints[1]) / afW[1];
        kMin.y = ClipRow(1, akPoints[2]) / afW[2];
        kMax.y = ClipRow(1, akPoints[3]) / afW[3];
        ClampPair(kMin.x, kMax.x, -1.0f, 1.0f);
        ClampPair(kMin.y, kMax.y, -1.0f, 1.0f);
    }
    ClampPair(kMin.z, kMax.z, 0.0f, 1.0f);
}

void QmCamera::ProjectedBoundSize(const QmBoundSphere& kBound, float afSize[2]) const {
    // The absolute value gives a bound behind the eye the same size as one equally far in front.
    const float fDepth = std::fabs(m_kWorldDir.Dot(kBound.m_kCenter - m_kWorld.m_kTranslate));
    if (fDepth < BEHIND_EYE) {
        afSize[0] = afSize[1] = FLT_MAX;
        return;
    }
    // The radius in clip units, where the view spans 2: with frustum sides at -0.5 and 0.5 the
    // scale is 2, so radius 1 at depth 10 gives 0.2.
    afSize[0] = kBound.m_fRadius / fDepth * m_fXScale;
    afSize[1] = kBound.m_fRadius / fDepth * m_fYScale;
}

bool QmCamera::SetDepthRangeAround(const QmBoundSphere& kBound) {
    const float fDepth = m_kWorldDir.Dot(kBound.m_kCenter - m_kWorld.m_kTranslate);
    const float fFar = fDepth + kBound.m_fRadius;
    // The whole sphere lies behind the eye, and the frustum keeps its old range.
    if (fFar <= 0.0f) return false;
    float fNear = fDepth - kBound.m_fRadius;
    // Both limits only raise the near distance. Depth 50 and radius 60 give far 110 and near -10;
    // the ratio raises near to 0.011, then NearLimit to 0.1.
    if (fNear < fFar / DepthRatioLimit) fNear = fFar / DepthRatioLimit;
    if (fNear < NearLimit) fNear = NearLimit;
    m_kFrustum.m_fNear = fNear;
    m_kFrustum.m_fFar = fFar;
    UpdateWorldTransform();
    RefitWorldBound();
    return true;
}

bool QmCamera::AimAtPoint(const QmPoint3& kTarget, const QmPoint3& kUp) {
    // Points from the target back to the eye, hence the negation when it becomes the direction
    // column.
    QmPoint3 kV = m_kWorld.m_kTranslate - kTarget;
    if (kV.SqrLength() < 1e-10f) return false;
    kV = Normalised(kV);
    QmPoint3 kA = Normalised(kUp.Cross(kV));
    // Normalised yields length 1 or 0, so 0.5 separates the two. Zero means kUp is parallel to the
    // view line, and nothing has been changed yet.
    if (kA.SqrLength() < 0.5f) return false;
    QmPoint3 kB = Normalised(kV.Cross(kA));
    if (kB.SqrLength() < 0.5f) return false;
    if (QmNode* pkParent = GetParent()) {
        const QmMatrix3x3& kParent = pkParent->GetWorldRotate();
        // SetRotate takes a rotation relative to the parent, so the world axes are first brought
        // into the parent's frame.
        kV = kParent.TransposeTimes(kV);
        kA = kParent.TransposeTimes(kA);
        kB = kParent.TransposeTimes(kB);
    }
    QmMatrix3x3 kRotate;
    kRotate.SetColumns(-kV, kB, kA);
    SetRotate(kRotate);
    UpdateWorldTransform();
    RefitWorldBound();
    return true;
}

bool QmCamera::ViewportToFrustum(float fPx, float fPy, float& fFx, float& fFy) const {
    const Frustum& kF = m_kFrustum;
    // Linear from port to frustum: 0.75 in a port from 0 to 1 with sides -0.5 and 0.5 gives 0.25.
    // The outputs are written even for a point outside the port, when the result is false.
    fFx = kF.m_fLeft + (fPx - m_kPort.m_fLeft) / (m_kPort.m_fRight - m_kPort.m_fLeft) * (kF.m_fRight - kF.m_fLeft);
    fFy = kF.m_fBottom + (fPy - m_kPort.m_fBottom) / (m_kPort.m_fTop - m_kPort.m_fBottom) * (kF.m_fTop - kF.m_fBottom);
    return fPx >= m_kPort.m_fLeft && fPx <= m_kPort.m_fRight && fPy >= m_kPort.m_fBottom && fPy <= m_kPort.m_fTop;
}

bool QmCamera::FrustumPointToRay(float fFx, float fFy, QmPoint3& kOrigin, QmPoint3& kDir) const {
    kOrigin = m_kWorld.m_kTranslate;
    // Frustum coordinates are offsets at distance 1, so they add directly to the view direction.
    // The ray starts at the eye, not on the near plane.
    kDir = Normalised(m_kWorldDir + m_kWorldRight * fFx + m_kWorldUp * fFy);
    return true;
}

bool QmCamera::PixelToRay(int iX, int iY, QmPoint3& kOrigin, QmPoint3& kDir) const {
    // Each stage can end the pick, and kOrigin and kDir are written only when all of them succeed.
    if (!m_spRenderer) return false;
    float fPx = 0.0f;
    float fPy = 0.0f;
    if (!m_spRenderer->MapPixelToViewport(iX, iY, fPx, fPy)) return false;
    float fFx = 0.0f;
    float fFy = 0.0f;
    if (!ViewportToFrustum(fPx, fPy, fFx, fFy)) return false;
    return FrustumPointToRay(fFx, fFy, kOrigin, kDir);
}

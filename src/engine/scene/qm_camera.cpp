#include "engine/scene/qm_camera.h"

QM_IMPLEMENT_TYPE_RECORD(QmCamera, QmAVObject)

namespace {
// Normalised, or the zero vector at or below 1e-6.
QmPoint3 Normalised(const QmPoint3& kVector) {
    const float fLength = kVector.Length();
    return fLength > 1e-6f ? kVector / fLength : QmPoint3::Zero;
}
}  // namespace

QmCamera::QmCamera() {
    UpdateWorldTransform();
    m_kWorldBound.m_kCenter = m_kWorld.m_kTranslate;
}

void QmCamera::UpdateWorldTransform() {
    QmAVObject::UpdateWorldTransform();
    const QmMatrix3x3& kR = m_kWorld.m_kRotate;
    m_kWorldDir = kR.GetColumn(0);
    m_kWorldUp = kR.GetColumn(1);
    m_kWorldRight = kR.GetColumn(2);
    const QmPoint3& kEye = m_kWorld.m_kTranslate;
    const QmPoint3& kD = m_kWorldDir;
    const QmPoint3& kU = m_kWorldUp;
    const QmPoint3& kRt = m_kWorldRight;
    m_akFrustumPlanes[NEAR_PLANE] = QmPlane(kD, kEye + kD * m_kFrustum.m_fNear);
    m_akFrustumPlanes[FAR_PLANE] = QmPlane(-kD, kEye + kD * m_kFrustum.m_fFar);
    m_akFrustumPlanes[LEFT_PLANE] = QmPlane(Normalised((kD + kRt * m_kFrustum.m_fLeft).Cross(kU)), kEye);
    m_akFrustumPlanes[RIGHT_PLANE] = QmPlane(Normalised(kU.Cross(kD + kRt * m_kFrustum.m_fRight)), kEye);
    m_akFrustumPlanes[TOP_PLANE] = QmPlane(Normalised((kD + kU * m_kFrustum.m_fTop).Cross(kRt)), kEye);
    m_akFrustumPlanes[BOTTOM_PLANE] = QmPlane(Normalised(kRt.Cross(kD + kU * m_kFrustum.m_fBottom)), kEye);
    if (!m_bOwnPlanes) {
        for (int i = 0; i < 6; ++i) m_kPlanes[i] = m_akFrustumPlanes[i];
        m_uiPlaneCount = 6;
    }
}

void QmCamera::SetCullingPlanes(const QmPlane* pkPlanes, std::uint32_t uiCount) {
    if (!pkPlanes) {
        m_bOwnPlanes = false;
        for (int i = 0; i < 6; ++i) m_kPlanes[i] = m_akFrustumPlanes[i];
        m_uiPlaneCount = 6;
        return;
    }
    if (uiCount > MAX_PLANES) uiCount = MAX_PLANES;
    for (std::uint32_t i = 0; i < uiCount; ++i) m_kPlanes[i] = pkPlanes[i];
    m_uiPlaneCount = uiCount;
    m_bOwnPlanes = true;
}

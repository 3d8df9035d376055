/*
 * Turns a node's children toward the camera as part of drawing. Each update records its time, and
 * UpdateDown also the controller flag, so that RotateToCamera can later update the children again
 * with the same values. The draw first rebuilds the plain world transform, then multiplies a
 * mode-dependent turn onto its rotation and passes the result down. Because the orientation is
 * only known at draw time, the bound is widened after each update to hold for any turn.
 */
#include "engine/scene/qm_billboard_node.h"

#include <cmath>

#include "engine/scene/qm_camera.h"

QM_IMPLEMENT_TYPE_RECORD(QmBillboardNode, QmNode)
QM_IMPLEMENT_CREATE_FUNCTION(QmBillboardNode)

QmBillboardNode::QmBillboardNode() { SetMode(ROTATE_ABOUT_UP); }

void QmBillboardNode::UpdateDown(float fTime, bool bUpdateControllers) {
    m_fLastUpdateTime = fTime;
    m_ucLastUpdateControllers = bUpdateControllers ? 1 : 0;
    QmNode::UpdateDown(fTime, bUpdateControllers);
    RefitWorldBound();
}

// The controller flag is left alone here, so a later draw repeats the one from the last
// UpdateDown, or the initial 1 if there was none.
void QmBillboardNode::UpdateAnimated(float fTime) {
    m_fLastUpdateTime = fTime;
    QmNode::UpdateAnimated(fTime);
    RefitWorldBound();
}

void QmBillboardNode::UpdateAnimatedRigid(float fTime) {
    m_fLastUpdateTime = fTime;
    QmNode::UpdateAnimatedRigid(fTime);
    RefitWorldBound();
}

void QmBillboardNode::RefitWorldBound() {
    if (m_kChildren.NonNullCount() == 0) return;
    // Widen whatever bound the node holds to a sphere about its origin.
    const QmPoint3 kOffset = m_kWorldBound.m_kCenter - m_kWorld.m_kTranslate;
    // Adding the centre's distance from the origin keeps the old sphere enclosed: radius 2 with
    // its centre 3 away becomes radius 5 about the origin. A second call on the same bound adds
    // nothing, since the offset is then zero.
    m_kWorldBound.m_fRadius += kOffset.Length();
    m_kWorldBound.m_kCenter = m_kWorld.m_kTranslate;
}

void QmBillboardNode::RotateToCamera(QmCamera* pkCamera) {
    // Starts again from the unturned transform; otherwise the turn of the previous draw would
    // still be in the rotation and the turns would add up.
    UpdateWorldTransform();
    const QmMatrix3x3 kR = m_kWorld.m_kRotate;
    QmMatrix3x3 kM = QmMatrix3x3::Identity;
    switch (GetMode()) {
        case ALWAYS_FACE_CAMERA: {
            const QmPoint3 kA = kR.TransposeTimes(pkCamera->GetWorldDirection());
            const QmPoint3 kB = kR.TransposeTimes(pkCamera->GetWorldUpVector());
            const QmPoint3 kC = kR.TransposeTimes(pkCamera->GetWorldRightVector());
            // The camera axes are now in the node's own frame. The pair fU, fV rolls right and up
            // about the view direction until the first column has no y part, which keeps the
            // node's up axis upright on the screen. When both y parts vanish no roll is defined,
            // and the identity stays.
            const float fLength = std::sqrt(kB.y * kB.y + kC.y * kC.y);
            if (fLength > 1e-6f) {
                const float fU = kB.y / fLength;
                const float fV = -kC.y / fLength;
                kM.SetColumns(kC * fU + kB * fV, kB * fU - kC * fV, -kA);
            }
            break;
        }
        case ROTATE_ABOUT_UP: {
            // Only x and z of the camera's local position count, so its height does not tilt the
            // node. For x = 3 and z = 4 the length is 5, and the turn about y has sine 0.6 and
            // cosine 0.8.
            const QmPoint3 kW = kR.TransposeTimes(pkCamera->GetWorldLocation() - m_kWorld.m_kTranslate);
            const float fX = kW.x / m_kWorld.m_fScale;
            const float fZ = kW.z / m_kWorld.m_fScale;
            const float fLength = std::sqrt(fX * fX + fZ * fZ);
            if (fLength >= 1e-12f) {
                const float fXn = fX / fLength;
                const float fZn = fZ / fLength;
                kM = QmMatrix3x3(fZn, 0.0f, fXn, 0.0f, 1.0f, 0.0f, -fXn, 0.0f, fZn);
            }
            break;
        }
        case RIGID_FACE_CAMERA:
            kM.SetColumns(kR.TransposeTimes(pkCamera->GetWorldRightVector()),
                          kR.TransposeTimes(pkCamera->GetWorldUpVector()),
                          kR.TransposeTimes(pkCamera->GetWorldDirection()));
            break;
        default:
            break;
    }
    // With NO_TURNING or a degenerate case kM is still the identity, yet the children are updated
    // all the same.
    m_kWorld.m_kRotate = kR * kM;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) {
            pkChild->UpdateDown(m_fLastUpdateTime, m_ucLastUpdateControllers != 0);
        }
    }
}

void QmBillboardNode::DrawVisible(QmCamera* pkCamera) {
    RotateToCamera(pkCamera);
    QmNode::DrawVisible(pkCamera);
}

bool QmBillboardNode::IsSameAs(const QmObject* pkOther) const {
    if (!QmNode::IsSameAs(pkOther)) return false;
    const QmBillboardNode* pkBillboard = QmDynamicCast<QmBillboardNode>(pkOther);
    return pkBillboard && GetMode() == pkBillboard->GetMode();
}

void QmBillboardNode::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmNode::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmBillboardNode"));
    static const char* const s_apcModes[] = {"%s = ALWAYS_FACE_CAMERA", "%s = ROTATE_ABOUT_UP",
                                             "%s = RIGID_FACE_CAMERA"};
    // Mode 3 has no text, so the test also keeps the index inside the table.
    if (GetMode() < 3) kStrings.push_back(QmFormat(s_apcModes[GetMode()], "m_eMode"));
}

QmObject* QmBillboardNode::MakeDuplicate() {
    QmBillboardNode* pkClone = new QmBillboardNode;
    CopyMembers(pkClone);
    return pkClone;
}

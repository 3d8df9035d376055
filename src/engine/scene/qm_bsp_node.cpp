/*
 * Orders the drawing of two children by the side of a plane on which the camera lies. The model
 * plane is the stored data: it is streamed, compared and duplicated. The world plane is derived
 * from it in UpdateWorldTransform, which must have run before WhichSide or DrawVisible can give a
 * current answer.
 */
#include "engine/scene/qm_bsp_node.h"

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmBSPNode, QmNode)
QM_IMPLEMENT_CREATE_FUNCTION(QmBSPNode)

QmBSPNode::QmBSPNode() {
    // Two slots and no growth, because DrawVisible looks at slots 0 and 1 only.
    m_kChildren.Reserve(2);
    m_kChildren.SetGrowBy(0);
}

void QmBSPNode::UpdateWorldTransform() {
    QmNode::UpdateWorldTransform();
    // The normal only rotates, while the constant scales and then shifts by the translation along
    // the new normal. With normal (0,1,0), constant 2, scale 3, no rotation and translation
    // (0,10,0), the world constant is 6 + 10 = 16.
    m_kWorldPlane.m_kNormal = m_kWorld.m_kRotate * m_kModelPlane.m_kNormal;
    m_kWorldPlane.m_fConstant =
        m_kModelPlane.m_fConstant * m_kWorld.m_fScale + m_kWorldPlane.m_kNormal.Dot(m_kWorld.m_kTranslate);
}

int QmBSPNode::WhichSide(const QmCamera* pkCamera) const {
    float fE = m_kWorldPlane.m_kNormal.Dot(pkCamera->GetWorldLocation()) - m_kWorldPlane.m_fConstant;
    if (fE == 0.0f) {
        fE = m_kWorldPlane.m_kNormal.Dot(pkCamera->GetWorldDirection()) - m_kWorldPlane.m_fConstant;
        if (fE == 0.0f) return 0;
    }
    return fE > 0.0f ? 1 : 2;
}

void QmBSPNode::DrawVisible(QmCamera* pkCamera) {
    // A result of 0 is handled like the positive side, so slot 0 is then drawn first.
    const bool bNegative = WhichSide(pkCamera) == 2;
    QmAVObject* pkFirst = m_kChildren.ItemAt(bNegative ? 1 : 0);
    QmAVObject* pkSecond = m_kChildren.ItemAt(bNegative ? 0 : 1);
    if (pkFirst) pkFirst->CullAndDraw(pkCamera);
    if (pkSecond) pkSecond->CullAndDraw(pkCamera);
}

void QmBSPNode::ApplyTransform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, bool bWithLocal) {
    QmMatrix3x3 kR;
    QmPoint3 kT;
    TransformInLocalFrame(kRotate, kTranslate, bWithLocal, kR, kT);
    m_kModelPlane.m_kNormal = kR * m_kModelPlane.m_kNormal;
    // Uses the normal already rotated in the line above; the shift must be measured along the new
    // direction, so the two lines cannot be swapped.
    m_kModelPlane.m_fConstant += m_kModelPlane.m_kNormal.Dot(kT);
    QmNode::ApplyTransform(kRotate, kTranslate, bWithLocal);
}

void QmBSPNode::LoadFromStream(QmStream& kStream) {
    QmNode::LoadFromStream(kStream);
    // The plane follows the base data, in the same order as SaveToStream writes it.
    kStream.ReadValue(m_kModelPlane);
}

void QmBSPNode::SaveToStream(QmStream& kStream) {
    QmNode::SaveToStream(kStream);
    kStream.WriteValue(m_kModelPlane);
}

bool QmBSPNode::IsSameAs(const QmObject* pkOther) const {
    if (!QmNode::IsSameAs(pkOther)) return false;
    const QmBSPNode* pkBsp = QmDynamicCast<QmBSPNode>(pkOther);
    return pkBsp && m_kModelPlane == pkBsp->m_kModelPlane;
}

void QmBSPNode::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmNode::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmBSPNode"));
    kStrings.push_back(m_kModelPlane.MakeDebugLine("m_kModelPlane"));
    kStrings.push_back(m_kWorldPlane.MakeDebugLine("m_kWorldPlane"));
}

QmObject* QmBSPNode::MakeDuplicate() {
    QmBSPNode* pkClone = new QmBSPNode;
    CopyMembers(pkClone);
    // The world plane is not copied here; the clone derives its own in UpdateWorldTransform.
    pkClone->m_kModelPlane = m_kModelPlane;
    return pkClone;
}

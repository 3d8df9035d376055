/*
 * Gates the collision and picking calls of a node on one flag bit: when it is set they go on to
 * QmNode, otherwise they answer false or 0 without visiting the children. The flag lives in the
 * inherited flag bits, so the class adds no field, and its duplicate relies on the inherited
 * CopyMembers.
 */
#include "engine/scene/qm_collision_switch.h"

#include "engine/scene/qm_pick_request.h"

QM_IMPLEMENT_TYPE_RECORD(QmCollisionSwitch, QmNode)
QM_IMPLEMENT_CREATE_FUNCTION(QmCollisionSwitch)

QmCollisionSwitch::QmCollisionSwitch() { SetPropagate(true); }

bool QmCollisionSwitch::TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    return GetPropagate() && QmNode::TestCollision(fDt, pkA, pkB);
}

int QmCollisionSwitch::FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    return GetPropagate() ? QmNode::FindCollisions(fDt, pkA, pkB) : 0;
}

bool QmCollisionSwitch::IsSameAs(const QmObject* pkOther) const {
    if (!QmNode::IsSameAs(pkOther)) return false;
    const QmCollisionSwitch* pkSwitch = QmDynamicCast<QmCollisionSwitch>(pkOther);
    return pkSwitch && GetPropagate() == pkSwitch->GetPropagate();
}

void QmCollisionSwitch::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmNode::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmCollisionSwitch"));
    kStrings.push_back(MakeDebugBoolLine("m_bPropagate", GetPropagate()));
}

QmObject* QmCollisionSwitch::MakeDuplicate() {
    QmCollisionSwitch* pkClone = new QmCollisionSwitch;
    CopyMembers(pkClone);
    return pkClone;
}

bool QmCollisionSwitch::Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) {
    // A culled node is refused only if the request asks for that; the propagate flag applies to
    // every request.
    if (kRequest.m_bRespectAppCull && GetAppCulled()) return false;
    return GetPropagate() && QmNode::Pick(kOrigin, kDir, kRequest);
}

#include "engine/scene/qm_switch_node.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSwitchNode, QmNode)
QM_IMPLEMENT_CREATE_FUNCTION(QmSwitchNode)

QmSwitchNode::QmSwitchNode() { SetUpdateOnlyActive(true); }

QmAVObject* QmSwitchNode::GetActiveChild() const {
    if (m_iIndex < 0 || static_cast<std::uint32_t>(m_iIndex) >= m_kChildren.UsedTop()) return nullptr;
    return m_kChildren.ItemAt(static_cast<std::uint32_t>(m_iIndex));
}

void QmSwitchNode::StampActiveChild() {
    const std::uint32_t uiIndex = static_cast<std::uint32_t>(m_iIndex);
    if (uiIndex < m_kStamps.Capacity()) m_kStamps.PutAt(uiIndex, m_uiUpdateCounter);
}

// --- Updates -----------------------------------------------------------------------------------

void QmSwitchNode::UpdateDown(float fTime, bool bUpdateControllers) {
    m_fLastUpdateTime = fTime;
    m_ucLastUpdateControllers = bUpdateControllers ? 1 : 0;
    if (!GetUpdateOnlyActive()) {
        QmNode::UpdateDown(fTime, bUpdateControllers);
        return;
    }
    ++m_uiUpdateCounter;
    if (m_iIndex < 0) return;
    if (bUpdateControllers) UpdateOwnControllers(fTime, true);
    UpdateWorldTransform();
    QmAVObject* pkChild = GetActiveChild();
    if (!pkChild) return;
    pkChild->UpdateDown(fTime, bUpdateControllers);
    StampActiveChild();
    SetFlagBits(VISUAL_MASK, pkChild->HasWorldBound());
    m_kWorldBound = pkChild->GetWorldBound();
}

void QmSwitchNode::UpdateActiveAnimated(float fTime, bool bRigidForm) {
    m_fLastUpdateTime = fTime;
    ++m_uiUpdateCounter;
    if (m_iIndex < 0) return;
    UpdateOwnControllers(fTime, GetFlagBits(PROPERTY_ANIMATED_MASK));
    UpdateWorldTransform();
    QmAVObject* pkChild = GetActiveChild();
    if (!pkChild) return;
    if (pkChild->GetFlags() & NEEDS_UPDATE_MASK) {
        if (bRigidForm || (pkChild->GetFlags() & RIGID_MASK)) {
            pkChild->UpdateAnimatedRigid(fTime);
        } else {
            pkChild->UpdateAnimated(fTime);
        }
    }
    StampActiveChild();
    SetFlagBits(VISUAL_MASK, pkChild->HasWorldBound());
    m_kWorldBound = pkChild->GetWorldBound();
}

void QmSwitchNode::UpdateAnimated(float fTime) {
    if (!GetUpdateOnlyActive()) {
        m_fLastUpdateTime = fTime;
        QmNode::UpdateAnimated(fTime);
        return;
    }
    UpdateActiveAnimated(fTime, false);
}

void QmSwitchNode::UpdateAnimatedRigid(float fTime) {
    if (!GetUpdateOnlyActive()) {
        m_fLastUpdateTime = fTime;
        QmNode::UpdateAnimatedRigid(fTime);
        return;
    }
    UpdateActiveAnimated(fTime, true);
}

void QmSwitchNode::UpdateControllersAt(float fTime) {
    if (!GetUpdateOnlyActive()) {
        QmNode::UpdateControllersAt(fTime);
        return;
    }
    if (m_iIndex < 0) return;
    UpdateOwnControllers(fTime, true);
    if (QmAVObject* pkChild = GetActiveChild()) pkChild->UpdateControllersAt(fTime);
}

void QmSwitchNode::RefitWorldBound() {
    if (!GetUpdateOnlyActive()) {
        QmNode::RefitWorldBound();
        return;
    }
    QmAVObject* pkChild = GetActiveChild();
    if (pkChild && pkChild->HasWorldBound()) {
        m_kWorldBound = pkChild->GetWorldBound();
        SetFlagBits(VISUAL_MASK, true);
    } else {
        SetFlagBits(VISUAL_MASK, false);
    }
}

void QmSwitchNode::DrawVisible(QmCamera* pkCamera) {
    QmAVObject* pkChild = GetActiveChild();
    if (!pkChild) return;
    const std::uint32_t uiIndex = static_cast<std::uint32_t>(m_iIndex);
    // A child that became active since the last update catches up once, before it is drawn.
    if (m_kStamps.ItemAt(uiIndex) != m_uiUpdateCounter) {
        if (uiIndex < m_kStamps.Capacity()) m_kStamps.PutAt(uiIndex, m_uiUpdateCounter);
        pkChild->UpdateDown(m_fLastUpdateTime, m_ucLastUpdateControllers != 0);
    }
    pkChild->CullAndDraw(pkCamera);
}

// --- Children ----------------------------------------------------------------------------------

void QmSwitchNode::AddChild(QmAVObject* pkChild, bool bUseFreeSlot) {
    m_uiUpdateCounter = 1;
    QmNode::AddChild(pkChild, bUseFreeSlot);
    m_kStamps.Add(0);
}

void QmSwitchNode::ClampIndexAfterRemoval() {
    if (m_iIndex >= 0 && static_cast<std::uint32_t>(m_iIndex) >= m_kChildren.UsedTop()) {
        m_iIndex = static_cast<int>(m_kChildren.UsedTop()) - 1;
    }
}

QmRef<QmAVObject> QmSwitchNode::RemoveChild(QmAVObject* pkChild) {
    m_uiUpdateCounter = 1;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (m_kChildren.SlotAt(i).Get() == pkChild) {
            if (i < m_kStamps.UsedTop()) m_kStamps.RemoveAt(i);
            break;
        }
    }
    QmRef<QmAVObject> spChild = QmNode::RemoveChild(pkChild);
    ClampIndexAfterRemoval();
    return spChild;
}

QmRef<QmAVObject> QmSwitchNode::RemoveChildAt(std::uint32_t uiIndex) {
    m_uiUpdateCounter = 1;
    if (uiIndex < m_kChildren.UsedTop() && uiIndex < m_kStamps.UsedTop()) m_kStamps.RemoveAt(uiIndex);
    QmRef<QmAVObject> spChild = QmNode::RemoveChildAt(uiIndex);
    ClampIndexAfterRemoval();
    return spChild;
}

QmRef<QmAVObject> QmSwitchNode::ReplaceChildAt(std::uint32_t uiIndex, QmAVObject* pkChild) {
    m_uiUpdateCounter = 1;
    if (uiIndex >= m_kStamps.Capacity()) {
        const std::uint64_t uiWanted = static_cast<std::uint64_t>(uiIndex) + m_kStamps.GrowBy();
        if (uiWanted <= 0xFFFFFFFFull) m_kStamps.Reserve(static_cast<std::uint32_t>(uiWanted));
    }
    if (uiIndex < m_kStamps.Capacity()) m_kStamps.PutAt(uiIndex, 0);
    return QmNode::ReplaceChildAt(uiIndex, pkChild);
}

// --- Stream, equality, debug, copy -------------------------------------------------------------

void QmSwitchNode::LoadFromStream(QmStream& kStream) {
    QmNode::LoadFromStream(kStream);
    std::int32_t iIndex = -1;
    kStream.Read(iIndex);
    m_iIndex = iIndex;
}

void QmSwitchNode::SaveToStream(QmStream& kStream) {
    QmNode::SaveToStream(kStream);
    kStream.Write<std::int32_t>(m_iIndex);
}

bool QmSwitchNode::IsSameAs(const QmObject* pkOther) const {
    if (!QmNode::IsSameAs(pkOther)) return false;
    const QmSwitchNode* pkSwitch = QmDynamicCast<QmSwitchNode>(pkOther);
    return pkSwitch && m_iIndex == pkSwitch->m_iIndex && GetUpdateOnlyActive() == pkSwitch->GetUpdateOnlyActive();
}

void QmSwitchNode::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmNode::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmSwitchNode"));
    kStrings.push_back(MakeDebugIntLine("m_iIndex", m_iIndex));
    kStrings.push_back(MakeDebugBoolLine("m_bUpdateOnlyActive", GetUpdateOnlyActive()));
}

void QmSwitchNode::CopyMembers(QmSwitchNode* pkClone) const {
    QmNode::CopyMembers(pkClone);
    pkClone->m_iIndex = m_iIndex;
}

QmObject* QmSwitchNode::MakeDuplicate() {
    QmSwitchNode* pkClone = new QmSwitchNode;
    CopyMembers(pkClone);
    return pkClone;
}

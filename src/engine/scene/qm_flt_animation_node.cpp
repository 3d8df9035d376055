/*
 * Plays the children of a switch node like the frames of a flip book. DrawVisible first lets
 * SelectChildAt turn the last update time into a child index, then leaves the drawing to
 * QmSwitchNode. The period is the time of one full cycle, there and back when bouncing.
 */
#include "engine/scene/qm_flt_animation_node.h"

#include <cmath>

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmFltAnimationNode, QmSwitchNode)
QM_IMPLEMENT_CREATE_FUNCTION(QmFltAnimationNode)

void QmFltAnimationNode::SelectChildAt(float fTime) {
    const std::uint32_t uiCount = m_kChildren.NonNullCount();
    // Without children uiCount - 1 below would wrap around, and a zero period would divide by
    // zero; the index then stays as it was.
    if (uiCount == 0 || m_fPeriod <= 0.0f) return;
    float fPhase = std::fmod(fTime, m_fPeriod);
    // fmod keeps the sign of the time: at -0.5 with a period of 2 the phase becomes 1.5.
    if (fPhase < 0.0f) fPhase += m_fPeriod;
    float fX;
    if (GetBounce()) {
        // The second half runs backwards. With 4 children and a period of 2, time 1.5 folds to
        // 0.5, giving 4 * 0.5 * 2 / 2 = child 2, the same as at time 0.5.
        if (fPhase > m_fPeriod * 0.5f) fPhase = m_fPeriod - fPhase;
        fX = static_cast<float>(uiCount) * fPhase * 2.0f;
    } else {
        fX = static_cast<float>(uiCount) * fPhase;
    }
    const float fIndex = fX / m_fPeriod;
    std::uint32_t uiIndex;
    if (!(fIndex >= 0.0f)) {
        uiIndex = 0;  // a time that is not a number
    } else {
        // Limited before the cast, as converting a float too large for the integer type is
        // undefined.
        uiIndex = fIndex >= static_cast<float>(uiCount) ? uiCount : static_cast<std::uint32_t>(fIndex);
    }
    // At the turning point of a bounce the index equals uiCount, so it is held at the last child.
    m_iIndex = static_cast<int>(uiIndex < uiCount - 1 ? uiIndex : uiCount - 1);
}

void QmFltAnimationNode::DrawVisible(QmCamera* pkCamera) {
    SelectChildAt(m_fLastUpdateTime);
    QmSwitchNode::DrawVisible(pkCamera);
}

void QmFltAnimationNode::AddChild(QmAVObject* pkChild, bool bUseFreeSlot) {
    QmSwitchNode::AddChild(pkChild, bUseFreeSlot);
    // The first child is selected at once, without waiting for a draw.
    if (m_kChildren.NonNullCount() == 1) m_iIndex = 0;
}

QmRef<QmAVObject> QmFltAnimationNode::ReplaceChildAt(std::uint32_t uiIndex, QmAVObject* pkChild) {
    QmRef<QmAVObject> spOld = QmSwitchNode::ReplaceChildAt(uiIndex, pkChild);
    if (m_kChildren.NonNullCount() == 1) m_iIndex = 0;
    return spOld;
}

void QmFltAnimationNode::LoadFromStream(QmStream& kStream) {
    QmSwitchNode::LoadFromStream(kStream);
    kStream.Read(m_fPeriod);
}

void QmFltAnimationNode::SaveToStream(QmStream& kStream) {
    QmSwitchNode::SaveToStream(kStream);
    kStream.Write(m_fPeriod);
}

bool QmFltAnimationNode::IsSameAs(const QmObject* pkOther) const {
    if (!QmSwitchNode::IsSameAs(pkOther)) return false;
    const QmFltAnimationNode* pkFlip = QmDynamicCast<QmFltAnimationNode>(pkOther);
    return pkFlip && m_fPeriod == pkFlip->m_fPeriod && GetBounce() == pkFlip->GetBounce();
}

void QmFltAnimationNode::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmSwitchNode::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmFltAnimationNode"));
    kStrings.push_back(MakeDebugFloatLine("m_fPeriod", m_fPeriod));
    kStrings.push_back(MakeDebugBoolLine("m_bBounce", GetBounce()));
}

QmObject* QmFltAnimationNode::MakeDuplicate() {
    QmFltAnimationNode* pkClone = new QmFltAnimationNode;
    CopyMembers(pkClone);
    pkClone->m_fPeriod = m_fPeriod;
    return pkClone;
}

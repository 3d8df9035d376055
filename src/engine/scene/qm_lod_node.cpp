/*
 * Chooses one child per draw by comparing the squared camera distance with squared world ranges.
 * UpdateWorldTransform derives the world centre and the squared limits from the node-frame values,
 * and DrawVisible reads them. A transform update must therefore come after a change to the ranges
 * or centre and before the next draw. The chosen index stays in m_iIndex, where QmSwitchNode finds
 * it.
 */
#include "engine/scene/qm_lod_node.h"

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmLODNode, QmSwitchNode)
QM_IMPLEMENT_CREATE_FUNCTION(QmLODNode)

QmLODNode::QmLODNode() : m_kRanges(1) { m_iIndex = 0; }

// pfNearFar holds near and far in turn, so it must have 2 * uiCount floats. The squared world
// limits start at zero, and an empty range [0, 0) matches no distance until the next transform
// update.
void QmLODNode::SetRanges(const float* pfNearFar, std::uint32_t uiCount) {
    m_kRanges.assign(uiCount, Range{});
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        m_kRanges[i].m_fNear = pfNearFar[2 * i];
        m_kRanges[i].m_fFar = pfNearFar[2 * i + 1];
    }
}

void QmLODNode::UpdateWorldTransform() {
    QmSwitchNode::UpdateWorldTransform();
    const float fScale = m_kWorld.m_fScale;
    m_kWorldCenter = m_kWorld.m_kTranslate + m_kWorld.m_kRotate * (m_kCenter * fScale);
    // Only the entries the table has: walking every child slot would write past the table when
    // a node has more children than ranges.
    for (Range& kRange : m_kRanges) {
        // Squared limits spare the draw a square root. With scale 2, a range of 10 to 20 becomes
        // 400 to 1600.
        const float fNear = kRange.m_fNear * fScale;
        const float fFar = kRange.m_fFar * fScale;
        kRange.m_fWorldNear2 = fNear * fNear;
        kRange.m_fWorldFar2 = fFar * fFar;
    }
}

void QmLODNode::DrawVisible(QmCamera* pkCamera) {
    const QmPoint3 kDiff = m_kWorldCenter - pkCamera->GetWorldLocation();
    const float fAdjust = pkCamera->GetLODAdjust();
    // The adjustment scales the distance, so it is squared too. At distance 30 the value is 900,
    // inside 400 to 1600; an adjustment of 2 makes it 3600, outside that range.
    const float fDistance2 = kDiff.Dot(kDiff) * (fAdjust * fAdjust);
    std::uint32_t uiTop = m_kChildren.UsedTop();
    // Children beyond the range table are left out, which keeps the index below valid for
    // m_kRanges.
    if (uiTop > m_kRanges.size()) uiTop = static_cast<std::uint32_t>(m_kRanges.size());
    // The index stays -1 if no range matches, so the previous draw's choice does not linger.
    m_iIndex = -1;
    // Counting down makes the highest index win where ranges overlap. The test comes before the
    // decrement, so a count of zero ends the loop without wrapping.
    for (std::uint32_t i = uiTop; i-- > 0;) {
        if (m_kRanges[i].m_fWorldNear2 <= fDistance2 && fDistance2 < m_kRanges[i].m_fWorldFar2) {
            m_iIndex = static_cast<int>(i);
            break;
        }
    }
    QmSwitchNode::DrawVisible(pkCamera);
}

void QmLODNode::LoadFromStream(QmStream& kStream) {
    QmSwitchNode::LoadFromStream(kStream);
    kStream.ReadValue(m_kCenter);
    std::uint32_t uiCount = 0;
    kStream.Read(uiCount);
    // Each entry is two 4-byte floats. The count is checked before the table is resized; on
    // failure the old table stays.
    if (!kStream.CheckArraySize(uiCount, 8, "level-of-detail ranges run past the file")) return;
    m_kRanges.assign(uiCount, Range{});
    for (Range& kRange : m_kRanges) {
        kStream.Read(kRange.m_fNear);
        kStream.Read(kRange.m_fFar);
    }
}

void QmLODNode::SaveToStream(QmStream& kStream) {
    QmSwitchNode::SaveToStream(kStream);
    kStream.WriteValue(m_kCenter);
    kStream.Write(static_cast<std::uint32_t>(m_kRanges.size()));
    for (const Range& kRange : m_kRanges) {
        kStream.Write(kRange.m_fNear);
        kStream.Write(kRange.m_fFar);
    }
}

bool QmLODNode::IsSameAs(const QmObject* pkOther) const {
    if (!QmSwitchNode::IsSameAs(pkOther)) return false;
    const QmLODNode* pkLod = QmDynamicCast<QmLODNode>(pkOther);
    // The squared world limits and the world centre are derived values and are not compared.
    if (!pkLod || m_kCenter != pkLod->m_kCenter || m_kRanges.size() != pkLod->m_kRanges.size()) return false;
    for (std::size_t i = 0; i < m_kRanges.size(); ++i) {
        if (m_kRanges[i].m_fNear != pkLod->m_kRanges[i].m_fNear || m_kRanges[i].m_fFar != pkLod->m_kRanges[i].m_fFar) {
            return false;
        }
    }
    return true;
}

void QmLODNode::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmSwitchNode::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmLODNode"));
    kStrings.push_back(m_kCenter.MakeDebugLine("m_kCenter"));
    for (const Range& kRange : m_kRanges) {
        kStrings.push_back(QmFormat("N=%g,WN^2=%g,F=%g,WF^2=%g", static_cast<double>(kRange.m_fNear),
                                    static_cast<double>(kRange.m_fWorldNear2), static_cast<double>(kRange.m_fFar),
                                    static_cast<double>(kRange.m_fWorldFar2)));
    }
}

QmObject* QmLODNode::MakeDuplicate() {
    QmLODNode* pkClone = new QmLODNode;
    CopyMembers(pkClone);
    pkClone->m_kCenter = m_kCenter;
    // This copies the squared world limits as well, but the world centre is not copied, so the
    // clone needs a transform update before it is drawn.
    pkClone->m_kRanges = m_kRanges;
    return pkClone;
}

bool QmLODNode::TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    if (GetUpdateOnlyActive()) return CollideActive(false, fDt, pkA, pkB) != 0;
    for (std::uint32_t i = 0; i < GetArrayCount(); ++i) {
        QmAVObject* pkChild = GetAt(i);
        // Child slots can be empty, and the first hit ends the test.
        if (pkChild && CollideChild(false, fDt, pkChild, pkA, pkB)) return true;
    }
    return false;
}

int QmLODNode::FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    if (GetUpdateOnlyActive()) return CollideActive(true, fDt, pkA, pkB);
    for (std::uint32_t i = 0; i < GetArrayCount(); ++i) {
        QmAVObject* pkChild = GetAt(i);
        // Only a result of 1 stops the search; after another result the next child is tried.
        if (pkChild && CollideChild(true, fDt, pkChild, pkA, pkB) == 1) return 1;
    }
    return 0;
}

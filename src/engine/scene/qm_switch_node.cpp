/*
 * Narrows the node's traversals to one child, picked by m_iIndex. Drawing and picking follow the
 * index alone, while updates, bound refits and collision tests also look at GetUpdateOnlyActive
 * and fall back to the QmNode versions when it is off. The update paths and DrawVisible share
 * m_uiUpdateCounter and m_kStamps: a child whose stamp equals the counter counts as current, and
 * any other value makes DrawVisible update it first. Calls that change the child list therefore
 * keep the stamps in step with the child slots.
 */
#include "engine/scene/qm_switch_node.h"

#include "engine/bounds/qm_collision_record.h"
#include "engine/scene/qm_pick_request.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSwitchNode, QmNode)
QM_IMPLEMENT_CREATE_FUNCTION(QmSwitchNode)

QmSwitchNode::QmSwitchNode() { SetUpdateOnlyActive(true); }

// Bounds come from the used range of child slots, so a stale or oversized index gives null just as
// -1 does. Callers still test the result before using it.
QmAVObject* QmSwitchNode::GetActiveChild() const {
    if (m_iIndex < 0 || static_cast<std::uint32_t>(m_iIndex) >= m_kChildren.UsedTop()) return nullptr;
    return m_kChildren.ItemAt(static_cast<std::uint32_t>(m_iIndex));
}

// Marks the active child as current for this counter value. Call it only once GetActiveChild has
// returned a child, because a negative index would be cast to a huge slot number.
void QmSwitchNode::StampActiveChild() {
    const std::uint32_t uiIndex = static_cast<std::uint32_t>(m_iIndex);
    if (uiIndex < m_kStamps.Capacity()) m_kStamps.PutAt(uiIndex, m_uiUpdateCounter);
}

// --- Updates -----------------------------------------------------------------------------------

void QmSwitchNode::UpdateDown(float fTime, bool bUpdateControllers) {
    // Kept in both modes, since DrawVisible replays this time and controller choice for a child
    // that missed the update.
    m_fLastUpdateTime = fTime;
    m_ucLastUpdateControllers = bUpdateControllers ? 1 : 0;
    if (!GetUpdateOnlyActive()) {
        QmNode::UpdateDown(fTime, bUpdateControllers);
        return;
    }
    // Advancing the counter makes the stamps from earlier updates stale in one step, without
    // visiting the inactive children. It happens even with no active child, so one chosen later is
    // still brought up to date.
    ++m_uiUpdateCounter;
    if (m_iIndex < 0) return;
    if (bUpdateControllers) UpdateOwnControllers(fTime, true);
    UpdateWorldTransform();
    QmAVObject* pkChild = GetActiveChild();
    if (!pkChild) return;
    pkChild->UpdateDown(fTime, bUpdateControllers);
    StampActiveChild();
    // With one child shown, its bound is the node's bound and no merging is needed. VISUAL_MASK
    // tells whether that bound means anything, so it is set from the child along with the copy.
    SetFlagBits(VISUAL_MASK, pkChild->HasWorldBound());
    m_kWorldBound = pkChild->GetWorldBound();
}

// Shared body of UpdateAnimated and UpdateAnimatedRigid when only the active child is updated. It
// leaves m_ucLastUpdateControllers alone, so a later catch-up draw uses the choice of the last
// UpdateDown.
void QmSwitchNode::UpdateActiveAnimated(float fTime, bool bRigidForm) {
    m_fLastUpdateTime = fTime;
    ++m_uiUpdateCounter;
    if (m_iIndex < 0) return;
    UpdateOwnControllers(fTime, GetFlagBits(PROPERTY_ANIMATED_MASK));
    UpdateWorldTransform();
    QmAVObject* pkChild = GetActiveChild();
    if (!pkChild) return;
    if (pkChild->GetFlags() & NEEDS_UPDATE_MASK) {
        // The rigid form is used if the caller asked for it or the child itself is flagged rigid;
        // a rigid request is thus passed down whatever the child's own flag says.
        if (bRigidForm || (pkChild->GetFlags() & RIGID_MASK)) {
            pkChild->UpdateAnimatedRigid(fTime);
        } else {
            pkChild->UpdateAnimated(fTime);
        }
    }
    // The stamp is set even when the child needed no animated update, which keeps DrawVisible from
    // running a full UpdateDown on it.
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

// Runs controllers only. The counter, stamps and stored time stay as they are, so this does not
// count as an update for DrawVisible.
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
        // Only the flag is cleared; m_kWorldBound keeps its old value and must not be read while
        // the flag is off.
        SetFlagBits(VISUAL_MASK, false);
    }
}

// Example: an update moves the counter from 4 to 5 and stamps child 0 with 5. If the index then
// changes to child 2, stamped 3, the draw sees 3 against 5, updates child 2 at the stored time and
// stamps it 5. Further draws before the next update skip that work.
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
    // The counter restarts at 1, so a stamp of 0 differs from it and the new child is updated
    // before its first draw.
    m_kStamps.Add(0);
}

// Moves an index past the end to the last used slot. If the used range shrinks from 3 to 2, index
// 2 becomes 1; if it shrinks to 0, the result is -1, meaning no child.
void QmSwitchNode::ClampIndexAfterRemoval() {
    if (m_iIndex >= 0 && static_cast<std::uint32_t>(m_iIndex) >= m_kChildren.UsedTop()) {
        m_iIndex = static_cast<int>(m_kChildren.UsedTop()) - 1;
    }
}

QmRef<QmAVObject> QmSwitchNode::RemoveChild(QmAVObject* pkChild) {
    m_uiUpdateCounter = 1;
    // The stamp goes first, because its position can only be found while the child still sits in
    // its slot.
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
        // Summed in 64 bits so that an index near the 32-bit limit cannot wrap to a small
        // capacity. For index 5 and a growth step of 1 the request is 6, just enough for slot 5.
        const std::uint64_t uiWanted = static_cast<std::uint64_t>(uiIndex) + m_kStamps.GrowBy();
        if (uiWanted <= 0xFFFFFFFFull) m_kStamps.Reserve(static_cast<std::uint32_t>(uiWanted));
    }
    if (uiIndex < m_kStamps.Capacity()) m_kStamps.PutAt(uiIndex, 0);
    return QmNode::ReplaceChildAt(uiIndex, pkChild);
}

// --- Stream, equality, debug, copy -------------------------------------------------------------

void QmSwitchNode::LoadFromStream(QmStream& kStream) {
    // Base data comes first and the index second, in the same order as SaveToStream; changing one
    // side alone would misread stored scenes.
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
    // Stamps, counter and last update time are left out of the comparison, as they describe update
    // progress and not content.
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

bool QmSwitchNode::Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) {
    const int iOwn = PickOwnBound(kOrigin, kDir, kRequest);
    // The node's own bound decides first: anything but PICK_GO_ON ends the pick here, and only
    // PICK_HIT counts as a hit.
    if (iOwn != PICK_GO_ON) return iOwn == PICK_HIT;
    if (m_iIndex < 0) return false;
    if (StopsAtFirstHit(kRequest)) return true;
    if (static_cast<std::uint32_t>(m_iIndex) >= GetArrayCount()) return false;
    QmRef<QmAVObject> spActive = GetAt(static_cast<std::uint32_t>(m_iIndex));
    return spActive && spActive->Pick(kOrigin, kDir, kRequest);
}

// The two sides swap: the other object becomes the one called, with pkB as its own entry and the
// child as its opponent. The new entry lives on the stack, so it is valid only during this call. A
// test result is folded to 0 or 1 to share the return type with a find.
int QmSwitchNode::CollideChild(bool bFind, float fDt, QmAVObject* pkChild, QmCollisionEntry* pkA,
                               QmCollisionEntry* pkB) {
    QmCollisionEntry kEntry;
    kEntry.m_pkOwner = pkA->m_pkOwner;
    kEntry.m_iMaxDepth = pkA->m_iMaxDepth;
    kEntry.m_iLeafSize = pkA->m_iLeafSize;
    kEntry.m_pkObject = pkChild;
    kEntry.m_eBoundState = 2;
    QmAVObject* pkOther = pkB->m_pkObject;
    if (bFind) return pkOther->FindCollisions(fDt, pkB, &kEntry);
    return pkOther->TestCollision(fDt, pkB, &kEntry) ? 1 : 0;
}

// Returns 0 when no child is active, which TestCollision turns into false and FindCollisions
// passes on as its result.
int QmSwitchNode::CollideActive(bool bFind, float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    if (m_iIndex < 0 || static_cast<std::uint32_t>(m_iIndex) >= GetArrayCount()) return 0;
    QmAVObject* pkActive = GetAt(static_cast<std::uint32_t>(m_iIndex));
    return pkActive ? CollideChild(bFind, fDt, pkActive, pkA, pkB) : 0;
}

bool QmSwitchNode::TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    if (!GetUpdateOnlyActive()) return QmNode::TestCollision(fDt, pkA, pkB);
    return CollideActive(false, fDt, pkA, pkB) != 0;
}

int QmSwitchNode::FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    if (!GetUpdateOnlyActive()) return QmNode::FindCollisions(fDt, pkA, pkB);
    return CollideActive(true, fDt, pkA, pkB);
}

// QmNode: scene-file form, equality, debug lines and duplication.

#include <vector>

#include "engine/scene/qm_dynamic_effect.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_stream.h"

namespace {
const std::uint32_t VERSION_4_1_0_8 = QmStream::PackVersion("4.1.0.8");
}  // namespace

// Reads just the link indices, children first and then effects. LinkRefs has to consume the two
// lists in this same order.
void QmNode::LoadFromStream(QmStream& kStream) {
    QmAVObject::LoadFromStream(kStream);
    kStream.ReadObjectRefList();
    kStream.ReadObjectRefList();
}

void QmNode::LinkRefs(QmStream& kStream) {
    QmAVObject::LinkRefs(kStream);
    const std::uint32_t uiCount = kStream.NextStoredCount();
    if (uiCount != 0) m_kChildren.Reserve(uiCount);
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        QmAVObject* pkChild = kStream.ResolveNextObjectRefAs<QmAVObject>();
        if (pkChild && !CanHoldChild(pkChild)) {
            // A node below itself would be its own ancestor: updates would never end.
            kStream.MarkDamaged("a node is linked below itself");
            // The slot is kept but left empty, so the children after it still land at their saved
            // indices.
            pkChild = nullptr;
        }
        ReplaceChildAt(i, pkChild);
    }
    LinkLoadedEffects(kStream);
}

// Rebuilds the effect list in its saved order. Newer files store it last to first, so a list A, B,
// C arrives as C, B, A and pushing each to the front restores A, B, C. Older files store A, B, C,
// which pushing to the back preserves.
void QmNode::LinkLoadedEffects(QmStream& kStream) {
    const std::uint32_t uiCount = kStream.NextStoredCount();
    const bool bHeadFirst = kStream.Version() < VERSION_4_1_0_8;
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        QmDynamicEffect* pkEffect = kStream.ResolveNextObjectRefAs<QmDynamicEffect>();
        // The reference has already been consumed at this point, so skipping a null or repeated
        // effect does not shift the ones that follow.
        if (!pkEffect || m_kEffects.Contains(pkEffect)) continue;
        if (bHeadFirst) {
            m_kEffects.PushBack(pkEffect);
        } else {
            m_kEffects.PushFront(pkEffect);
        }
        pkEffect->AddAffectedNode(this);
    }
}

bool QmNode::RegisterForSave(QmStream& kStream) {
    // False means the object is already in the save list. Stopping here keeps shared objects from
    // being walked twice and ends the recursion if links lead back to this node.
    if (!QmAVObject::RegisterForSave(kStream)) return false;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->RegisterForSave(kStream);
    }
    for (QmDynamicEffect* pkEffect : m_kEffects) pkEffect->RegisterForSave(kStream);
    return true;
}

void QmNode::SaveToStream(QmStream& kStream) {
    QmAVObject::SaveToStream(kStream);
    // Writes the used slot count, not the number of children: the loop also writes a reference for
    // each hole, and the loader expects one entry per slot.
    kStream.Write(m_kChildren.UsedTop());
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) kStream.WriteObjectRef(m_kChildren.ItemAt(i));
    const std::uint32_t uiEffects = m_kEffects.Count();
    kStream.Write(uiEffects);
    // Runs from last to first, the order LinkLoadedEffects reverses again by pushing to the front.
    for (std::uint32_t i = uiEffects; i-- > 0;) kStream.WriteObjectRef(m_kEffects.ItemAt(i));
}

bool QmNode::IsSameAs(const QmObject* pkOther) const {
    if (!QmAVObject::IsSameAs(pkOther)) return false;
    const QmNode* pkNode = QmDynamicCast<QmNode>(pkOther);
    if (!pkNode || HasWorldBound() != pkNode->HasWorldBound()) return false;
    if (m_kChildren.UsedTop() != pkNode->m_kChildren.UsedTop()) return false;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        const QmAVObject* pkA = m_kChildren.ItemAt(i);
        const QmAVObject* pkB = pkNode->m_kChildren.ItemAt(i);
        if (!pkA || !pkB) {
            // With at least one side null, the pointers are equal only when both are, so a hole
            // matches nothing but a hole in the same slot.
            if (pkA != pkB) return false;
        } else if (!pkA->IsSameAs(pkB)) {
            return false;
        }
    }
    // Equal counts also keep itOther in range during the loop. Effects are compared pairwise, so
    // the same effects in another order make the nodes differ.
    if (m_kEffects.Count() != pkNode->m_kEffects.Count()) return false;
    auto itOther = pkNode->m_kEffects.begin();
    for (QmDynamicEffect* pkEffect : m_kEffects) {
        if (!pkEffect->IsSameAs(*itOther)) return false;
        ++itOther;
    }
    return true;
}

void QmNode::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmAVObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmNode"));
    kStrings.push_back(MakeDebugBoolLine("m_bVisual", HasWorldBound()));
    int iIndex = 0;
    for (QmDynamicEffect* pkEffect : m_kEffects) {
        kStrings.push_back(MakeDebugPointerLine(QmFormat("effect[%d]", iIndex++).c_str(), pkEffect));
    }
}

QmObject* QmNode::MakeDuplicate() {
    QmNode* pkClone = new QmNode;
    CopyMembers(pkClone);
    return pkClone;
}

// Copies the children into the same slots, so X, hole, Y fills slots 0 and 2 of the clone. Effects
// are left to FixupDuplicate, since their own copies may not exist yet.
void QmNode::CopyMembers(QmNode* pkClone) const {
    QmAVObject::CopyMembers(pkClone);
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) {
            pkClone->ReplaceChildAt(i, static_cast<QmAVObject*>(pkChild->MakeDuplicate()));
        }
    }
}

void QmNode::FixupDuplicate() {
    QmAVObject::FixupDuplicate();
    if (QmNode* pkClone = QmDynamicCast<QmNode>(LookUpDuplicate(this))) {
        std::vector<QmDynamicEffect*> kEffects;
        for (QmDynamicEffect* pkEffect : m_kEffects) kEffects.push_back(pkEffect);
        // LinkEffect pushes to the front, so going backwards gives the clone the source's order.
        // The vector is there to allow that backward walk.
        for (auto it = kEffects.rbegin(); it != kEffects.rend(); ++it) {
            QmDynamicEffect* pkEffect = QmDynamicCast<QmDynamicEffect>(LookUpDuplicate(*it));
            // An effect that was not copied along with the tree is shared, so it affects both the
            // source and the clone.
            if (!pkEffect) pkEffect = *it;
            pkClone->LinkEffect(pkEffect);
        }
    }
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->FixupDuplicate();
    }
}

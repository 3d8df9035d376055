// QmNode: children, effect links, recursive updates, state pushes and drawing.

#include "engine/scene/qm_node.h"

#include <cassert>
#include <cstring>

#include "engine/bounds/qm_collision_traversal.h"
#include "engine/scene/qm_dynamic_effect.h"

QM_IMPLEMENT_TYPE_RECORD(QmNode, QmAVObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmNode)

QmNode::QmNode() { SetFlagBits(VISUAL_MASK, true); }

// Effects hold plain pointers back to this node, so they are unlinked before it goes. Children may
// outlive the node through other references, so each has its parent link cleared rather than just
// being released.
QmNode::~QmNode() {
    UnlinkAllEffects();
    for (std::uint32_t i = m_kChildren.UsedTop(); i-- > 0;) RemoveChildAt(i);
}

// --- Children ----------------------------------------------------------------------------------

bool QmNode::CanHoldChild(const QmAVObject* pkChild) const {
    // The walk starts at this node itself, so one loop rejects both the node and each of its
    // ancestors; a null child passes.
    for (const QmAVObject* pk = this; pk; pk = pk->GetParent()) {
        if (pk == pkChild) return false;
    }
    return true;
}

void QmNode::AddChild(QmAVObject* pkChild, bool bUseFreeSlot) {
    if (!pkChild) return;
    assert(CanHoldChild(pkChild) && "AddChild: a node cannot hold itself or an ancestor");
    // Held for the whole operation: the old parent may hold the only other reference.
    QmRef<QmAVObject> spChild = pkChild;
    pkChild->SetParent(this);
    std::uint32_t uiIndex;
    if (bUseFreeSlot) {
        uiIndex = m_kChildren.FirstEmpty();
        // An index at or past the capacity means there is no free slot, so room is made before
        // PutAt. With 3 slots used and a growth step of 1, the array is reserved to 4.
        if (uiIndex >= m_kChildren.Capacity()) m_kChildren.Reserve(m_kChildren.UsedTop() + m_kChildren.GrowBy());
        m_kChildren.PutAt(uiIndex, spChild);
    } else {
        uiIndex = m_kChildren.Add(spChild);
    }
    // A fixed-size child array (growBy 0) may have had no room.
    if (m_kChildren.ItemAt(uiIndex) != pkChild) pkChild->SetParentLink(nullptr);
}

QmRef<QmAVObject> QmNode::RemoveChild(QmAVObject* pkChild) {
    if (!pkChild) return nullptr;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (m_kChildren.SlotAt(i).Get() == pkChild) return RemoveChildAt(i);
    }
    return nullptr;
}

QmRef<QmAVObject> QmNode::RemoveChildAt(std::uint32_t uiIndex) {
    if (uiIndex >= m_kChildren.UsedTop()) return nullptr;
    // This reference keeps the child alive once its slot lets go, and it is what the caller
    // receives. An empty slot or an index past the used range gives null.
    QmRef<QmAVObject> spChild = m_kChildren.ItemAt(uiIndex);
    if (!spChild) return nullptr;
    spChild->SetParentLink(nullptr);
    m_kChildren.RemoveAt(uiIndex);
    return spChild;
}

// Puts a child, or null, in an exact slot and returns what was there. Loading and copying rely on
// this to keep indices, holes included, so an index beyond the used range extends the array
// instead of failing.
QmRef<QmAVObject> QmNode::ReplaceChildAt(std::uint32_t uiIndex, QmAVObject* pkChild) {
    assert((!pkChild || CanHoldChild(pkChild)) && "ReplaceChildAt: a node cannot hold itself or an ancestor");
    QmRef<QmAVObject> spChild = pkChild;
    if (uiIndex < m_kChildren.UsedTop()) {
        QmRef<QmAVObject> spOld = m_kChildren.ItemAt(uiIndex);
        // The old link is cleared before the new one is set because both may be the same object;
        // in the other order, putting a child back in its own slot would leave it without a
        // parent.
        if (spOld) spOld->SetParentLink(nullptr);
        if (pkChild) pkChild->SetParent(this);
        m_kChildren.PutAt(uiIndex, spChild);
        if (pkChild && m_kChildren.ItemAt(uiIndex) != pkChild) pkChild->SetParentLink(nullptr);
        return spOld;
    }
    if (pkChild) pkChild->SetParent(this);
    if (uiIndex >= m_kChildren.Capacity()) {
        // The sum is 64-bit so a huge index cannot wrap to a small reserve. Index 5 with a growth
        // step of 1 reserves 6 slots, just enough to hold it.
        const std::uint64_t uiWanted = static_cast<std::uint64_t>(uiIndex) + m_kChildren.GrowBy();
        if (uiWanted <= 0xFFFFFFFFull) m_kChildren.Reserve(static_cast<std::uint32_t>(uiWanted));
    }
    m_kChildren.PutAt(uiIndex, spChild);
    if (pkChild && m_kChildren.ItemAt(uiIndex) != pkChild) pkChild->SetParentLink(nullptr);
    return nullptr;
}

// --- Effects -----------------------------------------------------------------------------------

void QmNode::LinkEffect(QmDynamicEffect* pkEffect) {
    if (!pkEffect) return;
    // The check keeps an effect in the list once however often it is linked. New effects go to the
    // front, so code that must rebuild a given order links from the last to the first.
    if (!m_kEffects.Contains(pkEffect)) m_kEffects.PushFront(pkEffect);
    pkEffect->AddAffectedNode(this);
}

void QmNode::UnlinkEffect(QmDynamicEffect* pkEffect) {
    if (!pkEffect || !m_kEffects.Contains(pkEffect)) return;
    m_kEffects.Remove(pkEffect);
    pkEffect->RemoveAffectedNode(this);
}

// Ends because each pass takes the current head out of the list.
void QmNode::UnlinkAllEffects() {
    while (!m_kEffects.IsEmpty()) UnlinkEffect(m_kEffects.Head());
}

// Adds this node's effects to the state inherited from above. A node without effects passes the
// parent's state through untouched, which may be null. Otherwise bCopy decides whether the effects
// go into a copy or straight into the given state.
QmRef<QmDynamicEffectState> QmNode::UpdateEffectState(QmDynamicEffectState* pkParentState, bool bCopy) const {
    if (m_kEffects.IsEmpty()) return pkParentState;
    QmRef<QmDynamicEffectState> spState;
    if (!pkParentState) {
        spState = new QmDynamicEffectState;
    } else {
        spState = bCopy ? pkParentState->Copy() : pkParentState;
    }
    for (QmDynamicEffect* pkEffect : m_kEffects) spState->Add(pkEffect);
    return spState;
}

// Recurses to the root first, so effects are added from the top down. No copy is needed, as the
// state belongs to this call: if the root links A, its child nothing and this node B, the root
// creates the state with A, the child passes it on and B is added to that same object.
QmRef<QmDynamicEffectState> QmNode::ComputeEffectState() const {
    QmRef<QmDynamicEffectState> spParent = m_pkParent ? m_pkParent->ComputeEffectState() : nullptr;
    return UpdateEffectState(spParent, false);
}

void QmNode::PushEffectState(QmDynamicEffectState* pkState) {
    // Copies here because the caller's state is also handed to this node's siblings; adding to it
    // directly would let this node's effects reach their subtrees too.
    QmRef<QmDynamicEffectState> spState = UpdateEffectState(pkState, true);
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->PushEffectState(spState);
    }
}

void QmNode::PushPropertyState(QmPropertyState* pkState) {
    QmRef<QmPropertyState> spState = UpdatePropertyState(pkState, true);
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->PushPropertyState(spState);
    }
}

// --- Updates -----------------------------------------------------------------------------------

void QmNode::RefitOverChildren() {
    bool bFound = false;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        QmAVObject* pkChild = m_kChildren.ItemAt(i);
        if (!pkChild || !pkChild->HasWorldBound()) continue;
        // The first bound found replaces the old value instead of merging with it; otherwise the
        // bound could only grow from one update to the next.
        if (!bFound) {
            m_kWorldBound = pkChild->GetWorldBound();
            bFound = true;
        } else {
            m_kWorldBound.Merge(pkChild->GetWorldBound());
        }
    }
    // This bit is what HasWorldBound reports. When no child has a bound, m_kWorldBound keeps its
    // old value, so it must not be used while the bit is clear.
    SetFlagBits(VISUAL_MASK, bFound);
}

void QmNode::RefitWorldBound() { RefitOverChildren(); }

// Each level reads only the stored bounds of its direct children, so the refit has to run from
// here towards the root, and the children's own bounds must already be current.
void QmNode::UpdateUp() {
    RefitWorldBound();
    if (m_pkParent) m_pkParent->UpdateUp();
}

void QmNode::UpdateControllersAt(float fTime) {
    QmAVObject::UpdateControllersAt(fTime);
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->UpdateControllersAt(fTime);
    }
}

// The order matters: controllers run before the world transform is computed, children derive
// theirs from this node's, and the bound can be joined only after the children have updated.
void QmNode::UpdateDown(float fTime, bool bUpdateControllers) {
    if (bUpdateControllers) UpdateOwnControllers(fTime, true);
    UpdateWorldTransform();
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->UpdateDown(fTime, bUpdateControllers);
    }
    RefitOverChildren();
}

void QmNode::UpdateAnimated(float fTime) {
    UpdateOwnControllers(fTime, GetFlagBits(PROPERTY_ANIMATED_MASK));
    if (GetFlagBits(TRANSFORM_ANIMATED_MASK)) UpdateWorldTransform();
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        QmAVObject* pkChild = m_kChildren.ItemAt(i);
        // Relies on the flags left by ComputeUpdateFlags, which must be run again when controllers
        // or children change. A skipped child keeps its last bound, which still counts in the
        // refit below.
        if (!pkChild || !(pkChild->GetFlags() & NEEDS_UPDATE_MASK)) continue;
        if (pkChild->GetFlags() & RIGID_MASK) {
            pkChild->UpdateAnimatedRigid(fTime);
        } else {
            pkChild->UpdateAnimated(fTime);
        }
    }
    RefitOverChildren();
}

// The cheaper path for a subtree in which nothing moves relative to this node. Instead of joining
// the children's bounds it carries the stored model bound along with the world transform, so
// StoreModelBound must have run beforehand.
void QmNode::UpdateAnimatedRigid(float fTime) {
    UpdateOwnControllers(fTime, GetFlagBits(PROPERTY_ANIMATED_MASK));
    if (GetFlagBits(TRANSFORM_ANIMATED_MASK)) {
        UpdateWorldTransform();
        m_kWorldBound.Transform(m_kModelBound, m_kWorld);
    }
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        QmAVObject* pkChild = m_kChildren.ItemAt(i);
        if (pkChild && (pkChild->GetFlags() & NEEDS_UPDATE_MASK)) pkChild->UpdateAnimatedRigid(fTime);
    }
}

// Passes down whether this node or an ancestor moves, and gathers from below whether something
// needs updating and whether the subtree is rigid. Take nodes R, A and B in a chain where only A's
// transform is animated. B and A are both marked as moving and rigid, but A reports non-rigid to
// R. R then needs updates without moving itself, refits its bound, and sends A down the rigid
// path.
void QmNode::ComputeUpdateFlags(bool& bNeedsUpdate, bool bParentTransformAnimated, bool& bRigid) {
    const bool bOwn = AnyControllerAnimatesTransform();
    if (!bParentTransformAnimated) bParentTransformAnimated = bOwn;
    bNeedsUpdate = bParentTransformAnimated;
    bRigid = true;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        QmAVObject* pkChild = m_kChildren.ItemAt(i);
        if (!pkChild) continue;
        bool bChildNeeds = false;
        bool bChildRigid = true;
        pkChild->ComputeUpdateFlags(bChildNeeds, bParentTransformAnimated, bChildRigid);
        if (bChildNeeds) bNeedsUpdate = true;
        if (!bChildRigid) bRigid = false;
    }
    const bool bPropertyAnimated = AnyPropertyHasControllers();
    // Any controller calls for updates, even one that does not animate the transform.
    if (bPropertyAnimated || FirstController()) bNeedsUpdate = true;
    SetFlagBits(NEEDS_UPDATE_MASK, bNeedsUpdate);
    SetFlagBits(TRANSFORM_ANIMATED_MASK, bParentTransformAnimated);
    SetFlagBits(PROPERTY_ANIMATED_MASK, bPropertyAnimated);
    SetFlagBits(RIGID_MASK, bRigid);
    // The node moving itself makes its parent's subtree non-rigid.
    if (bOwn) bRigid = false;
}

// Expresses the current world bound in the node's own frame, so world transforms and bounds must
// be up to date. With no rotation and scale 1, a node at x = 10 whose bound is centred at x = 12
// stores x = 2; moved to x = 20, the rigid update puts the centre at x = 22.
void QmNode::StoreModelBound() {
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->StoreModelBound();
    }
    QmXform kInverse;
    m_kWorld.Invert(kInverse);
    m_kModelBound.Transform(m_kWorldBound, kInverse);
}

void QmNode::TransformInLocalFrame(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, bool bWithLocal,
                                   QmMatrix3x3& kR, QmPoint3& kT) const {
    kR = kRotate;
    kT = kTranslate;
    if (bWithLocal) {
        const QmMatrix3x3& kL = m_kLocal.m_kRotate;
        const QmPoint3& kLt = m_kLocal.m_kTranslate;
        // Finds the transform which, applied before the local one, equals applying the given one
        // after it. Take a half turn about z with no translation, and a local transform of x = 3,
        // scale 2 and no rotation: the new translation is (-3 - 3) / 2 = -3. Local point 1 then
        // goes to -1 - 3 = -4 and on to 2 * -4 + 3 = -5, which is point 5 turned. The scale must
        // not be 0.
        kR = kL.TransposeTimesMatrix(kRotate * kL);
        kT = kL.TransposeTimes(kRotate * kLt + kTranslate - kLt) * (1.0f / m_kLocal.m_fScale);
    }
}

void QmNode::ApplyTransform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, bool bWithLocal) {
    QmMatrix3x3 kR;
    QmPoint3 kT;
    TransformInLocalFrame(kRotate, kTranslate, bWithLocal, kR, kT);
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        // The node's own transform stays as it is; the change is handed down to the children. They
        // always get true, because kR and kT are now in this node's frame and each child must
        // still convert them to its own.
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->ApplyTransform(kR, kT, true);
    }
}

// Defines an operation that a node merely passes to its children; it fits only those without
// arguments.
#define QM_NODE_FORWARD(Operation)                                                   \
    void QmNode::Operation() {                                                       \
        for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {                  \
            if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->Operation();   \
        }                                                                            \
    }
QM_NODE_FORWARD(CreateWorldVertices)
QM_NODE_FORWARD(UpdateWorldVertices)
QM_NODE_FORWARD(DestroyWorldVertices)
QM_NODE_FORWARD(CreateWorldNormals)
QM_NODE_FORWARD(UpdateWorldNormals)
QM_NODE_FORWARD(DestroyWorldNormals)
QM_NODE_FORWARD(DestroyCollisionTree)
#undef QM_NODE_FORWARD

void QmNode::BuildCollisionTree(int iLeafSize) {
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->BuildCollisionTree(iLeafSize);
    }
}

void QmNode::UpdateCollisionVolumes() {
    QmAVObject::UpdateCollisionVolumes();
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->UpdateCollisionVolumes();
    }
}

QmAVObject* QmNode::FindObjectByName(const char* pcName) {
    // The node is tested before its children and the children in slot order, so with duplicate
    // names the first in depth-first order wins.
    if (QmAVObject* pkFound = QmAVObject::FindObjectByName(pcName)) return pkFound;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        QmAVObject* pkChild = m_kChildren.ItemAt(i);
        if (!pkChild) continue;
        if (QmAVObject* pkFound = pkChild->FindObjectByName(pcName)) return pkFound;
    }
    return nullptr;
}

void QmNode::DrawVisible(QmCamera* pkCamera) {
    // Without a bound no child had one at the last refit, so the whole subtree is skipped.
    if (!HasWorldBound()) return;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (QmAVObject* pkChild = m_kChildren.ItemAt(i)) pkChild->CullAndDraw(pkCamera);
    }
}

bool QmNode::TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    return QmCollisionTraversal(pkA, pkB, fDt).TestAll();
}

int QmNode::FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    // Only a result of exactly 1 from the traversal is reported as a collision; every other value
    // becomes 0.
    return QmCollisionTraversal(pkA, pkB, fDt).FindAll() == 1 ? 1 : 0;
}

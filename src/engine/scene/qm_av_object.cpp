// QmAVObject: parent link, properties, transforms, updates, state pushes and culling.

#include "engine/scene/qm_av_object.h"

#include <cstring>

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_node.h"

QM_IMPLEMENT_TYPE_RECORD(QmAVObject, QmObjectNET)

QmAVObject::QmAVObject() = default;

// Properties are only released, as others may still hold them, while the two volumes are owned and
// deleted outright.
QmAVObject::~QmAVObject() {
    m_kProperties.RemoveAll();
    DeleteVolumes();
}

// Takes this object out of the old parent's children but does not add it to those of pkNode. Null
// leaves it without a parent.
void QmAVObject::SetParent(QmNode* pkNode) {
    // The old parent may hold the only reference; keep this object alive until the link is set,
    // or releasing it first would leave the next line writing through a freed pointer.
    QmRef<QmAVObject> spHold = m_pkParent ? this : nullptr;
    if (m_pkParent) {
        QmRef<QmAVObject> spOld = m_pkParent->RemoveChild(this);
    }
    m_pkParent = pkNode;
}

// --- Properties --------------------------------------------------------------------------------

void QmAVObject::AddProperty(QmProperty* pkProperty) { m_kProperties.PushFront(pkProperty); }

// Gives the first match from the front of the list, or null. The pointer carries no reference of
// its own.
QmProperty* QmAVObject::FindPropertyOfKind(int iKind) const {
    for (const QmRef<QmProperty>& spProperty : m_kProperties) {
        if (spProperty->PropertyKind() == iKind) return spProperty;
    }
    return nullptr;
}

QmRef<QmProperty> QmAVObject::DetachPropertyOfKind(int iKind) {
    if (iKind < 0 || iKind >= QmProperty::MAX_TYPES) return nullptr;
    return m_kProperties.RemoveFirstIf(
        [iKind](const QmRef<QmProperty>& spProperty) { return spProperty->PropertyKind() == iKind; });
}

void QmAVObject::DetachProperty(QmProperty* pkProperty) {
    QmRef<QmProperty> spRemoved = m_kProperties.Remove(pkProperty);
}

bool QmAVObject::AnyPropertyHasControllers() const {
    for (const QmRef<QmProperty>& spProperty : m_kProperties) {
        if (spProperty->HasControllers()) return true;
    }
    return false;
}

bool QmAVObject::AnyControllerAnimatesTransform() const {
    for (QmTimeController* pk = FirstController(); pk; pk = pk->GetNext()) {
        if (pk->IsTransformController()) return true;
    }
    return false;
}

// --- Transforms and updates --------------------------------------------------------------------

void QmAVObject::UpdateWorldTransform() {
    if (m_pkParent) {
        const QmXform& kParent = m_pkParent->m_kWorld;
        // The parent's world transform must already be up to date, so a branch has to be updated
        // from the top down.
        m_kWorld = kParent * m_kLocal;
        // With the switch off, an object with a parent keeps the world velocity it had; one
        // without a parent gets it refreshed either way.
        if (ms_bWorldVelocity) {
            m_kWorldVelocity = m_pkParent->m_kWorldVelocity + kParent.m_kRotate * m_kLocalVelocity;
        }
    } else {
        m_kWorld = m_kLocal;
        m_kWorldVelocity = m_kLocalVelocity;
    }
}

void QmAVObject::UpdateOwnControllers(float fTime, bool bPropertiesToo) {
    if (bPropertiesToo) {
        for (const QmRef<QmProperty>& spProperty : m_kProperties) {
            if (spProperty->HasControllers()) spProperty->UpdateControllers(fTime);
        }
    }
    for (QmTimeController* pk = FirstController(); pk; pk = pk->GetNext()) pk->Update(fTime);
}

void QmAVObject::UpdateControllersAt(float fTime) { UpdateOwnControllers(fTime, true); }

// The order matters: controllers may change the local transform, the world transform is built from
// it, and the bound is refitted last.
void QmAVObject::UpdateDown(float fTime, bool bUpdateControllers) {
    if (bUpdateControllers) UpdateOwnControllers(fTime, true);
    UpdateWorldTransform();
    RefitWorldBound();
}

// Relies on the flags left by ComputeUpdateFlags. If they say no property is animated, controllers
// attached to one since then do not run until the flags are computed again.
void QmAVObject::UpdateAnimated(float fTime) {
    UpdateOwnControllers(fTime, GetFlagBits(PROPERTY_ANIMATED_MASK));
    if (GetFlagBits(TRANSFORM_ANIMATED_MASK)) {
        UpdateWorldTransform();
        RefitWorldBound();
    }
}

// bRigid reports on this object's own controllers alone, while the transform flag also counts the
// ancestors. With an animated parent and no controllers here, bNeedsUpdate and bRigid both come
// back true, and the transform bit is set but the property bit cleared.
void QmAVObject::ComputeUpdateFlags(bool& bNeedsUpdate, bool bParentTransformAnimated, bool& bRigid) {
    const bool bOwn = AnyControllerAnimatesTransform();
    bRigid = !bOwn;
    bParentTransformAnimated = bParentTransformAnimated || bOwn;
    const bool bPropertyAnimated = AnyPropertyHasControllers();
    bNeedsUpdate = bPropertyAnimated || bParentTransformAnimated || FirstController() != nullptr;
    SetFlagBits(NEEDS_UPDATE_MASK, bNeedsUpdate);
    SetFlagBits(TRANSFORM_ANIMATED_MASK, bParentTransformAnimated);
    SetFlagBits(PROPERTY_ANIMATED_MASK, bPropertyAnimated);
    SetFlagBits(RIGID_MASK, true);
}

QmAVObject* QmAVObject::FindObjectByName(const char* pcName) {
    const char* pcOwn = NameString();
    if (pcOwn && pcName && std::strcmp(pcOwn, pcName) == 0) return this;
    return nullptr;
}

void QmAVObject::UpdateBranch(float fTime, bool bUpdateControllers) {
    UpdateDown(fTime, bUpdateControllers);
    if (m_pkParent) m_pkParent->UpdateUp();
}

// --- Render state ------------------------------------------------------------------------------

QmRef<QmPropertyState> QmAVObject::ComputePropertyState() const {
    // Recursion reaches the topmost object first, which starts from a new state; each level then
    // sets its own properties on what came from above.
    QmRef<QmPropertyState> spState = m_pkParent ? m_pkParent->ComputePropertyState()
                                                : QmRef<QmPropertyState>(new QmPropertyState);
    return UpdatePropertyState(spState, false);
}

// Without properties the parent's state itself is returned, so objects can share it. With bCopy
// true the changes go into a copy; with false they are written into pkParentState, so other
// holders of that state would see them.
QmRef<QmPropertyState> QmAVObject::UpdatePropertyState(QmPropertyState* pkParentState, bool bCopy) const {
    if (m_kProperties.IsEmpty()) return pkParentState;
    QmRef<QmPropertyState> spState = bCopy ? new QmPropertyState(*pkParentState) : pkParentState;
    for (const QmRef<QmProperty>& spProperty : m_kProperties) {
        spState->SetAt(spProperty->PropertyKind(), spProperty);
    }
    return spState;
}

void QmAVObject::RebuildPropertyState() {
    QmRef<QmPropertyState> spState = m_pkParent ? m_pkParent->ComputePropertyState()
                                                : QmRef<QmPropertyState>(new QmPropertyState);
    PushPropertyState(spState);
}

namespace {
QmRef<QmDynamicEffectState>& LastEffectStateSlot() {
    // Released once at process exit.
    static QmRef<QmDynamicEffectState> s_spLast;
    return s_spLast;
}
}  // namespace

QmDynamicEffectState* QmAVObject::LastEffectState() { return LastEffectStateSlot(); }

void QmAVObject::SetLastEffectState(QmDynamicEffectState* pkState) { LastEffectStateSlot() = pkState; }

void QmAVObject::ClearLastEffectState() { LastEffectStateSlot() = nullptr; }

void QmAVObject::RebuildEffectState() {
    // Clearing first keeps this rebuild from sharing a state left by an earlier one; clearing
    // again at the end drops the slot's reference.
    ClearLastEffectState();
    QmRef<QmDynamicEffectState> spState = m_pkParent ? m_pkParent->ComputeEffectState() : nullptr;
    PushEffectState(spState);
    ClearLastEffectState();
}

// --- Culling and picking -----------------------------------------------------------------------

void QmAVObject::CullAndDraw(QmCamera* pkCamera) {
    if (GetAppCulled()) return;
    // Records the plane bits set by this call, so that they alone are cleared at the end and an
    // ancestor's bits stay.
    std::uint32_t auiLocal[4] = {0, 0, 0, 0};
    std::uint32_t* puiMask = pkCamera->PlaneMask();
    bool bVisible = true;
    const std::uint32_t uiCount = pkCamera->ActivePlaneCount();
    for (std::uint32_t i = uiCount; i-- > 0;) {
        // A set bit means an enclosing bound was already found wholly on the positive side of this
        // plane. Plane 37, for instance, is bit 5 of word 1; four words cover 128 planes.
        if (puiMask[i >> 5] & (1u << (i & 31))) continue;
        const int iSide = m_kWorldBound.WhichSide(pkCamera->ActivePlane(i));
        if (iSide == QmBoundSphere::SIDE_NEGATIVE) {
            bVisible = false;
            break;
        }
        if (iSide == QmBoundSphere::SIDE_POSITIVE) {
            puiMask[i >> 5] |= 1u << (i & 31);
            auiLocal[i >> 5] |= 1u << (i & 31);
        }
    }
    if (bVisible) DrawVisible(pkCamera);
    // Runs for a rejected object too, since planes may have been marked before the one that
    // rejected it; a leftover bit would make the next object skip that plane.
    for (int i = 0; i < 4; ++i) puiMask[i] &= ~auiLocal[i];
}

bool QmAVObject::RayHitsWorldBound(const QmPoint3& kOrigin, const QmPoint3& kDir) const {
    const QmPoint3 kDiff = kOrigin - m_kWorldBound.m_kCenter;
    // fC is the squared distance from the centre less the squared radius, so zero or less means
    // the ray starts inside or on the sphere.
    const float fC = kDiff.Dot(kDiff) - m_kWorldBound.m_fRadius * m_kWorldBound.m_fRadius;
    if (fC <= 0.0f) return true;
    const float fB = kDiff.Dot(kDir);
    if (fB >= 0.0f) return false;
    // Discriminant test without a root or division, so kDir need not have unit length. With radius
    // 1 at the origin and direction (1, 0, 0), a start at (-3, 2, 0) gives fC 12 and fB -3, and 12
    // > 9 is a miss; a start at (-3, 0, 0) gives 8 against 9, a hit.
    return !(fC * kDir.Dot(kDir) > fB * fB);
}

// QmCamera: scene-file form, equality, debug lines and duplication.

#include <unordered_set>
#include <vector>

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_render_state_local.h"
#include "engine/scene/qm_stream.h"

namespace {
// Files before this version have no screen-texture list.
const std::uint32_t VERSION_4_1_0_4 = QmStream::PackVersion("4.1.0.4");

// Resolves a stored list of links into the list (each appended at the used top).
template <class T>
void LinkScreenItems(QmStream& kStream, std::vector<QmRef<T>>& kItems) {
    // The count was stored by ReadObjectRefList during loading. Counts and links are taken back in
    // the order they were read, so each list must be resolved exactly once and in its turn.
    const std::uint32_t uiCount = kStream.NextStoredCount();
    for (std::uint32_t i = 0; i < uiCount; ++i) kItems.emplace_back(kStream.ResolveNextObjectRefAs<T>());
}

template <class T>
void WriteScreenItems(QmStream& kStream, const std::vector<QmRef<T>>& kItems) {
    // The count includes emptied slots, and the loop writes one link for each slot, so the count
    // and the number of links that follow it agree.
    kStream.Write(static_cast<std::uint32_t>(kItems.size()));
    for (const QmRef<T>& spItem : kItems) kStream.WriteObjectRef(spItem);
}

template <class T>
bool SameScreenItems(const std::vector<QmRef<T>>& kA, const std::vector<QmRef<T>>& kB) {
    // Lists are compared slot by slot, so order and gaps matter: an item followed by an empty slot
    // differs from the item alone (sizes 2 and 1), and an empty slot matches only another empty
    // slot.
    if (kA.size() != kB.size()) return false;
    for (std::size_t i = 0; i < kA.size(); ++i) {
        if (!kA[i] || !kB[i]) {
            if (kA[i] || kB[i]) return false;
        } else if (!kA[i]->IsSameAs(kB[i])) {
            return false;
        }
    }
    return true;
}
}  // namespace

void QmCamera::LoadFromStream(QmStream& kStream) {
    // The base part comes first, then frustum, viewport, distance scale and links, in the order
    // SaveToStream writes them; changing one side alone would misread every later field. The axes,
    // planes and matrix are not in the file.
    QmAVObject::LoadFromStream(kStream);
    float afFrustum[6];
    kStream.ReadFloats(afFrustum, 6);
    m_kFrustum = Frustum{afFrustum[0], afFrustum[1], afFrustum[2], afFrustum[3], afFrustum[4], afFrustum[5]};
    float afPort[4];
    kStream.ReadFloats(afPort, 4);
    m_kPort = Viewport{afPort[0], afPort[1], afPort[2], afPort[3]};
    kStream.Read(m_fLODAdjust);
    // Links are only noted here, as scene root, polygons, then textures. LinkRefs must resolve
    // them in the same order.
    kStream.ReadObjectRef();
    kStream.ReadObjectRefList();
    if (kStream.Version() >= VERSION_4_1_0_4) kStream.ReadObjectRefList();
}

void QmCamera::LinkRefs(QmStream& kStream) {
    QmAVObject::LinkRefs(kStream);
    // Taken by reference only once the whole file is linked (AfterLink): a ring of references
    // through the camera must be seen first, and a load that fails before then must not keep one.
    m_pkLinkedScene = kStream.ResolveNextObjectRefAs<QmAVObject>();
    LinkScreenItems(kStream, m_kScreenPolygons);
    if (kStream.Version() >= VERSION_4_1_0_4) LinkScreenItems(kStream, m_kScreenTextures);
}

bool QmCamera::SceneLeadsBackHere(const QmAVObject* pkScene) const {
    // A depth-first walk with its own stack instead of recursion, so a deep scene cannot exhaust
    // the call stack. The seen set makes it end on rings and visits a shared subtree once.
    std::vector<const QmAVObject*> kPending{pkScene};
    std::unordered_set<const QmAVObject*> kSeen;
    while (!kPending.empty()) {
        const QmAVObject* pkObject = kPending.back();
        kPending.pop_back();
        if (!pkObject || !kSeen.insert(pkObject).second) continue;
        if (pkObject == this) return true;
        if (const QmCamera* pkCamera = QmDynamicCast<QmCamera>(pkObject)) {
            // Both roots are followed because another camera of the same load may not have had its
            // AfterLink yet. Say cameras A and B each lie under the other's root: A's AfterLink
            // reaches B, follows B's pending root back to A and drops A's link. B's AfterLink then
            // finds A with neither root and keeps its own, so one link survives and no ring forms.
            kPending.push_back(pkCamera->m_spScene);
            kPending.push_back(pkCamera->m_pkLinkedScene);
        }
        if (const QmNode* pkNode = QmDynamicCast<QmNode>(pkObject)) {
            for (std::uint32_t i = 0; i < pkNode->GetArrayCount(); ++i) kPending.push_back(pkNode->GetAt(i));
        }
    }
    return false;
}

void QmCamera::AfterLink() {
    QmAVObject::AfterLink();
    // A scene root that holds this camera (itself, an ancestor, or through other cameras' roots)
    // would form a ring of references that is never freed: such a file link is not kept.
    if (m_pkLinkedScene && !SceneLeadsBackHere(m_pkLinkedScene)) m_spScene = m_pkLinkedScene;
    // Cleared whether or not the link was kept: the pointer holds no reference, and later walks
    // from other cameras must not follow a link that was dropped.
    m_pkLinkedScene = nullptr;
}

bool QmCamera::RegisterForSave(QmStream& kStream) {
    // When the base answers false the walk stops here, and neither the scene nor the screen items
    // are registered through this camera.
    if (!QmAVObject::RegisterForSave(kStream)) return false;
    if (m_spScene) m_spScene->RegisterForSave(kStream);
    for (const QmRef<QmScreenPolygon>& spPolygon : m_kScreenPolygons)
        if (spPolygon) spPolygon->RegisterForSave(kStream);
    for (const QmRef<QmScreenTexture>& spTexture : m_kScreenTextures)
        if (spTexture) spTexture->RegisterForSave(kStream);
    return true;
}

void QmCamera::SaveToStream(QmStream& kStream) {
    QmAVObject::SaveToStream(kStream);
    const float afFrustum[6] = {m_kFrustum.m_fLeft,   m_kFrustum.m_fRight, m_kFrustum.m_fTop,
                                m_kFrustum.m_fBottom, m_kFrustum.m_fNear,  m_kFrustum.m_fFar};
    kStream.WriteFloats(afFrustum, 6);
    const float afPort[4] = {m_kPort.m_fLeft, m_kPort.m_fRight, m_kPort.m_fTop, m_kPort.m_fBottom};
    kStream.WriteFloats(afPort, 4);
    kStream.Write(m_fLODAdjust);
    kStream.WriteObjectRef(m_spScene);
    WriteScreenItems(kStream, m_kScreenPolygons);
    WriteScreenItems(kStream, m_kScreenTextures);
}

bool QmCamera::IsSameAs(const QmObject* pkOther) const {
    // Compares what the camera saves except its scene root, so two cameras that look at different
    // scenes can be equal. The renderer, the culling planes and the derived axes are left out too.
    if (!QmAVObject::IsSameAs(pkOther)) return false;
    const QmCamera* pkCamera = QmDynamicCast<QmCamera>(pkOther);
    if (!pkCamera) return false;
    const Frustum& kA = m_kFrustum;
    const Frustum& kB = pkCamera->m_kFrustum;
    const Viewport& kP = m_kPort;
    const Viewport& kQ = pkCamera->m_kPort;
    return QmSameFloat(kA.m_fLeft, kB.m_fLeft) && QmSameFloat(kA.m_fRight, kB.m_fRight) &&
           QmSameFloat(kA.m_fTop, kB.m_fTop) && QmSameFloat(kA.m_fBottom, kB.m_fBottom) &&
           QmSameFloat(kA.m_fNear, kB.m_fNear) && QmSameFloat(kA.m_fFar, kB.m_fFar) &&
           QmSameFloat(kP.m_fLeft, kQ.m_fLeft) && QmSameFloat(kP.m_fRight, kQ.m_fRight) &&
           QmSameFloat(kP.m_fTop, kQ.m_fTop) && QmSameFloat(kP.m_fBottom, kQ.m_fBottom) &&
           QmSameFloat(m_fLODAdjust, pkCamera->m_fLODAdjust) &&
           SameScreenItems(m_kScreenPolygons, pkCamera->m_kScreenPolygons) &&
           SameScreenItems(m_kScreenTextures, pkCamera->m_kScreenTextures);
}

void QmCamera::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmAVObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmCamera"));
    const Frustum& kF = m_kFrustum;
    // Near and far are printed first, unlike the struct and the file, which put them last.
    kStrings.push_back(QmFormat("%s = (N=%g,F=%g,L=%g,R=%g,T=%g,B=%g)", "m_kFrustum", kF.m_fNear, kF.m_fFar,
                                kF.m_fLeft, kF.m_fRight, kF.m_fTop, kF.m_fBottom));
    kStrings.push_back(QmFormat("%s = (L=%g,R=%g,T=%g,B=%g)", "m_kPort", m_kPort.m_fLeft, m_kPort.m_fRight,
                                m_kPort.m_fTop, m_kPort.m_fBottom));
    kStrings.push_back(m_kWorldDir.MakeDebugLine("m_kWorldDir"));
    kStrings.push_back(m_kWorldUp.MakeDebugLine("m_kWorldUp"));
    kStrings.push_back(m_kWorldRight.MakeDebugLine("m_kWorldRight"));
}

QmObject* QmCamera::MakeDuplicate() {
    QmCamera* pkClone = new QmCamera;
    CopyMembers(pkClone);
    return pkClone;
}

// The copy has no scene root and no renderer.
void QmCamera::CopyMembers(QmCamera* pkClone) const {
    // The derived axes, matrix and scales are copied along with the eye position and the frustum,
    // so the copy can project points before its first world-transform update. The plane mask is
    // not copied, as it belongs to a draw in progress.
    QmAVObject::CopyMembers(pkClone);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) pkClone->m_aafWorldToClip[i][j] = m_aafWorldToClip[i][j];
    }
    pkClone->m_fXScale = m_fXScale;
    pkClone->m_fYScale = m_fYScale;
    pkClone->m_kWorld.m_kTranslate = m_kWorld.m_kTranslate;
    pkClone->m_kWorldDir = m_kWorldDir;
    pkClone->m_kWorldUp = m_kWorldUp;
    pkClone->m_kWorldRight = m_kWorldRight;
    pkClone->m_kFrustum = m_kFrustum;
    pkClone->m_kPort = m_kPort;
    pkClone->m_fLODAdjust = m_fLODAdjust;
    for (int i = 0; i < 6; ++i) pkClone->m_akFrustumPlanes[i] = m_akFrustumPlanes[i];
    // Only the planes in use are copied; entries from m_uiPlaneCount upward are not read by the
    // plane loops, which stop at the count.
    for (std::uint32_t i = 0; i < m_uiPlaneCount; ++i) pkClone->m_kPlanes[i] = m_kPlanes[i];
    pkClone->m_uiPlaneCount = m_uiPlaneCount;
    pkClone->m_bOwnPlanes = m_bOwnPlanes;
    // Screen items are copied themselves, each into the same slot.
    for (const QmRef<QmScreenPolygon>& spPolygon : m_kScreenPolygons)
        pkClone->m_kScreenPolygons.emplace_back(
            spPolygon ? static_cast<QmScreenPolygon*>(spPolygon->MakeDuplicate()) : nullptr);
    // An empty slot is appended as null, so an index into the original's list names the matching
    // item in the copy's.
    for (const QmRef<QmScreenTexture>& spTexture : m_kScreenTextures)
        pkClone->m_kScreenTextures.emplace_back(
            spTexture ? static_cast<QmScreenTexture*>(spTexture->MakeDuplicate()) : nullptr);
}

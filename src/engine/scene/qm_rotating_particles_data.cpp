/*
 * Keeps one rotation, and for the derived block one mesh child, in step with the live slots of the
 * base particle block. Live particles fill slots 0 to m_usActive - 1, so a removal moves the last
 * live entry into the hole, and each parallel array or child list has to make the same move.
 * Loading runs in stages: LoadFromStream reads arrays and a reference, LinkRefs resolves the
 * reference into a plain pointer, and AfterLink turns that into the owned mesh root.
 */
#include "engine/scene/qm_rotating_particles_data.h"

#include <cmath>
#include <vector>

#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_particle_meshes.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmRotatingParticlesData, QmParticlesData)
QM_IMPLEMENT_CREATE_FUNCTION(QmRotatingParticlesData)
QM_IMPLEMENT_TYPE_RECORD(QmParticleMeshesData, QmRotatingParticlesData)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticleMeshesData)

// --- Rotating particles ------------------------------------------------------------------------

QmRotatingParticlesData::QmRotatingParticlesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal,
                                                 QmRGBA* pkColor)
    : QmParticlesData(usVertices, pkVertex, pkNormal, pkColor), m_pkRotations(new QmQuat[usVertices ? usVertices : 1]) {}

QmRotatingParticlesData::~QmRotatingParticlesData() { delete[] m_pkRotations; }

// The array must come from new[] and hold m_usVertices entries, because saving and comparing walk
// that many, not just the live ones. Passing the array already held changes nothing, since the
// comparison keeps it from being deleted.
void QmRotatingParticlesData::SetRotations(QmQuat* pkRotations) {
    if (pkRotations != m_pkRotations) delete[] m_pkRotations;
    m_pkRotations = pkRotations;
}

// With 5 live particles and index 1, rotation 4 is copied into slot 1; index 4 needs no copy. At
// least one particle must be live, or usLast would wrap to 65535; the callers make sure by
// rejecting indices not below m_usActive.
void QmRotatingParticlesData::MoveLastRotationInto(std::uint16_t usIndex) {
    const std::uint16_t usLast = static_cast<std::uint16_t>(m_usActive - 1);
    if (usIndex != usLast && m_pkRotations) m_pkRotations[usIndex] = m_pkRotations[usLast];
}

void QmRotatingParticlesData::RemoveParticle(std::uint16_t usIndex) {
    if (usIndex >= m_usActive) return;
    // The rotation moves first because its source slot is worked out from m_usActive, which must
    // still count the particle being removed.
    MoveLastRotationInto(usIndex);
    MoveLastInto(usIndex);
}

void QmRotatingParticlesData::LoadFromStream(QmStream& kStream) {
    QmParticlesData::LoadFromStream(kStream);
    const bool bPresent = QmReadPresence(kStream);
    // The base load comes before this, so the new array is sized by the block's loaded vertex
    // count and not by the old one.
    delete[] m_pkRotations;
    // Absent rotations are the identity (QmQuat's default); a block without particles has none.
    m_pkRotations = m_usVertices ? new QmQuat[m_usVertices] : nullptr;
    // The size is checked before any float is read; when the check fails, or the file holds no
    // rotations, the identity values stay in place.
    if (m_pkRotations && bPresent && kStream.CheckArraySize(m_usVertices, sizeof(QmQuat), "particle rotations are longer than the file")) {
        kStream.ReadFloats(reinterpret_cast<float*>(m_pkRotations), m_usVertices * QmQuat::FloatCount);
    }
}

void QmRotatingParticlesData::SaveToStream(QmStream& kStream) {
    QmParticlesData::SaveToStream(kStream);
    // This flag tells the loader whether an array follows. All m_usVertices rotations are written,
    // including those past the live count.
    kStream.Write<std::uint8_t>(m_pkRotations ? 1 : 0);
    if (m_pkRotations) kStream.WriteFloats(reinterpret_cast<const float*>(m_pkRotations), m_usVertices * QmQuat::FloatCount);
}

bool QmRotatingParticlesData::IsSameAs(const QmObject* pkOther) const {
    if (!QmParticlesData::IsSameAs(pkOther)) return false;
    const QmRotatingParticlesData* pk = QmDynamicCast<QmRotatingParticlesData>(pkOther);
    if (!pk) return false;
    // If either array is missing, the pointer comparison is true only when both are null. The loop
    // below uses this block's count for both arrays and so relies on the base comparison to have
    // told apart blocks of different size.
    if (!m_pkRotations || !pk->m_pkRotations) return m_pkRotations == pk->m_pkRotations;
    for (std::uint32_t i = 0; i < m_usVertices; ++i) {
        if (m_pkRotations[i] != pk->m_pkRotations[i]) return false;
    }
    return true;
}

void QmRotatingParticlesData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmParticlesData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmRotatingParticlesData"));
}

// --- Particle meshes ---------------------------------------------------------------------------

QmParticleMeshesData::QmParticleMeshesData() : m_spMeshRoot(new QmNode) {}

QmParticleMeshesData::QmParticleMeshesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal,
                                           QmRGBA* pkColor)
    : QmRotatingParticlesData(usVertices, pkVertex, pkNormal, pkColor), m_spMeshRoot(new QmNode) {}

QmParticleMeshesData::~QmParticleMeshesData() { m_spMeshRoot = nullptr; }

// The displaced child is held until the function returns, so it is released only after the slot
// and the flag are up to date. The flag stays set until a caller clears it through
// SetMeshesChanged.
void QmParticleMeshesData::SetMeshAt(std::uint16_t usIndex, QmAVObject* pkMesh) {
    QmRef<QmAVObject> spOld = m_spMeshRoot->ReplaceChildAt(usIndex, pkMesh);
    m_bMeshesChanged = true;
}

void QmParticleMeshesData::SetActiveCount(std::uint16_t usCount) {
    // Going from 5 to 3 live particles drops children 3 and 4; growing drops none. This has to run
    // before the base call, while m_usActive is still the old count.
    for (std::uint32_t i = usCount; i < m_usActive; ++i) QmRef<QmAVObject> spDropped = m_spMeshRoot->RemoveChildAt(i);
    QmParticlesData::SetActiveCount(usCount);
}

void QmParticleMeshesData::RemoveParticle(std::uint16_t usIndex) {
    if (usIndex >= m_usActive) return;
    const std::uint16_t usLast = static_cast<std::uint16_t>(m_usActive - 1);
    // The reference keeps the last mesh alive between leaving its slot and entering the new one.
    // With 4 live particles and index 1, child 3 is taken out, child 1 is dropped and child 3 goes
    // into slot 1; with index 3 the mesh is just dropped.
    QmRef<QmAVObject> spLast = m_spMeshRoot->RemoveChildAt(usLast);
    if (usIndex != usLast) {
        QmRef<QmAVObject> spDropped = m_spMeshRoot->RemoveChildAt(usIndex);
        m_spMeshRoot->ReplaceChildAt(usIndex, spLast);
    }
    MoveLastRotationInto(usIndex);
    MoveLastInto(usIndex);
}

void QmParticleMeshesData::UpdateMeshTransforms() {
    const std::uint32_t uiTop = m_spMeshRoot->GetArrayCount();
    // Slots may be fewer than live particles, and a slot may be empty; such particles have no mesh
    // to place. Without a position or rotation array the mesh keeps the translation or rotation it
    // already has.
    for (std::uint32_t i = 0; i < m_usActive && i < uiTop; ++i) {
        QmAVObject* pkMesh = m_spMeshRoot->GetAt(i);
        if (!pkMesh) continue;
        if (m_pkVertex) pkMesh->SetTranslate(m_pkVertex[i]);
        if (m_pkRotations) {
            QmMatrix3x3 kRotate;
            m_pkRotations[i].MakeRotationMatrix(kRotate);
            pkMesh->SetRotate(kRotate);
        }
        // Missing sizes count as 1.0.
        pkMesh->SetScale(std::fabs(m_fRadius * SizeAt(i)));
    }
}

void QmParticleMeshesData::LoadFromStream(QmStream& kStream) {
    QmRotatingParticlesData::LoadFromStream(kStream);
    kStream.ReadObjectRef();
}

void QmParticleMeshesData::LinkRefs(QmStream& kStream) {
    QmRotatingParticlesData::LinkRefs(kStream);
    // References resolve in the order they were read, so the base links first. A null result, from
    // a missing object or one of another type, marks the file as damaged.
    m_pkLinkedRoot = kStream.ResolveNextObjectRefAs<QmNode>();
    if (!m_pkLinkedRoot) kStream.MarkDamaged("particle meshes have no mesh node");
}

namespace {
// Whether the subtree, or the mesh subtrees of particle meshes inside it, draws with pkData.
bool DrawsWith(QmAVObject* pkObject, const QmParticleMeshesData* pkData, std::vector<const QmObject*>& kSeen) {
    if (!pkObject) return false;
    if (QmParticleMeshes* pkMeshes = QmDynamicCast<QmParticleMeshes>(pkObject)) {
        const QmParticleMeshesData* pkOther = pkMeshes->MeshesData();
        if (pkOther == pkData) return true;
        if (!pkOther) return false;
        // A block already on the list has been searched or is being searched now. Without this
        // test, two blocks whose meshes draw each other, neither of them pkData, would recurse
        // forever.
        for (const QmObject* pk : kSeen) {
            if (pk == pkOther) return false;
        }
        kSeen.push_back(pkOther);
        return DrawsWith(pkOther->GetMeshRoot(), pkData, kSeen);
    }
    if (QmNode* pkNode = QmDynamicCast<QmNode>(pkObject)) {
        for (std::uint32_t i = 0; i < pkNode->GetArrayCount(); ++i) {
            if (DrawsWith(pkNode->GetAt(i), pkData, kSeen)) return true;
        }
    }
    return false;
}
}  // namespace

void QmParticleMeshesData::AfterLink() {
    // A file may put a geometry that draws this block among its own meshes: every update would
    // then recurse without end. Such a mesh node is replaced by an empty one.
    if (!m_pkLinkedRoot) return;
    // Taking the linked node releases the empty one made by the constructor. With no linked node
    // that empty one stays, so m_spMeshRoot is non-null from construction to destruction and the
    // other methods use it unchecked.
    m_spMeshRoot = m_pkLinkedRoot;
    m_pkLinkedRoot = nullptr;
    std::vector<const QmObject*> kSeen;
    if (DrawsWith(m_spMeshRoot, this, kSeen)) m_spMeshRoot = new QmNode;
}

bool QmParticleMeshesData::RegisterForSave(QmStream& kStream) {
    if (!QmRotatingParticlesData::RegisterForSave(kStream)) return false;
    m_spMeshRoot->RegisterForSave(kStream);
    return true;
}

void QmParticleMeshesData::SaveToStream(QmStream& kStream) {
    QmRotatingParticlesData::SaveToStream(kStream);
    kStream.WriteObjectRef(m_spMeshRoot);
}

bool QmParticleMeshesData::IsSameAs(const QmObject* pkOther) const {
    if (!QmRotatingParticlesData::IsSameAs(pkOther)) return false;
    const QmParticleMeshesData* pk = QmDynamicCast<QmParticleMeshesData>(pkOther);
    return pk && m_spMeshRoot->IsSameAs(pk->m_spMeshRoot);
}

void QmParticleMeshesData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmRotatingParticlesData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmParticleMeshesData"));
}

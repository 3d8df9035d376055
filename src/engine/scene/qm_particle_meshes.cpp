/*
 * Shows particles as meshes by steering a node subtree held in the data block. Each update stores
 * the time and controller flag, and UpdateWorldTransform then places the meshes, copies this
 * object's world transform to the mesh root and updates the subtree with the stored values.
 * Property state, effect state and drawing are forwarded to that root, and the world bound is
 * taken from it. Without data or a root, the forwarding steps do nothing.
 */
#include "engine/scene/qm_particle_meshes.h"

#include <cmath>

QM_IMPLEMENT_TYPE_RECORD(QmParticleMeshes, QmRotatingParticles)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticleMeshes)

QmParticleMeshes::QmParticleMeshes(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor)
    : QmRotatingParticles(new QmParticleMeshesData(usVertices, pkVertex, pkNormal, pkColor)) {}

QmParticleMeshes::QmParticleMeshes(QmParticleMeshesData* pkData) : QmRotatingParticles(pkData) {}

QmParticleMeshes::QmParticleMeshes() = default;

// MeshesData casts the model data without a check, so the block held must be of this type or
// derived from it.
const QmTypeRecord& QmParticleMeshes::ModelDataRecord() const { return QmParticleMeshesData::ms_kTypeRecord; }

QmObject* QmParticleMeshes::MakeDuplicate() {
    QmParticleMeshes* pkCopy = new QmParticleMeshes;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmParticleMeshes::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmRotatingParticles::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmParticleMeshes"));
}

void QmParticleMeshes::ComputeUpdateFlags(bool& bNeedsUpdate, bool /*bParentTransformAnimated*/, bool& bRigid) {
    // The parent is reported as animated whatever the caller passed, to the base class and to the
    // mesh root alike.
    QmGeometry::ComputeUpdateFlags(bNeedsUpdate, true, bRigid);
    if (QmNode* pkRoot = MeshRoot()) {
        pkRoot->ComputeUpdateFlags(bNeedsUpdate, true, bRigid);
        // The mesh root moves with the particles: never updated as rigid.
        pkRoot->SetFlags(static_cast<std::uint16_t>(pkRoot->GetFlags() & ~RIGID_MASK));
    }
}

void QmParticleMeshes::UpdateDown(float fTime, bool bUpdateControllers) {
    // Stored before the base update, so that an UpdateWorldTransform run within it hands the mesh
    // root the current values. The two animated variants refresh only the time and keep the
    // controller flag of the last UpdateDown.
    m_fLastUpdateTime = fTime;
    m_bUpdateControllers = bUpdateControllers;
    QmRotatingParticles::UpdateDown(fTime, bUpdateControllers);
}

void QmParticleMeshes::UpdateAnimated(float fTime) {
    m_fLastUpdateTime = fTime;
    QmRotatingParticles::UpdateAnimated(fTime);
}

void QmParticleMeshes::UpdateAnimatedRigid(float fTime) {
    m_fLastUpdateTime = fTime;
    QmRotatingParticles::UpdateAnimatedRigid(fTime);
}

void QmParticleMeshes::UpdateWorldTransform() {
    QmRotatingParticles::UpdateWorldTransform();
    QmParticleMeshesData* pkData = MeshesData();
    QmNode* pkRoot = MeshRoot();
    if (!pkData || !pkRoot) return;
    // Mesh transforms and the root's transform must be set before the root's UpdateDown, which
    // would otherwise work from the previous placement.
    pkData->UpdateMeshTransforms();
    pkRoot->SetRotate(m_kWorld.m_kRotate);
    pkRoot->SetTranslate(m_kWorld.m_kTranslate);
    // The root gets the magnitude of the scale: a world scale of -2 becomes 2.
    pkRoot->SetScale(std::fabs(m_kWorld.m_fScale));
    pkRoot->UpdateDown(m_fLastUpdateTime, m_bUpdateControllers);
    if (pkData->GetMeshesChanged()) {
        // Meshes set since the last update receive the property and effect states.
        pkData->SetMeshesChanged(false);
        RebuildPropertyState();
        RebuildEffectState();
    }
}

void QmParticleMeshes::PushPropertyState(QmPropertyState* pkState) {
    QmGeometry::PushPropertyState(pkState);
    // The root receives the state just built for this object, not the parent's, so properties
    // attached here reach the meshes. PushEffectState does the same with its lights-only state.
    if (QmNode* pkRoot = MeshRoot()) pkRoot->PushPropertyState(m_spPropertyState);
}

void QmParticleMeshes::PushEffectState(QmDynamicEffectState* pkState) {
    QmParticles::PushEffectState(pkState);
    if (QmNode* pkRoot = MeshRoot()) pkRoot->PushEffectState(m_spEffectState);
}

void QmParticleMeshes::DrawVisible(QmCamera* pkCamera) {
    if (QmNode* pkRoot = MeshRoot()) pkRoot->DrawVisible(pkCamera);
}

void QmParticleMeshes::RefitWorldBound() {
    // Replaces the particle bound entirely, so the emitter shift of QmParticles does not apply
    // here. Without a root the previous bound stays.
    if (QmNode* pkRoot = MeshRoot()) m_kWorldBound = pkRoot->GetWorldBound();
}

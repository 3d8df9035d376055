#pragma once
// QmRotatingParticlesData: particles with one rotation each. QmParticleMeshesData adds a node
// whose child i is the mesh placed on particle i (the node belongs to the block and lives as
// long as it).

#include <cstdint>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_particles_data.h"
#include "engine/scene/qm_quat.h"

class QmRotatingParticlesData : public QmParticlesData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmRotatingParticlesData() = default;
    QmRotatingParticlesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor);
    ~QmRotatingParticlesData() override;

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void RemoveParticle(std::uint16_t usIndex) override;

    QmQuat* GetRotations() const { return m_pkRotations; }
    // Frees the old rotations and takes the new array (null allowed).
    void SetRotations(QmQuat* pkRotations);

protected:
    // The rotation moves with the particle (the rest is QmParticlesData's removal).
    void MoveLastRotationInto(std::uint16_t usIndex);

    QmQuat* m_pkRotations = nullptr;
};

class QmParticleMeshesData : public QmRotatingParticlesData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmParticleMeshesData();
    QmParticleMeshesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor);
    ~QmParticleMeshesData() override;

    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    void AfterLink() override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void SetActiveCount(std::uint16_t usCount) override;
    void RemoveParticle(std::uint16_t usIndex) override;

    QmNode* GetMeshRoot() const { return m_spMeshRoot; }
    // Puts the mesh into child slot i of the mesh root (the old child is released).
    void SetMeshAt(std::uint16_t usIndex, QmAVObject* pkMesh);
    bool GetMeshesChanged() const { return m_bMeshesChanged; }
    void SetMeshesChanged(bool bChanged) { m_bMeshesChanged = bChanged; }
    // Places every live particle's mesh on it: translation, rotation, |radius x size| scale.
    void UpdateMeshTransforms();

private:
    QmRef<QmNode> m_spMeshRoot;
    // The node a scene file links, taken only once the whole file has loaded (a failed load
    // must not leave the node, its meshes and this block holding each other).
    QmNode* m_pkLinkedRoot = nullptr;
    bool m_bMeshesChanged = false;
};

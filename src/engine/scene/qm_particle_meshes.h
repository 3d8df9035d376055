#pragma once
// QmParticleMeshes: draws no particles itself but the node of meshes its data keeps, one mesh
// per particle, placed on the particles at every world-transform update.

#include <cstdint>

#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_rotating_particles_data.h"

class QmParticleMeshes : public QmRotatingParticles {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmParticleMeshes(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor);
    explicit QmParticleMeshes(QmParticleMeshesData* pkData);
    QmParticleMeshes();

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void ComputeUpdateFlags(bool& bNeedsUpdate, bool bParentTransformAnimated, bool& bRigid) override;
    void UpdateDown(float fTime, bool bUpdateControllers) override;
    void UpdateAnimated(float fTime) override;
    void UpdateAnimatedRigid(float fTime) override;
    void PushPropertyState(QmPropertyState* pkState) override;
    void PushEffectState(QmDynamicEffectState* pkState) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void RefitWorldBound() override;
    void UpdateWorldTransform() override;

    QmParticleMeshesData* MeshesData() const { return static_cast<QmParticleMeshesData*>(m_spModelData.Get()); }

protected:
    const QmTypeRecord& ModelDataRecord() const override;

private:
    QmNode* MeshRoot() const { return MeshesData() ? MeshesData()->GetMeshRoot() : nullptr; }

    float m_fLastUpdateTime = 0.0f;  // s, application time of the last update
    bool m_bUpdateControllers = true;
};

#pragma once
// Particle geometry: the scene-graph leaves that draw a particle block. QmParticles draws it
// through the renderer; QmAutoNormalParticles first turns every normal towards the camera;
// QmRotatingParticles draws like QmParticles (its data carries rotations). Particles receive
// lights but no texture effects. The emitter (plain pointer, set by the particle system) only
// shifts the world bound.

#include <cstdint>

#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_particles_data.h"
#include "engine/scene/qm_rotating_particles_data.h"

class QmParticles : public QmGeometry {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmParticles(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor);
    explicit QmParticles(QmParticlesData* pkData);
    QmParticles();

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void UpdateWorldVertices() override;
    void UpdateWorldNormals() override;
    void PushEffectState(QmDynamicEffectState* pkState) override;
    void DrawVisible(QmCamera* pkCamera) override;
    void RefitWorldBound() override;

    QmParticlesData* ParticlesData() const { return static_cast<QmParticlesData*>(m_spModelData.Get()); }
    QmAVObject* GetEmitter() const { return m_pkEmitter; }
    void SetEmitter(QmAVObject* pkEmitter) { m_pkEmitter = pkEmitter; }

protected:
    const QmTypeRecord& ModelDataRecord() const override;
    // The common drawing steps, then the renderer's particle draw; bAutoNormal turns the
    // normals to the camera after the controllers' on-draw.
    void DrawParticles(QmCamera* pkCamera, bool bAutoNormal);

    QmAVObject* m_pkEmitter = nullptr;
};

class QmAutoNormalParticles : public QmParticles {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmAutoNormalParticles(std::uint16_t usVertices, QmPoint3* pkVertex, QmRGBA* pkColor);
    explicit QmAutoNormalParticles(QmAutoNormalParticlesData* pkData);
    QmAutoNormalParticles();

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void DrawVisible(QmCamera* pkCamera) override { DrawParticles(pkCamera, true); }

protected:
    const QmTypeRecord& ModelDataRecord() const override;
};

class QmRotatingParticles : public QmParticles {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmRotatingParticles(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor);
    explicit QmRotatingParticles(QmRotatingParticlesData* pkData);
    QmRotatingParticles();

    QmObject* MakeDuplicate() override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

protected:
    const QmTypeRecord& ModelDataRecord() const override;
};

#pragma once
// A particle system for tests: a parent node, a particle geometry of n slots (normals, colours,
// sizes) and a controller on it with every random spread at zero, so a particle's path depends
// only on the settings. The shared generator is reseeded for every system.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/math/crt_rand.h"
#include "engine/anim/qm_particle_colliders.h"
#include "engine/anim/qm_particle_modifiers.h"
#include "engine/anim/qm_particle_system_controller.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_particle_meshes.h"
#include "engine/scene/qm_particles.h"

namespace ParticleTest {

struct System {
    QmRef<QmNode> spParent;
    QmParticles* pkParticles = nullptr;
    QmRef<QmParticleSystemController> spController;

    QmParticlesData* Data() const { return pkParticles->ParticlesData(); }
    QmPoint3& Position(std::uint16_t i) const { return Data()->GetVertices()[i]; }
    QmParticleRecord& Record(std::uint16_t i) const { return spController->GetParticles()[i]; }
};

// kind 0: plain particles; 1: rotating; 2: particle meshes.
inline System MakeSystem(std::uint16_t usSlots, int iKind = 0) {
    VykMath::crtSrand(1);
    System kSystem;
    kSystem.spParent = new QmNode;
    QmPoint3* pkVertices = new QmPoint3[usSlots];
    QmPoint3* pkNormals = new QmPoint3[usSlots];
    QmRGBA* pkColors = new QmRGBA[usSlots];
    if (iKind == 2) {
        kSystem.pkParticles = new QmParticleMeshes(usSlots, pkVertices, pkNormals, pkColors);
    } else if (iKind == 1) {
        kSystem.pkParticles = new QmRotatingParticles(usSlots, pkVertices, pkNormals, pkColors);
    } else {
        kSystem.pkParticles = new QmParticles(usSlots, pkVertices, pkNormals, pkColors);
    }
    kSystem.spParent->AddChild(kSystem.pkParticles);
    kSystem.spController = new QmParticleSystemController;
    kSystem.spController->SetTarget(kSystem.pkParticles);
    kSystem.spController->m_fLifeSpan = 100.0f;
    // No emission until a test opens the window.
    kSystem.spController->m_fEmissionBegin = 1.0e30f;
    kSystem.spController->m_fEmissionEnd = 1.0e30f;
    kSystem.spController->m_bUseBirthRate = true;
    kSystem.spController->m_bStaticBound = false;
    return kSystem;
}

// Emits one particle at fTime with the given position and velocity, set on the record directly.
inline QmParticleRecord& EmitOne(System& kSystem, float fTime, const QmPoint3& kPosition, const QmPoint3& kVelocity) {
    QmMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    QmParticleRecord* pkRecord = kSystem.spController->EmitParticle(fTime, fTime, kIdentity, QmPoint3(), nullptr);
    pkRecord->m_kVelocity = kVelocity;
    pkRecord->m_fAge = 0.0f;
    pkRecord->m_fLastUpdate = fTime;
    kSystem.Position(pkRecord->m_usVertexIndex) = kPosition;
    return *pkRecord;
}

inline void ExpectNear(const QmPoint3& a, const QmPoint3& b, const char* pcWhat, float fTolerance = 1e-5f) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[j], b[j], fTolerance) << pcWhat << " component " << j;
}

}  // namespace ParticleTest

#pragma once
// QmParticleSystemController: the time controller that runs a particle system. Its target is a
// QmParticles whose QmParticlesData holds one vertex per particle slot; the controller keeps one
// QmParticleRecord per slot (velocity, age, life, generation), emits particles from a box placed
// in an emitter object's frame, ages and moves them, runs the modifier chain (forces, colour,
// size, spin, meshes; qm_particle_modifiers.h) and the collider chain (planes and spheres;
// qm_particle_colliders.h), spawns children on death or on a hit, and removes dead particles by
// moving the last live one into the freed slot (records and vertices in step).
//
// Cost: one step is O(live particles x chain length); nothing is allocated per step or per
// particle. ComputeStaticBound runs the system over its whole key range (once, after a load).
// Ownership: the controller owns its record array and holds counted references to the emitter,
// a linked controller and the heads of both chains; modifiers point back at it without a count.
// Random numbers come from the one shared generator of the core (VykMath::crtRand), never the
// host C library's, so a seeded run repeats on every machine.
// Failure: nothing is reported; a step without particle data, or at capacity, does nothing.

#include <cstdint>

#include "engine/anim/qm_time_controller.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgba.h"

class QmAVObject;
class QmParticles;
class QmParticlesData;
class QmParticleModifier;
class QmParticleCollider;

// One particle slot.
struct QmParticleRecord {
    QmPoint3 m_kVelocity;                      // model units/s, target's model frame
    QmPoint3 m_kRotationAxis{1.0f, 0.0f, 0.0f};  // axis of the rotation modifier
    float m_fAge = 0.0f;                       // s
    float m_fLifeSpan = 0.0f;                  // s; dies when the age exceeds it
    float m_fLastUpdate = 0.0f;                // s, scaled time of its last update
    std::uint16_t m_usGeneration = 0;          // 0 emitted, parent's + 1 for children
    std::uint16_t m_usVertexIndex = 0;         // its vertex in the particle data
};

class QmParticleSystemController : public QmTimeController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Bytes of one record in a scene file.
    static constexpr std::uint32_t RECORD_BYTES = 40;
    // The pre-run step of a first update (1/30 s as the single-precision constant).
    static constexpr float PRERUN_STEP = 0.033333335f;

    QmParticleSystemController() = default;
    ~QmParticleSystemController() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    void FixupDuplicate() override;
    void AfterLink() override;

    void Update(float fTime) override;
    void SetTarget(QmObjectNET* pkTarget) override;
    bool HasValidTarget() const override;
    virtual void ComputeStaticBound();

    // One particle step at scaled time fTime.
    void UpdateParticles(float fTime);
    // Ages, modifies, collides and moves one live particle; fShift is the wrap correction.
    void UpdateParticle(float fTime, float fShift, QmParticleRecord& kParticle, QmParticlesData* pkData);
    // Appends one live particle (a child when pkParent is given); null at capacity.
    QmParticleRecord* EmitParticle(float fTime, float fEmitTime, const QmMatrix3x3& kRotation,
                                   const QmPoint3& kTranslation, const QmParticleRecord* pkParent);
    void SpawnParticles(float fTime, float fEventTime, const QmParticleRecord& kParent);
    void KillParticle(QmParticleRecord& kParticle);
    void ResetParticleSystem();
    QmParticleRecord* GetFirstParticle();
    QmParticleRecord* GetNextParticle();

    // The particle data of the target, or null when the target is not a particle geometry.
    QmParticlesData* ParticleData() const;
    QmParticles* ParticleTarget() const;

    QmParticleModifier* GetModifiers() const { return m_spModifiers; }
    void SetModifiers(QmParticleModifier* pkHead);
    QmParticleCollider* GetColliders() const { return m_spColliders; }
    void SetColliders(QmParticleCollider* pkHead);
    QmTimeController* GetLinkedController() const { return m_spLinkedController; }
    void SetLinkedController(QmTimeController* pkController) { m_spLinkedController = pkController; }
    QmAVObject* GetEmitter() const;
    void SetEmitter(QmAVObject* pkEmitter);

    std::uint16_t GetMaxParticles() const { return m_usMaxParticles; }
    std::uint16_t GetLiveParticles() const { return m_usLiveParticles; }
    QmParticleRecord* GetParticles() const { return m_pkParticles; }
    float GetLastUpdate() const { return m_fLastUpdate; }
    float GetLastEmit() const { return m_fLastEmit; }
    bool GetFirstUpdate() const { return m_bFirstUpdate; }

    // Settings (see the stream table in the source for their order in a file).
    float m_fSpeed = 0.0f;                 // model units/s
    float m_fSpeedVariance = 0.0f;         // speed = (u - 0.5) x this + speed
    float m_fPolarAngle = 0.0f;            // rad from +z
    float m_fPolarAngleVariance = 0.0f;    // rad
    float m_fAzimuth = 0.0f;               // rad about z from +x
    float m_fAzimuthVariance = 0.0f;       // rad
    QmPoint3 m_kInitialNormal{1.0f, 0.0f, 0.0f};
    QmRGBA m_kInitialColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fInitialSize = 1.0f;           // model units, the data's radius
    float m_fEmissionBegin = 0.0f;         // s, scaled
    float m_fEmissionEnd = 0.0f;           // s, scaled
    bool m_bResetOnLoop = false;
    float m_fBirthRate = 0.0f;             // particles/s with m_bUseBirthRate
    float m_fLifeSpan = 0.0f;              // s
    float m_fLifeSpanVariance = 0.0f;      // s
    bool m_bUseBirthRate = false;
    bool m_bSpawnOnDeath = false;
    float m_fEmitBoxWidth = 0.0f;          // model units along x of the emitter
    float m_fEmitBoxHeight = 0.0f;         // along y
    float m_fEmitBoxDepth = 0.0f;          // along z
    std::uint16_t m_usSpawnGenerationLimit = 1;
    float m_fSpawnChance = 1.0f;           // non-dimensional, [0, 1]
    std::uint16_t m_usChildrenPerSpawn = 0;
    float m_fChildSpeedSpread = 0.0f;      // non-dimensional factor range
    float m_fChildDirSpread = 0.0f;        // cone half-angle as a multiple of pi
    bool m_bStaticBound = true;

private:
    void CopyMembers(QmParticleSystemController* pkCopy) const;
    void AllocateRecords(std::uint16_t usCount);
    // Emission rate of a step (particles/s).
    float EmissionRate() const;
    // The emission box's frame in the target's model frame (scales ignored).
    void EmitterFrame(QmMatrix3x3& kRotation, QmPoint3& kTranslation) const;
    // A copy of the target's particle data for a duplicated target, or null.
    QmParticlesData* DuplicateData(QmParticlesData* pkData) const;
    // Clears the back pointer of every chain member that points at this controller.
    void ReleaseChains();

    float m_fLastUpdate = 0.0f;  // s, scaled time of the last particle step
    // Not counted: the scene keeps the emitter alive. It is often the node the particles hang
    // under, so a counted reference would form a cycle that keeps the whole scene alive.
    QmAVObject* m_pkEmitter = nullptr;
    std::uint16_t m_usMaxParticles = 0;
    std::uint16_t m_usLiveParticles = 0;
    std::uint16_t m_usIterator = 0;  // 1-based index of the record being visited
    QmParticleRecord* m_pkParticles = nullptr;
    QmRef<QmTimeController> m_spLinkedController;
    QmRef<QmParticleModifier> m_spModifiers;
    QmRef<QmParticleCollider> m_spColliders;
    bool m_bFirstUpdate = true;
    float m_fLastEmit = 0.0f;  // s, emission accounted up to here
};

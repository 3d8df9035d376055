#pragma once
// Particle modifiers: a singly linked chain, headed by a particle system controller, whose
// members change each live particle every step (Update) and each new particle once
// (Initialize): point or planar gravity, a timed bomb, colour over life, grow and fade, spin and
// a mesh per particle. Each does its own work and the call passes down the chain; the chain is
// walked in a loop, so a long chain from a file cannot exhaust the stack.
//
// A modifier holds its next link counted and its controller as a plain pointer (the controller
// clears it when it dies). A modifier that writes a per-vertex array checks the data's class,
// the array and the particle's vertex index first and otherwise does nothing of its own; one
// without keys, colour data or duration does nothing either.

#include <cstdint>

#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_particle_system_controller.h"
#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_tarray.h"

class QmParticleModifier : public QmObject {
    QM_DECLARE_TYPE_RECORD

public:
    ~QmParticleModifier() override;

    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    // Same class, both or neither controller set, equal fields, and down the chain while this
    // side has a next link (a next link on the other side only still counts as equal).
    bool IsSameAs(const QmObject* pkOther) const override;
    void FixupDuplicate() override;

    virtual void AttachToController(QmParticleSystemController* pkController);
    virtual void DetachFromController();
    // Removes this modifier from the given controller's chain (it stays alive meanwhile).
    void DetachFrom(QmParticleSystemController* pkController);
    // This modifier's work, then the rest of the chain's; the controller ignores the result.
    bool Update(float fTime, QmParticleRecord& kParticle);
    // The same for a new particle.
    void Initialize(QmParticleRecord& kParticle);

    void SetController(QmParticleSystemController* pkController);
    QmParticleSystemController* GetController() const { return m_pkController; }
    QmParticleModifier* GetNext() const { return m_spNext; }
    void SetNext(QmParticleModifier* pkNext) { m_spNext = pkNext; }
    // Called by a dying controller so that no modifier keeps pointing at it.
    void ForgetController() { m_pkController = nullptr; }

protected:
    // Own work of Update: false stops the chain there, with bResult as the chain's result.
    virtual bool UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& bResult);
    virtual void InitializeOwn(QmParticleRecord& /*kParticle*/) {}
    // This class's own fields against another of the same class.
    virtual bool FieldsSameAs(const QmParticleModifier* pkOther) const;
    // Base step of MakeDuplicate: controller from the duplicate map, the rest of the chain copied.
    void CopyMembers(QmParticleModifier* pkCopy) const;
    // The controller's particle data when it is of class T and holds the particle's vertex.
    template <class T>
    T* DataFor(const QmParticleRecord& kParticle) const;
    // Head of the chain this modifier belongs on: the controller's modifiers (colliders override).
    virtual QmParticleModifier* ChainHead(QmParticleSystemController* pkController) const;
    virtual void SetChainHead(QmParticleSystemController* pkController, QmParticleModifier* pkHead);

    QmRef<QmParticleModifier> m_spNext;
    QmParticleSystemController* m_pkController = nullptr;
};

class QmGravity : public QmParticleModifier {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum ForceType : std::uint32_t { GRAVITY_PLANAR = 0, GRAVITY_POINT = 1 };

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;

    float m_fDecay = 0.0f;        // 1/model unit
    float m_fStrength = 1.0f;     // model units/s^2 before the force law's factor 1.6
    std::uint32_t m_eForceType = GRAVITY_PLANAR;
    QmPoint3 m_kPosition;         // model frame
    QmPoint3 m_kDirection;        // model frame, not normalised (its length counts)

protected:
    bool UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& bResult) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;
};

class QmParticleBomb : public QmParticleModifier {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum DecayType : std::uint32_t { BOMB_DECAY_NONE = 0, BOMB_DECAY_LINEAR = 1, BOMB_DECAY_EXPONENTIAL = 2 };
    enum Symmetry : std::uint32_t { BOMB_SPHERICAL = 0, BOMB_CYLINDRICAL = 1, BOMB_PLANAR = 2 };

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;

    float m_fDecay = 0.0f;     // model units, distance scale
    float m_fDuration = 0.0f;  // s
    float m_fImpulse = 0.0f;   // model units/s^2
    float m_fStart = 0.0f;     // s, scaled
    std::uint32_t m_eDecayType = BOMB_DECAY_NONE;
    std::uint32_t m_eSymmetry = BOMB_SPHERICAL;
    QmPoint3 m_kPosition;
    QmPoint3 m_kDirection;

protected:
    bool UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& bResult) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;
};

class QmParticleColorModifier : public QmParticleModifier {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;

    QmColorData* GetColorData() const { return m_spColorData; }
    void SetColorData(QmColorData* pkData) { m_spColorData = pkData; }

protected:
    bool UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& bResult) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;

    QmRef<QmColorData> m_spColorData;
};

class QmParticleGrowFade : public QmParticleModifier {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    static constexpr float MIN_SIZE = 0.0001f;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;

    float m_fGrowTime = 0.0f;  // s
    float m_fFadeTime = 0.0f;  // s

protected:
    bool UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& bResult) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;
};

class QmParticleRotation : public QmParticleModifier {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;

    bool m_bRandomAxis = false;
    QmPoint3 m_kInitialAxis{1.0f, 0.0f, 0.0f};
    float m_fRotationSpeed = 0.0f;  // rad/s

protected:
    bool UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& bResult) override;
    void InitializeOwn(QmParticleRecord& kParticle) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;
};

class QmParticleMeshModifier : public QmParticleModifier {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    void FixupDuplicate() override;

    std::uint32_t GetMeshCount() const { return m_kMeshes.UsedTop(); }
    QmAVObject* GetMeshAt(std::uint32_t i) const { return m_kMeshes.ItemAt(i); }
    void AddMesh(QmAVObject* pkMesh) { m_kMeshes.Add(pkMesh); }

protected:
    void InitializeOwn(QmParticleRecord& kParticle) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;

    QmTArray<QmRef<QmAVObject>> m_kMeshes{1, 1};
};

#pragma once
// Particle colliders: a bounded plane and a sphere that stop particles of a particle system.
// They form their own chain (the controller's collider head); Test finds the earliest hit along
// a particle's straight path during a step (the head winning ties), Resolve reflects the
// velocity, puts the particle at the hit point and may spawn children or remove it. Positions are
// in the target's model frame, as the particle data holds them.
//
// A particle at rest inside a sphere has no path to follow and gets no hit (the closest-approach
// time would be 0/0). A plane whose normal is too short to nudge a rounded crossing point back
// to the particle's side gives no hit rather than looping.

#include "engine/anim/qm_particle_modifiers.h"
#include "engine/scene/qm_plane.h"

class QmParticleCollider : public QmParticleModifier {
    QM_DECLARE_TYPE_RECORD

public:
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;

    // The earliest hit of this collider or the rest of the chain in (fStart, fEnd): the collider
    // that hit (fEnd lowered to its time) or null.
    QmParticleCollider* Test(float fStart, float& fEnd, QmParticleRecord& kParticle);
    // The response to the hit Test found; false when the particle was removed.
    virtual bool Resolve(float fTime, QmParticleRecord& kParticle);

    float m_fBounce = 1.0f;  // non-dimensional factor on the reflected velocity
    // Set by code only (not streamed, not duplicated).
    bool m_bSpawnAtHit = false;
    bool m_bKillAtHit = false;

    const QmPoint3& GetCollisionPoint() const { return m_kCollisionPoint; }
    float GetCollisionTime() const { return m_fCollisionTime; }

protected:
    enum HitKind { HIT_NONE = 0, HIT_CROSSING = 1, HIT_TOUCH = 2 };
    // This collider's own test: a crossing lowers fEnd to its time; a touch (a hit at the step's
    // start) ends the chain's test with this collider.
    virtual HitKind TestOwn(float fStart, float& fEnd, QmParticleRecord& kParticle) = 0;
    // In a modifier chain a collider resolves its last hit and ends the chain there.
    bool UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& bResult) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;
    void CopyMembers(QmParticleCollider* pkCopy) const;
    QmParticleModifier* ChainHead(QmParticleSystemController* pkController) const override;
    void SetChainHead(QmParticleSystemController* pkController, QmParticleModifier* pkHead) override;
    // Stores a hit of this collider found by Test.
    void SetHit(float fTime, const QmPoint3& kPoint, float& fEnd);
    // The particle's position, or null when the data does not hold its vertex.
    QmPoint3* PositionOf(const QmParticleRecord& kParticle) const;

    QmPoint3 m_kCollisionPoint;   // model frame
    float m_fCollisionTime = 0.0f;  // s, scaled
};

class QmPlanarCollider : public QmParticleCollider {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // |distance| below this touches the plane; also the nudge step of a rounded crossing point.
    static constexpr float TOUCH_DISTANCE = 0.001f;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool Resolve(float fTime, QmParticleRecord& kParticle) override;

    float m_fHeight = 1.0f;  // model units, paired with m_kYAxis
    float m_fWidth = 1.0f;   // model units, paired with m_kXAxis
    QmPlane m_kPlane;        // points x with normal . x = constant
    QmPoint3 m_kPosition;    // centre of the rectangle
    QmPoint3 m_kXAxis;
    QmPoint3 m_kYAxis;

protected:
    HitKind TestOwn(float fStart, float& fEnd, QmParticleRecord& kParticle) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;
};

class QmSphericalCollider : public QmParticleCollider {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Squared distance from the surface below which a particle is on it (no hit).
    static constexpr float SURFACE_BAND = 0.001f;
    // v . v below this is a particle at rest (no path, no hit).
    static constexpr float REST_SPEED_SQUARED = 1e-12f;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool Resolve(float fTime, QmParticleRecord& kParticle) override;

    float GetRadius() const { return m_fRadius; }
    void SetRadius(float fRadius) {
        m_fRadius = fRadius;
        m_fRadiusSquared = fRadius * fRadius;
    }
    QmPoint3 m_kCenter;  // model frame

protected:
    HitKind TestOwn(float fStart, float& fEnd, QmParticleRecord& kParticle) override;
    bool FieldsSameAs(const QmParticleModifier* pkOther) const override;

    float m_fRadius = 1.0f;         // model units
    float m_fRadiusSquared = 1.0f;  // kept equal to the radius squared
};

/*
 * Finds where particles moving in a straight line during a time step meet a bounded plane or a
 * sphere, and makes them bounce, slide, spawn or die there. Test walks a chain of colliders and
 * returns the one with the earliest hit, shortening the step's end time as it goes. The winning
 * collider keeps the hit time and point in its own fields, and Resolve reads them back, so it must
 * run before another test overwrites them. The derived Resolve changes the velocity first, then
 * the base one moves the particle and handles spawning and killing.
 */
#include "engine/anim/qm_particle_colliders.h"

#include <cmath>

#include "engine/scene/qm_particles_data.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmParticleCollider, QmParticleModifier)
QM_IMPLEMENT_TYPE_RECORD(QmPlanarCollider, QmParticleCollider)
QM_IMPLEMENT_CREATE_FUNCTION(QmPlanarCollider)
QM_IMPLEMENT_TYPE_RECORD(QmSphericalCollider, QmParticleCollider)
QM_IMPLEMENT_CREATE_FUNCTION(QmSphericalCollider)

namespace {

// Nudges of a crossing point that rounding put beyond the plane; a normal too short for them
// to move the point back gives up (no hit) instead of looping.
constexpr int kMaxPlaneNudges = 64;

}  // namespace

// --- The collider base ------------------------------------------------------------------------

QmParticleModifier* QmParticleCollider::ChainHead(QmParticleSystemController* pkController) const {
    // Colliders hang on a list of their own in the controller, and this pair of methods tells the
    // modifier base which one to use.
    return pkController->GetColliders();
}

void QmParticleCollider::SetChainHead(QmParticleSystemController* pkController, QmParticleModifier* pkHead) {
    // The cast is unchecked, so pkHead must be a collider or null.
    pkController->SetColliders(static_cast<QmParticleCollider*>(pkHead));
}

// The result points into the particle data's vertex array, so writing through it moves the
// particle. It is null without a controller or data, or when the record's index lies past the
// vertex count, and callers must check for that.
QmPoint3* QmParticleCollider::PositionOf(const QmParticleRecord& kParticle) const {
    QmParticlesData* pkData = m_pkController ? m_pkController->ParticleData() : nullptr;
    if (!pkData || kParticle.m_usVertexIndex >= pkData->GetVertexCount()) return nullptr;
    return &pkData->GetVertices()[kParticle.m_usVertexIndex];
}

void QmParticleCollider::SetHit(float fTime, const QmPoint3& kPoint, float& fEnd) {
    // fEnd belongs to the caller: lowering it narrows the search of the colliders that follow.
    fEnd = fTime;
    m_fCollisionTime = fTime;
    m_kCollisionPoint = kPoint;
}

QmParticleCollider* QmParticleCollider::Test(float fStart, float& fEnd, QmParticleRecord& kParticle) {
    // The chain rule, walked in a loop: each collider tests with the earliest hit time found so
    // far (fEnd) and only a strictly earlier hit replaces the result, so the head wins ties; a
    // touching particle ends the walk with that collider.
    QmParticleCollider* pkResult = nullptr;
    // With a step from 0 to 1 and a first hit at 0.6, the next collider searches only 0 to 0.6: a
    // hit at 0.4 replaces the result and one at 0.8 is not reported. The walk also ends if the
    // next modifier is not a collider.
    for (QmParticleCollider* pk = this; pk; pk = QmDynamicCast<QmParticleCollider>(pk->GetNext())) {
        const HitKind eHit = pk->TestOwn(fStart, fEnd, kParticle);
        // A touch happens at fStart and no hit can be earlier, so it also overrides a crossing
        // found before it.
        if (eHit == HIT_TOUCH) return pk;
        if (eHit == HIT_CROSSING) pkResult = pk;
    }
    return pkResult;
}

// Returns false when the particle was killed, after which the caller must stop using it.
bool QmParticleCollider::Resolve(float fTime, QmParticleRecord& kParticle) {
    // Puts the particle on the surface at the stored hit point, so its next movement starts from
    // there.
    if (QmPoint3* pkPosition = PositionOf(kParticle)) *pkPosition = m_kCollisionPoint;
    if (!m_pkController) return true;
    // Spawning comes before the kill because it takes the dying particle's record as its source.
    // It gets both the current time and the hit time.
    if (m_bSpawnAtHit) m_pkController->SpawnParticles(fTime, m_fCollisionTime, kParticle);
    if (m_bKillAtHit) {
        m_pkController->KillParticle(kParticle);
        return false;
    }
    return true;
}

bool QmParticleCollider::UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& bResult) {
    // The answer whether the particle survived goes out through bResult; the method's own return
    // value does not depend on it.
    bResult = Resolve(fTime, kParticle);
    return false;
}

bool QmParticleCollider::FieldsSameAs(const QmParticleModifier* pkOther) const {
    return m_fBounce == static_cast<const QmParticleCollider*>(pkOther)->m_fBounce;
}

void QmParticleCollider::CopyMembers(QmParticleCollider* pkCopy) const {
    QmParticleModifier::CopyMembers(pkCopy);
    // The stored hit time and point are not copied, since they only describe the last test.
    pkCopy->m_fBounce = m_fBounce;
}

void QmParticleCollider::LoadFromStream(QmStream& kStream) {
    QmParticleModifier::LoadFromStream(kStream);
    kStream.Read(m_fBounce);
}

void QmParticleCollider::SaveToStream(QmStream& kStream) {
    QmParticleModifier::SaveToStream(kStream);
    kStream.Write(m_fBounce);
}

// --- Plane ------------------------------------------------------------------------------------

QmParticleCollider::HitKind QmPlanarCollider::TestOwn(float fStart, float& fEnd, QmParticleRecord& kParticle) {
    const QmPoint3* pkPosition = PositionOf(kParticle);
    if (!pkPosition) return HIT_NONE;
    // Position and velocity are taken as they stand at fStart, and the path is treated as straight
    // until fEnd.
    const QmPoint3 x = *pkPosition;
    const QmPoint3& v = kParticle.m_kVelocity;
    const QmPoint3& n = m_kPlane.m_kNormal;

    // Touching the plane: a hit at the start wherever the particle is, ending the chain.
    const float fDist = n.Dot(x) - m_kPlane.m_fConstant;
    if (std::fabs(fDist) < TOUCH_DISTANCE) {
        SetHit(fStart, x, fEnd);
        return HIT_TOUCH;
    }
    // Does the path cross the plane during the step?
    const float fDelta = fEnd - fStart;
    // The change in signed distance over the step. Starting at distance 2 and moving at -4 along
    // the normal for a step of 1, l is -4 and the end distance is -2; the product 2 * -2 is
    // negative, so the plane is crossed, at fTau = -(1 * 2) / -4 = 0.5.
    const float l = n.Dot(v * fDelta);
    if (fDist * (fDist + l) >= 0.0f) return HIT_NONE;
    // l cannot be 0 here: the product above would then be fDist squared, which is positive after
    // the touch test, and the method would have returned.
    const float fTau = -(fDelta * fDist) / l;
    QmPoint3 c = x + v * fTau;
    // Rounding may put the crossing point just beyond the plane: move it back to our side.
    int iNudges = 0;
    while ((n.Dot(c) - m_kPlane.m_fConstant) * fDist < 0.0f) {
        if (++iNudges > kMaxPlaneNudges) return HIT_NONE;
        if (fDist >= 0.0f) {
            c += n * TOUCH_DISTANCE;
        } else {
            c -= n * TOUCH_DISTANCE;
        }
    }
    // Inside the rectangle?
    const QmPoint3 r = c - m_kPosition;
    const float fHalfWidthSq = 0.5f * m_fWidth * m_fWidth;
    const float fHalfHeightSq = 0.5f * m_fHeight * m_fHeight;
    if ((m_kXAxis * r.Dot(m_kXAxis)).SqrLength() < fHalfWidthSq &&
        (m_kYAxis * r.Dot(m_kYAxis)).SqrLength() < fHalfHeightSq) {
        // fTau counts from the start of the step, while the stored hit time is absolute: a step
        // starting at 10 with fTau 0.5 hits at 10.5.
        SetHit(fStart + fTau, c, fEnd);
        return HIT_CROSSING;
    }
    return HIT_NONE;
}

bool QmPlanarCollider::Resolve(float fTime, QmParticleRecord& kParticle) {
    QmPoint3& v = kParticle.m_kVelocity;
    const QmPoint3& n = m_kPlane.m_kNormal;
    const float h = n.Dot(v);
    if (m_fCollisionTime != fTime || h >= TOUCH_DISTANCE) {
        // Mirrors the velocity at the plane, then scales all of it, including the part along the
        // plane. With normal (0, 1, 0), velocity (3, -4, 0) and bounce 0.5, h is -4 and the result
        // is (3, 4, 0) * 0.5 = (1.5, 2, 0). The formula needs a normal of length 1.
        v = (v - n * (2.0f * h)) * m_fBounce;
    } else {
        // A hit at the step's end without moving away: the particle slides along the plane.
        v = v - n * h;
    }
    // Comes last because it may kill the particle, and spawning should see the new velocity.
    return QmParticleCollider::Resolve(fTime, kParticle);
}

bool QmPlanarCollider::FieldsSameAs(const QmParticleModifier* pkOther) const {
    if (!QmParticleCollider::FieldsSameAs(pkOther)) return false;
    const QmPlanarCollider* pk = static_cast<const QmPlanarCollider*>(pkOther);
    return m_kPlane == pk->m_kPlane && m_fHeight == pk->m_fHeight && m_fWidth == pk->m_fWidth &&
           m_kPosition == pk->m_kPosition && m_kXAxis == pk->m_kXAxis && m_kYAxis == pk->m_kYAxis;
}

QmObject* QmPlanarCollider::MakeDuplicate() {
    QmPlanarCollider* pkCopy = new QmPlanarCollider;
    CopyMembers(pkCopy);
    pkCopy->m_fHeight = m_fHeight;
    pkCopy->m_fWidth = m_fWidth;
    pkCopy->m_kPosition = m_kPosition;
    pkCopy->m_kXAxis = m_kXAxis;
    pkCopy->m_kYAxis = m_kYAxis;
    pkCopy->m_kPlane = m_kPlane;
    return pkCopy;
}

void QmPlanarCollider::LoadFromStream(QmStream& kStream) {
    QmParticleCollider::LoadFromStream(kStream);
    // Height comes before width in the record, and SaveToStream must keep the same order.
    kStream.Read(m_fHeight);
    kStream.Read(m_fWidth);
    kStream.ReadValue(m_kPosition);
    kStream.ReadValue(m_kXAxis);
    kStream.ReadValue(m_kYAxis);
    kStream.ReadValue(m_kPlane);
}

void QmPlanarCollider::SaveToStream(QmStream& kStream) {
    QmParticleCollider::SaveToStream(kStream);
    kStream.Write(m_fHeight);
    kStream.Write(m_fWidth);
    kStream.WriteValue(m_kPosition);
    kStream.WriteValue(m_kXAxis);
    kStream.WriteValue(m_kYAxis);
    kStream.WriteValue(m_kPlane);
}

// --- Sphere -----------------------------------------------------------------------------------

QmParticleCollider::HitKind QmSphericalCollider::TestOwn(float fStart, float& fEnd, QmParticleRecord& kParticle) {
    const QmPoint3* pkPosition = PositionOf(kParticle);
    if (!pkPosition) return HIT_NONE;
    const QmPoint3 x = *pkPosition;
    const QmPoint3& v = kParticle.m_kVelocity;
    const QmPoint3 d = x - m_kCenter;

    // Inside, outside or on the surface (which never hits).
    const float q = d.Dot(d) - m_fRadiusSquared;
    // The band is compared with a difference of squared distances, not with a distance.
    const bool bInside = -q > SURFACE_BAND;
    const bool bOutside = q > SURFACE_BAND;
    if (!bInside && !bOutside) return HIT_NONE;
    // Positive when the velocity points towards the centre. A particle inside needs no such check,
    // as any direction leads it out.
    const float m = -d.Dot(v);
    if (bOutside && m <= 0.0f) return HIT_NONE;  // moving away
    // A particle at rest has no path to meet the surface on (and its closest approach would
    // be 0/0).
    const float vv = v.Dot(v);
    if (vv < REST_SPEED_SQUARED) return HIT_NONE;
    // Time of the closest approach to the centre; e is the offset from the centre at that moment.
    const float tc = m / vv;
    const QmPoint3 e = x + v * tc - m_kCenter;
    const float ee = e.Dot(e);
    if (bOutside && ee >= m_fRadiusSquared) return HIT_NONE;  // the path misses
    // Time from the closest approach to the surface. The root's argument is positive: outside
    // paths that miss have returned, and from inside the closest approach is no farther out than
    // the start.
    const float s = std::sqrt((m_fRadiusSquared - ee) / vv);
    // From outside the entry point counts, from inside the exit. With radius 1 at the origin, a
    // particle at (-3, 0, 0) moving at (2, 0, 0) has tc 1.5 and s 0.5, so it hits at time 1 at
    // (-1, 0, 0). Starting at the centre, tc is 0 and it leaves at 0.5.
    const float fTau = bInside ? tc + s : tc - s;
    // The strict comparison leaves a tie with the collider that was tested earlier.
    if (fTau < fEnd - fStart) {
        SetHit(fStart + fTau, x + v * fTau, fEnd);
        return HIT_CROSSING;
    }
    return HIT_NONE;
}

bool QmSphericalCollider::Resolve(float fTime, QmParticleRecord& kParticle) {
    // The hit point lies on the surface, so dividing by the radius gives an outward normal of
    // length 1. The mirror step gives the same result for either sign of it, so hits from inside
    // need no separate case.
    const QmPoint3 n = (m_kCollisionPoint - m_kCenter) / m_fRadius;
    QmPoint3& v = kParticle.m_kVelocity;
    // With normal (-1, 0, 0), velocity (2, 0, 0) and bounce 0.5, the dot product is -2 and the
    // result is (-2, 0, 0) * 0.5 = (-1, 0, 0).
    v = (v - n * (2.0f * n.Dot(v))) * m_fBounce;
    return QmParticleCollider::Resolve(fTime, kParticle);
}

bool QmSphericalCollider::FieldsSameAs(const QmParticleModifier* pkOther) const {
    if (!QmParticleCollider::FieldsSameAs(pkOther)) return false;
    const QmSphericalCollider* pk = static_cast<const QmSphericalCollider*>(pkOther);
    return m_fRadius == pk->m_fRadius && m_fRadiusSquared == pk->m_fRadiusSquared;
}

QmObject* QmSphericalCollider::MakeDuplicate() {
    QmSphericalCollider* pkCopy = new QmSphericalCollider;
    CopyMembers(pkCopy);
    pkCopy->m_fRadius = m_fRadius;
    pkCopy->m_fRadiusSquared = m_fRadiusSquared;
    pkCopy->m_kCenter = m_kCenter;
    return pkCopy;
}

void QmSphericalCollider::LoadFromStream(QmStream& kStream) {
    QmParticleCollider::LoadFromStream(kStream);
    float fRadius = 1.0f;
    kStream.Read(fRadius);
    // The record holds the radius but not its square, which TestOwn relies on, so the value goes
    // through the setter and not straight into the field.
    SetRadius(fRadius);
    kStream.ReadValue(m_kCenter);
}

void QmSphericalCollider::SaveToStream(QmStream& kStream) {
    QmParticleCollider::SaveToStream(kStream);
    kStream.Write(m_fRadius);
    kStream.WriteValue(m_kCenter);
}

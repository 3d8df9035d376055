/*
 * Applies effects to one particle at a time: gravity and bombs change its velocity, while the
 * others write colour, size, rotation or a mesh copy into the shared particle data. Modifiers form
 * a singly linked chain, each link holding a reference to the next, and Update and Initialize walk
 * it from the link they are called on. Steps are measured from the record's m_fLastUpdate, which
 * nothing here writes, so it must keep the previous step's time until the chain has run. Loading
 * takes two passes: LoadFromStream reads values and references, then LinkRefs resolves those
 * references in the order they were read.
 */
#include "engine/anim/qm_particle_modifiers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/qm_particle_local.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmParticleModifier, QmObject)
QM_IMPLEMENT_TYPE_RECORD(QmGravity, QmParticleModifier)
QM_IMPLEMENT_CREATE_FUNCTION(QmGravity)
QM_IMPLEMENT_TYPE_RECORD(QmParticleBomb, QmParticleModifier)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticleBomb)
QM_IMPLEMENT_TYPE_RECORD(QmParticleColorModifier, QmParticleModifier)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticleColorModifier)
QM_IMPLEMENT_TYPE_RECORD(QmParticleGrowFade, QmParticleModifier)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticleGrowFade)
QM_IMPLEMENT_TYPE_RECORD(QmParticleRotation, QmParticleModifier)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticleRotation)
QM_IMPLEMENT_TYPE_RECORD(QmParticleMeshModifier, QmParticleModifier)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticleMeshModifier)

namespace {

constexpr float kForceLaw = 1.6f;  // factor of the gravity force law
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Beyond this angle QmParticleRotation restarts from 0 instead of unwinding turn by turn, which
// bounds its loop after a very long step.
constexpr float kTenPi = std::numbers::pi_v<float> * 10.0f;

}  // namespace

// --- The chain --------------------------------------------------------------------------------

QmParticleModifier::~QmParticleModifier() {
    // Release a long chain one link at a time instead of by nested destructors.
    QmRef<QmParticleModifier> spNext = std::move(m_spNext);
    // A count of 1 means spNext is the last holder, so the link dies here. A link that someone
    // else still holds ends the loop and keeps its own tail intact.
    while (spNext && spNext->GetRefCount() == 1) {
        // The tail is moved out before the link is released, so the link's destructor finds an
        // empty m_spNext and does not recurse.
        QmRef<QmParticleModifier> spAfter = std::move(spNext->m_spNext);
        spNext = std::move(spAfter);
    }
}

// ChainHead and SetChainHead are the only places that name the controller's list. Colliders
// override both to live in a chain of their own, and the attach and detach code works unchanged
// for either chain.
QmParticleModifier* QmParticleModifier::ChainHead(QmParticleSystemController* pkController) const {
    return pkController->GetModifiers();
}

void QmParticleModifier::SetChainHead(QmParticleSystemController* pkController, QmParticleModifier* pkHead) {
    pkController->SetModifiers(pkHead);
}

// Puts this modifier at the front: attaching C to A, B gives C, A, B. A null controller only
// clears the pointer and leaves the links alone.
void QmParticleModifier::AttachToController(QmParticleSystemController* pkController) {
    m_pkController = pkController;
    if (!pkController) return;
    // A modifier already in the chain keeps its place. Linking it a second time would make the
    // chain loop.
    for (QmParticleModifier* pk = ChainHead(pkController); pk; pk = pk->m_spNext) {
        if (pk == this) return;
    }
    // The old head must be taken over before SetChainHead replaces it; afterwards ChainHead would
    // return this modifier and it would point to itself.
    m_spNext = ChainHead(pkController);
    SetChainHead(pkController, this);
}

// Unlinks this modifier by giving its tail to the controller or to the link before it.
// m_pkController is left as it was; SetController is what clears it.
void QmParticleModifier::DetachFrom(QmParticleSystemController* pkController) {
    if (!pkController) return;
    // The chain may hold the last reference, so without this one the modifier could be destroyed
    // at the relinking below while m_spNext is still needed.
    QmRef<QmParticleModifier> spHold = this;
    QmParticleModifier* pkHead = ChainHead(pkController);
    if (pkHead == this) {
        SetChainHead(pkController, m_spNext);
    } else {
        for (QmParticleModifier* pk = pkHead; pk; pk = pk->m_spNext) {
            if (pk->m_spNext == this) {
                pk->m_spNext = m_spNext;
                break;
            }
        }
    }
    // Cleared only after the tail has been handed on, so the detached modifier no longer keeps the
    // rest of the chain alive.
    m_spNext = nullptr;
}

void QmParticleModifier::DetachFromController() { DetachFrom(m_pkController); }

// Moves the modifier from one controller's chain to another's. With null it is only detached, and
// if the chain held the last reference it is destroyed on return, so a caller that still needs it
// must hold its own.
void QmParticleModifier::SetController(QmParticleSystemController* pkController) {
    if (pkController == m_pkController) return;
    // Bridges the gap between leaving the old chain and entering the new one, when no link may be
    // holding this modifier.
    QmRef<QmParticleModifier> spHold = this;
    if (m_pkController) DetachFromController();
    m_pkController = nullptr;
    if (pkController) AttachToController(pkController);
}

// Runs each link in order on the same particle. A link that returns false from UpdateOwn ends the
// walk, and its bResult becomes the answer; a true return moves on and its bResult is ignored.
// Order matters, since a later link sees the velocity and data an earlier one wrote.
bool QmParticleModifier::Update(float fTime, QmParticleRecord& kParticle) {
    for (QmParticleModifier* pk = this; pk; pk = pk->m_spNext) {
        bool bResult = true;
        if (!pk->UpdateOwn(fTime, kParticle, bResult)) return bResult;
    }
    return true;
}

void QmParticleModifier::Initialize(QmParticleRecord& kParticle) {
    for (QmParticleModifier* pk = this; pk; pk = pk->m_spNext) pk->InitializeOwn(kParticle);
}

bool QmParticleModifier::UpdateOwn(float /*fTime*/, QmParticleRecord& /*kParticle*/, bool& /*bResult*/) {
    return true;
}

// Gives the controller's particle data as T, or null when there is no controller, the data is of
// another kind, or the particle's vertex index lies outside it. Callers take null as nothing to
// do, and may index the vertices and use m_pkController without further checks once it is not
// null.
template <class T>
T* QmParticleModifier::DataFor(const QmParticleRecord& kParticle) const {
    if (!m_pkController) return nullptr;
    T* pkData = QmDynamicCast<T>(m_pkController->ParticleData());
    return pkData && kParticle.m_usVertexIndex < pkData->GetVertexCount() ? pkData : nullptr;
}

// --- Stream, comparison, duplication of the base ---------------------------------------------

void QmParticleModifier::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    // The next link, then the controller. Both are only read past here; LinkRefs must resolve them
    // in this same order.
    kStream.ReadObjectRef();
    kStream.ReadObjectRef();
}

void QmParticleModifier::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    QmParticleModifier* pkNext = kStream.ResolveNextObjectRefAs<QmParticleModifier>();
    // Each link checks its tail before storing it, so a loop is never closed and this walk ends.
    // If a stream holds A to B to A and A is linked first, B then finds itself behind A, marks the
    // stream damaged and becomes the end of the chain.
    for (QmParticleModifier* pk = pkNext; pk; pk = pk->m_spNext) {
        if (pk == this) {
            kStream.MarkDamaged("a particle modifier chain runs into itself");
            pkNext = nullptr;
            break;
        }
    }
    m_spNext = pkNext;
    m_pkController = kStream.ResolveNextObjectRefAs<QmParticleSystemController>();
}

// Registers the whole tail link by link. A false from the base stops the walk at this link. The
// controller is not registered from here; SaveToStream only writes a reference to it.
bool QmParticleModifier::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    if (m_spNext) m_spNext->RegisterForSave(kStream);
    return true;
}

void QmParticleModifier::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.WriteObjectRef(m_spNext);
    kStream.WriteObjectRef(m_pkController);
}

// Overrides cast pkOther straight to their own type, so IsSameAs must have turned away an object
// of another type before calling this.
bool QmParticleModifier::FieldsSameAs(const QmParticleModifier* /*pkOther*/) const { return true; }

// Compares the two chains link by link in step. Controllers are compared only for being present or
// absent, so modifiers of two different particle systems can still be equal.
bool QmParticleModifier::IsSameAs(const QmObject* pkOther) const {
    const QmParticleModifier* pkThis = this;
    while (pkThis) {
        // The qualified call runs just the base comparison. A virtual call would come back into
        // this function and walk the rest of the chain again for each link.
        if (!pkThis->QmObject::IsSameAs(pkOther)) return false;
        const QmParticleModifier* pkThat = QmDynamicCast<QmParticleModifier>(pkOther);
        if (!pkThat || (pkThis->m_pkController == nullptr) != (pkThat->m_pkController == nullptr) ||
            !pkThis->FieldsSameAs(pkThat)) {
            return false;
        }
        pkOther = pkThat->m_spNext;
        pkThis = pkThis->m_spNext;
    }
    return true;
}

// Copying one link copies everything behind it, since m_spNext is duplicated through its own
// MakeDuplicate, which calls this again. The controller is looked up among the duplicates and
// never duplicated from here.
void QmParticleModifier::CopyMembers(QmParticleModifier* pkCopy) const {
    QmObject::CopyMembers(pkCopy);
    pkCopy->m_pkController = QmDynamicCast<QmParticleSystemController>(LookUpDuplicate(m_pkController));
    if (m_spNext) pkCopy->m_spNext = static_cast<QmParticleModifier*>(m_spNext->MakeDuplicate());
}

void QmParticleModifier::FixupDuplicate() {
    QmObject::FixupDuplicate();
    if (m_spNext) m_spNext->FixupDuplicate();
}

// --- Gravity ----------------------------------------------------------------------------------

bool QmGravity::UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& /*bResult*/) {
    // Adds direction * 1.6 * strength * falloff * step time to the velocity. With strength 10, no
    // decay and a step of 0.1, a unit direction adds 1.6.
    QmParticlesData* pkData = DataFor<QmParticlesData>(kParticle);
    if (!pkData) return true;
    const QmPoint3& kPosition = pkData->GetVertices()[kParticle.m_usVertexIndex];
    QmPoint3 kDirection;
    float fFalloff = 1.0f;
    if (m_eForceType == GRAVITY_POINT) {
        const QmPoint3 d = m_kPosition - kPosition;
        const float r = d.Length();
        // A particle exactly at the source has d = 0 and keeps it as its direction, so it gets no
        // pull instead of a division by zero.
        kDirection = r != 0.0f ? d / r : d;
        // Falls off with distance from the source: decay 0.5 at distance 2 gives exp(-1), about
        // 0.37.
        if (m_fDecay != 0.0f) fFalloff = std::exp(-m_fDecay * r);
    } else {
        // Any force type other than GRAVITY_POINT lands here, including an unknown value from a
        // stream. The direction is used as stored, so its length scales both the push and the
        // distance in the decay below, which is measured from the plane through m_kPosition.
        kDirection = m_kDirection;
        if (m_fDecay != 0.0f) fFalloff = std::exp(-m_fDecay * std::fabs((m_kPosition - kPosition).Dot(m_kDirection)));
    }
    kParticle.m_kVelocity += kDirection * (kForceLaw * m_fStrength * fFalloff) * (fTime - kParticle.m_fLastUpdate);
    return true;
}

// Values are compared exactly, without tolerance. A new field has to be added here and in
// MakeDuplicate, LoadFromStream and SaveToStream alike.
bool QmGravity::FieldsSameAs(const QmParticleModifier* pkOther) const {
    const QmGravity* pk = static_cast<const QmGravity*>(pkOther);
    return m_fDecay == pk->m_fDecay && m_fStrength == pk->m_fStrength && m_eForceType == pk->m_eForceType &&
           m_kPosition == pk->m_kPosition && m_kDirection == pk->m_kDirection;
}

QmObject* QmGravity::MakeDuplicate() {
    QmGravity* pkCopy = new QmGravity;
    CopyMembers(pkCopy);
    pkCopy->m_fDecay = m_fDecay;
    pkCopy->m_fStrength = m_fStrength;
    pkCopy->m_eForceType = m_eForceType;
    pkCopy->m_kPosition = m_kPosition;
    pkCopy->m_kDirection = m_kDirection;
    return pkCopy;
}

void QmGravity::LoadFromStream(QmStream& kStream) {
    QmParticleModifier::LoadFromStream(kStream);
    // Fields have no tags, so the order and sizes here must match SaveToStream exactly; a change
    // to either makes existing streams unreadable.
    kStream.Read(m_fDecay);
    kStream.Read(m_fStrength);
    kStream.Read(m_eForceType);
    kStream.ReadValue(m_kPosition);
    kStream.ReadValue(m_kDirection);
}

void QmGravity::SaveToStream(QmStream& kStream) {
    QmParticleModifier::SaveToStream(kStream);
    kStream.Write(m_fDecay);
    kStream.Write(m_fStrength);
    kStream.Write(m_eForceType);
    kStream.WriteValue(m_kPosition);
    kStream.WriteValue(m_kDirection);
}

// --- Bomb -------------------------------------------------------------------------------------

bool QmParticleBomb::UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& /*bResult*/) {
    QmParticlesData* pkData = DataFor<QmParticlesData>(kParticle);
    if (!pkData) return true;
    // The part of this step during which the bomb acts.
    const float fFrom = std::max(m_fStart, kParticle.m_fLastUpdate);
    // Clips the step to the bomb's active time. With start 2 and duration 1, a step from 2.5 to
    // 3.5 acts from 2.5 to 3, so T is 0.5. Steps wholly before or after leave fTo at or below
    // fFrom and do nothing.
    const float fTo = std::min(m_fStart + m_fDuration, fTime);
    if (fTo <= fFrom) return true;
    const float T = fTo - fFrom;

    // Points from the bomb to the particle, so a positive impulse pushes away and a negative one
    // pulls in.
    const QmPoint3 d = pkData->GetVertices()[kParticle.m_usVertexIndex] - m_kPosition;
    const float r = d.Length();
    // The cut-off uses the straight distance r for every symmetry, although the falloff below uses
    // l. With a unit m_kDirection l is never more than r, which keeps the linear falloff from
    // going negative.
    if (m_eDecayType != BOMB_DECAY_NONE && r > m_fDecay) return true;
    QmPoint3 n;
    float l;
    switch (m_eSymmetry) {
        case BOMB_SPHERICAL:
            l = r;
            if (r != 0.0f) n = d / r;  // a particle exactly at the bomb gets no push
            break;
        case BOMB_CYLINDRICAL: {
            // Removes the part of d along the axis through m_kPosition, leaving the offset
            // straight out from it. This needs a unit m_kDirection. A particle on the axis gets a
            // zero vector and so no push.
            const QmPoint3 kRadial = d - m_kDirection * d.Dot(m_kDirection);
            l = kRadial.Length();
            n = l != 0.0f ? kRadial / l : kRadial;
            break;
        }
        case BOMB_PLANAR: {
            const float s = d.Dot(m_kDirection);
            l = std::fabs(s);
            // Pushes away from the plane on both sides; a particle lying exactly in it goes along
            // +m_kDirection.
            n = s >= 0.0f ? m_kDirection : -m_kDirection;
            break;
        }
        default: return true;  // no such symmetry: no push
    }
    float fFalloff = 1.0f;
    if (m_eDecayType == BOMB_DECAY_LINEAR) {
        // With decay 10 and l = 4 this gives 0.6; the exponential form gives exp(-0.4), about
        // 0.67.
        fFalloff = (m_fDecay - l) / m_fDecay;
    } else if (m_eDecayType == BOMB_DECAY_EXPONENTIAL) {
        fFalloff = std::exp(-l / m_fDecay);
    }
    // A zero distance scale at zero distance has no falloff to give (0/0): no push.
    if (!std::isfinite(fFalloff)) return true;
    // The impulse is applied per unit of time: impulse 20 over T = 0.5 with falloff 0.6 adds 6. At
    // falloff 1, a whole blast adds m_fImpulse * m_fDuration however it is split into steps.
    kParticle.m_kVelocity += n * (T * fFalloff * m_fImpulse);
    return true;
}

bool QmParticleBomb::FieldsSameAs(const QmParticleModifier* pkOther) const {
    const QmParticleBomb* pk = static_cast<const QmParticleBomb*>(pkOther);
    return m_fDecay == pk->m_fDecay && m_fDuration == pk->m_fDuration && m_fImpulse == pk->m_fImpulse &&
           m_fStart == pk->m_fStart && m_eDecayType == pk->m_eDecayType && m_eSymmetry == pk->m_eSymmetry &&
           m_kPosition == pk->m_kPosition && m_kDirection == pk->m_kDirection;
}

QmObject* QmParticleBomb::MakeDuplicate() {
    QmParticleBomb* pkCopy = new QmParticleBomb;
    CopyMembers(pkCopy);
    pkCopy->m_fDecay = m_fDecay;
    pkCopy->m_fDuration = m_fDuration;
    pkCopy->m_fImpulse = m_fImpulse;
    pkCopy->m_fStart = m_fStart;
    pkCopy->m_eDecayType = m_eDecayType;
    pkCopy->m_eSymmetry = m_eSymmetry;
    pkCopy->m_kPosition = m_kPosition;
    pkCopy->m_kDirection = m_kDirection;
    return pkCopy;
}

void QmParticleBomb::LoadFromStream(QmStream& kStream) {
    QmParticleModifier::LoadFromStream(kStream);
    kStream.Read(m_fDecay);
    kStream.Read(m_fDuration);
    kStream.Read(m_fImpulse);
    kStream.Read(m_fStart);
    kStream.Read(m_eDecayType);
    kStream.Read(m_eSymmetry);
    kStream.ReadValue(m_kPosition);
    kStream.ReadValue(m_kDirection);
}

void QmParticleBomb::SaveToStream(QmStream& kStream) {
    QmParticleModifier::SaveToStream(kStream);
    kStream.Write(m_fDecay);
    kStream.Write(m_fDuration);
    kStream.Write(m_fImpulse);
    kStream.Write(m_fStart);
    kStream.Write(m_eDecayType);
    kStream.Write(m_eSymmetry);
    kStream.WriteValue(m_kPosition);
    kStream.WriteValue(m_kDirection);
}

// --- Colour over life -------------------------------------------------------------------------

bool QmParticleColorModifier::UpdateOwn(float /*fTime*/, QmParticleRecord& kParticle, bool& /*bResult*/) {
    QmParticlesData* pkData = DataFor<QmParticlesData>(kParticle);
    std::uint32_t uiCount = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = m_spColorData ? m_spColorData->GetKeys(uiCount, uiType) : nullptr;
    // Without data, colours or keys there is nothing to write.
    if (!pkData || !pkData->GetColors() || !pkKeys || uiCount == 0) return true;
    std::uint32_t uiLastIdx = 0;
    // Keys run over the fraction of life, not seconds: age 1 of a life of 4 reads the colour at
    // 0.25. The index is local and starts at 0 on each call, because particles of different ages
    // read the same keys.
    QmRGBA c = QmKeyTables::ColorAt(pkKeys, uiCount, uiType, kParticle.m_fAge / kParticle.m_fLifeSpan, uiLastIdx);
    c.r = std::clamp(c.r, 0.0f, 1.0f);
    c.g = std::clamp(c.g, 0.0f, 1.0f);
    c.b = std::clamp(c.b, 0.0f, 1.0f);
    c.a = std::clamp(c.a, 0.0f, 1.0f);
    pkData->GetColors()[kParticle.m_usVertexIndex] = c;
    return true;
}

bool QmParticleColorModifier::FieldsSameAs(const QmParticleModifier* pkOther) const {
    const QmColorData* pkData = static_cast<const QmParticleColorModifier*>(pkOther)->m_spColorData;
    // Two modifiers without colour data are equal; one with and one without are not.
    if (!m_spColorData || !pkData) return !m_spColorData && !pkData;
    return m_spColorData->IsSameAs(pkData);
}

QmObject* QmParticleColorModifier::MakeDuplicate() {
    QmParticleColorModifier* pkCopy = new QmParticleColorModifier;
    CopyMembers(pkCopy);
    // The copy shares the colour data instead of duplicating it, so a change to the keys shows in
    // both modifiers.
    pkCopy->m_spColorData = m_spColorData;
    return pkCopy;
}

void QmParticleColorModifier::LoadFromStream(QmStream& kStream) {
    QmParticleModifier::LoadFromStream(kStream);
    kStream.ReadObjectRef();
}

void QmParticleColorModifier::LinkRefs(QmStream& kStream) {
    // The base must go first, as it takes the next link and the controller from the stored
    // references; the colour data is the one after them.
    QmParticleModifier::LinkRefs(kStream);
    m_spColorData = kStream.ResolveNextObjectRefAs<QmColorData>();
}

bool QmParticleColorModifier::RegisterForSave(QmStream& kStream) {
    if (!QmParticleModifier::RegisterForSave(kStream)) return false;
    if (m_spColorData) m_spColorData->RegisterForSave(kStream);
    return true;
}

void QmParticleColorModifier::SaveToStream(QmStream& kStream) {
    QmParticleModifier::SaveToStream(kStream);
    kStream.WriteObjectRef(m_spColorData);
}

// --- Grow and fade ----------------------------------------------------------------------------

bool QmParticleGrowFade::UpdateOwn(float /*fTime*/, QmParticleRecord& kParticle, bool& /*bResult*/) {
    QmParticlesData* pkData = DataFor<QmParticlesData>(kParticle);
    if (!pkData || !pkData->GetSizes()) return true;
    // Only first-generation particles grow and only last-generation particles fade.
    float fGrow = 1.0f;
    // The strict test also keeps a grow time of 0 from being divided by, as an age is never below
    // it.
    if (kParticle.m_usGeneration == 0 && kParticle.m_fAge < m_fGrowTime) fGrow = kParticle.m_fAge / m_fGrowTime;
    float fFade = 1.0f;
    const float fRemaining = kParticle.m_fLifeSpan - kParticle.m_fAge;
    // For life 5, age 4.5 and fade time 2 the factor is 0.5 / 2 = 0.25. With a generation limit of
    // 0 the same particle both grows and fades.
    if (kParticle.m_usGeneration == m_pkController->m_usSpawnGenerationLimit && fRemaining < m_fFadeTime) {
        fFade = fRemaining / m_fFadeTime;
    }
    // The smaller factor wins; they are not multiplied. The floor also catches a particle past its
    // life span, whose fade is negative. The size is overwritten, so whatever an earlier link
    // wrote there is lost.
    pkData->GetSizes()[kParticle.m_usVertexIndex] = std::max(std::min(fGrow, fFade), MIN_SIZE);
    return true;
}

bool QmParticleGrowFade::FieldsSameAs(const QmParticleModifier* pkOther) const {
    const QmParticleGrowFade* pk = static_cast<const QmParticleGrowFade*>(pkOther);
    return m_fGrowTime == pk->m_fGrowTime && m_fFadeTime == pk->m_fFadeTime;
}

QmObject* QmParticleGrowFade::MakeDuplicate() {
    QmParticleGrowFade* pkCopy = new QmParticleGrowFade;
    CopyMembers(pkCopy);
    pkCopy->m_fGrowTime = m_fGrowTime;
    pkCopy->m_fFadeTime = m_fFadeTime;
    return pkCopy;
}

void QmParticleGrowFade::LoadFromStream(QmStream& kStream) {
    QmParticleModifier::LoadFromStream(kStream);
    kStream.Read(m_fGrowTime);
    kStream.Read(m_fFadeTime);
}

void QmParticleGrowFade::SaveToStream(QmStream& kStream) {
    QmParticleModifier::SaveToStream(kStream);
    kStream.Write(m_fGrowTime);
    kStream.Write(m_fFadeTime);
}

// --- Rotation ---------------------------------------------------------------------------------

void QmParticleRotation::InitializeOwn(QmParticleRecord& kParticle) {
    QmRotatingParticlesData* pkData = DataFor<QmRotatingParticlesData>(kParticle);
    if (!pkData || !pkData->GetRotations()) return;
    QmPoint3 kAxis = m_kInitialAxis;
    if (m_bRandomAxis) {
        // Builds a unit axis from a height z and an angle about it: draws of 0.5 and then 0.25
        // give roughly (0, 1, 0). Both come from the shared generator, so changing their number or
        // order changes every later draw.
        const float z = std::cos(QmParticleRandom::Unit() * std::numbers::pi_v<float>);
        const float s = std::sqrt(1.0f - z * z);
        const float fPhi = QmParticleRandom::Unit() * kTwoPi;
        kAxis = QmPoint3(std::cos(fPhi) * s, std::sin(fPhi) * s, z);
    }
    // Kept in the record because the rotation starts at angle 0, and a quaternion of angle 0
    // cannot give its axis back.
    kParticle.m_kRotationAxis = kAxis;
    pkData->GetRotations()[kParticle.m_usVertexIndex].FromAngleAxis(0.0f, kAxis);
}

bool QmParticleRotation::UpdateOwn(float fTime, QmParticleRecord& kParticle, bool& /*bResult*/) {
    QmRotatingParticlesData* pkData = DataFor<QmRotatingParticlesData>(kParticle);
    if (!pkData || !pkData->GetRotations()) return true;
    QmQuat& kRotation = pkData->GetRotations()[kParticle.m_usVertexIndex];
    float fAngle = 0.0f;
    QmPoint3 kAxis;
    kRotation.ToAngleAxis(fAngle, kAxis);
    // Only the angle is taken from the stored rotation; the axis ToAngleAxis returns is ignored in
    // favour of the record's. An angle of 7 after a step wraps to about 0.717, while a negative
    // one is left as it is.
    fAngle += (fTime - kParticle.m_fLastUpdate) * m_fRotationSpeed;
    if (fAngle > kTenPi) {
        fAngle = 0.0f;
    } else {
        while (fAngle > kTwoPi) fAngle -= kTwoPi;
    }
    kRotation.FromAngleAxis(fAngle, kParticle.m_kRotationAxis);
    return true;
}

bool QmParticleRotation::FieldsSameAs(const QmParticleModifier* pkOther) const {
    const QmParticleRotation* pk = static_cast<const QmParticleRotation*>(pkOther);
    return m_bRandomAxis == pk->m_bRandomAxis && m_kInitialAxis == pk->m_kInitialAxis &&
           m_fRotationSpeed == pk->m_fRotationSpeed;
}

QmObject* QmParticleRotation::MakeDuplicate() {
    QmParticleRotation* pkCopy = new QmParticleRotation;
    CopyMembers(pkCopy);
    pkCopy->m_bRandomAxis = m_bRandomAxis;
    pkCopy->m_kInitialAxis = m_kInitialAxis;
    pkCopy->m_fRotationSpeed = m_fRotationSpeed;
    return pkCopy;
}

void QmParticleRotation::LoadFromStream(QmStream& kStream) {
    QmParticleModifier::LoadFromStream(kStream);
    // Stored as one byte and turned into a bool by comparison, since putting a byte other than 0
    // or 1 directly into a bool is undefined.
    std::uint8_t ucRandom = 0;
    kStream.Read(ucRandom);
    m_bRandomAxis = ucRandom != 0;
    kStream.ReadValue(m_kInitialAxis);
    kStream.Read(m_fRotationSpeed);
}

void QmParticleRotation::SaveToStream(QmStream& kStream) {
    QmParticleModifier::SaveToStream(kStream);
    kStream.Write<std::uint8_t>(m_bRandomAxis ? 1 : 0);
    kStream.WriteValue(m_kInitialAxis);
    kStream.Write(m_fRotationSpeed);
}

// --- Meshes -----------------------------------------------------------------------------------

void QmParticleMeshModifier::InitializeOwn(QmParticleRecord& kParticle) {
    QmParticleMeshesData* pkData = DataFor<QmParticleMeshesData>(kParticle);
    const std::uint32_t uiCount = m_kMeshes.UsedTop();
    // The empty list must be turned away here, because uiCount - 1 would wrap round to a huge
    // unsigned index below.
    if (!pkData || uiCount == 0) return;
    // Picks the mesh by generation, with the last one serving all later generations: of three
    // meshes, generation 1 gets index 1 and generation 5 gets index 2. The particle receives its
    // own duplicate, so the entry in the list stays a template.
    const std::uint32_t i = std::min<std::uint32_t>(kParticle.m_usGeneration, uiCount - 1);
    QmAVObject* pkMesh = m_kMeshes.ItemAt(i);
    // An unset entry leaves the particle without a mesh.
    if (pkMesh) pkData->SetMeshAt(kParticle.m_usVertexIndex, static_cast<QmAVObject*>(pkMesh->Duplicate()));
}

bool QmParticleMeshModifier::FieldsSameAs(const QmParticleModifier* pkOther) const {
    const QmParticleMeshModifier* pk = static_cast<const QmParticleMeshModifier*>(pkOther);
    if (m_kMeshes.UsedTop() != pk->m_kMeshes.UsedTop()) return false;
    for (std::uint32_t i = 0; i < m_kMeshes.UsedTop(); ++i) {
        const QmAVObject* a = m_kMeshes.ItemAt(i);
        const QmAVObject* b = pk->m_kMeshes.ItemAt(i);
        if (!a || !b) {
            // At least one is null here, so they differ unless both are.
            if (a != b) return false;
        } else if (!a->IsSameAs(b)) {
            return false;
        }
    }
    return true;
}

QmObject* QmParticleMeshModifier::MakeDuplicate() {
    QmParticleMeshModifier* pkCopy = new QmParticleMeshModifier;
    CopyMembers(pkCopy);
    pkCopy->m_kMeshes.Reserve(m_kMeshes.UsedTop());
    for (std::uint32_t i = 0; i < m_kMeshes.UsedTop(); ++i) {
        if (QmAVObject* pkMesh = m_kMeshes.ItemAt(i)) {
            // Stored at the same index, since the index selects the generation. Unlike
            // InitializeOwn this calls MakeDuplicate, and the meshes get their FixupDuplicate call
            // from this class's own override.
            pkCopy->m_kMeshes.PutAt(i, static_cast<QmAVObject*>(pkMesh->MakeDuplicate()));
        }
    }
    return pkCopy;
}

void QmParticleMeshModifier::FixupDuplicate() {
    QmParticleModifier::FixupDuplicate();
    for (std::uint32_t i = 0; i < m_kMeshes.UsedTop(); ++i) {
        if (QmAVObject* pkMesh = m_kMeshes.ItemAt(i)) pkMesh->FixupDuplicate();
    }
}

void QmParticleMeshModifier::LoadFromStream(QmStream& kStream) {
    QmParticleModifier::LoadFromStream(kStream);
    kStream.ReadObjectRefList();
}

void QmParticleMeshModifier::LinkRefs(QmStream& kStream) {
    QmParticleModifier::LinkRefs(kStream);
    // The count belongs to the list read by LoadFromStream and tells how many references to take
    // after the base's two. Null references still fill their slot, so later meshes keep their
    // generation.
    const std::uint32_t uiCount = kStream.NextStoredCount();
    m_kMeshes.Reserve(uiCount);
    for (std::uint32_t i = 0; i < uiCount; ++i) m_kMeshes.PutAt(i, kStream.ResolveNextObjectRefAs<QmAVObject>());
}

bool QmParticleMeshModifier::RegisterForSave(QmStream& kStream) {
    if (!QmParticleModifier::RegisterForSave(kStream)) return false;
    for (std::uint32_t i = 0; i < m_kMeshes.UsedTop(); ++i) {
        if (QmAVObject* pkMesh = m_kMeshes.ItemAt(i)) pkMesh->RegisterForSave(kStream);
    }
    return true;
}

void QmParticleMeshModifier::SaveToStream(QmStream& kStream) {
    QmParticleModifier::SaveToStream(kStream);
    // The count comes first and empty slots are written as null references; skipping them would
    // shift the meshes behind them and leave fewer references than the count promises.
    kStream.Write<std::uint32_t>(m_kMeshes.UsedTop());
    for (std::uint32_t i = 0; i < m_kMeshes.UsedTop(); ++i) kStream.WriteObjectRef(m_kMeshes.ItemAt(i));
}

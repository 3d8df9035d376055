// The particle step: update protocol, emission, ageing, modifiers, collisions, spawning and
// removal. Stream, duplication and debug text are in qm_particle_system_stream.cpp.

#include "engine/anim/qm_particle_system_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/anim/qm_particle_colliders.h"
#include "engine/anim/qm_particle_local.h"
#include "engine/anim/qm_particle_modifiers.h"
#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_particles.h"

QM_IMPLEMENT_TYPE_RECORD(QmParticleSystemController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticleSystemController)

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Below this the remaining pre-run time is used up.
constexpr float kPrerunRest = 0.0001f;
// Below this |(w x v) . k| a child keeps the parent's axis (or its reverse).
constexpr float kChildAxisEpsilon = 0.0001f;
// Static-bound sampling: 10 samples per second of key range, at most this many in all, so a
// key range from a damaged file cannot run the system for ever.
constexpr float kBoundSampleStep = 0.1f;
constexpr std::uint32_t kMaxBoundSamples = 10000;
constexpr float kBoundGrowth = 1.05f;

// A step's birth count: truncated toward zero, low 16 bits kept. A count that is not a finite
// non-negative number (an infinite rate, a negative rate) gives no births.
std::uint16_t BirthCount(float fCount) {
    if (!(fCount >= 1.0f) || !(fCount < 9.0e18f)) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(fCount) & 0xFFFFu);
}

// The cross-product matrix of k: K x = k x x.
QmMatrix3x3 CrossMatrix(const QmPoint3& k) { return QmMatrix3x3(0.0f, -k.z, k.y, k.z, 0.0f, -k.x, -k.y, k.x, 0.0f); }

}  // namespace

QmParticleSystemController::~QmParticleSystemController() {
    ReleaseChains();
    delete[] m_pkParticles;
}

void QmParticleSystemController::ReleaseChains() {
    for (QmParticleModifier* pk = m_spModifiers; pk; pk = pk->GetNext()) {
        if (pk->GetController() == this) pk->ForgetController();
    }
    for (QmParticleModifier* pk = m_spColliders; pk; pk = pk->GetNext()) {
        if (pk->GetController() == this) pk->ForgetController();
    }
}

// --- Targets and chains -----------------------------------------------------------------------

QmParticles* QmParticleSystemController::ParticleTarget() const { return QmDynamicCast<QmParticles>(m_pTarget); }

QmParticlesData* QmParticleSystemController::ParticleData() const {
    QmParticles* pkTarget = ParticleTarget();
    return pkTarget ? QmDynamicCast<QmParticlesData>(pkTarget->ModelData()) : nullptr;
}

bool QmParticleSystemController::HasValidTarget() const { return ParticleTarget() != nullptr; }

void QmParticleSystemController::AllocateRecords(std::uint16_t usCount) {
    delete[] m_pkParticles;
    m_usMaxParticles = usCount;
    m_pkParticles = new QmParticleRecord[usCount ? usCount : 1];
    m_usLiveParticles = 0;
    m_usIterator = 0;
}

void QmParticleSystemController::SetTarget(QmObjectNET* pkTarget) {
    QmTimeController::SetTarget(pkTarget);
    if (!pkTarget) return;
    QmParticlesData* pkData = ParticleData();
    AllocateRecords(pkData ? pkData->GetVertexCount() : 0);
    if (pkData) pkData->SetActiveCount(0);
}

void QmParticleSystemController::SetModifiers(QmParticleModifier* pkHead) { m_spModifiers = pkHead; }

void QmParticleSystemController::SetColliders(QmParticleCollider* pkHead) { m_spColliders = pkHead; }

QmAVObject* QmParticleSystemController::GetEmitter() const { return m_pkEmitter; }

void QmParticleSystemController::SetEmitter(QmAVObject* pkEmitter) { m_pkEmitter = pkEmitter; }

void QmParticleSystemController::ResetParticleSystem() {
    m_usLiveParticles = 0;
    if (QmParticlesData* pkData = ParticleData()) pkData->SetActiveCount(0);
    m_bFirstUpdate = true;
}

QmParticleRecord* QmParticleSystemController::GetFirstParticle() {
    if (m_usLiveParticles == 0) {
        m_usIterator = 0;
        return nullptr;
    }
    m_usIterator = 1;
    return &m_pkParticles[0];
}

QmParticleRecord* QmParticleSystemController::GetNextParticle() {
    if (m_usIterator >= m_usLiveParticles) return nullptr;
    return &m_pkParticles[m_usIterator++];
}

// --- The update -------------------------------------------------------------------------------

void QmParticleSystemController::Update(float fTime) {
    if (!TimeDue(fTime)) return;
    QmParticlesData* pkData = ParticleData();
    if (!pkData) return;

    // Reset on loop: the application time ran back behind the last step.
    if (fTime < m_fLastUpdate && m_bResetOnLoop) ResetParticleSystem();
    if (m_spLinkedController) m_spLinkedController->Update(m_fScaledTime);
    pkData->SetRadius(m_fInitialSize);

    // Pre-run of a first update from the emission start, in 1/30 s steps; a start so far back
    // that a step no longer advances the time ends the pre-run instead of spinning.
    if (m_bFirstUpdate) {
        float fStep = m_fEmissionBegin;
        m_fLastUpdate = fStep;
        while (m_fScaledTime - fStep > kPrerunRest) {
            UpdateParticles(fStep);
            const float fNext = fStep + PRERUN_STEP;
            if (!(fNext > fStep)) break;
            fStep = fNext;
        }
    }
    UpdateParticles(m_fScaledTime);
}

float QmParticleSystemController::EmissionRate() const {
    if (m_bUseBirthRate) return m_fBirthRate;
    const float fMax = static_cast<float>(m_usMaxParticles);
    if (m_fHiKeyTime - m_fLoKeyTime > m_fLifeSpan) return fMax / m_fLifeSpan;
    return fMax / (m_fEmissionEnd - m_fEmissionBegin);
}

void QmParticleSystemController::EmitterFrame(QmMatrix3x3& kRotation, QmPoint3& kTranslation) const {
    const QmParticles* pkTarget = ParticleTarget();
    const QmNode* pkParent = pkTarget->GetParent();
    QmMatrix3x3 kParentRotation;
    kParentRotation.MakeIdentity();
    QmPoint3 kParentTranslation;
    if (pkParent) {
        kParentRotation = pkParent->GetWorldRotate();
        kParentTranslation = pkParent->GetWorldTranslate();
    }
    const QmMatrix3x3& kLocalRotation = pkTarget->GetRotate();
    const QmMatrix3x3 kTargetRotation = kParentRotation * kLocalRotation;
    kRotation = kTargetRotation.TransposeTimesMatrix(m_pkEmitter->GetWorldRotate());
    kTranslation = kTargetRotation.TransposeTimes(m_pkEmitter->GetWorldTranslate() - kParentTranslation) -
                   kLocalRotation.TransposeTimes(pkTarget->GetTranslate());
}

void QmParticleSystemController::UpdateParticles(float fTime) {
    QmParticles* pkTarget = ParticleTarget();
    QmParticlesData* pkData = ParticleData();
    // The records mirror the data's vertices; data of another size (replaced after the link)
    // is not stepped until the target is set again, nor is data without positions to move.
    if (!pkData || pkData->GetVertexCount() != m_usMaxParticles || !pkData->GetVertices()) return;

    // Time base and wrap.
    if (m_bFirstUpdate) m_fLastUpdate = m_fLastEmit = fTime;
    float fShift = 0.0f;
    if (fTime < m_fLastUpdate) {
        fShift = (m_fHiKeyTime - m_fLoKeyTime) * m_fFrequency;
        if (m_bResetOnLoop) {
            m_fLastEmit = m_fLastUpdate = 0.0f;
            pkData->SetActiveCount(0);
            m_usLiveParticles = 0;
        } else {
            m_fLastUpdate -= fShift;
            m_fLastEmit -= fShift;
        }
    }

    // Existing particles; a removed record's slot is visited again with its new occupant and
    // children appended on the way are visited in the same pass.
    for (m_usIterator = 1; m_usIterator <= m_usLiveParticles; ++m_usIterator) {
        UpdateParticle(fTime, fShift, m_pkParticles[m_usIterator - 1], pkData);
    }

    // Births of this step; E advances by whole particles so the fraction carries over.
    std::uint16_t usCount = 0;
    float fNewEmit = fTime;
    if (fTime >= m_fEmissionBegin) {
        const float fRate = EmissionRate();
        const float fFrom = std::max(m_fEmissionBegin, m_fLastEmit);
        const float fTo = std::min(fTime, m_fEmissionEnd);
        if (fTo > fFrom) {
            usCount = BirthCount((fTo - fFrom) * fRate);
            // No births leave the emit time where it was (a zero rate would make it 0/0).
            fNewEmit = usCount ? m_fLastEmit + static_cast<float>(usCount) / fRate : m_fLastEmit;
        }
        if (m_bFirstUpdate) ++usCount;
    }

    // Emission; one record always stays free for spawning.
    QmMatrix3x3 kRotation;
    kRotation.MakeIdentity();
    QmPoint3 kTranslation;
    if (m_pkEmitter && usCount > 0 && m_usLiveParticles + 1 < m_usMaxParticles) EmitterFrame(kRotation, kTranslation);
    while (usCount > 0 && m_usLiveParticles + 1 < m_usMaxParticles) {
        QmParticleRecord* pkRecord = EmitParticle(fTime, m_fLastEmit, kRotation, kTranslation, nullptr);
        if (!pkRecord) break;
        UpdateParticle(fTime, 0.0f, *pkRecord, pkData);
        --usCount;
    }
    m_fLastEmit = fNewEmit;

    // Bound: a static bound follows the emitter; otherwise fit the live particles.
    if (m_bStaticBound) {
        pkTarget->SetEmitter(m_pkEmitter);
    } else {
        QmBoundSphere kBound;
        kBound.FitToPoints(pkData->GetActiveCount(), pkData->GetVertices());
        pkData->SetBound(kBound);
        pkTarget->SetEmitter(nullptr);
    }
    m_fLastUpdate = fTime;
    m_bFirstUpdate = false;
}

void QmParticleSystemController::UpdateParticle(float fTime, float fShift, QmParticleRecord& kParticle,
                                                QmParticlesData* pkData) {
    // Age; death spawns at the moment the life ran out.
    kParticle.m_fAge += fTime - m_fLastUpdate;
    if (kParticle.m_fAge > kParticle.m_fLifeSpan) {
        if (m_bSpawnOnDeath) {
            SpawnParticles(fTime, fTime + kParticle.m_fLifeSpan - kParticle.m_fAge - fShift, kParticle);
        }
        KillParticle(kParticle);
        return;
    }
    if (m_spModifiers) m_spModifiers->Update(fTime + fShift, kParticle);

    // Collision: move from the hit time (or the last step) to the end of the step.
    float fFrom = fTime;
    QmParticleCollider* pkHit = m_spColliders ? m_spColliders->Test(m_fLastUpdate, fFrom, kParticle) : nullptr;
    if (pkHit) {
        if (!pkHit->Resolve(fTime + fShift, kParticle)) return;
    } else {
        fFrom = m_fLastUpdate;
    }
    QmPoint3* pkVertices = pkData->GetVertices();
    if (pkVertices && kParticle.m_usVertexIndex < pkData->GetVertexCount()) {
        pkVertices[kParticle.m_usVertexIndex] += (fTime - fFrom) * kParticle.m_kVelocity;
    }
    kParticle.m_fLastUpdate = fTime;
}

void QmParticleSystemController::KillParticle(QmParticleRecord& kParticle) {
    if (m_usLiveParticles == 0) return;
    --m_usLiveParticles;
    if (QmParticlesData* pkData = ParticleData()) pkData->RemoveParticle(kParticle.m_usVertexIndex);
    QmParticleRecord& kLast = m_pkParticles[m_usLiveParticles];
    if (&kParticle != &kLast) {
        kParticle.m_kVelocity = kLast.m_kVelocity;
        kParticle.m_fAge = kLast.m_fAge;
        kParticle.m_fLifeSpan = kLast.m_fLifeSpan;
        kParticle.m_usGeneration = kLast.m_usGeneration;
    }
    --m_usIterator;
}

QmParticleRecord* QmParticleSystemController::EmitParticle(float fTime, float fEmitTime,
                                                           const QmMatrix3x3& kRotation,
                                                           const QmPoint3& kTranslation,
                                                           const QmParticleRecord* pkParent) {
    QmParticlesData* pkData = ParticleData();
    // Data without positions has nowhere to put a particle.
    if (!pkData || !pkData->GetVertices() || m_usLiveParticles >= m_usMaxParticles) return nullptr;
    const std::uint16_t usVertex = pkData->GetActiveCount();
    if (usVertex >= pkData->GetVertexCount()) return nullptr;
    if (fEmitTime > fTime) fEmitTime -= (m_fHiKeyTime - m_fLoKeyTime) * m_fFrequency;

    QmParticleRecord& kRecord = m_pkParticles[m_usLiveParticles];
    kRecord.m_usVertexIndex = usVertex;
    pkData->SetActiveCount(static_cast<std::uint16_t>(usVertex + 1));
    ++m_usLiveParticles;

    QmPoint3* pkVertices = pkData->GetVertices();
    QmPoint3* pkNormals = pkData->GetNormals();
    QmRGBA* pkColors = pkData->GetColors();
    float* pfSizes = pkData->GetSizes();
    float fAge;
    if (!pkParent) {
        // Eight draws in this order: age, speed, declination, azimuth, life, then y, x, z.
        fAge = (fTime - fEmitTime) * QmParticleRandom::Unit();
        const float fSpeed = (QmParticleRandom::Unit() - 0.5f) * m_fSpeedVariance + m_fSpeed;
        const float fDeclination = QmParticleRandom::Signed() * m_fPolarAngleVariance + m_fPolarAngle;
        const float fPlanar = QmParticleRandom::Signed() * m_fAzimuthVariance + m_fAzimuth;
        kRecord.m_kVelocity = fSpeed * QmPoint3(std::cos(fPlanar) * std::sin(fDeclination),
                                                std::sin(fPlanar) * std::sin(fDeclination), std::cos(fDeclination));
        kRecord.m_fLifeSpan = (QmParticleRandom::Unit() - 0.5f) * m_fLifeSpanVariance + m_fLifeSpan;
        kRecord.m_usGeneration = 0;
        kRecord.m_kRotationAxis = QmPoint3(1.0f, 0.0f, 0.0f);
        const float fY = (QmParticleRandom::Unit() - 0.5f) * m_fEmitBoxHeight;
        const float fX = (QmParticleRandom::Unit() - 0.5f) * m_fEmitBoxWidth;
        const float fZ = (QmParticleRandom::Unit() - 0.5f) * m_fEmitBoxDepth;
        QmPoint3 kPosition(fX, fY, fZ);
        if (m_pkEmitter) {
            kRecord.m_kVelocity = kRotation * kRecord.m_kVelocity;
            kPosition = kRotation * kPosition + kTranslation;
        }
        pkVertices[usVertex] = kPosition;
        if (pkNormals) pkNormals[usVertex] = m_kInitialNormal;
        if (pkColors) pkColors[usVertex] = m_kInitialColor;
        if (pfSizes) pfSizes[usVertex] = 1.0f;
    } else {
        const QmPoint3 v = pkParent->m_kVelocity;
        const float fLength = v.Length();
        fAge = fTime - fEmitTime;
        const float fSpeed = fLength * (1.0f + QmParticleRandom::Unit() * m_fChildSpeedSpread);
        const float fTheta = QmParticleRandom::Unit() * m_fChildDirSpread * kPi;
        const float fPhi = QmParticleRandom::Unit() * 2.0f * kPi;
        const QmPoint3 w(std::cos(fPhi) * std::sin(fTheta), std::sin(fPhi) * std::sin(fTheta), std::cos(fTheta));
        // Q turns +z onto the parent's direction (the rotation about +z x v by the angle between
        // them), so the children scatter in a cone around the parent's path. Choosing the
        // reverse rotation for some draws would send those children around the parent's
        // direction mirrored in the vertical plane; the draw only decides whether the parent
        // has a horizontal part to turn about.
        const QmPoint3 k(v.y, -v.x, 0.0f);
        const float q = w.Cross(v).Dot(k);
        QmMatrix3x3 Q;
        Q.MakeIdentity();
        const float fHorizontal = v.x * v.x + v.y * v.y;
        if ((q > kChildAxisEpsilon || q < -kChildAxisEpsilon) && fHorizontal > 0.0f) {
            const QmMatrix3x3 K = CrossMatrix(k);
            const float c = (fLength - v.z) / fHorizontal;
            QmMatrix3x3 I;
            I.MakeIdentity();
            Q = I - (K - (K * K) * c) * (1.0f / fLength);
        } else if (v.z < 0.0f) {
            Q = Q * -1.0f;
        }
        kRecord.m_kVelocity = fSpeed * (Q * w);
        kRecord.m_fLifeSpan = (QmParticleRandom::Unit() - 0.5f) * m_fLifeSpanVariance + m_fLifeSpan;
        kRecord.m_usGeneration = static_cast<std::uint16_t>(pkParent->m_usGeneration + 1);
        kRecord.m_kRotationAxis = pkParent->m_kRotationAxis;
        const std::uint16_t usParent = pkParent->m_usVertexIndex;
        pkVertices[usVertex] = pkVertices[usParent] + fAge * kRecord.m_kVelocity;
        if (pkNormals) pkNormals[usVertex] = pkNormals[usParent];
        if (pkColors) pkColors[usVertex] = pkColors[usParent];
        if (pfSizes) pfSizes[usVertex] = pfSizes[usParent];
    }
    kRecord.m_fAge = fAge;
    kRecord.m_fLastUpdate = fTime - fAge;
    if (m_spModifiers) m_spModifiers->Initialize(kRecord);
    return &kRecord;
}

void QmParticleSystemController::SpawnParticles(float fTime, float fEventTime, const QmParticleRecord& kParent) {
    if (kParent.m_usGeneration >= m_usSpawnGenerationLimit) return;
    if (QmParticleRandom::Unit() > m_fSpawnChance) return;
    std::uint32_t uiCount = m_usChildrenPerSpawn;
    if (m_usLiveParticles + uiCount > m_usMaxParticles) uiCount = m_usMaxParticles - m_usLiveParticles;
    QmMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        if (!EmitParticle(fTime, fEventTime, kIdentity, QmPoint3(), &kParent)) break;
    }
}

// --- Static bound ----------------------------------------------------------------------------

void QmParticleSystemController::ComputeStaticBound() {
    QmParticlesData* pkData = ParticleData();
    if (!pkData) return;
    const float fRange = (m_fHiKeyTime - m_fLoKeyTime) * 10.0f;
    std::uint32_t uiCount = 1;
    if (fRange >= 1.0f) uiCount += fRange < static_cast<float>(kMaxBoundSamples) ? static_cast<std::uint32_t>(fRange)
                                                                                 : kMaxBoundSamples;
    const bool bFirstUpdate = m_bFirstUpdate;
    m_bStaticBound = false;
    std::vector<QmBoundSphere> kSpheres;
    kSpheres.reserve(uiCount);
    for (float fTime = m_fLoKeyTime; fTime <= m_fHiKeyTime && kSpheres.size() < uiCount;
         fTime += kBoundSampleStep) {
        Update(fTime);
        kSpheres.push_back(pkData->GetBound());
    }
    QmBoundSphere kBound;
    kBound.MergeArray(kSpheres.data(), static_cast<unsigned int>(kSpheres.size()));
    kBound.m_fRadius *= kBoundGrowth;
    pkData->SetBound(kBound);
    m_bStaticBound = true;
    m_bFirstUpdate = bFirstUpdate;
}

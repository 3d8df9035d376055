// The particle system controller's scene-file record, duplication, comparison and debug text.
//
// Record after the time controller's fields (little-endian; a bool is one byte, a link four):
//   speed, speed variance, polar angle, its variance, azimuth, its variance (6 floats);
//   initial normal (3 floats); initial colour (4 floats); initial size; emission begin, end;
//   reset-on-loop (bool); birth rate; life span; its variance; use-birth-rate (bool);
//   spawn-on-death (bool); emit box width, height, depth; emitter link;
//   spawn generation limit (u16); spawn chance; children per spawn (u16); child speed spread;
//   child direction spread; maximum particles (u16); live particles (u16);
//   that many 40-byte records (velocity 3, rotation axis 3, age, life, last update: floats;
//   generation, vertex index: u16); linked-controller, modifier-head, collider-head links;
//   static-bound flag (bool; read from version 3.3.0.15, always written).

#include <cstring>

#include "engine/anim/qm_particle_colliders.h"
#include "engine/anim/qm_particle_modifiers.h"
#include "engine/anim/qm_particle_system_controller.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_stream.h"

namespace {

// Packed into a single integer so that LoadFromStream can test the stream's version with a plain
// >=. A record from an older stream leaves the flag at the value the object already holds.
const std::uint32_t kVersionStaticBound = QmStream::PackVersion("3.3.0.15");

// Nonzero counts as true, so a stored 2 loads as true and WriteBool saves it back as 1. The zero
// start value makes the result false if the read leaves the variable untouched.
bool ReadBool(QmStream& kStream) {
    std::uint8_t ucValue = 0;
    kStream.Read(ucValue);
    return ucValue != 0;
}

// The byte type is spelled out because the conditional is an int; a deduced int would no longer
// match the one byte that ReadBool takes, and the fields after it would shift.
void WriteBool(QmStream& kStream, bool bValue) { kStream.Write<std::uint8_t>(bValue ? 1 : 0); }

// Compares field by field. A NaN in one of the three times makes a record unequal even to itself,
// while 0 and -0 count as equal.
bool RecordsEqual(const QmParticleRecord& a, const QmParticleRecord& b) {
    return a.m_kVelocity == b.m_kVelocity && a.m_kRotationAxis == b.m_kRotationAxis && a.m_fAge == b.m_fAge &&
           a.m_fLifeSpan == b.m_fLifeSpan && a.m_fLastUpdate == b.m_fLastUpdate &&
           a.m_usGeneration == b.m_usGeneration && a.m_usVertexIndex == b.m_usVertexIndex;
}

// Copies n items of a source array into a new one (null for a null source).
template <class T>
T* CopyOf(const T* pSource, std::uint32_t n) {
    // A null source stays null, so an optional array that the source block lacks is also absent in
    // the copy.
    if (!pSource) return nullptr;
    // An array for zero items still gets one element. The caller receives memory from new[] and
    // has to pass it on to an owner; DuplicateData gives it to the new data block.
    T* pCopy = new T[n ? n : 1];
    for (std::uint32_t i = 0; i < n; ++i) pCopy[i] = pSource[i];
    return pCopy;
}

}  // namespace

// --- Stream -----------------------------------------------------------------------------------

void QmParticleSystemController::LoadFromStream(QmStream& kStream) {
    // The order of the reads is the file format. It has to mirror SaveToStream exactly, because a
    // field moved in one method alone would shift whatever follows it.
    QmTimeController::LoadFromStream(kStream);
    kStream.Read(m_fSpeed);
    kStream.Read(m_fSpeedVariance);
    kStream.Read(m_fPolarAngle);
    kStream.Read(m_fPolarAngleVariance);
    kStream.Read(m_fAzimuth);
    kStream.Read(m_fAzimuthVariance);
    kStream.ReadValue(m_kInitialNormal);
    kStream.ReadValue(m_kInitialColor);
    kStream.Read(m_fInitialSize);
    kStream.Read(m_fEmissionBegin);
    kStream.Read(m_fEmissionEnd);
    m_bResetOnLoop = ReadBool(kStream);
    kStream.Read(m_fBirthRate);
    kStream.Read(m_fLifeSpan);
    kStream.Read(m_fLifeSpanVariance);
    m_bUseBirthRate = ReadBool(kStream);
    m_bSpawnOnDeath = ReadBool(kStream);
    kStream.Read(m_fEmitBoxWidth);
    kStream.Read(m_fEmitBoxHeight);
    kStream.Read(m_fEmitBoxDepth);
    // Consumes the link at its place in the record. LinkRefs resolves the links later in record
    // order: emitter, linked controller, modifiers, colliders.
    kStream.ReadObjectRef();
    kStream.Read(m_usSpawnGenerationLimit);
    kStream.Read(m_fSpawnChance);
    kStream.Read(m_usChildrenPerSpawn);
    kStream.Read(m_fChildSpeedSpread);
    kStream.Read(m_fChildDirSpread);
    // Both counts stay in locals until they are checked, and their zero start means that a failed
    // read ends in an empty system.
    std::uint16_t usMax = 0;
    std::uint16_t usLive = 0;
    kStream.Read(usMax);
    kStream.Read(usLive);
    // The records are outside input: their count must fit the bytes left, the live count the
    // records, and every live record's vertex its slot range.
    if (!kStream.CheckArraySize(usMax, RECORD_BYTES, "particle records are longer than the file")) usMax = 0;
    // Zero is passed here when the size check failed. For scale, 2000 records of 40 bytes need
    // 80000 bytes still in the stream.
    AllocateRecords(usMax);
    // The dead records are read too, since the file stores them up to the maximum; stopping at the
    // live count would leave the links after them misaligned.
    for (std::uint32_t i = 0; i < usMax; ++i) {
        QmParticleRecord& kRecord = m_pkParticles[i];
        kStream.ReadValue(kRecord.m_kVelocity);
        kStream.ReadValue(kRecord.m_kRotationAxis);
        kStream.Read(kRecord.m_fAge);
        kStream.Read(kRecord.m_fLifeSpan);
        kStream.Read(kRecord.m_fLastUpdate);
        kStream.Read(kRecord.m_usGeneration);
        kStream.Read(kRecord.m_usVertexIndex);
    }
    // Equal counts are allowed. With 10 records and a live count of 12 the stream is marked
    // damaged and the system starts with no live particles.
    if (usLive > usMax) {
        kStream.MarkDamaged("more live particles than particle records");
        usLive = 0;
    }
    // With 10 records the indices 0 to 9 pass and 10 fails. Setting the live count to 0 also ends
    // this loop, as it is the loop's own bound. Dead records are not checked.
    for (std::uint32_t i = 0; i < usLive; ++i) {
        if (m_pkParticles[i].m_usVertexIndex >= usMax) {
            kStream.MarkDamaged("a particle record names a vertex past the particles");
            usLive = 0;
        }
    }
    // Stored after AllocateRecords and both checks, so the member never holds the raw count from
    // the file.
    m_usLiveParticles = usLive;
    kStream.ReadObjectRef();
    kStream.ReadObjectRef();
    kStream.ReadObjectRef();
    if (kStream.Version() >= kVersionStaticBound) m_bStaticBound = ReadBool(kStream);
}

// Runs after loading, once links can be turned into objects. The base call comes first because its
// fields precede this class's in the record, and the resolves below follow the order in which the
// links were read.
void QmParticleSystemController::LinkRefs(QmStream& kStream) {
    QmTimeController::LinkRefs(kStream);
    QmParticlesData* pkData = ParticleData();
    // Without a data block the vertex count is taken as zero, which empties a record array that
    // was loaded with entries.
    const std::uint16_t usVertices = pkData ? pkData->GetVertexCount() : 0;
    // The block's vertex count wins over the count in the record: 100 loaded records for a block
    // of 80 vertices are replaced by an array for 80.
    if (usVertices != m_usMaxParticles) AllocateRecords(usVertices);
    // Pushes the controller's live count into the block, so that the block's active count follows
    // the controller rather than its own stored value.
    if (pkData) pkData->SetActiveCount(m_usLiveParticles);
    m_pkEmitter = kStream.ResolveNextObjectRefAs<QmAVObject>();
    m_spLinkedController = kStream.ResolveNextObjectRefAs<QmTimeController>();
    // A self link has to go, because CopyMembers duplicates the linked controller and would then
    // call MakeDuplicate on this same object without end.
    if (m_spLinkedController == this) {
        kStream.MarkDamaged("a particle system is linked to itself");
        m_spLinkedController = nullptr;
    }
    m_spModifiers = kStream.ResolveNextObjectRefAs<QmParticleModifier>();
    m_spColliders = kStream.ResolveNextObjectRefAs<QmParticleCollider>();
}

// A false from the base ends the walk before the linked objects are visited. The emitter is not
// registered here, so this method alone does not bring it into the file.
bool QmParticleSystemController::RegisterForSave(QmStream& kStream) {
    if (!QmTimeController::RegisterForSave(kStream)) return false;
    if (m_spLinkedController) m_spLinkedController->RegisterForSave(kStream);
    if (m_spModifiers) m_spModifiers->RegisterForSave(kStream);
    if (m_spColliders) m_spColliders->RegisterForSave(kStream);
    return true;
}

// The write order mirrors LoadFromStream field for field; a new field has to be added to both,
// behind a version test on the loading side.
void QmParticleSystemController::SaveToStream(QmStream& kStream) {
    QmTimeController::SaveToStream(kStream);
    kStream.Write(m_fSpeed);
    kStream.Write(m_fSpeedVariance);
    kStream.Write(m_fPolarAngle);
    kStream.Write(m_fPolarAngleVariance);
    kStream.Write(m_fAzimuth);
    kStream.Write(m_fAzimuthVariance);
    kStream.WriteValue(m_kInitialNormal);
    kStream.WriteValue(m_kInitialColor);
    kStream.Write(m_fInitialSize);
    kStream.Write(m_fEmissionBegin);
    kStream.Write(m_fEmissionEnd);
    WriteBool(kStream, m_bResetOnLoop);
    kStream.Write(m_fBirthRate);
    kStream.Write(m_fLifeSpan);
    kStream.Write(m_fLifeSpanVariance);
    WriteBool(kStream, m_bUseBirthRate);
    WriteBool(kStream, m_bSpawnOnDeath);
    kStream.Write(m_fEmitBoxWidth);
    kStream.Write(m_fEmitBoxHeight);
    kStream.Write(m_fEmitBoxDepth);
    // The emitter link stands in the middle of the record, ahead of the other three links, which
    // is why LinkRefs resolves it first.
    kStream.WriteObjectRef(m_pkEmitter);
    kStream.Write(m_usSpawnGenerationLimit);
    kStream.Write(m_fSpawnChance);
    kStream.Write(m_usChildrenPerSpawn);
    kStream.Write(m_fChildSpeedSpread);
    kStream.Write(m_fChildDirSpread);
    kStream.Write(m_usMaxParticles);
    kStream.Write(m_usLiveParticles);
    // Writes records up to the maximum, dead ones included, because the loader reads as many as
    // the maximum says and not as many as are live.
    for (std::uint32_t i = 0; i < m_usMaxParticles; ++i) {
        const QmParticleRecord& kRecord = m_pkParticles[i];
        kStream.WriteValue(kRecord.m_kVelocity);
        kStream.WriteValue(kRecord.m_kRotationAxis);
        kStream.Write(kRecord.m_fAge);
        kStream.Write(kRecord.m_fLifeSpan);
        kStream.Write(kRecord.m_fLastUpdate);
        kStream.Write(kRecord.m_usGeneration);
        kStream.Write(kRecord.m_usVertexIndex);
    }
    kStream.WriteObjectRef(m_spLinkedController);
    kStream.WriteObjectRef(m_spModifiers);
    kStream.WriteObjectRef(m_spColliders);
    WriteBool(kStream, m_bStaticBound);
}

// Compares the settings first and walks the records and linked objects only when those agree.
// Floats are compared exactly, without a tolerance.
bool QmParticleSystemController::IsSameAs(const QmObject* pkOther) const {
    if (!QmTimeController::IsSameAs(pkOther)) return false;
    const QmParticleSystemController* pk = QmDynamicCast<QmParticleSystemController>(pkOther);
    if (!pk) return false;
    // The emitters are compared by presence alone: two systems with different emitter objects can
    // still be equal, while one with an emitter and one without cannot.
    const bool bSettings =
        m_fSpeed == pk->m_fSpeed && m_fSpeedVariance == pk->m_fSpeedVariance && m_fPolarAngle == pk->m_fPolarAngle &&
        m_fPolarAngleVariance == pk->m_fPolarAngleVariance && m_fAzimuth == pk->m_fAzimuth &&
        m_fAzimuthVariance == pk->m_fAzimuthVariance && m_kInitialNormal == pk->m_kInitialNormal &&
        m_kInitialColor == pk->m_kInitialColor && m_fInitialSize == pk->m_fInitialSize &&
        m_fEmissionBegin == pk->m_fEmissionBegin && m_fEmissionEnd == pk->m_fEmissionEnd &&
        m_bResetOnLoop == pk->m_bResetOnLoop && m_fBirthRate == pk->m_fBirthRate && m_fLifeSpan == pk->m_fLifeSpan &&
        m_fLifeSpanVariance == pk->m_fLifeSpanVariance && m_bUseBirthRate == pk->m_bUseBirthRate &&
        m_bSpawnOnDeath == pk->m_bSpawnOnDeath && m_fEmitBoxWidth == pk->m_fEmitBoxWidth &&
        m_fEmitBoxHeight == pk->m_fEmitBoxHeight && m_fEmitBoxDepth == pk->m_fEmitBoxDepth &&
        m_usSpawnGenerationLimit == pk->m_usSpawnGenerationLimit && m_fSpawnChance == pk->m_fSpawnChance &&
        m_usChildrenPerSpawn == pk->m_usChildrenPerSpawn && m_fChildSpeedSpread == pk->m_fChildSpeedSpread &&
        m_fChildDirSpread == pk->m_fChildDirSpread && m_usMaxParticles == pk->m_usMaxParticles &&
        m_usLiveParticles == pk->m_usLiveParticles && m_bStaticBound == pk->m_bStaticBound &&
        (m_pkEmitter == nullptr) == (pk->m_pkEmitter == nullptr);
    if (!bSettings) return false;
    // Needs the settings test before it: that proved both live counts and maxima equal, so the
    // index suits both arrays. Records past the live count may differ without effect.
    for (std::uint32_t i = 0; i < m_usLiveParticles; ++i) {
        if (!RecordsEqual(m_pkParticles[i], pk->m_pkParticles[i])) return false;
    }
    if (m_spLinkedController && !m_spLinkedController->IsSameAs(pk->m_spLinkedController)) return false;
    if (m_spModifiers && !m_spModifiers->IsSameAs(pk->m_spModifiers)) return false;
    if (m_spColliders && !m_spColliders->IsSameAs(pk->m_spColliders)) return false;
    return true;
}

// Adds just a class header to the base's lines; the particle settings do not appear in the debug
// text.
void QmParticleSystemController::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTimeController::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
}

// --- Duplication ------------------------------------------------------------------------------

void QmParticleSystemController::CopyMembers(QmParticleSystemController* pkCopy) const {
    // Copies everything but the emitter, which FixupDuplicate sets once it is known whether the
    // emitter was duplicated as well.
    QmTimeController::CopyMembers(pkCopy);
    pkCopy->m_fSpeed = m_fSpeed;
    pkCopy->m_fSpeedVariance = m_fSpeedVariance;
    pkCopy->m_fPolarAngle = m_fPolarAngle;
    pkCopy->m_fPolarAngleVariance = m_fPolarAngleVariance;
    pkCopy->m_fAzimuth = m_fAzimuth;
    pkCopy->m_fAzimuthVariance = m_fAzimuthVariance;
    pkCopy->m_kInitialNormal = m_kInitialNormal;
    pkCopy->m_kInitialColor = m_kInitialColor;
    pkCopy->m_fInitialSize = m_fInitialSize;
    pkCopy->m_fEmissionBegin = m_fEmissionBegin;
    pkCopy->m_fEmissionEnd = m_fEmissionEnd;
    pkCopy->m_bResetOnLoop = m_bResetOnLoop;
    pkCopy->m_fBirthRate = m_fBirthRate;
    pkCopy->m_fLifeSpan = m_fLifeSpan;
    pkCopy->m_fLifeSpanVariance = m_fLifeSpanVariance;
    pkCopy->m_bUseBirthRate = m_bUseBirthRate;
    pkCopy->m_bSpawnOnDeath = m_bSpawnOnDeath;
    pkCopy->m_fEmitBoxWidth = m_fEmitBoxWidth;
    pkCopy->m_fEmitBoxHeight = m_fEmitBoxHeight;
    pkCopy->m_fEmitBoxDepth = m_fEmitBoxDepth;
    pkCopy->m_usSpawnGenerationLimit = m_usSpawnGenerationLimit;
    pkCopy->m_fSpawnChance = m_fSpawnChance;
    pkCopy->m_usChildrenPerSpawn = m_usChildrenPerSpawn;
    pkCopy->m_fChildSpeedSpread = m_fChildSpeedSpread;
    pkCopy->m_fChildDirSpread = m_fChildDirSpread;
    // The copy needs its own array before records can be assigned into it, and the live count is
    // set after that, as in loading. Dead records are not copied.
    pkCopy->AllocateRecords(m_usMaxParticles);
    for (std::uint32_t i = 0; i < m_usLiveParticles; ++i) pkCopy->m_pkParticles[i] = m_pkParticles[i];
    pkCopy->m_usLiveParticles = m_usLiveParticles;
    pkCopy->m_usIterator = m_usIterator;
    pkCopy->m_bStaticBound = m_bStaticBound;
    // The linked controller, like the modifier and collider heads below, is duplicated instead of
    // shared. The casts rely on MakeDuplicate returning an object of the same class as its source.
    if (m_spLinkedController) {
        pkCopy->m_spLinkedController = static_cast<QmTimeController*>(m_spLinkedController->MakeDuplicate());
    }
    if (m_spModifiers) pkCopy->m_spModifiers = static_cast<QmParticleModifier*>(m_spModifiers->MakeDuplicate());
    if (m_spColliders) pkCopy->m_spColliders = static_cast<QmParticleCollider*>(m_spColliders->MakeDuplicate());
}

// Makes a new block of the same kind with its own arrays. The kinds are told apart by casts:
// auto-normal first, then rotating, and within rotating the mesh block. The source must not be
// null; MakeDuplicate tests that before the call.
QmParticlesData* QmParticleSystemController::DuplicateData(QmParticlesData* pkData) const {
    const std::uint16_t n = pkData->GetVertexCount();
    QmPoint3* pkVertices = CopyOf(pkData->GetVertices(), n);
    QmRGBA* pkColors = CopyOf(pkData->GetColors(), n);
    QmParticlesData* pkCopy;
    // This kind is built from vertices and colours alone, so no normals are copied for it.
    if (QmDynamicCast<QmAutoNormalParticlesData>(pkData)) {
        pkCopy = new QmAutoNormalParticlesData(n, pkVertices, pkColors);
    } else if (QmRotatingParticlesData* pkRotating = QmDynamicCast<QmRotatingParticlesData>(pkData)) {
        QmPoint3* pkNormals = CopyOf(pkData->GetNormals(), n);
        QmRotatingParticlesData* pkNew;
        if (QmParticleMeshesData* pkMeshes = QmDynamicCast<QmParticleMeshesData>(pkData)) {
            QmParticleMeshesData* pkNewMeshes = new QmParticleMeshesData(n, pkVertices, pkNormals, pkColors);
            QmNode* pkRoot = pkMeshes->GetMeshRoot();
            // Child i belongs to particle i, so an empty slot is skipped without moving later
            // meshes down. A block without a mesh root makes the loop end at once.
            for (std::uint16_t i = 0; pkRoot && i < n; ++i) {
                if (QmAVObject* pkMesh = pkRoot->GetAt(i)) {
                    pkNewMeshes->SetMeshAt(i, static_cast<QmAVObject*>(pkMesh->MakeDuplicate()));
                }
            }
            pkNew = pkNewMeshes;
        } else {
            pkNew = new QmRotatingParticlesData(n, pkVertices, pkNormals, pkColors);
        }
        // Set through the rotating pointer before it is widened to the plain block type. A source
        // without rotations passes null on.
        pkNew->SetRotations(CopyOf(pkRotating->GetRotations(), n));
        pkCopy = pkNew;
    } else {
        // A plain block is copied too: two systems writing one block would disagree about its
        // live count and emit past its end.
        pkCopy = new QmParticlesData(n, pkVertices, CopyOf(pkData->GetNormals(), n), pkColors);
    }
    pkCopy->SetRadius(pkData->GetRadius());
    pkCopy->SetActiveCount(pkData->GetActiveCount());
    pkCopy->SetSizes(CopyOf(pkData->GetSizes(), n));
    return pkCopy;
}

// The data block is replaced after CopyMembers, and only if the copy then has a particle target.
// Otherwise the copy returns without a duplicated block.
QmObject* QmParticleSystemController::MakeDuplicate() {
    QmParticleSystemController* pkCopy = new QmParticleSystemController;
    CopyMembers(pkCopy);
    QmParticlesData* pkData = ParticleData();
    QmParticles* pkCopyTarget = pkCopy->ParticleTarget();
    if (pkData && pkCopyTarget) pkCopyTarget->SetModelData(DuplicateData(pkData));
    return pkCopy;
}

// Second pass of duplication, when copies of other objects can be looked up. If the emitter was
// copied too, the new system emits from that copy; otherwise it keeps the original emitter.
void QmParticleSystemController::FixupDuplicate() {
    QmTimeController::FixupDuplicate();
    QmParticleSystemController* pkCopy = static_cast<QmParticleSystemController*>(LookUpDuplicate(this));
    if (pkCopy && pkCopy != this) {
        QmAVObject* pkEmitter = m_pkEmitter;
        if (QmAVObject* pkEmitterCopy = QmDynamicCast<QmAVObject>(LookUpDuplicate(m_pkEmitter))) pkEmitter = pkEmitterCopy;
        pkCopy->m_pkEmitter = pkEmitter;
    }
    if (m_spModifiers) m_spModifiers->FixupDuplicate();
}

// The exact type test leaves out classes derived from QmRotatingParticles. For that one type the
// rotation modifiers are detached from this controller.
void QmParticleSystemController::AfterLink() {
    QmTimeController::AfterLink();
    QmParticles* pkTarget = ParticleTarget();
    if (pkTarget && pkTarget->IsExactly(QmRotatingParticles::ms_kTypeRecord)) {
        QmParticleModifier* pk = m_spModifiers;
        while (pk) {
            // Taken before the detach, which may change the link of the modifier being removed.
            QmParticleModifier* pkNext = pk->GetNext();
            if (QmDynamicCast<QmParticleRotation>(pk)) pk->DetachFrom(this);
            pk = pkNext;
        }
    }
    // Comes last, so the bound is computed from the modifier list as it stands after the
    // detaching.
    if (m_bStaticBound) ComputeStaticBound();
}

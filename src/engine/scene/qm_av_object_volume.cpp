// QmAVObject: the model bounding volume, its world copy and the collision leaf tests.

#include "engine/bounds/qm_bounding_volume.h"
#include "engine/bounds/qm_collision_record.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_stream.h"

#include <utility>

void QmAVObject::DeleteVolumes() {
    // Deleting null does nothing, and the pointers are cleared afterwards so that a second call
    // finds nothing left to delete.
    delete m_pkModelABV;
    delete m_pkWorldABV;
    m_pkModelABV = nullptr;
    m_pkWorldABV = nullptr;
}

// pkVolume must not be the volume already held, because the old pair is deleted before the new one
// is stored.
void QmAVObject::SetModelBoundingVolume(QmBoundingVolume* pkVolume) {
    DeleteVolumes();
    m_pkModelABV = pkVolume;
    if (pkVolume) {
        // The world copy comes from the model volume's own CreateDefault and is placed with the
        // current m_kWorld; later moves reach it through UpdateCollisionVolumes.
        m_pkWorldABV = pkVolume->CreateDefault();
        m_pkWorldABV->TransformFrom(*pkVolume, m_kWorld);
    }
}

void QmAVObject::ReadModelVolume(QmStream& kStream, bool bPresent) {
    if (!bPresent) return;
    QmBoundingVolume* pkVolume = QmBoundingVolume::CreateFromStream(kStream);
    // An unknown kind gives no volume (the object then has none).
    if (pkVolume) SetModelBoundingVolume(pkVolume);
}

// Needs a model volume; SaveToStream checks for one and writes the presence flag first.
void QmAVObject::WriteModelVolume(QmStream& kStream) const { m_pkModelABV->SaveBody(kStream); }

bool QmAVObject::VolumesDiffer(const QmAVObject& kOther) const {
    // Two objects without a volume count as equal, and one with against one without as different.
    if (!m_pkModelABV || !kOther.m_pkModelABV) return (m_pkModelABV == nullptr) != (kOther.m_pkModelABV == nullptr);
    return m_pkModelABV->Differs(*kOther.m_pkModelABV);
}

void QmAVObject::AppendVolumeDebugStrings(QmDebugStrings& kStrings) const {
    if (m_pkModelABV) m_pkModelABV->AppendDebugStrings("m_pkModelABV->Type", kStrings);
}

void QmAVObject::CopyModelVolume(QmAVObject* pkClone) const {
    // The clone gets its own volume, since each object deletes what it holds.
    if (m_pkModelABV) pkClone->SetModelBoundingVolume(m_pkModelABV->Duplicate());
}

// Call it after UpdateWorldTransform, or the world copy stays at the old position.
void QmAVObject::UpdateCollisionVolumes() {
    if (m_pkModelABV && m_pkWorldABV) m_pkWorldABV->TransformFrom(*m_pkModelABV, m_kWorld);
}

bool QmAVObject::TestCollisionVolumes(float fDt, QmAVObject* pkOther) {
    if (!m_pkModelABV && !pkOther->m_pkModelABV) {
        return TestBoundSpheres(m_kWorldBound, m_kWorldVelocity, fDt, pkOther->m_kWorldBound,
                                pkOther->m_kWorldVelocity);
    }
    // A side without a volume stands in with one made from its world bound.
    QmBoundingVolume* pkOwnTemp = m_pkModelABV ? nullptr : QmBoundingVolume::FromBoundSphere(m_kWorldBound);
    QmBoundingVolume* pkOtherTemp =
        pkOther->m_pkModelABV ? nullptr : QmBoundingVolume::FromBoundSphere(pkOther->m_kWorldBound);
    const QmBoundingVolume* pkA = m_pkModelABV ? m_pkWorldABV : pkOwnTemp;
    const QmBoundingVolume* pkB = pkOther->m_pkModelABV ? pkOther->m_pkWorldABV : pkOtherTemp;
    bool bResult = false;
    // A null on either side counts as no collision.
    if (pkA && pkB) {
        bResult = QmBoundingVolume::TestIntersect(*pkA, m_kWorldVelocity, fDt, *pkB, pkOther->m_kWorldVelocity);
    }
    delete pkOwnTemp;
    delete pkOtherTemp;
    return bResult;
}

// Chooses between spheres and volumes just as TestCollisionVolumes does, but also passes on the
// places for time, point and normals.
bool QmAVObject::FindCollisionVolumes(float fDt, QmAVObject* pkOther, float* pfTime, QmPoint3* pkPoint,
                                      bool bWantNormals, QmPoint3* pkNormalThis, QmPoint3* pkNormalOther) {
    if (!m_pkModelABV && !pkOther->m_pkModelABV) {
        return FindBoundSpheres(m_kWorldBound, m_kWorldVelocity, fDt, pkOther->m_kWorldBound,
                                pkOther->m_kWorldVelocity, pfTime, pkPoint, bWantNormals, pkNormalThis,
                                pkNormalOther);
    }
    QmBoundingVolume* pkOwnTemp = m_pkModelABV ? nullptr : QmBoundingVolume::FromBoundSphere(m_kWorldBound);
    QmBoundingVolume* pkOtherTemp =
        pkOther->m_pkModelABV ? nullptr : QmBoundingVolume::FromBoundSphere(pkOther->m_kWorldBound);
    const QmBoundingVolume* pkA = m_pkModelABV ? m_pkWorldABV : pkOwnTemp;
    const QmBoundingVolume* pkB = pkOther->m_pkModelABV ? pkOther->m_pkWorldABV : pkOtherTemp;
    bool bResult = false;
    // Without both volumes the result is false and the output arguments are left untouched.
    if (pkA && pkB) {
        bResult = QmBoundingVolume::FindIntersect(*pkA, m_kWorldVelocity, fDt, *pkB, pkOther->m_kWorldVelocity,
                                                  pfTime, pkPoint, bWantNormals, pkNormalThis, pkNormalOther);
    }
    delete pkOwnTemp;
    delete pkOtherTemp;
    return bResult;
}

// Runs both owners' callbacks, even when the first already returned nonzero, and returns true if
// either did. An owner may be null or have no callback.
bool QmAVObject::NotifyCollision(QmCollisionRecord& kRecord) {
    bool bResult = false;
    if (kRecord.m_pkOwner0 && kRecord.m_pkOwner0->m_pfnCollisionCallback) {
        bResult = kRecord.m_pkOwner0->m_pfnCollisionCallback(kRecord) != 0;
    }
    if (kRecord.m_pkOwner1 && kRecord.m_pkOwner1->m_pfnCollisionCallback) {
        // The second owner's callback sees its own side first.
        std::swap(kRecord.m_pkOwner0, kRecord.m_pkOwner1);
        std::swap(kRecord.m_kNormal0, kRecord.m_kNormal1);
        const bool bSecond = kRecord.m_pkOwner0->m_pfnCollisionCallback(kRecord) != 0;
        std::swap(kRecord.m_pkOwner0, kRecord.m_pkOwner1);
        bResult = bSecond || bResult;
    }
    return bResult;
}

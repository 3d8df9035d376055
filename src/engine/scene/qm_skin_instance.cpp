/*
 * Ties shared skin data to one particular skeleton, and supplies the bound, copying and streaming
 * that depend on that pairing. The skin data is held by a counted reference, while the root parent
 * and the bones are plain pointers that this object neither keeps alive nor frees. Bone i of the
 * pointer array goes with bone i of the skin data, whose count also bounds the array. A bone may
 * be null, and the methods then pass over it.
 */
#include "engine/scene/qm_skin_instance.h"

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSkinInstance, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmSkinInstance)

QmSkinInstance::QmSkinInstance() = default;

QmSkinInstance::QmSkinInstance(QmSkinData* pkSkinData, QmAVObject* pkRootParent, QmAVObject* const* ppkBones)
    : m_spSkinData(pkSkinData), m_pkRootParent(pkRootParent) {
    // The count comes from the skin data, so m_spSkinData has to be set by now. The new array
    // starts zeroed, and a null ppkBones leaves each slot null.
    const std::uint32_t uiBones = GetBoneCount();
    if (uiBones) {
        m_ppkBones = new QmAVObject*[uiBones]();
        for (std::uint32_t i = 0; ppkBones && i < uiBones; ++i) m_ppkBones[i] = ppkBones[i];
    }
}

QmSkinInstance::~QmSkinInstance() {
    delete[] m_ppkBones;
    m_spSkinData = nullptr;
}

QmSkinData* QmSkinInstance::GetSkinData() const { return m_spSkinData; }

std::uint32_t QmSkinInstance::GetBoneCount() const { return m_spSkinData ? m_spSkinData->GetBoneCount() : 0; }

QmAVObject* QmSkinInstance::GetBone(std::uint32_t i) const {
    // The limit is the skin's bone count and not a stored length, so the array must have at least
    // that many entries.
    return (m_ppkBones && i < GetBoneCount()) ? m_ppkBones[i] : nullptr;
}

// Each bone's sphere goes from bone space to world space, the spheres are merged there, and the
// sum is brought back through the root parent into the skin's model space. The bones' and root's
// world transforms must be current. If no bone is present, pkOut is left untouched.
void QmSkinInstance::ComputeModelBound(QmBoundSphere* pkOut) const {
    const std::uint32_t uiBones = GetBoneCount();
    const QmSkinBoneData* pkBoneData = m_spSkinData ? m_spSkinData->GetBones() : nullptr;
    QmBoundSphere kSum;
    bool bAny = false;
    for (std::uint32_t i = 0; i < uiBones; ++i) {
        const QmAVObject* pkBone = GetBone(i);
        if (!pkBone) continue;
        QmBoundSphere kWorld;
        kWorld.Transform(pkBoneData[i].m_kBound, pkBone->GetWorldTransform());
        if (bAny) {
            kSum.Merge(kWorld);
        } else {
            // The first sphere is assigned, not merged, so that the default-constructed sum does
            // not influence the result.
            kSum = kWorld;
            bAny = true;
        }
    }
    if (!bAny || !pkOut) return;
    QmXform kInverse;
    if (m_pkRootParent) m_pkRootParent->GetWorldTransform().Invert(kInverse);
    pkOut->Transform(kSum, m_spSkinData->GetRootParentToSkin() * kInverse);
}

// A single copied bone, or a copied root parent, is enough to call for a separate instance.
bool QmSkinInstance::IsSkeletonCopied() const {
    if (LookUpDuplicate(m_pkRootParent)) return true;
    for (std::uint32_t i = 0; i < GetBoneCount(); ++i) {
        if (LookUpDuplicate(GetBone(i))) return true;
    }
    return false;
}

void QmSkinInstance::CopySkinData(QmSkinInstance* pkOther) const {
    QmObject::CopyMembers(pkOther);
    pkOther->m_spSkinData = m_spSkinData;
}

QmObject* QmSkinInstance::MakeDuplicate() {
    // Geometry copied without its skeleton shares the instance.
    if (!IsSkeletonCopied()) return this;
    // The copy shares the skin data and differs only in its pointers. These come from the
    // duplicates known at this moment, so the skeleton has to be copied earlier.
    QmSkinInstance* pkCopy = new QmSkinInstance;
    CopySkinData(pkCopy);
    QmAVObject* pkRoot = QmDynamicCast<QmAVObject>(LookUpDuplicate(m_pkRootParent));
    pkCopy->m_pkRootParent = pkRoot ? pkRoot : m_pkRootParent;
    const std::uint32_t uiBones = GetBoneCount();
    if (uiBones) {
        pkCopy->m_ppkBones = new QmAVObject*[uiBones]();
        for (std::uint32_t i = 0; i < uiBones; ++i) {
            QmAVObject* pkBone = QmDynamicCast<QmAVObject>(LookUpDuplicate(GetBone(i)));
            // A bone without a duplicate stays shared: if only the first of two bones was copied,
            // the new instance points to the new first bone and the old second one.
            pkCopy->m_ppkBones[i] = pkBone ? pkBone : GetBone(i);
        }
    }
    return pkCopy;
}

// --- Stream ------------------------------------------------------------------------------------

void QmSkinInstance::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    // The order is skin data, root parent, bone list; LinkRefs must resolve them in the same
    // order.
    kStream.ReadObjectRef();
    kStream.ReadObjectRef();
    kStream.ReadObjectRefList();
}

void QmSkinInstance::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    m_spSkinData = kStream.ResolveNextObjectRefAs<QmSkinData>();
    m_pkRootParent = kStream.ResolveNextObjectRefAs<QmAVObject>();
    const std::uint32_t uiCount = kStream.NextStoredCount();
    delete[] m_ppkBones;
    m_ppkBones = uiCount ? new QmAVObject*[uiCount]() : nullptr;
    for (std::uint32_t i = 0; i < uiCount; ++i) m_ppkBones[i] = kStream.ResolveNextObjectRefAs<QmAVObject>();
    // The bone array is indexed by the skin's bones: it must have one entry for each (missing
    // objects are skipped by every operation).
    if (uiCount != GetBoneCount()) kStream.MarkDamaged("a skin instance does not match its skin");
}

void QmSkinInstance::AfterLink() {
    // The load list holds the last reference of an object nothing else in the file keeps; the
    // instance's plain pointers must not outlive it.
    if (m_pkRootParent && m_pkRootParent->GetRefCount() <= 1) m_pkRootParent = nullptr;
    for (std::uint32_t i = 0; i < GetBoneCount(); ++i) {
        if (m_ppkBones && m_ppkBones[i] && m_ppkBones[i]->GetRefCount() <= 1) m_ppkBones[i] = nullptr;
    }
}

bool QmSkinInstance::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    // The skeleton is registered as well because SaveToStream writes references to it.
    if (m_spSkinData) m_spSkinData->RegisterForSave(kStream);
    if (m_pkRootParent) m_pkRootParent->RegisterForSave(kStream);
    for (std::uint32_t i = 0; i < GetBoneCount(); ++i) {
        if (QmAVObject* pkBone = GetBone(i)) pkBone->RegisterForSave(kStream);
    }
    return true;
}

void QmSkinInstance::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.WriteObjectRef(m_spSkinData);
    kStream.WriteObjectRef(m_pkRootParent);
    const std::uint32_t uiBones = GetBoneCount();
    // The count and the references after it form the list that ReadObjectRefList reads back. Null
    // bones are written too, so the positions still match the skin's bones.
    kStream.Write(uiBones);
    for (std::uint32_t i = 0; i < uiBones; ++i) kStream.WriteObjectRef(GetBone(i));
}

bool QmSkinInstance::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmSkinInstance* pk = QmDynamicCast<QmSkinInstance>(pkOther);
    if (!pk) return false;
    // Only the skin data is compared, so instances on different skeletons can be equal. Without
    // skin data on one side, they are equal only if both lack it.
    if (!m_spSkinData || !pk->m_spSkinData) return m_spSkinData == pk->m_spSkinData;
    return m_spSkinData->IsSameAs(pk->m_spSkinData);
}

void QmSkinInstance::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmSkinInstance"));
    if (m_pkRootParent) kStrings.push_back(MakeDebugStringLine("Root Parent", m_pkRootParent->NameString()));
    if (m_spSkinData) kStrings.push_back(MakeDebugUIntLine("Bone Count", m_spSkinData->GetBoneCount()));
}

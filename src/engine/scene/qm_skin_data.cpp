/*
 * Holds the bone array of a skin and the weight array inside each bone, and keeps both consistent
 * while they are built, renumbered, merged, loaded and saved. m_uiBones is the length of
 * m_pkBones, and m_usWeights that of a bone's weights; the loops trust these counts, so array and
 * count have to change together. Weight arrays are replaced through SetWeights, which frees the
 * old one. The partition is a counted reference that may be null, and editing the weights leaves
 * it and the bone spheres as they were.
 */
#include "engine/scene/qm_skin_data.h"

#include <algorithm>
#include <vector>

#include "engine/scene/qm_skin_partition.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSkinData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmSkinData)

namespace {
const std::uint32_t VERSION_4_0_0_1 = QmStream::PackVersion("4.0.0.1");
const std::uint32_t VERSION_4_1_0_9 = QmStream::PackVersion("4.1.0.9");
// These are sizes in the stream, 70 and 6 bytes, used to test counts against the file. They differ
// from sizeof: a QmSkinWeight usually takes 8 bytes in memory because its float is aligned.
constexpr std::uint32_t BONE_RECORD_BYTES = 13 * 4 + 4 * 4 + 2;  // transform, sphere, weight count
constexpr std::uint32_t WEIGHT_BYTES = 2 + 4;                    // vertex index, weight
}  // namespace

QmSkinData::QmSkinData() = default;

QmSkinData::QmSkinData(std::uint32_t uiBones, QmSkinBoneData* pkBones, const QmXform& kRootParentToSkin,
                       const QmPoint3* pkVertices)
    : m_kRootParentToSkin(kRootParentToSkin), m_uiBones(uiBones), m_pkBones(pkBones) {
    // The bones must arrive with their weights and m_kSkinToBone already filled in, since the
    // spheres are computed from both.
    ComputeBoneBounds(pkVertices);
}

QmSkinData::~QmSkinData() {
    m_spPartition = nullptr;
    // Destroying the array runs each bone's destructor, which frees that bone's weights.
    delete[] m_pkBones;
}

QmSkinPartition* QmSkinData::GetPartition() const { return m_spPartition; }

void QmSkinData::SetPartition(QmSkinPartition* pkPartition) { m_spPartition = pkPartition; }

void QmSkinData::ComputeBoneBounds(const QmPoint3* pkVertices) {
    std::vector<QmPoint3> kPoints;
    for (std::uint32_t b = 0; b < m_uiBones; ++b) {
        QmSkinBoneData& kBone = m_pkBones[b];
        kPoints.clear();
        // The vertex indices are not checked here, so pkVertices must cover the largest index in
        // the weights. With a null pkVertices the point list stays empty and the sphere is fitted
        // to no points.
        for (std::uint32_t w = 0; pkVertices && w < kBone.m_usWeights; ++w) {
            kPoints.push_back(pkVertices[kBone.m_pkWeights[w].m_usVertex]);
        }
        QmBoundSphere kModel;
        kModel.FitToPoints(static_cast<unsigned int>(kPoints.size()), kPoints.data());
        // The sphere is fitted in the skin's model space, where the vertices are, and then carried
        // into the bone's space.
        kBone.m_kBound.Transform(kModel, kBone.m_kSkinToBone);
    }
}

// With the map {0, -1, 1}, weights on vertices 0, 1 and 2 become weights on 0 and 1: the middle
// one is dropped and the last renumbered. Two old vertices sent to the same new index leave two
// weights for it, which MergeDuplicateWeights can join. New indices must fit in 16 bits.
void QmSkinData::RemapVertexIndices(const std::int32_t* piMap, std::uint32_t uiMapSize) {
    for (std::uint32_t b = 0; b < m_uiBones; ++b) {
        QmSkinBoneData& kBone = m_pkBones[b];
        std::vector<QmSkinWeight> kKept;
        for (std::uint32_t w = 0; w < kBone.m_usWeights; ++w) {
            const QmSkinWeight& kWeight = kBone.m_pkWeights[w];
            // A vertex outside the map has no new place either.
            if (kWeight.m_usVertex >= uiMapSize || piMap[kWeight.m_usVertex] < 0) continue;
            kKept.push_back({static_cast<std::uint16_t>(piMap[kWeight.m_usVertex]), kWeight.m_fWeight});
        }
        QmSkinWeight* pkNew = kKept.empty() ? nullptr : new QmSkinWeight[kKept.size()];
        std::copy(kKept.begin(), kKept.end(), pkNew);
        // The kept weights were copied out beforehand because SetWeights deletes the array they
        // came from. A bone that loses all its weights ends with a null array and count 0.
        kBone.SetWeights(pkNew, static_cast<std::uint16_t>(kKept.size()));
    }
}

// Weights (5, 0.25), (2, 0.5), (5, 0.25) become (2, 0.5), (5, 0.5). Sorting brings equal vertices
// side by side, so comparing with the last merged entry is enough; the stable sort adds them in
// their stored order.
void QmSkinData::MergeDuplicateWeights() {
    for (std::uint32_t b = 0; b < m_uiBones; ++b) {
        QmSkinBoneData& kBone = m_pkBones[b];
        std::vector<QmSkinWeight> kSorted(kBone.m_pkWeights, kBone.m_pkWeights + kBone.m_usWeights);
        std::stable_sort(kSorted.begin(), kSorted.end(),
                         [](const QmSkinWeight& kA, const QmSkinWeight& kB) { return kA.m_usVertex < kB.m_usVertex; });
        std::vector<QmSkinWeight> kMerged;
        for (const QmSkinWeight& kWeight : kSorted) {
            if (!kMerged.empty() && kMerged.back().m_usVertex == kWeight.m_usVertex) {
                kMerged.back().m_fWeight += kWeight.m_fWeight;
            } else {
                kMerged.push_back(kWeight);
            }
        }
        // Equal sizes mean the bone had no duplicates, so the sorted weights fit the existing
        // array and nothing is allocated. The bone still ends up ordered by vertex.
        if (kMerged.size() == kSorted.size()) {
            std::copy(kSorted.begin(), kSorted.end(), kBone.m_pkWeights);
            continue;
        }
        QmSkinWeight* pkNew = new QmSkinWeight[kMerged.size()];
        std::copy(kMerged.begin(), kMerged.end(), pkNew);
        kBone.SetWeights(pkNew, static_cast<std::uint16_t>(kMerged.size()));
    }
}

// --- Stream ------------------------------------------------------------------------------------

void QmSkinData::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    // The old bones go first, so the early return below leaves a null array with count 0.
    delete[] m_pkBones;
    m_pkBones = nullptr;
    kStream.ReadValue(m_kRootParentToSkin);
    kStream.Read(m_uiBones);
    const bool bHasPartition = kStream.Version() >= VERSION_4_0_0_1;
    // The reference is read before the bone count is tested, and under the same version condition
    // that LinkRefs uses, so reads and resolves stay paired.
    if (bHasPartition) kStream.ReadObjectRef();
    // Testing the count before allocating keeps a damaged file from requesting a huge array.
    if (!kStream.CheckArraySize(m_uiBones, BONE_RECORD_BYTES, "a skin has more bones than the file holds")) {
        m_uiBones = 0;
        return;
    }
    m_pkBones = m_uiBones ? new QmSkinBoneData[m_uiBones] : nullptr;
    for (std::uint32_t b = 0; b < m_uiBones && !kStream.IsDamaged(); ++b) {
        QmSkinBoneData& kBone = m_pkBones[b];
        kStream.ReadValue(kBone.m_kSkinToBone);
        kStream.ReadValue(kBone.m_kBound);
        std::uint16_t usWeights = 0;
        kStream.Read(usWeights);
        // Leaving here keeps the bone array at its full length; this bone and the later ones have
        // no weights.
        if (!kStream.CheckArraySize(usWeights, WEIGHT_BYTES, "a bone has more weights than the file holds")) return;
        QmSkinWeight* pkWeights = usWeights ? new QmSkinWeight[usWeights] : nullptr;
        for (std::uint32_t w = 0; w < usWeights; ++w) {
            kStream.Read(pkWeights[w].m_usVertex);
            kStream.Read(pkWeights[w].m_fWeight);
        }
        kBone.SetWeights(pkWeights, usWeights);
    }
    // Only this exact version has an extra byte at the end; it is read to leave the stream at the
    // start of what follows.
    if (kStream.Version() == VERSION_4_1_0_9) {
        std::uint8_t ucUnused = 0;
        kStream.Read(ucUnused);
    }
}

void QmSkinData::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    if (kStream.Version() >= VERSION_4_0_0_1) m_spPartition = kStream.ResolveNextObjectRefAs<QmSkinPartition>();
}

bool QmSkinData::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    if (m_spPartition) m_spPartition->RegisterForSave(kStream);
    return true;
}

void QmSkinData::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.WriteValue(m_kRootParentToSkin);
    kStream.Write(m_uiBones);
    kStream.WriteObjectRef(m_spPartition);
    for (std::uint32_t b = 0; b < m_uiBones; ++b) {
        const QmSkinBoneData& kBone = m_pkBones[b];
        kStream.WriteValue(kBone.m_kSkinToBone);
        kStream.WriteValue(kBone.m_kBound);
        kStream.Write(kBone.m_usWeights);
        for (std::uint32_t w = 0; w < kBone.m_usWeights; ++w) {
            kStream.Write(kBone.m_pkWeights[w].m_usVertex);
            kStream.Write(kBone.m_pkWeights[w].m_fWeight);
        }
    }
}

bool QmSkinData::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmSkinData* pk = QmDynamicCast<QmSkinData>(pkOther);
    if (!pk || m_kRootParentToSkin != pk->m_kRootParentToSkin || m_uiBones != pk->m_uiBones) return false;
    const QmSkinPartition* pkA = m_spPartition;
    const QmSkinPartition* pkB = pk->m_spPartition;
    // Two missing partitions are equal, and one missing partition is a difference; otherwise their
    // contents decide.
    if (!pkA || !pkB) {
        if (pkA != pkB) return false;
    } else if (!pkA->IsSameAs(pkB)) {
        return false;
    }
    for (std::uint32_t b = 0; b < m_uiBones; ++b) {
        const QmSkinBoneData& kA = m_pkBones[b];
        const QmSkinBoneData& kB = pk->m_pkBones[b];
        if (kA.m_kSkinToBone != kB.m_kSkinToBone || kA.m_kBound != kB.m_kBound || kA.m_usWeights != kB.m_usWeights) {
            return false;
        }
        // Weights are compared by position and exact value, so the same weights in another order
        // count as different.
        for (std::uint32_t w = 0; w < kA.m_usWeights; ++w) {
            if (kA.m_pkWeights[w].m_usVertex != kB.m_pkWeights[w].m_usVertex ||
                kA.m_pkWeights[w].m_fWeight != kB.m_pkWeights[w].m_fWeight) {
                return false;
            }
        }
    }
    return true;
}

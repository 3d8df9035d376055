// QmSkinPartition::MakePartitions: greedy partitioning of a skinned mesh by a bone limit.
//
// Stages: per-vertex weight lists; every triangle limited to the bone limit (weakest bones
// dropped); one bone set per triangle, sets inside others dropped; sets merged while they fit;
// triangles assigned to the first set holding their bones; one partition built per set.

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_partition.h"
#include "engine/scene/qm_tri_based_geom_data.h"

namespace {

using WeightList = std::vector<std::pair<std::uint32_t, float>>;  // (bone, weight)
using BoneSet = std::vector<std::uint16_t>;                        // sorted ascending

// Bones 3 and 40 share a bucket, as 40 % 37 = 3. The number also sets the order in which Weakest
// meets equal weights, so changing it can change which bone is dropped and so the partitions made.
constexpr std::uint32_t MAP_BUCKETS = 37;

// Scales the weights to a sum of 1 and keeps their proportions: 0.5 and 0.3 become 0.625 and
// 0.375. An empty list stays empty, which also avoids dividing by its zero sum.
void Normalise(WeightList& kList) {
    if (kList.empty()) return;
    float fSum = 0.0f;
    for (const auto& kPair : kList) fSum += kPair.second;
    const float fInv = 1.0f / fSum;
    for (auto& kPair : kList) kPair.second *= fInv;
}

// Removes a bone (the last pair takes its place); true when it was there.
bool RemoveBone(WeightList& kList, std::uint32_t uiBone) {
    for (std::size_t i = 0; i < kList.size(); ++i) {
        if (kList[i].first != uiBone) continue;
        kList[i] = kList.back();
        kList.pop_back();
        return true;
    }
    return false;
}

// A bone the vertex does not use weighs 0, which fills the gaps in the dense rows made by Build.
float WeightOf(const WeightList& kList, std::uint32_t uiBone) {
    for (const auto& kPair : kList) {
        if (kPair.first == uiBone) return kPair.second;
    }
    return 0.0f;
}

// Bone to its largest weight in the current triangle; new entries at the head of their chain.
class BoneWeightMap {
public:
    // Starts afresh on each call, because dropping a bone rescales the weights left and the old
    // maxima no longer hold.
    void Fill(const WeightList* const apkLists[3]) {
        for (auto& kChain : m_akBuckets) kChain.clear();
        m_uiCount = 0;
        for (int v = 0; v < 3; ++v) {
            for (const auto& kPair : *apkLists[v]) Note(kPair.first, kPair.second);
        }
    }
    std::uint32_t Count() const { return m_uiCount; }
    // The bone with the smallest value; ties to the first met walking bucket 0 up, head first.
    std::uint32_t Weakest() const {
        // An empty map would give bone 0, the same as a real answer; the caller asks just when the
        // count is above the limit, so there is an entry to find.
        std::uint32_t uiBest = 0;
        float fBest = 0.0f;
        bool bAny = false;
        for (const auto& kChain : m_akBuckets) {
            for (const auto& kEntry : kChain) {
                if (!bAny || kEntry.second < fBest) {
                    uiBest = kEntry.first;
                    fBest = kEntry.second;
                    bAny = true;
                }
            }
        }
        return uiBest;
    }

private:
    void Note(std::uint32_t uiBone, float fWeight) {
        auto& kChain = m_akBuckets[uiBone % MAP_BUCKETS];
        for (auto& kEntry : kChain) {
            if (kEntry.first == uiBone) {
                // Keeps the largest of the three vertices' weights: a bone with 0.1 on one vertex
                // and 0.7 on another counts as 0.7, so a bone that matters to a single vertex is
                // not the first to go.
                if (fWeight > kEntry.second) kEntry.second = fWeight;
                return;
            }
        }
        kChain.insert(kChain.begin(), {uiBone, fWeight});
        ++m_uiCount;
    }

    std::vector<std::pair<std::uint32_t, float>> m_akBuckets[MAP_BUCKETS];
    std::uint32_t m_uiCount = 0;
};

// Both sets must be sorted, as std::includes requires. An empty set lies inside every set.
bool IsSubset(const BoneSet& kSmall, const BoneSet& kLarge) {
    return std::includes(kLarge.begin(), kLarge.end(), kSmall.begin(), kSmall.end());
}

BoneSet Union(const BoneSet& kA, const BoneSet& kB) {
    BoneSet kOut;
    std::set_union(kA.begin(), kA.end(), kB.begin(), kB.end(), std::back_inserter(kOut));
    return kOut;
}

// A vertex without weights passes for any set, so triangles with no bones still find a partition.
bool HoldsAll(const BoneSet& kSet, const WeightList& kList) {
    for (const auto& kPair : kList) {
        if (!std::binary_search(kSet.begin(), kSet.end(), static_cast<std::uint16_t>(kPair.first))) return false;
    }
    return true;
}

// Removes set i: the last set takes its place.
void RemoveSet(std::vector<BoneSet>& kSets, std::size_t i) {
    // When i is the last set it is moved onto itself, which does no harm as it is popped next.
    kSets[i] = std::move(kSets.back());
    kSets.pop_back();
}

struct Triangle {
    std::uint16_t aus[3];
};

class Partitioner {
public:
    // Turns the skin's per-bone weight lists into per-vertex lists, with bones in ascending order,
    // then scales each to a sum of 1. Skin weights for vertices outside the mesh are skipped,
    // which keeps the indexing in range.
    Partitioner(const QmTriBasedGeomData& kMesh, const QmSkinData& kSkin) : m_kLists(kMesh.GetVertexCount()) {
        // Triangles naming a vertex the mesh does not have are left out.
        const std::uint16_t usTriangles = kMesh.ActiveTriangleCount();
        for (std::uint32_t t = 0; t < usTriangles; ++t) {
            Triangle kT;
            kMesh.GetTriangleIndices(static_cast<std::uint16_t>(t), kT.aus[0], kT.aus[1], kT.aus[2]);
            if (kT.aus[0] < m_kLists.size() && kT.aus[1] < m_kLists.size() && kT.aus[2] < m_kLists.size()) {
                m_kTriangles.push_back(kT);
            }
        }
        for (std::uint32_t b = 0; b < kSkin.GetBoneCount(); ++b) {
            const QmSkinBoneData& kBone = kSkin.GetBones()[b];
            for (std::uint32_t w = 0; w < kBone.m_usWeights; ++w) {
                const QmSkinWeight& kWeight = kBone.m_pkWeights[w];
                if (kWeight.m_usVertex < m_kLists.size()) m_kLists[kWeight.m_usVertex].push_back({b, kWeight.m_fWeight});
            }
        }
        for (WeightList& kList : m_kLists) Normalise(kList);
    }

    // Drops the weakest bone of a triangle until it fits, then trims each vertex. With a limit of
    // 4 and largest weights 0.9, 0.6, 0.5, 0.3 and 0.1, the bone at 0.1 goes. Vertices are shared,
    // so a drop also reaches neighbouring triangles, but it can just shrink their bone sets; one
    // pass is enough. Returns false when a vertex loses its last bone, with the lists left partly
    // changed.
    bool LimitBonesPerTriangle(std::uint32_t uiMaxBones, std::uint32_t uiMaxPerVertex) {
        BoneWeightMap kMap;
        for (const Triangle& kT : m_kTriangles) {
            WeightList* apkLists[3] = {&m_kLists[kT.aus[0]], &m_kLists[kT.aus[1]], &m_kLists[kT.aus[2]]};
            kMap.Fill(apkLists);
            while (kMap.Count() > uiMaxBones) {
                const std::uint32_t uiBone = kMap.Weakest();
                for (WeightList* pkList : apkLists) {
                    if (!RemoveBone(*pkList, uiBone)) continue;
                    if (pkList->empty()) return false;
                    Normalise(*pkList);
                }
                kMap.Fill(apkLists);
            }
        }
        for (WeightList& kList : m_kLists) {
            if (kList.size() <= uiMaxPerVertex) continue;
            // Strongest first, so the resize cuts the weakest weights. This too just removes
            // bones, so the triangle limit still holds afterwards.
            std::sort(kList.begin(), kList.end(), [](const auto& kA, const auto& kB) { return kA.second > kB.second; });
            kList.resize(uiMaxPerVertex);
            Normalise(kList);
        }
        return true;
    }

    BoneSet TriangleBones(const Triangle& kT) const {
        BoneSet kSet;
        for (std::uint16_t usVertex : kT.aus) {
            for (const auto& kPair : m_kLists[usVertex]) kSet.push_back(static_cast<std::uint16_t>(kPair.first));
        }
        // Sorted without duplicates, because the subset, union and search helpers all depend on
        // it.
        std::sort(kSet.begin(), kSet.end());
        kSet.erase(std::unique(kSet.begin(), kSet.end()), kSet.end());
        return kSet;
    }

    // Keeps the list free of sets that lie inside one another. With {1,2} and {3} stored, a
    // triangle using {1,2,3} removes both and is added; a later one using {2,3} is dropped.
    void CollectTriangleBoneSets() {
        for (const Triangle& kT : m_kTriangles) {
            BoneSet kS = TriangleBones(kT);
            bool bDropped = false;
            for (std::size_t i = 0; i < m_kSets.size();) {
                if (IsSubset(kS, m_kSets[i])) {
                    bDropped = true;
                    break;
                }
                if (IsSubset(m_kSets[i], kS)) {
                    RemoveSet(m_kSets, i);
                    // The index stays put, because the set moved into this place has not been
                    // tested yet.
                    continue;
                }
                ++i;
            }
            if (!bDropped) m_kSets.push_back(std::move(kS));
        }
    }

    // Each round joins the pair that shares the most bones and still fits. With a limit of 4,
    // {1,2,3} and {2,3,4} share 3 + 3 - 4 = 2 and become {1,2,3,4}; {5} would make five bones, so
    // it stays apart. Every round removes at least one set, so the loop ends.
    void MergeBoneSets(std::uint32_t uiMaxBones) {
        for (;;) {
            std::size_t uiBestI = 0, uiBestJ = 0;
            // Starts below 0 so that two sets with no bone in common can still be merged when they
            // fit.
            long lBest = -1;
            for (std::size_t i = 0; i < m_kSets.size(); ++i) {
                for (std::size_t j = i + 1; j < m_kSets.size(); ++j) {
                    const std::size_t uiUnion = Union(m_kSets[i], m_kSets[j]).size();
                    if (uiUnion > uiMaxBones) continue;
                    const long lOverlap = static_cast<long>(m_kSets[i].size() + m_kSets[j].size() - uiUnion);
                    if (lOverlap > lBest) {
                        lBest = lOverlap;
                        uiBestI = i;
                        uiBestJ = j;
                    }
                }
            }
            if (lBest < 0) return;
            m_kSets[uiBestI] = Union(m_kSets[uiBestI], m_kSets[uiBestJ]);
            // uiBestI is less than uiBestJ, so moving the last set into the freed place leaves the
            // merged set where it is.
            RemoveSet(m_kSets, uiBestJ);
            // Sets now inside the merged one go too; removals may move the merged set itself.
            std::size_t uiMerged = uiBestI;
            for (std::size_t k = 0; k < m_kSets.size();) {
                if (k != uiMerged && IsSubset(m_kSets[k], m_kSets[uiMerged])) {
                    // RemoveSet is about to move the last set into place k; if that is the merged
                    // set, its index must follow first.
                    if (uiMerged == m_kSets.size() - 1) uiMerged = k;
                    RemoveSet(m_kSets, k);
                    continue;
                }
                ++k;
            }
        }
    }

    // Partition number of each kept triangle.
    std::vector<std::uint32_t> AssignTrianglesToSets() const {
        // Some set holds each triangle's bones, since sets were dropped just when inside another
        // and merging keeps all bones. The first match wins, so a later set can end up with no
        // triangles.
        std::vector<std::uint32_t> kOwner(m_kTriangles.size(), 0);
        for (std::size_t t = 0; t < m_kTriangles.size(); ++t) {
            const Triangle& kT = m_kTriangles[t];
            for (std::size_t s = 0; s < m_kSets.size(); ++s) {
                if (HoldsAll(m_kSets[s], m_kLists[kT.aus[0]]) && HoldsAll(m_kSets[s], m_kLists[kT.aus[1]]) &&
                    HoldsAll(m_kSets[s], m_kLists[kT.aus[2]])) {
                    kOwner[t] = static_cast<std::uint32_t>(s);
                    break;
                }
            }
        }
        return kOwner;
    }

    // Expects triangles whose bones all lie in kSet, as AssignTrianglesToSets provides. The extra
    // element in the allocations keeps the arrays non-null when there is nothing to store.
    void Build(QmSkinPartition::Partition& kP, const BoneSet& kSet, const std::vector<std::uint32_t>& kTriangles,
               std::uint32_t uiMaxPerVertex, bool bDense) const {
        kP.m_usBones = static_cast<std::uint16_t>(kSet.size());
        kP.m_usTriangles = static_cast<std::uint16_t>(kTriangles.size());
        kP.m_pusBones = new std::uint16_t[kSet.size() ? kSet.size() : 1];
        std::copy(kSet.begin(), kSet.end(), kP.m_pusBones);
        std::vector<std::int32_t> kLocal(m_kLists.size(), -1);
        std::vector<std::uint16_t> kVertexMap;
        kP.m_pusTriList = new std::uint16_t[3 * kTriangles.size() + 1];
        std::uint32_t uiIndex = 0;
        for (std::uint32_t t : kTriangles) {
            for (std::uint16_t usVertex : m_kTriangles[t].aus) {
                // Local numbers follow first use: triangles (7,9,4) and (9,4,2) give indices
                // 0,1,2,1,2,3 and the vertex map {7,9,4,2}.
                if (kLocal[usVertex] < 0) {
                    kLocal[usVertex] = static_cast<std::int32_t>(kVertexMap.size());
                    kVertexMap.push_back(usVertex);
                }
                kP.m_pusTriList[uiIndex++] = static_cast<std::uint16_t>(kLocal[usVertex]);
            }
        }
        kP.m_usVertices = static_cast<std::uint16_t>(kVertexMap.size());
        kP.m_pusVertexMap = new std::uint16_t[kVertexMap.size() + 1];
        std::copy(kVertexMap.begin(), kVertexMap.end(), kP.m_pusVertexMap);
        kP.m_usStrips = 0;
        // A dense row has one weight per bone of this set, so three bones give rows of three even
        // under a limit of four. Otherwise the row has the per-vertex limit and the palette names
        // each weight's bone.
        kP.m_usBonesPerVertex = static_cast<std::uint16_t>(bDense ? kSet.size() : uiMaxPerVertex);
        const std::size_t uiWeights = kVertexMap.size() * kP.m_usBonesPerVertex;
        // The trailing parentheses zero the array, so slots a vertex does not use add nothing to
        // the blend.
        kP.m_pfWeights = new float[uiWeights + 1]();
        if (!bDense) kP.m_pucBonePalette = new std::uint8_t[uiWeights + 1]();
        for (std::size_t v = 0; v < kVertexMap.size(); ++v) {
            const WeightList& kList = m_kLists[kVertexMap[v]];
            float* pfRow = kP.m_pfWeights + v * kP.m_usBonesPerVertex;
            if (bDense) {
                for (std::size_t j = 0; j < kSet.size(); ++j) pfRow[j] = WeightOf(kList, kSet[j]);
                continue;
            }
            std::uint8_t* pucRow = kP.m_pucBonePalette + v * kP.m_usBonesPerVertex;
            for (std::size_t k = 0; k < kList.size() && k < kP.m_usBonesPerVertex; ++k) {
                pfRow[k] = kList[k].second;
                // The bone is known to be in the set, so the lower bound is its exact place: bone
                // 5 in {2,5,9} gives 1. The place fits a byte because the bone limit itself is
                // one.
                const auto it = std::lower_bound(kSet.begin(), kSet.end(), static_cast<std::uint16_t>(kList[k].first));
                pucRow[k] = static_cast<std::uint8_t>(it - kSet.begin());
            }
        }
    }

    std::vector<Triangle> m_kTriangles;
    std::vector<WeightList> m_kLists;
    std::vector<BoneSet> m_kSets;
};

}  // namespace

bool QmSkinPartition::MakePartitions(const QmTriBasedGeomData* pkMesh, const QmSkinData* pkSkin,
                                     std::uint8_t ucMaxBonesPerPartition, std::uint8_t ucMaxBonesPerVertex) {
    // Clears the old partitions first, so each false return leaves the object empty.
    SetPartitions(0, nullptr);
    if (!pkMesh || !pkSkin) return false;
    Partitioner kWork(*pkMesh, *pkSkin);
    // The order of these stages is fixed: sets are collected from the trimmed lists, and the
    // assignment needs the final set order, as its numbers index both m_kSets and the partition
    // array.
    if (!kWork.LimitBonesPerTriangle(ucMaxBonesPerPartition, ucMaxBonesPerVertex)) return false;
    kWork.CollectTriangleBoneSets();
    kWork.MergeBoneSets(ucMaxBonesPerPartition);
    const std::vector<std::uint32_t> kOwner = kWork.AssignTrianglesToSets();
    const std::uint32_t uiCount = static_cast<std::uint32_t>(kWork.m_kSets.size());
    Partition* pkPartitions = uiCount ? new Partition[uiCount] : nullptr;
    for (std::uint32_t s = 0; s < uiCount; ++s) {
        std::vector<std::uint32_t> kTriangles;
        for (std::uint32_t t = 0; t < kOwner.size(); ++t) {
            if (kOwner[t] == s) kTriangles.push_back(t);
        }
        // With equal limits, a row could need a slot for every bone anyway, so the dense layout is
        // used and no palette is stored.
        kWork.Build(pkPartitions[s], kWork.m_kSets[s], kTriangles, ucMaxBonesPerVertex,
                    ucMaxBonesPerVertex == ucMaxBonesPerPartition);
    }
    SetPartitions(uiCount, pkPartitions);
    return true;
}

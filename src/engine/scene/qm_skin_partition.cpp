/*
 * Stores the bone-limited pieces of a skinned mesh and moves them between memory and scene files.
 * Loading reads the partition count, allocates the array and fills one partition at a time,
 * checking the indices used for drawing before it goes on. Saving writes the same fields in the
 * same order, so the two must change together. The object owns the partition array and each
 * partition owns its arrays, all freed with delete[]. Comparison goes by content, partition by
 * partition in order.
 */
#include "engine/scene/qm_skin_partition.h"

#include <cstring>

#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmSkinPartition, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmSkinPartition)

namespace {
// The fewest bytes a partition can take in a file, so a count claiming more partitions than could
// fit is refused before anything is allocated.
constexpr std::uint32_t PARTITION_HEADER_BYTES = 5 * 2 + 1;  // five counts and the palette flag

// Returns a new[] array the caller owns, or null for a zero count or a size the stream refuses.
// The size check comes before the allocation, so a damaged count cannot ask for a huge block.
template <class T>
T* ReadArray(QmStream& kStream, std::uint64_t uiCount, const char* pcWhat) {
    if (uiCount == 0 || !kStream.CheckArraySize(uiCount, sizeof(T), pcWhat)) return nullptr;
    T* pArray = new T[uiCount];
    kStream.ReadBytes(pArray, static_cast<std::uint32_t>(uiCount * sizeof(T)));
    return pArray;
}

// Compares bytes, so 0.0 and -0.0 count as different weights. A zero count matches whatever the
// pointers are: a built partition has a small block for an empty list where a loaded one has null.
template <class T>
bool SameArrays(const T* pA, const T* pB, std::uint64_t uiCount) {
    if (uiCount == 0) return true;
    if (!pA || !pB) return pA == pB;
    return std::memcmp(pA, pB, uiCount * sizeof(T)) == 0;
}
}  // namespace

// m_pvRendererData is not freed here; the owning object tells the renderer before its partitions
// go.
QmSkinPartition::Partition::~Partition() {
    delete[] m_pusBones;
    delete[] m_pfWeights;
    delete[] m_pusVertexMap;
    delete[] m_pucBonePalette;
    delete[] m_pusTriList;
    delete[] m_pusStripLengths;
}

// Without strips, 10 triangles give 30 indices; strips of 5 and 4 give 9. Missing strip lengths
// give 0, which LoadPartition relies on when that array could not be read.
std::uint32_t QmSkinPartition::Partition::IndexCount() const {
    if (m_usStrips == 0) return 3u * m_usTriangles;
    std::uint32_t uiSum = 0;
    for (std::uint32_t i = 0; m_pusStripLengths && i < m_usStrips; ++i) uiSum += m_pusStripLengths[i];
    return uiSum;
}

QmSkinPartition::~QmSkinPartition() {
    // Must come before the delete, while the partitions and their renderer data pointers still
    // exist.
    QmRenderer::NotifyDropSkinPartitionData(this);
    delete[] m_pkPartitions;
}

void QmSkinPartition::SetPartitions(std::uint32_t uiCount, Partition* pkPartitions) {
    // Handing back the current array changes just the count instead of freeing memory still in
    // use.
    if (pkPartitions != m_pkPartitions) delete[] m_pkPartitions;
    m_uiPartitions = uiCount;
    m_pkPartitions = pkPartitions;
}

// --- Stream ------------------------------------------------------------------------------------

bool QmSkinPartition::LoadPartition(QmStream& kStream, Partition& kP) {
    kStream.Read(kP.m_usVertices);
    kStream.Read(kP.m_usTriangles);
    kStream.Read(kP.m_usBones);
    kStream.Read(kP.m_usStrips);
    kStream.Read(kP.m_usBonesPerVertex);
    // The cast comes before the multiplication because two 16-bit counts multiply as int, and
    // 65535 x 65535 = 4294836225 does not fit there.
    const std::uint64_t uiWeights = static_cast<std::uint64_t>(kP.m_usVertices) * kP.m_usBonesPerVertex;
    kP.m_pusBones = ReadArray<std::uint16_t>(kStream, kP.m_usBones, "partition bones");
    kP.m_pusVertexMap = ReadArray<std::uint16_t>(kStream, kP.m_usVertices, "a partition vertex map");
    kP.m_pfWeights = ReadArray<float>(kStream, uiWeights, "partition weights");
    if (kP.m_usStrips > 0) {
        kP.m_pusStripLengths = ReadArray<std::uint16_t>(kStream, kP.m_usStrips, "partition strip lengths");
    }
    // The strip lengths must be in place by now, since the index count is their sum.
    const std::uint32_t uiIndices = kP.IndexCount();
    kP.m_pusTriList = ReadArray<std::uint16_t>(kStream, uiIndices, "a partition index list");
    std::uint8_t ucPalette = 0;
    kStream.Read(ucPalette);
    if (ucPalette) kP.m_pucBonePalette = ReadArray<std::uint8_t>(kStream, uiWeights, "a partition bone palette");
    // Stops before the loops below, which read the index list without a null test.
    if (kStream.IsDamaged()) return false;
    // The renderer indexes its vertices and bones with these: every one must be in range.
    for (std::uint32_t i = 0; i < uiIndices; ++i) {
        if (kP.m_pusTriList[i] >= kP.m_usVertices) {
            kStream.MarkDamaged("a partition triangle names a vertex it does not have");
            return false;
        }
    }
    for (std::uint64_t i = 0; kP.m_pucBonePalette && i < uiWeights; ++i) {
        if (kP.m_pucBonePalette[i] >= kP.m_usBones) {
            kStream.MarkDamaged("a partition weight names a bone it does not have");
            return false;
        }
    }
    return true;
}

void QmSkinPartition::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    std::uint32_t uiCount = 0;
    kStream.Read(uiCount);
    if (!kStream.CheckArraySize(uiCount, PARTITION_HEADER_BYTES, "more partitions than the file holds")) return;
    // The array is handed over before it is filled, so a load that stops early leaves no leak: the
    // partitions not reached keep zero counts and null arrays.
    SetPartitions(uiCount, uiCount ? new Partition[uiCount] : nullptr);
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        if (!LoadPartition(kStream, m_pkPartitions[i])) return;
    }
}

void QmSkinPartition::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.Write(m_uiPartitions);
    for (std::uint32_t p = 0; p < m_uiPartitions; ++p) {
        const Partition& kP = m_pkPartitions[p];
        kStream.Write(kP.m_usVertices);
        kStream.Write(kP.m_usTriangles);
        kStream.Write(kP.m_usBones);
        kStream.Write(kP.m_usStrips);
        kStream.Write(kP.m_usBonesPerVertex);
        const std::uint32_t uiWeights = static_cast<std::uint32_t>(kP.m_usVertices) * kP.m_usBonesPerVertex;
        kStream.WriteBytes(kP.m_pusBones, kP.m_usBones * 2u);
        kStream.WriteBytes(kP.m_pusVertexMap, kP.m_usVertices * 2u);
        kStream.WriteBytes(kP.m_pfWeights, uiWeights * 4u);
        if (kP.m_usStrips > 0) kStream.WriteBytes(kP.m_pusStripLengths, kP.m_usStrips * 2u);
        kStream.WriteBytes(kP.m_pusTriList, kP.IndexCount() * 2u);
        kStream.Write<std::uint8_t>(kP.m_pucBonePalette ? 1 : 0);
        if (kP.m_pucBonePalette) kStream.WriteBytes(kP.m_pucBonePalette, uiWeights);
    }
}

bool QmSkinPartition::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmSkinPartition* pk = QmDynamicCast<QmSkinPartition>(pkOther);
    if (!pk || m_uiPartitions != pk->m_uiPartitions) return false;
    for (std::uint32_t p = 0; p < m_uiPartitions; ++p) {
        const Partition& kA = m_pkPartitions[p];
        const Partition& kB = pk->m_pkPartitions[p];
        if (kA.m_usVertices != kB.m_usVertices || kA.m_usTriangles != kB.m_usTriangles || kA.m_usBones != kB.m_usBones ||
            kA.m_usStrips != kB.m_usStrips || kA.m_usBonesPerVertex != kB.m_usBonesPerVertex) {
            return false;
        }
        const std::uint64_t uiWeights = static_cast<std::uint64_t>(kA.m_usVertices) * kA.m_usBonesPerVertex;
        // The order matters: the strip lengths are found equal before IndexCount is taken from one
        // side, so that count holds for both index lists.
        if (!SameArrays(kA.m_pusBones, kB.m_pusBones, kA.m_usBones) ||
            !SameArrays(kA.m_pusVertexMap, kB.m_pusVertexMap, kA.m_usVertices) ||
            !SameArrays(kA.m_pfWeights, kB.m_pfWeights, uiWeights) ||
            !SameArrays(kA.m_pusStripLengths, kB.m_pusStripLengths, kA.m_usStrips) ||
            !SameArrays(kA.m_pusTriList, kB.m_pusTriList, kA.IndexCount())) {
            return false;
        }
        // With a palette missing on either side, the pointers are equal just when both are null.
        if (!kA.m_pucBonePalette || !kB.m_pucBonePalette) {
            if (kA.m_pucBonePalette != kB.m_pucBonePalette) return false;
        } else if (!SameArrays(kA.m_pucBonePalette, kB.m_pucBonePalette, uiWeights)) {
            return false;
        }
    }
    return true;
}

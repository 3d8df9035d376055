// Accumulator pieces: object list, sort-record pool, pairwise ordering and the sorter.

#include "engine/scene/qm_accumulator_sorter.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_geometry.h"

// --- Object list -------------------------------------------------------------------------------

struct QmAccumulatorObjectList::Block {
    Block* m_pkNext = nullptr;
    // Nodes are allocated in pairs and are never freed singly; they live until the list is
    // destroyed.
    Node m_akNodes[2];
};

QmAccumulatorObjectList::~QmAccumulatorObjectList() {
    while (m_pkBlocks) {
        Block* pkNext = m_pkBlocks->m_pkNext;
        delete m_pkBlocks;
        m_pkBlocks = pkNext;
    }
}

void QmAccumulatorObjectList::Append(QmGeometry* pkGeometry) {
    if (!m_pkFree) {
        Block* pkBlock = new Block;
        pkBlock->m_pkNext = m_pkBlocks;
        m_pkBlocks = pkBlock;
        // Only the first node needs a link, since the second one's m_pkNewer is null by default
        // and ends the free list.
        pkBlock->m_akNodes[0].m_pkNewer = &pkBlock->m_akNodes[1];
        m_pkFree = &pkBlock->m_akNodes[0];
    }
    Node* pkNode = m_pkFree;
    // A free node uses m_pkNewer as its link to the next free one, so the link has to be read
    // before the field is reset for the live list.
    m_pkFree = pkNode->m_pkNewer;
    pkNode->m_pkItem = pkGeometry;
    pkNode->m_pkNewer = nullptr;
    pkNode->m_pkOlder = m_pkNewest;
    if (m_pkNewest) {
        m_pkNewest->m_pkNewer = pkNode;
    } else {
        m_pkOldest = pkNode;
    }
    m_pkNewest = pkNode;
    ++m_uiCount;
}

void QmAccumulatorObjectList::RemoveAll() {
    while (m_pkOldest) {
        // Saved first because the same field is about to become the free-list link.
        Node* pkNext = m_pkOldest->m_pkNewer;
        m_pkOldest->m_pkItem = nullptr;
        m_pkOldest->m_pkOlder = nullptr;
        m_pkOldest->m_pkNewer = m_pkFree;
        m_pkFree = m_pkOldest;
        m_pkOldest = pkNext;
    }
    m_pkNewest = nullptr;
    m_uiCount = 0;
}

// --- Sort-record pool --------------------------------------------------------------------------

namespace {

constexpr std::uint32_t RECORDS_PER_BLOCK = 4;

// A slot holds either a live record or the link to the next free slot, so free slots need no extra
// memory. Both members share one address, which lets Give turn a record pointer back into its
// slot.
union PoolSlot {
    QmSortRecord m_kRecord;
    PoolSlot* m_pkNextFree;
    PoolSlot() : m_pkNextFree(nullptr) {}
};

struct PoolBlock {
    PoolBlock* m_pkNext = nullptr;
    PoolSlot m_akSlots[RECORDS_PER_BLOCK];
};

struct RecordPool {
    PoolSlot* m_pkFree = nullptr;
    PoolBlock* m_pkBlocks = nullptr;
    std::uint32_t m_uiFree = 0;

    ~RecordPool() {
        while (m_pkBlocks) {
            PoolBlock* pkNext = m_pkBlocks->m_pkNext;
            delete m_pkBlocks;
            m_pkBlocks = pkNext;
        }
        m_pkFree = nullptr;
        m_uiFree = 0;
    }
};

// The pool is built on first use and shared by all sorters in the process.
RecordPool& Pool() {
    static RecordPool s_kPool;
    return s_kPool;
}

}  // namespace

QmSortRecord* QmSortRecordPool::Take() {
    RecordPool& kPool = Pool();
    if (!kPool.m_pkFree) {
        PoolBlock* pkBlock = new PoolBlock;
        pkBlock->m_pkNext = kPool.m_pkBlocks;
        kPool.m_pkBlocks = pkBlock;
        for (std::uint32_t i = 0; i < RECORDS_PER_BLOCK; ++i) {
            // Chains the new slots in order, with null in the last one to end the list.
            pkBlock->m_akSlots[i].m_pkNextFree = i + 1 < RECORDS_PER_BLOCK ? &pkBlock->m_akSlots[i + 1] : nullptr;
        }
        kPool.m_pkFree = &pkBlock->m_akSlots[0];
        kPool.m_uiFree += RECORDS_PER_BLOCK;
    }
    PoolSlot* pkSlot = kPool.m_pkFree;
    kPool.m_pkFree = pkSlot->m_pkNextFree;
    --kPool.m_uiFree;
    // Building the record overwrites the free link, so the list head must already have moved on.
    // It also resets the fields left by the previous user.
    return new (&pkSlot->m_kRecord) QmSortRecord();
}

void QmSortRecordPool::Give(QmSortRecord* pkRecord) {
    if (!pkRecord) return;
    RecordPool& kPool = Pool();
    // The record must have come from Take and must be given back only once; a second Give would
    // put the slot into the free list twice, and two later Takes would share it.
    PoolSlot* pkSlot = reinterpret_cast<PoolSlot*>(pkRecord);
    pkSlot->m_pkNextFree = kPool.m_pkFree;
    kPool.m_pkFree = pkSlot;
    ++kPool.m_uiFree;
}

std::uint32_t QmSortRecordPool::FreeCount() { return Pool().m_uiFree; }

// --- Pairwise ordering -------------------------------------------------------------------------

QmPairOrdering::QmPairOrdering(std::uint32_t uiCapacity) { Grow(uiCapacity); }

QmPairOrdering::~QmPairOrdering() {
    delete[] m_pucPrecedes;
    delete[] m_piSuccessors;
    delete[] m_piPredecessors;
    delete[] m_ppkItems;
}

void QmPairOrdering::Grow(std::uint32_t uiCount) {
    // Growing discards the old contents, which is harmless because Order refills the rows it uses.
    // The pointer test makes the first call allocate even for a count of 0.
    if (uiCount <= m_uiCapacity && m_pucPrecedes) return;
    delete[] m_pucPrecedes;
    delete[] m_piSuccessors;
    delete[] m_piPredecessors;
    delete[] m_ppkItems;
    m_uiCapacity = uiCount;
    m_pucPrecedes = new std::uint8_t[static_cast<std::size_t>(uiCount) * uiCount];
    m_piSuccessors = new int[uiCount];
    m_piPredecessors = new int[uiCount];
    m_ppkItems = new QmSortRecord*[uiCount];
}

bool QmPairOrdering::Order(QmSortRecord** ppkItems, std::uint32_t uiCount, Relation pfnRelation,
                           const void* pvContext) {
    Grow(uiCount);
    // Rows are spaced by capacity, not by count, so a small cluster uses only the left part of
    // each row.
    const std::size_t uiStride = m_uiCapacity;
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        std::memset(m_pucPrecedes + i * uiStride, 0, uiCount);
        m_piSuccessors[i] = 0;
        m_piPredecessors[i] = 0;
        m_ppkItems[i] = ppkItems[i];
    }
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        for (std::uint32_t j = i + 1; j < uiCount; ++j) {
            // Each pair is asked once, with the lower index first, so the relation must report
            // both directions through its sign.
            const int iR = pfnRelation(m_ppkItems[i], m_ppkItems[j], pvContext);
            if (iR == 0) continue;
            const std::uint32_t uiBefore = iR < 0 ? i : j;
            const std::uint32_t uiAfter = iR < 0 ? j : i;
            m_pucPrecedes[uiBefore * uiStride + uiAfter] = 1;
            ++m_piSuccessors[uiBefore];
            ++m_piPredecessors[uiAfter];
        }
    }
    bool bCycle = false;
    // The last free position gets an item that nothing left has to follow. With A before B and B
    // before C, the successor counts are 1, 1, 0: C goes to position 2, B drops to 0 and takes
    // position 1, and A takes position 0.
    for (std::uint32_t p = uiCount; p-- > 0;) {
        int iChosen = -1;
        for (std::uint32_t i = 0; i < uiCount; ++i) {
            if (m_piSuccessors[i] == 0) {
                iChosen = static_cast<int>(i);
                break;
            }
        }
        if (iChosen < 0) {
            // A cycle: the present item with the fewest successors, then the most predecessors.
            bCycle = true;
            for (std::uint32_t i = 0; i < uiCount; ++i) {
                if (m_piSuccessors[i] <= 0) continue;
                if (iChosen < 0 || m_piSuccessors[i] < m_piSuccessors[iChosen] ||
                    (m_piSuccessors[i] == m_piSuccessors[iChosen] &&
                     m_piPredecessors[i] > m_piPredecessors[iChosen])) {
                    iChosen = static_cast<int>(i);
                }
            }
        }
        const std::uint32_t uiChosen = static_cast<std::uint32_t>(iChosen);
        ppkItems[p] = m_ppkItems[uiChosen];
        for (std::uint32_t i = 0; i < uiCount; ++i) {
            // The test for a positive count keeps the -1 of items already placed from being
            // changed.
            if (m_piSuccessors[i] > 0 && m_pucPrecedes[i * uiStride + uiChosen]) --m_piSuccessors[i];
        }
        // -1 marks the item as placed, so neither search above can pick it again.
        m_piSuccessors[uiChosen] = -1;
        m_piPredecessors[uiChosen] = 0;
    }
    return bCycle;
}

// --- Sorter ------------------------------------------------------------------------------------

QmAccumulatorSorter::QmAccumulatorSorter(bool bIgnoreRadius) : m_bIgnoreRadius(bIgnoreRadius) {}

QmAccumulatorSorter::~QmAccumulatorSorter() {
    // Records go back to the pool before the array that points to them is deleted.
    EndIteration();
    delete[] m_ppkRecords;
    delete[] m_puiGroupSizes;
}

void QmAccumulatorSorter::SetCamera(QmCamera* pkCamera) { m_spCamera = pkCamera; }

namespace {

float MinOf(const QmSortRecord* pk, int iAxis) { return pk->m_kMin[iAxis]; }
float MaxOf(const QmSortRecord* pk, int iAxis) { return pk->m_kMax[iAxis]; }

int NearerRelation(const QmSortRecord* pkA, const QmSortRecord* pkB, const void* pvSorter) {
    return static_cast<const QmAccumulatorSorter*>(pvSorter)->NearerThan(*pkA, *pkB);
}

}  // namespace

void QmAccumulatorSorter::Sort(const QmAccumulatorObjectList& kList) {
    // Returns the records of an earlier sort first; replacing the array below would otherwise lose
    // them. An empty list or a missing camera then leaves no items, and Next yields null at once.
    EndIteration();
    if (kList.Count() == 0 || !m_spCamera) return;
    m_uiItems = kList.Count();
    if (m_uiItems > m_uiCapacity) {
        delete[] m_ppkRecords;
        delete[] m_puiGroupSizes;
        m_uiCapacity = m_uiItems;
        m_ppkRecords = new QmSortRecord*[m_uiCapacity]();
        m_puiGroupSizes = new std::uint32_t[m_uiCapacity];
    }
    std::uint32_t i = 0;
    for (const QmAccumulatorObjectList::Node* pkNode = kList.First(); pkNode; pkNode = pkNode->m_pkNewer) {
        QmSortRecord* pkRecord = QmSortRecordPool::Take();
        pkRecord->m_pkGeometry = pkNode->m_pkItem;
        QmBoundSphere kBound = pkNode->m_pkItem->GetWorldBound();
        // Works on a local copy, so the geometry keeps its radius while its screen box is computed
        // from the centre alone.
        if (m_bIgnoreRadius) kBound.m_fRadius = 0.0f;
        m_spCamera->BoundToScreenBox(kBound, pkRecord->m_kMin, pkRecord->m_kMax);
        m_ppkRecords[i++] = pkRecord;
    }
    std::memset(m_puiGroupSizes, 0, sizeof(std::uint32_t) * m_uiItems);
    m_puiGroupSizes[0] = m_uiItems;
    // Depth comes first, so groups that are apart in depth end up near to far. Splitting those by
    // y and then x only separates boxes that do not overlap on screen, whose mutual order does not
    // matter.
    for (int iAxis : {2, 1, 0}) {
        SortGroups(iAxis);
        SplitGroups(iAxis);
    }
    OrderGroups();
}

void QmAccumulatorSorter::SortGroups(int iAxis) {
    // A size is valid only at the first index of its group, so the loop has to step from group to
    // group.
    for (std::uint32_t i = 0; i < m_uiItems; i += m_puiGroupSizes[i]) {
        std::sort(m_ppkRecords + i, m_ppkRecords + i + m_puiGroupSizes[i],
                  [iAxis](const QmSortRecord* pkA, const QmSortRecord* pkB) {
                      return MinOf(pkA, iAxis) < MinOf(pkB, iAxis);
                  });
    }
}

void QmAccumulatorSorter::SplitGroups(int iAxis) {
    // A new group is a run whose intervals on the axis chain-overlap; none crosses the end of
    // the enclosing group.
    std::uint32_t i = 0;
    std::uint32_t uiEnd = m_puiGroupSizes[0];
    for (;;) {
        std::uint32_t j = i + 1;
        // The run is compared with the farthest end reached so far, not just with its neighbour.
        // Intervals 0-2, 1-4, 3-5 and 6-7 give reaches 2, 4 and 5; 6 lies beyond 5, so the groups
        // have sizes 3 and 1. This needs the order by minimum that SortGroups leaves.
        float fReach = MaxOf(m_ppkRecords[i], iAxis);
        while (j < uiEnd && !(MinOf(m_ppkRecords[j], iAxis) > fReach)) {
            fReach = std::max(fReach, MaxOf(m_ppkRecords[j], iAxis));
            ++j;
        }
        m_puiGroupSizes[i] = j - i;
        if (j >= m_uiItems) return;
        // Index j starts the next enclosing group, and its old size must be read here, before the
        // next pass overwrites it.
        if (j == uiEnd) uiEnd = j + m_puiGroupSizes[j];
        i = j;
    }
}

void QmAccumulatorSorter::OrderGroups() {
    for (std::uint32_t i = 0; i < m_uiItems; i += m_puiGroupSizes[i]) {
        const std::uint32_t uiSize = m_puiGroupSizes[i];
        // A single record needs no ordering, and a pair needs one comparison and perhaps a swap.
        // Larger groups go through the pairwise ordering, since chained overlaps can impose
        // constraints that a plain sort cannot honour.
        if (uiSize == 2) {
            if (NearerThan(*m_ppkRecords[i], *m_ppkRecords[i + 1]) == 1) std::swap(m_ppkRecords[i], m_ppkRecords[i + 1]);
        } else if (uiSize >= 3) {
            m_kOrdering.Order(m_ppkRecords + i, uiSize, NearerRelation, this);
        }
    }
}

int QmAccumulatorSorter::NearerThan(const QmSortRecord& kA, const QmSortRecord& kB) const {
    // Boxes apart in x or y cannot cover each other. The comparisons are strict, so boxes that
    // only touch count as overlapping.
    if (kA.m_kMax.x < kB.m_kMin.x || kB.m_kMax.x < kA.m_kMin.x) return 0;
    if (kA.m_kMax.y < kB.m_kMin.y || kB.m_kMax.y < kA.m_kMin.y) return 0;
    if (kA.m_kMax.z < kB.m_kMin.z) return -1;
    if (kB.m_kMax.z < kA.m_kMin.z) return 1;
    const QmBoundSphere& kBoundA = kA.m_pkGeometry->GetWorldBound();
    const QmBoundSphere& kBoundB = kB.m_pkGeometry->GetWorldBound();
    const float fRadii = kBoundA.m_fRadius + kBoundB.m_fRadius;
    // Boxes that overlap in depth too are decided by a plane between the two spheres, placed in
    // proportion to their radii. With A at 8 with radius 1 and B at 0 with radius 3, fT is 0.75
    // and the plane lies at 6. An eye at 10 is on A's side, so the result is -1. The 1.0 avoids
    // dividing by zero when both radii are 0.
    const float fT = fRadii != 0.0f ? kBoundB.m_fRadius / fRadii : 1.0f;
    const QmPoint3 kAxis = kBoundA.m_kCenter - kBoundB.m_kCenter;
    const QmPoint3 kP = kBoundB.m_kCenter + kAxis * fT;
    const QmPoint3 kEye = m_spCamera ? m_spCamera->GetWorldLocation() : QmPoint3::Zero;
    return kAxis.Dot(kEye - kP) > 0.0f ? -1 : 1;
}

QmGeometry* QmAccumulatorSorter::Next() {
    if (m_uiCursor == 0) return nullptr;
    // Records are stored nearest first, so walking the cursor down from the end returns the
    // farthest first. BeginIteration must set the cursor before the first call.
    return m_ppkRecords[--m_uiCursor]->m_pkGeometry;
}

// Calling this again is harmless: the item count is zero after the first call, so no record is
// given back twice. The arrays are kept for the next sort.
void QmAccumulatorSorter::EndIteration() {
    for (std::uint32_t i = 0; i < m_uiItems; ++i) {
        QmSortRecordPool::Give(m_ppkRecords[i]);
        m_ppkRecords[i] = nullptr;
    }
    m_uiItems = 0;
    m_uiCursor = 0;
}

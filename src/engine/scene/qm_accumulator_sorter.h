#pragma once
// The pieces of the sorting accumulators: the object list (nodes recycled through a free list),
// the 40-byte sort records (a process-wide pool), the pairwise ordering of one screen cluster
// and the sorter that projects, splits and orders. Nothing here allocates per object in steady
// state: nodes and records are recycled, the arrays only grow.

#include <cstdint>

#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_ref_object.h"

class QmCamera;
class QmGeometry;

// Registration-ordered list of geometry pointers (not counted).
class QmAccumulatorObjectList {
public:
    struct Node {
        QmGeometry* m_pkItem = nullptr;
        Node* m_pkNewer = nullptr;
        Node* m_pkOlder = nullptr;
    };

    QmAccumulatorObjectList() = default;
    ~QmAccumulatorObjectList();
    QmAccumulatorObjectList(const QmAccumulatorObjectList&) = delete;
    QmAccumulatorObjectList& operator=(const QmAccumulatorObjectList&) = delete;

    void Append(QmGeometry* pkGeometry);
    // Returns every node to the free list.
    void RemoveAll();
    std::uint32_t Count() const { return m_uiCount; }
    // Oldest first.
    const Node* First() const { return m_pkOldest; }

private:
    Node* m_pkOldest = nullptr;
    Node* m_pkNewest = nullptr;
    Node* m_pkFree = nullptr;
    struct Block;
    Block* m_pkBlocks = nullptr;
    std::uint32_t m_uiCount = 0;
};

// One geometry's screen box (x, y in [-1, 1], depth in [0, 1]).
struct QmSortRecord {
    QmGeometry* m_pkGeometry = nullptr;
    QmPoint3 m_kMin;
    QmPoint3 m_kMax;
    std::uint8_t m_ucFlag = 0;
};

// Process-wide free list of sort records, refilled four at a time; blocks freed at exit.
namespace QmSortRecordPool {
QmSortRecord* Take();
void Give(QmSortRecord* pkRecord);
std::uint32_t FreeCount();
}  // namespace QmSortRecordPool

// Topological order of a relation over one cluster, filled from the back.
class QmPairOrdering {
public:
    // -1: a must come before b; 1: b before a; 0: unrelated.
    using Relation = int (*)(const QmSortRecord* pkA, const QmSortRecord* pkB, const void* pvContext);

    explicit QmPairOrdering(std::uint32_t uiCapacity = 16);
    ~QmPairOrdering();
    QmPairOrdering(const QmPairOrdering&) = delete;
    QmPairOrdering& operator=(const QmPairOrdering&) = delete;

    // Reorders items[0..n); true when a cycle had to be broken.
    bool Order(QmSortRecord** ppkItems, std::uint32_t uiCount, Relation pfnRelation, const void* pvContext);
    std::uint32_t Capacity() const { return m_uiCapacity; }

private:
    void Grow(std::uint32_t uiCount);

    std::uint32_t m_uiCapacity = 0;
    std::uint8_t* m_pucPrecedes = nullptr;  // [i * capacity + j]: i must come before j
    int* m_piSuccessors = nullptr;
    int* m_piPredecessors = nullptr;
    QmSortRecord** m_ppkItems = nullptr;
};

class QmAccumulatorSorter {
public:
    explicit QmAccumulatorSorter(bool bIgnoreRadius);
    virtual ~QmAccumulatorSorter();
    QmAccumulatorSorter(const QmAccumulatorSorter&) = delete;
    QmAccumulatorSorter& operator=(const QmAccumulatorSorter&) = delete;

    // Records of the list, nearest first after the call.
    virtual void Sort(const QmAccumulatorObjectList& kList);
    virtual void BeginIteration() { m_uiCursor = m_uiItems; }
    // Farthest first; null at the end.
    virtual QmGeometry* Next();
    virtual void EndIteration();

    // -1 when A is nearer (drawn after B), 1 when B is nearer, 0 when unrelated on screen.
    int NearerThan(const QmSortRecord& kA, const QmSortRecord& kB) const;

    void SetCamera(QmCamera* pkCamera);
    QmCamera* GetCamera() const { return m_spCamera; }
    bool GetIgnoreRadius() const { return m_bIgnoreRadius; }
    std::uint32_t ItemCount() const { return m_uiItems; }
    const QmSortRecord* RecordAt(std::uint32_t i) const { return m_ppkRecords[i]; }

private:
    void SortGroups(int iAxis);
    void SplitGroups(int iAxis);
    void OrderGroups();

    QmRef<QmCamera> m_spCamera;  // while accumulating
    std::uint32_t m_uiItems = 0;
    std::uint32_t m_uiCapacity = 0;
    QmSortRecord** m_ppkRecords = nullptr;
    std::uint32_t* m_puiGroupSizes = nullptr;
    std::uint32_t m_uiCursor = 0;
    QmPairOrdering m_kOrdering{16};
    bool m_bIgnoreRadius = false;
};

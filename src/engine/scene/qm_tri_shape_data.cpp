/*
 * Keeps an indexed triangle list together with groups of vertices whose normals are summed as one.
 * Each grouped vertex has a table entry pointing at the indices of its fellows, and those lists
 * live in a chain of pool blocks, so table and pool are built and freed together. Joining or
 * loading fills the groups, and the normal calculation reads them only while the table matches the
 * vertex count. The dynamic variant adds counts for the part in use, which the normal calculation
 * picks up through virtual calls. Loading must read fields in exactly the order saving writes
 * them.
 */
#include "engine/scene/qm_tri_shape_data.h"

#include <vector>

#include "engine/scene/qm_face_normal_local.h"
#include "engine/scene/qm_math.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriShapeData, QmTriBasedGeomData)
QM_IMPLEMENT_CREATE_FUNCTION(QmTriShapeData)
QM_IMPLEMENT_TYPE_RECORD(QmTriShapeDynamicData, QmTriShapeData)
QM_IMPLEMENT_CREATE_FUNCTION(QmTriShapeDynamicData)

// One block of the shared-normal pool: u16 slots handed out front to back.
struct QmTriShapeData::PoolBlock {
    // Start of the allocation, kept because m_pusNextFree moves on and delete[] needs the original
    // address.
    std::uint16_t* m_pusBase = nullptr;
    std::uint16_t* m_pusNextFree = nullptr;
    // Stays fixed after creation; TakeSlots doubles it to size the next block.
    std::uint32_t m_uiCapacity = 0;
    // Slots handed out plus m_uiFree always equal m_uiCapacity, and single lists are not given
    // back.
    std::uint32_t m_uiFree = 0;
    PoolBlock* m_pkNext = nullptr;
};

QmTriShapeData::QmTriShapeData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                               QmPoint2D* pkTexture, std::uint16_t usTriangles, std::uint16_t* pusTriList)
    : QmTriBasedGeomData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usTriangles),
      m_uiTriListLength(3u * usTriangles),
      m_pusTriList(pusTriList) {}

QmTriShapeData::~QmTriShapeData() {
    delete[] m_pusTriList;
    FreeSharedNormals();
}

// Passing the current pointer restates the count in place, for example after the list was
// shortened inside its own buffer.
void QmTriShapeData::SetTriangles(std::uint16_t usTriangles, std::uint16_t* pusTriList) {
    if (pusTriList != m_pusTriList) delete[] m_pusTriList;
    AttachTriangles(usTriangles, pusTriList);
}

void QmTriShapeData::AttachTriangles(std::uint16_t usTriangles, std::uint16_t* pusTriList) {
    m_pusTriList = pusTriList;
    m_usTriangles = usTriangles;
    // Held in 32 bits, since 65535 triangles need 196605 indices.
    m_uiTriListLength = 3u * usTriangles;
}

// --- Shared-normal groups ----------------------------------------------------------------------

void QmTriShapeData::FreeSharedNormals() {
    // The m_pusOthers pointers in the table lead into the pool, so they are not freed one by one;
    // the blocks below release them all.
    delete[] m_pkSharedNormals;
    m_pkSharedNormals = nullptr;
    m_usSharedNormalsSize = 0;
    while (m_pkPool) {
        // The link has to be read before the block holding it is deleted.
        PoolBlock* pkNext = m_pkPool->m_pkNext;
        delete[] m_pkPool->m_pusBase;
        delete m_pkPool;
        m_pkPool = pkNext;
    }
}

// Starts over with usSize empty groups and a single block of usSize slots; TakeSlots adds blocks
// when that runs out.
void QmTriShapeData::MakeSharedNormals(std::uint16_t usSize) {
    FreeSharedNormals();
    m_pkSharedNormals = new SharedNormal[usSize ? usSize : 1];
    m_usSharedNormalsSize = usSize;
    m_pkPool = new PoolBlock;
    m_pkPool->m_uiCapacity = usSize;
    m_pkPool->m_uiFree = usSize;
    m_pkPool->m_pusBase = new std::uint16_t[usSize ? usSize : 1];
    m_pkPool->m_pusNextFree = m_pkPool->m_pusBase;
}

// Takes the first block in the chain with enough room. The slots are uninitialised and the caller
// must fill them; they remain valid until FreeSharedNormals.
std::uint16_t* QmTriShapeData::TakeSlots(std::uint32_t uiCount) {
    PoolBlock* pkBlock = m_pkPool;
    while (pkBlock && pkBlock->m_uiFree < uiCount) pkBlock = pkBlock->m_pkNext;
    if (!pkBlock) {
        const std::uint32_t uiHead = m_pkPool ? m_pkPool->m_uiCapacity : 0;
        pkBlock = new PoolBlock;
        // A new block is twice the head's capacity, or uiCount if that is larger. After a head of
        // 100, a request for 30 that fits nowhere makes a block of 200, and a request for 300
        // makes one of 300.
        pkBlock->m_uiCapacity = 2 * uiHead < uiCount ? uiCount : 2 * uiHead;
        pkBlock->m_uiFree = pkBlock->m_uiCapacity;
        pkBlock->m_pusBase = new std::uint16_t[pkBlock->m_uiCapacity ? pkBlock->m_uiCapacity : 1];
        pkBlock->m_pusNextFree = pkBlock->m_pusBase;
        // Placed in front, so the head has the largest capacity and the next doubling starts from
        // it.
        pkBlock->m_pkNext = m_pkPool;
        m_pkPool = pkBlock;
    }
    std::uint16_t* pusSlots = pkBlock->m_pusNextFree;
    pkBlock->m_pusNextFree += uiCount;
    pkBlock->m_uiFree -= uiCount;
    return pusSlots;
}

// Each member stores all the others, so a join rewrites the lists of both groups. If 1 is already
// grouped with 5, joining 1 and 2 gives 1 the list {5, 2}, 2 the list {5, 1} and 5 the list {1,
// 2}.
void QmTriShapeData::JoinSharedNormals(std::uint16_t usA, std::uint16_t usB) {
    if (usA == usB) return;
    // A table of another size belongs to an earlier vertex numbering, so its groups are dropped
    // before a new one is made.
    if (m_usSharedNormalsSize != m_usVertices) FreeSharedNormals();
    if (!m_pkSharedNormals) MakeSharedNormals(m_usVertices);
    if (usA >= m_usSharedNormalsSize || usB >= m_usSharedNormalsSize) return;
    const SharedNormal& kA = m_pkSharedNormals[usA];
    const SharedNormal& kB = m_pkSharedNormals[usB];
    // Already joined vertices return early; otherwise the members would be collected twice. Both
    // directions are tested because loaded groups are checked for range only, not for being
    // mutual.
    for (std::uint32_t i = 0; i < kA.m_usCount; ++i) {
        if (kA.m_pusOthers[i] == usB) return;
    }
    for (std::uint32_t i = 0; i < kB.m_usCount; ++i) {
        if (kB.m_pusOthers[i] == usA) return;
    }
    // Copied out first, since kA and kB refer to table entries that the loop below overwrites.
    std::vector<std::uint16_t> kMembers(kA.m_pusOthers, kA.m_pusOthers + kA.m_usCount);
    kMembers.insert(kMembers.end(), kB.m_pusOthers, kB.m_pusOthers + kB.m_usCount);
    kMembers.push_back(usA);
    kMembers.push_back(usB);
    const std::uint32_t uiOthers = static_cast<std::uint32_t>(kMembers.size()) - 1;
    // Earlier lists stay in the pool unused; the pool only grows until the data goes.
    for (std::uint16_t usMember : kMembers) {
        // Fresh slots for every member: a group of three takes 3 * 2 = 6.
        std::uint16_t* pusSlots = TakeSlots(uiOthers);
        std::uint32_t uiFilled = 0;
        for (std::uint16_t usOther : kMembers) {
            if (usOther != usMember) pusSlots[uiFilled++] = usOther;
        }
        m_pkSharedNormals[usMember].m_usCount = static_cast<std::uint16_t>(uiFilled);
        m_pkSharedNormals[usMember].m_pusOthers = pusSlots;
    }
}

// --- Normals -----------------------------------------------------------------------------------

void QmTriShapeData::CalculateNormals() {
    CreateNormals(true);
    if (!m_pkVertex || !m_pkNormal) return;
    // With a stale table the group indices could lie outside the normal array, so the groups are
    // ignored unless the sizes agree.
    const bool bShared = m_pkSharedNormals && m_usSharedNormalsSize == m_usVertices;
    // Virtual: dynamic data yields its active count, and triangles past it contribute nothing.
    const std::uint16_t usTriangles = ActiveTriangleCount();
    for (std::uint32_t t = 0; t < usTriangles; ++t) {
        std::uint16_t aus[3];
        GetTriangleIndices(static_cast<std::uint16_t>(t), aus[0], aus[1], aus[2]);
        const QmPoint3 kFace = QmFaceNormal(m_pkVertex[aus[0]], m_pkVertex[aus[1]], m_pkVertex[aus[2]]);
        for (std::uint16_t usVertex : aus) {
            m_pkNormal[usVertex] += kFace;
            if (!bShared) continue;
            const SharedNormal& kGroup = m_pkSharedNormals[usVertex];
            for (std::uint32_t i = 0; i < kGroup.m_usCount; ++i) m_pkNormal[kGroup.m_pusOthers[i]] += kFace;
        }
    }
    QmMath::NormalizeArray(m_pkNormal, ActiveVertexCount(), sizeof(QmPoint3));
    MarkChanged(NORMAL_MASK);
}

// --- Stream, equality, debug -------------------------------------------------------------------

void QmTriShapeData::LoadFromStream(QmStream& kStream) {
    QmTriBasedGeomData::LoadFromStream(kStream);
    // The previous list and groups go first, so loading into a filled object does not leak them.
    delete[] m_pusTriList;
    m_pusTriList = nullptr;
    FreeSharedNormals();
    kStream.Read(m_uiTriListLength);
    m_pusTriList = ReadIndexArray(kStream, m_uiTriListLength, "a triangle list is longer than the file");
    // Keeps the length consistent with a missing list, which makes the next test fail if there are
    // triangles.
    if (!m_pusTriList) m_uiTriListLength = 0;
    // Only a list that is too short is refused: 10 triangles need at least 30 indices, and extra
    // ones are kept.
    if (m_uiTriListLength < 3u * m_usTriangles) {
        kStream.MarkDamaged("a triangle list is shorter than its triangles");
        return;
    }
    if (!CheckIndices(kStream, m_pusTriList, m_uiTriListLength)) return;

    std::uint16_t usSize = 0;
    kStream.Read(usSize);
    // A size of zero means no groups, and the table pointer stays null.
    if (usSize == 0 || kStream.IsDamaged()) return;
    MakeSharedNormals(usSize);
    for (std::uint32_t i = 0; i < usSize && !kStream.IsDamaged(); ++i) {
        std::uint16_t usCount = 0;
        kStream.Read(usCount);
        if (usCount == 0) continue;
        if (!kStream.CheckArraySize(usCount, sizeof(std::uint16_t), "a shared-normal group is longer than the file")) {
            return;
        }
        std::uint16_t* pusSlots = TakeSlots(usCount);
        kStream.ReadBytes(pusSlots, usCount * static_cast<std::uint32_t>(sizeof(std::uint16_t)));
        // Every index is tested before the entry is filled in below, so a damaged group leaves its
        // entry empty.
        for (std::uint32_t j = 0; j < usCount; ++j) {
            if (pusSlots[j] >= usSize) {
                kStream.MarkDamaged("a shared-normal group names a vertex outside its table");
                return;
            }
        }
        m_pkSharedNormals[i].m_usCount = usCount;
        m_pkSharedNormals[i].m_pusOthers = pusSlots;
    }
}

void QmTriShapeData::SaveToStream(QmStream& kStream) {
    QmTriBasedGeomData::SaveToStream(kStream);
    const std::uint32_t uiLength = m_pusTriList ? m_uiTriListLength : 0;
    kStream.Write(uiLength);
    if (uiLength) kStream.WriteBytes(m_pusTriList, uiLength * static_cast<std::uint32_t>(sizeof(std::uint16_t)));
    // The table is written with its own size, even if that no longer equals the vertex count.
    const std::uint16_t usSize = m_pkSharedNormals ? m_usSharedNormalsSize : 0;
    kStream.Write(usSize);
    for (std::uint32_t i = 0; i < usSize; ++i) {
        const SharedNormal& kEntry = m_pkSharedNormals[i];
        kStream.Write(kEntry.m_usCount);
        if (kEntry.m_usCount) {
            kStream.WriteBytes(kEntry.m_pusOthers, kEntry.m_usCount * static_cast<std::uint32_t>(sizeof(std::uint16_t)));
        }
    }
}

// Compares the base data and the index list; shared-normal groups do not take part.
bool QmTriShapeData::IsSameAs(const QmObject* pkOther) const {
    if (!QmTriBasedGeomData::IsSameAs(pkOther)) return false;
    const QmTriShapeData* pk = QmDynamicCast<QmTriShapeData>(pkOther);
    if (!pk || m_uiTriListLength != pk->m_uiTriListLength) return false;
    // If either list is missing, the two are equal only when both are.
    if (!m_pusTriList || !pk->m_pusTriList) return m_pusTriList == pk->m_pusTriList;
    for (std::uint32_t i = 0; i < m_uiTriListLength; ++i) {
        if (m_pusTriList[i] != pk->m_pusTriList[i]) return false;
    }
    return true;
}

void QmTriShapeData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriBasedGeomData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriShapeData"));
    kStrings.push_back(MakeDebugUIntLine("m_uiTriListLength", m_uiTriListLength));
    kStrings.push_back(MakeDebugPointerLine("m_pusTriList", m_pusTriList));
}

// --- Dynamic data ------------------------------------------------------------------------------

QmTriShapeDynamicData::QmTriShapeDynamicData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal,
                                             QmRGBA* pkColor, QmPoint2D* pkTexture, std::uint16_t usTriangles,
                                             std::uint16_t* pusTriList, std::uint16_t usActiveVertices,
                                             std::uint16_t usActiveTriangles)
    : QmTriShapeData(usActiveVertices, pkVertex, pkNormal, pkColor, pkTexture, usActiveTriangles, pusTriList),
      m_usActiveVertices(usActiveVertices),
      m_usActiveTriangles(usActiveTriangles) {
    // The base was constructed with the active counts; the full ones are put in place now. With
    // 100 vertices of which 40 are active, the base constructor sees 40 and the count becomes 100
    // here.
    SetVertexCount(usVertices);
    // The pointer is the one already stored, so only the triangle count and the list length
    // change.
    AttachTriangles(usTriangles, pusTriList);
}

void QmTriShapeDynamicData::LoadFromStream(QmStream& kStream) {
    QmTriShapeData::LoadFromStream(kStream);
    kStream.Read(m_usActiveVertices);
    kStream.Read(m_usActiveTriangles);
    // Has to follow the base load, which supplies the totals. Equal counts are fine and mean the
    // whole mesh is in use.
    if (m_usActiveVertices > m_usVertices || m_usActiveTriangles > m_usTriangles) {
        kStream.MarkDamaged("active counts exceed the mesh");
    }
}

void QmTriShapeDynamicData::SaveToStream(QmStream& kStream) {
    QmTriShapeData::SaveToStream(kStream);
    kStream.Write(m_usActiveVertices);
    kStream.Write(m_usActiveTriangles);
}

// The base comparison covers the whole index list, including triangles beyond the active count.
bool QmTriShapeDynamicData::IsSameAs(const QmObject* pkOther) const {
    if (!QmTriShapeData::IsSameAs(pkOther)) return false;
    const QmTriShapeDynamicData* pk = QmDynamicCast<QmTriShapeDynamicData>(pkOther);
    return pk && m_usActiveVertices == pk->m_usActiveVertices && m_usActiveTriangles == pk->m_usActiveTriangles;
}

void QmTriShapeDynamicData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriShapeData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriShapeDynamicData"));
    kStrings.push_back(MakeDebugUShortLine("m_usActiveVertices", m_usActiveVertices));
    kStrings.push_back(MakeDebugUShortLine("m_usActiveTriangles", m_usActiveTriangles));
}

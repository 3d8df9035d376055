// The shared buffer group's pools, their high-water marks and ordered lists, the idle record
// lists, and the buffer managers' rings, on the recording device.
#include <gtest/gtest.h>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_buffer_group_manager.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_vertex_pool.h"

namespace {

struct DX8Pools : ::testing::Test {
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer;
    IDirect3DDevice8* pkDevice = nullptr;

    void SetUp() override {
        spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        pkDevice = spRenderer->GetDevice();
        kFix.spScript->ClearLog();
    }
    void TearDown() override { spRenderer = nullptr; }
    std::vector<std::string> Log(const std::string& kPrefix) { return kFix.spScript->Calls(kPrefix); }
    // Buffer creations of that byte length ("CreateIndexBuffer ib<n> <length> ...").
    std::size_t Creations(const std::string& kCall, std::uint32_t uiLength) {
        std::size_t n = 0;
        for (const std::string& kLine : Log(kCall))
            if (kLine.find(" " + std::to_string(uiLength) + " ") != std::string::npos) ++n;
        return n;
    }
    // The room above the mark of each buffer in the ordered list, head first.
    static std::vector<std::uint32_t> Ordered(const QmDX8VertexPool& kPool) {
        std::vector<std::uint32_t> k;
        for (QmDX8VertexPoolBuffer* pk = kPool.OrderedHead(); pk; pk = pk->m_pkNext) k.push_back(pk->m_uiEndFree);
        return k;
    }
};

TEST_F(DX8Pools, BuffersAreMadeAtLeastTheMinimumAndKeptListedByTheirRoom) {
    QmDX8VertexPool kPool(D3DFVF_XYZ, pkDevice);
    QmDX8VertexSpan* pkA = kPool.Allocate(40000);
    ASSERT_NE(pkA, nullptr);
    EXPECT_EQ(Log("CreateVertexBuffer").size(), 1u);
    EXPECT_EQ(kPool.Buffers()[0]->m_uiSize, 65536u);
    EXPECT_EQ(Ordered(kPool), std::vector<std::uint32_t>{25536});
    QmDX8VertexSpan* pkB = kPool.Allocate(40000);  // does not fit the first: a second buffer
    ASSERT_NE(pkB, nullptr);
    EXPECT_EQ(kPool.Buffers().size(), 2u);
    EXPECT_NE(pkA->m_pkVB, pkB->m_pkVB);
    EXPECT_EQ(pkB->m_uiOffset, 0u);
    EXPECT_EQ(Ordered(kPool), (std::vector<std::uint32_t>{25536, 25536}));
    // Of the buffers that fit, the one with the least room, the earlier of equals first.
    QmDX8VertexSpan* pkC = kPool.Allocate(25000);
    EXPECT_EQ(pkC->m_pkOwner, pkA->m_pkOwner);
    EXPECT_EQ(pkC->m_uiOffset, 40000u);
    EXPECT_EQ(Ordered(kPool), (std::vector<std::uint32_t>{536, 25536})) << "back in the list, ahead by its room";
    // A large request gets a buffer of exactly its size, never listed.
    QmDX8VertexSpan* pkD = kPool.Allocate(100000);
    EXPECT_EQ(pkD->m_pkOwner->m_uiSize, 100000u);
    EXPECT_EQ(Ordered(kPool), (std::vector<std::uint32_t>{536, 25536}));
}

TEST_F(DX8Pools, KeepThresholdIsOneHundredTwentyEightBytesOfRoom) {
    const struct {
        std::uint32_t m_uiCut;
        bool m_bListed;
    } akCases[] = {{65536 - 128, false}, {65536 - 129, true}};
    for (const auto& k : akCases) {
        QmDX8VertexPool kPool(D3DFVF_XYZ, pkDevice);
        ASSERT_NE(kPool.Allocate(k.m_uiCut), nullptr);
        EXPECT_EQ(kPool.OrderedHead() != nullptr, k.m_bListed) << k.m_uiCut;
    }
}

TEST_F(DX8Pools, HighWaterMarkFallsBackOnlyWhenTheTopSpanGoes) {
    QmDX8VertexPool kPool(D3DFVF_XYZ, pkDevice);
    QmDX8VertexSpan* pkA = kPool.Allocate(100);
    QmDX8VertexSpan* pkB = kPool.Allocate(100);
    QmDX8VertexPoolBuffer* pkBuffer = pkA->m_pkOwner;
    ASSERT_EQ(pkB->m_pkOwner, pkBuffer);
    EXPECT_EQ(pkB->m_uiOffset, 100u);
    // A first: the mark stays at 200 and the buffer keeps its place.
    kPool.Free(0, std::uint32_t(pkA->m_iIndex));
    EXPECT_EQ(pkBuffer->m_uiHighWater, 200u);
    EXPECT_EQ(pkBuffer->m_uiFreeBytes, 65536u - 100u);
    // C takes A's slot but is cut above B; freeing C brings the mark back to B's end.
    QmDX8VertexSpan* pkC = kPool.Allocate(100);
    EXPECT_EQ(pkC->m_iIndex, 0);
    EXPECT_EQ(pkC->m_uiOffset, 200u);
    kPool.Free(0, 0);
    EXPECT_EQ(pkBuffer->m_uiHighWater, 200u);
    // B last: the buffer empties, its vertex buffer goes and its slot is free for the next.
    const int iLiveBefore = kFix.spScript->m_iLiveObjects;
    kPool.Free(0, 1);
    EXPECT_TRUE(kPool.Buffers().empty());
    EXPECT_EQ(kPool.OrderedHead(), nullptr);
    EXPECT_LT(kFix.spScript->m_iLiveObjects, iLiveBefore) << "the vertex buffer was released";
    QmDX8VertexSpan* pkNext = kPool.Allocate(64);
    EXPECT_EQ(pkNext->m_pkOwner->m_iSlot, 0);
    kPool.Free(7, 0);  // an empty slot: nothing
    kPool.Free(0, 9);
    EXPECT_EQ(kPool.Buffers().size(), 1u);
}

TEST_F(DX8Pools, IdleListsGrowInBatchesOfThirtyTwo) {
    QmDX8IdleRecords::FreeAll();
    std::vector<QmDX8VertexSpan*> kTaken;
    for (int i = 0; i < 32; ++i) kTaken.push_back(QmDX8IdleRecords::TakeChunk());
    EXPECT_EQ(QmDX8IdleRecords::IdleChunkCount(), 0u);
    kTaken.push_back(QmDX8IdleRecords::TakeChunk());  // the 33rd makes a second batch
    EXPECT_EQ(QmDX8IdleRecords::IdleChunkCount(), 31u);
    for (QmDX8VertexSpan* pk : kTaken) QmDX8IdleRecords::ReturnChunk(pk);
    EXPECT_EQ(QmDX8IdleRecords::IdleChunkCount(), 64u);
    QmDX8IdleRecords::FreeAll();
    EXPECT_EQ(QmDX8IdleRecords::IdleChunkCount(), 0u);
}

TEST_F(DX8Pools, SharedGroupSetsTheBaseVertexAndGivesSpansBack) {
    QmDX8BufferGroupManager* pkManager = spRenderer->GetGeometryPath()->m_spGroups;
    QmDX8BufferGroup* pkGroup = pkManager->CreateGroup(QmDX8BufferGroup::KIND_POOLED);
    ASSERT_NE(pkGroup, nullptr);
    EXPECT_EQ(pkGroup->GetKind(), QmDX8BufferGroup::KIND_POOLED);
    QmDX8DrawableBuffers kFirst, kSecond;
    for (QmDX8DrawableBuffers* pk : {&kFirst, &kSecond}) {
        pk->m_uiFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 32 bytes
        pk->m_uiVertexStride = 32;
        pk->m_uiVertexCount = 20;
        pk->m_pkGroup = pkGroup;
    }
    kFirst.m_pkChunk = pkGroup->AllocateChunk(&kFirst);
    kSecond.m_uiVertexCount = 10;
    kSecond.m_pkChunk = pkGroup->AllocateChunk(&kSecond);
    ASSERT_NE(kSecond.m_pkChunk, nullptr);
    EXPECT_EQ(kSecond.m_pkChunk->m_uiOffset, 640u);
    EXPECT_EQ(kSecond.m_uiBaseVertex, 20u);
    EXPECT_EQ(kSecond.m_pkChunk->m_pkVB, kFirst.m_pkChunk->m_pkVB) << "one shared buffer";
    EXPECT_EQ(Log("CreateVertexBuffer").size(), 1u);
    auto* pkPooled = static_cast<QmDX8PooledBufferGroup*>(pkGroup);
    QmDX8VertexPool* pkPool = pkPooled->FindPool(kFirst.m_uiFVF);
    ASSERT_NE(pkPool, nullptr);
    pkManager->ReleaseChunk(&kSecond);
    pkManager->ReleaseChunk(&kFirst);
    EXPECT_TRUE(pkPool->Buffers().empty());
    EXPECT_TRUE(pkManager->DestroyGroup(pkGroup));
}

TEST_F(DX8Pools, IndexRingsRotateThroughFiveBuffersAndRegrowAShortEntry) {
    QmDX8IndexBufferManager* pkIndices = spRenderer->GetGeometryPath()->m_spIndices;
    std::vector<IDirect3DIndexBuffer8*> kGot;
    for (int i = 0; i < 6; ++i) kGot.push_back(pkIndices->GetRingBuffer(256, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED));
    EXPECT_EQ(Creations("CreateIndexBuffer", 256), 5u);
    EXPECT_EQ(kGot[5], kGot[0]);
    for (int i = 1; i < 5; ++i) EXPECT_NE(kGot[i], kGot[0]);
    // The next position holds the second buffer, too short for 512 bytes: made again.
    kFix.spScript->ClearLog();
    EXPECT_NE(pkIndices->GetRingBuffer(512, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED), nullptr);
    EXPECT_EQ(Creations("CreateIndexBuffer", 512), 1u);
    EXPECT_EQ(pkIndices->FindRing(0, D3DFMT_INDEX16, 3), nullptr) << "no such pool";
    EXPECT_EQ(pkIndices->GetRingBuffer(64, 0, D3DFMT_INDEX16, 7), nullptr);
}

TEST_F(DX8Pools, DefaultPoolRingsGoBeforeAResetAndOthersStay) {
    QmDX8IndexBufferManager* pkIndices = spRenderer->GetGeometryPath()->m_spIndices;
    ASSERT_NE(pkIndices->GetRingBuffer(64, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT), nullptr);
    ASSERT_NE(pkIndices->GetRingBuffer(64, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED), nullptr);
    EXPECT_EQ(pkIndices->RingCount(D3DPOOL_DEFAULT), 1u);
    pkIndices->ReleaseTempBuffers();
    EXPECT_EQ(pkIndices->RingCount(D3DPOOL_DEFAULT), 0u);
    EXPECT_EQ(pkIndices->RingCount(D3DPOOL_MANAGED), 1u);
}

}  // namespace

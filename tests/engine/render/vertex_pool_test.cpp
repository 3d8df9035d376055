// The shared buffer group's pools, their high-water marks and ordered lists, the idle record
// lists, and the buffer managers' rings, on the recording device.
#include <gtest/gtest.h>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_buffer_group_manager.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_vertex_pool.h"
#include "engine/render/qm_screen_polygon.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_tri_shape_data.h"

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

TEST_F(DX8Pools, VertexRingsHandOutFiveBuffersInTurnAndRetryAFailedCreation) {
    QmDX8VertexBufferManager* pkVertices = spRenderer->GetGeometryPath()->m_spVertices;
    const std::uint32_t uiFVF = D3DFVF_XYZ | D3DFVF_TEX1;
    std::vector<IDirect3DVertexBuffer8*> kGot;
    for (int i = 0; i < 6; ++i)
        kGot.push_back(pkVertices->GetRingBuffer(320, D3DUSAGE_WRITEONLY, uiFVF, D3DPOOL_MANAGED));
    EXPECT_EQ(Creations("CreateVertexBuffer", 320), 5u);
    EXPECT_EQ(kGot[5], kGot[0]) << "handed out again by the sixth request";
    for (int i = 1; i < 5; ++i) EXPECT_NE(kGot[i], kGot[0]);
    D3DVERTEXBUFFER_DESC kDesc{};
    ASSERT_TRUE(SUCCEEDED(kGot[0]->GetDesc(&kDesc)));
    EXPECT_EQ(kDesc.FVF, uiFVF);
    EXPECT_EQ(kDesc.Pool, std::uint32_t(D3DPOOL_MANAGED));
    // The entry at the position (the second buffer) is too short for 640 bytes: made again.
    kFix.spScript->ClearLog();
    IDirect3DVertexBuffer8* pkLonger = pkVertices->GetRingBuffer(640, D3DUSAGE_WRITEONLY, uiFVF, D3DPOOL_MANAGED);
    ASSERT_NE(pkLonger, nullptr);
    EXPECT_EQ(Creations("CreateVertexBuffer", 640), 1u);
    // A shorter request at the next position keeps that entry's buffer.
    kFix.spScript->ClearLog();
    EXPECT_EQ(pkVertices->GetRingBuffer(100, D3DUSAGE_WRITEONLY, uiFVF, D3DPOOL_MANAGED), kGot[2]);
    EXPECT_TRUE(Log("CreateVertexBuffer").empty());

    // A failed creation answers null, tells the debug routine, and still moves on; the next
    // request at that position (five later) tries again.
    kFix.spScript->m_kFaults.push_back({"CreateVertexBuffer", 1, D3DERR_OUTOFVIDEOMEMORY});
    EXPECT_EQ(pkVertices->GetRingBuffer(64, 0, uiFVF, D3DPOOL_SYSTEMMEM), nullptr);
    ASSERT_FALSE(pkVertices->DebugMessages().empty());
    EXPECT_EQ(pkVertices->DebugMessages().back(), "QmDX8VertexBufferManager::CreateVertexBuffer FAILED\n    D3DERR_OUTOFVIDEOMEMORY");
    IDirect3DVertexBuffer8* pkSecond = pkVertices->GetRingBuffer(64, 0, uiFVF, D3DPOOL_SYSTEMMEM);
    EXPECT_NE(pkSecond, nullptr) << "the failure moved the position on";
    for (int i = 0; i < 3; ++i) EXPECT_NE(pkVertices->GetRingBuffer(64, 0, uiFVF, D3DPOOL_SYSTEMMEM), nullptr);
    kFix.spScript->ClearLog();
    EXPECT_NE(pkVertices->GetRingBuffer(64, 0, uiFVF, D3DPOOL_SYSTEMMEM), nullptr) << "the empty entry is filled";
    EXPECT_EQ(Creations("CreateVertexBuffer", 64), 1u);
    EXPECT_EQ(pkVertices->GetRingBuffer(64, 0, uiFVF, D3DPOOL_SYSTEMMEM), pkSecond);
    EXPECT_EQ(pkVertices->GetRingBuffer(64, 0, uiFVF, 3), nullptr) << "no such pool";
    EXPECT_EQ(pkVertices->RingCount(D3DPOOL_SYSTEMMEM), 1u);
}

TEST_F(DX8Pools, DefaultPoolRingsOfBothManagersGoAtADeviceResetAndOthersStay) {
    QmDX8GeometryPath* pkPath = spRenderer->GetGeometryPath();
    ASSERT_NE(pkPath->m_spVertices->GetRingBuffer(256, D3DUSAGE_DYNAMIC, D3DFVF_XYZ, D3DPOOL_DEFAULT), nullptr);
    ASSERT_NE(pkPath->m_spVertices->GetRingBuffer(256, 0, D3DFVF_XYZ, D3DPOOL_MANAGED), nullptr);
    ASSERT_NE(pkPath->m_spIndices->GetRingBuffer(64, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT), nullptr);
    const int iLive = kFix.spScript->m_iLiveObjects;
    ASSERT_TRUE(spRenderer->Recreate());
    EXPECT_EQ(pkPath->m_spVertices->RingCount(D3DPOOL_DEFAULT), 0u);
    EXPECT_EQ(pkPath->m_spIndices->RingCount(D3DPOOL_DEFAULT), 0u);
    EXPECT_EQ(pkPath->m_spVertices->RingCount(D3DPOOL_MANAGED), 1u);
    EXPECT_EQ(kFix.spScript->m_iLiveObjects, iLive - 2) << "both default-pool buffers were released";
}

// Geometry registered with a shared group is drawn from spans of one shared buffer, each drawn
// from its own base vertex, packed once, and moved to a new span only when it outgrows its own.
TEST_F(DX8Pools, SharedGroupHandsOutSpansToDrawnGeometry) {
    QmDX8GeometryPath* pkPath = spRenderer->GetGeometryPath();
    QmDX8BufferGroup* pkGroup = pkPath->m_spGroups->CreateGroup(QmDX8BufferGroup::KIND_POOLED);
    QmRef<QmPropertyState> spState = new QmPropertyState;
    QmRef<QmDynamicEffectState> spEffects = new QmDynamicEffectState;
    spRenderer->SetCurrentPropertyState(spState);
    spRenderer->SetCurrentEffectState(spEffects);
    auto Shape = [](std::uint16_t usActive) {
        auto* pkPoints = new QmPoint3[10];
        for (int i = 0; i < 10; ++i) pkPoints[i] = QmPoint3(float(i), 0.0f, 1.0f);
        auto* pusTriangles = new std::uint16_t[3]{0, 1, 2};
        return QmRef<QmTriShapeDynamicData>(
            new QmTriShapeDynamicData(10, pkPoints, nullptr, nullptr, nullptr, 1, pusTriangles, usActive, 1));
    };
    QmRef<QmTriShapeDynamicData> spFirst = Shape(4), spSecond = Shape(6);
    ASSERT_TRUE(pkPath->m_spGroups->AddGeometry(pkGroup, spFirst, nullptr));
    ASSERT_TRUE(pkPath->m_spGroups->AddGeometry(pkGroup, spSecond, nullptr));
    const QmXform kWorld;
    const QmBoundSphere kBound;
    auto Frame = [&] {
        kFix.spScript->ClearLog();
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        spRenderer->DrawTriShape(spFirst, nullptr, kWorld, kBound);
        spRenderer->DrawTriShape(spSecond, nullptr, kWorld, kBound);
        spRenderer->CloseFrame();
        spRenderer->PresentFrame();
    };
    Frame();
    // Positions plus one texture pair: 20 bytes a vertex; 4 vertices then 6 in one buffer.
    EXPECT_EQ(Log("CreateVertexBuffer"), (std::vector<std::string>{"CreateVertexBuffer vb1 65536 0x8 0x102 1"}));
    EXPECT_EQ(Log("Lock vb"), (std::vector<std::string>{"Lock vb1 0 80 0x0", "Lock vb1 80 120 0x0"}));
    const std::vector<std::string> kIndices = Log("SetIndices");
    ASSERT_EQ(kIndices.size(), 2u);
    EXPECT_EQ(kIndices[0].substr(kIndices[0].rfind(' ')), " 0");
    EXPECT_EQ(kIndices[1].substr(kIndices[1].rfind(' ')), " 4") << "drawn from its own base vertex";
    Frame();
    EXPECT_TRUE(Log("Lock vb").empty()) << "static geometry is packed once";
    // The first grows past its span: a new span above the mark, the old one given back.
    spFirst->SetActiveVertexCount(8);
    spFirst->SetChangedFlags(1);
    Frame();
    EXPECT_TRUE(Log("CreateVertexBuffer").empty());
    EXPECT_EQ(Log("Lock vb"), (std::vector<std::string>{"Lock vb1 200 160 0x0"}));
    auto* pkPooled = static_cast<QmDX8PooledBufferGroup*>(pkGroup);
    QmDX8VertexPoolBuffer* pkBuffer = pkPooled->FindPool(0x102)->Buffers()[0];
    EXPECT_EQ(pkBuffer->m_uiFreeBytes, 65536u - 120u - 160u);
    EXPECT_EQ(pkBuffer->m_uiHighWater, 360u);
    // Both gone: the group empties and purges its pool, releasing the shared buffer.
    const int iLive = kFix.spScript->m_iLiveObjects;
    spFirst = nullptr;
    spSecond = nullptr;
    EXPECT_EQ(pkPooled->PoolCount(), 0u);
    EXPECT_EQ(kFix.spScript->m_iLiveObjects, iLive - 3) << "the shared vertex buffer and both index buffers";
    EXPECT_TRUE(pkPath->m_spGroups->DestroyGroup(pkGroup));
    spRenderer->SetCurrentEffectState(nullptr);
}

// A screen item's span from a shared buffer is reused at its own size; comparing the shared
// buffer's size cut a new span at every repack.
TEST_F(DX8Pools, ScreenVerticesReuseASharedSpanOfTheirOwnSize) {
    QmDX8GeometryPath* pkPath = spRenderer->GetGeometryPath();
    QmDX8BufferGroup* pkGroup = pkPath->m_spGroups->CreateGroup(QmDX8BufferGroup::KIND_POOLED);
    QmDX8DrawableBuffers kRecord;
    kRecord.m_pkGroup = pkGroup;
    const QmPoint2D akPositions[8] = {};
    QmDX8VertexSpan* pkFirst = pkPath->m_spVertices->PackScreenVertices(&kRecord, 4, akPositions, nullptr, nullptr, nullptr);
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(pkFirst->m_uiSize, 64u);
    EXPECT_EQ(pkPath->m_spVertices->PackScreenVertices(&kRecord, 4, akPositions, nullptr, nullptr, pkFirst), pkFirst);
    QmDX8VertexSpan* pkLarger = pkPath->m_spVertices->PackScreenVertices(&kRecord, 8, akPositions, nullptr, nullptr, pkFirst);
    ASSERT_NE(pkLarger, nullptr);
    EXPECT_NE(pkLarger, pkFirst);
    EXPECT_EQ(pkLarger->m_uiSize, 128u);
    kRecord.m_pkChunk = pkFirst;
    pkPath->m_spGroups->ReleaseChunk(&kRecord);
    kRecord.m_pkChunk = pkLarger;
    pkPath->m_spGroups->ReleaseChunk(&kRecord);
    EXPECT_TRUE(pkPath->m_spGroups->DestroyGroup(pkGroup));
}

}  // namespace

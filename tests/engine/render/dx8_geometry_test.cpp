/*
 * Runs the renderer's geometry path on a device that logs its calls, and compares that log with
 * the buffers, vertex formats and draw calls expected. The fixture creates the renderer, sets the
 * current states and clears the log, so a test sees only its own calls. A draw needs an open
 * frame; it registers a buffer record on the geometry data, packs vertices and indices and then
 * draws once per pass. Some tests replace the texture pipeline by a fake that counts objects and
 * sets the number of passes, and they take it out again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_color_local.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_vertex_ring.h"
#include "engine/scene/qm_lines_data.h"
#include "engine/scene/qm_particles_data.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_tri_strip_data.h"
#include "engine/scene/qm_tri_strips_data.h"

namespace {

// Copies the values into a new[] array, the form in which the geometry classes are given their
// arrays here; the tests do not delete what they pass on.
template <class T>
T* NewArrayOf(std::initializer_list<T> kValues) {
    T* p = new T[kValues.size()];
    std::copy(kValues.begin(), kValues.end(), p);
    return p;
}

QmPoint3* Points(std::uint32_t uiCount) {
    auto* pk = new QmPoint3[uiCount];
    // Neighbouring points differ, so vertices are not all alike. The same helper also fills normal
    // arrays, where only their presence matters.
    for (std::uint32_t i = 0; i < uiCount; ++i) pk[i] = QmPoint3(float(i), float(i % 7), 1.0f);
    return pk;
}

// Records what the geometry code asks of the texture pipeline.
struct FakePipeline : QmDX8TexturePipeline {
    int m_iBegun = 0, m_iEnded = 0, m_iPasses = 0;
    std::vector<std::uint32_t> m_kTextureSets;
    std::uint32_t m_uiPasses = 1;  // passes to report
    void BeginObject(QmPropertyState*, QmDynamicEffectState*, bool, QmGeometryData*, QmSkinInstance*, const QmXform&,
                     const QmBoundSphere&) override {
        ++m_iBegun;
    }
    std::uint32_t ConfigurePasses(std::uint32_t uiSets) override {
        m_kTextureSets.push_back(uiSets);
        m_iPasses = 0;
        return 0;
    }
    // The result says whether another pass follows. With three passes the calls return 1, 1 and 0,
    // and with one pass 0 at once; ConfigurePasses resets the count for the next object.
    std::uint32_t SetupPass() override { return ++m_iPasses < int(m_uiPasses) ? 1u : 0u; }
    void SetupObjectPass() override {}
    void EndObject() override { ++m_iEnded; }
};

struct DX8Geometry : ::testing::Test {
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer;
    // Borrowed from the renderer and valid only as long as it lives.
    QmDX8GeometryPath* pkPath = nullptr;
    QmRef<QmPropertyState> spState = new QmPropertyState;
    QmRef<QmDynamicEffectState> spEffects = new QmDynamicEffectState;
    QmXform kWorld;
    QmBoundSphere kBound;

    void SetUp() override {
        spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        pkPath = spRenderer->GetGeometryPath();
        spRenderer->SetCurrentPropertyState(spState);
        spRenderer->SetCurrentEffectState(spEffects);
        // Cleared last, so calls made while the renderer was being created do not show up in a
        // test's counts.
        kFix.spScript->ClearLog();
    }
    void TearDown() override {
        // The effect state is taken out while the renderer still exists; only then is the renderer
        // released.
        spRenderer->SetCurrentEffectState(nullptr);
        spRenderer = nullptr;
    }
    std::vector<std::string> Calls(const std::string& kPrefix) const { return kFix.spScript->Calls(kPrefix); }
    IDirect3DDevice8* Device() const { return spRenderer->GetDevice(); }
};

// --- Ring buffers, index buffers, layouts -------------------------------------------------------

TEST_F(DX8Geometry, RingOffsetsWrapWithDiscardAndGrowInWholeUnits) {
    QmDX8VertexRing kRing(D3DFVF_XYZ, Device());
    struct Step {
        std::uint32_t m_uiBytes, m_uiOffset, m_uiFlags, m_uiSize;
    };
    // The first two requests use 2000 of 2048 bytes, so the third no longer fits and starts again
    // at 0. A discard lets the driver supply fresh memory while the device still reads the old;
    // no-overwrite promises to leave the earlier bytes alone, which holds only when appending.
    const Step akSteps[] = {{1000, 0, D3DLOCK_DISCARD, 2048},
                            {1000, 1000, D3DLOCK_NOOVERWRITE, 2048},
                            {100, 0, D3DLOCK_DISCARD, 2048},  // 48 bytes left are too few
                            {3000, 0, D3DLOCK_DISCARD, 3024},  // 2992 + 32
                            {4096, 0, D3DLOCK_DISCARD, 4096}};
    for (const Step& k : akSteps) {
        // Preset to 99 so that a value left unwritten shows up.
        std::uint32_t uiOffset = 99, uiFlags = 99;
        ASSERT_NE(kRing.Reserve(k.m_uiBytes, uiOffset, uiFlags), nullptr);
        EXPECT_EQ(uiOffset, k.m_uiOffset) << k.m_uiBytes;
        EXPECT_EQ(uiFlags, k.m_uiFlags) << k.m_uiBytes;
        EXPECT_EQ(kRing.GetSize(), k.m_uiSize) << k.m_uiBytes;
    }
    // After a purge the next reservation makes a new buffer and starts over with a discard.
    kRing.Release();
    kFix.spScript->ClearLog();
    std::uint32_t uiOffset = 0, uiFlags = 0;
    ASSERT_NE(kRing.Reserve(16, uiOffset, uiFlags), nullptr);
    EXPECT_EQ(Calls("CreateVertexBuffer").size(), 1u);
    EXPECT_EQ(uiFlags, D3DLOCK_DISCARD);
}

TEST_F(DX8Geometry, LineConnectivityFromFlags) {
    struct Case {
        std::vector<std::uint8_t> m_kFlags;
        std::vector<std::uint16_t> m_kIndices;
    };
    const Case akCases[] = {{{1, 0, 1}, {0, 1, 2, 0}}, {{0, 0, 0}, {}}, {{1}, {0, 0}}, {{1, 1, 0, 1}, {0, 1, 1, 2, 3, 0}}};
    for (const Case& k : akCases) {
        std::uint32_t uiCount = 99;
        IDirect3DIndexBuffer8* pkBuffer = pkPath->m_spIndices->ResizeTempLineConnectivity(
            std::uint32_t(k.m_kFlags.size()), k.m_kFlags.data(), uiCount);
        ASSERT_NE(pkBuffer, nullptr);
        ASSERT_EQ(uiCount, k.m_kIndices.size());
        std::uint8_t* puc = nullptr;
        ASSERT_TRUE(SUCCEEDED(pkBuffer->Lock(0, 0, &puc, 0)));
        std::vector<std::uint16_t> kWritten(uiCount);
        // With no indices there is nothing to copy, and the vector's data pointer may be null.
        if (uiCount) std::memcpy(kWritten.data(), puc, 2 * uiCount);
        EXPECT_EQ(kWritten, k.m_kIndices);
        pkBuffer->Unlock();
    }
}

TEST_F(DX8Geometry, QuadBufferIsReusedUntilMoreQuadsAreAsked) {
    QmDX8IndexBufferManager& kIndices = *pkPath->m_spIndices;
    IDirect3DIndexBuffer8* pkFirst = kIndices.ResizeTempPointConnectivity(10);
    ASSERT_NE(pkFirst, nullptr);
    // A smaller request gets the same buffer, because the indices for 5 quads are the beginning of
    // those for 10.
    EXPECT_EQ(kIndices.ResizeTempPointConnectivity(5), pkFirst);
    std::uint8_t* puc = nullptr;
    ASSERT_TRUE(SUCCEEDED(pkFirst->Lock(0, 24, &puc, 0)));
    // Quad i uses the vertices 4i to 4i + 3 as two triangles. Its six 16-bit indices take 12
    // bytes, so quad 1 starts at byte 12.
    const std::uint16_t ausQuad1[6] = {4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(puc + 12, ausQuad1, 12));
    pkFirst->Unlock();
    EXPECT_EQ(Calls("CreateIndexBuffer").size(), 1u);
    EXPECT_NE(kIndices.ResizeTempPointConnectivity(11), nullptr);
    EXPECT_EQ(Calls("CreateIndexBuffer").size(), 2u);
    // 11 quads * 12 bytes = 132.
    EXPECT_EQ(kIndices.GetTempPointSize(), 132u);
}

TEST_F(DX8Geometry, PackedIndexBufferGrowsButNeverShrinks) {
    QmDX8IndexBufferManager& kIndices = *pkPath->m_spIndices;
    const std::uint16_t aus[12] = {0, 1, 2, 2, 1, 3, 3, 4, 5, 5, 6, 7};
    std::uint32_t uiSize = 0;
    IDirect3DIndexBuffer8* pkBuffer = kIndices.PackBuffer(aus, 6, nullptr, uiSize);
    EXPECT_EQ(uiSize, 12u);
    // uiSize carries the capacity in and out. Twelve indices need 24 bytes and the old buffer has
    // 12, so a new buffer replaces it; the old pointer must not be used afterwards.
    IDirect3DIndexBuffer8* pkGrown = kIndices.PackBuffer(aus, 12, pkBuffer, uiSize);
    EXPECT_EQ(uiSize, 24u);
    EXPECT_EQ(Calls("CreateIndexBuffer").size(), 2u);
    // Three indices need 6 bytes, so the buffer of 24 is kept together with its recorded size.
    EXPECT_EQ(kIndices.PackBuffer(aus, 3, pkGrown, uiSize), pkGrown);
    EXPECT_EQ(uiSize, 24u);
    pkGrown->Release();
    // The scripted failure makes the next buffer creation fail. The manager must then return null
    // and leave a message instead of passing the error on unnoticed.
    kFix.spScript->m_kFaults.push_back({"CreateIndexBuffer", 1, E_OUTOFMEMORY});
    EXPECT_EQ(kIndices.PackBuffer(aus, 3, nullptr, uiSize), nullptr);
    ASSERT_GE(kIndices.DebugMessages().size(), 2u);
    EXPECT_EQ(kIndices.DebugMessages().back(), "QmDX8IndexBufferManager::PackBuffer> Failed to create index buffer\n");
}

TEST_F(DX8Geometry, VertexLayoutsAndColourPacking) {
    struct Case {
        bool m_bNormals, m_bColors;
        std::uint16_t m_usSets;
        std::uint32_t m_uiFVF, m_uiStride;
    };
    // The format flags add up to the stride: position 12, normal 12, colour 4 and 8 per texture
    // set. 0x252 has all of them with two sets: 12 + 12 + 4 + 16 = 44. Geometry without texture
    // sets still gets room for one, hence 20 and not 12.
    const Case akCases[] = {{false, false, 0, 0x102, 20}, {true, true, 2, 0x252, 44}, {true, false, 1, 0x112, 32}};
    for (const Case& k : akCases) {
        QmRef<QmTriShapeData> spData =
            new QmTriShapeData(3, Points(3), k.m_bNormals ? Points(3) : nullptr, k.m_bColors ? new QmRGBA[3] : nullptr,
                               nullptr, 1, NewArrayOf<std::uint16_t>({0, 1, 2}));
        if (k.m_usSets) spData->CreateTextureSets(true, k.m_usSets);
        const QmDX8VertexLayout kLayout = QmDX8VertexBufferManager::ComputeVertexLayout(spData);
        EXPECT_EQ(kLayout.m_uiFVF, k.m_uiFVF);
        EXPECT_EQ(kLayout.m_uiStride, k.m_uiStride);
        EXPECT_EQ(VykD3D8::FVFStride(kLayout.m_uiFVF), k.m_uiStride);
    }
    // 127.5 rounds to even; channels outside 0..1 saturate instead of spilling.
    EXPECT_EQ(QmDX8VertexColorWord(QmRGBA(1.0f, 0.5f, 0.0f, 1.0f)), 0xFFFF8000u);
    EXPECT_EQ(QmDX8VertexColorWord(QmRGBA(1.7f, -0.5f, 0.0f, 2.0f)), 0xFFFF0000u);
}

TEST_F(DX8Geometry, PackGeometryDoesNotReuseASpanTooSmallForGeometryThatGrew) {
    // A span cut from a larger shared buffer: the buffer holds the grown vertices, the span does not.
    QmRef<QmTriShapeDynamicData> spData = new QmTriShapeDynamicData(
        10, Points(10), nullptr, nullptr, nullptr, 1, NewArrayOf<std::uint16_t>({0, 1, 2}), 10, 1);
    // Registers the geometry first, so that a buffer record exists for the new span to be stored
    // in further down.
    ASSERT_TRUE(pkPath->m_spGroups->AddGeometry(pkPath->m_pkDefaultGroup, spData, nullptr));
    IDirect3DVertexBuffer8* pkShared = nullptr;
    ASSERT_TRUE(SUCCEEDED(Device()->CreateVertexBuffer(4000, D3DUSAGE_WRITEONLY, 0x102, D3DPOOL_MANAGED, &pkShared)));
    QmDX8VertexSpan kSpan;
    kSpan.m_pkVB = pkShared;
    kSpan.m_uiOffset = 1000;
    kSpan.m_uiSize = 100;  // five 20-byte vertices
    spData->SetActiveVertexCount(5);
    // Five vertices of 20 bytes fill the span's 100 bytes exactly, so the same span comes back.
    EXPECT_EQ(pkPath->m_spVertices->PackGeometry(spData, nullptr, true, &kSpan), &kSpan);
    spData->SetActiveVertexCount(10);
    kFix.spScript->ClearLog();
    // Ten vertices need 200 bytes. The shared buffer of 4000 has them after offset 1000, but the
    // span is only 100 long, so the decision must rest on the span's size and not on the buffer's.
    QmDX8VertexSpan* pkNew = pkPath->m_spVertices->PackGeometry(spData, nullptr, false, &kSpan);
    ASSERT_NE(pkNew, nullptr);
    EXPECT_NE(pkNew, &kSpan) << "the grown geometry would have overrun the span's neighbour";
    EXPECT_EQ(pkNew->m_uiSize, 200u);
    auto* pkBuffers = static_cast<QmDX8DrawableBuffers*>(spData->GetRendererData());
    // The record now refers to the new span; otherwise nothing would keep hold of it once this
    // test ends.
    pkBuffers->m_pkChunk = pkNew;
    pkShared->Release();
}

// --- Drawing ------------------------------------------------------------------------------------

TEST_F(DX8Geometry, DrawingOutsideAFrameDoesNothingAndRegistersNothing) {
    QmRef<QmTriShapeData> spData =
        new QmTriShapeData(3, Points(3), nullptr, nullptr, nullptr, 1, NewArrayOf<std::uint16_t>({0, 1, 2}));
    // No frame has been opened, so the call must return before it creates a record or touches the
    // device.
    spRenderer->DrawTriShape(spData, nullptr, kWorld, kBound);
    EXPECT_EQ(spData->GetRendererData(), nullptr);
    EXPECT_TRUE(kFix.spScript->m_kLog.empty());
}

TEST_F(DX8Geometry, StripsDrawOneCallPerStripFromTheirStartIndex) {
    // Strips of 5 and 4 indices: 3 triangles from index 0, then 2 from index 5.
    QmRef<QmTriStripsData> spData = new QmTriStripsData(
        7, Points(7), nullptr, nullptr, nullptr, 5, 2, NewArrayOf<std::uint16_t>({5, 4}),
        NewArrayOf<std::uint16_t>({0, 1, 2, 3, 4, 3, 4, 5, 6}));
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    spRenderer->DrawTriStrips(spData, nullptr, kWorld, kBound);
    auto* pkBuffers = static_cast<QmDX8DrawableBuffers*>(spData->GetRendererData());
    ASSERT_NE(pkBuffers, nullptr);
    // A strip of n indices makes n - 2 triangles: 3 + 2 = 5 in all.
    EXPECT_EQ(pkBuffers->m_uiPrimitiveCount, 5u);
    EXPECT_EQ(pkBuffers->m_uiStripCount, 2u);
    // The logged numbers are primitive type (5 is a triangle strip), lowest vertex, vertex count,
    // first index and triangle count.
    EXPECT_EQ(Calls("DrawIndexedPrimitive"),
              (std::vector<std::string>{"DrawIndexedPrimitive 5 0 7 0 3", "DrawIndexedPrimitive 5 0 7 5 2"}));
    spRenderer->CloseFrame();
}

// A particle or text mesh is refilled in place with fewer active triangles than it holds. Drawn
// with its whole triangle count, the triangles past the active ones indexed vertices that were
// not packed, and nothing of the mesh showed on the OpenGL device.
TEST_F(DX8Geometry, RefilledMeshesDrawOnlyTheirActiveTriangles) {
    // Three quads' room: 12 vertices, 6 triangles.
    QmRef<QmTriShapeDynamicData> spMesh = new QmTriShapeDynamicData(
        12, Points(12), nullptr, nullptr, nullptr, 6,
        NewArrayOf<std::uint16_t>({2, 1, 0, 3, 2, 0, 6, 5, 4, 7, 6, 4, 10, 9, 8, 11, 10, 8}), 4, 2);
    // Six points leave room for a strip of four triangles, since a strip needs two vertices more
    // than it has triangles.
    auto* pkStripPoints = Points(6);
    QmRef<QmTriStripData> spStrip = new QmTriStripData(pkStripPoints, nullptr, nullptr, nullptr, 4);
    struct Case {
        std::uint16_t usQuads, usStripTriangles;
        const char* pcMesh;
        const char* pcStrip;
    };
    // The sizes go 1, 3, 2 quads, so a later draw has to follow both growth and shrinking. One
    // quad is 4 vertices and 2 triangles.
    const Case akCases[] = {
        {1, 4, "DrawIndexedPrimitive 4 0 4 0 2", "DrawPrimitive 5 0 4"},
        {3, 2, "DrawIndexedPrimitive 4 0 12 0 6", "DrawPrimitive 5 0 2"},
        {2, 3, "DrawIndexedPrimitive 4 0 8 0 4", "DrawPrimitive 5 0 3"},
    };
    for (const Case& kCase : akCases) {
        SCOPED_TRACE(kCase.pcMesh);
        spMesh->SetActiveVertexCount(std::uint16_t(4 * kCase.usQuads));
        spMesh->SetActiveTriangleCount(std::uint16_t(2 * kCase.usQuads));
        // The change is marked after the new counts are set and before the draw that has to pick
        // them up.
        spMesh->MarkChanged(0x2D);
        spStrip->SetActiveTriangleCount(kCase.usStripTriangles);
        spStrip->MarkChanged(0x2D);
        kFix.spScript->ClearLog();
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        spRenderer->DrawTriShape(spMesh, nullptr, kWorld, kBound);
        spRenderer->DrawTriStrip(spStrip, kWorld, kBound);
        spRenderer->CloseFrame();
        EXPECT_EQ(Calls("DrawIndexedPrimitive"), (std::vector<std::string>{kCase.pcMesh}));
        // The space ends the prefix, so only calls of exactly this name are matched.
        EXPECT_EQ(Calls("DrawPrimitive "), (std::vector<std::string>{kCase.pcStrip}));
    }
}

TEST_F(DX8Geometry, NoRedundantStateCallFromTheSecondFrame) {
    std::vector<QmRef<QmTriShapeData>> kShapes;
    for (int i = 0; i < 3; ++i)
        kShapes.push_back(new QmTriShapeData(4, Points(4), Points(4), nullptr, nullptr, 2,
                                             NewArrayOf<std::uint16_t>({0, 1, 2, 2, 1, 3})));
    auto DrawFrame = [&] {
        // The log is cleared at the start of each frame, so the checks after a call see that frame
        // alone.
        kFix.spScript->ClearLog();
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        for (auto& spShape : kShapes) spRenderer->DrawTriShape(spShape, nullptr, kWorld, kBound);
        spRenderer->CloseFrame();
        spRenderer->PresentFrame();
    };
    DrawFrame();
    EXPECT_EQ(Calls("CreateVertexBuffer").size(), 3u);
    EXPECT_EQ(Calls("CreateIndexBuffer").size(), 3u);
    DrawFrame();
    // Once everything is packed and the device state is set, a frame of the same unchanged shapes
    // may only draw. Any lock, buffer creation or state call here means that a cached value was
    // missed.
    for (const char* pcCall : {"SetRenderState", "SetTextureStageState", "SetVertexShader", "SetPixelShader",
                               "SetMaterial", "SetLight", "LightEnable", "Lock", "Create"}) {
        EXPECT_TRUE(Calls(pcCall).empty()) << pcCall << " repeated in the second frame";
    }
    EXPECT_EQ(Calls("DrawIndexedPrimitive").size(), 3u);
    // The shapes are released while the renderer is still alive, because their buffer records
    // belong to its groups.
    for (auto& spShape : kShapes) spShape = nullptr;  // records go with their data
}

TEST_F(DX8Geometry, ParticlesDrawOneQuadEachOpaqueWhiteWithoutColours) {
    QmRef<QmParticlesData> spData = new QmParticlesData(10, Points(10), nullptr, nullptr);
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    spRenderer->DrawParticles(spData, kWorld, kBound);
    // Ten particles become 40 vertices and 20 triangles; type 4 is a triangle list.
    EXPECT_EQ(Calls("DrawIndexedPrimitive"), (std::vector<std::string>{"DrawIndexedPrimitive 4 0 40 0 20"}));
    // 0x142 is position, diffuse colour and one texture set. The colour is there although the data
    // has none, so the path has to fill it in.
    EXPECT_EQ(Calls("SetVertexShader"), (std::vector<std::string>{"SetVertexShader 0x142"}));
    // Nothing may stay open in the pipeline once the draw call has returned.
    EXPECT_EQ(pkPath->m_pkUntextured->OpenObjects(), 0);
    spRenderer->CloseFrame();
}

TEST_F(DX8Geometry, DrawParticlesEndsEveryObjectItBegins) {
    FakePipeline kPipeline;
    // The fake lives on this test's stack, so it has to be detached again before the test returns.
    pkPath->SetPipeline(&kPipeline);
    QmRef<QmParticlesData> spData = new QmParticlesData(4, Points(4), nullptr, nullptr);
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    spRenderer->DrawParticles(spData, kWorld, kBound);
    spRenderer->DrawParticles(spData, kWorld, kBound);
    EXPECT_EQ(kPipeline.m_iBegun, 2);
    EXPECT_EQ(kPipeline.m_iEnded, 2);
    spRenderer->CloseFrame();
    pkPath->SetPipeline(nullptr);
}

TEST_F(DX8Geometry, OverSixteenThousandParticleQuadsSplitSoIndicesNeverWrap) {
    // 16,385 quads: one call of 16,384 (corner 65,535 the last index) and one of 1.
    QmRef<QmParticlesData> spData = new QmParticlesData(16385, Points(16385), nullptr, nullptr);
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    spRenderer->DrawParticles(spData, kWorld, kBound);
    // 16,384 quads have 65,536 corners, and the highest corner, 65,535, is the largest value a
    // 16-bit index can hold. The quad left over starts again at vertex 0.
    EXPECT_EQ(Calls("DrawIndexedPrimitive"), (std::vector<std::string>{"DrawIndexedPrimitive 4 0 65536 0 32768",
                                                                     "DrawIndexedPrimitive 4 0 4 0 2"}));
    spRenderer->CloseFrame();
}

TEST_F(DX8Geometry, DrawLinesHandsOneTextureSetNotItsVertexCount) {
    FakePipeline kPipeline;
    pkPath->SetPipeline(&kPipeline);
    auto* pkUV = new QmPoint2D[6];
    QmRef<QmLinesData> spData = new QmLinesData(6, Points(6), nullptr, pkUV, nullptr);
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    spRenderer->DrawLines(spData, kWorld, kBound);
    // The argument is the number of texture sets, 1, although the data has six texture
    // coordinates.
    EXPECT_EQ(kPipeline.m_kTextureSets, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(kPipeline.m_iEnded, 1);
    // Separate segments 0-1, 2-3, 4-5: three lines.
    EXPECT_EQ(Calls("DrawIndexedPrimitive"), (std::vector<std::string>{"DrawIndexedPrimitive 2 0 6 0 3"}));
    // 0x102 is position and one texture set, without a colour, as the data has none.
    EXPECT_EQ(Calls("SetVertexShader"), (std::vector<std::string>{"SetVertexShader 0x102"}));
    spRenderer->CloseFrame();
    pkPath->SetPipeline(nullptr);
}

TEST_F(DX8Geometry, StreamingGroupPurgesItsRingsWhenItsLastDrawableLeaves) {
    QmRef<QmParticlesData> spData = new QmParticlesData(4, Points(4), nullptr, nullptr);
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    spRenderer->DrawParticles(spData, kWorld, kBound);
    spRenderer->CloseFrame();
    auto* pkGroup = static_cast<QmDX8StreamingBufferGroup*>(pkPath->m_pkDynamicGroup);
    ASSERT_NE(pkGroup, nullptr);
    EXPECT_EQ(pkGroup->RingCount(), 1u);
    // The group still holds the particles' record, so destroying it is refused.
    EXPECT_FALSE(pkPath->m_spGroups->DestroyGroup(pkGroup)) << "a group with a record stays";
    // Dropping the last reference deletes the data, which takes its record out of the group; the
    // then empty group frees its ring.
    spData = nullptr;
    EXPECT_EQ(pkGroup->RingCount(), 0u);
    EXPECT_EQ(pkGroup->GetUseCount(), 0u);
}

TEST_F(DX8Geometry, MultiPassObjectsPackOnceAndDrawEachPass) {
    FakePipeline kPipeline;
    kPipeline.m_uiPasses = 3;
    pkPath->SetPipeline(&kPipeline);
    QmRef<QmTriShapeData> spData =
        new QmTriShapeData(3, Points(3), nullptr, nullptr, nullptr, 1, NewArrayOf<std::uint16_t>({0, 1, 2}));
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    spRenderer->DrawTriShape(spData, nullptr, kWorld, kBound);
    EXPECT_EQ(Calls("DrawIndexedPrimitive").size(), 3u);
    // The vertices are locked and written once for all three passes; packing again in each pass
    // would show as three locks.
    EXPECT_EQ(Calls("Lock vb").size(), 1u);
    spRenderer->CloseFrame();
    pkPath->SetPipeline(nullptr);
}

}  // namespace

namespace {

// A batch sets the object up once under its own states and draws every entry in each pass, then
// ends the object, releases its states and empties; outside a frame nothing is collected, and an
// empty batch keeps the states it was given.
TEST_F(DX8Geometry, BatchDrawsItsEntriesUnderOneObjectAndEmpties) {
    FakePipeline kPipeline;
    kPipeline.m_uiPasses = 2;
    pkPath->SetPipeline(&kPipeline);
    auto MakeShape = [] {
        return QmRef<QmTriShapeData>(new QmTriShapeData(3, Points(3), nullptr, nullptr, nullptr, 1,
                                                        NewArrayOf<std::uint16_t>({0, 1, 2})));
    };
    QmRef<QmTriShapeData> spA = MakeShape(), spB = MakeShape();
    QmRef<QmPropertyState> spBatchState = new QmPropertyState;
    spRenderer->BatchTriShape(spA, nullptr, kWorld, kBound);  // not in a frame
    EXPECT_EQ(spRenderer->GetBatchSize(), 0u);
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    spRenderer->SetBatchState(spBatchState, nullptr);
    spRenderer->DrawBatch();  // empty: the states stay
    // One reference is the test's own and the other the renderer's, so the empty draw did not drop
    // the state.
    EXPECT_EQ(spBatchState->GetRefCount(), 2u);
    spRenderer->BatchTriShape(spA, nullptr, kWorld, kBound);
    spRenderer->BatchTriShape(spB, nullptr, kWorld, kBound);
    EXPECT_EQ(spRenderer->GetBatchSize(), 2u);
    EXPECT_TRUE(Calls("DrawIndexedPrimitive").empty()) << "nothing drawn before DrawBatch";
    spRenderer->DrawBatch();
    EXPECT_EQ(kPipeline.m_iBegun, 1);
    EXPECT_EQ(kPipeline.m_iEnded, 1);
    // Each pass goes through both entries, so 2 * 2 = 4 draws share one begin and one end.
    EXPECT_EQ(Calls("DrawIndexedPrimitive").size(), 4u) << "two entries in each of two passes";
    EXPECT_EQ(Calls("CreateVertexBuffer").size(), 2u) << "each packed once";
    EXPECT_EQ(spRenderer->GetBatchSize(), 0u);
    EXPECT_EQ(spBatchState->GetRefCount(), 1u) << "the batch state was released";
    // The batch uses its own state only for the time of the draw; the state set in SetUp must be
    // current again afterwards.
    EXPECT_EQ(spRenderer->GetCurrentPropertyState(), spState.Get()) << "the current state is back";
    spRenderer->CloseFrame();
    pkPath->SetPipeline(nullptr);
}

}  // namespace

// Skinned geometry on the recording device: blended in software without enough blend matrices,
// drawn partition by partition with the device's blend matrices with four or more; preloaded
// geometry packed at the next frame's opening.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_skin_partition.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_tri_shape_data.h"

namespace {

// Copies the list into an array made with new[]. The callers hand the result to geometry, skin or
// partition objects and do not delete it themselves.
template <class T>
T* NewArrayOfValues(std::initializer_list<T> kValues) {
    T* p = new T[kValues.size()];
    std::copy(kValues.begin(), kValues.end(), p);
    return p;
}

// Rotation for column vectors about axis 0, 1 or 2. The other two axes are taken in cyclic order,
// so axis 2 gives a = 0 and b = 1, and a quarter turn takes (1, 0, 0) to (0, 1, 0).
QmMatrix3x3 RotationAbout(int iAxis, float fRadians) {
    const float c = std::cos(fRadians), s = std::sin(fRadians);
    QmMatrix3x3 k = QmMatrix3x3::Identity;
    const int a = (iAxis + 1) % 3, b = (iAxis + 2) % 3;
    k(a, a) = c;
    k(a, b) = -s;
    k(b, a) = s;
    k(b, b) = c;
    return k;
}

// Four vertices in two triangles, two bones sharing vertices 1 and 2; the skeleton rotated,
// scaled and moved away from the bind pose, the bind offsets not the identity.
struct SkinnedShape {
    QmRef<QmTriShapeData> spData;
    QmRef<QmSkinData> spSkin;
    QmRef<QmNode> spRoot, spBoneA, spBoneB;
    QmRef<QmSkinInstance> spInstance;

    SkinnedShape() {
        auto* pkPositions = NewArrayOfValues<QmPoint3>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});
        spData = new QmTriShapeData(4, pkPositions, nullptr, nullptr, nullptr, 2,
                                    NewArrayOfValues<std::uint16_t>({0, 1, 2, 1, 3, 2}));
        auto* pkBones = new QmSkinBoneData[2];
        // For each vertex the weights of both bones add up to 1: vertex 1 has 0.25 + 0.75, vertex
        // 2 has 0.6 + 0.4, and vertices 0 and 3 hang on one bone alone. The implied last weight on
        // the device relies on this.
        pkBones[0].SetWeights(NewArrayOfValues<QmSkinWeight>({{0, 1.0f}, {1, 0.25f}, {2, 0.6f}}), 3);
        pkBones[1].SetWeights(NewArrayOfValues<QmSkinWeight>({{1, 0.75f}, {2, 0.4f}, {3, 1.0f}}), 3);
        pkBones[1].m_kSkinToBone.m_kTranslate = QmPoint3(-1.0f, 0.0f, 0.0f);
        QmXform kRootToSkin;
        kRootToSkin.m_kTranslate = QmPoint3(0.0f, 0.0f, 0.5f);
        spSkin = new QmSkinData(2, pkBones, kRootToSkin, pkPositions);
        spRoot = new QmNode;
        spRoot->SetTranslate({0.5f, -1.0f, 0.0f});
        // Called after the setters, here and for both bones, so that the world transform takes in
        // the values just given.
        spRoot->UpdateWorldTransform();
        spBoneA = new QmNode;
        spBoneA->SetRotate(RotationAbout(2, 1.5707964f));
        spBoneA->SetTranslate({2.0f, 0.0f, 0.0f});
        spBoneA->UpdateWorldTransform();
        spBoneB = new QmNode;
        spBoneB->SetScale(2.0f);
        spBoneB->SetTranslate({0.0f, 3.0f, -1.0f});
        spBoneB->UpdateWorldTransform();
        // The order must match pkBones: entry 0 belongs to the first set of weights, entry 1 to
        // the second.
        QmAVObject* apkBones[2] = {spBoneA, spBoneB};
        spInstance = new QmSkinInstance(spSkin, spRoot, apkBones);
    }
};

// There is no SetUp, because the number of blend matrices has to be chosen before the renderer is
// created. Each test calls Start itself, and tests that loop over several numbers call TearDown
// before each Start.
struct DX8Skinning : ::testing::Test {
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer;
    QmRef<QmPropertyState> spState = new QmPropertyState;
    QmRef<QmDynamicEffectState> spEffects = new QmDynamicEffectState;
    QmXform kWorld;
    QmBoundSphere kBound;

    void Start(std::uint32_t uiBlendMatrices) {
        // Written before Create, so the renderer meets the changed limit from its first look at
        // the device.
        kFix.spScript->m_kAdapters[0].m_kHalCaps->MaxVertexBlendMatrices = uiBlendMatrices;
        spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        spRenderer->SetCurrentPropertyState(spState);
        spRenderer->SetCurrentEffectState(spEffects);
        // Rotation, shift and a scale other than 1 together, so that leaving any of them out of
        // the bone matrices moves the vertices visibly.
        kWorld.m_kRotate = RotationAbout(0, 0.5235988f);
        kWorld.m_kTranslate = QmPoint3(3.0f, 4.0f, 5.0f);
        kWorld.m_fScale = 1.5f;
        kFix.spScript->ClearLog();
    }
    void TearDown() override {
        // The renderer is null when a looping test calls this before its first Start, or when
        // creation failed. The effect state is detached while the renderer still exists.
        if (spRenderer) spRenderer->SetCurrentEffectState(nullptr);
        spRenderer = nullptr;
    }
    std::vector<std::string> Calls(const std::string& kPrefix) const { return kFix.spScript->Calls(kPrefix); }
    void DrawFrame(SkinnedShape& k) {
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        spRenderer->DrawTriShape(k.spData, k.spInstance, kWorld, kBound);
        spRenderer->CloseFrame();
        spRenderer->PresentFrame();
    }
    // The 16 numbers of the last SetTransform of the state.
    std::vector<double> LastTransform(std::uint32_t uiState) const {
        std::vector<double> k;
        // The space after the number keeps state 25 from matching 256. Each matching line
        // overwrites the one before, so the last wins; with no match the result stays empty, which
        // callers detect by its size.
        for (const std::string& kLine : Calls("SetTransform " + std::to_string(uiState) + " ")) {
            std::istringstream kIn(kLine.substr(std::strlen("SetTransform ")));
            std::uint32_t uiRead = 0;
            kIn >> uiRead;
            k.assign(16, 0.0);
            for (double& d : k) kIn >> d;
        }
        return k;
    }
};

TEST_F(DX8Skinning, BlendMatricesAreUsedOnlyFromFourOn) {
    // The two vertex formats differ only in the position part: 0x102 is a plain position with one
    // texture pair, 0x10a is a position with three blend weights and the same pair.
    const struct {
        std::uint32_t uiMatrices;
        bool bHardware;
        const char* pcShader;
    } akCases[] = {{3, false, "SetVertexShader 0x102"}, {4, true, "SetVertexShader 0x10a"}};
    for (const auto& kCase : akCases) {
        SCOPED_TRACE(kCase.uiMatrices);
        TearDown();
        Start(kCase.uiMatrices);
        SkinnedShape k;
        DrawFrame(k);
        // The software path hangs its buffers on the geometry, the device path on each partition,
        // so exactly one of the two places is filled.
        EXPECT_EQ(k.spData->GetRendererData() == nullptr, kCase.bHardware) << "the geometry's own record";
        // SkinnedShape gives its skin no partitions; a set found here was made during the draw.
        QmSkinPartition* pkSet = k.spSkin->GetPartition();
        EXPECT_EQ(pkSet != nullptr, kCase.bHardware);
        EXPECT_EQ(Calls("SetVertexShader"), std::vector<std::string>{kCase.pcShader});
        // Triangle list, 4 vertices, 2 triangles in both cases, since the one partition covers the
        // whole shape.
        EXPECT_EQ(Calls("DrawIndexedPrimitive"), std::vector<std::string>{"DrawIndexedPrimitive 4 0 4 0 2"});
        // Two bones a vertex: one given weight, the second implied.
        EXPECT_EQ(!Calls("SetRenderState 151 0x1").empty(), kCase.bHardware);
        EXPECT_EQ(!Calls("SetTransform 257 ").empty(), kCase.bHardware) << "the second bone's matrix";
        // The checks below go through the partition set, which is null on the software path.
        if (!kCase.bHardware) continue;
        ASSERT_EQ(pkSet->GetPartitionCount(), 1u);
        auto* R = static_cast<QmDX8DrawableBuffers*>(pkSet->GetPartitions()[0].m_pvRendererData);
        ASSERT_NE(R, nullptr);
        // 3 * 4 bytes of position, 3 * 4 of weights and 2 * 4 of texture coordinates make 32. All
        // three weight slots are present although two bones need only one.
        EXPECT_EQ(R->m_uiVertexStride, 32u) << "position, three weights, one texture pair";
        // Drawn again: nothing is packed again, the bones are loaded again.
        kFix.spScript->ClearLog();
        // Packed vertices do not depend on the pose, but the bone matrices are device state and
        // have to be set for every draw.
        DrawFrame(k);
        EXPECT_TRUE(Calls("Lock").empty());
        EXPECT_FALSE(Calls("SetTransform 256 ").empty());
        // A batch draws the partition the same way.
        kFix.spScript->ClearLog();
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        spRenderer->BatchTriShape(k.spData, k.spInstance, kWorld, kBound);
        EXPECT_EQ(spRenderer->GetBatchSize(), 1u);
        spRenderer->DrawBatch();
        spRenderer->CloseFrame();
        EXPECT_EQ(Calls("DrawIndexedPrimitive"), std::vector<std::string>{"DrawIndexedPrimitive 4 0 4 0 2"});
        EXPECT_FALSE(Calls("SetTransform 257 ").empty());
        // The partitions going with their skin take their buffers along.
        const int iLive = kFix.spScript->m_iLiveObjects;
        // Dropping the set frees its buffers, so pkSet and R must not be used after this.
        k.spSkin->SetPartition(nullptr);
        EXPECT_EQ(kFix.spScript->m_iLiveObjects, iLive - 2) << "the partition's vertex and index buffers";
    }
}

// The device blends each vertex by its weights with the loaded bone matrices; the result must be
// where the software blend puts the vertex, taken through the geometry's world transform.
TEST_F(DX8Skinning, BlendedVerticesLandWhereTheSoftwareBlendPutsThem) {
    Start(4);
    SkinnedShape k;
    DrawFrame(k);
    QmSkinPartition::Partition& kPartition = k.spSkin->GetPartition()->GetPartitions()[0];
    auto* R = static_cast<QmDX8DrawableBuffers*>(kPartition.m_pvRendererData);
    ASSERT_NE(R, nullptr);
    ASSERT_EQ(kPartition.m_usBones, 2u);
    // Read from the log of the draw: these are the matrices the device really received, already
    // including the world transform.
    const std::vector<double> kM0 = LastTransform(D3DTS_WORLDMATRIX(0)), kM1 = LastTransform(D3DTS_WORLDMATRIX(1));
    ASSERT_EQ(kM0.size(), 16u);
    ASSERT_EQ(kM1.size(), 16u);
    const std::vector<double>* apkBoneMatrix[2] = {&kM0, &kM1};
    QmPoint3 akSoftware[4];
    // Gives positions in model space, without the world transform; that is applied by hand below.
    k.spInstance->Deform(k.spData->GetVertices(), nullptr, 4, akSoftware, nullptr, sizeof(QmPoint3));
    std::uint8_t* pucVertices = nullptr;
    // The chunk may start anywhere in its buffer, so the lock begins at its offset and spans 4
    // vertices of 32 bytes.
    ASSERT_TRUE(SUCCEEDED(R->m_pkChunk->m_pkVB->Lock(R->m_pkChunk->m_uiOffset, 4 * 32, &pucVertices, D3DLOCK_READONLY)));
    for (std::uint32_t v = 0; v < kPartition.m_usVertices; ++v) {
        float afVertex[8];
        std::memcpy(afVertex, pucVertices + 32 * v, sizeof afVertex);
        // Row vector times each bone matrix, weighted by the given weight and the implied rest.
        const double adWeight[2] = {afVertex[3], 1.0 - afVertex[3]};
        double adBlended[3] = {0, 0, 0};
        for (int b = 0; b < 2; ++b) {
            const std::vector<double>& M = *apkBoneMatrix[b];
            for (int c = 0; c < 3; ++c)
                adBlended[c] += adWeight[b] * (afVertex[0] * M[c] + afVertex[1] * M[4 + c] + afVertex[2] * M[8 + c] + M[12 + c]);
        }
        // The software result in model space, through the world transform.
        const std::uint32_t g = kPartition.m_pusVertexMap[v];
        const QmPoint3 kModel = akSoftware[g];
        for (int c = 0; c < 3; ++c) {
            double dExpected = kWorld.m_kTranslate[c];
            // This side multiplies matrix by column vector, scale * R * v + T, whereas the logged
            // device matrices above take a row vector and keep the translation in entries 12 to
            // 14.
            for (int j = 0; j < 3; ++j) dExpected += double(kWorld.m_fScale) * kWorld.m_kRotate(c, j) * kModel[j];
            EXPECT_NEAR(adBlended[c], dExpected, 1e-3) << "vertex " << g << " axis " << c;
        }
    }
    R->m_pkChunk->m_pkVB->Unlock();
}

// A partition given by hand (as a file may hold it): its weights are packed as given, the
// device slots holding three weights at most, and a sum off 1 is only reported.
TEST_F(DX8Skinning, PartitionWeightsArePackedAsGivenAndBadSumsReported) {
    const struct {
        std::uint16_t usPerVertex;
        std::vector<float> kRow;  // vertex 1's weights
        std::vector<float> kSlots;
        const char* pcReport;
    } akCases[] = {
        {3, {0.5f, 0.5f, 0.1f}, {0.5f, 0.5f, 0.1f}, "ILLEGAL WEIGHTS! Vertex    1 - Weight Sum  1.10000  (-0.10000)\n"},
        {4, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f}, nullptr},
    };
    for (const auto& kCase : akCases) {
        SCOPED_TRACE(kCase.usPerVertex);
        TearDown();
        // Reports from the case before would otherwise be counted again.
        kFix.kDiagnostics.clear();
        Start(4);
        SkinnedShape k;
        auto* pkPartition = new QmSkinPartition::Partition[1];
        // Stays in use after SetPartitions: the renderer's record is read through it once the
        // shape has been drawn.
        QmSkinPartition::Partition& kP = pkPartition[0];
        kP.m_usVertices = 3;
        kP.m_usTriangles = 1;
        kP.m_usBones = kCase.usPerVertex;
        kP.m_usBonesPerVertex = kCase.usPerVertex;
        // The skin has only two bones, so they repeat to fill up to four palette entries; the
        // three-weight case uses the first three.
        kP.m_pusBones = NewArrayOfValues<std::uint16_t>({0, 1, 0, 1});
        // The partition's third vertex is the shape's vertex 3; vertex 2 is left out.
        kP.m_pusVertexMap = NewArrayOfValues<std::uint16_t>({0, 1, 3});
        kP.m_pusTriList = NewArrayOfValues<std::uint16_t>({0, 1, 2});
        // The parentheses zero the array. Every vertex then gets a first weight of 1, and only
        // vertex 1's row is replaced, so at most one vertex can have a bad sum.
        kP.m_pfWeights = new float[3 * kCase.usPerVertex]();
        for (std::uint32_t v = 0; v < 3; ++v) kP.m_pfWeights[v * kCase.usPerVertex] = 1.0f;
        std::copy(kCase.kRow.begin(), kCase.kRow.end(), kP.m_pfWeights + kCase.usPerVertex);
        QmRef<QmSkinPartition> spSet = new QmSkinPartition;
        spSet->SetPartitions(1, pkPartition);
        k.spSkin->SetPartition(spSet);
        DrawFrame(k);
        auto* R = static_cast<QmDX8DrawableBuffers*>(kP.m_pvRendererData);
        ASSERT_NE(R, nullptr);
        EXPECT_EQ(R->m_uiFVF, 0x10Au);
        EXPECT_EQ(k.spSkin->GetPartition(), spSet.Get()) << "a set the device can draw is kept";
        // The state takes the number of weights given, one less than the bones per vertex: 2 or 3.
        // Both are single digits, so decimal text after 0x is also correct hexadecimal.
        const std::string kBlend = "SetRenderState 151 0x" + std::to_string(kCase.usPerVertex - 1);
        EXPECT_FALSE(Calls(kBlend).empty()) << kBlend;
        std::uint8_t* puc = nullptr;
        ASSERT_TRUE(SUCCEEDED(R->m_pkChunk->m_pkVB->Lock(R->m_pkChunk->m_uiOffset, 96, &puc, D3DLOCK_READONLY)));
        float afSlots[3];
        // Skips vertex 0 (32 bytes) and vertex 1's position (12 bytes). In the four-weight case
        // the last weight, 0.4, has no slot; it follows as 1 - (0.1 + 0.2 + 0.3).
        std::memcpy(afSlots, puc + 32 + 12, sizeof afSlots);
        R->m_pkChunk->m_pkVB->Unlock();
        for (std::size_t i = 0; i < kCase.kSlots.size(); ++i) EXPECT_FLOAT_EQ(afSlots[i], kCase.kSlots[i]) << i;
        std::size_t uiReports = 0;
        // rfind with position 0 tests whether the line starts with the text, and each hit adds 1.
        for (const std::string& kLine : kFix.kDiagnostics) uiReports += kLine.rfind("ILLEGAL WEIGHTS!", 0) == 0;
        EXPECT_EQ(uiReports, kCase.pcReport ? 1u : 0u);
        if (kCase.pcReport) {
            EXPECT_TRUE(kFix.Said(kCase.pcReport));
        }
    }
}

// --- Preloading ---------------------------------------------------------------------------------

// Two shapes of one format registered with a shared group and preloaded: at the next frame's
// opening both are written under one lock of their shared buffer, with their indices, and drawn
// from there without packing again; the arrays the caller did not keep are gone.
TEST_F(DX8Skinning, PreloadedShapesArePackedTogetherAtTheNextFrameOpening) {
    Start(4);
    QmDX8GeometryPath* pkPath = spRenderer->GetGeometryPath();
    QmDX8BufferGroup* pkShared = pkPath->m_spGroups->CreateGroup(QmDX8BufferGroup::KIND_POOLED);
    // The x coordinate is the only difference between the shapes, so a packed vertex shows which
    // one it came from.
    auto MakeShape = [](float fX) {
        auto* pkPositions = NewArrayOfValues<QmPoint3>({{fX, 0, 0}, {fX, 1, 0}, {fX, 0, 1}});
        auto* pkColors = NewArrayOfValues<QmRGBA>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
        return QmRef<QmTriShape>(new QmTriShape(3, pkPositions, nullptr, pkColors, nullptr, 1,
                                                NewArrayOfValues<std::uint16_t>({0, 1, 2})));
    };
    QmRef<QmTriShape> spA = MakeShape(5.0f), spB = MakeShape(7.0f);
    // Both must join the group before they are preloaded, because preloading takes the buffer
    // space at once.
    for (QmTriShape* pkShape : {spA.Get(), spB.Get()})
        ASSERT_TRUE(pkPath->m_spGroups->AddGeometry(pkShared, pkShape->ModelData(), nullptr));
    // Release: positions kept (0x01 | 0x10); colours and the triangle list go.
    ASSERT_TRUE(spRenderer->PreloadGeometry(spA, 0x11, nullptr, 0, 0));
    ASSERT_TRUE(spRenderer->PreloadGeometry(spB, 0x11, nullptr, 0, 0));
    auto* RA = static_cast<QmDX8DrawableBuffers*>(spA->ModelData()->GetRendererData());
    auto* RB = static_cast<QmDX8DrawableBuffers*>(spB->ModelData()->GetRendererData());
    ASSERT_NE(RA->m_pkChunk, nullptr) << "space is taken at once";
    EXPECT_EQ(RA->m_uiFVF, 0x142u) << "position, colour, one unwritten texture pair";
    EXPECT_EQ(RB->m_uiBaseVertex, 3u) << "behind the first one's three vertices in the shared buffer";
    EXPECT_TRUE(Calls("Lock vb").empty()) << "nothing is written before the frame opens";

    kFix.spScript->ClearLog();
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    // One lock for both shapes: 2 * 3 vertices of 24 bytes (12 position, 4 colour, 8 texture pair)
    // are 144 bytes.
    EXPECT_EQ(Calls("Lock vb"), std::vector<std::string>{"Lock vb1 0 144 0x0"});
    EXPECT_EQ(Calls("Unlock vb"), std::vector<std::string>{"Unlock vb1"});
    EXPECT_EQ(Calls("CreateIndexBuffer").size(), 2u);
    std::uint8_t* puc = nullptr;
    // Reads back only the second shape's 3 * 24 = 72 bytes. This lock is logged as well, which is
    // why the log is cleared before the draw below.
    ASSERT_TRUE(SUCCEEDED(RB->m_pkChunk->m_pkVB->Lock(RB->m_pkChunk->m_uiOffset, 72, &puc, D3DLOCK_READONLY)));
    float afFirst[3];
    std::uint32_t uiColor = 0;
    std::memcpy(afFirst, puc, sizeof afFirst);
    std::memcpy(&uiColor, puc + 12, 4);
    RB->m_pkChunk->m_pkVB->Unlock();
    EXPECT_EQ(afFirst[0], 7.0f) << "the second shape at its own place";
    EXPECT_EQ(uiColor, 0xFFFF0000u);
    QmTriShapeData* pkDataA = static_cast<QmTriShapeData*>(spA->ModelData());
    EXPECT_NE(pkDataA->GetVertices(), nullptr);
    EXPECT_EQ(pkDataA->GetColors(), nullptr);
    EXPECT_EQ(pkDataA->GetTriList(), nullptr);
    // The count outlives the released triangle list; the later draw still asks for 1 triangle.
    EXPECT_EQ(pkDataA->GetTriangleCount(), 1u);

    kFix.spScript->ClearLog();
    spRenderer->DrawTriShape(pkDataA, nullptr, kWorld, kBound);
    spRenderer->CloseFrame();
    EXPECT_TRUE(Calls("Lock").empty()) << "drawn as packed";
    EXPECT_EQ(Calls("DrawIndexedPrimitive"), std::vector<std::string>{"DrawIndexedPrimitive 4 0 3 0 1"});
    // The test gives up its shapes before destroying the group; the raw pointers taken from them
    // are not used after this.
    spA = nullptr;
    spB = nullptr;
    EXPECT_TRUE(pkPath->m_spGroups->DestroyGroup(pkShared));
}

TEST_F(DX8Skinning, PreloadingASkinNeedsFourBlendMatricesAndQueuesItsPartitions) {
    const struct {
        std::uint32_t uiMatrices;
        bool bAnswer;
    } akCases[] = {{3, false}, {4, true}};
    for (const auto& kCase : akCases) {
        SCOPED_TRACE(kCase.uiMatrices);
        TearDown();
        Start(kCase.uiMatrices);
        SkinnedShape k;
        // The shape wraps the data that SkinnedShape already holds, so the records can be checked
        // through either.
        QmRef<QmTriShape> spShape = new QmTriShape(static_cast<QmTriShapeData*>(k.spData.Get()));
        spShape->SetSkinInstance(k.spInstance);
        EXPECT_EQ(spRenderer->PreloadGeometry(spShape, 0, nullptr, 0, 0), kCase.bAnswer);
        // With too few matrices the preload is refused outright and leaves no record behind,
        // rather than falling back to the software path.
        if (!kCase.bAnswer) {
            EXPECT_EQ(k.spData->GetRendererData(), nullptr) << "nothing registered";
            continue;
        }
        // The partitions exist before any draw here: the preload itself made them and reserved
        // their buffer space.
        QmSkinPartition::Partition& kPartition = k.spSkin->GetPartition()->GetPartitions()[0];
        auto* R = static_cast<QmDX8DrawableBuffers*>(kPartition.m_pvRendererData);
        ASSERT_NE(R, nullptr);
        ASSERT_NE(R->m_pkChunk, nullptr);
        EXPECT_EQ(R->m_uiFVF, 0x10Au);
        kFix.spScript->ClearLog();
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        EXPECT_EQ(Calls("Lock vb").size(), 1u) << "the partition is packed on its own";
        kFix.spScript->ClearLog();
        spRenderer->DrawTriShape(k.spData, k.spInstance, kWorld, kBound);
        spRenderer->CloseFrame();
        // Opening the frame did all the packing, so the draw locks neither vertices nor indices.
        EXPECT_TRUE(Calls("Lock").empty());
        EXPECT_EQ(Calls("DrawIndexedPrimitive").size(), 1u);
    }
}

}  // namespace

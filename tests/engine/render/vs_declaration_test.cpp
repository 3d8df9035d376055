// Vertex element converters and vertex-shader declarations: the converter table by element type
// and source format, the declaration's tokens, offsets and strides, its shader caches, and
// packing through it on the recording device.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_element_converters.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_vs_declaration.h"
#include "engine/render/qm_dx8_texture_pipeline_manager.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_renderer_specific_property.h"
#include "engine/scene/qm_tri_shape_data.h"

namespace {

namespace ElemConv = QmDX8ElementConverters;

// Runs the default converter of (type, format) over the source elements into an output of
// `stride` bytes per vertex pre-filled with 0xEE; answers the output bytes.
template <class T>
std::vector<std::uint8_t> RunConverter(std::uint32_t uiType, std::uint32_t uiFormat, const std::vector<T>& kSource,
                              std::uint32_t uiSourceStride, std::uint16_t usVertices, std::uint32_t uiStride,
                              const std::uint16_t* pusMap = nullptr, bool bNoSource = false) {
    // Find reads a table shared by the whole process, so the defaults go in before each look-up
    // here.
    ElemConv::InstallDefaults();
    // The 0xEE fill makes unwritten bytes visible. With one vertex, a 12-byte element and a stride
    // of 13, byte 12 must still read 0xEE after the call.
    std::vector<std::uint8_t> kOut(std::size_t(usVertices) * uiStride, 0xEE);
    QmDX8ElementJob kJob;
    kJob.m_uiDestType = uiType;
    kJob.m_uiSourceFormat = uiFormat;
    kJob.m_usVertexCount = usVertices;
    kJob.m_pusVertexMap = pusMap;
    // With bNoSource set, kSource is ignored and the converter sees a null array, which is how a
    // geometry lacking that attribute looks to it.
    kJob.m_pucSource = bNoSource ? nullptr : reinterpret_cast<const std::uint8_t*>(kSource.data());
    kJob.m_uiSourceStride = uiSourceStride;
    // The element size is kept apart from the stride: the converter writes this many bytes per
    // vertex and steps by the stride, so the gap between them shows any overrun.
    kJob.m_uiDestSize = ElemConv::ElementSize(uiType);
    kJob.m_uiDestStride = uiStride;
    kJob.m_pucDest = kOut.data();
    const QmDX8ElementConverter pfn = ElemConv::Find(uiType, uiFormat);
    // An ASSERT needs a void function and this one returns a value, so a failed look-up is
    // reported here and the branch below keeps the null pointer from being called.
    EXPECT_NE(pfn, nullptr) << uiType << "/" << uiFormat;
    if (pfn) {
        // A converter answers the element bytes it wrote, gaps not counted: two vertices of a
        // 4-byte element give 8 whatever the stride. The null converter answers 0.
        EXPECT_EQ(pfn(kJob), pfn == &ElemConv::NullConverter ? 0u : usVertices * kJob.m_uiDestSize);
    }
    return kOut;
}

template <class T>
T ReadAt(const std::vector<std::uint8_t>& k, std::size_t uiByte) {
    // Copied rather than cast, because the byte offset need not suit T's alignment. The caller
    // must leave sizeof(T) bytes after uiByte; nothing here checks that.
    T v;
    std::memcpy(&v, k.data() + uiByte, sizeof v);
    return v;
}

TEST(ElementConverters, FloatDestinationsCopyWidenTruncateAndScale) {
    // (u, v) into three floats: (u, v, 0); three floats into one: only the first; the 0xEE
    // byte after each element is never written.
    auto k = RunConverter<float>(2, 2, {0.25f, 0.75f}, 8, 1, 13);
    EXPECT_EQ(ReadAt<float>(k, 0), 0.25f);
    EXPECT_EQ(ReadAt<float>(k, 4), 0.75f);
    EXPECT_EQ(ReadAt<float>(k, 8), 0.0f);
    EXPECT_EQ(k[12], 0xEE);
    // Type 0 is one 4-byte float, so 6 and 7 are dropped and byte 4, the spare byte of the 5-byte
    // stride, stays 0xEE.
    k = RunConverter<float>(0, 3, {5.0f, 6.0f, 7.0f}, 12, 1, 5);
    EXPECT_EQ(ReadAt<float>(k, 0), 5.0f);
    EXPECT_EQ(k[4], 0xEE);
    // Integer sources by their form: 16-bit second form reads 0xFFFF as -1; bytes first form
    // map 254 to 1 and 0 to -1; second form 255 to 1.
    const struct {
        std::uint32_t m_uiFormat;
        // Source bytes in memory order, low byte first: {0xFF, 0x7F} is 32767 and {0, 0, 0, 0x40}
        // is 0x40000000.
        std::vector<std::uint8_t> m_kBytes;
        // Most rows spell the result out as float arithmetic. Where the scaled value lies close to
        // 1, subtracting 1 leaves mainly rounding error, and a decimal worked out exactly could
        // miss the few units in the last place that EXPECT_FLOAT_EQ allows. The last two rows hold
        // a quarter of 2^32: format 9 gives 0.25, format 5 doubles that and takes 1 away, giving
        // -0.5.
        float m_fWant;
    } akCases[] = {{17, {0xFF, 0xFF}, -1.5259022e-05f},
                   {13, {0xFF, 0x7F}, 32767 * 3.0518509e-05f - 1.0f},
                   {21, {254}, 254 * 0.007874016f - 1.0f},
                   {21, {0}, -1.0f},
                   {25, {255}, 255 * 0.003921569f},
                   {9, {0, 0, 0, 0x40}, 0.25f},
                   {5, {0, 0, 0, 0x40}, 0.5f - 1.0f}};
    for (const auto& c : akCases) {
        k = RunConverter<std::uint8_t>(0, c.m_uiFormat, c.m_kBytes, std::uint32_t(c.m_kBytes.size()), 1, 4);
        EXPECT_FLOAT_EQ(ReadAt<float>(k, 0), c.m_fWant) << c.m_uiFormat;
    }
    // The factor is 2/254 rounded to a float, so 254 is only required to land within a millionth
    // of 1.
    EXPECT_NEAR(ReadAt<float>(RunConverter<std::uint8_t>(0, 21, {254}, 1, 1, 4), 0), 1.0f, 1e-6f);
}

TEST(ElementConverters, PackedColoursRoundBytesCopyAndHalvesTakeHighBytes) {
    // The result reads alpha, red, green, blue from the top byte down. Three floats bring no
    // alpha, so it becomes 0xFF, and 0.5 * 255 = 127.5 rounds up to 0x80.
    EXPECT_EQ(ReadAt<std::uint32_t>(RunConverter<float>(4, 3, {1.0f, 0.5f, 0.0f}, 12, 1, 4), 0), 0xFFFF8000u);
    EXPECT_EQ(ReadAt<std::uint32_t>(RunConverter<float>(4, 4, {0.0f, 0.0f, 1.0f, 0.5f}, 16, 1, 4), 0), 0x800000FFu);
    // Out-of-range channels saturate instead of spilling into the neighbouring channel.
    EXPECT_EQ(ReadAt<std::uint32_t>(RunConverter<float>(4, 4, {2.0f, -1.0f, 0.0f, 1.0f}, 16, 1, 4), 0), 0xFFFF0000u);
    // Byte sources keep their memory order and are not rearranged into colour channels; the two
    // missing bytes become 0, alpha's place included.
    const auto k = RunConverter<std::uint8_t>(4, 26, {9, 8}, 2, 1, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(k.begin(), k.begin() + 4), (std::vector<std::uint8_t>{9, 8, 0, 0}));
    // Each 16-bit channel gives its high byte, 0x12, 0x34 and 0x56, so the low bytes FF, 00 and AA
    // leave no trace. The missing alpha is filled with 0xFF.
    EXPECT_EQ(ReadAt<std::uint32_t>(RunConverter<std::uint16_t>(4, 19, {0x12FF, 0x3400, 0x56AA}, 6, 1, 4), 0), 0xFF123456u);
    EXPECT_EQ(ReadAt<std::uint32_t>(RunConverter<std::uint32_t>(4, 5, {0xCAFEBABEu}, 4, 1, 4), 0), 0xCAFEBABEu);
    EXPECT_EQ(ElemConv::Find(4, 1), nullptr) << "one float has no colour";
}

TEST(ElementConverters, IntegerDestinationsTruncateAndKeepLowBits) {
    // Truncation is toward zero, so -2.7 gives -2 and not -3. Type 6 has four 16-bit components,
    // and those the source lacks are written as 0.
    auto k = RunConverter<float>(6, 2, {2.7f, -2.7f}, 8, 1, 8);
    EXPECT_EQ(ReadAt<std::int16_t>(k, 0), 2);
    EXPECT_EQ(ReadAt<std::int16_t>(k, 2), -2);
    EXPECT_EQ(ReadAt<std::int16_t>(k, 4), 0);
    k = RunConverter<float>(5, 3, {1.0f, 2.0f, 3.0f}, 12, 1, 6);
    EXPECT_EQ(ReadAt<std::int16_t>(k, 2), 2);
    EXPECT_EQ(k[4], 0xEE) << "type 5 holds two components";
    k = RunConverter<std::uint8_t>(7, 25, {7}, 1, 1, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(k.begin(), k.end()), (std::vector<std::uint8_t>{7, 0, 0, 0}));
    // Integer sources are cut, not scaled: 0x12345678 keeps its low 16 bits, and in the next check
    // 0x5678 keeps only its low byte, 0x78.
    EXPECT_EQ(ReadAt<std::uint16_t>(RunConverter<std::uint32_t>(5, 5, {0x12345678u}, 4, 1, 4), 0), 0x5678u);
    EXPECT_EQ(RunConverter<std::uint16_t>(7, 14, {0x1234, 0x5678}, 4, 1, 4)[1], 0x78);
    // 1e30 is first held to the largest 32-bit integer, 0x7FFFFFFF, whose low half 0xFFFF reads as
    // -1. A large positive float can therefore come out negative.
    EXPECT_EQ(ReadAt<std::int16_t>(RunConverter<float>(5, 1, {1e30f}, 4, 1, 4), 0), -1) << "saturated, then the low 16 bits";
}

TEST(ElementConverters, VertexMapsAndMissingSourcesAndReplacements) {
    // The map gives the source index for each output vertex: output 0 reads element 4 (40) and
    // output 1 reads element 2 (20). The vertex count is that of the output, not of the five
    // source elements.
    const std::uint16_t ausMap[2] = {4, 2};
    const auto k = RunConverter<float>(0, 1, {0, 10, 20, 30, 40}, 4, 2, 4, ausMap);
    EXPECT_EQ(ReadAt<float>(k, 0), 40.0f);
    EXPECT_EQ(ReadAt<float>(k, 4), 20.0f);
    // The zeros replace the 0xEE fill, so a missing array is still written out in full and the
    // converter reports its 12 bytes.
    const auto kZero = RunConverter<float>(2, 3, {1, 2, 3}, 12, 1, 12, nullptr, true);
    EXPECT_EQ(kZero, std::vector<std::uint8_t>(12, 0)) << "no source array: zeros";
    // NullConverter is a real entry that can be called and reports 0 bytes, while a null answer
    // from Find means the pair has no converter. Callers must tell the two apart.
    EXPECT_EQ(ElemConv::Find(8, 0), &ElemConv::NullConverter);
    EXPECT_EQ(ElemConv::Find(8, 3), nullptr);
    // A replacement applies to every declaration; null brings the default back.
    const QmDX8ElementConverter pfnDefault = ElemConv::Find(4, 3);
    // The lambda captures nothing, so it converts to a plain function pointer. It is never run;
    // only its address is compared.
    const QmDX8ElementConverter pfnMine = [](const QmDX8ElementJob&) -> std::uint32_t { return 99; };
    // Install answers the entry it displaced, so the first call gives the default and the
    // restoring call gives pfnMine.
    EXPECT_EQ(ElemConv::Install(4, 3, pfnMine), pfnDefault);
    EXPECT_EQ(ElemConv::Find(4, 3), pfnMine);
    // The table outlives this test, so taking the replacement out also keeps it from reaching
    // later users of this pair.
    EXPECT_EQ(ElemConv::Install(4, 3, nullptr), pfnMine);
    EXPECT_EQ(ElemConv::Find(4, 3), pfnDefault);
    EXPECT_EQ(ElemConv::Install(9, 3, pfnMine), nullptr) << "no such row";
}

// --- Declarations -------------------------------------------------------------------------------

struct DX8Declaration : ::testing::Test {
    // Declared first and so destroyed last: the script that records the device calls is still
    // there while the renderer is released.
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer;
    QmRef<QmDX8VSDeclaration> spDecl;

    void SetUp() override {
        spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        // Four entries over two streams, so entries 0 to 3 and streams 0 and 1 are the valid
        // numbers in the tests below.
        spDecl = QmDX8VSDeclaration::Build(spRenderer, 4, 2);
        ASSERT_NE(spDecl, nullptr);
        // Cleared last, so that the log holds only the calls a test causes and none from creating
        // the renderer.
        kFix.spScript->ClearLog();
    }
    void TearDown() override {
        // Released in the reverse order of SetUp, since the declaration was built on the renderer.
        spDecl = nullptr;
        spRenderer = nullptr;
    }
    std::vector<std::uint32_t> Tokens() {
        // The stream is fetched before its count, so that any recount the fetch brings about is
        // done by then. The copy keeps its values when entries change later.
        const std::uint32_t* pui = spDecl->GetTokenStream();
        return pui ? std::vector<std::uint32_t>(pui, pui + spDecl->GetTokenCount()) : std::vector<std::uint32_t>{};
    }
};

TEST_F(DX8Declaration, TokensOffsetsAndStridesFollowTheValidEntries) {
    ASSERT_TRUE(spDecl->AssignElement(0, 0, QmDX8VSDeclaration::INPUT_POSITION, 2, 0));
    ASSERT_TRUE(spDecl->AssignElement(1, 3, QmDX8VSDeclaration::INPUT_NORMAL, 2, 0));
    // Entry 2 is left unset and adds neither a token nor bytes. Entry 3 follows two 12-byte
    // elements at offset 24, and its 8 bytes bring the stride to 32.
    ASSERT_TRUE(spDecl->AssignElement(3, 7, QmDX8VSDeclaration::INPUT_TEXTURE0, 1, 0));
    EXPECT_EQ(Tokens(), (std::vector<std::uint32_t>{0x20000000, 0x40020000, 0x40020003, 0x40010007, 0xFFFFFFFF}));
    EXPECT_EQ(spDecl->GetStream(0).m_kEntries[3].m_uiOffset, 24u);
    EXPECT_EQ(spDecl->GetStream(0).m_uiStride, 32u);
    EXPECT_FALSE(spDecl->IsChanged());
    // Bone indices are four bytes whatever type is asked; a one-float entry adds 4 bytes.
    ASSERT_TRUE(spDecl->AssignElement(0, 5, QmDX8VSDeclaration::INPUT_BONE_INDICES, 0, 1));
    ASSERT_TRUE(spDecl->AssignElement(1, 6, QmDX8VSDeclaration::INPUT_COLOR, 0, 1));
    const std::vector<std::uint32_t> kTokens = Tokens();
    // Stream token and three elements, stream token and two elements, then the end token: 4 + 3 +
    // 1 = 8. The second stream starts at index 4, where the end token stood before.
    ASSERT_EQ(kTokens.size(), 8u);
    EXPECT_EQ(kTokens[4], 0x20000001u);
    EXPECT_EQ(kTokens[5], 0x40040005u);
    EXPECT_EQ(spDecl->GetStream(1).m_uiStride, 8u);
    EXPECT_FALSE(spDecl->AssignElement(4, 0, 0, 2, 0)) << "entry out of range";
    EXPECT_FALSE(spDecl->RemoveStreamElements(2));
}

TEST_F(DX8Declaration, WithoutValidEntriesThereIsNoShaderAndTheRendererFallsBack) {
    EXPECT_TRUE(Tokens().empty());
    ASSERT_TRUE(spDecl->AssignElement(0, 0, QmDX8VSDeclaration::INPUT_NONE, 2, 0));
    EXPECT_EQ(spDecl->GetTokenStream(), nullptr) << "an entry without input is not valid";
    EXPECT_TRUE(spDecl->IsChanged()) << "counted again next time";
    // Arbitrary starting values show what a refusal touches: the handle is set to 0 but the stride
    // keeps its 55, so a caller must go by the answer and not by the stride.
    std::uint32_t uiHandle = 77, uiStride = 55;
    EXPECT_FALSE(spDecl->GetStreamLayout(uiHandle, uiStride, 0));
    EXPECT_EQ(uiHandle, 0u);
    EXPECT_EQ(uiStride, 55u);
    EXPECT_TRUE(kFix.spScript->Calls("CreateVertexShader").empty());
}

TEST_F(DX8Declaration, ShaderCachesByIndexAndTheirLookUps) {
    ASSERT_TRUE(spDecl->AssignElement(0, 0, QmDX8VSDeclaration::INPUT_POSITION, 2, 0));
    static const std::uint32_t s_auiFunction[] = {0xFFFE0101, 0x0000FFFF};
    std::uint32_t uiHandle = 0, uiStride = 0;
    // No shader has been made yet in this test, so the handle shows that asking for the layout
    // creates the one at index 0.
    ASSERT_TRUE(spDecl->GetStreamLayout(uiHandle, uiStride, 0));
    EXPECT_NE(uiHandle, 0u);
    EXPECT_EQ(uiStride, 12u);
    EXPECT_NE(spDecl->MakeVertexShader(s_auiFunction, 0, 1), 0u);
    // The fault strikes the next creation, leaving index 2 without a shader. The look-up from 3
    // then has to pass both 3 and 2 before it finds index 1.
    kFix.spScript->m_kFaults.push_back({"CreateVertexShader", 1, E_FAIL});
    EXPECT_EQ(spDecl->MakeVertexShader(s_auiFunction, 0, 2), 0u);
    EXPECT_EQ(spDecl->GetVertexShaderHandle(2), 0u);
    EXPECT_EQ(spDecl->FindVertexShader(3), spDecl->GetVertexShaderHandle(1)) << "nearest lower index with a shader";
    EXPECT_EQ(spDecl->FindPixelShader(0), 0u);
    spDecl->StorePixelShaderHandle(0x55, 1);
    EXPECT_EQ(spDecl->FindPixelShader(4), 0x55u);
    // Removing every entry rebuilds nothing: the earlier shader and stride stay in use.
    spDecl->RemoveStreamElements(0);
    // Differs from a declaration that never had a valid entry, which answers false here: once a
    // shader exists it outlasts its entries.
    ASSERT_TRUE(spDecl->GetStreamLayout(uiHandle, uiStride, 0));
    EXPECT_EQ(uiStride, 12u);
}

TEST_F(DX8Declaration, PacksAGeometryThroughItsElements) {
    ASSERT_TRUE(spDecl->AssignElement(0, 0, QmDX8VSDeclaration::INPUT_POSITION, 2, 0));
    ASSERT_TRUE(spDecl->AssignElement(1, 5, QmDX8VSDeclaration::INPUT_COLOR, 4, 0));
    auto* pkVertices = new QmPoint3[3]{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    auto* pkColors = new QmRGBA[3]{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    auto* pusTris = new std::uint16_t[3]{0, 1, 2};
    QmRef<QmTriShapeData> spData = new QmTriShapeData(3, pkVertices, nullptr, pkColors, nullptr, 1, pusTris);
    QmDX8BufferGroup* pkGroup = spRenderer->GetGeometryPath()->m_pkDefaultGroup;
    // Registering comes first because it attaches the renderer's record to the geometry, and
    // PackStream leaves the stride and shader handle in that record.
    spRenderer->GetGeometryPath()->m_spGroups->AddGeometry(pkGroup, spData, nullptr);
    auto* R = static_cast<QmDX8DrawableBuffers*>(spData->GetRendererData());
    ASSERT_NE(R, nullptr);
    QmDX8VertexSpan* pkChunk = spDecl->PackStream(spData, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(pkChunk, nullptr);
    // PackStream answers the span and the caller enters it in the record.
    R->m_pkChunk = pkChunk;
    // 12 bytes of position plus a 4-byte packed colour.
    EXPECT_EQ(R->m_uiVertexStride, 16u);
    EXPECT_EQ(R->m_uiFVF, spDecl->GetVertexShaderHandle(0)) << "the shader stands where the format would";
    std::uint8_t* puc = nullptr;
    // Locks only this span, from its own offset: 3 vertices * 16 bytes = 48. Vertex 1's y is then
    // at byte 16 + 4, and vertex 2's colour at 32 + 12, opaque blue.
    ASSERT_EQ(pkChunk->m_pkVB->Lock(pkChunk->m_uiOffset, 48, &puc, 0), D3D_OK);
    EXPECT_EQ(ReadAt<float>(std::vector<std::uint8_t>(puc, puc + 48), 16 + 4), 5.0f);
    EXPECT_EQ(ReadAt<std::uint32_t>(std::vector<std::uint8_t>(puc, puc + 48), 32 + 12), 0xFF0000FFu);
    pkChunk->m_pkVB->Unlock();
    // A pre-locked range is written in place and the given span answered.
    std::vector<std::uint8_t> kLocked(48, 0);
    EXPECT_EQ(spDecl->PackStream(spData, nullptr, nullptr, nullptr, pkChunk, 0, kLocked.data()), pkChunk);
    EXPECT_EQ(ReadAt<float>(kLocked, 32), 7.0f);
}

// A state whose renderer-specific data carries a declaration draws through its shader; without
// a shader (no valid entry) the same draw falls back to the vertex format.
TEST_F(DX8Declaration, RendererDrawsThroughTheStatesDeclarationOrFallsBack) {
    auto* pkVertices = new QmPoint3[3]{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    auto* pusTris = new std::uint16_t[3]{0, 1, 2};
    QmRef<QmTriShapeData> spData = new QmTriShapeData(3, pkVertices, nullptr, nullptr, nullptr, 1, pusTris);
    QmRef<QmPropertyState> spState = new QmPropertyState;
    auto* pkSpecific = new QmRendererSpecificProperty;
    auto* pkData = new QmDX8PlannerData(nullptr);
    // The declaration has no entries yet, so the first draw meets one that can give no shader and
    // must take the vertex format instead.
    pkData->SetDeclaration(spDecl);
    pkSpecific->SetData(pkData);
    spState->SetAt(QmProperty::RENDERER_SPECIFIC, pkSpecific);
    spRenderer->SetCurrentPropertyState(spState);
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    kFix.spScript->ClearLog();
    spRenderer->DrawTriShape(spData, nullptr, QmXform(), QmBoundSphere());
    EXPECT_TRUE(kFix.spScript->Calls("CreateVertexShader").empty());
    EXPECT_EQ(kFix.spScript->Calls("SetVertexShader").back().substr(0, 18), "SetVertexShader 0x") << "a vertex format";
    // Skips the 16 characters of "SetVertexShader " and parses the hexadecimal value. The size
    // tells the two uses apart: formats here stay below 0x10000, while the shader handle further
    // down is 0x10001.
    EXPECT_LT(std::stoul(kFix.spScript->Calls("SetVertexShader").back().substr(16), nullptr, 16), 0x10000ul);
    // The first draw packed the vertices for the vertex format. Dropping that data makes the next
    // draw pack afresh, through the declaration's elements.
    QmRenderer::NotifyDropGeometryData(spData);
    ASSERT_TRUE(spDecl->AssignElement(0, 0, QmDX8VSDeclaration::INPUT_POSITION, 2, 0));
    kFix.spScript->ClearLog();
    spRenderer->DrawTriShape(spData, nullptr, QmXform(), QmBoundSphere());
    // The shader is made by the draw itself and not by AssignElement, as the log was cleared after
    // the entry was set.
    ASSERT_EQ(kFix.spScript->Calls("CreateVertexShader").size(), 1u);
    EXPECT_EQ(kFix.spScript->Calls("CreateVertexShader").front(), "CreateVertexShader 3 fixed 0x0");
    EXPECT_EQ(kFix.spScript->Calls("SetVertexShader").back(), "SetVertexShader 0x10001");
    EXPECT_EQ(kFix.spScript->Calls("DrawIndexedPrimitive").size(), 1u);
    spRenderer->CloseFrame();
    // spState is a local that goes before TearDown runs, so the renderer is told to let go of it
    // here.
    spRenderer->SetCurrentPropertyState(nullptr);
}

}  // namespace

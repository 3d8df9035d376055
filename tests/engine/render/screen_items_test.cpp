// Screen polygons and screen textures: their records, their scene-file form, the camera lists
// that hold and draw them, and their drawing through the DX8 renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/dx8_test_device.h"
#include "engine/render/gl_test_renderer.h"
#include "engine/render/qm_dx8_buffer_group.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/render/qm_screen_polygon.h"
#include "engine/render/qm_screen_texture.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_recording_renderer.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qmf_bytes.h"

namespace {

// Full intensity in each channel, so this tint cannot darken or recolour a rectangle in tests that
// are about something else.
const QmRGBA WHITE(1.0f, 1.0f, 1.0f, 1.0f);

// Builds a record for tests where only place and width matter; the height is the same 4 for each.
// The order is top before left, as in AppendRect, so Rect(1, 2, 30) lies in row 1, column 2.
QmScreenTexture::ScreenRect Rect(std::int16_t sTop, std::int16_t sLeft, std::uint16_t usWidth) {
    QmScreenTexture::ScreenRect k;
    k.m_sScreenTop = sTop;
    k.m_sScreenLeft = sLeft;
    k.m_usWidth = usWidth;
    k.m_usHeight = 4;
    k.m_kTint = WHITE;
    return k;
}

// Spreads a record over the arguments of AppendRect. Both coordinate pairs go top first, then
// left; the shared integer types would let a swapped pair compile.
void Append(QmScreenTexture& kTexture, const QmScreenTexture::ScreenRect& k) {
    kTexture.AppendRect(k.m_sScreenTop, k.m_sScreenLeft, k.m_usWidth, k.m_usHeight, k.m_usTextureTop,
                        k.m_usTextureLeft, k.m_kTint);
}

// The objects of a saved file, loaded again.
QmObject* SaveAndLoadTop(QmObject* pkTop, QmStream& kLoaded) {
    // The object returned is a raw pointer taken from kLoaded. That stream therefore belongs to
    // the caller, who keeps it in scope for as long as the object is used; kSave can go at the end
    // of this function.
    QmStream kSave;
    kSave.InsertTopObject(pkTop);
    unsigned char* pucBytes = nullptr;
    std::uint32_t uiSize = 0;
    // EXPECT and not ASSERT, because ASSERT macros return without a value and this function has to
    // return one.
    EXPECT_TRUE(kSave.SaveToMemory(pucBytes, uiSize));
    // The result is kept so that the byte array, which the caller of SaveToMemory must free, is
    // deleted before anything is checked.
    const bool bLoaded = kLoaded.LoadFromMemory(pucBytes, uiSize);
    delete[] pucBytes;
    EXPECT_TRUE(bLoaded);
    // A failed load or an empty file gives null, so each caller asserts on the result before using
    // it.
    return bLoaded && kLoaded.TopObjectCount() ? kLoaded.TopObjectAt(0) : nullptr;
}

// --- Records and files ------------------------------------------------------------------------

TEST(ScreenTexture, EraseMovesLaterRectanglesDownAndClearKeepsCapacity) {
    // No image is needed to test the list of rectangles. The object lives on the stack, so it must
    // not be given to a QmRef, which would try to delete it at the last release.
    QmScreenTexture kTexture(nullptr);
    // AppendRect answers the index of the new rectangle. Each top equals its index, which lets the
    // checks below tell which rectangle ended up in which slot.
    for (std::int16_t i = 0; i < 3; ++i) EXPECT_EQ(kTexture.AppendRect(i, 0, 8, 8, 0, 0, WHITE), std::uint32_t(i));
    // Tops 0, 1, 2 become 1, 2: the order is kept, and the last rectangle is not simply moved into
    // the gap.
    kTexture.EraseRect(0);
    ASSERT_EQ(kTexture.GetRectCount(), 2u);
    EXPECT_EQ(kTexture.GetRect(0).m_sScreenTop, 1);
    EXPECT_EQ(kTexture.GetRect(1).m_sScreenTop, 2);
    kTexture.EraseRect(2);  // past the last: ignored
    EXPECT_EQ(kTexture.GetRectCount(), 2u);
    kTexture.ClearRects();
    EXPECT_EQ(kTexture.GetRectCount(), 0u);
    // After a clear the indices start from 0 again.
    EXPECT_EQ(kTexture.AppendRect(9, 9, 1, 1, 0, 0, WHITE), 0u);
}

TEST(ScreenTexture, RectanglesDifferingOnlyInWidthAreNotTheSame) {
    QmRef<QmScreenTexture> spA = new QmScreenTexture(nullptr);
    Append(*spA, Rect(1, 2, 30));
    // MakeDuplicate answers a base pointer to a new object; the QmRef takes it over at once so
    // that it is released at the end of the test.
    QmRef<QmScreenTexture> spCopy = static_cast<QmScreenTexture*>(spA->MakeDuplicate());
    EXPECT_TRUE(spA->IsSameAs(spCopy));
    EXPECT_EQ(spCopy->GetTexturing(), spA->GetTexturing()) << "the texturing property is shared";
    // Only the copy's rectangle changes, from width 30 to 31. The two objects were equal a moment
    // ago, so the width alone must make the comparison fail, and the original must have a
    // rectangle list of its own.
    spCopy->GetRect(0).m_usWidth = 31;
    EXPECT_FALSE(spA->IsSameAs(spCopy));
}

// The record's bytes laid out field by field: rectangle count, per rectangle top, left, width,
// height, texture top, texture left (2 bytes each) and the tint as four floats, then the link
// index of the texturing property.
TEST(ScreenTexture, FileFormIsTheRectanglesThenTheTexturingLink) {
    QmRef<QmScreenTexture> spTexture = new QmScreenTexture(nullptr);
    // Each field has a different value, so two fields written in the wrong order would show. The
    // top is negative to cover the sign, and 700 does not fit in one byte, so both bytes of the
    // left edge count.
    spTexture->AppendRect(-3, 700, 16, 8, 5, 6, QmRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    QmStream kSave;
    kSave.InsertTopObject(spTexture);
    unsigned char* pucBytes = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBytes, uiSize));
    QmfBytes kExpected;
    // Two objects are in the file, the screen texture and its texturing property, which is why the
    // header says 2. The 1 after the type name is the rectangle count.
    kExpected.Header(0x0401000C, 2).Counted("QmScreenTexture").U32(1);
    // One rectangle takes 28 bytes: six fields of 2 bytes and four floats. The closing 1 links to
    // the second object of the file, since links count from 0.
    kExpected.I16(-3).I16(700).U16(16).U16(8).U16(5).U16(6).Floats({0.25f, 0.5f, 0.75f, 1.0f}).I32(1);
    // Only the start of the file is compared, because the texturing property's own record follows.
    // This check comes first so that memcmp cannot read past the saved bytes.
    ASSERT_GE(uiSize, kExpected.Size());
    EXPECT_EQ(std::memcmp(pucBytes, kExpected.Data(), kExpected.Size()), 0);
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(pucBytes, uiSize));
    delete[] pucBytes;
    auto* pkLoaded = QmDynamicCast<QmScreenTexture>(kLoad.TopObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_TRUE(pkLoaded->IsSameAs(spTexture));
    // The property made by the constructor comes back through the link with its apply mode intact.
    EXPECT_EQ(pkLoaded->GetTexturing()->GetApplyMode(), std::uint32_t(QmTexturingProperty::APPLY_REPLACE));
}

TEST(ScreenPolygon, SavedAndLoadedKeepsAbsentArraysAbsent) {
    const QmPoint3 akVertices[3] = {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}};
    const QmRGBA akColors[3] = {WHITE, WHITE, QmRGBA(1, 0, 0, 1)};
    // Coordinates are absent and colours present, so the two cases are tested in one polygon. The
    // third colour differs from the others, which makes it the useful one to compare after
    // loading.
    QmRef<QmScreenPolygon> spPolygon = new QmScreenPolygon(3, akVertices, nullptr, akColors);
    auto* pkAlpha = new QmAlphaProperty;
    pkAlpha->SetAlphaBlending(true);
    spPolygon->AttachProperty(pkAlpha);
    // Declared here and not inside the helper, since pkLoaded points to an object of this stream
    // until the end of the test.
    QmStream kLoad;
    auto* pkLoaded = QmDynamicCast<QmScreenPolygon>(SaveAndLoadTop(spPolygon, kLoad));
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_EQ(pkLoaded->GetTextures(), nullptr);
    ASSERT_NE(pkLoaded->GetColors(), nullptr);
    EXPECT_EQ(pkLoaded->GetColors()[2], akColors[2]);
    EXPECT_TRUE(pkLoaded->IsSameAs(spPolygon));
    EXPECT_TRUE(static_cast<QmAlphaProperty*>(pkLoaded->GetRenderState()->GetAt(QmProperty::ALPHA))->GetAlphaBlending());
    // Replacing a property that is not the polygon's leaves it; its own goes back to the default.
    pkLoaded->ReplaceWithDefault(pkAlpha);
    // The loaded polygon has an alpha property of its own, equal to pkAlpha but at another
    // address. The match is by address, so the call above finds nothing to replace.
    EXPECT_NE(pkLoaded->GetRenderState()->GetAt(QmProperty::ALPHA), QmProperty::DefaultInstance(QmProperty::ALPHA));
    spPolygon->ReplaceWithDefault(pkAlpha);
    EXPECT_EQ(spPolygon->GetRenderState()->GetAt(QmProperty::ALPHA), QmProperty::DefaultInstance(QmProperty::ALPHA));
}

// Files before 4.1.0.0 store the two array flags in four bytes; any non-zero value counts.
TEST(ScreenPolygon, OldFileFourByteFlagReadsTheCoordinates) {
    QmfBytes kFile;
    kFile.Header(0x04000002, 1, "Quellmarin File Format, Version 4.0.0.2").Counted("QmScreenPolygon").U16(3);
    // Nine floats are the three vertices. The flag 0x100 has a zero low byte, so a reader that
    // took one byte, or only tested the lowest, would miss the coordinates. Six floats follow for
    // the three coordinate pairs.
    kFile.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).U32(0x00000100).Floats({0.5f, 0.25f, 1, 0, 0, 1});
    kFile.U32(0).U32(0);  // no colours, no properties
    // The file ends with its list of top objects: one entry, object 0.
    kFile.U32(1).I32(0);
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(kFile.Data(), kFile.Size()));
    auto* pkPolygon = QmDynamicCast<QmScreenPolygon>(kLoad.TopObjectAt(0));
    ASSERT_NE(pkPolygon, nullptr);
    ASSERT_NE(pkPolygon->GetTextures(), nullptr);
    EXPECT_EQ(pkPolygon->GetTextures()[0], QmPoint2D(0.5f, 0.25f));
    EXPECT_EQ(pkPolygon->GetColors(), nullptr);
}

// A vertex count larger than the rest of the file is refused, not allocated and read past.
TEST(ScreenPolygon, VertexCountBeyondTheFileIsRefused) {
    QmfBytes kFile;
    // 60000 vertices of 12 bytes would need 720000 bytes, but a single vertex follows. With a
    // count of 1 the same bytes would form a whole record, so the count is the only thing wrong
    // with this file.
    kFile.Header(0x0401000C, 1).Counted("QmScreenPolygon").U16(60000).Floats({0, 0, 0}).U8(0).U8(0).U32(0);
    kFile.U32(1).I32(0);
    QmStream kLoad;
    EXPECT_FALSE(kLoad.LoadFromMemory(kFile.Data(), kFile.Size()));
}

// --- The camera's screen items ------------------------------------------------------------------

TEST(CameraScreenItems, KeptSavedDuplicatedAndDrawnAfterTheScene) {
    QmRef<QmCamera> spCamera = new QmCamera;
    const QmPoint3 akVertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    QmRef<QmScreenPolygon> spPolygon = new QmScreenPolygon(3, akVertices, nullptr, nullptr);
    QmRef<QmScreenTexture> spTexture = new QmScreenTexture(nullptr);
    // One rectangle is enough to make the list non-empty, so that losing its contents would show
    // in the comparisons below.
    Append(*spTexture, Rect(1, 1, 2));
    spCamera->AttachScreenPolygon(spPolygon);
    spCamera->AttachScreenTexture(spTexture);
    QmStream kLoad;
    auto* pkLoaded = QmDynamicCast<QmCamera>(SaveAndLoadTop(spCamera, kLoad));
    ASSERT_NE(pkLoaded, nullptr);
    ASSERT_EQ(pkLoaded->GetScreenPolygonCount(), 1u);
    ASSERT_EQ(pkLoaded->GetScreenTextureCount(), 1u);
    EXPECT_TRUE(pkLoaded->IsSameAs(spCamera));
    QmRef<QmCamera> spCopy = static_cast<QmCamera*>(spCamera->MakeDuplicate());
    ASSERT_EQ(spCopy->GetScreenPolygonCount(), 1u);
    // The addresses must differ while IsSameAs still holds: the copy has its own polygon with
    // equal contents.
    EXPECT_NE(spCopy->GetScreenPolygon(0), spPolygon.Get()) << "duplicated, not shared";
    EXPECT_TRUE(spCopy->IsSameAs(spCamera));

    // This renderer draws nothing and records the name of each call, so the order of drawing can
    // be read from the list.
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    spCamera->SetRenderer(spRenderer);
    spCamera->RenderScene();
    const std::vector<std::string> kNames = spRenderer->Names();
    // A name that was not recorded gives the size of the list. A missing polygon or texture draw
    // is therefore not less than what it is compared with, and its check fails.
    const auto Index = [&](const char* pc) { return std::find(kNames.begin(), kNames.end(), pc) - kNames.begin(); };
    EXPECT_LT(Index("DrawScreenPolygon"), Index("DrawScreenTexture"));
    EXPECT_LT(Index("DrawScreenTexture"), Index("CloseFrame"));
    // Detaching clears the slot; an item that is not there is ignored.
    spCamera->DetachScreenPolygon(spPolygon);
    // The second call is the one that finds nothing to detach.
    spCamera->DetachScreenPolygon(spPolygon);
    // Forgets the first rendering, so the counts below belong to the second one alone.
    spRenderer->ClearCalls();
    spCamera->RenderScene();
    EXPECT_EQ(spRenderer->CountOf("DrawScreenPolygon"), 0u);
    EXPECT_EQ(spRenderer->CountOf("DrawScreenTexture"), 1u);
    spCamera->SetRenderer(nullptr);
}

// A file before 4.1.0.4 has no screen-texture list after the screen polygons.
TEST(CameraScreenItems, OldFileHasNoScreenTextureList) {
    QmfBytes kFile;
    kFile.Header(0x04010003, 1, "Quellmarin File Format, Version 4.1.0.3").Counted("QmCamera").Named("c");
    // After the scene-object part come the six frustum values, the four viewport values, one
    // float, a link of -1 for no object, and a screen-polygon count of 0. The camera's record ends
    // there.
    kFile.Spatial(0).Floats({-0.5f, 0.5f, 0.5f, -0.5f, 1, 2}).Floats({0, 1, 1, 0}).F32(1).I32(-1).U32(0);
    // The list of top objects follows directly. A reader that still expected screen textures would
    // take this 1 as their count and go wrong from there.
    kFile.U32(1).I32(0);
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(kFile.Data(), kFile.Size()));
    auto* pkCamera = QmDynamicCast<QmCamera>(kLoad.TopObjectAt(0));
    ASSERT_NE(pkCamera, nullptr);
    EXPECT_EQ(pkCamera->GetScreenTextureCount(), 0u);
}

// --- Drawing on the recording device -----------------------------------------------------------

struct DX8ScreenItems : ::testing::Test {
    // Holds the recording device and its script. It is declared before the renderer, so it
    // outlives it when the fixture is destroyed.
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer;

    void SetUp() override {
        spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        // Near 2 and far 10 are used by the polygon test to work out its depths; changing them
        // here changes the numbers expected there.
        spRenderer->SetCameraView(QmPoint3(0, 0, 0), QmPoint3(1, 0, 0), QmPoint3(0, 1, 0), QmPoint3(0, 0, 1),
                                  QmCamera::Frustum{-0.5f, 0.5f, 0.5f, -0.5f, 2.0f, 10.0f}, QmCamera::Viewport{});
        // The frame has to be open because the renderer ignores screen items outside one.
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        // Drops the calls made by creation and setup, so each test sees only what its own draws
        // do.
        kFix.spScript->ClearLog();
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, and the renderer may then be
        // null.
        if (spRenderer) {
            spRenderer->CloseFrame();
            // Lets go of the property state that the last draw left current before the renderer
            // itself is released.
            spRenderer->SetCurrentPropertyState(nullptr);
        }
        spRenderer = nullptr;
    }
    // Answers the logged calls that begin with kPrefix, in order. A blank at the end of the
    // prefix, as in "SetTransform 3 ", keeps out longer numbers that begin with the same digit.
    std::vector<std::string> Log(const std::string& kPrefix) { return kFix.spScript->Calls(kPrefix); }
    // The vertices of a record, as floats.
    static std::vector<float> Vertices(const QmDX8DrawableBuffers* R) {
        // The lock covers just this record's part of the vertex buffer, starting at its offset, so
        // the first float read is the first vertex's x even when the buffer is shared.
        std::uint8_t* puc = nullptr;
        EXPECT_TRUE(SUCCEEDED(R->m_pkChunk->m_pkVB->Lock(R->m_pkChunk->m_uiOffset, R->m_pkChunk->m_uiSize, &puc, 0)));
        // Four bytes per element, whatever they hold. A colour word also lands in one of these
        // floats and must be taken out as bits, not as a number.
        std::vector<float> kFloats(R->m_pkChunk->m_uiSize / 4);
        std::memcpy(kFloats.data(), puc, kFloats.size() * 4);
        R->m_pkChunk->m_pkVB->Unlock();
        return kFloats;
    }
};

TEST_F(DX8ScreenItems, TextureRectanglesArePixelQuadsWrappedIntoTheTarget) {
    // Width and height differ, so dividing by the wrong one shows, and both are powers of two,
    // which keeps the expected coordinates exact.
    QmRef<QmPixelData> spImage = new QmPixelData(64, 32, QmPixelFormat::COLOR_ALPHA_32, 1);
    QmRef<QmSourceTexture> spImageTexture = QmSourceTexture::Create(spImage, QmTexture::FormatPrefs());
    ASSERT_NE(spImageTexture, nullptr);
    QmRef<QmScreenTexture> spTexture = new QmScreenTexture(spImageTexture);
    // Top 5, left -10, 20 wide, 10 high, texture origin top 2, left 3. That gives u from 3/64 to
    // 23/64 and v from 2/32 to 12/32, as listed below.
    spTexture->AppendRect(5, -10, 20, 10, 2, 3, QmRGBA(1.0f, 0.0f, 0.0f, 0.5f));
    spTexture->AppendRect(-1, 100, 1, 1, 0, 0, WHITE);
    spRenderer->DrawScreenTexture(spTexture);
    const QmDX8DrawableBuffers* R = spTexture->GetRendererData();
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->m_uiFVF, std::uint32_t(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    // 16 bytes of position with rhw, 4 of colour and 8 of texture coordinates: seven floats' worth
    // per vertex.
    ASSERT_EQ(R->m_uiVertexStride, 28u);
    const std::vector<float> kV = Vertices(R);
    ASSERT_EQ(kV.size(), 8u * 7u);
    // x, y, z, rhw, colour word, u, v per vertex; corners top-left, bottom-left, top-right,
    // bottom-right. Left -10 on a 640-pixel target is 630; top -1 on 480 rows is 479.
    const float afCorners[8][4] = {{629.5f, 4.5f, 3 / 64.0f, 2 / 32.0f},  {629.5f, 14.5f, 3 / 64.0f, 12 / 32.0f},
                                   {649.5f, 4.5f, 23 / 64.0f, 2 / 32.0f}, {649.5f, 14.5f, 23 / 64.0f, 12 / 32.0f},
                                   {99.5f, 478.5f, 0, 0},                 {99.5f, 479.5f, 0, 1 / 32.0f},
                                   {100.5f, 478.5f, 1 / 64.0f, 0},        {100.5f, 479.5f, 1 / 64.0f, 1 / 32.0f}};
    // Positions are half a pixel less than the whole numbers, since Direct3D 8 has pixel centres
    // at whole coordinates. Left 630 becomes 629.5 and right 650 becomes 649.5. The wrap moves the
    // whole rectangle, so its right edge may pass 640.
    for (int v = 0; v < 8; ++v) {
        SCOPED_TRACE(v);
        EXPECT_FLOAT_EQ(kV[v * 7 + 0], afCorners[v][0]);
        EXPECT_FLOAT_EQ(kV[v * 7 + 1], afCorners[v][1]);
        EXPECT_EQ(kV[v * 7 + 2], 0.0f);
        EXPECT_EQ(kV[v * 7 + 3], 1.0f);
        EXPECT_FLOAT_EQ(kV[v * 7 + 5], afCorners[v][2]);
        EXPECT_FLOAT_EQ(kV[v * 7 + 6], afCorners[v][3]);
    }
    std::uint32_t uiColor = 0;
    // Float 4 of the first vertex is its colour word; copying the bytes reads it without a
    // conversion.
    std::memcpy(&uiColor, &kV[4], 4);
    EXPECT_EQ(uiColor, 0x80FF0000u) << "tint as ARGB, alpha 0.5 rounded to 128";
    // Type 4 is a triangle list. Both rectangles go out in one call with 8 vertices and 4
    // triangles.
    EXPECT_EQ(Log("DrawIndexedPrimitive"), std::vector<std::string>{"DrawIndexedPrimitive 4 0 8 0 4"});
    // 0x144 is the vertex format checked above: 0x004 for XYZRHW, 0x040 for the diffuse colour and
    // 0x100 for one texture coordinate set.
    EXPECT_EQ(Log("SetVertexShader").back(), "SetVertexShader 0x144");
    // Unchanged: drawn again from the same buffers; changed: packed again.
    kFix.spScript->ClearLog();
    spRenderer->DrawScreenTexture(spTexture);
    EXPECT_TRUE(Log("CreateVertexBuffer").empty());
    EXPECT_EQ(Log("DrawIndexedPrimitive").size(), 1u);
    spTexture->GetRect(0).m_sScreenLeft = 10;
    // Marks the edit made through the reference, so that the next draw packs the vertices again.
    spTexture->SetChanged(1);
    spRenderer->DrawScreenTexture(spTexture);
    // The new left edge 10 less half a pixel.
    EXPECT_FLOAT_EQ(Vertices(spTexture->GetRendererData())[0], 9.5f);
    // Drawing clears the mark once the vertices are packed, so a further draw can use the buffers
    // as they are.
    EXPECT_EQ(spTexture->GetChanged(), 0);
}

TEST_F(DX8ScreenItems, PolygonIsAFanScaledByDepthUnderTheScreenProjection) {
    // The depths cover both ends and the middle of the range, because each one gives a different
    // scale.
    const QmPoint3 akVertices[4] = {{0.25f, 0.25f, 0.0f}, {0.75f, 0.25f, 0.5f}, {0.75f, 0.75f, 1.0f}, {0.25f, 0.75f, 0.0f}};
    QmRef<QmScreenPolygon> spPolygon = new QmScreenPolygon(4, akVertices, nullptr, nullptr);
    spPolygon->Draw(spRenderer);
    const QmDX8DrawableBuffers* R = spPolygon->GetRendererData();
    ASSERT_NE(R, nullptr);
    // Without colours and coordinates the vertices are bare positions, 3 floats each, hence the 12
    // floats below.
    EXPECT_EQ(R->m_uiFVF, std::uint32_t(D3DFVF_XYZ));
    EXPECT_EQ(R->m_ePrimitiveType, std::uint32_t(D3DPT_TRIANGLEFAN));
    // Four vertices make a fan of two triangles, drawn from vertex 0 without indices.
    EXPECT_EQ(Log("DrawPrimitive"), std::vector<std::string>{"DrawPrimitive 6 0 2"});
    // w = near + (far - near) z with near 2 and far 10; each vertex (w x, w y, w).
    const std::vector<float> kV = Vertices(R);
    ASSERT_EQ(kV.size(), 12u);
    // For depth 0.5, w is 2 + 8 * 0.5 = 6, so the second vertex (0.75, 0.25) is packed as (4.5,
    // 1.5, 6).
    const float afW[4] = {2.0f, 6.0f, 10.0f, 2.0f};
    for (int v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(kV[3 * v + 0], afW[v] * akVertices[v].x);
        EXPECT_FLOAT_EQ(kV[3 * v + 1], afW[v] * akVertices[v].y);
        EXPECT_FLOAT_EQ(kV[3 * v + 2], afW[v]);
    }
    // The screen projection around the draw: rows (2,0,0,0), (0,2,0,0), (-1,-1,f/(f-n),1),
    // (0,0,-fn/(f-n),0); then the camera's projection again.
    const std::vector<std::string> kProjections = Log("SetTransform 3 ");
    ASSERT_EQ(kProjections.size(), 2u);
    // With near 2 and far 10 the depth terms are 10 / 8 = 1.25 and -20 / 8 = -2.5. For the second
    // vertex, x becomes 2 * 4.5 - 6 = 3 and w is 6. The division gives 0.5, which is 2 * 0.75 - 1:
    // the scale by w cancels and the fraction stays in place at any depth.
    EXPECT_EQ(kProjections[0], "SetTransform 3 2 0 0 0 0 2 0 0 -1 -1 1.25 1 0 0 -2.5 0");
    // The second call must bring back another matrix, or later scene geometry would be drawn with
    // the screen projection.
    EXPECT_NE(kProjections[1], kProjections[0]);
    EXPECT_EQ(spRenderer->GetCurrentEffectState(), nullptr) << "a polygon draws without effects";
}

TEST_F(DX8ScreenItems, NothingOutsideAFrameAndDyingItemsLeaveTheirGroup) {
    const QmPoint3 akVertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    QmRef<QmScreenPolygon> spPolygon = new QmScreenPolygon(3, akVertices, nullptr, nullptr);
    QmRef<QmScreenTexture> spTexture = new QmScreenTexture(nullptr);
    Append(*spTexture, Rect(0, 0, 4));
    // Ends the frame that SetUp opened, so the two draws that follow come outside any frame.
    spRenderer->CloseFrame();
    spRenderer->DrawScreenPolygon(spPolygon);
    spRenderer->DrawScreenTexture(spTexture);
    // Not even buffers are made for an ignored draw.
    EXPECT_EQ(spPolygon->GetRendererData(), nullptr);
    EXPECT_EQ(spTexture->GetRendererData(), nullptr);
    // Opened again for the draws below; TearDown closes this one.
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    QmDX8BufferGroup* pkGroup = spRenderer->GetGeometryPath()->m_pkDefaultGroup;
    // Read before the items have buffers, so the check works with differences and not with
    // whatever the group already holds.
    const std::uint32_t uiBefore = pkGroup->GetUseCount();
    spRenderer->DrawScreenPolygon(spPolygon);
    spRenderer->DrawScreenTexture(spTexture);
    // Each item takes one place in the group for its buffers.
    EXPECT_EQ(pkGroup->GetUseCount(), uiBefore + 2);
    // These are the last references, so both items are destroyed here, while the renderer is still
    // alive and the frame open. Their buffers must leave the group with them.
    spPolygon = nullptr;
    spTexture = nullptr;
    EXPECT_EQ(pkGroup->GetUseCount(), uiBefore);
}

// --- On OpenGL ----------------------------------------------------------------------------------

// Texel (x, y) of the 8 x 8 test texture, opaque.
std::uint32_t Texel(int x, int y) { return 0xFF000000u | std::uint32_t(30 * x) << 16 | std::uint32_t(30 * y) << 8 | 0x40u; }

// A screen texture lands texel for pixel at its place (texture origin and wrap honoured); a
// screen polygon covers its viewport fractions.
TEST(ScreenItemsOnOpenGL, TexelsLandOnPixelsAndPolygonsCoverTheirFractions) {
    GLTestRenderer kGL(40, 20);
    ASSERT_TRUE(kGL);
    QmDX8Renderer* spRenderer = kGL.Get();
    {
        QmRef<QmPixelData> spImage = new QmPixelData(8, 8, QmPixelFormat::COLOR_ALPHA_32, 1);
        // Pixel data rows are red, green, blue, alpha bytes.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Red grows with x and green with y, in steps of 30, so each texel has its own
                // colour and a shift by one shows. The largest value, 30 * 7 = 210, still fits in
                // a byte.
                const std::uint32_t c = Texel(x, y);
                std::uint8_t* p = spImage->GetPixels() + (y * 8 + x) * 4;
                p[0] = std::uint8_t(c >> 16);
                p[1] = std::uint8_t(c >> 8);
                p[2] = std::uint8_t(c);
                p[3] = 0xFF;
            }
        QmTexture::FormatPrefs kPrefs;
        kPrefs.m_eMipmapMode = 0;
        QmRef<QmSourceTexture> spSource = QmSourceTexture::Create(spImage, kPrefs);
        QmRef<QmScreenTexture> spTexture = new QmScreenTexture(spSource);
        spTexture->AppendRect(6, 10, 4, 3, 1, 2, WHITE);  // texels (2..5, 1..3) at pixels (10..13, 6..8)
        spTexture->AppendRect(0, -2, 2, 2, 0, 0, WHITE);  // left -2: pixels 38..39
        // x from 0.5 to 1 and y from 0 to 0.5 on a 40 x 20 target are columns 20 to 39 and rows 10
        // to 19, counted from the top.
        const QmPoint3 akQuad[4] = {{0.5f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}, {1.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
        QmRef<QmScreenPolygon> spPolygon = new QmScreenPolygon(4, akQuad, nullptr, nullptr);
        // The grey has a blue of 0x7F where the texels have 0x40, so an uncovered pixel cannot
        // pass for a texel.
        spRenderer->SetClearColor(QmRGB(0.5f, 0.5f, 0.5f));
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        ASSERT_TRUE(spRenderer->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH));
        spRenderer->SetCameraView(QmPoint3(0, 0, 0), QmPoint3(1, 0, 0), QmPoint3(0, 1, 0), QmPoint3(0, 0, 1),
                                  QmCamera::Frustum{-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f}, QmCamera::Viewport{});
        spPolygon->Draw(spRenderer);
        spRenderer->DrawScreenTexture(spTexture);
        spRenderer->CloseFrame();
        const std::vector<std::uint32_t> kShot = kGL.Capture();
        ASSERT_EQ(kShot.size(), 40u * 20u);
        // Captured rows run from the top, 40 pixels each.
        const auto At = [&](int x, int y) { return kShot[std::size_t(y) * 40 + std::size_t(x)]; };
        // The alpha byte is masked off, since captured pixels are compared as 0xRRGGBB.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(At(10 + x, 6 + y), Texel(2 + x, 1 + y) & 0xFFFFFF) << x << "," << y;
        const std::uint32_t BACKGROUND = 0x7F7F7F;  // 0.5 of 255, truncated
        // One pixel left of the rectangle, then one pixel past its lower right corner: it must not
        // be larger than asked.
        EXPECT_EQ(At(9, 6), BACKGROUND);
        EXPECT_EQ(At(14, 9), BACKGROUND);
        // Left -2 wraps to column 38, and the second check reaches the last column and the next
        // row.
        EXPECT_EQ(At(38, 0), Texel(0, 0) & 0xFFFFFF);
        EXPECT_EQ(At(39, 1), Texel(1, 1) & 0xFFFFFF);
        // The polygon covers the lower right quarter (y up in viewport fractions).
        EXPECT_NE(At(30, 15), BACKGROUND);
        // The first pixel of the covered quarter; the next two checks lie just above it and just
        // left of it.
        EXPECT_NE(At(20, 10), BACKGROUND);
        EXPECT_EQ(At(30, 9), BACKGROUND);
        EXPECT_EQ(At(19, 15), BACKGROUND);
    }
}

}  // namespace

// Pixel formats, palettes, pixel data and source textures.

#include <gtest/gtest.h>

#include "engine/render/qm_pixel_data.h"
#include "engine/render/qm_source_cube_map.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_recording_renderer.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qmf_bytes.h"

namespace {
// Saves one object and answers the bytes as a vector, so tests need not free the array from
// SaveToMemory themselves. The failure check is an EXPECT because the function returns a value.
std::vector<unsigned char> Save(QmObject* pkTop) {
    QmStream kStream;
    kStream.InsertTopObject(pkTop);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    EXPECT_TRUE(kStream.SaveToMemory(pucBuffer, uiSize));
    std::vector<unsigned char> kBytes(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    return kBytes;
}
}  // namespace

TEST(QmPixelData, LevelChains) {
    struct Case {
        std::uint32_t uiWidth;
        std::uint32_t uiHeight;
        std::uint32_t uiLevels;
    };
    // 256 x 64 halves through 128, 64, 32, 16, 8, 4 and 2 down to 1, nine levels in all. A side of
    // 48 is no power of two and gets one level, and a side of 0 gets none.
    for (const Case& kCase : {Case{256, 64, 9}, Case{256, 48, 1}, Case{0, 16, 0}, Case{1, 1, 1}}) {
        QmRef<QmPixelData> spData = new QmPixelData(kCase.uiWidth, kCase.uiHeight, QmPixelFormat::COLOR_ALPHA_32);
        EXPECT_EQ(spData->GetNumMipmapLevels(), kCase.uiLevels) << kCase.uiWidth << "x" << kCase.uiHeight;
    }
    QmRef<QmPixelData> spChain = new QmPixelData(256, 64, QmPixelFormat::COLOR_ALPHA_32);
    EXPECT_EQ(spChain->GetWidth(8), 1u);
    // The height reaches 1 at level 6 and stays there while the width goes on shrinking; 64 halved
    // eight times would otherwise be 0.
    EXPECT_EQ(spChain->GetHeight(8), 1u);
    QmRef<QmPixelData> spEmpty = new QmPixelData(0, 16, QmPixelFormat::COLOR_24);
    EXPECT_EQ(spEmpty->GetTotalSizeInBytes(), 0u);
}

TEST(QmPixelData, CompressedLevelSizesAndNoPixelAddresses) {
    // The levels are 4 x 4, 2 x 2 and 1 x 1. Compressed data comes in blocks of 4 x 4 pixels, so
    // each level takes one whole block: 8 bytes for DXT1 and 16 for DXT5.
    QmRef<QmPixelData> spDxt1 = new QmPixelData(4, 4, QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT1), 3);
    QmRef<QmPixelData> spDxt5 = new QmPixelData(4, 4, QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT5), 3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spDxt1->GetSizeInBytes(i), 8u);
        EXPECT_EQ(spDxt5->GetSizeInBytes(i), 16u);
    }
    // A pixel inside a compressed block has no address of its own, so the answer is null.
    EXPECT_EQ(spDxt1->PixelAddress(0, 0, 0), nullptr);
    QmRef<QmPixelData> spColor = new QmPixelData(4, 4, QmPixelFormat::COLOR_24, 1);
    // Pixel (1, 1) is the sixth of a row length of 4, so its offset is (1 * 4 + 1) * 3 = 15 bytes.
    EXPECT_EQ(spColor->PixelAddress(1, 1, 0), spColor->GetPixels() + 15);
}

TEST(QmPixelFormat, EqualityByPackedWords) {
    EXPECT_EQ(QmPixelFormat(0xFF, 0xFF00, 0xFF0000, 0xFF000000, 32), QmPixelFormat::COLOR_ALPHA_32);
    // Red and blue change places here while the sizes stay the same, so comparing bit counts alone
    // would not tell the formats apart.
    EXPECT_NE(QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0, 24), QmPixelFormat::COLOR_24);
    // Channels are numbered red, green, blue, alpha. Alpha has 8 bits, and blue with its mask
    // 0xFF0000 starts at bit 16.
    EXPECT_EQ(QmPixelFormat::COLOR_ALPHA_32.ChannelBits(3), 8u);
    EXPECT_EQ(QmPixelFormat::COLOR_ALPHA_32.ChannelShift(2), 16u);
    EXPECT_EQ(QmPixelFormat().GetPackedInfo(), QmPixelFormat::INDEXED_8.GetPackedInfo());
}

TEST(QmPixelData, RoundTripWithPalette) {
    QmRef<QmPixelData> spData = new QmPixelData(8, 4, QmPixelFormat::INDEXED_8, 0);
    // Neighbouring bytes differ, so a shifted or shortened block would not compare equal after
    // loading.
    for (std::uint32_t i = 0; i < spData->GetTotalSizeInBytes(); ++i) spData->GetPixels()[i] = static_cast<unsigned char>(i);
    QmPalette::Entry akEntries[256];
    // Red equals the index, which makes entry 200 recognisable in the loaded palette.
    for (int i = 0; i < 256; ++i) akEntries[i] = {static_cast<std::uint8_t>(i), 1, 2, 255};
    spData->SetPalette(new QmPalette(akEntries, true));
    const std::vector<unsigned char> kBytes = Save(spData);
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(kBytes.data(), static_cast<std::uint32_t>(kBytes.size())));
    QmPixelData* pkLoaded = QmDynamicCast<QmPixelData>(kLoad.TopObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_TRUE(pkLoaded->IsSameAs(spData));
    EXPECT_EQ(pkLoaded->GetPalette()->GetEntries()[200].m_ucRed, 200);
}

TEST(QmPalette, StoredCountIsIgnoredAndEveryEntryCompares) {
    QmfBytes kBytes;
    // The alpha flag is 7 to show that any non-zero byte counts as true. The stored count of 12
    // disagrees with the data on purpose.
    kBytes.Header(0x0401000C, 1).Counted("QmPalette").U8(7).U32(12);
    // 256 entries of 4 bytes each. A reader that believed the 12 would stop after 48 bytes and
    // take the rest for something else.
    for (int i = 0; i < 1024; ++i) kBytes.U8(static_cast<std::uint8_t>(i));
    kBytes.U32(1).I32(0);
    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromMemory(kBytes.Data(), kBytes.Size()));
    QmPalette* pkPalette = QmDynamicCast<QmPalette>(kStream.TopObjectAt(0));
    ASSERT_NE(pkPalette, nullptr);
    EXPECT_TRUE(pkPalette->GetAlpha());
    // The last byte of the table: 1023 cut to 8 bits is 255. Reading it back shows that the whole
    // table was loaded.
    EXPECT_EQ(pkPalette->GetEntries()[255].m_ucAlpha, 255);
    QmRef<QmPalette> spCopy = new QmPalette(*pkPalette);
    EXPECT_TRUE(spCopy->IsSameAs(pkPalette));
    // One bit of one channel in the middle of the table, so a comparison that looks only at the
    // first entries would miss it.
    spCopy->GetEntries()[100].m_ucBlue ^= 1;
    EXPECT_FALSE(spCopy->IsSameAs(pkPalette));
}

TEST(QmPixelData, LevelsOutsideThePixelBytesAreRefused) {
    QmfBytes kBytes;
    kBytes.Header(0x0401000C, 1).Counted("QmPixelData");
    const QmPixelFormat& kFormat = QmPixelFormat::COLOR_24;
    // The pixel format is written field by field: kind, four channel masks and 24 bits per pixel,
    // followed by the two packed words.
    kBytes.I32(kFormat.GetKind()).U32(0xFF).U32(0xFF00).U32(0xFF0000).U32(0).U32(24);
    kBytes.U32(kFormat.GetPackedInfo()).U32(kFormat.GetPackedShifts());
    kBytes.I32(-1).U32(1).U32(3);      // no palette, one level, stride 3
    // At 3 bytes a pixel this level needs 64 * 64 * 3 = 12288 bytes from offset 0. Accepting it
    // would let later reads run far past the 12 bytes held.
    kBytes.U32(64).U32(64).U32(0);     // a 64 x 64 level ...
    kBytes.U32(12).U32(0).U32(0).U32(0);  // ... in 12 bytes
    kBytes.U32(1).I32(0);
    QmStream kStream;
    EXPECT_FALSE(kStream.LoadFromMemory(kBytes.Data(), kBytes.Size()));
    // The error code is checked as well, so a file refused for some other reason does not pass
    // this test.
    EXPECT_EQ(QmStream::LastErrorCode(), 6u);
}

TEST(QmSourceTexture, SameFileNameLoadsAsOneTextureAndOldLayoutIsMapped) {
    QmRef<QmSourceTexture> spA = QmSourceTexture::Create("textures\\car.tga");
    QmRef<QmSourceTexture> spB = QmSourceTexture::Create("textures\\car.tga");
    QmStream kSave;
    kSave.InsertTopObject(spA);
    kSave.InsertTopObject(spB);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    QmStream kLoad;
    const bool bLoaded = kLoad.LoadFromMemory(pucBuffer, uiSize);
    delete[] pucBuffer;
    ASSERT_TRUE(bLoaded);
    // The addresses are compared, not the contents: two saved entries with the same file name come
    // back as one shared object.
    EXPECT_EQ(kLoad.TopObjectAt(0), kLoad.TopObjectAt(1));
    EXPECT_STREQ(static_cast<QmSourceTexture*>(kLoad.TopObjectAt(0))->GetFilename(), "textures\\car.tga");

    struct Case {
        const char* pcFile;
        std::int32_t iLayout;
    };
    // The two files are one version apart, on either side of the change. The older one's layout
    // value is mapped to the default, while the newer one's 4 is taken as stored.
    for (const Case& kCase : {Case{"texture_3_3_0_11.qmf", QmTexture::LAYOUT_DEFAULT}, Case{"texture_3_3_0_12.qmf", 4}}) {
        const std::string kPath = std::string(VYK_FIXTURES_DIR) + "/engine/" + kCase.pcFile;
        QmStream kStream;
        ASSERT_TRUE(kStream.LoadFromFile(kPath.c_str())) << QmStream::LastErrorText();
        QmSourceTexture* pkTexture = QmDynamicCast<QmSourceTexture>(kStream.TopObjectAt(0));
        ASSERT_NE(pkTexture, nullptr);
        EXPECT_EQ(pkTexture->GetFormatPrefs().m_eLayout, kCase.iLayout) << kCase.pcFile;
        EXPECT_EQ(pkTexture->GetFormatPrefs().m_eAlphaMode, 3);
    }
}

TEST(QmSourceTexture, WidthFromPixelDataOrZero) {
    QmRef<QmSourceTexture> spNamed = QmSourceTexture::Create("car.tga");
    // A texture known only by name has no image yet, and asking for its size must answer 0 without
    // reading the file.
    EXPECT_EQ(spNamed->GetWidth(), 0u);
    QmRef<QmSourceTexture> spHeld = QmSourceTexture::Create(new QmPixelData(32, 16, QmPixelFormat::COLOR_24));
    EXPECT_EQ(spHeld->GetWidth(), 32u);
    EXPECT_EQ(spHeld->GetHeight(), 16u);
    const std::vector<unsigned char> kBytes = Save(spHeld);
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(kBytes.data(), static_cast<std::uint32_t>(kBytes.size())));
    // The pixel data is saved along with the texture that holds it, so the loaded texture compares
    // equal.
    EXPECT_TRUE(kLoad.TopObjectAt(0)->IsSameAs(spHeld));
}

namespace {

// Walks the global list of textures and counts them. Tests compare two counts, since textures from
// elsewhere may be in the list as well.
std::uint32_t LiveTextureCount() {
    std::uint32_t n = 0;
    for (QmTexture* pk = QmTexture::ListHead(); pk; pk = pk->GetListNext()) ++n;
    return n;
}

// A texture a renderer refuses used to stay in the global texture list (and in memory) after
// Create answered null; it now goes at once, for every creation form.
TEST(QmSourceTexture, RefusedCreateLeavesNoTextureBehind) {
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    // Both answers are set to refuse, because plain textures and cube maps are prepared through
    // different renderer calls.
    spRenderer->m_bPrepareTextureResult = false;
    spRenderer->m_bPrepareSourceCubeMapResult = false;
    // Taken after the renderer is set up and before the first refusal, so each texture left behind
    // would raise the later count.
    const std::uint32_t uiBefore = LiveTextureCount();
    EXPECT_EQ(QmSourceTexture::Create("refused.tga"), nullptr);
    EXPECT_EQ(QmSourceTexture::Create(new QmPixelData(4, 4, QmPixelFormat::COLOR_24, 1)), nullptr);
    EXPECT_EQ(QmSourceCubeMap::Create("a", "b", "c", "d", "e", "f", spRenderer), nullptr);
    EXPECT_EQ(LiveTextureCount(), uiBefore);
    // The two plain textures reached this renderer although Create was given none. The cube map is
    // not counted here, as it goes through its own call.
    EXPECT_EQ(spRenderer->CountOf("PrepareTexture"), 2u);
    spRenderer->m_bPrepareTextureResult = true;
    QmRef<QmSourceTexture> spKept = QmSourceTexture::Create("kept.tga");
    ASSERT_NE(spKept, nullptr);
    // The opposite case: an accepted texture does join the list, which shows that the equal counts
    // above are not the result of a list that never changes.
    EXPECT_EQ(LiveTextureCount(), uiBefore + 1);
}

}  // namespace

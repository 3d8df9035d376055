/*
 * Checks how pixel formats are translated between the engine and Direct3D 8, and how texture,
 * display and depth formats are picked from what is available. The translation tests work on
 * QmDX8PixelFormat alone. The choice tests pass a sparse 14-slot table of formats to
 * QmDX8FormatChoice and compare the index of the entry returned. The system info tests script a
 * recording Direct3D 8 adapter, then build adapter or device info from it, so the script has to be
 * set before the info object is constructed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_pixel_format.h"
#include "engine/render/qm_dx8_system_info.h"

namespace {

TEST(DX8PixelFormat, EngineFormatToDirect3D) {
    struct Case {
        const char* pcName;
        QmPixelFormat kFormat;
        std::uint32_t uiD3D;
    };
    // Masks are given as red, green, blue, alpha, then total bits. An alpha mask of 0 selects the
    // X variant: the 555 masks give X1R5G5B5 with alpha 0 but A1R5G5B5 with 0x8000. 24-bit RGB
    // widens to a 32-bit format, both palette formats share P8, and layouts without a counterpart,
    // such as 8-bit RGB or planar, give D3DFMT_UNKNOWN.
    const Case akCases[] = {
        {"RGB 565", QmPixelFormat(0xF800, 0x07E0, 0x001F, 0, 16), D3DFMT_R5G6B5},
        {"RGB 555", QmPixelFormat(0x7C00, 0x03E0, 0x001F, 0, 16), D3DFMT_X1R5G5B5},
        {"RGB 24 bits", QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0, 24), D3DFMT_X8R8G8B8},
        {"RGB 8 bits", QmPixelFormat(0xE0, 0x1C, 0x03, 0, 8), D3DFMT_UNKNOWN},
        {"RGBA 4444", QmPixelFormat(0x0F00, 0x00F0, 0x000F, 0xF000, 16), D3DFMT_A4R4G4B4},
        {"RGBA 1555", QmPixelFormat(0x7C00, 0x03E0, 0x001F, 0x8000, 16), D3DFMT_A1R5G5B5},
        {"RGBA 32", QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0xFF000000, 32), D3DFMT_A8R8G8B8},
        {"palette", QmPixelFormat::INDEXED_8, D3DFMT_P8},
        {"palette alpha", QmPixelFormat::INDEXED_ALPHA_8, D3DFMT_P8},
        {"DXT3", QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT3), D3DFMT_DXT3},
        {"bump 16", QmPixelFormat::BUMP_16, D3DFMT_V8U8},
        {"bump luma 32", QmPixelFormat::BUMP_LUMA_32, D3DFMT_X8L8V8U8},
        {"bump luma 16", QmPixelFormat::Bump(0x1F, 0x3E0, 0xFC00, 16), D3DFMT_L6V5U5},
        {"planar", QmPixelFormat::FromKind(QmPixelFormat::KIND_RGB_PLANAR), D3DFMT_UNKNOWN},
    };
    for (const Case& kCase : akCases) EXPECT_EQ(QmDX8PixelFormat(kCase.kFormat, 0).GetD3DFormat(), kCase.uiD3D) << kCase.pcName;
}

TEST(DX8PixelFormat, TwentyFourBitRgbaWarnsOnTheDebuggerOutput) {
    std::vector<std::string> kSaid;
    // The listener holds kSaid by reference, so it must be removed before this test returns. The
    // checks are EXPECT rather than ASSERT, so a failed one still reaches the reset at the end.
    QmDX8Diagnostics::SetListener([&kSaid](QmDX8Diagnostics::Level eLevel, const std::string& kText) {
        if (eLevel == QmDX8Diagnostics::LEVEL_DEBUGGER) kSaid.push_back(kText);
    });
    EXPECT_EQ(QmDX8PixelFormat(QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0, 24), 0).GetStoredD3DFormat(),
              std::uint32_t(D3DFMT_X8R8G8B8));
    EXPECT_TRUE(kSaid.empty()) << "24-bit RGB maps silently";
    // The same masks and depth as above plus an alpha mask: the format still maps to X8R8G8B8, but
    // now exactly one message is reported, since kSaid has been collecting from the start of the
    // test.
    EXPECT_EQ(QmDX8PixelFormat(QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0xFF000000, 24), 0).GetStoredD3DFormat(),
              std::uint32_t(D3DFMT_X8R8G8B8));
    EXPECT_EQ(kSaid, (std::vector<std::string>{"QmDX8PixelFormat> 24Bit ILLEGAL!"}));
    QmDX8Diagnostics::SetListener(nullptr);
}

TEST(DX8PixelFormat, Direct3DFormatToEngine) {
    QmDX8PixelFormat kFormat;
    // The engine format and the stored Direct3D value may differ: R8G8B8 is described as 32-bit
    // RGB, yet the stored value stays R8G8B8 and is not recomputed from the engine side.
    kFormat.SetFromD3DFormat(D3DFMT_R8G8B8);
    EXPECT_EQ(kFormat.GetFormat(), QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0, 32)) << "24-bit becomes 32-bit RGB";
    EXPECT_EQ(kFormat.GetStoredD3DFormat(), std::uint32_t(D3DFMT_R8G8B8));
    kFormat.SetFromD3DFormat(D3DFMT_A4R4G4B4);
    // Channel 3 is alpha: the A4R4G4B4 mask 0xF000 has 4 bits starting at bit 12.
    EXPECT_EQ(kFormat.GetFormat().ChannelBits(3), 4u);
    EXPECT_EQ(kFormat.GetFormat().ChannelShift(3), 12u);
    kFormat.SetFromD3DFormat(D3DFMT_L6V5U5);
    EXPECT_EQ(kFormat.GetFormat().GetKind(), QmPixelFormat::KIND_BUMP_LUMA);
    // A value with no known format falls back to 32-bit RGBA instead of leaving the previous
    // L6V5U5 description in place.
    kFormat.SetFromD3DFormat(99);
    EXPECT_EQ(kFormat.GetFormat(), QmPixelFormat(0xFF0000, 0xFF00, 0xFF, 0xFF000000, 32));
}

TEST(DX8PixelFormat, NamesAndBitDepths) {
    // A depth of 0 and a depth of -1 mean different things. Known formats without a per-pixel size
    // here, such as DXT1, UYVY and VERTEXDATA, report 0, as does format 0 itself, while the
    // unrecognised 99 reports -1 and the plain name UNKNOWN.
    const struct {
        std::uint32_t uiFormat;
        const char* pcName;
        int iBits;
    } akCases[] = {
        {0, "D3DFMT_UNKNOWN", 0},           {0x31545844, "D3DFMT_DXT1", 0},      {99, "UNKNOWN", -1},
        {20, "D3DFMT_R8G8B8", 24},          {22, "D3DFMT_X8R8G8B8", 32},          {23, "D3DFMT_R5G6B5", 16},
        {41, "D3DFMT_P8", 8},               {62, "D3DFMT_X8L8V8U8", 32},          {70, "D3DFMT_D16_LOCKABLE", 16},
        {75, "D3DFMT_D24S8", 32},           {100, "D3DFMT_VERTEXDATA", 0},        {102, "D3DFMT_INDEX32", 32},
        {MakeFourCC('U', 'Y', 'V', 'Y'), "D3DFMT_UYVY", 0},
    };
    for (const auto& kCase : akCases) {
        EXPECT_STREQ(QmDX8PixelFormat::GetFormatName(kCase.uiFormat), kCase.pcName);
        EXPECT_EQ(QmDX8PixelFormat::GetFormatBitDepth(kCase.uiFormat), kCase.iBits) << kCase.pcName;
    }
}

// A table holding the entries listed.
struct Table {
    // Slots that are not listed stay null, which the choice functions treat as a format the device
    // lacks. Indices run from 0 to 13.
    QmDX8PixelFormat* apkEntries[14] = {};
    explicit Table(std::initializer_list<std::uint32_t> kPresent) {
        for (std::uint32_t i : kPresent) {
            QmPixelFormat kFormat;
            // The slot number is also stored as the entry's index, which is how Index() can tell
            // afterwards which entry was chosen. A slot for which TableEntryFormat returns false
            // stays null.
            if (QmDX8PixelFormat::TableEntryFormat(i, kFormat)) apkEntries[i] = new QmDX8PixelFormat(kFormat, i);
        }
    }
    ~Table() {
        // The table owns its entries, including those a test puts in by hand; deleting a null slot
        // does nothing.
        for (QmDX8PixelFormat* pkEntry : apkEntries) delete pkEntry;
    }
    // Gives -1 when no format was chosen, so that "none" can be written as an expected value.
    int Index(QmDX8PixelFormat* pkFormat) const { return pkFormat ? int(pkFormat->GetIndex()) : -1; }
};

TEST(DX8FormatChoice, TextureFormatFromPreferences) {
    Table kAll({0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13});
    // Only entries 2 and 5 exist, so a layout 1 request falls back: without alpha it gets 2
    // instead of 1, and with multibit alpha 5 instead of 4.
    Table kNo16({2, 5});
    struct Case {
        Table* pkTable;
        int iLayout, iAlpha, iExpected;
    };
    // Columns are table, layout, alpha mode and expected index. Layouts 0 and 3 both end at 8 or 9
    // here because slots 6 and 7 are empty in kAll. Layout 4 finds nothing from preferences alone,
    // whatever the alpha mode tried.
    const Case akCases[] = {
        {&kAll, 0, 0, 8},  {&kAll, 0, 1, 8},  {&kAll, 0, 2, 9},   {&kAll, 1, 0, 1},  {&kAll, 1, 1, 3},
        {&kAll, 1, 2, 4},  {&kAll, 2, 0, 2},  {&kAll, 2, 1, 5},   {&kAll, 2, 2, 5},  {&kAll, 5, 0, 2},
        {&kAll, 3, 0, 8},  {&kAll, 3, 2, 9},  {&kAll, 4, 0, -1},  {&kNo16, 1, 0, 2}, {&kNo16, 1, 2, 5},
        {&kNo16, 0, 1, 5},
        // The default alpha format is chosen as multibit alpha.
        {&kAll, 2, 3, 5},  {&kAll, 1, 3, 4},  {&kAll, 0, 3, 9},   {&kAll, 4, 3, -1},
    };
    for (const Case& kCase : akCases) {
        QmTexture::FormatPrefs kPrefs;
        kPrefs.m_eLayout = kCase.iLayout;
        kPrefs.m_eAlphaMode = kCase.iAlpha;
        EXPECT_EQ(kCase.pkTable->Index(QmDX8FormatChoice::ChooseTextureFormat(kPrefs, kCase.pkTable->apkEntries)),
                  kCase.iExpected)
            << "layout " << kCase.iLayout << " alpha " << kCase.iAlpha;
    }
}

// Entries 6 and 7 (palettized, without and with alpha) lead the palettized lists when present;
// the renderer never fills them, even on a device that takes palettized textures.
TEST(DX8FormatChoice, PalettizedEntriesSixAndSevenKeepTheirPlaceInTheLists) {
    Table kWith({0, 1, 2, 3, 4, 5, 8, 9, 10});
    // Filled by hand because the Table constructor is not asked for these slots; kWith deletes
    // them with the rest.
    kWith.apkEntries[6] = new QmDX8PixelFormat(QmPixelFormat::INDEXED_8, 6);
    kWith.apkEntries[7] = new QmDX8PixelFormat(QmPixelFormat::INDEXED_ALPHA_8, 7);
    // Layout 0 now takes 6 without alpha and 7 for each of the three alpha modes. The last three
    // cases show that the other layouts still get the entries they had without 6 and 7.
    const struct {
        int iLayout, iAlpha, iExpected;
    } akCases[] = {{0, 0, 6}, {0, 1, 7}, {0, 2, 7}, {0, 3, 7}, {1, 0, 1}, {2, 1, 5}, {3, 2, 9}};
    for (const auto& kCase : akCases) {
        QmTexture::FormatPrefs kPrefs;
        kPrefs.m_eLayout = kCase.iLayout;
        kPrefs.m_eAlphaMode = kCase.iAlpha;
        EXPECT_EQ(kWith.Index(QmDX8FormatChoice::ChooseTextureFormat(kPrefs, kWith.apkEntries)), kCase.iExpected)
            << "layout " << kCase.iLayout << " alpha " << kCase.iAlpha;
    }
    EXPECT_EQ(kWith.apkEntries[6]->GetD3DFormat(), std::uint32_t(D3DFMT_P8));

    RecordingD3D8Fixture kFix;
    // The scripted adapter accepts P8 textures, so the null slots checked below cannot be put down
    // to missing device support.
    kFix.spScript->m_kAdapters[0].m_kTextureFormats.insert(D3DFMT_P8);
    QmRef<QmDX8Renderer> spRenderer = kFix.Create();
    ASSERT_NE(spRenderer, nullptr);
    for (auto eTable : {QmDX8Renderer::TABLE_TEXTURE, QmDX8Renderer::TABLE_CUBE}) {
        EXPECT_EQ(spRenderer->GetTableFormat(eTable, 6), nullptr);
        EXPECT_EQ(spRenderer->GetTableFormat(eTable, 7), nullptr);
    }
    QmTexture::FormatPrefs kPrefs;
    kPrefs.m_eLayout = QmTexture::LAYOUT_PALETTE8;
    kPrefs.m_eAlphaMode = QmTexture::ALPHA_FORMAT_NONE;
    // The same request that gave 6 with the hand-filled table moves on to slot 8 in the renderer's
    // own table. The comparison is by pointer, so the result has to be the table entry's own
    // format object.
    EXPECT_EQ(spRenderer->FindTextureFormat(kPrefs), spRenderer->GetTableFormat(QmDX8Renderer::TABLE_TEXTURE, 8)->GetFormatPtr())
        << "past the empty entry 6 to DXT1";
}

TEST(DX8FormatChoice, SourceTextureFormatByKindAndConverter) {
    Table kAll({0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13});
    // A converter that can only keep compressed data compressed or decode it to 32-bit colour.
    const QmDX8FormatChoice::CanConvertFn kCanConvert = [](const QmPixelFormat& kDest, const QmPixelFormat& kSource) {
        // For a DXT1 source with layout 1, the 16-bit entries are refused because the source is
        // compressed and the target is not 32 bits, so the choice lands on entry 5. For an RGB
        // source with layout 3, the DXT entry is refused because it differs from the source, which
        // leaves entry 2.
        if (kDest.IsCompressed()) return kDest == kSource;
        return kDest.GetBits() == 32 || !kSource.IsCompressed();
    };
    struct Case {
        const char* pcName;
        QmPixelFormat kSource;
        int iLayout, iAlpha, iExpected;
    };
    // The source kind can outweigh the layout: a bump luma source gets entry 12 even though layout
    // 2 is asked for. With layout 4, a source with alpha gets 13 and one without gets 11, whereas
    // preferences alone found nothing.
    const Case akCases[] = {
        {"DXT3 with layout 2 skips the DXT entries", QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT3), 2, 2, 5},
        {"DXT3 default layout stays DXT3", QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT3), 5, 2, 9},
        {"DXT1 one-bit alpha with layout 1 as RGBA", QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT1), 1, 1, 5},
        {"RGB with layout 1", QmPixelFormat::COLOR_24, 1, 0, 1},
        {"RGB compressed: the converter cannot compress", QmPixelFormat::COLOR_24, 3, 0, 2},
        {"RGBA one-bit", QmPixelFormat::COLOR_ALPHA_32, 2, 1, 5},
        {"RGBA in 16 bits, multibit", QmPixelFormat::COLOR_ALPHA_32, 1, 2, 4},
        {"bump map from RGBA", QmPixelFormat::COLOR_ALPHA_32, 4, 0, 13},
        {"bump map from RGB", QmPixelFormat::COLOR_24, 4, 0, 11},
        {"bump luma", QmPixelFormat::BUMP_LUMA_32, 2, 0, 12},
        {"planar: nothing", QmPixelFormat::FromKind(QmPixelFormat::KIND_RGB_PLANAR), 2, 0, -1},
    };
    for (const Case& kCase : akCases) {
        QmTexture::FormatPrefs kPrefs;
        kPrefs.m_eLayout = kCase.iLayout;
        kPrefs.m_eAlphaMode = kCase.iAlpha;
        EXPECT_EQ(kAll.Index(QmDX8FormatChoice::ChooseSourceTextureFormat(kCase.kSource, kPrefs, kAll.apkEntries,
                                                                          kCanConvert)),
                  kCase.iExpected)
            << kCase.pcName;
    }
}

TEST(DX8SystemInfo, ModesKeepTheirRatesAndFindTheClosest) {
    RecordingD3D8Fixture kFix;
    VykD3D8::RecordingAdapter& kAdapter = kFix.spScript->m_kAdapters[0];
    // Each mode is width, height, refresh rate and format. Entries of one size and format are
    // scattered and 800x600 is repeated, to show that merging does not depend on neighbouring
    // entries.
    kAdapter.m_kModes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {640, 480, 72, D3DFMT_X8R8G8B8},
                         {800, 600, 0, D3DFMT_X8R8G8B8},  {640, 480, 85, D3DFMT_X8R8G8B8},
                         {800, 600, 0, D3DFMT_X8R8G8B8},  {640, 480, 60, D3DFMT_R5G6B5}};
    IDirect3D8* pkD3D = VykD3D8::CreateRecordingDirect3D8(kFix.spScript);
    {
        QmDX8AdapterInfo kInfo(pkD3D, 0);
        // Six raw modes become three: 640x480 and 800x600 in X8R8G8B8, then 640x480 in R5G6B5.
        // They keep the order of first appearance, and the same size in another format stays
        // separate.
        ASSERT_EQ(kInfo.GetModes().size(), 3u);
        EXPECT_EQ(kInfo.GetModes()[0].m_kRefreshRates, (std::vector<std::uint32_t>{60, 72, 85}));
        EXPECT_EQ(kInfo.GetModes()[1].m_kRefreshRates, (std::vector<std::uint32_t>{0})) << "0 only as the first rate";
        EXPECT_EQ(kInfo.GetModes()[2].m_iBitsPerPixel, 16);
        // The nearest rate wins: 78 is 6 away from 72 and 7 from 85, so it becomes 72. On a tie
        // the lower rate is taken, as 66 is 6 away from both 60 and 72 and becomes 60. Rates of 0
        // and 0x7FFFFFFF come back unchanged instead of being matched.
        const struct {
            std::uint32_t uiAsked, uiGot;
        } akRates[] = {{75, 72}, {78, 72}, {66, 60}, {0, 0}, {0x7FFFFFFF, 0x7FFFFFFF}, {200, 85}};
        for (const auto& kRate : akRates) {
            // The rate is passed in and out, so each case needs a fresh copy to be overwritten.
            std::uint32_t uiRate = kRate.uiAsked;
            EXPECT_NE(kInfo.FindMode(D3DFMT_X8R8G8B8, 640, 480, uiRate), nullptr);
            EXPECT_EQ(uiRate, kRate.uiGot) << "asked " << kRate.uiAsked;
        }
        std::uint32_t uiRate = 75;
        EXPECT_EQ(kInfo.FindMode(D3DFMT_X8R8G8B8, 1024, 768, uiRate), nullptr);
        // When no mode has the size, the caller's rate is left untouched.
        EXPECT_EQ(uiRate, 75u);
    }
    pkD3D->Release();
}

TEST(DX8SystemInfo, DisplayFormatsAndDepthStencilChoice) {
    RecordingD3D8Fixture kFix;
    VykD3D8::RecordingAdapter& kAdapter = kFix.spScript->m_kAdapters[0];
    kAdapter.m_kFullScreenFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    kAdapter.m_kWindowedFormats = {D3DFMT_X8R8G8B8};
    IDirect3D8* pkD3D = VykD3D8::CreateRecordingDirect3D8(kFix.spScript);
    struct DepthCase {
        std::set<std::uint32_t> kDepths;
        std::uint32_t uiTarget, uiBits, uiWish, uiExpected;
    };
    // Columns are supported depth formats, render target, depth bits, stencil wish and expected
    // format. Without a wish, D32 beats D24X8 and D16 beats its lockable variant. A wish of 1 at
    // 16 bits takes D15S1 although D24S8 is present, and a wish of 2 at 32 bits takes D24S8 over
    // D24X4S4. An expected 0 means no suitable format.
    const DepthCase akCases[] = {
        {{D3DFMT_D24X8, D3DFMT_D32}, D3DFMT_X8R8G8B8, 32, 0, D3DFMT_D32},
        {{D3DFMT_D24X8}, D3DFMT_X8R8G8B8, 32, 0, D3DFMT_D24X8},
        {{D3DFMT_D16_LOCKABLE, D3DFMT_D16}, D3DFMT_R5G6B5, 16, 0, D3DFMT_D16},
        {{D3DFMT_D16_LOCKABLE}, D3DFMT_R5G6B5, 16, 0, D3DFMT_D16_LOCKABLE},
        {{D3DFMT_D16, D3DFMT_D24S8}, D3DFMT_R5G6B5, 16, 0, D3DFMT_D16},
        {{D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D15S1}, D3DFMT_R5G6B5, 16, 1, D3DFMT_D15S1},
        {{D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X4S4}, D3DFMT_X8R8G8B8, 32, 2, D3DFMT_D24S8},
        {{D3DFMT_D24S8}, D3DFMT_X8R8G8B8, 32, 0, 0},  // a stencil format is never taken without the wish
    };
    for (const DepthCase& kCase : akCases) {
        // kAdapter refers into the shared script, so the change reaches the existing Direct3D
        // object; a new device info is built for each case to pick it up.
        kAdapter.m_kDepthFormats = kCase.kDepths;
        QmDX8DeviceInfo kDevice(pkD3D, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
        EXPECT_EQ(kDevice.FindDepthStencilFormat(kCase.uiTarget, kCase.uiTarget, kCase.uiBits, kCase.uiWish),
                  kCase.uiExpected)
            << "wish " << kCase.uiWish << " target " << kCase.uiTarget;
    }
    QmDX8DeviceInfo kDevice(pkD3D, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
    EXPECT_TRUE(kDevice.CanRenderWindowed());
    // Windowed, 16 bits are asked for but the 32-bit display format decides the answer. Full
    // screen, the depth counts: 16 finds R5G6B5, while 24 matches nothing and gives 0.
    EXPECT_EQ(kDevice.ChooseFrameBufferFormat(true, 16), 3u) << "windowed ignores the depth";
    EXPECT_EQ(kDevice.ChooseFrameBufferFormat(false, 16), 4u) << "R5G6B5 is full screen only";
    EXPECT_EQ(kDevice.ChooseFrameBufferFormat(false, 24), 0u);
    // Without the can-render-windowed cap nothing is windowed.
    kAdapter.m_kHalCaps->Caps2 = 0;
    // A second info object is built after the cap is cleared, so that it is made from the changed
    // caps; a windowed request then gives 0 even at 32 bits.
    QmDX8DeviceInfo kNoWindow(pkD3D, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
    EXPECT_FALSE(kNoWindow.CanRenderWindowed());
    EXPECT_EQ(kNoWindow.ChooseFrameBufferFormat(true, 32), 0u);
    pkD3D->Release();
}

}  // namespace

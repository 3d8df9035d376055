/*
 * Creates renderers on a scripted Direct3D 8 and checks what they ask of the device, what they
 * settle for and what they report on failure. A test first bends the script, by faults, missing
 * capabilities or a shorter format list, then calls the fixture's Create, whose arguments run: use
 * flags, device selector, width, height, back buffers, refresh rate, interval, multisample type
 * and adapter. The outcome is read from the CreateDevice log, the presentation parameters, the
 * last error text and the diagnostics. The last error and the Direct3D object belong to the
 * renderer class, not to one renderer, so some tests create more than once to see what is carried
 * over or shared.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_geometry_path.h"

namespace {

using VykD3D8::RecordingFault;

// A line reads adapter, device type (1 hardware, 2 reference), behaviour flags and back buffer
// count. In the flags 0x40 is hardware vertex processing, 0x10 added to it a pure device, 0x80
// mixed, 0x20 software and 4 multithreaded.
std::vector<std::string> CreateDeviceCalls(const VykD3D8::RecordingScript& kScript) {
    return kScript.Calls("CreateDevice");
}

// One selector with a set of failing attempts and the exact list of attempts that must follow.
// Selector 0 starts at the pure device, 1 at hardware, 2 at mixed, 3 at software; 4 is the
// reference device.
struct FallbackCase {
    const char* pcName;
    std::uint32_t uiSelector;
    std::uint32_t uiUseFlags;
    std::vector<std::string> kFailing;  // CreateDevice prefixes that always fail
    std::vector<std::string> kExpectedCalls;
    bool bCreated;
    const char* pcLastError;  // when not created
};

// The chain runs pure, hardware, mixed, software and is entered at the selector's place. With
// selector 0 and the first three kinds failing, 0x50, 0x40, 0x80 and 0x20 are tried in turn. The
// reference device is tried only when asked for.
TEST(DX8RendererCreation, FallbackOrderOfVertexProcessingKinds) {
    const FallbackCase akCases[] = {
        {"pure hardware works", 0, 0, {}, {"CreateDevice 0 1 0x50 1"}, true, ""},
        {"pure fails, hardware works", 0, 0, {"CreateDevice 0 1 0x50"},
         {"CreateDevice 0 1 0x50 1", "CreateDevice 0 1 0x40 1"}, true, ""},
        {"down to software", 0, 0, {"CreateDevice 0 1 0x50", "CreateDevice 0 1 0x40", "CreateDevice 0 1 0x80"},
         {"CreateDevice 0 1 0x50 1", "CreateDevice 0 1 0x40 1", "CreateDevice 0 1 0x80 1", "CreateDevice 0 1 0x20 1"},
         true, ""},
        {"multithreaded only on the first attempt", 0, 0x20, {"CreateDevice 0 1 0x54"},
         {"CreateDevice 0 1 0x54 1", "CreateDevice 0 1 0x40 1"}, true, ""},
        {"software fails after one attempt", 3, 0, {"CreateDevice 0 1"}, {"CreateDevice 0 1 0x20 1"}, false,
         "Creation failed: Could not create hardware device"},
        {"reference never falls back", 4, 0, {"CreateDevice 0 2"}, {"CreateDevice 0 2 0x20 1"}, false,
         "Creation failed: Could not create reference device"},
        {"hardware never falls to the reference device", 1, 0, {"CreateDevice"},
         {"CreateDevice 0 1 0x40 1", "CreateDevice 0 1 0x80 1", "CreateDevice 0 1 0x20 1"}, false,
         "Creation failed: Could not create hardware device"},
    };
    for (const FallbackCase& kCase : akCases) {
        SCOPED_TRACE(kCase.pcName);
        // A new script for each row, so the faults of one row don't reach the next.
        RecordingD3D8Fixture kFix;
        // Faults match by the start of the call, so "CreateDevice 0 1" stops every hardware kind
        // on adapter 0 but would leave the reference device working.
        for (const std::string& kPrefix : kCase.kFailing) kFix.spScript->m_kFaults.push_back({kPrefix, -1, E_FAIL});
        QmRef<QmDX8Renderer> spRenderer = kFix.Create(kCase.uiUseFlags, kCase.uiSelector);
        // Comparing the whole list checks the order and also that no further attempt is made after
        // a success or at the end of the chain.
        EXPECT_EQ(CreateDeviceCalls(*kFix.spScript), kCase.kExpectedCalls);
        EXPECT_EQ(spRenderer != nullptr, kCase.bCreated);
        if (!kCase.bCreated) {
            EXPECT_STREQ(QmDX8Renderer::GetLastCreationError(), kCase.pcLastError);
        }
    }
}

TEST(DX8RendererCreation, EveryHardwareKindFailingReplacesAStaleLastErrorText) {
    RecordingD3D8Fixture kFix;
    // Asks for adapter 7, which the script doesn't have, just to leave an error text behind for
    // the next attempt.
    EXPECT_EQ(kFix.Create(0, 0, 640, 480, 1, 0, 0, 0, 7), nullptr);
    EXPECT_STREQ(QmDX8Renderer::GetLastCreationError(), "Creation failed: Invalid Adapter");
    // From here each kind of device fails, so the second text can only come from the end of the
    // fallback chain.
    kFix.spScript->m_kFaults.push_back({"CreateDevice", -1, E_FAIL});
    EXPECT_EQ(kFix.Create(), nullptr);
    EXPECT_STREQ(QmDX8Renderer::GetLastCreationError(), "Creation failed: Could not create hardware device");
    EXPECT_TRUE(kFix.Said("QmDX8Renderer::Create> Could not create hardware device of any type - FAILING\n"));
}

// Each row breaks one step of creation and expects two texts: the short one kept as the last error
// and the longer one sent to the diagnostics. They are worded separately and are not always
// parallel, so both are checked.
TEST(DX8RendererCreation, FailureTexts) {
    struct Case {
        const char* pcName;
        // Changes the script before creation. The lambdas in the table capture nothing, which is
        // what lets them convert to a plain function pointer.
        void (*pfnScript)(VykD3D8::RecordingScript&);
        std::uint32_t uiUseFlags, uiSelector, uiWidth, uiAdapter;
        const char* pcLastError;
        const char* pcDiagnostic;
    };
    const Case akCases[] = {
        {"no such adapter", [](VykD3D8::RecordingScript&) {}, 0, 0, 640, 3, "Creation failed: Invalid Adapter",
         "QmDX8Renderer::Create> Invalid Adapter specified - FAILING\n"},
        {"selector above 4", [](VykD3D8::RecordingScript&) {}, 0, 5, 640, 0, "Creation failed: Invalid 3D device type",
         "QmDX8Renderer::Create> Invalid device ID specified - FAILING\n"},
        {"HAL caps unreadable", [](VykD3D8::RecordingScript& s) { s.m_kAdapters[0].m_kHalCaps.reset(); }, 0, 0, 640,
         0, "Creation failed: Invalid 3D device type", "QmDX8Renderer::Create> Invalid device ID specified - FAILING\n"},
        {"no windowed format", [](VykD3D8::RecordingScript& s) { s.m_kAdapters[0].m_kWindowedFormats.clear(); }, 0, 3,
         640, 0, "Creation failed: Could not find desired framebuffer format",
         "QmDX8Renderer::Create> No matching framebuffer format available\n"},
        {"no depth format", [](VykD3D8::RecordingScript& s) { s.m_kAdapters[0].m_kDepthFormats.clear(); }, 0, 3, 640,
         0, "Creation failed: Could not find desired depth/stencil format",
         "QmDX8Renderer::Create> No matching depth/stencil format available\n"},
        {"no full-screen mode of that size", [](VykD3D8::RecordingScript&) {}, 0x04, 3, 1280, 0,
         "Creation failed: Could not match desired fullscreen mode",
         "QmDX8Renderer::Create> Could not find matching fullscreen display mode\n"},
        {"one texture stage", [](VykD3D8::RecordingScript& s) { s.m_kAdapters[0].m_kHalCaps->MaxTextureBlendStages = 1; },
         0, 0, 640, 0, "Creation failed: Device does not support single-pass multi-texture",
         "QmDX8Renderer::Create> Device does not support single-pass multi-texture - FAILING\n"},
        {"device reported but missing", [](VykD3D8::RecordingScript& s) { s.m_bCreateReturnsNoDevice = true; }, 0, 0,
         640, 0, "Creation failed: Could not create hardware device",
         "QmDX8Renderer::Create> Could not create device of any type - FAILING\n"},
    };
    for (const Case& kCase : akCases) {
        SCOPED_TRACE(kCase.pcName);
        RecordingD3D8Fixture kFix;
        // Must run before Create, which reads the adapter's capabilities and formats on its way.
        kCase.pfnScript(*kFix.spScript);
        // The height stays at 480, so the full-screen row asks for 1280 by 480, a size the adapter
        // doesn't list. A failed creation must give back null and not a half-built renderer.
        EXPECT_EQ(kFix.Create(kCase.uiUseFlags, kCase.uiSelector, kCase.uiWidth, 480, 1, 0, 0, 0, kCase.uiAdapter),
                  nullptr);
        EXPECT_STREQ(QmDX8Renderer::GetLastCreationError(), kCase.pcLastError);
        EXPECT_TRUE(kFix.Said(kCase.pcDiagnostic));
    }
}

// Requested values go in on the left of each row and the values that Direct3D is given are on the
// right. Windowed mode overrides the refresh rate and the interval, whatever was asked.
TEST(DX8RendererCreation, PresentationParameters) {
    struct Case {
        const char* pcName;
        std::uint32_t uiUseFlags, uiBackBuffers, uiRefresh, uiInterval;
        std::uint32_t uiExpectCount, uiExpectRefresh, uiExpectInterval;
    };
    // Back buffers are held between 1 and 3. A full-screen rate goes to the nearest listed one: 75
    // is 3 away from 72 and 15 from 60, while 66 is 6 away from both and takes 60. Interval 0
    // becomes 0x80000000, Direct3D's value for presenting at once.
    const Case akCases[] = {
        {"no back buffer counts as one", 0, 0, 0, 0, 1, 0, 0},
        {"five back buffers become three", 0, 5, 0, 0, 3, 0, 0},
        {"windowed: refresh 0, interval default", 0, 1, 75, 1, 1, 0, 0},
        {"full screen 75 Hz gets the closest 72", 0x04, 1, 75, 1, 1, 72, 1},
        {"full screen 66 Hz: 60 and 72 equally close, the first wins", 0x04, 1, 66, 1, 1, 60, 1},
        {"full screen 0 Hz stays 0", 0x04, 1, 0, 0, 1, 0, 0x80000000u},
        {"full screen -1 is the unlimited rate", 0x04, 1, 0xFFFFFFFFu, 0, 1, 0x7FFFFFFF, 0x80000000u},
        {"unsupported interval two becomes one", 0x04, 1, 0, 2, 1, 0, 1},
    };
    for (const Case& kCase : akCases) {
        SCOPED_TRACE(kCase.pcName);
        RecordingD3D8Fixture kFix;
        QmRef<QmDX8Renderer> spRenderer =
            kFix.Create(kCase.uiUseFlags, 0, 640, 480, kCase.uiBackBuffers, kCase.uiRefresh, kCase.uiInterval);
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        const D3DPRESENT_PARAMETERS& kParams = spRenderer->GetPresentParams();
        EXPECT_EQ(kParams.BackBufferCount, kCase.uiExpectCount);
        EXPECT_EQ(kParams.FullScreen_RefreshRateInHz, kCase.uiExpectRefresh);
        EXPECT_EQ(kParams.FullScreen_PresentationInterval, kCase.uiExpectInterval);
        // Use flag 0x04 asks for full screen; without it the renderer is windowed.
        EXPECT_EQ(kParams.Windowed, (kCase.uiUseFlags & 0x04) ? 0 : 1);
        EXPECT_EQ(kParams.hDeviceWindow, kFix.Window());
        // Swap effect 1 is discard, the one that allows multisampling.
        EXPECT_EQ(kParams.SwapEffect, 1u);
    }
}

// Use flag 0x01 leaves out the depth buffer, 0x04 is full screen, 0x08 wishes for a stencil and
// 0x10 for 16-bit colour, so 0x09 and 0x14 are combinations. The renderer's own flags gain 0x80
// (0x6D to 0xED) only when a depth buffer with a stencil is really created.
TEST(DX8RendererCreation, ChosenFormatsAndFlags) {
    struct Case {
        const char* pcName;
        std::uint32_t uiUseFlags;
        std::uint32_t uiBackFormat, uiDepthFormat, uiFlags;
        bool bAutoDepth;
    };
    const Case akCases[] = {
        {"windowed 32-bit: desktop format, D32 without a stencil wish", 0, D3DFMT_X8R8G8B8, D3DFMT_D32, 0x6D, true},
        {"stencil wish takes D24S8 and the stencil flag", 0x08, D3DFMT_X8R8G8B8, D3DFMT_D24S8, 0xED, true},
        {"no depth buffer keeps 0x6D with a stencil format", 0x09, D3DFMT_X8R8G8B8, D3DFMT_D24S8, 0x6D, false},
        {"full screen 16-bit: R5G6B5 with D16", 0x14, D3DFMT_R5G6B5, D3DFMT_D16, 0x6D, true},
    };
    for (const Case& kCase : akCases) {
        SCOPED_TRACE(kCase.pcName);
        RecordingD3D8Fixture kFix;
        QmRef<QmDX8Renderer> spRenderer = kFix.Create(kCase.uiUseFlags);
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        EXPECT_EQ(spRenderer->GetPresentParams().BackBufferFormat, kCase.uiBackFormat);
        EXPECT_EQ(spRenderer->GetPresentParams().AutoDepthStencilFormat, kCase.uiDepthFormat);
        // The third row still chooses a depth format but must not have the device create the
        // buffer.
        EXPECT_EQ(spRenderer->GetPresentParams().EnableAutoDepthStencil, kCase.bAutoDepth ? 1 : 0);
        EXPECT_EQ(spRenderer->GetFlags(), kCase.uiFlags);
        // Asked of the class and not of the renderer, so it is checked while this row's renderer
        // is the one last created.
        EXPECT_EQ(QmDX8Renderer::HasSixteenBitDepth(), kCase.uiDepthFormat == D3DFMT_D16);
    }
}

TEST(DX8RendererCreation, RefusedAntialiasingIsSwitchedOff) {
    RecordingD3D8Fixture kFix;
    // Asks for multisample type 4, which the standard adapter doesn't offer. Creation must go on
    // without it, leaving a message, rather than fail.
    QmRef<QmDX8Renderer> spRenderer = kFix.Create(0, 0, 640, 480, 1, 0, 0, 4);
    ASSERT_NE(spRenderer, nullptr);
    EXPECT_EQ(spRenderer->GetPresentParams().MultiSampleType, 0u);
    EXPECT_TRUE(kFix.Said("QmDX8Renderer::Create> Could not support requested antialiasing mode - disabling\n"));
}

// Multisampling asked for and granted switches antialiasing on in the render state, at creation
// and again after a reset; without it antialiasing stays off.
TEST(DX8RendererCreation, GrantedMultisamplingSwitchesAntialiasingOn) {
    for (const std::uint32_t uiMode : {0u, 4u}) {
        RecordingD3D8Fixture kFix;
        // Makes the adapter offer type 4, so the request is granted instead of being switched off.
        kFix.spScript->m_kAdapters[0].m_kMultiSampleTypes = {0, 4};
        QmRef<QmDX8Renderer> spRenderer = kFix.Create(0, 0, 640, 480, 1, 0, 0, uiMode);
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        EXPECT_EQ(spRenderer->GetPresentParams().MultiSampleType, uiMode);
        const std::uint32_t uiExpected = uiMode != 0 ? 1u : 0u;
        EXPECT_EQ(spRenderer->GetGeometryPath()->m_spStates->GetRenderState(D3DRS_MULTISAMPLEANTIALIAS), uiExpected) << uiMode;
        // A Direct3D reset puts render states back to their defaults, so the renderer has to set
        // its own again; the check after it would fail if this state were only set at creation.
        ASSERT_TRUE(spRenderer->Recreate());
        EXPECT_EQ(spRenderer->GetGeometryPath()->m_spStates->GetRenderState(D3DRS_MULTISAMPLEANTIALIAS), uiExpected)
            << uiMode << " after a reset";
    }
}

TEST(DX8RendererCreation, TooManyBackBuffersAreRetriedWithTheDevicesCount) {
    RecordingD3D8Fixture kFix;
    // The scripted device refuses more than two back buffers.
    kFix.spScript->m_uiMaxBackBuffers = 2;
    QmRef<QmDX8Renderer> spRenderer = kFix.Create(0, 0, 640, 480, 3);
    ASSERT_NE(spRenderer, nullptr);
    // The count is lowered from 3 to 2 with the flags still 0x50: a refused count is mended on the
    // same kind of device before any slower vertex processing is tried.
    EXPECT_EQ(CreateDeviceCalls(*kFix.spScript),
              (std::vector<std::string>{"CreateDevice 0 1 0x50 3", "CreateDevice 0 1 0x50 2"}));
    EXPECT_TRUE(kFix.Said(
        "QmDX8Renderer::Create> Specified number of backbuffers was invalid - trying fewer backbuffers\n"));
}

// A table's position is part of its meaning: entry 5 is A8R8G8B8 whether or not its neighbours
// exist. Formats the adapter lacks leave a null entry instead of moving the later ones up.
TEST(DX8RendererCreation, FormatTablesAndDefaultTextures) {
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer = kFix.Create();
    ASSERT_NE(spRenderer, nullptr);
    const std::uint32_t auiExpected[14] = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5,
                                           D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, 0, 0, D3DFMT_DXT1, D3DFMT_DXT3,
                                           D3DFMT_DXT5, D3DFMT_V8U8, D3DFMT_L6V5U5, D3DFMT_X8L8V8U8};
    for (std::uint32_t i = 0; i < 14; ++i) {
        const QmDX8PixelFormat* pkFormat = spRenderer->GetTableFormat(QmDX8Renderer::TABLE_TEXTURE, i);
        // A missing entry counts as 0, so entries 6 and 7 must be null here.
        EXPECT_EQ(pkFormat ? pkFormat->GetStoredD3DFormat() : 0u, auiExpected[i]) << "entry " << i;
        if (pkFormat) {
            // A format has to know its own place, since other code goes from the format back to
            // the table by this index.
            EXPECT_EQ(pkFormat->GetIndex(), i);
        }
    }
    // Render targets: the adapter offers R5G6B5, X8R8G8B8, A8R8G8B8, X1R5G5B5.
    EXPECT_EQ(spRenderer->GetTableFormat(QmDX8Renderer::TABLE_RENDER_TARGET, 3), nullptr);
    // Entry 5 (A8R8G8B8) is offered as a render target, while entry 3 (A1R5G5B5) isn't, though the
    // texture table has both.
    EXPECT_NE(spRenderer->GetTableFormat(QmDX8Renderer::TABLE_RENDER_TARGET, 5), nullptr);
    EXPECT_EQ(spRenderer->GetRenderTargetDepthFormat(5), std::uint32_t(D3DFMT_D24S8)) << "32 bits with a stencil wish";
    // No render target format at entry 3 means no depth format to go with it, and the answer is 0
    // rather than a guess.
    EXPECT_EQ(spRenderer->GetRenderTargetDepthFormat(3), 0u);
    // The default texture: 4x4 opaque white in entry 1 (R5G6B5).
    QmPixelData* pkWhite = spRenderer->GetDefaultTexture(QmDX8Renderer::TABLE_TEXTURE);
    ASSERT_NE(pkWhite, nullptr);
    EXPECT_EQ(spRenderer->GetDefaultFormat(QmDX8Renderer::TABLE_TEXTURE)->GetIndex(), 1u);
    EXPECT_EQ(pkWhite->GetWidth(), 4u);
    EXPECT_EQ(pkWhite->GetNumMipmapLevels(), 1u);
    // With 16 set bits a R5G6B5 pixel is full red, green and blue, so white is simply 0xFF in each
    // byte. ASSERT stops at the first wrong byte instead of reporting them all.
    for (std::uint32_t i = 0; i < pkWhite->GetTotalSizeInBytes(); ++i) ASSERT_EQ(pkWhite->GetPixels()[i], 0xFF);
}

TEST(DX8RendererCreation, DefaultTextureWithoutSixteenBitColourFormats) {
    RecordingD3D8Fixture kFix;
    // Leaves only entries 4 and 5, so the usual first choices 1, 0 and 2 are all absent.
    kFix.spScript->m_kAdapters[0].m_kTextureFormats = {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8};
    QmRef<QmDX8Renderer> spRenderer = kFix.Create();
    ASSERT_NE(spRenderer, nullptr);
    // Entry 4 comes before 5 in the order of preference, so A4R4G4B4 is taken although A8R8G8B8
    // has more bits.
    EXPECT_EQ(spRenderer->GetDefaultFormat(QmDX8Renderer::TABLE_TEXTURE)->GetIndex(), 4u)
        << "first present of 1, 0, 2, 4, 3, 5";
    EXPECT_EQ(spRenderer->GetDefaultFormat(QmDX8Renderer::TABLE_CUBE)->GetIndex(), 4u);
}

// The text is built from the device actually created: adapter name, HAL or REF, a PURE mark, MT
// when multithreading was asked for (use flag 0x20) and the vertex processing kind. Selectors 0, 2
// and 4 show pure hardware, mixed and reference with software.
TEST(DX8RendererCreation, DriverDescriptionNamesTypeAndBehaviour) {
    const struct {
        std::uint32_t uiUseFlags, uiSelector;
        const char* pcText;
    } akCases[] = {{0x20, 0, "Recording Adapter (HAL-PURE MT HWVP)"},
                   {0, 2, "Recording Adapter (HAL- MIXVP)"},
                   {0, 4, "Recording Adapter (REF- SWVP)"}};
    for (const auto& kCase : akCases) {
        RecordingD3D8Fixture kFix;
        QmRef<QmDX8Renderer> spRenderer = kFix.Create(kCase.uiUseFlags, kCase.uiSelector);
        ASSERT_NE(spRenderer, nullptr);
        EXPECT_STREQ(spRenderer->GetDriverDescription(), kCase.pcText);
        EXPECT_EQ(spRenderer->QueryHint(1, 2), 0) << "the hint query answers 0";
    }
}

TEST(DX8RendererCreation, DestroyingOneRendererKeepsTheSharedDirect3DForTheOther) {
    RecordingD3D8Fixture kFix;
    // Taken before the first Create, so the last check compares with the state before any renderer
    // here loaded the library.
    const int iLoads = VykD3D8::LoadedModuleCount();
    QmRef<QmDX8Renderer> spFirst = kFix.Create();
    QmRef<QmDX8Renderer> spSecond = kFix.Create();
    ASSERT_NE(spFirst, nullptr);
    ASSERT_NE(spSecond, nullptr);
    // Both renderers count as users of one Direct3D object, and it may go only when the count
    // falls to zero.
    EXPECT_EQ(QmDX8Renderer::Direct3DUsers(), 2u);
    spFirst = nullptr;
    // One user is left, so the object must survive the first renderer.
    EXPECT_NE(QmDX8Renderer::GetDirect3D(), nullptr);
    EXPECT_STREQ(spSecond->GetDriverDescription(), "Recording Adapter (HAL-PURE HWVP)");
    // The last user goes, and both the Direct3D object and the loaded library must go with it.
    spSecond = nullptr;
    EXPECT_EQ(QmDX8Renderer::GetDirect3D(), nullptr);
    EXPECT_EQ(VykD3D8::LoadedModuleCount(), iLoads) << "the library is freed with the last renderer";
}

TEST(DX8RendererCreation, SystemDescriptionListsAdaptersWithoutKeepingDirect3D) {
    RecordingD3D8Fixture kFix;
    kFix.spScript->m_kAdapters.push_back(VykD3D8::RecordingScript::StandardAdapter());
    // Takes the reference device from the second adapter only, to show that devices are described
    // adapter by adapter.
    kFix.spScript->m_kAdapters[1].m_kRefCaps.reset();
    // The description is handed over to the caller, who must delete it.
    std::unique_ptr<QmDX8SystemInfo> spInfo(QmDX8Renderer::CreateSystemDesc());
    ASSERT_NE(spInfo, nullptr);
    ASSERT_EQ(spInfo->GetAdapterCount(), 2u);
    EXPECT_TRUE(spInfo->GetAdapter(1)->GetHalDevice().IsValid());
    EXPECT_FALSE(spInfo->GetAdapter(1)->GetRefDevice().IsValid());
    EXPECT_EQ(spInfo->GetAdapter(0)->GetHalDevice().ChooseFrameBufferFormat(false, 32), 3u);
    // Checked while the description is still in use: it holds what it read from the adapters and
    // keeps no Direct3D object alive.
    EXPECT_EQ(kFix.spScript->m_iLiveObjects, 0);
    QmDX8Renderer::ReleaseDirect3D();
}

}  // namespace

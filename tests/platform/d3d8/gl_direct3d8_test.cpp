/*
 * Runs the Direct3D 8 interface on a hidden 64 x 48 OpenGL window and judges it by result codes
 * and by pixels read back from the back buffer. A fixture makes the window and the IDirect3D8
 * object, while each test that draws creates its device first and reads the frame through
 * BackBufferPixel. The adapter tests compare the reported displays and modes with SDL's own. The
 * drawing tests cover work the device may leave out or put off, where the finished frame must be
 * the one that the calls in their order would give. Buffers, surfaces and textures are released by
 * whoever obtained them, the fixture's own objects in TearDown.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/window/os_window.h"

#include "platform/d3d8/d3d8.h"

namespace {

// A hidden OpenGL window on SDL's offscreen driver (set by the test runner).
struct GLWindow : ::testing::Test {
    // These start as null because an assertion can end SetUp or a test early; TearDown then
    // releases only what was made.
    SDL_Window* pkWindow = nullptr;
    IDirect3D8* pkD3D = nullptr;
    IDirect3DDevice8* pkDevice = nullptr;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        pkWindow = SDL_CreateWindow("d3d8", 0, 0, 64, 48, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        ASSERT_NE(pkWindow, nullptr) << SDL_GetError();
        VykPlatform::keepGraphicsDriversLoaded();  // as the game's windows do
        pkD3D = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(pkD3D, nullptr);
    }
    void TearDown() override {
        // The order is the reverse of creation: the device renders into the window and goes before
        // it, and the window goes before the video subsystem it belongs to.
        if (pkDevice) pkDevice->Release();
        if (pkD3D) pkD3D->Release();
        if (pkWindow) SDL_DestroyWindow(pkWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The back buffer's pixel at x, y as the device reads it back (0 when it cannot be read).
    std::uint32_t BackBufferPixel(int x, int y) {
        IDirect3DSurface8* pkBack = nullptr;
        EXPECT_EQ(pkDevice->GetRenderTarget(&pkBack), D3D_OK);
        // The expectation above records a failure but does not stop the function, so a null
        // surface has to be caught here.
        if (!pkBack) return 0;
        D3DLOCKED_RECT kLocked;
        std::uint32_t uiPixel = 0;
        if (pkBack->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            // Rows lie Pitch bytes apart, which may be more than 64 * 4, and a pixel takes 4
            // bytes: (15, 7) is found at 7 * Pitch + 60. The result reads as 0xAARRGGBB, the form
            // in which colours are given to Clear.
            std::memcpy(&uiPixel, static_cast<const std::uint8_t*>(kLocked.pBits) + y * kLocked.Pitch + x * 4, 4);
            pkBack->UnlockRect();
        }
        // GetRenderTarget handed out a reference. Without this release each pixel read would leave
        // one more on the back buffer.
        pkBack->Release();
        return uiPixel;
    }
    // Returns the result instead of asserting it, so that a test can also expect a refusal. The
    // back buffer has the window's 64 x 48 pixels, and the automatic depth buffer is what the
    // depth tests draw against.
    HRESULT CreateDevice(std::uint32_t uiFormat = D3DFMT_X8R8G8B8, std::uint32_t uiAdapter = 0) {
        D3DPRESENT_PARAMETERS kParams;
        kParams.BackBufferWidth = 64;
        kParams.BackBufferHeight = 48;
        kParams.BackBufferFormat = uiFormat;
        kParams.BackBufferCount = 1;
        kParams.Windowed = 1;
        kParams.EnableAutoDepthStencil = 1;
        kParams.AutoDepthStencilFormat = D3DFMT_D24S8;
        kParams.hDeviceWindow = pkWindow;
        return pkD3D->CreateDevice(uiAdapter, D3DDEVTYPE_HAL, pkWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &kParams,
                                   &pkDevice);
    }
};

TEST_F(GLWindow, ReportsAHalAdapterWithoutDxtOrWBuffer) {
    D3DCAPS8 kCaps;
    ASSERT_EQ(pkD3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &kCaps), D3D_OK);
    EXPECT_EQ(kCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER, 0u);
    EXPECT_NE(pkD3D->GetDeviceCaps(0, D3DDEVTYPE_REF, &kCaps), D3D_OK);
    // This query and the next differ only in the texture format, which shows that DXT1 itself is
    // refused and not the adapter or the display format.
    EXPECT_NE(pkD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1), D3D_OK);
    EXPECT_EQ(pkD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3D_OK);
}

// One adapter per SDL display: its identifier is the same in a second creation and differs
// between displays; its list holds the game's three fixed modes and the desktop mode once each
// in both depths; indices past the last display are refused everywhere.
TEST_F(GLWindow, AdaptersFollowTheDisplaysWithStableIdsAndTheFixedModes) {
    const int iDisplays = SDL_GetNumVideoDisplays();
    ASSERT_GE(iDisplays, 1) << SDL_GetError();
    const std::uint32_t uiCount = pkD3D->GetAdapterCount();
    ASSERT_EQ(uiCount, std::uint32_t(iDisplays));

    // A second object made separately shows whether an identifier belongs to the display or is
    // made anew with each creation.
    IDirect3D8* pkSecond = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(pkSecond, nullptr);
    std::vector<D3DGUID> kIds;
    for (std::uint32_t a = 0; a < uiCount; ++a) {
        D3DADAPTER_IDENTIFIER8 kFirst, kAgain;
        ASSERT_EQ(pkD3D->GetAdapterIdentifier(a, 0, &kFirst), D3D_OK);
        ASSERT_EQ(pkSecond->GetAdapterIdentifier(a, 0, &kAgain), D3D_OK);
        EXPECT_EQ(std::memcmp(&kFirst.DeviceIdentifier, &kAgain.DeviceIdentifier, sizeof(D3DGUID)), 0) << a;
        // Each identifier is compared with those of all earlier displays, so every pair is covered
        // once; with a single display there is nothing to compare.
        for (const D3DGUID& kOther : kIds)
            EXPECT_NE(std::memcmp(&kFirst.DeviceIdentifier, &kOther, sizeof(D3DGUID)), 0) << a;
        kIds.push_back(kFirst.DeviceIdentifier);

        // The desktop mode is SDL's own for this display.
        SDL_DisplayMode kSdlDesktop;
        ASSERT_EQ(SDL_GetDesktopDisplayMode(int(a), &kSdlDesktop), 0) << SDL_GetError();
        D3DDISPLAYMODE kDesktop;
        ASSERT_EQ(pkD3D->GetAdapterDisplayMode(a, &kDesktop), D3D_OK);
        EXPECT_EQ(kDesktop.Width, std::uint32_t(kSdlDesktop.w));
        EXPECT_EQ(kDesktop.Height, std::uint32_t(kSdlDesktop.h));

        // Sized by the reported count, so the loop reads indices 0 to count - 1 and the check
        // after it asks for the first index beyond the list.
        std::vector<D3DDISPLAYMODE> kModes(pkD3D->GetAdapterModeCount(a));
        for (std::uint32_t m = 0; m < kModes.size(); ++m)
            ASSERT_EQ(pkD3D->EnumAdapterModes(a, m, &kModes[m]), D3D_OK);
        EXPECT_NE(pkD3D->EnumAdapterModes(a, std::uint32_t(kModes.size()), &kModes[0]), D3D_OK);
        // Matches all four fields, so a count of 1 proves both that a mode is there and that it is
        // not doubled. A 1024 x 768 desktop at 60 Hz, for example, must fall together with the
        // fixed mode of that size.
        const auto count = [&](std::uint32_t w, std::uint32_t h, std::uint32_t r, std::uint32_t f) {
            return std::count_if(kModes.begin(), kModes.end(), [&](const D3DDISPLAYMODE& k) {
                return k.Width == w && k.Height == h && k.RefreshRate == r && k.Format == f;
            });
        };
        for (std::uint32_t f : {std::uint32_t(D3DFMT_X8R8G8B8), std::uint32_t(D3DFMT_R5G6B5)}) {
            for (auto [w, h] : {std::pair{640u, 480u}, std::pair{800u, 600u}, std::pair{1024u, 768u}})
                EXPECT_EQ(count(w, h, 60, f), 1) << a << ": " << w << "x" << h << " format " << f;
            EXPECT_EQ(count(kDesktop.Width, kDesktop.Height, kDesktop.RefreshRate, f), 1) << a << " desktop";
        }
        // Every real mode SDL lists for the display is offered (the offscreen driver lists a
        // 0x0 placeholder, which must not become a mode).
        EXPECT_EQ(count(0, 0, 0, D3DFMT_X8R8G8B8), 0);
        // SDL may list one size and rate under several pixel formats; they must still come out as
        // a single X8R8G8B8 mode.
        for (int i = 0; i < SDL_GetNumDisplayModes(int(a)); ++i) {
            SDL_DisplayMode kSdl;
            ASSERT_EQ(SDL_GetDisplayMode(int(a), i, &kSdl), 0);
            if (kSdl.w <= 0 || kSdl.h <= 0) continue;
            EXPECT_EQ(count(std::uint32_t(kSdl.w), std::uint32_t(kSdl.h), std::uint32_t(kSdl.refresh_rate),
                            D3DFMT_X8R8G8B8),
                      1)
                << a << ": SDL mode " << i;
        }
        D3DCAPS8 kCaps;
        EXPECT_EQ(pkD3D->GetDeviceCaps(a, D3DDEVTYPE_HAL, &kCaps), D3D_OK) << a;
        EXPECT_EQ(pkD3D->CheckDeviceType(a, D3DDEVTYPE_HAL, kDesktop.Format, D3DFMT_X8R8G8B8, 1), D3D_OK) << a;
    }
    pkSecond->Release();

    // The first index past the last display is refused by every per-adapter call.
    D3DADAPTER_IDENTIFIER8 kId;
    D3DDISPLAYMODE kMode;
    D3DCAPS8 kCaps;
    // Valid indices run from 0 to uiCount - 1. The mode count has no error code to return, so a
    // refusal shows as 0.
    EXPECT_EQ(pkD3D->GetAdapterModeCount(uiCount), 0u);
    EXPECT_NE(pkD3D->GetAdapterIdentifier(uiCount, 0, &kId), D3D_OK);
    EXPECT_NE(pkD3D->EnumAdapterModes(uiCount, 0, &kMode), D3D_OK);
    EXPECT_NE(pkD3D->GetAdapterDisplayMode(uiCount, &kMode), D3D_OK);
    EXPECT_NE(pkD3D->GetDeviceCaps(uiCount, D3DDEVTYPE_HAL, &kCaps), D3D_OK);
    EXPECT_NE(pkD3D->CheckDeviceType(uiCount, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 0), D3D_OK);
    EXPECT_NE(pkD3D->CheckDeviceFormat(uiCount, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                       D3DFMT_A8R8G8B8),
              D3D_OK);
    EXPECT_NE(pkD3D->CheckDepthStencilMatch(uiCount, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8,
                                            D3DFMT_D24S8),
              D3D_OK);
    EXPECT_NE(CreateDevice(D3DFMT_X8R8G8B8, uiCount), D3D_OK);
    // A refused creation must leave the pointer null, or TearDown would release a device that was
    // never made.
    EXPECT_EQ(pkDevice, nullptr);
    // The last existing adapter makes a device on the window's display.
    EXPECT_EQ(CreateDevice(D3DFMT_X8R8G8B8, uiCount - 1), D3D_OK);
}

TEST_F(GLWindow, ClearedRectangleReadsBackAtTopLeftOrigin) {
    ASSERT_EQ(CreateDevice(), D3D_OK);
    // No rectangles means the whole target. The colour, a dark blue, is what the pixels outside
    // the small rectangle must keep.
    ASSERT_EQ(pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000080, 1.0f, 0), D3D_OK);
    // The right and bottom edges are exclusive: columns 0 to 15 and rows 0 to 7 are filled, so
    // (15, 7) is orange while (16, 7) and (15, 8) stay blue. OpenGL counts rows from the bottom,
    // so a missing flip would put the orange at the lower edge and fail at (0, 0).
    const D3DRECT kTopLeft{0, 0, 16, 8};
    ASSERT_EQ(pkDevice->Clear(1, &kTopLeft, D3DCLEAR_TARGET, 0xFFFF8000, 1.0f, 0), D3D_OK);
    const auto Pixel = [this](int x, int y) { return BackBufferPixel(x, y); };
    EXPECT_EQ(Pixel(0, 0), 0xFFFF8000u);
    EXPECT_EQ(Pixel(15, 7), 0xFFFF8000u);
    EXPECT_EQ(Pixel(16, 7), 0xFF000080u);
    EXPECT_EQ(Pixel(15, 8), 0xFF000080u);
    EXPECT_EQ(Pixel(63, 47), 0xFF000080u);
    // Presenting comes after the reads because the contents of a back buffer need not survive it.
    EXPECT_EQ(pkDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(GLWindow, ResetResizesTheBackBuffer) {
    ASSERT_EQ(CreateDevice(), D3D_OK);
    // Unlike CreateDevice this does not ask for an automatic depth buffer, so Reset has to take
    // away the one the device started with as well as change the size.
    D3DPRESENT_PARAMETERS kParams;
    kParams.BackBufferWidth = 32;
    kParams.BackBufferHeight = 16;
    kParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    kParams.Windowed = 1;
    kParams.hDeviceWindow = pkWindow;
    // The window stays 64 x 48, so the 32 x 16 reported below can only come from these parameters.
    ASSERT_EQ(pkDevice->Reset(&kParams), D3D_OK);
    IDirect3DSurface8* pkBack = nullptr;
    ASSERT_EQ(pkDevice->GetRenderTarget(&pkBack), D3D_OK);
    D3DSURFACE_DESC kDesc;
    ASSERT_EQ(pkBack->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Width, 32u);
    EXPECT_EQ(kDesc.Height, 16u);
    IDirect3DSurface8* pkDepth = nullptr;
    EXPECT_NE(pkDevice->GetDepthStencilSurface(&pkDepth), D3D_OK) << "no automatic depth buffer asked for";
    pkBack->Release();
}

// A see-through draw is left out only where it cannot change the frame: blended by its source
// alpha, with that alpha zero at every pixel and no depth written. Each case clears the target
// to blue, draws an opaque green quad without depth, the case's quad in front of it (alpha 0
// vertices unless said) and an opaque yellow quad over the left half behind both, then reads a
// pixel of the right half (the colour the case left) and of the left (yellow unless the case's
// quad wrote depth).
TEST_F(GLWindow, ASeeThroughDrawIsLeftOutOnlyWhereItChangesNothing) {
    ASSERT_EQ(CreateDevice(), D3D_OK);
    // The fields follow the order that D3DFVF_XYZRHW | D3DFVF_DIFFUSE prescribes: a position
    // already in target pixels with its rhw, then the colour. No matrix applies to such vertices.
    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t uiColor;
    };
    IDirect3DVertexBuffer8* pkQuads = nullptr;
    ASSERT_EQ(pkDevice->CreateVertexBuffer(12 * sizeof(Vertex), 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 0, &pkQuads), D3D_OK);
    // Writes one quad in strip order, top left, top right, bottom left, bottom right, spanning x
    // from 8 to fRight and y from 8 to 40. The last corner has a colour of its own so that a case
    // can make just that one opaque.
    const auto Fill = [&](std::uint32_t uiFirst, float fRight, float fZ, std::uint32_t uiColor, std::uint32_t uiLast) {
        std::uint8_t* puc = nullptr;
        ASSERT_EQ(pkQuads->Lock(uiFirst * sizeof(Vertex), 4 * sizeof(Vertex), &puc, 0), D3D_OK);
        const Vertex akQuad[4] = {{8, 8, fZ, 1, uiColor}, {fRight, 8, fZ, 1, uiColor}, {8, 40, fZ, 1, uiColor},
                                  {fRight, 40, fZ, 1, uiLast}};
        std::memcpy(puc, akQuad, sizeof(akQuad));
        pkQuads->Unlock();
    };
    // The first fields configure the draw under test; uiRight and uiLeft are the colours expected
    // in the two halves afterwards.
    struct Case {
        const char* pcName;
        std::uint32_t uiDepthWrite, uiAlphaOp, uiAlphaArg1, uiLastColor, uiRight, uiLeft;
    };
    // RED alone has alpha 0. It colours the quad under test, so red on the target means that this
    // quad was blended in with some weight.
    constexpr std::uint32_t BLUE = 0xFF0000FFu, GREEN = 0xFF00FF00u, YELLOW = 0xFFFFFF00u, RED = 0x00FF0000u;
    // A marker and not a colour to compare with: no other expected value is 0, and the check below
    // tests such a case by bounds.
    constexpr std::uint32_t MIXED = 0;  // red blended into green
    // In the first two rows the draw has no effect and may be left out; in the other three it must
    // be made. The second multiplies the texture's alpha by the vertex alpha of 0, which gives 0
    // whatever the texture holds. In the third nothing visible is blended either, yet the depth it
    // writes matters to the draw that follows.
    const Case akCases[] = {
        {"alpha 0 from the vertices, no depth", 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, RED, GREEN, YELLOW},
        {"alpha 0 times the stage's texture", 0, D3DTOP_MODULATE, D3DTA_TEXTURE, RED, GREEN, YELLOW},
        {"its depth hides the yellow quad", 1, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, RED, GREEN, GREEN},
        {"the texture factor's alpha makes it opaque", 0, D3DTOP_SELECTARG1, D3DTA_TFACTOR, RED, 0xFFFF0000u, YELLOW},
        {"one opaque vertex blends red in", 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0xFFFF0000u, MIXED, YELLOW},
    };
    for (const Case& c : akCases) {
        SCOPED_TRACE(c.pcName);
        // The draws below pick the quads by first vertex 0, 4 and 8. Yellow lies at 0.5, behind
        // the case's quad at 0.2, so it is rejected where that quad wrote depth. Otherwise the
        // depth buffer still holds the cleared 1.0 and yellow passes.
        Fill(0, 56, 0.5f, GREEN, GREEN);
        Fill(4, 56, 0.2f, RED, c.uiLastColor);
        Fill(8, 32, 0.5f, YELLOW, YELLOW);
        ASSERT_EQ(pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLUE, 1.0f, 0), D3D_OK);
        ASSERT_EQ(pkDevice->BeginScene(), D3D_OK);
        pkDevice->SetStreamSource(0, pkQuads, sizeof(Vertex));
        pkDevice->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        pkDevice->SetRenderState(D3DRS_ZENABLE, 1);
        pkDevice->SetRenderState(D3DRS_ZFUNC, 4);  // less or equal
        pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000u);
        // States outlive a case, so the stage settings that the previous one may have changed are
        // put back before the green quad is drawn.
        pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        // Green must leave the depth at 1.0, so that whatever hides the yellow quad can only be
        // the depth of the quad under test.
        pkDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        ASSERT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        pkDevice->SetRenderState(D3DRS_ZWRITEENABLE, c.uiDepthWrite);
        pkDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        pkDevice->SetRenderState(D3DRS_SRCBLEND, 5);   // source alpha
        pkDevice->SetRenderState(D3DRS_DESTBLEND, 6);  // its inverse
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, c.uiAlphaOp);
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.uiAlphaArg1);
        // Only the MODULATE row uses the second argument; SELECTARG1 ignores it.
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        ASSERT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
        // Back to opaque drawing with the vertex colour, so that yellow covers its half fully
        // wherever the depth test lets it through.
        pkDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        ASSERT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 8, 2), D3D_OK);
        ASSERT_EQ(pkDevice->EndScene(), D3D_OK);
        const auto Pixel = [this](int x, int y) { return BackBufferPixel(x, y); };
        // (44, 30) lies inside the green quad and the one under test but right of yellow's edge at
        // x = 32; (20, 16), read further down, lies inside all three.
        const std::uint32_t uiRight = Pixel(44, 30);
        if (c.uiRight != MIXED) {
            EXPECT_EQ(uiRight, c.uiRight);
        } else {
            // Only the corner (56, 40) is opaque. At (44, 30), 0.75 of the way across and 0.69
            // down, its weight is about 0.75 + 0.69 - 1 = 0.44, so red reaches a little under half
            // and green loses as much. Exact values depend on rounding, so only the direction of
            // both changes is checked.
            EXPECT_GT((uiRight >> 16) & 0xFF, 0u);
            EXPECT_LT((uiRight >> 8) & 0xFF, 0xFFu);
        }
        EXPECT_EQ(Pixel(20, 16), c.uiLeft);
        EXPECT_EQ(Pixel(2, 2), BLUE) << "nothing drawn outside the quads";
    }
    pkQuads->Release();
}

// Each draw reads the buffers' bytes as they are when it is made: a vertex buffer written again
// between two draws of one frame draws its new colour the second time, and an indexed draw
// finds its vertices from the base vertex on.
TEST_F(GLWindow, DrawsReadTheBuffersAsLastWritten) {
    ASSERT_EQ(CreateDevice(), D3D_OK);
    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t uiColor;
    };
    IDirect3DVertexBuffer8* pkVertices = nullptr;
    IDirect3DIndexBuffer8* pkIndices = nullptr;
    ASSERT_EQ(pkDevice->CreateVertexBuffer(8 * sizeof(Vertex), 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 0, &pkVertices),
              D3D_OK);
    ASSERT_EQ(pkDevice->CreateIndexBuffer(8 * 2, 0, D3DFMT_INDEX16, 0, &pkIndices), D3D_OK);
    // Quads of 4 x 4 pixels at x = 0 and x = 8, both first red.
    const auto Fill = [&](std::uint32_t uiFirst, float fLeft, std::uint32_t uiColor) {
        std::uint8_t* puc = nullptr;
        ASSERT_EQ(pkVertices->Lock(uiFirst * sizeof(Vertex), 4 * sizeof(Vertex), &puc, 0), D3D_OK);
        const Vertex akQuad[4] = {{fLeft, 0, 0, 1, uiColor}, {fLeft + 4, 0, 0, 1, uiColor}, {fLeft, 4, 0, 1, uiColor},
                                  {fLeft + 4, 4, 0, 1, uiColor}};
        std::memcpy(puc, akQuad, sizeof(akQuad));
        ASSERT_EQ(pkVertices->Unlock(), D3D_OK);
    };
    Fill(0, 0, 0xFFFF0000u);
    Fill(4, 8, 0xFFFF0000u);
    std::uint8_t* puc = nullptr;
    ASSERT_EQ(pkIndices->Lock(0, 0, &puc, 0), D3D_OK);
    // With start index 4 the strip reads 0, 1, 2, 3, and base vertex 4 turns these into vertices 4
    // to 7, the quad at x = 8. If the start were ignored, four equal indices would draw nothing;
    // if the base were ignored, the quad at x = 0 would be drawn instead.
    const std::uint16_t ausStrip[8] = {3, 3, 3, 3, 0, 1, 2, 3};  // the second half draws one quad
    std::memcpy(puc, ausStrip, sizeof(ausStrip));
    ASSERT_EQ(pkIndices->Unlock(), D3D_OK);

    ASSERT_EQ(pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    ASSERT_EQ(pkDevice->BeginScene(), D3D_OK);
    // The clear above covers only the colour, so depth testing is off to keep the depth buffer's
    // contents from deciding what is drawn.
    pkDevice->SetRenderState(D3DRS_ZENABLE, 0);
    pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pkDevice->SetStreamSource(0, pkVertices, sizeof(Vertex));
    pkDevice->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    Fill(0, 0, 0xFF00FF00u);  // green now, drawn lower down
    std::uint8_t* pucLow = nullptr;
    // Locks the same vertices once more and adds to what they hold, so the lock must give back the
    // bytes just written. Green moves to rows 8 to 11, which leaves the first draw's red in rows 0
    // to 3 visible.
    ASSERT_EQ(pkVertices->Lock(0, 4 * sizeof(Vertex), &pucLow, 0), D3D_OK);
    for (int i = 0; i < 4; ++i) reinterpret_cast<Vertex*>(pucLow)[i].y += 8;
    ASSERT_EQ(pkVertices->Unlock(), D3D_OK);
    ASSERT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    pkDevice->SetIndices(pkIndices, 4);
    ASSERT_EQ(pkDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4, 4, 2), D3D_OK);
    // Two triangles of a strip take 4 indices. From 6 on these would be 6 to 9, but the buffer
    // ends at 7, so the call must be refused, and the other draws of the scene must still come out
    // right.
    EXPECT_EQ(pkDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4, 6, 2), D3DERR_INVALIDCALL)
        << "indices past the buffer's end";
    ASSERT_EQ(pkDevice->EndScene(), D3D_OK);

    const auto Pixel = [this](int x, int y) { return BackBufferPixel(x, y); };
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u) << "the first draw keeps the first bytes";
    EXPECT_EQ(Pixel(1, 9), 0xFF00FF00u) << "the second draw reads the bytes written since";
    EXPECT_EQ(Pixel(9, 1), 0xFFFF0000u) << "the indexed draw from the base vertex";
    // Columns 4 to 7 lie between the two quads and keep the clear colour, which shows that no
    // triangle spans the gap.
    EXPECT_EQ(Pixel(5, 1), 0xFF0000FFu);
    pkIndices->Release();
    pkVertices->Release();
}

// Small unlit draws that follow each other under one set of states are drawn together; what the
// frame shows is what the draws one by one would have left. Each case clears the target to black
// and draws 8 x 8 quads, each placed by its world matrix under a projection of target pixels,
// then reads pixels: its own steps change what a waiting draw depends on, or look at the frame
// while draws wait.
TEST_F(GLWindow, SmallDrawsDrawnTogetherLeaveWhatEachDrawWouldHave) {
    ASSERT_EQ(CreateDevice(), D3D_OK);
    // The order is that of the FVF below: position, colour, then two sets of two texture
    // coordinates, 12 + 4 + 8 + 8 = 32 bytes.
    struct Vertex {
        float x, y, z;
        std::uint32_t uiColor;
        float u, v;    // over the left half of the texture
        float u1, v1;  // the middle of its right half
    };
    constexpr std::uint32_t FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | (2u << D3DFVF_TEXCOUNT_SHIFT);  // two sets
    constexpr std::uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu, RED = 0xFFFF0000u, GREEN = 0xFF00FF00u,
                            BLUE = 0xFF0000FFu;
    const std::uint32_t auiQuadColors[3] = {RED, GREEN, BLUE};
    IDirect3DVertexBuffer8* pkQuads = nullptr;
    IDirect3DIndexBuffer8* pkIndices = nullptr;
    ASSERT_EQ(pkDevice->CreateVertexBuffer(12 * sizeof(Vertex), 0, FVF, 0, &pkQuads), D3D_OK);
    ASSERT_EQ(pkDevice->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, 0, &pkIndices), D3D_OK);
    std::uint8_t* puc = nullptr;
    ASSERT_EQ(pkQuads->Lock(0, 0, &puc, 0), D3D_OK);
    for (int q = 0; q < 3; ++q)
        for (int c = 0; c < 4; ++c) {
            // Bit 0 of the corner number picks the right side and bit 1 the lower one: corners 0
            // to 3 are (0, 0), (8, 0), (0, 8) and (8, 8).
            const float x = (c & 1) ? 8.0f : 0.0f, y = (c & 2) ? 8.0f : 0.0f;
            // The first set runs u from 0 to 8 / 16 = 0.5, the left texel of a 2 x 1 texture. The
            // second is 0.75 at every corner, the centre of the right texel, so the coordinate set
            // in use decides which texel a quad shows.
            const Vertex k{x, y, 0.5f, auiQuadColors[q], x / 16.0f, y / 8.0f, 0.75f, 0.5f};
            std::memcpy(puc + (4 * q + c) * sizeof(Vertex), &k, sizeof(k));
        }
    pkQuads->Unlock();
    ASSERT_EQ(pkIndices->Lock(0, 0, &puc, 0), D3D_OK);
    // All three quads share these six indices; Draw chooses the quad by a base vertex of 0, 4 or
    // 8.
    const std::uint16_t ausQuad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(puc, ausQuad, sizeof(ausQuad));
    pkIndices->Unlock();
    IDirect3DTexture8* pkTexture = nullptr;
    ASSERT_EQ(pkDevice->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, 0, &pkTexture), D3D_OK);
    // Both texels of the 2 x 1 texture, or its left and right one.
    const auto FillTexture = [&](IDirect3DTexture8* pkTo, std::uint32_t uiColor, std::uint32_t uiRight = 0) {
        IDirect3DSurface8* pkLevel = nullptr;
        ASSERT_EQ(pkTo->GetSurfaceLevel(0, &pkLevel), D3D_OK);
        D3DLOCKED_RECT kTexels;
        ASSERT_EQ(pkLevel->LockRect(&kTexels, nullptr, 0), D3D_OK);
        // 0 stands for a right colour not given, so the right texel cannot be set to 0 through
        // this helper while the left one differs.
        const std::uint32_t auiTexels[2] = {uiColor, uiRight ? uiRight : uiColor};
        std::memcpy(kTexels.pBits, auiTexels, sizeof(auiTexels));
        pkLevel->UnlockRect();
        // GetSurfaceLevel handed out a reference, which is dropped here so that the texture can go
        // away when its owner releases it.
        pkLevel->Release();
    };
    // Vectors are rows in Direct3D, so the offset stands in the fourth row. Only the diagonal and
    // the offset are written; the other elements count on a D3DMATRIX starting out as zeros.
    const auto Translation = [](float x, float y) {
        D3DMATRIX k;
        for (int i = 0; i < 4; ++i) k.m[i][i] = 1.0f;
        k.m[3][0] = x;
        k.m[3][1] = y;
        return k;
    };
    // Quad 0 red, 1 green, 2 blue, at the pixel (x, y).
    const auto Draw = [&](int iQuad, float x, float y) {
        // Each call replaces the world matrix and the base vertex, so a draw that is still waiting
        // must have kept its own before the next call overwrites them.
        const D3DMATRIX kWorld = Translation(x, y);
        pkDevice->SetTransform(D3DTS_WORLD, &kWorld);
        pkDevice->SetIndices(pkIndices, 4u * std::uint32_t(iQuad));
        ASSERT_EQ(pkDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    };
    const auto Colors = [&](std::uint32_t uiArg) {
        pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, uiArg);
    };
    D3DMATRIX kProjection;  // target pixels, y down
    // Maps x from 0 to 64 onto -1 to 1 and y from 0 to 48 onto 1 to -1: the pixel (32, 24) lands
    // on (0, 0) of clip space. Depth passes through unchanged.
    kProjection.m[0][0] = 2.0f / 64.0f;
    kProjection.m[1][1] = -2.0f / 48.0f;
    kProjection.m[2][2] = 1.0f;
    kProjection.m[3][0] = -1.0f;
    kProjection.m[3][1] = 1.0f;
    kProjection.m[3][3] = 1.0f;
    const auto Pixel = [this](int x, int y) { return BackBufferPixel(x, y); };
    struct Expected {
        int x, y;
        std::uint32_t uiColor;
    };
    struct Case {
        const char* pcName;
        std::function<void()> kSteps;
        std::vector<Expected> kPixels;  // after the scene
    };
    // The steps run later, in the loop below, which sets the projection, the colour source and the
    // other common states anew for each case. The view, the bound texture and the coordinate set
    // are not among them, so a case that changes one of those must put it back itself.
    const Case akCases[] = {
        {"each where its world matrix puts it, the later over the earlier",
         [&] {
             // Red covers pixels 0 to 7 and green 4 to 11 in both directions. (6, 6) lies in both
             // and must be green, since drawing together may not change the order.
             Draw(0, 0, 0);
             Draw(1, 4, 4);
             Draw(2, 40, 0);
         },
         {{2, 2, RED}, {6, 6, GREEN}, {10, 10, GREEN}, {42, 2, BLUE}, {30, 30, BLACK}}},
        {"the view moved between two draws",
         [&] {
             Draw(0, 0, 0);
             const D3DMATRIX kView = Translation(20, 0), kIdentity = Translation(0, 0);
             // From here on quads land 20 pixels further right. If the waiting red quad were drawn
             // with this view, (2, 2) would stay black.
             pkDevice->SetTransform(D3DTS_VIEW, &kView);
             Draw(1, 0, 0);
             pkDevice->SetTransform(D3DTS_VIEW, &kIdentity);
         },
         {{2, 2, RED}, {22, 2, GREEN}, {12, 2, BLACK}}},
        {"the projection changed between two draws",
         [&] {
             Draw(0, 0, 0);
             D3DMATRIX kShifted = kProjection;  // the same target pixels, 20 of them to the right
             // Clip space is 2 wide for 64 pixels, so 20 pixels are 20 * 2 / 64 = 40 / 64.
             kShifted.m[3][0] += 40.0f / 64.0f;
             pkDevice->SetTransform(D3DTS_PROJECTION, &kShifted);
             Draw(1, 0, 0);
             pkDevice->SetTransform(D3DTS_PROJECTION, &kProjection);
         },
         {{2, 2, RED}, {22, 2, GREEN}, {12, 2, BLACK}}},
        {"the texture written between two draws",
         [&] {
             Colors(D3DTA_TEXTURE);
             pkDevice->SetTexture(0, pkTexture);
             FillTexture(pkTexture, WHITE);
             Draw(0, 0, 0);
             // The first quad must be drawn with the white texels it was issued with; if it were
             // still waiting after this write, (2, 2) would turn red.
             FillTexture(pkTexture, RED);
             Draw(0, 16, 0);
             pkDevice->SetTexture(0, nullptr);
         },
         {{2, 2, WHITE}, {18, 2, RED}}},
        {"the stage's coordinate set changed after a waiting draw",
         [&] {
             Colors(D3DTA_TEXTURE);
             pkDevice->SetTexture(0, pkTexture);
             FillTexture(pkTexture, WHITE, RED);
             Draw(0, 0, 0);
             // Set 1 points at the right texel, so the second quad is red. The first was issued
             // with set 0 and must stay white: at (2, 2) its u is about 2 / 16, well inside the
             // left texel.
             pkDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
             Draw(0, 16, 0);
             pkDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
             pkDevice->SetTexture(0, nullptr);
         },
         {{2, 2, WHITE}, {18, 2, RED}}},
        {"the waiting draw's texture let go of by all else",
         [&] {
             IDirect3DTexture8* pkOwn = nullptr;
             ASSERT_EQ(pkDevice->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, 0, &pkOwn), D3D_OK);
             FillTexture(pkOwn, WHITE);
             Colors(D3DTA_TEXTURE);
             pkDevice->SetTexture(0, pkOwn);
             Draw(0, 0, 0);
             pkDevice->SetTexture(0, nullptr);
             // The device no longer has the texture bound and this gives up the test's last
             // reference. A draw that still waits must keep the texture alive until it is made, or
             // (2, 2) would not be white.
             pkOwn->Release();
             Colors(D3DTA_DIFFUSE);
             Draw(1, 16, 0);
         },
         {{2, 2, WHITE}, {18, 2, GREEN}}},
        {"the frame read while a draw waits",
         [&] {
             Draw(0, 0, 0);
             // Reading inside the scene must bring out the waiting red quad first, and the draw
             // after the read must still reach the same frame.
             EXPECT_EQ(Pixel(2, 2), RED);
             Draw(1, 16, 0);
         },
         {{2, 2, RED}, {18, 2, GREEN}}},
        {"a clear after a waiting draw",
         [&] {
             Draw(0, 0, 0);
             // The clear belongs between the two quads: it wipes the red one, and a red quad held
             // back until after it would show up again at (2, 2).
             ASSERT_EQ(pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0), D3D_OK);
             Draw(1, 16, 0);
         },
         {{2, 2, BLUE}, {18, 2, GREEN}}},
    };
    for (const Case& c : akCases) {
        SCOPED_TRACE(c.pcName);
        ASSERT_EQ(pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0), D3D_OK);
        ASSERT_EQ(pkDevice->BeginScene(), D3D_OK);
        // Repeated for every case, so that none depends on the states in which the one before it
        // left the device.
        pkDevice->SetTransform(D3DTS_PROJECTION, &kProjection);
        pkDevice->SetRenderState(D3DRS_LIGHTING, 0);
        pkDevice->SetRenderState(D3DRS_ZENABLE, 0);
        pkDevice->SetRenderState(D3DRS_CULLMODE, 1);  // none
        pkDevice->SetStreamSource(0, pkQuads, sizeof(Vertex));
        pkDevice->SetVertexShader(FVF);
        Colors(D3DTA_DIFFUSE);
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        pkDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        // A failed assertion within the steps leaves only the lambda, so the scene is still ended
        // and the pixels are still checked.
        c.kSteps();
        ASSERT_EQ(pkDevice->EndScene(), D3D_OK);
        for (const Expected& e : c.kPixels)
            EXPECT_EQ(Pixel(e.x, e.y), e.uiColor) << "at " << e.x << ", " << e.y;
    }
    // The test drops its own references here; the device itself is released later, in TearDown.
    pkTexture->Release();
    pkIndices->Release();
    pkQuads->Release();
}

}  // namespace

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/window/window.h"

#include "platform/d3d8/d3d8.h"

namespace {

// A hidden OpenGL window on SDL's offscreen driver (set by the test runner).
struct GLWindow : ::testing::Test {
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
        if (pkDevice) pkDevice->Release();
        if (pkD3D) pkD3D->Release();
        if (pkWindow) SDL_DestroyWindow(pkWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    HRESULT CreateDevice(std::uint32_t uiFormat = D3DFMT_X8R8G8B8) {
        D3DPRESENT_PARAMETERS kParams;
        kParams.BackBufferWidth = 64;
        kParams.BackBufferHeight = 48;
        kParams.BackBufferFormat = uiFormat;
        kParams.BackBufferCount = 1;
        kParams.Windowed = 1;
        kParams.EnableAutoDepthStencil = 1;
        kParams.AutoDepthStencilFormat = D3DFMT_D24S8;
        kParams.hDeviceWindow = pkWindow;
        return pkD3D->CreateDevice(0, D3DDEVTYPE_HAL, pkWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &kParams,
                                   &pkDevice);
    }
};

TEST_F(GLWindow, ReportsOneHalAdapterWithoutDxtOrWBuffer) {
    EXPECT_EQ(pkD3D->GetAdapterCount(), 1u);
    D3DCAPS8 kCaps;
    ASSERT_EQ(pkD3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &kCaps), D3D_OK);
    EXPECT_EQ(kCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER, 0u);
    EXPECT_NE(pkD3D->GetDeviceCaps(0, D3DDEVTYPE_REF, &kCaps), D3D_OK);
    EXPECT_NE(pkD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1), D3D_OK);
    EXPECT_EQ(pkD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3D_OK);
}

TEST_F(GLWindow, ClearedRectangleReadsBackAtTopLeftOrigin) {
    ASSERT_EQ(CreateDevice(), D3D_OK);
    ASSERT_EQ(pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000080, 1.0f, 0), D3D_OK);
    const D3DRECT kTopLeft{0, 0, 16, 8};
    ASSERT_EQ(pkDevice->Clear(1, &kTopLeft, D3DCLEAR_TARGET, 0xFFFF8000, 1.0f, 0), D3D_OK);
    IDirect3DSurface8* pkBack = nullptr;
    ASSERT_EQ(pkDevice->GetRenderTarget(&pkBack), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(pkBack->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto Pixel = [&kLocked](int x, int y) {
        return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(kLocked.pBits) +
                                                        y * kLocked.Pitch + x * 4);
    };
    EXPECT_EQ(Pixel(0, 0), 0xFFFF8000u);
    EXPECT_EQ(Pixel(15, 7), 0xFFFF8000u);
    EXPECT_EQ(Pixel(16, 7), 0xFF000080u);
    EXPECT_EQ(Pixel(15, 8), 0xFF000080u);
    EXPECT_EQ(Pixel(63, 47), 0xFF000080u);
    pkBack->UnlockRect();
    EXPECT_EQ(pkDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    pkBack->Release();
}

TEST_F(GLWindow, ResetResizesTheBackBuffer) {
    ASSERT_EQ(CreateDevice(), D3D_OK);
    D3DPRESENT_PARAMETERS kParams;
    kParams.BackBufferWidth = 32;
    kParams.BackBufferHeight = 16;
    kParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    kParams.Windowed = 1;
    kParams.hDeviceWindow = pkWindow;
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

}  // namespace

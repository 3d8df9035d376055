#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/window/os_window.h"

#include "engine/render/gl_test_renderer.h"
#include "engine/render/qm_blt_source.h"
#include "engine/render/qm_dx8_renderer.h"

namespace {

// A pre-transformed, coloured vertex: x, y, z, rhw, colour.
struct Vertex {
    float x, y, z, rhw;
    std::uint32_t uiColor;
};

// A managed vertex buffer holding the bytes given, or null when it cannot be made or written.
IDirect3DVertexBuffer8* FilledVertexBuffer(IDirect3DDevice8* pkDevice, const Vertex* pkVertices, unsigned int uiBytes) {
    IDirect3DVertexBuffer8* pkBuffer = nullptr;
    if (pkDevice->CreateVertexBuffer(uiBytes, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &pkBuffer) != D3D_OK)
        return nullptr;
    std::uint8_t* pucData = nullptr;
    if (pkBuffer->Lock(0, 0, &pucData, 0) != D3D_OK) {
        pkBuffer->Release();
        return nullptr;
    }
    std::memcpy(pucData, pkVertices, uiBytes);
    pkBuffer->Unlock();
    return pkBuffer;
}

// The renderer on the OpenGL device in a hidden window of SDL's offscreen driver.
TEST(DX8RendererOnOpenGL, ClearsToTheBackgroundColourAndCapturesIt) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* pkWindow = SDL_CreateWindow("renderer", 0, 0, 80, 60, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(pkWindow, nullptr) << SDL_GetError();
    VykPlatform::keepGraphicsDriversLoaded();  // as the game's windows do
    {
        QmRef<QmDX8Renderer> spRenderer =
            QmDX8Renderer::Create(80, 60, 0, pkWindow, pkWindow, 0, 0, 0, 0, 0, 0, 0, 1, 0);
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        EXPECT_STREQ(spRenderer->GetDriverDescription(), "OpenGL 2.1 (SDL2) (HAL-PURE HWVP)");
        EXPECT_EQ(spRenderer->GetTargetWidth(), 80);
        spRenderer->SetClearColor(QmRGB(0.2f, 0.4f, 0.6f));
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        ASSERT_TRUE(spRenderer->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH));
        QmCamera::Viewport kLowerHalf;
        kLowerHalf.m_fTop = 0.5f;
        spRenderer->SetClearColor(QmRGB(1.0f, 1.0f, 1.0f));
        ASSERT_TRUE(spRenderer->ClearTarget(&kLowerHalf, QmRenderer::CLEAR_COLOR));
        spRenderer->CloseFrame();
        QmRef<QmPixelData> spShot = spRenderer->CaptureTarget(nullptr);
        ASSERT_NE(spShot, nullptr);
        ASSERT_EQ(spShot->GetPixelStride(), 4u);
        const auto* puiPixels = reinterpret_cast<const std::uint32_t*>(spShot->GetPixels());
        // 0.2, 0.4, 0.6 of 255, truncated: 51, 102, 153.
        EXPECT_EQ(puiPixels[0] & 0xFFFFFF, 0x336699u) << "top row keeps the background";
        EXPECT_EQ(puiPixels[29 * 80 + 79] & 0xFFFFFF, 0x336699u);
        EXPECT_EQ(puiPixels[30 * 80] & 0xFFFFFF, 0xFFFFFFu) << "the lower half was cleared white";
        spRenderer->PresentFrame();
    }
    SDL_DestroyWindow(pkWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A blit source lands on the OpenGL back buffer at its place, top row first, whatever fog,
// texture or blend state the last draw left, and is cut at the back buffer's edge.
TEST(DX8RendererOnOpenGL, BlitsASourceOntoTheBackBuffer) {
    GLTestRenderer kGL(80, 60);
    ASSERT_TRUE(kGL);
    // 5 x 3 pixels of red-green-blue bytes: pixel (x, y) is (40x, 80y, 200).
    auto* pkImage = new QmPixelData(5, 3, QmPixelFormat::COLOR_24, 1);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x) {
            std::uint8_t* p = pkImage->GetPixels() + (y * 5 + x) * 3;
            p[0] = std::uint8_t(40 * x);
            p[1] = std::uint8_t(80 * y);
            p[2] = 200;
        }
    QmRef<QmBltSource> spSource = QmBltSource::Create(pkImage);
    ASSERT_NE(spSource, nullptr);
    kGL->SetClearColor(QmRGB(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(kGL->OpenFrame(nullptr));
    ASSERT_TRUE(kGL->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH));
    kGL->BlitToTarget(spSource, nullptr, 10, 20);
    kGL->BlitToTarget(spSource, nullptr, 77, 58);  // 3 x 2 of it fits
    kGL->CloseFrame();
    const std::vector<std::uint32_t> kShot = kGL.Capture();
    ASSERT_EQ(kShot.size(), 80u * 60u);
    const auto At = [&](int x, int y) { return kShot[std::size_t(y) * 80 + std::size_t(x)]; };
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(At(10 + int(x), 20 + int(y)), (40 * x) << 16 | (80 * y) << 8 | 200) << x << "," << y;
    EXPECT_EQ(At(9, 20), 0u);
    EXPECT_EQ(At(15, 20), 0u);
    EXPECT_EQ(At(10, 23), 0u);
    EXPECT_EQ(At(79, 59), (40u * 2) << 16 | 80u << 8 | 200u);
    EXPECT_EQ(At(76, 58), 0u);
}

// Culling judges the winding as the triangle appears on the target: with clockwise faces
// culled, a triangle that runs counter-clockwise on screen is drawn and its mirror image is not.
// Judged the other way round, every single-sided model would show its inside.
TEST(DX8RendererOnOpenGL, CullingClockwiseKeepsCounterClockwiseFacesOnScreen) {
    GLTestRenderer kGL(40, 20);
    ASSERT_TRUE(kGL);
    kGL->SetClearColor(QmRGB(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(kGL->OpenFrame(nullptr));
    ASSERT_TRUE(kGL->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH));
    IDirect3DDevice8* pkDevice = kGL->GetDevice();
    // Pre-transformed white triangles, x, y, z, rhw, colour: the left one runs top-left,
    // bottom-left, top-right (counter-clockwise on a y-down screen), the right one the other way.
    const Vertex akVertices[6] = {{2, 2, 0, 1, 0xFFFFFFFF},  {2, 18, 0, 1, 0xFFFFFFFF},  {18, 2, 0, 1, 0xFFFFFFFF},
                                  {22, 2, 0, 1, 0xFFFFFFFF}, {38, 2, 0, 1, 0xFFFFFFFF}, {22, 18, 0, 1, 0xFFFFFFFF}};
    IDirect3DVertexBuffer8* pkBuffer = FilledVertexBuffer(pkDevice, akVertices, sizeof akVertices);
    ASSERT_NE(pkBuffer, nullptr);
    pkDevice->SetRenderState(D3DRS_CULLMODE, 2);  // cull clockwise
    pkDevice->SetRenderState(D3DRS_ZENABLE, 0);
    pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pkDevice->SetTexture(0, nullptr);
    pkDevice->SetStreamSource(0, pkBuffer, sizeof(Vertex));
    pkDevice->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    EXPECT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    pkDevice->SetStreamSource(0, nullptr, 0);
    pkBuffer->Release();
    kGL->CloseFrame();
    const std::vector<std::uint32_t> kShot = kGL.Capture();
    ASSERT_EQ(kShot.size(), 40u * 20u);
    EXPECT_EQ(kShot[5 * 40 + 5], 0xFFFFFFu) << "counter-clockwise on screen: drawn";
    EXPECT_EQ(kShot[5 * 40 + 28], 0u) << "clockwise on screen: culled";
}

// A frame whose pixels are skipped leaves the back buffer as the last drawn frame left it, while
// its calls answer as they would have: a draw past its buffer is still refused.
TEST(DX8RendererOnOpenGL, AFrameWithItsPixelsSkippedLeavesTheBackBufferAsItWas) {
    GLTestRenderer kGL(40, 20);
    ASSERT_TRUE(kGL);
    kGL->SetClearColor(QmRGB(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(kGL->OpenFrame(nullptr));
    ASSERT_TRUE(kGL->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH));
    kGL->CloseFrame();
    IDirect3DDevice8* pkDevice = kGL->GetDevice();
    // A white pre-transformed triangle over the top-left corner: x, y, z, rhw, colour.
    const Vertex akVertices[3] = {{0, 0, 0, 1, 0xFFFFFFFF}, {0, 18, 0, 1, 0xFFFFFFFF}, {18, 0, 0, 1, 0xFFFFFFFF}};
    IDirect3DVertexBuffer8* pkBuffer = FilledVertexBuffer(pkDevice, akVertices, sizeof akVertices);
    ASSERT_NE(pkBuffer, nullptr);
    const auto draw = [&](bool bSkipped) {
        pkDevice->SetPixelsSkipped(bSkipped);
        EXPECT_TRUE(kGL->OpenFrame(nullptr));
        kGL->SetClearColor(QmRGB(1.0f, 0.0f, 0.0f));
        EXPECT_TRUE(kGL->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR));  // red under the triangle
        pkDevice->SetRenderState(D3DRS_CULLMODE, 1);  // none
        pkDevice->SetRenderState(D3DRS_ZENABLE, 0);
        pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        pkDevice->SetTexture(0, nullptr);
        pkDevice->SetStreamSource(0, pkBuffer, sizeof(Vertex));
        pkDevice->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        EXPECT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        EXPECT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL) << "past the buffer";
        pkDevice->SetStreamSource(0, nullptr, 0);
        kGL->CloseFrame();
        EXPECT_EQ(pkDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    };
    draw(true);
    std::vector<std::uint32_t> kShot = kGL.Capture();
    ASSERT_EQ(kShot.size(), 40u * 20u);
    EXPECT_EQ(kShot[2 * 40 + 2], 0u) << "skipped: still the black of the frame before";
    EXPECT_EQ(kShot[15 * 40 + 35], 0u);
    draw(false);
    kShot = kGL.Capture();
    EXPECT_EQ(kShot[2 * 40 + 2], 0xFFFFFFu) << "drawn: the triangle";
    EXPECT_EQ(kShot[15 * 40 + 35], 0xFF0000u) << "drawn: the red clear";
    pkBuffer->Release();
}

}  // namespace

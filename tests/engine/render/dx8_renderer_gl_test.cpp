#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/window/window.h"

#include "engine/render/qm_dx8_renderer.h"

namespace {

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

}  // namespace

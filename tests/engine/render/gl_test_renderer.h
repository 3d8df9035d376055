#pragma once
// A DX8 renderer on the OpenGL device in a hidden window of SDL's offscreen driver, for tests
// that draw and read the pixels back. The window and the video subsystem go with it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/qm_dx8_renderer.h"
#include "platform/window/os_window.h"

class GLTestRenderer {
public:
    GLTestRenderer(int iWidth, int iHeight) : m_iWidth(iWidth) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ADD_FAILURE() << SDL_GetError();
            return;
        }
        m_pkWindow = SDL_CreateWindow("test", 0, 0, iWidth, iHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!m_pkWindow) {
            ADD_FAILURE() << SDL_GetError();
            return;
        }
        VykPlatform::keepGraphicsDriversLoaded();  // as the game's windows do
        m_spRenderer = QmDX8Renderer::Create(std::uint32_t(iWidth), std::uint32_t(iHeight), 0, m_pkWindow, m_pkWindow,
                                             0, 0, 0, 0, 0, 0, 0, 1, 0);
        if (!m_spRenderer) ADD_FAILURE() << QmDX8Renderer::GetLastCreationError();
    }
    ~GLTestRenderer() {
        if (m_spRenderer) m_spRenderer->SetCurrentPropertyState(nullptr);
        m_spRenderer = nullptr;
        if (m_pkWindow) SDL_DestroyWindow(m_pkWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GLTestRenderer(const GLTestRenderer&) = delete;
    GLTestRenderer& operator=(const GLTestRenderer&) = delete;

    QmDX8Renderer* Get() const { return m_spRenderer; }
    QmDX8Renderer* operator->() const { return m_spRenderer; }
    explicit operator bool() const { return m_spRenderer != nullptr; }

    // The back buffer, 0xRRGGBB per pixel, top row first (empty when it cannot be read).
    std::vector<std::uint32_t> Capture() const {
        QmRef<QmPixelData> spShot = m_spRenderer->CaptureTarget(nullptr);
        if (!spShot || spShot->GetPixelStride() != 4) return {};
        const auto* puiPixels = reinterpret_cast<const std::uint32_t*>(spShot->GetPixels());
        std::vector<std::uint32_t> kPixels(puiPixels, puiPixels + spShot->GetWidth(0) * spShot->GetHeight(0));
        for (std::uint32_t& ui : kPixels) ui &= 0xFFFFFF;
        return kPixels;
    }
    int Width() const { return m_iWidth; }

private:
    int m_iWidth;
    SDL_Window* m_pkWindow = nullptr;
    QmRef<QmDX8Renderer> m_spRenderer;
};

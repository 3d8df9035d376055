/*
 * Renders one small scene through QmDX8Renderer into a hidden SDL OpenGL window and checks single
 * pixels of the captured picture. Property state and effect state are filled first, then set on
 * the renderer between opening and closing the frame, where the quad is drawn. The capture is read
 * after the frame closes and before it is presented. The renderer lives in an inner scope, so it
 * is gone before its window is destroyed and SDL video is shut down.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/render/qm_dx8_renderer.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "platform/window/os_window.h"

namespace {

constexpr int WIDTH = 80;   // pixels
constexpr int HEIGHT = 60;  // pixels

// One channel of a pixel of the 32-bit capture (shift 16 red, 8 green, 0 blue).
int Channel(std::uint32_t uiPixel, int iShift) { return int((uiPixel >> iShift) & 0xFF); }

// A quad facing the camera at depth 5, lit straight on by a white directional light and fogged
// linearly from 1 to 11 in blue, drawn by the renderer on the OpenGL device. The expected colours
// come from the lighting and fog equations: diffuse (0.8, 0.4, 0.2) x N.L 1, then fog factor
// (11 - 5) / (11 - 1) = 0.6 towards blue: (122.4, 61.2, 132.6).
TEST(DX8RendererOnOpenGL, LitFoggedQuadMatchesTheLightingAndFogEquations) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* pkWindow = SDL_CreateWindow("lit", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(pkWindow, nullptr) << SDL_GetError();
    VykPlatform::keepGraphicsDriversLoaded();
    {
        // Declared first in this scope, so it is destroyed last, after the local references to the
        // scene objects have been dropped.
        QmRef<QmDX8Renderer> spRenderer =
            QmDX8Renderer::Create(WIDTH, HEIGHT, 0, pkWindow, pkWindow, 0, 0, 0, 0, 0, 0, 0, 1, 0);
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();

        // Scene: properties, one light, the quad.
        QmRef<QmPropertyState> spState = new QmPropertyState;
        QmRef<QmMaterialProperty> spMaterial = new QmMaterialProperty;
        spMaterial->SetDiffuseColor(QmRGB(0.8f, 0.4f, 0.2f));
        // Ambient, specular and emissive terms are black so that only the diffuse product reaches
        // the pixel; any other contribution would shift the expected colours.
        spMaterial->SetAmbientColor(QmRGB(0.0f, 0.0f, 0.0f));
        spMaterial->SetSpecularColor(QmRGB(0.0f, 0.0f, 0.0f));
        spMaterial->SetEmittance(QmRGB(0.0f, 0.0f, 0.0f));
        spMaterial->SetAlpha(1.0f);
        QmRef<QmFogProperty> spFog = new QmFogProperty;
        spFog->SetFog(true);
        // Together with near 1 and far 11 of the frustum below, this depth has to yield the 1 to
        // 11 fog range; changing any of the three changes the 0.6 factor.
        spFog->SetDepth(1.0f);
        spFog->SetFogColor(QmRGB(0.0f, 0.0f, 1.0f));
        QmRef<QmStencilProperty> spBothSides = new QmStencilProperty;
        // Drawing both sides keeps the result independent of the winding of the quad's two
        // triangles.
        spBothSides->SetDrawMode(QmStencilProperty::DRAW_BOTH);
        spState->SetAt(QmProperty::MATERIAL, spMaterial);
        spState->SetAt(QmProperty::FOG, spFog);
        spState->SetAt(QmProperty::STENCIL, spBothSides);
        QmRef<QmDirectionalLight> spLight = new QmDirectionalLight;
        QmMatrix3x3 kAlongZ = QmMatrix3x3::Identity;  // model x (the light's direction) onto world z
        // The first column becomes (0, 0, 1), so model x maps to world z. The -1 in the third
        // column keeps this a proper rotation with determinant 1. The light then travels along +z
        // against normals of -z, which gives N.L = 1.
        kAlongZ(0, 0) = 0.0f;
        kAlongZ(0, 2) = -1.0f;
        kAlongZ(2, 0) = 1.0f;
        kAlongZ(2, 2) = 0.0f;
        spLight->SetRotate(kAlongZ);
        // Called after SetRotate so that the world transform is computed from the new rotation.
        spLight->UpdateWorldTransform();
        spLight->SetDiffuseColor(QmRGB(1.0f, 1.0f, 1.0f));
        spLight->SetAmbientColor(QmRGB(0.0f, 0.0f, 0.0f));
        spLight->SetSpecularColor(QmRGB(0.0f, 0.0f, 0.0f));
        spLight->SetDimmer(1.0f);
        QmRef<QmDynamicEffectState> spEffects = new QmDynamicEffectState;
        spEffects->Add(spLight);
        auto* pkCorners = new QmPoint3[4]{{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}};
        auto* pkNormals = new QmPoint3[4]{{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        QmRef<QmTriShapeData> spQuad =
            new QmTriShapeData(4, pkCorners, pkNormals, nullptr, nullptr, 2, new std::uint16_t[6]{0, 1, 2, 0, 2, 3});

        // Camera at the origin looking along +z, near 1, far 11.
        QmCamera::Frustum kFrustum;
        // At depth 5 the frustum reaches 0.5 x 5 = 2.5 each way, while the quad reaches 1, hence
        // the 2/5 used for the pixel checks.
        kFrustum.m_fLeft = -0.5f;
        kFrustum.m_fRight = 0.5f;
        kFrustum.m_fTop = 0.5f;
        kFrustum.m_fBottom = -0.5f;
        kFrustum.m_fNear = 1.0f;
        kFrustum.m_fFar = 11.0f;
        ASSERT_TRUE(spRenderer->SetCameraView(QmPoint3(0, 0, 0), QmPoint3(0, 0, 1), QmPoint3(0, 1, 0),
                                              QmPoint3(1, 0, 0), kFrustum, QmCamera::Viewport()));
        spRenderer->SetClearColor(QmRGB(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        ASSERT_TRUE(spRenderer->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH));
        // Same view as before the frame; the draw follows this call and so does not rely on the
        // one made before OpenFrame and the clear.
        ASSERT_TRUE(spRenderer->SetCameraView(QmPoint3(0, 0, 0), QmPoint3(0, 0, 1), QmPoint3(0, 1, 0),
                                              QmPoint3(1, 0, 0), kFrustum, QmCamera::Viewport()));
        spRenderer->SetCurrentPropertyState(spState);
        spRenderer->SetCurrentEffectState(spEffects);
        spRenderer->DrawTriShape(spQuad, nullptr, QmXform(), QmBoundSphere());
        spRenderer->CloseFrame();

        QmRef<QmPixelData> spShot = spRenderer->CaptureTarget(nullptr);
        ASSERT_NE(spShot, nullptr);
        const auto* puiPixels = reinterpret_cast<const std::uint32_t*>(spShot->GetPixels());
        // Row 30, column 40, that is index 30 * 80 + 40 = 2440. The indexing takes rows as WIDTH
        // pixels long with no padding.
        const std::uint32_t uiCentre = puiPixels[(HEIGHT / 2) * WIDTH + WIDTH / 2];
        constexpr int TOLERANCE = 3;  // rasteriser rounding
        EXPECT_NEAR(Channel(uiCentre, 16), 122, TOLERANCE) << std::hex << uiCentre;
        EXPECT_NEAR(Channel(uiCentre, 8), 61, TOLERANCE) << std::hex << uiCentre;
        // Blue gets 0.2 x 255 x 0.6 = 30.6 from the surface and 255 x 0.4 = 102 from the fog,
        // 132.6 in all.
        EXPECT_NEAR(Channel(uiCentre, 0), 133, TOLERANCE) << std::hex << uiCentre;
        // The quad spans 2/5 of the half-width frustum each way: x 24..55, y 18..41; outside is clear.
        EXPECT_EQ(puiPixels[0] & 0xFFFFFF, 0u);
        // Column 20 lies 4 pixels outside the left edge at 24 and column 28 lies 4 inside it, so
        // small rounding at the edge cannot flip either check. The mask drops the top byte,
        // leaving only colour to compare.
        EXPECT_EQ(puiPixels[(HEIGHT / 2) * WIDTH + 20] & 0xFFFFFF, 0u);
        EXPECT_NE(puiPixels[(HEIGHT / 2) * WIDTH + 28] & 0xFFFFFF, 0u);
        spRenderer->SetCurrentPropertyState(nullptr);
        spRenderer->SetCurrentEffectState(nullptr);
        spQuad = nullptr;
        spRenderer->PresentFrame();
    }
    SDL_DestroyWindow(pkWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

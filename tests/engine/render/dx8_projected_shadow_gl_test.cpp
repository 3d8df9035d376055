// A car's ground shadow as the game draws it, on the OpenGL device: a textured ground quad, then
// a 40 ft receiver square hanging under decal properties (emissive vertex colours left at zero,
// alpha blending, depth test without writes) that a projected-shadow effect darkens. The shadow
// texture is a dark blot fading to white at its edges; the projection comes from above, aimed
// as the car aims it (turned a quarter about x, a clip plane 1 ft below the effect).
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_texture_effect.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "gl_test_renderer.h"

namespace {

constexpr int SHADOW_SIDE = 96;              // pixels
constexpr float SHADOW_EYE_HEIGHT = 50.0f;   // ft above the ground, looking straight down
constexpr float SHADOW_VIEW_HALF = 25.0f;    // ft of ground from the centre to a frame edge
constexpr float SHADOW_SQUARE_HALF = 20.0f;  // the receiver square
constexpr float SHADOW_BLOT_WIDTH = 10.0f;   // ft covered by the shadow texture
constexpr int SHADOW_TEXELS = 16;
const std::array<int, 3> kGroundColour{150, 190, 110};

// A horizontal square at height z, two triangles, optionally with texture coordinates.
QmTriShapeData* MakeSquare(float fHalf, float fZ, bool bUV) {
    auto* pkVertices = new QmPoint3[4]{{-fHalf, -fHalf, fZ}, {fHalf, -fHalf, fZ}, {fHalf, fHalf, fZ}, {-fHalf, fHalf, fZ}};
    auto* pkUV = bUV ? new QmPoint2D[4]{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}} : nullptr;
    auto* pkColours = bUV ? nullptr : new QmRGBA[4]();  // the receiver's colours stay zero
    auto* pusTriangles = new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    return new QmTriShapeData(4, pkVertices, nullptr, pkColours, pkUV, 2, pusTriangles);
}

QmPixelData* MakeGroundImage() {
    auto* pkImage = new QmPixelData(2, 2, QmPixelFormat::COLOR_ALPHA_32, 1);
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 2; ++x) {
            unsigned char* puc = pkImage->PixelAddress(x, y, 0);
            for (int c = 0; c < 3; ++c) puc[c] = std::uint8_t(kGroundColour[std::size_t(c)]);
            puc[3] = 255;
        }
    return pkImage;
}

// Dark (40) in the middle, white from half the side outwards, so clamping gives white.
QmPixelData* MakeBlotImage() {
    auto* pkImage = new QmPixelData(SHADOW_TEXELS, SHADOW_TEXELS, QmPixelFormat::COLOR_ALPHA_32, 1);
    for (int y = 0; y < SHADOW_TEXELS; ++y)
        for (int x = 0; x < SHADOW_TEXELS; ++x) {
            const float fX = (x + 0.5f) / SHADOW_TEXELS - 0.5f, fY = (y + 0.5f) / SHADOW_TEXELS - 0.5f;
            const float fR = std::min(1.0f, std::sqrt(fX * fX + fY * fY) / 0.45f);
            unsigned char* puc = pkImage->PixelAddress(std::uint32_t(x), std::uint32_t(y), 0);
            puc[0] = puc[1] = puc[2] = std::uint8_t(40.0f + 215.0f * fR);
            puc[3] = 255;
        }
    return pkImage;
}

// The effect as the car aims it for a light straight above: the projection axis (the effect's
// y) points down, the texture spans the blot width across x and y, the clip plane lies 1 ft
// below the effect.
QmTextureEffect* MakeShadowEffect(QmTexture* pkTexture, float fHeight, bool bClip) {
    auto* pkEffect = new QmTextureEffect;
    pkEffect->SetEffectTexture(pkTexture);
    pkEffect->SetTextureFilter(QmTextureEffect::FILTER_BILERP);
    pkEffect->SetTextureClamp(QmTextureEffect::CLAMP_S_CLAMP_T);
    pkEffect->SetTextureType(QmTextureEffect::PROJECTED_SHADOW);
    pkEffect->SetTextureCoordGen(QmTextureEffect::WORLD_PARALLEL);
    pkEffect->SetClippingPlaneEnable(bClip);
    pkEffect->SetSwitch(true);
    QmMatrix3x3 kTilt;
    kTilt.MakeXRotation(-1.5707963f);
    pkEffect->SetRotate(kTilt);
    pkEffect->SetTranslate(QmPoint3(0.0f, 0.0f, fHeight));
    QmMatrix3x3 kProjection = QmMatrix3x3::Zero;
    kProjection.SetEntry(0, 0, 1.0f / SHADOW_BLOT_WIDTH);
    kProjection.SetEntry(1, 2, 1.0f / SHADOW_BLOT_WIDTH);
    pkEffect->SetModelProjectionMatrix(kProjection);
    pkEffect->SetModelProjectionTranslation(QmPoint3(0.5f, 0.5f, 0.0f));
    pkEffect->SetModelClippingPlane(QmPlane(QmPoint3(0.0f, -1.0f, 0.0f), -1.0f));
    pkEffect->UpdateWorldTransform();
    return pkEffect;
}

struct ShadowCase {
    const char* pcName;
    float fEffectHeight;  // ft above the ground
    bool bClip;
    bool bShadowSeen;     // the ground under the blot's centre darkens
};

class ProjectedShadowOnOpenGL : public testing::TestWithParam<ShadowCase> {};

// Draws the ground, then the receiver with the effect, and answers the frame.
std::vector<std::uint32_t> DrawShadowScene(GLTestRenderer& kRenderer, const ShadowCase& kCase) {
    QmRef<QmPropertyState> spGround = new QmPropertyState;
    QmRef<QmTexturingProperty> spGroundMap = new QmTexturingProperty(MakeGroundImage());
    spGroundMap->SetApplyMode(QmTexturingProperty::APPLY_REPLACE);
    QmRef<QmZBufferProperty> spDepth = new QmZBufferProperty;
    spDepth->SetZBufferTest(true);
    spDepth->SetZBufferWrite(true);
    spGround->SetAt(QmProperty::TEXTURING, spGroundMap);
    spGround->SetAt(QmProperty::ZBUFFER, spDepth);
    QmRef<QmStencilProperty> spBothSides = new QmStencilProperty;
    spBothSides->SetDrawMode(QmStencilProperty::DRAW_BOTH);
    spGround->SetAt(QmProperty::STENCIL, spBothSides);

    // The decal look the track gives its decal node.
    QmRef<QmPropertyState> spDecal = new QmPropertyState;
    QmRef<QmVertexColorProperty> spColours = new QmVertexColorProperty;
    spColours->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    QmRef<QmAlphaProperty> spBlend = new QmAlphaProperty;
    spBlend->SetAlphaBlending(true);
    spBlend->SetSrcBlendMode(QmAlphaProperty::ALPHA_SRCALPHA);
    spBlend->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCALPHA);
    QmRef<QmZBufferProperty> spDecalDepth = new QmZBufferProperty;
    spDecalDepth->SetZBufferTest(true);
    spDecalDepth->SetZBufferWrite(false);
    spDecalDepth->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
    spDecal->SetAt(QmProperty::VERTEX_COLOR, spColours);
    spDecal->SetAt(QmProperty::ALPHA, spBlend);
    spDecal->SetAt(QmProperty::ZBUFFER, spDecalDepth);
    spDecal->SetAt(QmProperty::STENCIL, spBothSides);

    QmRef<QmTexture> spBlot = QmSourceTexture::Create(MakeBlotImage());
    QmRef<QmTextureEffect> spEffect = MakeShadowEffect(spBlot, kCase.fEffectHeight, kCase.bClip);
    QmRef<QmDynamicEffectState> spEffects = new QmDynamicEffectState;
    spEffects->Add(spEffect);
    QmRef<QmTriShapeData> spGroundQuad = MakeSquare(2.0f * SHADOW_VIEW_HALF, 0.0f, true);
    QmRef<QmTriShapeData> spReceiver = MakeSquare(SHADOW_SQUARE_HALF, 0.2f, false);

    QmCamera::Frustum kFrustum;
    const float fHalf = SHADOW_VIEW_HALF / SHADOW_EYE_HEIGHT;
    kFrustum.m_fLeft = -fHalf;
    kFrustum.m_fRight = fHalf;
    kFrustum.m_fTop = fHalf;
    kFrustum.m_fBottom = -fHalf;
    kFrustum.m_fNear = 1.0f;
    kFrustum.m_fFar = 100.0f;
    kRenderer->SetClearColor(QmRGB(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(kRenderer->OpenFrame(nullptr));
    EXPECT_TRUE(kRenderer->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH));
    EXPECT_TRUE(kRenderer->SetCameraView(QmPoint3(0, 0, SHADOW_EYE_HEIGHT), QmPoint3(0, 0, -1), QmPoint3(0, 1, 0),
                                         QmPoint3(-1, 0, 0), kFrustum, QmCamera::Viewport()));
    kRenderer->SetCurrentPropertyState(spGround);
    kRenderer->SetCurrentEffectState(nullptr);
    kRenderer->DrawTriShape(spGroundQuad, nullptr, QmXform(), QmBoundSphere());
    kRenderer->SetCurrentPropertyState(spDecal);
    kRenderer->SetCurrentEffectState(spEffects);
    kRenderer->DrawTriShape(spReceiver, nullptr, QmXform(), QmBoundSphere());
    kRenderer->CloseFrame();
    std::vector<std::uint32_t> kPixels = kRenderer.Capture();
    kRenderer->SetCurrentPropertyState(nullptr);
    kRenderer->SetCurrentEffectState(nullptr);
    return kPixels;
}

std::array<int, 3> Channels(std::uint32_t ui) { return {int((ui >> 16) & 0xFF), int((ui >> 8) & 0xFF), int(ui & 0xFF)}; }

// The ground under the blot's centre is darkened (not blackened) by the blot; everywhere more
// than the blot's reach from the centre, inside the receiver square or outside it, the ground
// keeps its colour. Where the receiver lies on the cut side of the clip plane nothing changes.
TEST_P(ProjectedShadowOnOpenGL, DarkensTheGroundUnderTheBlotOnly) {
    const ShadowCase& kCase = GetParam();
    GLTestRenderer kRenderer(SHADOW_SIDE, SHADOW_SIDE);
    ASSERT_TRUE(kRenderer);
    const std::vector<std::uint32_t> kPixels = DrawShadowScene(kRenderer, kCase);
    ASSERT_EQ(kPixels.size(), std::size_t(SHADOW_SIDE * SHADOW_SIDE));
    const float fFeetPerPixel = 2.0f * SHADOW_VIEW_HALF / SHADOW_SIDE;
    int iWrong = 0;
    for (int y = 0; y < SHADOW_SIDE; ++y)
        for (int x = 0; x < SHADOW_SIDE; ++x) {
            const float fX = (x + 0.5f - SHADOW_SIDE / 2.0f) * fFeetPerPixel;
            const float fY = (y + 0.5f - SHADOW_SIDE / 2.0f) * fFeetPerPixel;
            const float fR = std::sqrt(fX * fX + fY * fY);
            if (kCase.bShadowSeen && fR < 0.6f * SHADOW_BLOT_WIDTH) continue;  // the blot and its soft rim
            const auto ai = Channels(kPixels[std::size_t(y * SHADOW_SIDE + x)]);
            bool bWrong = false;
            for (std::size_t c = 0; c < 3; ++c) bWrong |= std::abs(ai[c] - kGroundColour[c]) > 3;
            if (bWrong && ++iWrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " (" << fX << ", " << fY << " ft) is " << ai[0] << ","
                              << ai[1] << "," << ai[2] << ", not the ground";
        }
    EXPECT_EQ(iWrong, 0);
    const auto aiCentre = Channels(kPixels[std::size_t((SHADOW_SIDE / 2) * SHADOW_SIDE + SHADOW_SIDE / 2)]);
    for (std::size_t c = 0; c < 3; ++c) {
        if (kCase.bShadowSeen) {
            EXPECT_LT(aiCentre[c], kGroundColour[c] * 6 / 10) << "channel " << c;
            EXPECT_GT(aiCentre[c], kGroundColour[c] / 20) << "channel " << c << ": the blot darkens, it does not blacken";
        } else {
            EXPECT_NEAR(aiCentre[c], kGroundColour[c], 3) << "channel " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectedShadowOnOpenGL,
                         testing::Values(ShadowCase{"EffectAboveTheGround", 3.0f, true, true},
                                         ShadowCase{"EffectJustAboveTheGround", 0.0f, true, true},
                                         ShadowCase{"ReceiverBehindTheClipPlane", -2.0f, true, false}),
                         [](const testing::TestParamInfo<ShadowCase>& kInfo) { return kInfo.param.pcName; });

}  // namespace

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <optional>

#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "platform/window/os_window.h"

namespace {

constexpr int SIDE = 64;              // pixels, square target
constexpr int TEXELS = 4;             // texture side
constexpr double HALF_FRUSTUM = 0.5;  // at distance 1
constexpr double CUBE_DEPTH = 6.0;    // cube centre on the view axis

// Texel (x, y) of the 4 x 4 texture: sixteen colours apart by at least 48 in some channel.
std::array<int, 3> TexelColor(int x, int y) { return {40 + 60 * x, 40 + 60 * y, 230 - 50 * ((x + y) % 4)}; }

// The cube's rotation, built here element by element: about x by 25 degrees, then about y by 35.
std::array<std::array<double, 3>, 3> CubeRotation() {
    const double a = 25.0 * M_PI / 180.0, b = 35.0 * M_PI / 180.0;
    const double X[3][3] = {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}};
    const double Y[3][3] = {{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}};
    std::array<std::array<double, 3>, 3> R{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) R[r][c] += Y[r][k] * X[k][c];
    return R;
}

// The two in-face axes of face (axis, sign): texture u runs along the first, v along the second.
void FaceAxes(int iAxis, int& iU, int& iV) {
    iU = (iAxis + 1) % 3;
    iV = (iAxis + 2) % 3;
}

struct Hit {
    int iFace;   // 2 * axis + (sign > 0)
    int iTexel;  // y * 4 + x
    bool operator==(const Hit&) const = default;
};

// Casts the ray through a point of the target at the rotated unit cube (half size 1) and answers
// the face and texel it meets first, in double precision.
std::optional<Hit> CastRay(double dX, double dY) {
    static const auto R = CubeRotation();
    const double afDir[3] = {((dX / SIDE) * 2.0 - 1.0) * HALF_FRUSTUM, (1.0 - (dY / SIDE) * 2.0) * HALF_FRUSTUM, 1.0};
    const double afOrigin[3] = {0.0, 0.0, -CUBE_DEPTH};  // camera minus cube centre
    double o[3] = {}, d[3] = {};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {  // object = R^T world
            o[i] += R[k][i] * afOrigin[k];
            d[i] += R[k][i] * afDir[k];
        }
    double tNear = -1e30, tFar = 1e30;
    int iFace = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12) {
            if (std::fabs(o[i]) > 1.0) return std::nullopt;
            continue;
        }
        double t1 = (-1.0 - o[i]) / d[i], t2 = (1.0 - o[i]) / d[i];
        const int iSign1 = 0, iSign2 = 1;
        int iEntry = d[i] > 0 ? iSign1 : iSign2;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            iFace = 2 * i + iEntry;
        }
        tFar = std::min(tFar, t2);
    }
    if (tNear > tFar || tNear <= 0.0) return std::nullopt;
    const int iAxis = iFace / 2;
    int iU = 0, iV = 0;
    FaceAxes(iAxis, iU, iV);
    const double u = (o[iU] + tNear * d[iU] + 1.0) / 2.0, v = (o[iV] + tNear * d[iV] + 1.0) / 2.0;
    const int x = std::clamp(int(u * TEXELS), 0, TEXELS - 1), y = std::clamp(int(v * TEXELS), 0, TEXELS - 1);
    return Hit{iFace, y * TEXELS + x};
}

// A pixel is judged only when its centre and four points 0.4 pixel around it see the same
// texel (or all see the background): rasterisation rules then cannot change the answer.
std::optional<std::optional<Hit>> SettledHit(int iX, int iY) {
    const std::optional<Hit> kCentre = CastRay(iX + 0.5, iY + 0.5);
    for (auto [dx, dy] : {std::pair{0.1, 0.1}, {0.9, 0.1}, {0.1, 0.9}, {0.9, 0.9}})
        if (CastRay(iX + dx, iY + dy) != kCentre) return std::nullopt;
    return kCentre;
}

// The cube's 24 vertices (four per face, u and v along the face's axes) and 12 triangles.
QmTriShapeData* MakeCube() {
    auto* pkVertices = new QmPoint3[24];
    auto* pkUV = new QmPoint2D[24];
    auto* pusTriangles = new std::uint16_t[36];
    for (int iFace = 0; iFace < 6; ++iFace) {
        const int iAxis = iFace / 2;
        const float fSide = (iFace % 2) ? 1.0f : -1.0f;
        int iU = 0, iV = 0;
        FaceAxes(iAxis, iU, iV);
        const float aafCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int c = 0; c < 4; ++c) {
            float af[3] = {};
            af[iAxis] = fSide;
            af[iU] = aafCorner[c][0];
            af[iV] = aafCorner[c][1];
            pkVertices[4 * iFace + c] = QmPoint3(af[0], af[1], af[2]);
            pkUV[4 * iFace + c] = QmPoint2D{(aafCorner[c][0] + 1.0f) / 2.0f, (aafCorner[c][1] + 1.0f) / 2.0f};
        }
        const std::uint16_t b = std::uint16_t(4 * iFace);
        const std::uint16_t aus[6] = {b, std::uint16_t(b + 1), std::uint16_t(b + 2), b, std::uint16_t(b + 2),
                                      std::uint16_t(b + 3)};
        std::copy(aus, aus + 6, pusTriangles + 6 * iFace);
    }
    return new QmTriShapeData(24, pkVertices, nullptr, nullptr, pkUV, 12, pusTriangles);
}

QmPixelData* MakeTexture() {
    auto* pkImage = new QmPixelData(TEXELS, TEXELS, QmPixelFormat::COLOR_ALPHA_32, 1);
    for (int y = 0; y < TEXELS; ++y)
        for (int x = 0; x < TEXELS; ++x) {
            const auto ai = TexelColor(x, y);
            unsigned char* puc = pkImage->PixelAddress(std::uint32_t(x), std::uint32_t(y), 0);
            puc[0] = std::uint8_t(ai[0]);
            puc[1] = std::uint8_t(ai[1]);
            puc[2] = std::uint8_t(ai[2]);
            puc[3] = 255;
        }
    return pkImage;
}

// A cube turned about two axes, each face carrying a 4 x 4 texture drawn point-sampled with the
// texture alone (replace), on the OpenGL device through the texture pipeline. Every pixel whose
// texel a double-precision ray cast settles must show that texel's colour; the rest of the
// frame keeps the clear colour.
TEST(DX8RendererOnOpenGL, TexturedCubeMatchesRayCastTexels) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* pkWindow = SDL_CreateWindow("cube", 0, 0, SIDE, SIDE, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(pkWindow, nullptr) << SDL_GetError();
    VykPlatform::keepGraphicsDriversLoaded();
    {
        QmRef<QmDX8Renderer> spRenderer =
            QmDX8Renderer::Create(SIDE, SIDE, 0, pkWindow, pkWindow, 0, 0, 0, 0, 0, 0, 0, 1, 0);
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();

        QmRef<QmPropertyState> spState = new QmPropertyState;
        QmRef<QmTexturingProperty> spTexturing = new QmTexturingProperty(MakeTexture());
        spTexturing->SetApplyMode(QmTexturingProperty::APPLY_REPLACE);
        spTexturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_uiFilter = QmTexturingProperty::FILTER_NEAREST;
        QmRef<QmStencilProperty> spBothSides = new QmStencilProperty;
        spBothSides->SetDrawMode(QmStencilProperty::DRAW_BOTH);
        QmRef<QmZBufferProperty> spDepth = new QmZBufferProperty;
        spDepth->SetZBufferTest(true);
        spDepth->SetZBufferWrite(true);
        spState->SetAt(QmProperty::TEXTURING, spTexturing);
        spState->SetAt(QmProperty::STENCIL, spBothSides);
        spState->SetAt(QmProperty::ZBUFFER, spDepth);
        QmRef<QmTriShapeData> spCube = MakeCube();
        const auto R = CubeRotation();
        QmXform kWorld;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) kWorld.m_kRotate(r, c) = float(R[r][c]);
        kWorld.m_kTranslate = QmPoint3(0.0f, 0.0f, float(CUBE_DEPTH));

        QmCamera::Frustum kFrustum;
        kFrustum.m_fLeft = -float(HALF_FRUSTUM);
        kFrustum.m_fRight = float(HALF_FRUSTUM);
        kFrustum.m_fTop = float(HALF_FRUSTUM);
        kFrustum.m_fBottom = -float(HALF_FRUSTUM);
        kFrustum.m_fNear = 1.0f;
        kFrustum.m_fFar = 20.0f;
        spRenderer->SetClearColor(QmRGB(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
        ASSERT_TRUE(spRenderer->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR | QmRenderer::CLEAR_DEPTH));
        ASSERT_TRUE(spRenderer->SetCameraView(QmPoint3(0, 0, 0), QmPoint3(0, 0, 1), QmPoint3(0, 1, 0),
                                              QmPoint3(1, 0, 0), kFrustum, QmCamera::Viewport()));
        spRenderer->SetCurrentPropertyState(spState);
        spRenderer->DrawTriShape(spCube, nullptr, kWorld, QmBoundSphere());
        spRenderer->CloseFrame();

        QmRef<QmPixelData> spShot = spRenderer->CaptureTarget(nullptr);
        ASSERT_NE(spShot, nullptr);
        const auto* puiPixels = reinterpret_cast<const std::uint32_t*>(spShot->GetPixels());
        constexpr int TOLERANCE = 2;  // 8-bit texels pass through unchanged; allow rounding
        int iJudged = 0, iOnCube = 0, iWrong = 0;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) {
                const auto kSettled = SettledHit(x, y);
                if (!kSettled) continue;
                ++iJudged;
                std::array<int, 3> aiExpected{0, 0, 0};
                if (*kSettled) {
                    ++iOnCube;
                    aiExpected = TexelColor((*kSettled)->iTexel % TEXELS, (*kSettled)->iTexel / TEXELS);
                }
                const std::uint32_t ui = puiPixels[y * SIDE + x];
                const int aiGot[3] = {int((ui >> 16) & 0xFF), int((ui >> 8) & 0xFF), int(ui & 0xFF)};
                bool bWrong = false;
                for (int c = 0; c < 3; ++c) bWrong |= std::abs(aiGot[c] - aiExpected[c]) > TOLERANCE;
                if (bWrong && ++iWrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << ui << std::dec << ", expected "
                                  << aiExpected[0] << "," << aiExpected[1] << "," << aiExpected[2];
            }
        EXPECT_GT(iOnCube, SIDE * SIDE / 16) << "the cube covers too little of the frame to judge";
        EXPECT_GT(iJudged, SIDE * SIDE / 2);
        EXPECT_EQ(iWrong, 0);
        spRenderer->SetCurrentPropertyState(nullptr);
        spCube = nullptr;
        spState = nullptr;
        spTexturing = nullptr;
    }
    SDL_DestroyWindow(pkWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

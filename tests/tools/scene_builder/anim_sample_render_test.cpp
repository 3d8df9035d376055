// The animated sample scene played as the game plays it: loaded from its file, ticked 120 times
// at 1/60 s and drawn every tick through the Direct3D renderer on the recording device. The
// device's log gives the draw calls, the world matrices and the textures the renderer made.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "core/math/crt_rand.h"
#include "engine/anim/qm_particle_system_controller.h"
#include "engine/render/dx8_test_device.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_geometry_classes.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_stream.h"
#include "scene_builder/scene_builder.h"

namespace {

constexpr std::uint32_t kWorldTransform = 256;  // the world-matrix slot of SetTransform
constexpr int kTicks = 120;
constexpr float kTick = 1.0f / 60.0f;  // s

// "DrawIndexedPrimitive type min vertices start primitives" split into its numbers.
struct DrawCall {
    std::uint32_t uiVertices = 0;
    std::uint32_t uiPrimitives = 0;
    bool operator==(const DrawCall&) const = default;
};

void PrintTo(const DrawCall& k, std::ostream* pkOut) { *pkOut << k.uiVertices << " vertices, " << k.uiPrimitives << " triangles"; }

DrawCall ParseDraw(const std::string& kLine) {
    std::istringstream kIn(kLine);
    std::string kName;
    std::uint32_t uiType = 0, uiMin = 0, uiStart = 0;
    DrawCall k;
    kIn >> kName >> uiType >> uiMin >> k.uiVertices >> uiStart >> k.uiPrimitives;
    return k;
}

// The sixteen entries of a "SetTransform 256 ..." line, row by row (row vectors: the fourth
// row is the translation).
std::vector<float> ParseMatrix(const std::string& kLine) {
    std::istringstream kIn(kLine);
    std::string kName;
    std::uint32_t uiState = 0;
    kIn >> kName >> uiState;
    std::vector<float> k(16);
    for (float& f : k) kIn >> f;
    return k;
}

QmAVObject* ChildNamed(QmNode* pkRoot, const std::string& kName) {
    for (std::uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i) {
        QmAVObject* pk = pkRoot->GetAt(i);
        if (pk && pk->NameString() && kName == pk->NameString()) return pk;
    }
    return nullptr;
}

}  // namespace

TEST(AnimatedSampleOnTheRecordingDevice, TwoSecondsGiveTheExpectedTransformsParticlesAndDrawCalls) {
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    RecordingD3D8Fixture kFix;
    {
        // The scene as the game gets it: through a file.
        const std::filesystem::path kPath =
            std::filesystem::temp_directory_path() /
            ("anim_sample_render_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".qmf");
        {
            QmRef<QmNode> spBuilt = VykSceneBuilder::MakeScene("animsample");
            ASSERT_TRUE(spBuilt);
            std::string kError;
            ASSERT_TRUE(VykSceneBuilder::SaveScene(spBuilt, kPath.string(), kError)) << kError;
        }
        QmStream kStream;
        ASSERT_TRUE(kStream.LoadFromFile(kPath.string().c_str())) << QmStream::LastErrorText();
        std::filesystem::remove(kPath);
        QmRef<QmNode> spScene = QmDynamicCast<QmNode>(kStream.TopObjectAt(0));
        kStream.RemoveAllTopObjects();
        ASSERT_NE(spScene, nullptr);
        QmAVObject* pkSpinner = ChildNamed(spScene, "Vyk_Spinner");
        auto* pkFountain = QmDynamicCast<QmParticles>(ChildNamed(spScene, "Vyk_Fountain"));
        ASSERT_TRUE(pkSpinner && pkFountain && ChildNamed(spScene, "Vyk_Pad") && ChildNamed(spScene, "Vyk_Sign"));
        auto* pkSystem = QmDynamicCast<QmParticleSystemController>(pkFountain->FirstController());
        ASSERT_NE(pkSystem, nullptr);

        QmRef<QmDX8Renderer> spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        QmRef<QmCamera> spCamera = new QmCamera;
        QmCamera::Frustum kFrustum;
        kFrustum.m_fLeft = kFrustum.m_fBottom = -0.6f;
        kFrustum.m_fRight = kFrustum.m_fTop = 0.6f;
        kFrustum.m_fNear = 1.0f;
        kFrustum.m_fFar = 100.0f;
        spCamera->SetFrustum(kFrustum);
        spCamera->SetTranslate(QmPoint3(0.0f, 4.0f, 14.0f));
        spCamera->UpdateWorldTransform();
        ASSERT_TRUE(spCamera->AimAtPoint(QmPoint3(0.0f, 1.5f, 0.0f), QmPoint3(0.0f, 1.0f, 0.0f)));
        spCamera->UpdateWorldTransform();
        spCamera->SetRenderer(spRenderer);
        spCamera->SetScene(spScene);

        VykMath::crtSrand(1);
        std::uint16_t usMostLive = 0;
        std::vector<std::string> kTexturesMade;
        for (int iTick = 0; iTick <= kTicks; ++iTick) {
            SCOPED_TRACE("tick " + std::to_string(iTick));
            spScene->UpdateDown(static_cast<float>(iTick) * kTick, true);
            spScene->RebuildPropertyState();
            kFix.spScript->ClearLog();
            spCamera->ClearViewport(QmRenderer::CLEAR_COLOR);
            spCamera->RenderScene();
            spCamera->PresentFrame();

            // Pad, sign and spinner every frame; the fountain once it holds a particle, as one
            // call of two triangles per live particle.
            const std::uint16_t usLive = pkSystem->GetLiveParticles();
            usMostLive = std::max(usMostLive, usLive);
            EXPECT_EQ(pkFountain->ParticlesData()->GetActiveCount(), usLive);
            std::vector<DrawCall> kDraws;
            std::vector<float> kSpinnerWorld;
            std::string kLastWorld;
            for (const std::string& kLine : kFix.spScript->m_kLog) {
                if (kLine.rfind("SetTransform " + std::to_string(kWorldTransform) + " ", 0) == 0) kLastWorld = kLine;
                if (kLine.rfind("CreateTexture ", 0) == 0) kTexturesMade.push_back(kLine);
                if (kLine.rfind("DrawIndexedPrimitive ", 0) != 0) continue;
                kDraws.push_back(ParseDraw(kLine));
                if (kDraws.size() == 2) kSpinnerWorld = ParseMatrix(kLastWorld);
            }
            // In scene order: the pad, the spinner (a box of 24 vertices), the sign, the fountain.
            ASSERT_EQ(kDraws.size(), usLive > 0 ? 4u : 3u);
            EXPECT_EQ(kDraws[0], (DrawCall{4, 2}));
            EXPECT_EQ(kDraws[1], (DrawCall{24, 12}));
            EXPECT_EQ(kDraws[2], (DrawCall{4, 2}));
            if (usLive > 0) {
                EXPECT_EQ(kDraws[3], (DrawCall{4u * usLive, 2u * usLive}));
            }
            EXPECT_EQ(kFix.spScript->Calls("Present").size(), 1u);

            // The spinner's world matrix as the device gets it: translation (3, 1 + bob, 0), a
            // turn about y of pi a second, from the keys (0, 1, 2 s) of its controller.
            ASSERT_EQ(kSpinnerWorld.size(), 16u);
            const double fTime = static_cast<double>(iTick) * kTick;
            const double fPhase = std::fmod(fTime, 2.0);
            const double fBob = fPhase <= 1.0 ? 0.5 * fPhase : 0.5 * (2.0 - fPhase);
            EXPECT_NEAR(kSpinnerWorld[12], 3.0, 1e-4);
            EXPECT_NEAR(kSpinnerWorld[13], 1.0 + fBob, 1e-4);
            EXPECT_NEAR(kSpinnerWorld[14], 0.0, 1e-4);
            // Row 0 is the image of the model x axis. The key at 1 s is a half turn, as short
            // one way as the other; the float cosine of a quarter turn rounds below 0, so the
            // keys' sign fix makes it the turn by -pi: the spinner turns by -a about y, and row
            // 0 is (cos a, 0, sin a).
            const double fAngle = 3.14159265358979 * fPhase;
            EXPECT_NEAR(kSpinnerWorld[0], std::cos(fAngle), 1e-3);
            EXPECT_NEAR(kSpinnerWorld[1], 0.0, 1e-3);
            EXPECT_NEAR(kSpinnerWorld[2], std::sin(fAngle), 1e-3);
            EXPECT_NEAR(kSpinnerWorld[5], 1.0, 1e-3);
        }
        // 20 a second living 2 s: about 40 alive at the end, never the whole block.
        EXPECT_GE(pkSystem->GetLiveParticles(), 35);
        EXPECT_LE(pkSystem->GetLiveParticles(), 45);
        EXPECT_LT(usMostLive, VykSceneBuilder::FOUNTAIN_PARTICLES);
        // The flip-book's four frames are made once each, however often the sign flips.
        std::size_t uiFrames = 0;
        for (const std::string& kLine : kTexturesMade) uiFrames += kLine.rfind("CreateTexture 8 8 ", 0) == 0;
        EXPECT_EQ(uiFrames, 4u);
        spCamera->SetScene(nullptr);
        spCamera->SetRenderer(nullptr);
    }
}

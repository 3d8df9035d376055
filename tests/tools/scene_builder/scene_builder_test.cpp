// The scene builder's output loads back through the engine's reader unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/anim/qm_keyframe_manager.h"
#include "engine/anim/qm_kfm_document.h"
#include "engine/anim/qm_particle_system_controller.h"
#include "engine/anim/qm_texture_controllers.h"
#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_recording_renderer.h"
#include "core/math/crt_rand.h"
#include "engine/scene/qm_geometry_classes.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texturing_property.h"
#include "scene_builder/scene_builder.h"

namespace {

std::vector<char> ReadAll(const std::filesystem::path& kPath) {
    std::ifstream kFile(kPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(kFile), std::istreambuf_iterator<char>()};
}

class SceneBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool s_bRegistered = false;
        if (!s_bRegistered) {
            QmRegisterGeometryClasses();
            QmRegisterRenderStateClasses();
            s_bRegistered = true;
        }
        m_kDir = std::filesystem::temp_directory_path() /
                 ("scene_builder_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_kDir);
    }
    void TearDown() override { std::filesystem::remove_all(m_kDir); }

    std::filesystem::path m_kDir;
};

}  // namespace

TEST_F(SceneBuilderTest, EveryScenesOutputLoadsBackEqualAndSavesTheSameBytes) {
    for (const std::string& kName : VykSceneBuilder::SceneNames()) {
        QmRef<QmNode> spScene = VykSceneBuilder::MakeScene(kName);
        ASSERT_TRUE(spScene) << kName;
        const std::filesystem::path kFirst = m_kDir / (kName + ".qmf");
        std::string kError;
        ASSERT_TRUE(VykSceneBuilder::SaveScene(spScene, kFirst.string(), kError)) << kError;
        EXPECT_FALSE(std::filesystem::exists(kFirst.string() + ".tmp"));

        QmStream kStream;
        ASSERT_TRUE(kStream.LoadFromFile(kFirst.string().c_str())) << QmStream::LastErrorText();
        ASSERT_EQ(kStream.TopObjectCount(), 1u);
        QmRef<QmObject> spLoaded = kStream.TopObjectAt(0);
        EXPECT_TRUE(spLoaded->IsSameAs(spScene)) << kName;

        const std::filesystem::path kSecond = m_kDir / (kName + "_again.qmf");
        ASSERT_TRUE(VykSceneBuilder::SaveScene(spLoaded, kSecond.string(), kError)) << kError;
        EXPECT_EQ(ReadAll(kFirst), ReadAll(kSecond)) << kName;
    }
    EXPECT_EQ(VykSceneBuilder::MakeScene("no such scene"), nullptr);
}

// The sample wall is saved in its textures' own folder, where a scene's texture names are
// looked up; names carrying that folder again were looked up under it twice and every quad
// drew white.
TEST_F(SceneBuilderTest, TextureSampleWallNamesItsTexturesBesideTheScene) {
    QmRef<QmNode> spScene = VykSceneBuilder::MakeScene("samples");
    ASSERT_TRUE(spScene);
    const std::filesystem::path kFolder = std::filesystem::path(VYK_RUN_DIR) / "Data" / "Textures" / "Samples";
    int iTextures = 0;
    for (std::uint32_t i = 0; i < spScene->GetArrayCount(); ++i) {
        QmAVObject* pkChild = spScene->GetAt(i);
        if (pkChild == nullptr)
            continue;
        for (const QmRef<QmProperty>& spProperty : pkChild->GetPropertyList()) {
            auto* pkTexturing = dynamic_cast<QmTexturingProperty*>(spProperty.Get());
            if (pkTexturing == nullptr || pkTexturing->GetMapCount() == 0)
                continue;
            auto* pkSource = dynamic_cast<QmSourceTexture*>(pkTexturing->GetMap(0)->m_spTexture.Get());
            ASSERT_NE(pkSource, nullptr);
            const std::string kName = pkSource->GetFilename();
            EXPECT_EQ(kName.find_first_of("\\/"), std::string::npos) << kName;
            EXPECT_TRUE(std::filesystem::exists(kFolder / kName)) << kName;
            ++iTextures;
        }
    }
    EXPECT_GT(iTextures, 20);
}

// The wall is authored with y up and faces -z, the side the viewer's camera sees once the scene
// is turned to z up. Seen from there, upright, every texture's u runs to the right and its v down
// (row 0 on top) and the files run left to right, row by row. The wall stood up without the half
// turn about its facing read right to left, each texture mirrored and its gradient backwards.
TEST_F(SceneBuilderTest, TextureSampleWallReadsLeftToRightFromTheSideItFaces) {
    QmRef<QmNode> spScene = VykSceneBuilder::MakeScene("samples");
    ASSERT_TRUE(spScene);
    const QmPoint3 kUp(0, 1, 0), kFacing(0, 0, -1);
    const QmPoint3 kRight = (-kFacing).Cross(kUp);  // looking along -facing with y up
    ASSERT_EQ(kRight, QmPoint3(-1, 0, 0));
    std::vector<QmPoint3> kCentres;
    for (std::uint32_t i = 0; i < spScene->GetArrayCount(); ++i) {
        auto* pkQuad = dynamic_cast<QmTriShape*>(spScene->GetAt(i));
        if (pkQuad == nullptr)
            continue;
        const QmMatrix3x3& kR = pkQuad->GetRotate();
        // The quad's model frame: u along +x, v along +z, facing +y.
        EXPECT_GT((kR * QmPoint3(0, 1, 0)).Dot(kFacing), 0.99f) << pkQuad->NameString();
        EXPECT_GT((kR * QmPoint3(1, 0, 0)).Dot(kRight), 0.99f) << pkQuad->NameString() << ": u runs right";
        EXPECT_GT((kR * QmPoint3(0, 0, 1)).Dot(-kUp), 0.99f) << pkQuad->NameString() << ": v runs down";
        kCentres.push_back(pkQuad->GetTranslate());
    }
    ASSERT_EQ(kCentres.size(), 30u);
    for (std::size_t i = 1; i < kCentres.size(); ++i) {
        const QmPoint3 kStep = kCentres[i] - kCentres[i - 1];
        if (i % 6 != 0)
            EXPECT_GT(kStep.Dot(kRight), 0.0f) << "quad " << i << " is right of quad " << i - 1;
        else
            EXPECT_LT(kStep.Dot(kUp), 0.0f) << "row " << i / 6 << " is below the one before";
    }
}

// An untextured quad stands in for a surface: its material reflects a light grey, ambient and
// diffuse 0.3, so that under a viewer's ambient light and sun together (a lit colour of about
// 2.3 times the material) it shades at about 0.7 rather than clipping to flat white as the 0.5 of
// a textured quad's material does. The animated sample's pad is one; its sign, which a flip-book
// textures, keeps the textured quad's material.
TEST_F(SceneBuilderTest, UntexturedStandInsHaveALitGreyMaterial) {
    auto material = [](QmAVObject* pkObject) {
        return static_cast<QmMaterialProperty*>(pkObject->FindPropertyOfKind(QmProperty::MATERIAL));
    };
    QmRef<QmTriShape> spBare = VykSceneBuilder::MakeQuad("bare", 1.0f, 1.0f, nullptr);
    QmRef<QmTriShape> spTextured = VykSceneBuilder::MakeQuad("textured", 1.0f, 1.0f, "a.tga");
    ASSERT_NE(material(spBare), nullptr);
    ASSERT_NE(material(spTextured), nullptr);
    EXPECT_EQ(material(spBare)->GetAmbientColor(), QmRGB(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(material(spBare)->GetDiffuseColor(), QmRGB(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(material(spTextured)->GetDiffuseColor(), QmRGB(0.5f, 0.5f, 0.5f));

    QmRef<QmNode> spSample = VykSceneBuilder::MakeScene("animsample");
    ASSERT_TRUE(spSample);
    QmAVObject* pkPad = spSample->FindObjectByName("Vyk_Pad");
    QmAVObject* pkSign = spSample->FindObjectByName("Vyk_Sign");
    ASSERT_NE(pkPad, nullptr);
    ASSERT_NE(pkSign, nullptr);
    EXPECT_EQ(material(pkPad)->GetDiffuseColor(), QmRGB(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(material(pkSign)->GetDiffuseColor(), QmRGB(0.5f, 0.5f, 0.5f));
}

TEST_F(SceneBuilderTest, BoxQuadAndRingFacesAreFrontFacesSeenFromOutside) {
    // The renderer culls clockwise triangles: a front face runs counter-clockwise seen from
    // outside, so its winding normal (p1 - p0) x (p2 - p1) points along the stored outward
    // normal. The other way round a box is drawn inside out and a quad is seen only from behind.
    auto checkFrontFaces = [](QmTriShape* pkShape, std::uint16_t usTriangles) {
        ASSERT_EQ(pkShape->ShapeData()->GetTriangleCount(), usTriangles);
        for (std::uint16_t t = 0; t < usTriangles; ++t) {
            QmPoint3 *pk0, *pk1, *pk2;
            pkShape->GetModelTriangle(t, pk0, pk1, pk2);
            const QmPoint3 kWinding = (*pk1 - *pk0).Cross(*pk2 - *pk1);
            std::uint16_t usA, usB, usC;
            pkShape->ShapeData()->GetTriangleIndices(t, usA, usB, usC);
            EXPECT_GT(kWinding.Dot(pkShape->NormalArray()[usA]), 0.0f) << t;
        }
    };
    QmRef<QmTriShape> spBox = VykSceneBuilder::MakeBox("box", {1, 2, 3}, {1, 0, 0, 1});
    ASSERT_EQ(spBox->ShapeData()->GetVertexCount(), 24);
    checkFrontFaces(spBox, 12);
    // The stored normals point out of the box.
    for (std::uint16_t v = 0; v < 24; ++v) {
        EXPECT_GT(spBox->NormalArray()[v].Dot(spBox->VertexArray()[v]), 0.0f) << v;
    }
    EXPECT_FLOAT_EQ(spBox->ModelData()->GetBound().m_fRadius, std::sqrt(14.0f));
    QmRef<QmTriShape> spQuad = VykSceneBuilder::MakeQuad("quad", 2.0f, 4.0f, nullptr);
    checkFrontFaces(spQuad, 2);
    EXPECT_EQ(spQuad->NormalArray()[0], QmPoint3(0, 1, 0));

    // A ring of radius 2 with a section of radius 0.25 round the y axis (a steering wheel's
    // rim): every point lies on the section's circle about the middle line, the normals point
    // away from that line, and the middle is open (nothing within 1.75 of the axis).
    QmRef<QmTriShape> spRing = VykSceneBuilder::MakeRing("ring", 2.0f, 0.25f, {0.1f, 0.1f, 0.1f, 1});
    const std::uint16_t usRingVertices = spRing->ShapeData()->GetVertexCount();
    ASSERT_GT(usRingVertices, 0);
    checkFrontFaces(spRing, spRing->ShapeData()->GetTriangleCount());
    float fInnermost = 10.0f;
    for (std::uint16_t v = 0; v < usRingVertices; ++v) {
        const QmPoint3& kAt = spRing->VertexArray()[v];
        const float fFromAxis = std::hypot(kAt.x, kAt.z);
        fInnermost = std::min(fInnermost, fFromAxis);
        const QmPoint3 kMiddle(2.0f * kAt.x / fFromAxis, 0.0f, 2.0f * kAt.z / fFromAxis);
        EXPECT_NEAR((kAt - kMiddle).Length(), 0.25f, 1e-5f) << v;
        EXPECT_GT(spRing->NormalArray()[v].Dot(kAt - kMiddle), 0.0f) << v;
    }
    EXPECT_NEAR(fInnermost, 1.75f, 1e-5f) << "the middle is open";
    EXPECT_NEAR(spRing->ModelData()->GetBound().m_fRadius, 2.25f, 0.05f);
}

TEST_F(SceneBuilderTest, AFailedWriteLeavesNothingBehind) {
    QmRef<QmNode> spScene = VykSceneBuilder::MakeScene("demo");
    const std::filesystem::path kPath = m_kDir / "missing" / "demo.qmf";
    std::string kError;
    EXPECT_FALSE(VykSceneBuilder::SaveScene(spScene, kPath.string(), kError));
    EXPECT_FALSE(kError.empty());
    EXPECT_FALSE(std::filesystem::exists(kPath));
    EXPECT_FALSE(std::filesystem::exists(kPath.string() + ".tmp"));
}

TEST_F(SceneBuilderTest, PhotographerActorLoadsBindsAndPlays) {
    std::string kError;
    ASSERT_TRUE(VykSceneBuilder::WritePhotographer(m_kDir.string(), kError)) << kError;
    QmKFMDocument kDoc(false);
    ASSERT_EQ(kDoc.ReadWrite(false, (m_kDir / "photoguy.kfm").string().c_str()), QmKFMDocument::RESULT_OK);
    EXPECT_TRUE(kDoc.GetDefaultPaths());
    std::vector<int> kCodes;
    kDoc.GetEventCodes(kCodes);
    EXPECT_EQ(kCodes, (std::vector<int>{VykSceneBuilder::PHOTOGRAPHER_IDLE, VykSceneBuilder::PHOTOGRAPHER_SHOOT}));
    std::uint8_t ucType = 0;
    EXPECT_EQ(kDoc.GetTransitionType(VykSceneBuilder::PHOTOGRAPHER_IDLE, VykSceneBuilder::PHOTOGRAPHER_SHOOT, ucType), QmKFMDocument::RESULT_OK);
    EXPECT_EQ(ucType, QmKFMDocument::TRANSITION_BLEND);

    QmStream kModel;
    ASSERT_TRUE(kModel.LoadFromFile((m_kDir / kDoc.GetModelPath()).string().c_str()));
    QmRef<QmNode> spModel = QmDynamicCast<QmNode>(kModel.TopObjectAt(0));
    ASSERT_NE(spModel, nullptr);
    QmAVObject* pkRoot = spModel->GetAt(0);
    ASSERT_NE(pkRoot, nullptr);
    EXPECT_STREQ(pkRoot->NameString(), kDoc.GetModelRoot());
    QmKeyframeManager* pkManager = new QmKeyframeManager(pkRoot);
    for (int iCode : kCodes) {
        const char* pcFile = nullptr;
        int iIndex = 0;
        ASSERT_EQ(kDoc.GetSequenceFile(iCode, pcFile, iIndex), QmKFMDocument::RESULT_OK);
        QmRef<QmSequence> spSequence =
            QmSequence::CreateFromFile((m_kDir / pcFile).string().c_str(), static_cast<std::uint32_t>(iIndex),
                                       std::to_string(iCode).c_str());
        ASSERT_NE(spSequence, nullptr) << pcFile;
        EXPECT_TRUE(pkManager->AddSequence(spSequence, true)) << pcFile;
    }
    const std::string kIdle = std::to_string(VykSceneBuilder::PHOTOGRAPHER_IDLE);
    const std::string kShoot = std::to_string(VykSceneBuilder::PHOTOGRAPHER_SHOOT);
    ASSERT_TRUE(pkManager->ActivateSequence(kIdle.c_str(), 0));
    spModel->UpdateDown(1.0f, true);
    EXPECT_NEAR(pkRoot->GetTranslate().y, 0.05f, 1e-6f);
    // The idle-to-shoot blend reaches the shoot pose at its end.
    float fDuration = 0.0f;
    kDoc.GetTransitionDuration(VykSceneBuilder::PHOTOGRAPHER_IDLE, VykSceneBuilder::PHOTOGRAPHER_SHOOT, fDuration);
    // A blend takes two inactive sequences.
    EXPECT_FALSE(pkManager->BlendFromSequence(kIdle.c_str(), kShoot.c_str(), "start", 1.0f, 1.0f + fDuration));
    ASSERT_TRUE(pkManager->DeactivateSequence(kIdle.c_str()));
    ASSERT_TRUE(pkManager->BlendFromSequence(kIdle.c_str(), kShoot.c_str(), "start", 1.0f, 1.0f + fDuration));
    for (float fTime : {1.1f, 1.2f, 1.3f, 1.4f}) spModel->UpdateDown(fTime, true);
    EXPECT_TRUE(pkManager->StopBlend(kIdle.c_str(), kShoot.c_str()));
}

TEST_F(SceneBuilderTest, AnimatedSampleTicksTwoSecondsOfItsControllers) {
    // The scene as the game gets it: through a file. 120 ticks of 1/60 s.
    QmRef<QmNode> spBuilt = VykSceneBuilder::MakeScene("animsample");
    ASSERT_TRUE(spBuilt);
    const std::filesystem::path kPath = m_kDir / "animsample.qmf";
    std::string kError;
    ASSERT_TRUE(VykSceneBuilder::SaveScene(spBuilt, kPath.string(), kError)) << kError;
    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromFile(kPath.string().c_str())) << QmStream::LastErrorText();
    QmRef<QmNode> spScene = QmDynamicCast<QmNode>(kStream.TopObjectAt(0));
    ASSERT_NE(spScene, nullptr);
    QmAVObject* pkSpinner = nullptr;
    QmAVObject* pkSign = nullptr;
    QmParticles* pkFountain = nullptr;
    for (std::uint32_t i = 0; i < spScene->GetArrayCount(); ++i) {
        QmAVObject* pk = spScene->GetAt(i);
        const std::string kName = pk && pk->NameString() ? pk->NameString() : "";
        if (kName == "Vyk_Spinner") pkSpinner = pk;
        if (kName == "Vyk_Sign") pkSign = pk;
        if (kName == "Vyk_Fountain") pkFountain = QmDynamicCast<QmParticles>(pk);
    }
    ASSERT_TRUE(pkSpinner && pkSign && pkFountain);
    auto* pkSystem = QmDynamicCast<QmParticleSystemController>(pkFountain->FirstController());
    ASSERT_NE(pkSystem, nullptr);
    QmFlipController* pkFlip = nullptr;
    for (const QmRef<QmProperty>& spProperty : pkSign->GetPropertyList()) {
        if (!pkFlip) pkFlip = QmDynamicCast<QmFlipController>(spProperty->FirstController());
    }
    ASSERT_NE(pkFlip, nullptr);

    VykMath::crtSrand(1);
    std::uint16_t usMostLive = 0;
    for (int iTick = 0; iTick <= 120; ++iTick) {
        const float fTime = static_cast<float>(iTick) / 60.0f;
        spScene->UpdateDown(fTime, true);
        usMostLive = std::max(usMostLive, pkSystem->GetLiveParticles());
        // No particle ever ends a tick below the pad (y = 0 in the world, -0.5 in the
        // fountain's frame).
        QmParticlesData* pkData = pkFountain->ParticlesData();
        for (std::uint16_t p = 0; p < pkData->GetActiveCount(); ++p) {
            EXPECT_GE(pkData->GetVertices()[p].y, -0.5f - 1e-3f) << "tick " << iTick << " particle " << p;
        }
        if (iTick == 30) {  // half way up the spinner's bob, a quarter turn about y
            EXPECT_NEAR(pkSpinner->GetTranslate().y, 1.25f, 1e-5f);
            const QmPoint3 kX = pkSpinner->GetRotate() * QmPoint3(1, 0, 0);
            EXPECT_NEAR(kX.x, 0.0f, 1e-4f);
            EXPECT_NEAR(std::fabs(kX.z), 1.0f, 1e-4f);
        }
        if (iTick == 36) {
            EXPECT_EQ(pkFlip->GetIndex(), 2u);  // 0.6 s: the third quarter-second frame
        }
    }
    // 20 a second living 2 s: about 40 alive at the end, never the whole block.
    EXPECT_GE(pkSystem->GetLiveParticles(), 35);
    EXPECT_LE(pkSystem->GetLiveParticles(), 45);
    EXPECT_LT(usMostLive, VykSceneBuilder::FOUNTAIN_PARTICLES);
    EXPECT_EQ(pkFountain->ParticlesData()->GetActiveCount(), pkSystem->GetLiveParticles());
    EXPECT_NEAR(pkSpinner->GetTranslate().y, 1.0f, 1e-5f);  // 2 s: a whole loop

    // Drawn, the fountain is one particle draw call.
    QmRef<QmCamera> spCamera = new QmCamera;
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    spCamera->SetRenderer(spRenderer);
    pkFountain->DrawVisible(spCamera);
    EXPECT_EQ(spRenderer->CountOf("DrawParticles"), 1u);
}

// A tire's size comes from its file's width (mm), sidewall (%) and rim (in); a file without a
// plausible size is refused with its name rather than shaping a wheel of nothing.
TEST(SceneBuilderCar, TireSizeIsReadFromTheTireFileAndABadOneIsRefused) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "scene_builder_tire_size";
    std::filesystem::create_directories(folder);
    const struct {
        const char* pcSize;
        bool bRead;
        float fRadius, fWidth;  // ft
    } CASES[] = {
        {"<size><width>445</width><sidewallPercentage>57</sidewallPercentage><rimDiameter>16</rimDiameter></size>", true,
         1.4988f, 1.46f},
        {"<size><width>0</width><sidewallPercentage>57</sidewallPercentage><rimDiameter>16</rimDiameter></size>", false, 0, 0},
        {"<size><width>445</width><rimDiameter>16</rimDiameter></size>", false, 0, 0},
        {"<size><width>nan</width><sidewallPercentage>57</sidewallPercentage><rimDiameter>16</rimDiameter></size>", false, 0, 0},
    };
    for (const auto& kCase : CASES) {
        const std::string kPath = (folder / "t.tir").string();
        std::ofstream(kPath) << "<tireFile>" << kCase.pcSize << "</tireFile>";
        float fRadius = 0.0f, fWidth = 0.0f;
        std::string kError;
        EXPECT_EQ(VykSceneBuilder::ReadTireSize(kPath, fRadius, fWidth, kError), kCase.bRead) << kCase.pcSize;
        if (kCase.bRead) {
            EXPECT_NEAR(fRadius, kCase.fRadius, 0.001f);
            EXPECT_NEAR(fWidth, kCase.fWidth, 0.001f);
        } else {
            EXPECT_NE(kError.find("t.tir"), std::string::npos) << kError;
        }
    }
    std::string kError;
    float fRadius = 0.0f, fWidth = 0.0f;
    EXPECT_FALSE(VykSceneBuilder::ReadTireSize((folder / "missing.tir").string(), fRadius, fWidth, kError));
    std::filesystem::remove_all(folder);
}

// A car file's ride height is how far its lowest tire reaches below its origin: the wheel's
// place (z) less its tire's radius, whichever axle reaches lower; a car whose tire file is
// missing is refused with the tire's name.
TEST(SceneBuilderCar, RideHeightIsTheLowestTireBottomBelowTheCarsOrigin) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "scene_builder_ride_height";
    std::filesystem::create_directories(folder);
    // Radii from the sizes: (rim / 2 * 25.4 + width * sidewall / 100) / 304.8 ft.
    std::ofstream(folder / "Big.tir") << "<tireFile><size><width>445</width><sidewallPercentage>57</sidewallPercentage>"
                                         "<rimDiameter>16</rimDiameter></size></tireFile>";  // 1.4988 ft
    std::ofstream(folder / "Small.tir") << "<tireFile><size><width>100</width><sidewallPercentage>50</sidewallPercentage>"
                                           "<rimDiameter>10</rimDiameter></size></tireFile>";  // 0.5807 ft
    auto carFile = [](const char* pcFront, float fFrontZ, const char* pcRear, float fRearZ) {
        std::string kText = "<car>";
        const struct {
            const char* pcWheel;
            const char* pcTire;
            float x, y, z;
        } kWheels[] = {{"LFTire", pcFront, -1.0f, 8.0f, fFrontZ}, {"RFTire", pcFront, 1.0f, 8.0f, fFrontZ},
                       {"LRTire", pcRear, -1.0f, -2.0f, fRearZ}, {"RRTire", pcRear, 1.0f, -2.0f, fRearZ}};
        for (const auto& w : kWheels)
            kText += std::string("<") + w.pcWheel + "><tireFileName>" + w.pcTire + "</tireFileName><translation>" +
                     std::to_string(w.x) + "," + std::to_string(w.y) + "," + std::to_string(w.z) + "</translation></" +
                     w.pcWheel + ">";
        return kText + "</car>";
    };
    const struct {
        const char* pcFront;
        float fFrontZ;
        const char* pcRear;
        float fRearZ;
        float fHeight;  // ft
    } kCases[] = {
        {"Small", -0.6f, "Big", -0.13f, 1.6288f},  // a dragster: the rear slicks reach lowest
        {"Big", -0.5f, "Small", 0.2f, 1.9988f},    // the front reaches lowest
        {"Small", 0.9f, "Small", 0.9f, -0.3193f},  // wheels hung above the origin ride it below the ground
    };
    for (const auto& c : kCases) {
        std::ofstream(folder / "c.car") << carFile(c.pcFront, c.fFrontZ, c.pcRear, c.fRearZ);
        float fHeight = 0.0f;
        std::string kError;
        ASSERT_TRUE(VykSceneBuilder::ReadRideHeight((folder / "c.car").string(), folder.string(), fHeight, kError)) << kError;
        EXPECT_NEAR(fHeight, c.fHeight, 0.001f) << c.pcFront << " " << c.fFrontZ << " " << c.pcRear << " " << c.fRearZ;
    }
    std::ofstream(folder / "c.car") << carFile("Small", -0.6f, "Gone", -0.13f);
    float fHeight = 0.0f;
    std::string kError;
    EXPECT_FALSE(VykSceneBuilder::ReadRideHeight((folder / "c.car").string(), folder.string(), fHeight, kError));
    EXPECT_NE(kError.find("Gone"), std::string::npos) << kError;
    std::filesystem::remove_all(folder);
}

namespace {

// The highest point of a shape of a set, in the set's frame.
float TopOf(QmNode* pkSet, const char* pcShape) {
    auto* pkShape = QmDynamicCast<QmTriShape>(pkSet->FindObjectByName(pcShape));
    if (pkShape == nullptr || pkShape->ModelData() == nullptr) return NAN;
    const QmGeometryData* pkData = pkShape->ModelData();
    float fTop = -INFINITY;
    for (std::uint16_t i = 0; i < pkData->GetVertexCount(); ++i)
        fTop = std::max(fTop, pkShape->GetWorldTransform().TransformPoint(pkData->GetVertices()[i]).z);
    return fTop;
}

}  // namespace

// A car hung on a set's car place stands with its tires on the stand's top, whatever its ride
// height; a car sunk into the stand showed only the parts standing above it.
TEST(TurntableSet, CarsPlaceIsTheRideHeightAboveTheStandsTop) {
    for (const char* pcName : {"uivehicleselect", "uivehicleselectdragster", "uivehicleselectfc", "uivehicleselectpsc"}) {
        for (float fRideHeight : {0.0f, 1.6288f, 2.4f}) {
            QmRef<QmNode> spSet = VykSceneBuilder::MakeVehicleSelectSet(pcName, fRideHeight);
            ASSERT_TRUE(spSet) << pcName;
            spSet->UpdateBranch(0.0f, true);
            QmAVObject* pkPlace = spSet->FindObjectByName("Vyk_CarPosition");
            ASSERT_NE(pkPlace, nullptr) << pcName;
            const float fStandTop = std::max(TopOf(spSet, "Vyk_StandTop"), TopOf(spSet, "Vyk_Stand"));
            EXPECT_NEAR(pkPlace->GetWorldTranslate().z - fStandTop, fRideHeight, 1e-4f) << pcName;
        }
    }
    EXPECT_EQ(VykSceneBuilder::MakeVehicleSelectSet("demo", 1.0f), nullptr);
}

// The sets' lights, added up as the fixed-function lighting does (each light's ambient share
// and the ambient lights, then each directional light's diffuse by the cosine to the face), lift
// no face of any facing beyond its paint's own colour, so a car's paint keeps its hue instead
// of washing out towards white; tops and the camera's side stay well lit and the far side
// darker, so the car shows its shape.
TEST(TurntableSet, LightsKeepEveryFacingWithinItsPaintAndShadeTheFarSide) {
    for (const char* pcName : {"uivehicleselect", "uivehicleselectdragster", "uivehicleselectfc", "uivehicleselectpsc"}) {
        SCOPED_TRACE(pcName);
        QmRef<QmNode> spSet = VykSceneBuilder::MakeVehicleSelectSet(pcName, 1.5f);
        ASSERT_TRUE(spSet);
        spSet->UpdateBranch(0.0f, true);
        float afAmbient[3] = {0.0f, 0.0f, 0.0f};
        std::vector<std::pair<QmPoint3, QmRGB>> kDirectional;
        for (std::uint32_t i = 0; i < spSet->GetArrayCount(); ++i) {
            auto* pkLight = QmDynamicCast<QmLight>(spSet->GetAt(i));
            if (pkLight == nullptr) continue;
            const float fDim = pkLight->GetDimmer();
            afAmbient[0] += fDim * pkLight->GetAmbientColor().r;
            afAmbient[1] += fDim * pkLight->GetAmbientColor().g;
            afAmbient[2] += fDim * pkLight->GetAmbientColor().b;
            if (auto* pkSun = QmDynamicCast<QmDirectionalLight>(pkLight))
                kDirectional.push_back({pkSun->GetWorldDirection(), pkSun->GetDiffuseColor() * fDim});
        }
        ASSERT_FALSE(kDirectional.empty());
        auto lit = [&](const QmPoint3& kNormal) {
            QmRGB kSum(afAmbient[0], afAmbient[1], afAmbient[2]);
            for (const auto& [kDir, kDiffuse] : kDirectional) kSum += kDiffuse * std::max(0.0f, -kDir.Dot(kNormal));
            return std::max({kSum.r, kSum.g, kSum.b});
        };
        float fBrightest = 0.0f;
        for (int iLat = -8; iLat <= 8; ++iLat)
            for (int iLon = 0; iLon < 32; ++iLon) {
                const float fLat = 1.5707963f * float(iLat) / 8.0f, fLon = 6.2831853f * float(iLon) / 32.0f;
                fBrightest = std::max(fBrightest, lit({std::cos(fLat) * std::cos(fLon), std::cos(fLat) * std::sin(fLon),
                                                       std::sin(fLat)}));
            }
        for (const auto& [kDir, kDiffuse] : kDirectional) fBrightest = std::max(fBrightest, lit(-kDir));
        EXPECT_LE(fBrightest, 1.05f);
        const float fTop = lit({0.0f, 0.0f, 1.0f}), fCameraSide = lit({0.0f, -1.0f, 0.0f}), fFarSide = lit({0.0f, 1.0f, 0.0f});
        EXPECT_GE(fTop, 0.75f);
        EXPECT_GE(fCameraSide, 0.65f);
        EXPECT_GE(fTop - fFarSide, 0.3f);
        EXPECT_GE(fFarSide, 0.3f);  // the far side still shows its colour
    }
}

namespace {

// A shipped car as the turntable shows it: its body scene with its four tires in their places.
QmRef<QmNode> ShippedCar(const std::string& kModel) {
    const std::string kData = std::string(VYK_RUN_DIR) + "/Data";
    auto Load = [](const std::string& kPath) -> QmRef<QmNode> {  // held before the stream lets go of it
        QmStream kStream;
        if (!kStream.LoadFromFile(kPath.c_str()) || kStream.TopObjectCount() == 0) return nullptr;
        return QmDynamicCast<QmNode>(kStream.TopObjectAt(0));
    };
    QmRef<QmNode> spCar = Load(kData + "/cars/" + kModel + "/" + kModel + ".qmf");
    VykSceneBuilder::CarWheels kWheels;
    std::string kError;
    if (spCar == nullptr || !VykSceneBuilder::ReadCarWheels(kData + "/cars/" + kModel + "/" + kModel + ".car", kWheels, kError))
        return nullptr;
    QmRef<QmNode> spWhole = new QmNode;
    spWhole->AddChild(spCar);
    for (int i = 0; i < 4; ++i) {
        QmRef<QmNode> spTire = Load(kData + "/tires/" + kWheels.akTire[i] + ".qmf");
        if (spTire == nullptr) return nullptr;
        spTire->SetTranslate(kWheels.akPlace[i]);
        spWhole->AddChild(spTire);
    }
    return spWhole;
}

void AddWorldPoints(QmAVObject* pkObject, std::vector<QmPoint3>& kPoints) {
    if (auto* pkShape = QmDynamicCast<QmTriShape>(pkObject); pkShape != nullptr && pkShape->ModelData() != nullptr) {
        const QmGeometryData* pkData = pkShape->ModelData();
        for (std::uint16_t i = 0; i < pkData->GetVertexCount(); ++i)
            kPoints.push_back(pkShape->GetWorldTransform().TransformPoint(pkData->GetVertices()[i]));
    }
    if (auto* pkNode = QmDynamicCast<QmNode>(pkObject))
        for (std::uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (pkNode->GetAt(i) != nullptr) AddWorldPoints(pkNode->GetAt(i), kPoints);
}

}  // namespace

// Each class's car turning on its set stays wholly in the picture all the way round, seen as the
// vehicle screen sees it: the camera riding its mount with the 90-degree, 4:3 opening the display
// gives it. The dragster's rear wing, nearest the camera as its tail swung round, once stood out
// of the picture's top and right edges.
TEST(TurntableSet, EachClassesCarStaysInThePictureAllTheWayRound) {
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
    const std::string kCars = std::string(VYK_RUN_DIR) + "/Data/cars/";
    const struct {
        const char* pcSet;
        const char* pcModel;
    } kSets[] = {{"uivehicleselectdragster", "Dragster"},
                 {"uivehicleselectfc", "FunnyCar"},
                 {"uivehicleselectpsc", "ProStockCar"},
                 {"uivehicleselect", "ProStockTruck"}};
    for (const auto& s : kSets) {
        SCOPED_TRACE(s.pcSet);
        float fRideHeight = 0.0f;
        std::string kError;
        ASSERT_TRUE(VykSceneBuilder::ReadRideHeight(kCars + s.pcModel + "/" + s.pcModel + ".car",
                                                    std::string(VYK_RUN_DIR) + "/Data/tires", fRideHeight, kError))
            << kError;
        QmRef<QmNode> spSet = VykSceneBuilder::MakeVehicleSelectSet(s.pcSet, fRideHeight);
        ASSERT_TRUE(spSet);
        auto* pkPlace = QmDynamicCast<QmNode>(spSet->FindObjectByName("Vyk_CarPosition"));
        auto* pkCamera = QmDynamicCast<QmCamera>(spSet->FindObjectByName("Vyk_CameraUi1"));
        auto* pkMount = QmDynamicCast<QmNode>(spSet->FindObjectByName("Vyk_CameraUi"));
        ASSERT_TRUE(pkPlace && pkCamera && pkMount);
        QmRef<QmNode> spCar = ShippedCar(s.pcModel);
        ASSERT_TRUE(spCar) << s.pcModel;
        while (pkPlace->GetArrayCount() > 0) pkPlace->RemoveChildAt(pkPlace->GetArrayCount() - 1);
        pkPlace->AddChild(spCar);
        QmRef<QmCamera> spCamera = pkCamera;  // the display rides the camera on its mount
        spSet->RemoveChild(pkCamera);
        pkMount->AddChild(spCamera);
        float fWidest = 0.0f, fHighest = 0.0f;  // of the opening's half width and half height
        for (int iStep = 0; iStep < 96; ++iStep) {  // a whole turn of 12 s
            spSet->UpdateBranch(0.125f * float(iStep), true);
            std::vector<QmPoint3> kPoints;
            AddWorldPoints(spCar, kPoints);
            ASSERT_FALSE(kPoints.empty());
            for (const QmPoint3& p : kPoints) {
                const QmPoint3 v = p - spCamera->GetWorldTranslate();
                const float fDepth = v.Dot(spCamera->GetWorldDirection());
                ASSERT_GT(fDepth, 1.0f);
                fWidest = std::max(fWidest, std::abs(v.Dot(spCamera->GetWorldRightVector())) / fDepth);
                fHighest = std::max(fHighest, std::abs(v.Dot(spCamera->GetWorldUpVector())) / fDepth / 0.75f);
            }
        }
        EXPECT_LT(fWidest, 0.97f);
        EXPECT_LT(fHighest, 0.97f);
        // And no smaller than it need be: the car fills a good part of the picture.
        EXPECT_GT(std::max(fWidest, fHighest), 0.3f);
    }
}

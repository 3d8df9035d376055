// The skin search's file order and the refusal of skin and chute names that would leave the
// data roots.
#include "content/video_settings.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_texturing_property.h"
#include "game/car/car_skin.h"
#include "game/car/game_object.h"
#include "engine/scene/qm_extra_data.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/sample_race_car.h"
#include "graphics/qm_resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace VykVORNX;

namespace {

// Sets the car texture quality for one scope and puts the old index back on exit. Guards declared
// one after another unwind in reverse: after indices 1, 0 and 3 the setting returns to 0, then to
// 1, then to its value before the test.
struct Quality {
    explicit Quality(int index) {
        VideoSettings* video = VideoSettings::getSingletonPtr();
        saved = video->carTextureFolderIndex;
        video->carTextureFolderIndex = index;
    }
    ~Quality() { VideoSettings::getSingletonPtr()->carTextureFolderIndex = saved; }
    int saved;
};

TEST(CarSkin, ChuteSkinIsLookedUpThroughTheQualityAndCommonFoldersThenTheSkinItself) {
    Quality high(1);
    const auto c = CarSkin::skinCandidates("Cars\\Chutes\\DoubleChute.tga", "", "chute.tga", CarSkin::Mode::GameObject);
    const std::vector<std::string> expected = {
        "Cars\\Chutes\\TGAs\\High\\DoubleChute_chute.tga",
        "Cars\\Chutes\\TGAs\\Medium\\DoubleChute_chute.tga",
        "Cars\\Chutes\\TGAs\\Low\\DoubleChute_chute.tga",
        "Cars\\Chutes\\TGAs\\DetailMaps\\DoubleChute_chute.tga",
        "Cars\\Chutes\\TGAs\\Ultra\\DoubleChute_chute.tga",
        "Cars\\Chutes\\..\\Common\\TGAs\\High\\DoubleChute_chute.tga",
        "Cars\\Chutes\\..\\Common\\TGAs\\Medium\\DoubleChute_chute.tga",
        "Cars\\Chutes\\..\\Common\\TGAs\\Low\\DoubleChute_chute.tga",
        "Cars\\Chutes\\..\\Common\\TGAs\\DetailMaps\\DoubleChute_chute.tga",
        "Cars\\Chutes\\..\\Common\\TGAs\\Ultra\\DoubleChute_chute.tga",
        "Cars\\Chutes\\DoubleChute_chute.tga",
        "Cars\\Chutes\\DoubleChute.tga",
    };
    EXPECT_EQ(c, expected);
}

TEST(CarSkin, CarBodyTexturesFallBackToTheSkinFileAndOtherTexturesDoNot) {
    Quality high(1);
    // In Car mode a body texture gets three names per folder: by part, by texture file, and the
    // bare skin. For the wing each name must contain Blue_wing, so a wing without a variant finds
    // nothing instead of taking the body's picture.
    const auto body = CarSkin::skinCandidates("Cars\\Team\\Blue.tga", "body", "paint.tga", CarSkin::Mode::Car);
    ASSERT_GE(body.size(), 3u);
    EXPECT_EQ(body[0], "Cars\\Team\\TGAs\\High\\Blue_body.tga");
    EXPECT_EQ(body[1], "Cars\\Team\\TGAs\\High\\Blue_paint.tga");
    EXPECT_EQ(body[2], "Cars\\Team\\TGAs\\High\\Blue.tga");
    EXPECT_EQ(body.back(), "Cars\\Team\\Blue.tga");
    const auto wing = CarSkin::skinCandidates("Cars\\Team\\Blue.tga", "wing", "", CarSkin::Mode::Car);
    for (const std::string& name : wing)
        EXPECT_NE(name.find("Blue_wing"), std::string::npos) << name;
    // Quality 0 has no downward pass; quality 3 goes Low, DetailMaps, then Medium, High, Ultra.
    Quality ultra(0);
    const auto u = CarSkin::skinCandidates("Cars\\Team\\Blue.tga", "wing", "", CarSkin::Mode::Car);
    EXPECT_EQ(u[0], "Cars\\Team\\TGAs\\Ultra\\Blue_wing.tga");
    // Five quality folders come before the Common ones, so index 4 is the last folder beside the
    // skin and index 5 the first under ..\Common.
    EXPECT_EQ(u[4], "Cars\\Team\\TGAs\\DetailMaps\\Blue_wing.tga");
    EXPECT_EQ(u[5], "Cars\\Team\\..\\Common\\TGAs\\Ultra\\Blue_wing.tga");
    Quality low(3);
    const auto l = CarSkin::skinCandidates("Cars\\Team\\Blue.tga", "wing", "", CarSkin::Mode::Car);
    EXPECT_EQ(l[0], "Cars\\Team\\TGAs\\Low\\Blue_wing.tga");
    EXPECT_EQ(l[2], "Cars\\Team\\TGAs\\Medium\\Blue_wing.tga");
    EXPECT_EQ(l[4], "Cars\\Team\\TGAs\\Ultra\\Blue_wing.tga");
}

// The refused names start at a drive or at the root, or climb too far: Cars\..\..\x.tga goes one
// folder down and two up. A single leading ..\Common is accepted, since the candidate lists use
// that folder themselves.
TEST(CarSkin, SkinAndChuteNamesOutsideTheDataRootsAreRefused) {
    for (const char* name : {"C:\\Windows\\evil.tga", "\\etc\\passwd", "..\\..\\secret.tga", "Cars\\..\\..\\x.tga",
                             "..\\Common\\..\\..\\x.tga"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CarSkin::isSafeName(name));
        QmRef<QmNode> model = new QmNode();
        EXPECT_FALSE(CarSkin::reskin(model.Get(), name, CarSkin::Mode::Car));
    }
    for (const char* name : {"Cars\\Team\\Blue.tga", "..\\Common\\Blue.tga", "Cars\\Chutes\\Double_Chute.qmf"})
        EXPECT_TRUE(CarSkin::isSafeName(name)) << name;

    RaceCarTest::SampleRaceCar made;
    made.car->setChuteNames("..\\..\\chute.qmf", "C:\\chute.tga");
    EXPECT_EQ(made.car->getChuteModelName(), "");  // the default chute stands
    EXPECT_EQ(made.car->getChuteSkinName(), "");
    made.car->setChuteNames("Cars\\Chutes\\Red.qmf", "Cars\\Chutes\\Red.tga");
    EXPECT_EQ(made.car->getChuteModelName(), "Cars\\Chutes\\Red.qmf");
    EXPECT_EQ(made.car->getChuteSkinName(), "Cars\\Chutes\\Red.tga");
}

TEST(CarSkin, ATextureWithoutAVariantKeepsItsMaps) {
    RaceCarTest::SampleRaceCar made;  // a registry without any skin files
    QmRef<QmNode> model = new QmNode();
    auto* property = new QmTexturingProperty();
    QmRef<QmSourceTexture> base = QmSourceTexture::Create("paint.tga");
    property->SetMap(QmTexturingProperty::BASE_INDEX, new QmTexturingProperty::Map(base.Get(), 3, 1, 0));
    QmRef<QmSourceTexture> gloss = QmSourceTexture::Create("paint_gloss.tga");
    property->SetMap(QmTexturingProperty::GLOSS_INDEX, new QmTexturingProperty::Map(gloss.Get(), 3, 1, 0));
    model->AddProperty(property);
    GameObject object(model.Get());
    // True does not mean that a texture was replaced: no skin file exists here, and the call still
    // succeeds. The maps are compared by pointer, so even a reload under the same name would fail.
    EXPECT_TRUE(object.applySkin("Cars\\Team\\Blue.tga"));
    EXPECT_EQ(property->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get(), base.Get());
    EXPECT_EQ(property->GetMap(QmTexturingProperty::GLOSS_INDEX)->m_spTexture.Get(), gloss.Get());
}

// A one-pixel 24-bit TGA.
void writeTga(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const unsigned char bytes[21] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 10, 20, 30};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Answers "(none)" for an empty map slot, for a texture that is not a source texture and for one
// without a file name, so a failed comparison prints readable text.
std::string textureName(QmTexturingProperty* property, unsigned map) {
    QmTexturingProperty::Map* m = property->GetMap(map);
    auto* source = m != nullptr ? QmDynamicCast<QmSourceTexture>(m->m_spTexture.Get()) : nullptr;
    return source != nullptr && source->GetFilename() != nullptr ? source->GetFilename() : "(none)";
}

// Skins and gloss maps are found as files through the data roots the game sets (the run folder's
// Data folder, then the run folder itself): the team's body variant in a quality folder of the
// skin's folder, a gloss map beside the car's textures, and "data\enviros\no_gloss.tga" under
// the run folder where a texture has none.
TEST(CarSkin, SkinAndGlossFilesResolveThroughTheGamesDataRoots) {
    RaceCarTest::SampleRaceCar made;
    Quality medium(2);
    // Gloss maps are applied only while the video settings ask for them, as their defaults do.
    VideoSettings* video = VideoSettings::getSingletonPtr();
    const bool keptEnvironmentMaps = video->environmentMaps;
    const bool keptGlossMaps = video->glossMaps;
    video->environmentMaps = video->glossMaps = true;
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable array,
    // and the run path can be built only after the call.
    char pattern[] = "/tmp/vyk_skin_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path run(pattern);
    // With index 2 the first name tried for the body is cars\Team\TGAs\Medium\Blue_body.tga, which
    // resolves under the Data root. No Blue_wing file is written, so the wing has no variant to
    // find.
    writeTga(run / "Data/cars/Team/TGAs/Medium/Blue_body.tga");
    writeTga(run / "Data/cars/Team/wing_gloss.tga");
    writeTga(run / "data/enviros/no_gloss.tga");
    VykFile::FileSubsystem::getSingletonPtr()->addRoot((run / "Data").string());
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(run.string());
    VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykQm::QmTextureResource::load, "tga");

    // Two textured parts as a loaded car scene has them: the body and a wing.
    QmRef<QmNode> model = new QmNode();
    QmTexturingProperty* parts[2];
    const char* names[2] = {"body", "wing"};
    for (int i = 0; i < 2; ++i) {
        // Both the file name and the attached string carry the part's name, so a lookup by either
        // one leads to Blue_body.tga for the first part and Blue_wing.tga for the second.
        QmRef<QmSourceTexture> base = QmSourceTexture::Create((std::string(names[i]) + ".tga").c_str());
        base->PrependExtraData(new QmStringExtraData(names[i]));
        parts[i] = new QmTexturingProperty();
        parts[i]->SetMap(QmTexturingProperty::BASE_INDEX, new QmTexturingProperty::Map(base.Get(), 3, 1, 0));
        // The local handle ends with each pass. The model keeps the part alive and the part keeps
        // its property, so the raw pointers in parts stay usable below as long as the model lives.
        QmRef<QmNode> part = new QmNode();
        part->AddProperty(parts[i]);
        model->AddChild(part.Get());
    }
    ASSERT_TRUE(CarSkin::reskin(model.Get(), "cars\\Team\\Blue.tga", CarSkin::Mode::Car));
    // The registry keeps its names in lower case; the file layer matches them to the files.
    EXPECT_EQ(textureName(parts[0], QmTexturingProperty::BASE_INDEX), "cars\\team\\tgas\\medium\\blue_body.tga");
    EXPECT_EQ(textureName(parts[1], QmTexturingProperty::BASE_INDEX), "wing.tga") << "no Blue_wing: the wing keeps its own";

    // This runs after the reskin, so the body's base is already blue_body.tga, and with no gloss
    // file for it the body gets kNoGloss. The wing kept wing.tga, which matches wing_gloss.tga in
    // the folder given here.
    CarSkin::applyGlossMaps(model.Get(), "cars\\Team\\");
    EXPECT_EQ(textureName(parts[0], QmTexturingProperty::GLOSS_INDEX), CarSkin::kNoGloss);
    EXPECT_EQ(textureName(parts[1], QmTexturingProperty::GLOSS_INDEX), "cars\\team\\wing_gloss.tga");
    video->environmentMaps = keptEnvironmentMaps;
    video->glossMaps = keptGlossMaps;
    std::filesystem::remove_all(run);
}

} // namespace


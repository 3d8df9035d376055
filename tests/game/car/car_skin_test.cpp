// The skin search's file order and the refusal of skin and chute names that would leave the
// data roots.
#include "content/video_settings.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_texturing_property.h"
#include "game/car/car_skin.h"
#include "game/car/game_object.h"
#include "game/car/sample_race_car.h"

#include <gtest/gtest.h>

using namespace VykVORNX;

namespace {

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
    EXPECT_EQ(u[4], "Cars\\Team\\TGAs\\DetailMaps\\Blue_wing.tga");
    EXPECT_EQ(u[5], "Cars\\Team\\..\\Common\\TGAs\\Ultra\\Blue_wing.tga");
    Quality low(3);
    const auto l = CarSkin::skinCandidates("Cars\\Team\\Blue.tga", "wing", "", CarSkin::Mode::Car);
    EXPECT_EQ(l[0], "Cars\\Team\\TGAs\\Low\\Blue_wing.tga");
    EXPECT_EQ(l[2], "Cars\\Team\\TGAs\\Medium\\Blue_wing.tga");
    EXPECT_EQ(l[4], "Cars\\Team\\TGAs\\Ultra\\Blue_wing.tga");
}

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
    EXPECT_TRUE(object.applySkin("Cars\\Team\\Blue.tga"));
    EXPECT_EQ(property->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get(), base.Get());
    EXPECT_EQ(property->GetMap(QmTexturingProperty::GLOSS_INDEX)->m_spTexture.Get(), gloss.Get());
}

} // namespace

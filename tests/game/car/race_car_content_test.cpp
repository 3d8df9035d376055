// The sample pro-stock car's scenes as the scene builder writes them into the run folder: the
// body's locators and extents reach the race car, and the local player's car gets a dash panel
// on its cockpit's gauge locator whose gauges, built from the gauges scene's named nodes, show
// the car's engine speed, road speed, gear and shift light.
#include "engine/scene/qm_switch_node.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/guage_panel.h"
#include "game/car/numeric_car_guage.h"
#include "game/car/parachute_animation_controller.h"
#include "game/car/sample_race_car.h"
#include "game/car/timed_shake.h"
#include "dynamics/vehicle/game_tire.h"
#include "content/vehicle_info.h"
#include "content/video_settings.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/render/qm_image_converter.h"
#include "graphics/particle_subsystem.h"
#include "graphics/particle_type.h"
#include "graphics/qm_object_walk.h"
#include "graphics/qm_dev_image_converter.h"
#include "graphics/qm_resources.h"
#include "scene_builder/scene_builder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace VykVORNX;
using namespace RaceCarTest;

namespace {

// The sample data and the run folder's built scenes.
struct SceneCar : SampleRaceCar {
    explicit SceneCar(const char* file = "cars\\ProStockCar\\ProStockCar.car") : SampleRaceCar(file) {
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(std::string(VYK_RUN_DIR) + "/Data");
        VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykQm::QmfResource::load, "qmf");
        VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykQm::QmTextureResource::load, "bmp");
    }
};

// The box of a 24-bit picture file's non-white texels, rows counted from the top.
struct DarkTexels {
    int size = 0, left = 0, right = -1, top = 0, bottom = -1;
};
DarkTexels darkTexelsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DarkTexels dark;
    if (b.size() < 54 || b[28] != 24)
        return dark;
    const auto word = [&](int at) { return int(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
    const int offset = word(10), width = word(18), height = word(22), stride = (width * 3 + 3) / 4 * 4;
    if (width != height || b.size() < std::size_t(offset + stride * height))
        return dark;
    dark.size = width;
    dark.left = width;
    dark.top = height;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &b[std::size_t(offset + row * stride + x * 3)];
            if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF)
                continue;
            const int y = height - 1 - row;
            dark.left = std::min(dark.left, x);
            dark.right = std::max(dark.right, x);
            dark.top = std::min(dark.top, y);
            dark.bottom = std::max(dark.bottom, y);
        }
    return dark;
}

bool shown(QmNode* dash, const char* name) {
    QmAVObject* lamp = dash->FindObjectByName(name);
    return lamp != nullptr && !lamp->GetAppCulled();
}

TEST(RaceCarContent, TheBodysLocatorsAndExtentsReachTheCar) {
    SceneCar made;
    VORNCar& car = *made.car;
    car.findSceneNodes();
    for (const char* name : {"Vyk_Body", "Vyk_Engine", "Vyk_Butterflies", "Vyk_Hatch", "Vyk_WheelyBar", "Vyk_Parachute",
                             "Vyk_BlowerHole1", "Vyk_ExhaustL1", "Vyk_ExhaustR4"})
        EXPECT_NE(car.findLocator(name), nullptr) << name;
    EXPECT_EQ(car.findLocator("Vyk_Nothing"), nullptr);
    EXPECT_NE(car.getEngineNode(), nullptr);
    EXPECT_NE(car.getHatchNode(), nullptr);
    // The built pro stock body: 5.3 ft across its wheels' track, 16.94 ft from bumper to wheelie bar.
    EXPECT_NEAR(car.getModelExtentA(), 5.3f, 1e-3f);
    EXPECT_NEAR(car.getModelExtentB(), 16.9425f, 1e-3f);
    EXPECT_EQ(car.getBodyShake()->getTarget(), car.findLocator("Vyk_Body"));
    // The copy is the car's own: the descriptor's model is not changed by the car.
    EXPECT_NE(car.getChassisNode()->GetAt(0), nullptr);
}

TEST(RaceCarContent, LocalPlayersCarShowsItsEngineOnTheDashPanel) {
    SceneCar made;
    FakeCompetitor local;
    local.localHuman = true;
    local.raceCar = made.car.get();
    FakeSeason season;
    season.lanes[0] = &local;
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    GuagePanel* panel = car.getDashPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getLocator(), nullptr);
    EXPECT_STREQ(panel->getLocator()->NameString(), "Vyk_gauge_locator");
    // Needle and bar on RPM; the speed digits; the gear digit, lamps.
    EXPECT_EQ(panel->gaugeCount(), 8u);
    EXPECT_EQ(panel->gaugesOf(0).size(), 2u);
    auto* dash = QmDynamicCast<QmNode>(panel->getRoot().Get());
    ASSERT_NE(dash, nullptr);

    car.setShiftLightRpm(6000.0f);
    car.setEngineRpm(6200.0f);  // six lamps of 1000 and the first of the 500s
    car.setGear(4);             // third gear
    const float v[3] = {0.0f, 146.66667f, 0.0f};
    car.setVelocity(v);
    car.setSpeed(146.66667f);  // 100 mph
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_TRUE(shown(dash, "VYK_TEXT_SHIFT"));
    EXPECT_FALSE(shown(dash, "VYK_TEXT_FWD"));
    EXPECT_FALSE(shown(dash, "VYK_TEXT_NUETRAL"));
    auto* gear = QmDynamicCast<QmSwitchNode>(dash->FindObjectByName("VYK_GEAR_DIGIT_0"));
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->GetActiveIndex(), 4);
    auto* speed = dynamic_cast<NumericCarGuage*>(panel->gaugesOf(5).at(0));
    ASSERT_NE(speed, nullptr);
    // 100 mph on three digits: 1, 0, 0 each lit as its pattern says (the middle segment of 0 dark).
    QmNode* speedNode = QmDynamicCast<QmNode>(dash->FindObjectByName("VYK_COUNTER_MPH"));
    EXPECT_TRUE(shown(speedNode, "VYK_MPH_0_SEGMENT_0"));  // "1": upper right lit
    EXPECT_FALSE(shown(speedNode, "VYK_MPH_0_SEGMENT_2"));  // no top bar
    EXPECT_TRUE(shown(speedNode, "VYK_MPH_2_SEGMENT_2"));   // "0": top bar lit
    EXPECT_FALSE(shown(speedNode, "VYK_MPH_2_SEGMENT_3"));  // no middle bar
    QmNode* firstSection = QmDynamicCast<QmNode>(dash->FindObjectByName("VYK_RPM_SECTION_1_500"));
    ASSERT_NE(firstSection, nullptr);
    EXPECT_TRUE(shown(firstSection, "VYK_RPM_S1"));
    EXPECT_FALSE(shown(firstSection, "VYK_RPM_S2"));
    // The cockpit view keeps the panel on its locator; the exterior view takes it off.
    car.setupScene(VORNCar::kExterior);
    EXPECT_EQ(panel->getLocator(), nullptr);
    car.setupScene(VORNCar::kCockpit);
    EXPECT_NE(panel->getLocator(), nullptr);
}

// The particle subsystem with the sample particle types, for the length of a test.
struct Particles {
    Particles() {
        VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykParticle::ParticleType::loadParticleType, "xml");
        VykParticle::ParticleSubsystem::setSingletonPtr();
    }
    ~Particles() { VykParticle::ParticleSubsystem::destroySingleton(); }
};

TEST(RaceCarContent, NitroCarHangsFlamesAndSmokesOnItsHeaderPipesAndDrivesThemWithTheEngine) {
    SceneCar made("cars\\Dragster\\Dragster.car");
    Particles particles;
    RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    car.activate(made.raceClock);
    // Damage smoke, sparks, tire smoke and a flame and a smoke on each of the eight pipes.
    EXPECT_EQ(car.countEmitters(), 19);
    QmNode* pipe = QmDynamicCast<QmNode>(car.findLocator("Vyk_ExhaustR3"));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->GetChildCount(), 2u);
    // A second clock makes the set again: one set on the newest clock.
    VykTime::Clock* second = VykTime::TimerFactory::createClock(&made.clocks.master);
    second->start();
    car.setClock(second);
    EXPECT_EQ(car.countEmitters(), 19);
    EXPECT_EQ(pipe->GetChildCount(), 2u);
    car.setClock(made.raceClock);
    VykTime::TimerFactory::destroyClock(second);

    car.setEngineRunning(true);
    car.setEngineRpm(9000.0f);
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_FLOAT_EQ(car.getEffectIntensity(3), 1.0f);  // left flame 1 at full engine speed
    EXPECT_FLOAT_EQ(car.getEffectIntensity(0), 0.0f);  // no damage, no smoke
    car.setEngineIntact(false);
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_FLOAT_EQ(car.getEffectIntensity(0), 1.0f);  // a failed engine smokes at full
    car.setEngineRunning(false);
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_FLOAT_EQ(car.getEffectIntensity(10), 0.0f);
    // A reset quiets every emitter.
    car.resetToStaged();
    for (int i = 0; i < 11; ++i)
        EXPECT_LE(car.getEffectIntensity(i), 0.0f) << i;
}

TEST(RaceCarContent, ProStockCarHasOnlyDamageSmokeSparksAndTireSmoke) {
    SceneCar made;
    Particles particles;
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    car.activate(made.raceClock);
    EXPECT_EQ(car.countEmitters(), 3);
    EXPECT_EQ(car.getEffectIntensity(3), -1.0f);  // no header flames
}

TEST(RaceCarContent, ChuteGrowsStreamsStretchesCollapsesAndPacksAgain) {
    SceneCar made;
    using Chute = ParachuteAnimationController;
    QmRef<QmNode> packed = new QmNode();
    Chute chute("Cars\\Chutes\\Double_Chute.qmf", packed.Get());
    QmSwitchNode* root = chute.getChuteRoot();
    ASSERT_NE(root, nullptr);
    auto* skin = QmDynamicCast<QmNode>(QmDynamicCast<QmNode>(chute.getRoot().Get())->FindObjectByName("Vyk_CollapseSkin"));
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(root->GetAppCulled());  // packed: the chute is hidden
    EXPECT_TRUE(skin->GetAppCulled());
    // Streaming, the two canopies are round cups side by side well behind the car, each some
    // 4 ft across and deep toward its crown, on lines back to the pack (two flat squares once
    // stood in for them).
    auto* streaming = QmDynamicCast<QmNode>(root->FindObjectByName("Streaming"));
    ASSERT_NE(streaming, nullptr);
    auto* canopies = QmDynamicCast<QmTriShape>(streaming->GetAt(0));
    ASSERT_NE(canopies, nullptr);
    QmPoint3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    const QmGeometryData* data = canopies->ModelData();
    for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i) {
        const QmPoint3& v = data->GetVertices()[i];
        low = QmPoint3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = QmPoint3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    EXPECT_GT(high.x - low.x, 8.0f) << "two canopies side by side";
    EXPECT_GT(high.z - low.z, 4.0f) << "each a round canopy";
    EXPECT_LT(low.y, -16.0f) << "its crown well behind the car";
    EXPECT_NEAR(high.y, 0.0f, 0.1f) << "its lines run back to the pack";
    chute.update(60.0f, 10.0f);
    chute.deploy();
    EXPECT_EQ(chute.getState(), Chute::EJECTING);
    EXPECT_TRUE(packed->GetAppCulled());
    EXPECT_FALSE(root->GetAppCulled());
    chute.update(60.0f, 10.25f);
    EXPECT_FLOAT_EQ(root->GetScale(), 0.5f);
    EXPECT_EQ(chute.getState(), Chute::EJECTING);
    chute.update(60.0f, 10.5f);
    EXPECT_EQ(chute.getState(), Chute::DEPLOYED);
    // Streaming at 30 mph the canopies are stretched to two thirds; 21 mph gives the least, 0.2.
    struct Case {
        float speed, m;
    } cases[] = {{44.0f, 0.6666667f}, {30.8f, 0.2f}, {58.7f, 1.0f}};
    for (const Case& c : cases) {
        chute.update(c.speed, 11.0f);
        EXPECT_NEAR(root->GetRotate().GetEntry(1, 1), c.m, 1e-5f) << c.speed;
    }
    // Below 20 mph it collapses in the same update and shows the collapse skin.
    chute.update(20.0f, 11.5f);
    EXPECT_EQ(chute.getState(), Chute::COLLAPSED);
    EXPECT_FALSE(skin->GetAppCulled());
    EXPECT_EQ(root->GetActiveIndex(), 0);
    chute.update(30.0f, 12.0f);  // above 20 but not above 25 mph: still down
    EXPECT_EQ(chute.getState(), Chute::COLLAPSED);
    chute.update(37.0f, 12.5f);
    EXPECT_EQ(chute.getState(), Chute::DEPLOYED);
    EXPECT_TRUE(skin->GetAppCulled());
    chute.reset();
    EXPECT_EQ(chute.getState(), Chute::PACKED);
    EXPECT_TRUE(root->GetAppCulled());
    EXPECT_FALSE(packed->GetAppCulled());
}

TEST(RaceCarContent, AMissingChuteModelIsReportedByName) {
    SceneCar made;
    QmRef<QmNode> packed = new QmNode();
    try {
        ParachuteAnimationController chute("Cars\\Chutes\\Nothing.qmf", packed.Get());
        FAIL() << "no error";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Error loading QMF \"Cars\\Chutes\\Nothing.qmf\"!");
        EXPECT_EQ(e.getClassName(), "ParachuteAnimationController");
    }
}

TEST(RaceCarContent, RaceCarDeploysItsChuteWhenTheMotionPutsItOutAndPacksItOnClearing) {
    SceneCar made;
    RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    ParachuteAnimationController* chute = car.getParachuteController();
    ASSERT_NE(chute, nullptr);
    EXPECT_EQ(chute->getState(), ParachuteAnimationController::PACKED);
    car.setChuteDeployed(true);
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_EQ(chute->getState(), ParachuteAnimationController::EJECTING);
    car.setSpeed(100.0f);
    for (int t = 0; t < 40; ++t) {
        made.advance(1.0f / 60.0f);
        car.update();
        car.updateParachuteAnimation();
    }
    EXPECT_EQ(chute->getState(), ParachuteAnimationController::DEPLOYED);
    car.setChuteDeployed(false);
    EXPECT_EQ(chute->getState(), ParachuteAnimationController::PACKED);
}

TEST(RaceCarContent, ShadowIsAimedFromTheLightThroughTheCarOntoAGroundSquare) {
    SceneCar made;
    RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    QmRef<QmNode> decal = new QmNode();
    // The game's image reader, as the application installs it: the shadow reads its picture.
    QmImageConverter::Install(new VykQm::QmDevImageConverter());
    VideoSettings::getSingletonPtr()->shadows = false;
    car.createShadow(decal.Get());
    EXPECT_EQ(car.getShadowEffect(), nullptr);  // shadows switched off
    VideoSettings::getSingletonPtr()->shadows = true;
    car.createShadow(decal.Get());
    ASSERT_NE(car.getShadowEffect(), nullptr);
    QmTextureEffect* effect = car.getShadowEffect();
    EXPECT_FALSE(car.isShadowEnabled());
    EXPECT_TRUE(car.getShadowNode()->GetAppCulled());
    car.createShadow(decal.Get());  // a second call changes nothing
    EXPECT_EQ(car.getShadowEffect(), effect);
    EXPECT_EQ(decal->GetChildCount(), 1u);
    car.setShadowsEnabled(true);
    EXPECT_TRUE(car.isShadowEnabled());
    EXPECT_FALSE(car.getShadowNode()->GetAppCulled());

    // The picture's non-white columns and rows, read from the file itself (24-bit, bottom row
    // first): the ground piece covers them, the bilinear filter's reach and a texel more.
    const DarkTexels dark = darkTexelsOf(std::string(VYK_RUN_DIR) + "/Data/cars/ProStockCar/shadow.bmp");
    ASSERT_EQ(dark.size, 128);
    ASSERT_LT(dark.left, dark.right);
    const float u0 = float(dark.left - 1) / 128.0f, u1 = float(dark.right + 2) / 128.0f;
    const float v0 = std::max(0.0f, float(dark.top - 1) / 128.0f), v1 = std::min(1.0f, float(dark.bottom + 2) / 128.0f);
    EXPECT_LT(u1 - u0, 0.5f);  // the body is narrower than half its length

    // The car's shadow picture is the car from above, nose up, a square as wide as the body is
    // long (16.94 ft) centred on the body's middle. Wherever the car stands and whichever way it
    // points, a ray from the light through a point of the body at its middle height meets the
    // ground where the picture holds that point: to its right u grows, towards its nose v falls.
    // (The picture was once spun about the light's axis, which tipped it out of level and slid it
    // off a turned car, and the 40 ft square round the car took the picture's clamped edge.)
    const float w = 16.9425f;
    const float* centre = car.getModelCentre();
    const QmPoint3 light(0.0f, 0.0f, 1000.0f);
    VORNCar::trackLightPosition() = light;
    struct Pose {
        float x, y, heading;
    };
    for (const Pose pose : {Pose{-15.0f, 0.0f, 0.0f}, Pose{-15.0f, 300.0f, 0.5f}, Pose{15.0f, 1320.0f, 1.5707963f},
                            Pose{-60.0f, 1500.0f, 3.1415927f}, Pose{40.0f, -200.0f, -2.2f}}) {
        SCOPED_TRACE(testing::Message() << "car at " << pose.x << ", " << pose.y << " heading " << pose.heading);
        VykMath::Matrix3x3 heading;
        heading.setRotationZ(pose.heading);
        car.setRotation(heading);
        const float p[3] = {pose.x, pose.y, 0.0f};
        car.setPosition(p);
        made.advance(1.0f / 60.0f);
        car.update();
        car.getRootNode()->UpdateBranch(0.0f, false);
        const QmMatrix3x3& P = effect->GetWorldProjectionMatrix();
        const QmPoint3& T = effect->GetWorldProjectionTranslation();
        const QmXform& body = car.getChassisNode()->GetWorldTransform();
        for (const QmPoint3 point : {QmPoint3(0.0f, 0.0f, 0.0f), QmPoint3(2.0f, 0.0f, 0.0f), QmPoint3(0.0f, 7.0f, 0.0f),
                                     QmPoint3(-1.5f, -6.0f, 0.0f)}) {
            const QmPoint3 onBody = body.TransformPoint(QmPoint3(centre[0], centre[1], centre[2]) + point);
            const float t = (light.z - 0.2f) / (light.z - onBody.z);
            const QmPoint3 ground = light + (onBody - light) * t;
            const QmPoint3 uv = P * ground + T;
            EXPECT_NEAR(uv.x, 0.5f + point.x / w, 1e-3f) << point.x << ", " << point.y;
            EXPECT_NEAR(uv.y, 0.5f - point.y / w, 1e-3f) << point.x << ", " << point.y;
        }
        // The ground piece is the picture's darkened part on the ground 0.2 ft up: each corner of
        // its two triangles takes a corner of that part, and all four are used.
        const QmPoint3* v = car.getShadowData()->GetVertices();
        int cornersSeen = 0;
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(v[i].z, 0.2f);
            const QmPoint3 uv = P * v[i] + T;
            const bool right = std::abs(uv.x - u1) < 1e-3f, bottom = std::abs(uv.y - v1) < 1e-3f;
            EXPECT_NEAR(uv.x, right ? u1 : u0, 1e-3f);
            EXPECT_NEAR(uv.y, bottom ? v1 : v0, 1e-3f);
            cornersSeen |= 1 << (2 * int(right) + int(bottom));
        }
        EXPECT_EQ(cornersSeen, 0xF);
        EXPECT_NEAR(car.getShadowData()->GetBound().m_fRadius, 0.5f * w * std::hypot(u1 - u0, v1 - v0), 1e-4f);
    }
    // A car twice as wide gives half the texture scale.
    car.setModelExtentB(2.0f * w);
    car.setRotation(VykMath::Matrix3x3());
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_NEAR(effect->GetModelProjectionMatrix().GetEntry(0, 0), 0.5f / w, 1e-6f);
    // A car at the light has no direction to be projected along: its shadow falls straight down.
    const QmPoint3 c(effect->GetTranslate().x, effect->GetTranslate().y, 0.0f);
    VORNCar::trackLightPosition() = QmPoint3(c.x, c.y, centre[2]);
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_NEAR(effect->GetModelProjectionMatrix().GetEntry(0, 2), 0.0f, 1e-6f);
    EXPECT_NEAR(effect->GetModelProjectionMatrix().GetEntry(1, 2), 0.0f, 1e-6f);
    // A car without a measured width: nothing is projected (no division by 0).
    car.setModelExtentB(0.0f);
    const float q[3] = {15.0f, 600.0f, 0.0f};
    car.setPosition(q);
    made.advance(1.0f / 60.0f);
    car.update();
    EXPECT_NEAR(effect->GetTranslate().y, c.y, 1e-4f);
    VORNCar::trackLightPosition() = QmPoint3(0.0f, 0.0f, 1000.0f);
    QmImageConverter::Install(nullptr);
    made.car.reset();
    EXPECT_EQ(decal->GetChildCount(), 0u);  // the car takes its ground square with it
}

TEST(RaceCarContent, FrontTireModelsGoWithTheCockpitViewAndTheRearsStayOnTheChassis) {
    SceneCar made;
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    QmNode* chassis = car.getChassisNode().Get();
    QmNode* cockpit = car.getCockpitNode();
    auto tireNode = [&](int i) { return dynamic_cast<VykDynamics::Tire*>(car.getTire(i))->getView().getNode(); };
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(tireNode(i), nullptr) << i;
        EXPECT_EQ(tireNode(i)->GetParent(), chassis) << i;
    }
    car.setupScene(VORNCar::kCockpit);
    EXPECT_EQ(tireNode(0)->GetParent(), cockpit);  // left front
    EXPECT_EQ(tireNode(1)->GetParent(), cockpit);  // right front
    EXPECT_EQ(tireNode(2)->GetParent(), chassis);  // the rears stay
    EXPECT_EQ(tireNode(3)->GetParent(), chassis);
    car.setupScene(VORNCar::kExterior);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tireNode(i)->GetParent(), chassis) << i;
}

TEST(RaceCarContent, AChuteModelWithoutItsChuteRootGivesTheCarNoChute) {
    SceneCar made;
    // A chute model of the competitor's choosing that lacks "Vyk_ChuteRoot".
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vyk_chute_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Cars" / "Chutes");
    QmRef<QmNode> model = new QmNode();
    model->AssignName("Broken_Chute");
    model->AddChild(VykSceneBuilder::MakeBox("Canvas", {1, 1, 1}, {1, 1, 1, 1}));
    std::string error;
    ASSERT_TRUE(VykSceneBuilder::SaveScene(model.Get(), (folder / "Cars" / "Chutes" / "Broken_Chute.qmf").string(), error)) << error;
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.string());
    VORNCar& car = *made.car;
    car.setChuteNames("Cars\\Chutes\\Broken_Chute.qmf", "");
    ASSERT_NO_THROW(car.setupScene(VORNCar::kBoth));
    EXPECT_EQ(car.getParachuteController(), nullptr);
    // The update and the chute flag find no controller to drive.
    car.setChuteDeployed(true);
    made.advance(1.0f / 60.0f);
    car.update();
    car.updateParachuteAnimation();
    car.setChuteDeployed(false);
    std::filesystem::remove_all(folder);
}

} // namespace

// Every sample class's car is painted: its body carries the car folder's "body.tga" under the
// name "body", a team's vehicle file names a skin whose "<team>_body.tga" replaces it, and the
// car folder's "body_gloss.tga" becomes the body's gloss map.
TEST(RaceCarContent, EverySampleClassIsPaintedTakesItsTeamSkinAndItsGlossMap) {
    struct Case {
        const char* carFile;
        const char* vehicleFile;
        const char* teamTexture;
    };
    const Case cases[] = {
        {"cars\\Dragster\\Dragster.car", "Drivers\\Rail\\CobaltCometRacing.VEH", "CobaltCometRacing_body"},
        {"cars\\FunnyCar\\FunnyCar.car", "Drivers\\Funny Car\\RedlineVipers.VEH", "RedlineVipers_body"},
        {"cars\\ProStockCar\\ProStockCar.car", "Drivers\\Pro Stock Car\\NorthgateSpeed.VEH", "NorthgateSpeed_body"},
        {"cars\\ProStockTruck\\ProStockTruck.car", "Drivers\\Pro Stock Truck\\GraniteHaulers.VEH",
         "GraniteHaulers_body"},
    };
    VideoSettings* video = VideoSettings::getSingletonPtr();
    video->environmentMaps = video->glossMaps = true;
    for (const Case& c : cases) {
        SceneCar made(c.carFile);
        VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykQm::QmTextureResource::load, "tga");
        VORNCar& car = *made.car;
        car.setupScene(VORNCar::kBoth);
        auto* body = dynamic_cast<QmTriShape*>(car.getChassisNode()->FindObjectByName("Body"));
        ASSERT_NE(body, nullptr) << c.carFile;
        auto* paint = dynamic_cast<QmTexturingProperty*>(body->FindPropertyOfKind(QmProperty::TEXTURING));
        ASSERT_NE(paint, nullptr) << c.carFile;
        auto baseFile = [&] {
            auto* texture = QmDynamicCast<QmSourceTexture>(paint->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get());
            return std::string(texture != nullptr && texture->GetFilename() != nullptr ? texture->GetFilename() : "");
        };
        EXPECT_NE(baseFile().find("body.tga"), std::string::npos) << c.carFile << ": " << baseFile();
        auto* name = QmDynamicCast<QmStringExtraData>(paint->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture->FirstExtraData());
        ASSERT_NE(name, nullptr) << c.carFile;
        EXPECT_STREQ(name->Value(), "body");

        // The car's own gloss map first (as its reflection is made), then the team's skin, which
        // keeps it.
        car.applyGlossMaps(made.carFile.tunable()->getPath());
        auto glossFile = [&] {
            QmTexturingProperty::Map* gloss = paint->GetMap(QmTexturingProperty::GLOSS_INDEX);
            auto* texture = gloss != nullptr ? QmDynamicCast<QmSourceTexture>(gloss->m_spTexture.Get()) : nullptr;
            return std::string(texture != nullptr && texture->GetFilename() != nullptr ? texture->GetFilename() : "");
        };
        EXPECT_NE(glossFile().find("body_gloss.tga"), std::string::npos) << c.carFile << ": " << glossFile();

        const VehicleInfo team(c.vehicleFile);
        ASSERT_FALSE(team.skin.empty()) << c.vehicleFile;
        EXPECT_TRUE(car.applySkin(team.skin));
        std::string skinned = baseFile();
        std::transform(skinned.begin(), skinned.end(), skinned.begin(), [](unsigned char ch) { return std::tolower(ch); });
        std::string expected = c.teamTexture;
        std::transform(expected.begin(), expected.end(), expected.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_NE(skinned.find(expected), std::string::npos) << c.vehicleFile << ": " << skinned;
        EXPECT_NE(glossFile().find("body_gloss.tga"), std::string::npos) << "the skin keeps the gloss map";
    }
}

namespace {

// The objects below the nodes an effect affects.
std::set<QmAVObject*> reachedBy(QmDynamicEffect* effect) {
    std::set<QmAVObject*> reached;
    for (QmNode* node : effect->GetAffectedNodeList())
        for (SceneTreeIterator it(node); it != SceneTreeIterator(); ++it)
            reached.insert(*it);
    return reached;
}

} // namespace

// The car's reflection is weighted by the gloss maps, which only a textured part carries: with
// gloss maps on it reaches the painted body and none of the plain-coloured parts (wheels, wing,
// cage), which would otherwise take the reflection unweighted and turn white; with gloss maps
// off the whole chassis reflects.
TEST(RaceCarContent, ReflectionReachesTheTexturedPartsWhenGlossMapsWeighIt) {
    VideoSettings* video = VideoSettings::getSingletonPtr();
    const bool keptEnvironmentMaps = video->environmentMaps;
    const bool keptGlossMaps = video->glossMaps;
    for (const bool glossMaps : {true, false}) {
        video->environmentMaps = true;
        video->glossMaps = glossMaps;
        SceneCar made("cars\\Dragster\\Dragster.car");
        VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykQm::QmTextureResource::load, "tga");
        VORNCar& car = *made.car;
        car.setupScene(VORNCar::kBoth);
        QmAVObject* body = car.getChassisNode()->FindObjectByName("Body");
        ASSERT_NE(body, nullptr);
        auto* paint = static_cast<QmTexturingProperty*>(body->FindPropertyOfKind(QmProperty::TEXTURING));
        ASSERT_NE(paint, nullptr);
        std::vector<QmAVObject*> plain;  // shapes drawn in vertex colours alone
        for (SceneTreeIterator it(car.getChassisNode().Get()); it != SceneTreeIterator(); ++it)
            if (QmDynamicCast<QmTriShape>(*it) != nullptr && (*it)->FindPropertyOfKind(QmProperty::TEXTURING) == nullptr)
                plain.push_back(*it);
        ASSERT_FALSE(plain.empty()) << "the sample dragster has plain-coloured parts";

        car.createEnvironmentMap(paint->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get());
        auto* effect = QmDynamicCast<QmDynamicEffect>(car.getRootNode()->FindObjectByName("Car::_envMapEffectSPtr"));
        ASSERT_NE(effect, nullptr);
        const std::set<QmAVObject*> reached = reachedBy(effect);
        EXPECT_TRUE(reached.count(body)) << "gloss maps " << glossMaps;
        for (QmAVObject* part : plain)
            EXPECT_EQ(reached.count(part) != 0, !glossMaps) << (part->NameString() != nullptr ? part->NameString() : "?") << ", gloss maps " << glossMaps;
        // Regrouped or not, every named part is still found below the chassis.
        EXPECT_EQ(car.getChassisNode()->FindObjectByName("Body"), body);
    }
    video->environmentMaps = keptEnvironmentMaps;
    video->glossMaps = keptGlossMaps;
}

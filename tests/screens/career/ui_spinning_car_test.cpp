// The turntable displays on the shipped sets and sample cars of the run folder: the class's set
// with the car or the lock on its place, the set's camera, the turn played on the display's own
// running time, the registry's fresh display per call, and the spin configuration files.

#include "screens/career/ui_spinning_car.h"

#include "../../content/content_test_support.h"
#include "cardata/car_descriptor.h"
#include "content/single_player_settings.h"
#include "content/video_settings.h"
#include "core/error.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_geometry_classes.h"
#include "files/resources/resource.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/vorn_car.h"
#include "graphics/camera.h"
#include "graphics/qm_resources.h"
#include "support/manual_master_clock.h"
#include "support/turntable_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace {

using VykVORNX::UISpinningCar;
using VykVORNX::UISpinningCarRegistry;
using ManualClock = VykTest::ManualMasterClock;

class Turntable : public VykContentTest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        VykTest::openTurntableContent(_folder.path());
        clock = std::make_unique<ManualClock>();
        clock->clock.start();
        setClass(1);
    }
    void TearDown() override {
        UISpinningCarRegistry::destroyInstance();
        clock->advance(0.02f);  // the destroyed timers go with the next tick
        clock.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        ContentTest::TearDown();
    }
    static void setClass(int vehicleClass) {
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(vehicleClass);
    }
    static UISpinningCar* display(const std::string& name) { return UISpinningCarRegistry::getInstance()->getCar(name); }
    static QmNode* root(UISpinningCar* car) { return car->getRoot().Get(); }
    static float turn(UISpinningCar* car) {
        const QmMatrix3x3& r = root(car)->FindObjectByName("Vyk_Turntable")->GetRotate();
        return std::atan2(r.GetEntry(1, 0), r.GetEntry(0, 0));
    }
    void writeConfig(const std::string& name, const std::string& body) {
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Screens" / "SpinConfig" / (name + ".sccf"),
                                 "<SPINCONFIG>" + body + "</SPINCONFIG>");
    }

    std::unique_ptr<ManualClock> clock;
};

TEST_F(Turntable, EachClassStandsOnItsOwnSetAndAnyOtherOnThePlainOne) {
    const struct {
        int vehicleClass;
        const char* set;
    } kCases[] = {{1, "Vyk_UIvehicleSelectDragster"}, {2, "Vyk_UIvehicleSelectFC"}, {3, "Vyk_UIvehicleSelectPSC"},
                  {4, "Vyk_UIvehicleSelect"}};
    for (const auto& c : kCases) {
        setClass(c.vehicleClass);
        UISpinningCar* car = display("Dragster");
        ASSERT_NE(car, nullptr);
        EXPECT_NE(root(car)->FindObjectByName(c.set), nullptr) << c.vehicleClass;
    }
    EXPECT_STREQ(UISpinningCar::backdropFor(0), UISpinningCar::kPlainBackdrop);
    EXPECT_STREQ(UISpinningCar::backdropFor(7), UISpinningCar::kPlainBackdrop);
}

TEST_F(Turntable, CarStandsOnTheCarPlaceWithTheSetsCameraAndTheDriverHidden) {
    UISpinningCar* car = display("Dragster");
    ASSERT_NE(car->getCar(), nullptr);
    QmNode* place = QmDynamicCast<QmNode>(root(car)->FindObjectByName("Vyk_CarPosition"));
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(place->GetChildCount(), 1u) << "the set's stand-in is removed";
    QmAVObject* onPlace = nullptr;
    for (std::uint32_t i = 0; i < place->GetArrayCount() && onPlace == nullptr; ++i) onPlace = place->GetAt(i);
    EXPECT_EQ(onPlace, car->getCarNode());
    EXPECT_EQ(car->getCarNode()->GetAt(0), car->getCar()->getRootNode().Get());
    EXPECT_TRUE(root(car)->FindObjectByName("Vyk_Driver")->GetAppCulled());

    ASSERT_NE(car->getCamera(), nullptr);
    QmCamera* camera = car->getCamera()->getQmCamera();
    EXPECT_EQ(camera->GetParent(), root(car));
    EXPECT_EQ(camera->GetScene(), root(car));
    const QmCamera::Frustum& frustum = camera->GetFrustum();
    EXPECT_NEAR(frustum.m_fLeft, -1.0f, 1e-5f);
    EXPECT_NEAR(frustum.m_fRight, 1.0f, 1e-5f);
    EXPECT_NEAR(frustum.m_fTop, 0.75f, 1e-5f);
    EXPECT_NEAR(frustum.m_fBottom, -0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(frustum.m_fNear, 1.0f);  // the set's own near beats far / 10000 and 0.1 ft
}

// The car's shadow lies on the stand under the car. A display never updates its car, and the
// shadow's ground piece once stayed folded at the set's origin (all six corners at 0, 0, 0), so
// the car stood without a shadow. Seen in the world after the stand has turned (it carries the
// receiver and the car alike), the piece lies 0.2 ft over the stand's top, and the shadow
// picture is laid on it under the car: the point under the car's middle takes the picture's
// middle, a point under its nose the picture's top, and each corner of the piece a corner of the
// picture, which is as wide as the car is long.
TEST_F(Turntable, CarsShadowLiesOnTheStandUnderTheCarAsTheStandTurns) {
    VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykQm::QmTextureResource::load, "bmp");
    VykVORNX::VideoSettings::getSingletonPtr()->shadows = true;
    UISpinningCar* car = display("Dragster");
    ASSERT_NE(car->getCar(), nullptr);
    VykVORNX::VORNCar& vehicle = *car->getCar();
    ASSERT_NE(vehicle.getShadowData(), nullptr) << "the sample car ships its shadow picture";
    car->start();
    clock->advance(2.5f);
    ASSERT_GT(std::fabs(turn(car)), 0.1f) << "the stand has turned";
    const QmXform& receiver = vehicle.getShadowNode()->GetParent()->GetWorldTransform();
    const QmXform& body = vehicle.getRootNode()->GetWorldTransform();
    const QmPoint3 standTop = root(car)->FindObjectByName("Vyk_Turntable")->GetWorldTranslate();
    const QmTextureEffect* effect = vehicle.getShadowEffect();
    const auto uvOf = [&](const QmPoint3& world) {
        return effect->GetWorldProjectionMatrix() * world + effect->GetWorldProjectionTranslation();
    };
    const float* centre = vehicle.getModelCentre();
    const float length = vehicle.getModelExtentB();
    // Points on the stand's top under the car's middle and 10 ft towards its nose (the track's
    // light stands high over the set, so the shadow falls nearly straight down).
    const auto onStand = [&](float forward) {
        QmPoint3 p = body.TransformPoint(QmPoint3(centre[0], centre[1] + forward, 0.0f));
        p.z = standTop.z + 0.2f;
        return p;
    };
    EXPECT_NEAR(uvOf(onStand(0.0f)).x, 0.5f, 0.01f);
    EXPECT_NEAR(uvOf(onStand(0.0f)).y, 0.5f, 0.01f);
    EXPECT_NEAR(uvOf(onStand(10.0f)).x, 0.5f, 0.01f);
    EXPECT_NEAR(uvOf(onStand(10.0f)).y, 0.5f - 10.0f / length, 0.01f);
    const QmPoint3* v = vehicle.getShadowData()->GetVertices();
    int cornersSeen = 0;
    for (int i = 0; i < 6; ++i) {
        const QmPoint3 corner = receiver.TransformPoint(v[i]);
        EXPECT_NEAR(corner.z, standTop.z + 0.2f, 1e-3f);
        const QmPoint3 uv = uvOf(corner);
        EXPECT_NEAR(uv.x, std::round(uv.x), 1e-3f);
        EXPECT_NEAR(uv.y, std::round(uv.y), 1e-3f);
        cornersSeen |= 1 << int(2.0f * std::round(uv.x) + std::round(uv.y));
    }
    EXPECT_EQ(cornersSeen, 0xF);
    const QmPoint3 side = receiver.TransformPoint(v[1]) - receiver.TransformPoint(v[0]);
    EXPECT_NEAR(side.Length(), length, 1e-3f);
}

// Two lock displays never share the loaded lock model: each holds a copy of its own.
TEST_F(Turntable, LockDisplayHoldsACopyOfTheLockModelAndNoCar) {
    UISpinningCar* lock = display(UISpinningCar::kLockName);
    EXPECT_EQ(lock->getCar(), nullptr);
    ASSERT_EQ(lock->getCarNode()->GetChildCount(), 1u);
    QmAVObject* shown = lock->getCarNode()->GetAt(0);
    EXPECT_NE(shown->FindObjectByName("Vyk_LockBody"), nullptr);
    VykResource::Resource* model = VykResource::ResourceSubsystem::getSingletonPtr()->acquire(UISpinningCar::kLockModel);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(static_cast<VykQm::QmfResource*>(model)->getObject().Get(), shown);
    model->release();
    lock->setSkin("cars\\Dragster\\skin.tga");  // nothing to paint
}

// Every scene and car file a display reads goes back to the registry once the display is built,
// whether or not the car was found: a display never holds the shared car descriptor.
TEST_F(Turntable, CarDescriptorAndSceneFilesAreReleasedWhetherOrNotTheCarIsFound) {
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::getSingletonPtr();
    const char* kFiles[] = {"cars\\Dragster\\Dragster.car", "data\\uiobjects\\UIvehicleSelectDragster.qmf",
                            UISpinningCar::kLockModel};
    for (const char* name : {"Dragster", "NoSuchCar", UISpinningCar::kLockName}) {
        display(name);
        for (const char* file : kFiles) {
            VykResource::Resource* resource = resources->acquire(file);
            ASSERT_NE(resource, nullptr) << file;
            EXPECT_EQ(resource->getRefCount(), 1) << name << ": " << file << " still held";
            resource->release();
        }
    }
}

// A name without a car file, or one that would leave the cars folder, gives the empty set, seen
// through its camera, with no car; setSkin leaves it alone.
TEST_F(Turntable, NameWithoutACarGivesTheEmptySet) {
    for (const char* name : {"NoSuchCar", "..\\cars\\Dragster", "C:Dragster"}) {
        UISpinningCar* car = display(name);
        ASSERT_NE(car, nullptr) << name;
        EXPECT_EQ(car->getCar(), nullptr) << name;
        EXPECT_EQ(car->getCarNode()->GetChildCount(), 0u) << name;
        EXPECT_NE(car->getCamera(), nullptr) << name;
        car->setSkin("cars\\Dragster\\skin.tga");
        car->start();
        clock->advance(0.5f);
        car->stop();
    }
}

TEST_F(Turntable, SetTurnsOnTheDisplaysOwnTimeAndFreezesWhileStopped) {
    UISpinningCar* car = display("Dragster");
    EXPECT_FLOAT_EQ(turn(car), 0.0f) << "a display never started shows the set at time 0";
    car->start();
    clock->advance(1.5f);  // an eighth of the 12 s turn
    EXPECT_NEAR(turn(car), 3.14159265f / 4.0f, 1e-3f);
    EXPECT_EQ(car->getCamera()->getQmCamera()->GetParent(), root(car)->FindObjectByName("Vyk_CameraUi"))
        << "the camera rides on the set's mount once the display runs";
    car->stop();
    clock->advance(3.0f);
    EXPECT_NEAR(turn(car), 3.14159265f / 4.0f, 1e-3f);
    car->start();
    clock->advance(1.5f);
    EXPECT_NEAR(turn(car), 3.14159265f / 2.0f, 1e-3f);
}

TEST_F(Turntable, RegistryBuildsAFreshDisplayPerCallAndKeepsOtherNames) {
    UISpinningCarRegistry* registry = UISpinningCarRegistry::getInstance();
    UISpinningCar* first = registry->getCar("Dragster");
    const QmRef<QmNode> firstRoot = first->getRoot();
    registry->getCar(UISpinningCar::kLockName);
    UISpinningCar* second = registry->getCar("Dragster");
    EXPECT_NE(second->getRoot(), firstRoot);
    EXPECT_EQ(registry->size(), 2u);
    EXPECT_NE(second->getRoot()->FindObjectByName("Vyk_Turntable"), firstRoot->FindObjectByName("Vyk_Turntable"))
        << "each display turns a set of its own";
    UISpinningCarRegistry::destroyInstance();
    EXPECT_EQ(UISpinningCarRegistry::findInstance(), nullptr);
    EXPECT_EQ(UISpinningCarRegistry::getInstance()->size(), 0u);
}

TEST_F(Turntable, WithoutAMasterClockNoDisplayIsRegistered) {
    display("Dragster");
    UISpinningCarRegistry::destroyInstance();
    clock->advance(0.02f);
    clock.reset();
    EXPECT_THROW(display("Dragster"), VykError::Error);
    EXPECT_EQ(UISpinningCarRegistry::getInstance()->size(), 0u);
    clock = std::make_unique<ManualClock>();
}

// A configuration names the model shown under its own name and keeps its car place; a place it
// does not give stands at (0, 0, 0.25), a number it does not give or that is not one keeps the
// default.
TEST_F(Turntable, SpinConfigurationNamesTheModelAndPlacesTheCar) {
    writeConfig("Showroom", "<MODEL> Dragster </MODEL><CARXLOCATION>1.5</CARXLOCATION>"
                            "<FIELDOFVIEW>wide</FIELDOFVIEW><ROTATIONRATE>0.2</ROTATIONRATE>");
    UISpinningCar* car = display("Showroom");
    EXPECT_EQ(car->getName(), "Dragster");
    ASSERT_NE(car->getCar(), nullptr);
    EXPECT_FLOAT_EQ(car->carLocation.x, 1.5f);
    EXPECT_FLOAT_EQ(car->carLocation.z, 0.25f);
    EXPECT_FLOAT_EQ(car->getCarNode()->GetTranslate().x, 1.5f);
    EXPECT_FLOAT_EQ(car->getCarNode()->GetTranslate().z, 0.25f);
    EXPECT_FLOAT_EQ(car->fieldOfView, 90.0f);
    EXPECT_FLOAT_EQ(car->rotationRate, 0.2f);

    writeConfig("Empty", "<CARZLOCATION>2</CARZLOCATION>");  // no MODEL: the name's own set, no car
    UISpinningCar* empty = display("Empty");
    EXPECT_EQ(empty->getCar(), nullptr);
}

// Loading a configuration again on a built display replaces its set, car and camera: the old
// camera leaves the old set and is destroyed (a leak under the address sanitizer otherwise).
TEST_F(Turntable, LoadingAConfigurationAgainReplacesTheSceneAndItsCamera) {
    writeConfig("Showroom", "<MODEL>Dragster</MODEL><FIELDOFVIEW>60</FIELDOFVIEW>");
    UISpinningCar* car = display("Showroom");
    ASSERT_NE(car->getCamera(), nullptr);
    const QmRef<QmNode> oldRoot = car->getRoot();
    ASSERT_NE(oldRoot->FindObjectByName("Vyk_CameraUi1"), nullptr);

    writeConfig("Showroom", "<MODEL>Dragster</MODEL><FIELDOFVIEW>90</FIELDOFVIEW>");
    ASSERT_TRUE(car->loadSpinConfig("Showroom"));
    EXPECT_NE(car->getRoot(), oldRoot);
    EXPECT_EQ(oldRoot->FindObjectByName("Vyk_CameraUi1"), nullptr) << "the old camera left the old set";
    ASSERT_NE(car->getCamera(), nullptr);
    EXPECT_EQ(car->getCamera()->getQmCamera()->GetParent(), root(car));
    EXPECT_NEAR(car->getCamera()->getQmCamera()->GetFrustum().m_fRight, 1.0f, 1e-5f);
    ASSERT_NE(car->getCar(), nullptr);
    car->start();
    clock->advance(0.5f);  // the running timer turns the new set
    car->stop();
}

TEST_F(Turntable, SavedConfigurationReadsBackAndWritesPlainNumbers) {
    UISpinningCar* car = display("Dragster");
    car->setCarLocation(0.0f, 2.0f, 0.5f);
    car->fieldOfView = 60.0f;
    car->setCameraLocation(5.0f, 5.0f, 5.0f);  // changes nothing
    ASSERT_TRUE(car->saveSpinConfig("Saved"));
    EXPECT_FALSE(car->saveSpinConfig("..\\Saved"));
    const std::string text =
        VykFilesTest::readBytes(_folder.path() / "Data" / "Screens" / "SpinConfig" / "Saved.sccf");
    for (const char* written : {"<MODEL>Dragster</MODEL>", "<CAMERAYLOCATION>-9</CAMERAYLOCATION>",
                                "<CAMERAXROTATION>0.45</CAMERAXROTATION>", "<FIELDOFVIEW>60</FIELDOFVIEW>",
                                "<CARYLOCATION>2</CARYLOCATION>"})
        EXPECT_NE(text.find(written), std::string::npos) << written << " in " << text;

    UISpinningCar* again = display("Saved");
    EXPECT_EQ(again->getName(), "Dragster");
    EXPECT_FLOAT_EQ(again->fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(again->carLocation.y, 2.0f);
    const float t = std::tan(60.0f * 3.14159265f / 360.0f);
    EXPECT_NEAR(again->getCamera()->getQmCamera()->GetFrustum().m_fRight, t, 1e-5f);
}

} // namespace

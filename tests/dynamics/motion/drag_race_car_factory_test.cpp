// The drag-race vehicle factory.

#include "car_motions_local.h"
#include "core/error.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/spline_gv_motion.h"
#include "dynamics/support/thrown_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using VykCarMotionTest::TowCar;
using VykDynamics::BasicGVehicle;
using VykDynamics::DragRaceCarFactory;
using VykDynamics::MotionModels::SplineGVMotion;
using VykDynamicsTest::FakeTire;
using VykDynamicsTest::SampleDynamics;
using VykDynamicsTest::thrownText;

struct TiredTowCar : TowCar {
    VykDynamics::BaseTireInterface* getTire(std::int32_t i) override { return i >= 0 && i < 4 ? &tires[i] : nullptr; }
    FakeTire tires[4] = {FakeTire(5), FakeTire(6), FakeTire(9), FakeTire(10)};
};

// The installed factory for the test's lifetime.
struct Installed {
    Installed() : factory(dynamic_cast<DragRaceCarFactory*>(DragRaceCarFactory::select(1))) {}
    ~Installed() { DragRaceCarFactory::release(); }
    DragRaceCarFactory* factory;
};

TEST(DragRaceCarFactory, TowVehicleGetsItsSplineMotionWithTheGameTires) {
    SampleDynamics config;
    VykDynamicsTest::ClockFixture clocks;
    Installed installed;
    ASSERT_NE(installed.factory, nullptr);
    EXPECT_EQ(VykDynamics::VehicleFactory::getInstalled(), installed.factory);
    TiredTowCar game;
    VykDynamics::BaseCarVirtualInputDevice device("Tow", 16);
    game.device = &device;
    game.straight({200.0f});
    const int motions = VykDynamics::MotionModels::Motion::getMotionCount();
    VykDynamics::Vehicle* vehicle = installed.factory->createVehicle(nullptr, &game, 4, false, 1, false, false);
    auto* tow = dynamic_cast<BasicGVehicle*>(vehicle);
    ASSERT_NE(tow, nullptr);
    auto* motion = dynamic_cast<SplineGVMotion*>(tow->getFullMotion());
    ASSERT_NE(motion, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(motion->wheelStates()[std::size_t(i)]->tire, &game.tires[i]);
    EXPECT_TRUE(installed.factory->destroyVehicle(vehicle));
    EXPECT_EQ(VykDynamics::MotionModels::Motion::getMotionCount(), motions);
}

TEST(DragRaceCarFactory, ModelsAndMotionKindsItCannotBuildAreRefused) {
    SampleDynamics config;
    Installed installed;
    VykDynamicsTest::ClockFixture clocks;
    TiredTowCar game;
    EXPECT_EQ(thrownText([&] { installed.factory->createVehicle(nullptr, &game, 3, false, 1, false, false); }),
              "DragRaceCarFactory::createVehicle: Unable to create new BasicGVehicle. Has to be a "
              "DynamicsModel::TOW_VEHICLE type for the BasicGVehicle::createVehicle");
    EXPECT_EQ(thrownText([&] { installed.factory->createCar(nullptr, &game, 4, false, 1, true, true); }),
              "DragRaceCarFactory::createCar: Bad dynamicsModel type");
    // Motion kind 2: the body alone, whatever the model; the caller supplies the motion.
    VykDynamics::Vehicle* body = installed.factory->createCar(nullptr, &game, 7, false, 2, true, true);
    ASSERT_NE(dynamic_cast<BasicGVehicle*>(body), nullptr);
    EXPECT_EQ(dynamic_cast<BasicGVehicle*>(body)->getFullMotion(), nullptr);
    EXPECT_TRUE(installed.factory->destroyVehicle(body));
    EXPECT_FALSE(installed.factory->destroyVehicle(nullptr));
}

// Selecting while a factory was installed used to leave the first one installed and the new
// one unowned; it is refused and the installed factory stays.
TEST(DragRaceCarFactory, SecondFactoryIsRefused) {
    Installed installed;
    EXPECT_THROW(DragRaceCarFactory::select(1), VykError::Error);
    EXPECT_THROW(DragRaceCarFactory(), VykError::Error);
    EXPECT_EQ(VykDynamics::VehicleFactory::getInstalled(), installed.factory);
    EXPECT_EQ(DragRaceCarFactory::getSelectedKind(), 1);
}

TEST(DragRaceCarFactory, TowVehicleWithoutADriveLineLeavesNothingBehind) {
    SampleDynamics config;
    Installed installed;
    VykDynamicsTest::ClockFixture clocks;
    TiredTowCar game;  // no drive line: the spline motion cannot start
    const int motions = VykDynamics::MotionModels::Motion::getMotionCount();
    const int bodies = VykDynamics::Body::getBodyCount();
    EXPECT_EQ(thrownText([&] { installed.factory->createVehicle(nullptr, &game, 4, false, 1, false, false); }),
              "SplineGVMotion::_initState: getCurrentDLP() null but required");
    EXPECT_EQ(VykDynamics::MotionModels::Motion::getMotionCount(), motions);
    EXPECT_EQ(VykDynamics::Body::getBodyCount(), bodies);
}

} // namespace

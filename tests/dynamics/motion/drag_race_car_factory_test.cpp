// The drag-race vehicle factory.

#include "car_motions_local.h"
#include "core/error.h"
#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/car_motion.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/wheel.h"
#include "files/resources/resource_subsystem.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/ground_vehicle_motion.h"
#include "dynamics/motion/road_race_car.h"
#include "dynamics/motion/road_race_car_factory.h"
#include "dynamics/motion/simple_gv_motion.h"
#include "dynamics/motion/spline_gv_motion.h"
#include "dynamics/motion/towed_gv_motion.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/vehicle/timing_beam.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <string>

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
    EXPECT_EQ(VykDynamics::VehicleFactory::getInstance(), installed.factory);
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
    EXPECT_EQ(VykDynamics::VehicleFactory::getInstance(), installed.factory);
    EXPECT_EQ(DragRaceCarFactory::getSelectedKind(), 1);
}

// A car or tow vehicle made for a simulator once had no clock, so its motions' time never
// advanced: both run on the simulator's clock.
TEST(DragRaceCarFactory, VehiclesRunOnTheirSimulatorsClock) {
    VykDynamicsTest::ClockFixture clocks;
    VykDynamics::VehicleDynamicsSimulator simulator(&clocks.master,
                                                    std::make_unique<VykDynamics::DraftingCoordinator>(false));
    TiredTowCar game;
    const VykDynamics::Car car(&game, &simulator);
    EXPECT_EQ(car.getClock(), simulator.getClock());
    const BasicGVehicle tow(&game, &simulator);
    EXPECT_EQ(tow.getClock(), simulator.getClock());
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

// A game car with a car descriptor, an input device and the game's tires.
struct DescribedCar : VykDynamicsTest::FakeCar {
    VykResource::TunableCarDescriptor* descriptor = nullptr;
    VykResource::TunableCarDescriptor* getCarDescriptor() override { return descriptor; }
    VykDynamics::BaseTireInterface* getTire(std::int32_t i) override { return i >= 0 && i < 4 ? &tires[i] : nullptr; }
    FakeTire tires[4] = {FakeTire(5), FakeTire(6), FakeTire(9), FakeTire(10)};
};

// Both drag cars from the sample data: the model's car with its full motion, set up and ready,
// the simple and towed motions with their wheels bound to the game's tires 1, 0, 3, 2, then torn
// down by the factory leaving no motion behind.
TEST(DragRaceCarFactory, DragCarsComeSetUpWithTheirMotions) {
    SampleDynamics config;
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    registry->registerLoader(&VykResource::CarDescriptor::load, "car");
    registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
    VykDynamicsTest::ClockFixture clocks;
    Installed installed;
    const struct {
        const char* car;
        std::int32_t model;
    } cases[] = {{"ProStockCar", 3}, {"Dragster", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.car);
        auto* descriptor = dynamic_cast<VykResource::CarDescriptor*>(
            registry->acquire(std::string("cars\\") + c.car + "\\" + c.car + ".car"));
        ASSERT_NE(descriptor, nullptr);
        VykResource::TunableCarDescriptor tunable(*descriptor);
        DescribedCar game;
        VykDynamics::BaseCarVirtualInputDevice device("Car", 16);
        game.device = &device;
        game.descriptor = &tunable;
        const int motions = VykDynamics::MotionModels::Motion::getMotionCount();
        VykDynamics::Vehicle* vehicle = installed.factory->createCar(nullptr, &game, c.model, false, 1, true, true);
        auto* car = dynamic_cast<VykDynamics::DragRaceCar*>(vehicle);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->getDynamicsModel(), c.model);
        EXPECT_EQ(c.model == 3, dynamic_cast<VykDynamics::DRProStockCar*>(car) != nullptr);
        auto* motion = dynamic_cast<VykDynamics::MotionModels::CarMotion*>(car->getFullMotion());
        ASSERT_NE(motion, nullptr);
        EXPECT_TRUE(motion->isReady());
        EXPECT_EQ(car->getChassis()->getMotion(), &motion->state());
        EXPECT_TRUE(car->isSwitchingPermitted());
        EXPECT_EQ(car->getMotionMode(), 0);
        // The car data reached the components.
        EXPECT_FLOAT_EQ(car->getChassis()->getWheelbase(),
                        std::fabs(descriptor->getCarData().suspensionSet.front.axlePosition.y -
                                  descriptor->getCarData().suspensionSet.rear.axlePosition.y));
        // The full motion's wheels carry the game tire of their own corner: the right front and
        // left rear wheels once carried each other's, so beam crossings named the wrong tire.
        for (int i = 0; i < 4; ++i) {
            const auto wheel = static_cast<VykDynamics::WheelIndex>(i);
            ASSERT_NE(car->getChassis()->getWheel(wheel), nullptr);
            EXPECT_EQ(car->getChassis()->getWheel(wheel)->_gameTirePtr->getPositionCode(),
                      static_cast<std::int32_t>(VykDynamics::toPositionCode(wheel))) << i;
        }
        const int tireOf[4] = {1, 0, 3, 2};
        for (auto* reduced : {dynamic_cast<VykDynamics::MotionModels::GroundVehicleMotion*>(car->getSimpleMotion()),
                              dynamic_cast<VykDynamics::MotionModels::GroundVehicleMotion*>(car->getTowedMotion())}) {
            ASSERT_NE(reduced, nullptr);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(reduced->wheelStates()[std::size_t(i)]->tire, &game.tires[tireOf[i]]) << i;
            // Each starts from the car's static attitude on level ground.
            float cosine = 0.0f, sine = 0.0f;
            const float height = car->computeStaticAttitude(cosine, sine);
            EXPECT_FLOAT_EQ(reduced->getRideHeight(), height);
            EXPECT_FLOAT_EQ(reduced->getGroundPitch(), std::asin(sine));
        }
        EXPECT_TRUE(installed.factory->destroyVehicle(vehicle));
        EXPECT_EQ(VykDynamics::MotionModels::Motion::getMotionCount(), motions);
        descriptor->release();
    }
}

} // namespace

namespace {

// Motion kind 3: the replay motion becomes the car's extra motion and goes with the car; it was
// made and then left with no owner, one motion lost for every replayed car.
TEST(DragRaceCarFactory, ReplayMotionIsOwnedByItsCarAndGoesWithIt) {
    SampleDynamics config;
    Installed installed;
    VykDynamicsTest::ClockFixture clocks;
    DescribedCar game;
    VykDynamics::BaseCarVirtualInputDevice device("Car", 16);
    game.device = &device;
    const int motions = VykDynamics::MotionModels::Motion::getMotionCount();
    for (std::int32_t model : {2, 3}) {
        SCOPED_TRACE(model);
        VykDynamics::Vehicle* vehicle = installed.factory->createCar(nullptr, &game, model, false, 3, false, false);
        auto* car = dynamic_cast<VykDynamics::Car*>(vehicle);
        ASSERT_NE(car, nullptr);
        ASSERT_NE(car->getReplayMotion(), nullptr);
        EXPECT_EQ(car->getFullMotion(), nullptr);
        EXPECT_EQ(VykDynamics::MotionModels::Motion::getMotionCount(), motions + 1);
        EXPECT_TRUE(installed.factory->destroyVehicle(vehicle));
        EXPECT_EQ(VykDynamics::MotionModels::Motion::getMotionCount(), motions);
    }
}

} // namespace

namespace {

// Releasing the drag-race factory takes the race's timing beams with it.
TEST(DragRaceCarFactory, ReleaseDeletesTheTimingBeams) {
    VykDynamics::TimingBeam::destroyAll();
    DragRaceCarFactory::select(1);
    for (int type = 0; type < VykDynamics::TimingBeam::kTypeCount; ++type)
        new VykDynamics::TimingBeam(type, VykDynamics::TimingBeam::kRaceWidth, 0.875f);
    ASSERT_EQ(VykDynamics::TimingBeam::getBeamCount(), VykDynamics::TimingBeam::kTypeCount);
    DragRaceCarFactory::release();
    EXPECT_EQ(VykDynamics::TimingBeam::getBeamCount(), 0);
    EXPECT_EQ(VykDynamics::VehicleFactory::getInstance(), nullptr);
}

} // namespace

namespace {

// While set, the nothrow allocations of exactly this many bytes fail, so that one object of the
// factory's can be made to find no memory; every other allocation is the ordinary one.
std::size_t g_failingNothrowSize = 0;

struct FailingAllocation {
    explicit FailingAllocation(std::size_t size) { g_failingNothrowSize = size; }
    ~FailingAllocation() { g_failingNothrowSize = 0; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

} // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failingNothrowSize != 0 && size == g_failingNothrowSize)
        return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

// A car or motion that finds no memory is reported by name, with the factory and the step that
// wanted it, and leaves nothing behind: neither the car nor the motions already made.
TEST(DragRaceCarFactory, FailedAllocationsAreReportedByName) {
    using namespace VykDynamics;
    SampleDynamics config;
    VykDynamicsTest::ClockFixture clocks;
    VykDynamicsTest::SampleCarFile file("cars\\ProStockCar\\ProStockCar.car");
    VykDynamicsTest::DescribedCar game;
    BaseCarVirtualInputDevice device("Car", 16);
    file.describe(game, &device);
    const struct {
        std::int32_t factoryKind;
        std::int32_t model;
        std::int32_t motionKind;
        std::size_t failingSize;
        const char* text;
    } cases[] = {
        {1, 3, 1, sizeof(DRProStockCar), "DragRaceCarFactory::createCar: Unable to create new DRProStockCar"},
        {1, 2, 1, sizeof(DRNoSpringDampersCar),
         "DragRaceCarFactory::createCar: Unable to create new DRNoSpringDampersCar"},
        {1, 3, 1, sizeof(MotionModels::CarMotion),
         "DragRaceCarFactory::createCarMotion: Unable to create new CarMotion"},
        {1, 3, 1, sizeof(MotionModels::SimpleGVMotion),
         "RoadRaceCarFactory::createCarMotion: Unable to create new SimpleGVMotion"},
        {1, 3, 1, sizeof(MotionModels::TowedGVMotion),
         "VehicleFactory::_createTowedGVMotion: Unable to create new TowedGVMotion"},
        {1, 3, 3, sizeof(MotionModels::ReplayGVMotion),
         "VehicleFactory::_createReplayGVMotion: Unable to create new ReplayGVMotion"},
        {0, 0, 1, sizeof(RRFiveBodyCar), "RoadRaceCarFactory::createCar: Unable to create new RRFiveBodyCar"},
        {0, 1, 1, sizeof(RROneBodyCar), "RoadRaceCarFactory::createCar: Unable to create new RROneBodyCar"},
        {0, 1, 1, sizeof(MotionModels::CarMotion),
         "RoadRaceCarFactory::createCarMotion: Unable to create new CarMotion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VehicleFactory* factory = VehicleFactory::select(c.factoryKind);
        ASSERT_NE(factory, nullptr);
        const int motions = MotionModels::Motion::getMotionCount();
        {
            FailingAllocation failing(c.failingSize);
            EXPECT_EQ(thrownText([&] { factory->createCar(nullptr, &game, c.model, false, c.motionKind, true, true); }),
                      c.text);
        }
        EXPECT_EQ(MotionModels::Motion::getMotionCount(), motions);
        VehicleFactory::release();
    }
}

// A tow vehicle that finds no memory is refused with the factory's one text for it; the body
// of a car whose motion the caller supplies is simply not there.
TEST(DragRaceCarFactory, BodiesThatFindNoMemory) {
    SampleDynamics config;
    VykDynamicsTest::ClockFixture clocks;
    Installed installed;
    TiredTowCar game;
    VykDynamics::BaseCarVirtualInputDevice device("Tow", 16);
    game.device = &device;
    game.straight({200.0f});
    FailingAllocation failing(sizeof(BasicGVehicle));
    EXPECT_EQ(thrownText([&] { installed.factory->createVehicle(nullptr, &game, 4, false, 1, false, false); }),
              "DragRaceCarFactory::createVehicle: Unable to create new BasicGVehicle. Has to be a "
              "DynamicsModel::TOW_VEHICLE type for the BasicGVehicle::createVehicle");
    EXPECT_EQ(installed.factory->createCar(nullptr, &game, 3, false, 2, false, false), nullptr);
}

} // namespace

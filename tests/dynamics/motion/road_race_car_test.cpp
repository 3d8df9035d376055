// The road-race factory and the road-race cars it makes: their chassis and suspension make-up,
// the quarter-mode spring-dampers and rigid wheels of the one-body car, the clutch by the car
// data, set-up from the sample data, and a tear-down that may run twice.

#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "dynamics/core/dynamics_config.h"
#include "core/error.h"
#include "dynamics/motion/car_motion.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/road_race_car.h"
#include "dynamics/motion/road_race_car_factory.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/anti_roll_bar.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/front_rear_chassis.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_variants.h"
#include "dynamics/vehicle/timing_beam.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "files/resources/resource_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace VykDynamics;
using namespace VykDynamics::VehicleSubSystems;

// A game car with a car descriptor.
struct DescribedCar : VykDynamicsTest::FakeCar {
    // Not owned. While it is null, createParts falls back on the plain clutch.
    VykResource::TunableCarDescriptor* descriptor = nullptr;
    VykResource::TunableCarDescriptor* getCarDescriptor() override { return descriptor; }
};

TEST(RoadRaceCar, VariantsDifferInChassisSuspensionAndWheelMode) {
    VykDynamicsTest::FakeCar game;
    RRFiveBodyCar five(&game, nullptr);
    five.createParts();
    EXPECT_EQ(five.getDynamicsModel(), 0);
    // A failed dynamic_cast gives null, so these checks pin the concrete chassis and suspension
    // classes, not just that something was created.
    EXPECT_NE(dynamic_cast<IndFrontRearChassis*>(five.getChassis()), nullptr);
    EXPECT_NE(dynamic_cast<IndSuspensionSystem*>(five.getSuspensionSystem(true)), nullptr);
    RROneBodyCar one(&game, nullptr);
    one.createParts();
    EXPECT_EQ(one.getDynamicsModel(), 1);
    EXPECT_NE(dynamic_cast<IQSSFrontRearChassis*>(one.getChassis()), nullptr);
    EXPECT_NE(dynamic_cast<IQSSuspensionSystem*>(one.getSuspensionSystem(false)), nullptr);
    // Wheels and spring-dampers share the corner index 0 to 3, and the trace puts that index into
    // any failure message.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(five.parts().getWheel(i)->_rigidMode);
        EXPECT_TRUE(one.parts().getWheel(i)->_rigidMode);
        // Every corner has a spring-damper; on the one-body car it works in quarter mode.
        ASSERT_NE(five.parts().getSpringDamper(i), nullptr);
        EXPECT_FALSE(five.parts().getSpringDamper(i)->isQuarterMode());
        // The next line dereferences the spring-damper, so a missing one has to stop the test.
        ASSERT_NE(one.parts().getSpringDamper(i), nullptr);
        EXPECT_TRUE(one.parts().getSpringDamper(i)->isQuarterMode());
    }
    // The casts give both list elements one type, which the loop needs. The checks inside hold for
    // both variants.
    for (RoadRaceCar* car : {static_cast<RoadRaceCar*>(&five), static_cast<RoadRaceCar*>(&one)}) {
        Chassis* chassis = car->getChassis();
        EXPECT_EQ(chassis->getAerodynamics()->getKind(), 0);
        EXPECT_NE(chassis->getEngine(), nullptr);
        EXPECT_NE(chassis->getTransmission(), nullptr);
        EXPECT_NE(chassis->getFuelTank(), nullptr);
        // No car descriptor: the plain clutch.
        EXPECT_EQ(chassis->getClutch()->getClutchType(), Clutch::Simple);
        // Each axle's bar is linked both ways.
        EXPECT_EQ(car->getSuspensionSystem(true)->getAntiRollBar(), car->parts().getAntiRollBar(true));
        EXPECT_EQ(car->getSuspensionSystem(false)->getAntiRollBar(), car->parts().getAntiRollBar(false));
    }
}

TEST(RoadRaceCar, DestroyingThePartsTwiceIsHarmless) {
    VykDynamicsTest::FakeCar game;
    // Both variants go through the same sequence, since each makes its own chassis and suspension.
    for (int model = 0; model < 2; ++model) {
        std::unique_ptr<RoadRaceCar> car;
        if (model == 0)
            car = std::make_unique<RRFiveBodyCar>(&game, nullptr);
        else
            car = std::make_unique<RROneBodyCar>(&game, nullptr);
        car->createParts();
        car->destroyParts();
        // The first tear-down has to clear the pointers as well as free the parts. The second call
        // then finds null instead of parts that are already gone.
        EXPECT_EQ(car->getChassis(), nullptr);
        EXPECT_EQ(car->parts().getWheel(0), nullptr);
        car->destroyParts();
    }
}

// The sample car set up on the one-body car: the quarter-mode spring-dampers take the hub sets'
// rates, and with the developer switch off initialize writes no self-test file.
TEST(RoadRaceCar, OneBodyCarSetsUpFromTheSampleDataWithoutWritingTheSelfTest) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("vyk_road_" + std::to_string(::getpid()));
    // The logs folder exists beforehand, so a missing self-test file at the end means that none
    // was written, not that there was nowhere to put it.
    fs::create_directories(folder / "logs");
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    {
        VykDynamicsTest::SampleDynamics sample;
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        // Loaders are looked up by file extension, so both must be registered before the car file
        // is acquired.
        registry->registerLoader(&VykResource::CarDescriptor::load, "car");
        registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
        auto* descriptor =
            dynamic_cast<VykResource::CarDescriptor*>(registry->acquire("cars\\ProStockCar\\ProStockCar.car"));
        ASSERT_NE(descriptor, nullptr);
        // The test means something only with the switch off in the sample data, so this is checked
        // before a car is built.
        ASSERT_FALSE(VykDynamics::DynamicsConfig::read().getDeveloperSwitch());
        VykResource::TunableCarDescriptor tunable(*descriptor);
        DescribedCar game;
        // This has to be set before createParts, because the clutch is chosen there from the
        // descriptor.
        game.descriptor = &tunable;
        RROneBodyCar car(&game, nullptr);
        car.createParts();
        car.initialize();
        const CarData& data = descriptor->getCarData();
        // Spring-damper 0 takes the front right wheel's stiffness and 3 the rear left wheel's.
        // Checking one corner on each axle would show front and rear rates being swapped.
        EXPECT_FLOAT_EQ(car.parts().getSpringDamper(0)->getProp(SpringDamper::kSpringRate),
                        data.suspensionSet.front.rightWheel.springStiffness);
        EXPECT_FLOAT_EQ(car.parts().getSpringDamper(3)->getProp(SpringDamper::kSpringRate),
                        data.suspensionSet.rear.leftWheel.springStiffness);
        // The pro-stock clutch of the data once the descriptor is there.
        RRFiveBodyCar five(&game, nullptr);
        // No initialize is needed here: the clutch type is already settled once the parts exist.
        five.createParts();
        EXPECT_EQ(five.getChassis()->getClutch()->getClutchType(), Clutch::ProStock);
        // Gives back the reference from acquire while the sample's registry still exists.
        descriptor->release();
    }
    // Checked after the cars and the sample data are gone, so a file written during their
    // tear-down would be noticed too.
    EXPECT_FALSE(fs::exists(folder / "logs" / "SelfTest_Steering.gnu"));
    // The working directory goes back first, so the process is not left standing in a folder that
    // is being deleted.
    fs::current_path(previous);
    fs::remove_all(folder);
}

} // namespace

namespace {

// With the developer switch on, initialize writes the steering self test into the logs folder
// through the log helper; a link planted under its name is not followed.
TEST(RoadRaceCar, DeveloperSwitchWritesTheSelfTestIntoTheLogsFolderWithoutFollowingALink) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vyk_selftest_" + std::to_string(::getpid()));
    fs::create_directories(folder / "logs");
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    std::string text = VykDynamicsTest::SampleDynamics::sampleText();
    // The developer switch is read from this entry of the sample text. If the entry were missing,
    // replace would throw on npos, so the search result is checked first. The pattern is nine
    // characters long, as is its replacement.
    const std::size_t at = text.find("int0 = 0;");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 9, "int0 = 1;");
    for (bool planted : {false, true}) {
        SCOPED_TRACE(planted);
        // The first pass leaves a regular file under this name, and create_symlink would fail on
        // it in the second. Removing a path that does not exist is not an error, so the first pass
        // may run this too.
        fs::remove(folder / "logs" / "SelfTest_Steering.gnu");
        fs::remove(folder / "target.txt");
        if (planted) {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the car is built.
            std::ofstream(folder / "target.txt") << "kept";
            fs::create_symlink(folder / "target.txt", folder / "logs" / "SelfTest_Steering.gnu");
        }
        {
            // The sample data is rebuilt in each pass with the switch on. Closing the scope before
            // the checks destroys the car and the sample data before the files are read.
            VykDynamicsTest::SampleDynamics sample(text);
            ASSERT_TRUE(VykDynamics::DynamicsConfig::read().getDeveloperSwitch());
            VykDynamicsTest::FakeCar game;
            RRFiveBodyCar car(&game, nullptr);
            car.createParts();
            car.initialize();
        }
        if (planted) {
            std::ifstream in(folder / "target.txt");
            std::string kept;
            in >> kept;
            // Had the link been followed, the self test would have replaced or extended this word.
            EXPECT_EQ(kept, "kept");
        } else {
            // is_regular_file looks through links, which does no harm here because this pass
            // plants none.
            EXPECT_TRUE(fs::is_regular_file(folder / "logs" / "SelfTest_Steering.gnu"));
            EXPECT_GT(fs::file_size(folder / "logs" / "SelfTest_Steering.gnu"), 0u);
        }
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}

} // namespace

namespace {

// Kind 0 installs the road-race factory. It builds the five-body and one-body cars from the
// sample data with their motions, refuses the drag cars and any vehicle without a car, and its
// release leaves the race's timing beams, which belong to the drag-race kind, alone.
TEST(RoadRaceCarFactory, KindZeroBuildsTheRoadRaceCarsWithTheirMotionsAndRefusesTheRest) {
    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::ClockFixture clocks;
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    registry->registerLoader(&VykResource::CarDescriptor::load, "car");
    registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
    // Timing beams are in a static list. Emptying it first makes the count of 1 at the end stand
    // for this test's own beam.
    TimingBeam::destroyAll();
    auto* factory = dynamic_cast<RoadRaceCarFactory*>(VehicleFactory::select(RoadRaceCarFactory::kKind));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(VehicleFactory::getInstance(), factory);
    EXPECT_EQ(CarFactory::getSelectedKind(), 0);
    // Selecting another kind while a factory is installed throws. The installed factory stays
    // usable and builds the cars below.
    EXPECT_THROW(VehicleFactory::select(1), VykError::Error);

    auto* descriptor =
        dynamic_cast<VykResource::CarDescriptor*>(registry->acquire("cars\\ProStockCar\\ProStockCar.car"));
    ASSERT_NE(descriptor, nullptr);
    VykResource::TunableCarDescriptor tunable(*descriptor);
    DescribedCar game;
    BaseCarVirtualInputDevice device("Car", 16);
    game.device = &device;
    game.descriptor = &tunable;
    // Motions are counted program-wide, so the checks compare with this starting count instead of
    // assuming zero.
    const int motions = MotionModels::Motion::getMotionCount();
    for (std::int32_t model : {0, 1}) {
        SCOPED_TRACE(model);
        Vehicle* vehicle = factory->createCar(nullptr, &game, model, false, CarFactory::kFullMotion, true, false);
        auto* car = dynamic_cast<RoadRaceCar*>(vehicle);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->getDynamicsModel(), model);
        // Compares two truth values: model 1 must be the one-body car, and model 0 must not be.
        EXPECT_EQ(model == 1, dynamic_cast<RROneBodyCar*>(car) != nullptr);
        auto* motion = dynamic_cast<MotionModels::CarMotion*>(car->getFullMotion());
        ASSERT_NE(motion, nullptr);
        // The chassis works directly on the state inside the full motion, so that motion has to
        // live as long as the chassis uses it.
        EXPECT_EQ(car->getChassis()->getMotion(), &motion->state());
        EXPECT_EQ(car->getMotionMode(), 0);
        EXPECT_EQ(MotionModels::Motion::getMotionCount(), motions + 2);  // the full and the simple motion
        // destroyVehicle frees the car and both of its motions, which brings the count back to the
        // start. Neither car nor motion may be used afterwards.
        EXPECT_TRUE(factory->destroyVehicle(vehicle));
        EXPECT_EQ(MotionModels::Motion::getMotionCount(), motions);
    }
    // The two entry points refuse with different messages, so the exact text shows which check
    // turned the request down.
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { factory->createCar(nullptr, &game, 3, false, 1, false, false); }),
              "RoadRaceCarFactory::createCar: Bad dynamicsModel type");
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { factory->createVehicle(nullptr, &game, 4, false, 1, false, false); }),
              "RoadRaceCarFactory::createVehicle: RoadRaceVehicleFactory creates cars only (needs a pointer to "
              "BaseCarInterface instance as the first parameter)");
    // A refused request must not leave a half-built car's motion behind.
    EXPECT_EQ(MotionModels::Motion::getMotionCount(), motions);
    descriptor->release();

    // The beam adds itself to the static list, and destroyAll frees it at the end, so the pointer
    // is not kept.
    new TimingBeam(0, TimingBeam::kRaceWidth, 0.875f);
    // Releasing deselects the factory, so the factory pointer from above is not used past this
    // point.
    VehicleFactory::release();
    EXPECT_EQ(VehicleFactory::getInstance(), nullptr);
    EXPECT_EQ(TimingBeam::getBeamCount(), 1);
    TimingBeam::destroyAll();
}

} // namespace

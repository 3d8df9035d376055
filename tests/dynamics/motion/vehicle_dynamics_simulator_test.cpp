#include "core/error.h"
#include "core/time/timer_factory.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/vehicle/timing_beam.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using VykDynamics::BaseCarInterface;
using VykDynamics::BaseVehicleInterface;
using VykDynamics::VehicleDynamicsSimulator;
using VykDynamicsTest::FakeCar;

namespace {

// The static list outlives a single test, so SetUp clears it; otherwise entries from an earlier
// test would break the exact comparison of the pass order.
std::vector<std::string>& stepLog() {
    static std::vector<std::string> log;
    return log;
}

struct TestVehicle : VykDynamics::Vehicle {
    TestVehicle(BaseVehicleInterface* i, std::string n, bool towed) : Vehicle(i), name(std::move(n)), hasTowed(towed) {}
    void stepPass1() override { stepLog().push_back(name + ":1"); }
    void stepPass2() override { stepLog().push_back(name + ":2"); }
    bool reset() override { return resetResult; }
    bool setMotionMode(std::int32_t mode) override {
        lastMotionMode = mode;
        return acceptModes;
    }
    bool setVehicleMode(std::int32_t mode) override {
        lastVehicleMode = mode;
        return acceptModes;
    }
    // A null answer stands for a vehicle that cannot be towed, which hitchVehicles reports as
    // false. Otherwise the caller gets the address of this vehicle's own member, good until the
    // vehicle is destroyed.
    VykDynamics::TowHitch* getTowHitch() override { return hasTowed ? &hitch : nullptr; }
    void setEngineOutputFactor(float f) override { engineFactor = f; }
    void shutDownEngine() override { shutDown = true; }
    void disableCylinder(std::int32_t c) override { disabledCylinder = c; }
    void clutchRequest() override { ++clutchRequests; }
    void setSteeringHold(bool h) override { hold = h; }
    bool getSteeringHold() const override { return hold; }

    std::string name;
    bool hasTowed;
    VykDynamics::TowHitch hitch;
    // False on purpose: the simulator answers true for a car without a vehicle, so a false result
    // can be told from that default.
    bool resetResult = false;
    bool acceptModes = true;
    // -1 means no request has arrived yet. It cannot be mistaken for a passed motion mode, since
    // the simulator hands on 0 when asked for -1.
    std::int32_t lastMotionMode = -1;
    std::int32_t lastVehicleMode = -1;
    float engineFactor = 1.0f;
    bool shutDown = false;
    std::int32_t disabledCylinder = -1;
    int clutchRequests = 0;
    bool hold = false;
};

// One counter numbers cars and other vehicles together, so a name shows the order of creation: a
// car followed by a tow vehicle become car1 and tow2.
struct TestFactory : VykDynamics::VehicleFactory {
    VykDynamics::Vehicle* createCar(VehicleDynamicsSimulator*, BaseCarInterface* car, std::int32_t model, bool,
                                    std::int32_t, bool, bool towed) override {
        // A negative model is the tests' way to make creation fail; it throws before a vehicle is
        // made or counted.
        if (model < 0)
            throw VykError::Error("bad model", "TestFactory", "createCar");
        if (reuse != nullptr)
            return reuse;
        return new TestVehicle(car, "car" + std::to_string(++made), towed);
    }
    VykDynamics::Vehicle* createVehicle(VehicleDynamicsSimulator*, BaseVehicleInterface* v, std::int32_t, bool,
                                        std::int32_t, bool, bool towed) override {
        return new TestVehicle(v, "tow" + std::to_string(++made), towed);
    }
    // Deletes on each call, so the simulator must hand over a given vehicle once; the counter lets
    // a test check that.
    bool destroyVehicle(VykDynamics::Vehicle* vehicle) override {
        ++destroyed;
        delete vehicle;
        return true;
    }
    int made = 0;
    int destroyed = 0;
    VykDynamics::Vehicle* reuse = nullptr;
};

struct TowInterface : BaseVehicleInterface {};

class SimulatorTest : public ::testing::Test {
protected:
    // The factory has to be in place before a vehicle is added, and the race clock has to run,
    // because a stopped one makes both passes do nothing.
    void SetUp() override {
        VykDynamics::VehicleFactory::install(&factory);
        stepLog().clear();
        race = VykTime::TimerFactory::createClock(&clocks.master);
        race->start();
        simulator = std::make_unique<VehicleDynamicsSimulator>(
            race, std::make_unique<VykDynamics::DraftingCoordinator>(false));
    }
    // The simulator goes first, while the clock it was given and the installed factory still
    // exist.
    void TearDown() override {
        simulator.reset();
        VykTime::TimerFactory::destroyClock(race);
        VykDynamics::VehicleFactory::install(nullptr);
    }
    // The unchecked cast holds because TestFactory makes nothing but TestVehicle objects. An
    // interface without a vehicle gives null.
    TestVehicle* vehicleOf(const BaseVehicleInterface* i) { return static_cast<TestVehicle*>(simulator->findVehicle(i)); }

    VykDynamicsTest::ClockFixture clocks;
    TestFactory factory;
    VykTime::Clock* race = nullptr;
    std::unique_ptr<VehicleDynamicsSimulator> simulator;
};

} // namespace

TEST_F(SimulatorTest, PassesStepVehiclesInListOrderAndMarkCarsSimulated) {
    FakeCar car;
    TowInterface tow;
    simulator->addVehicle(&car, 2, false, 1, true, true);
    simulator->addNonCarVehicle(&tow, 4, false, 1, false, false);
    simulator->start();
    simulator->step(1);
    EXPECT_TRUE(car.simulated);
    simulator->step(2);
    // Pass 1 runs through the whole list before pass 2 begins, and both keep the order in which
    // the vehicles were added.
    EXPECT_EQ(stepLog(), (std::vector<std::string>{"car1:1", "tow2:1", "car1:2", "tow2:2"}));
    simulator->removeVehicle(&car);
    EXPECT_FALSE(car.simulated);
    EXPECT_TRUE(simulator->removeNonCarVehicle(&tow));
    // The second removal finds nothing and must not reach the factory, which is why the count
    // below stays at 2: one car and one tow vehicle.
    EXPECT_FALSE(simulator->removeNonCarVehicle(&tow));
    EXPECT_EQ(factory.destroyed, 2);
}

TEST_F(SimulatorTest, PausedRaceClockStepsNothingAndSendsNoCrossings) {
    FakeCar car;
    simulator->addVehicle(&car, 2, false, 1, true, true);
    simulator->start();
    race->stop();
    VykDynamics::appendBeamCrossing(nullptr, 0.0f, 0.0f, 0, true, &car, nullptr);
    simulator->step(1);
    simulator->step(2);
    EXPECT_TRUE(stepLog().empty());
    EXPECT_EQ(VykDynamics::getPendingBeamCrossingCount(), 1u) << "pass 1 did not run, nor its clearing";
    // The pending crossings live outside the simulator, so one left here would carry over into
    // later tests.
    VykDynamics::clearBeamCrossings();
    simulator->removeVehicle(&car);
}

TEST_F(SimulatorTest, FactoryFailureAppendsNothing) {
    FakeCar car;
    EXPECT_THROW(simulator->addVehicle(&car, -1, false, 1, true, true), VykError::Error);
    EXPECT_TRUE(simulator->getVehicles().empty());
    // The second failure has a different cause: with no factory installed, adding even a valid
    // model throws. TearDown uninstalls again, which changes nothing.
    VykDynamics::VehicleFactory::install(nullptr);
    EXPECT_THROW(simulator->addVehicle(&car, 2, false, 1, true, true), VykError::Error);
}

// Both list entries hold the same pointer. Removing the car has to drop both yet destroy the
// vehicle once, as a second call would delete it twice.
TEST_F(SimulatorTest, VehicleAddedTwiceIsRemovedEverywhereAndDestroyedOnce) {
    FakeCar car;
    simulator->addVehicle(&car, 2, false, 1, true, true);
    factory.reuse = simulator->findVehicle(&car);  // the factory hands out the same vehicle again
    simulator->addVehicle(&car, 2, false, 1, true, true);
    ASSERT_EQ(simulator->getVehicles().size(), 2u);
    simulator->removeVehicle(&car);
    EXPECT_EQ(factory.destroyed, 1);
    EXPECT_TRUE(simulator->getVehicles().empty());
}

// Without a vehicle a reset counts as done and answers true, while the switches and queries answer
// false. Requests with no result are ignored, and removal does not call the factory.
TEST_F(SimulatorTest, CarOperationsWithoutAVehicleAnswerTheDefaults) {
    FakeCar car;
    EXPECT_TRUE(simulator->resetVehicle(&car));
    EXPECT_FALSE(simulator->setMotionMode(&car, 1));
    EXPECT_FALSE(simulator->setVehicleMode(&car, 1));
    EXPECT_FALSE(simulator->getSteeringHold(&car));
    EXPECT_FALSE(simulator->isHitched(&car));
    simulator->shutDownEngine(&car);
    simulator->removeVehicle(&car);
    EXPECT_EQ(factory.destroyed, 0);
}

TEST_F(SimulatorTest, ModeSwitchesMapUnknownModesAndReportAcceptedOnes) {
    FakeCar car;
    simulator->addVehicle(&car, 2, false, 1, true, true);
    TestVehicle* vehicle = vehicleOf(&car);
    struct Row { std::int32_t asked; std::int32_t passed; };
    // Motion modes 1 and 2 go through as asked; others, such as 7 or -1, become 0 and are still
    // accepted. The row for 0 comes last, so the car's kind is 0 when the refused switch to 1 is
    // tried below.
    const Row rows[] = {{1, 1}, {2, 2}, {7, 0}, {-1, 0}, {0, 0}};
    for (const Row& row : rows) {
        EXPECT_TRUE(simulator->setMotionMode(&car, row.asked));
        EXPECT_EQ(vehicle->lastMotionMode, row.passed);
        EXPECT_EQ(car.motionKind, row.passed);
    }
    vehicle->acceptModes = false;
    EXPECT_FALSE(simulator->setMotionMode(&car, 1));
    EXPECT_EQ(car.motionKind, 0) << "a refused switch leaves the car's kind";
    vehicle->acceptModes = true;
    EXPECT_TRUE(simulator->setVehicleMode(&car, 2));
    EXPECT_EQ(car.vehicleMode, 2);
    // The vehicle would accept any mode here, so the refusal comes from the simulator. Unlike an
    // unknown motion mode, vehicle mode 3 is not mapped to 0 but dropped.
    EXPECT_FALSE(simulator->setVehicleMode(&car, 3));
    EXPECT_EQ(vehicle->lastVehicleMode, 2) << "mode 3 is not acted on";
    simulator->removeVehicle(&car);
}

TEST_F(SimulatorTest, ComponentRequestsReachTheCarAndTheFactorIsClamped) {
    FakeCar car;
    simulator->addVehicle(&car, 2, false, 1, true, true);
    TestVehicle* vehicle = vehicleOf(&car);
    // The factor is held to the range 0 to 1: 1.5 arrives as 1, -0.5 as 0, and 0.25 unchanged.
    simulator->setEngineOutputFactor(&car, 1.5f);
    EXPECT_EQ(vehicle->engineFactor, 1.0f);
    simulator->setEngineOutputFactor(&car, -0.5f);
    EXPECT_EQ(vehicle->engineFactor, 0.0f);
    simulator->setEngineOutputFactor(&car, 0.25f);
    EXPECT_EQ(vehicle->engineFactor, 0.25f);
    simulator->shutDownEngine(&car);
    simulator->disableCylinder(&car, 5);
    simulator->clutchRequest(&car);
    simulator->setSteeringHold(&car, true);
    EXPECT_TRUE(vehicle->shutDown);
    EXPECT_EQ(vehicle->disabledCylinder, 5);
    EXPECT_EQ(vehicle->clutchRequests, 1);
    EXPECT_TRUE(simulator->getSteeringHold(&car));
    vehicle->resetResult = false;
    EXPECT_FALSE(simulator->resetVehicle(&car));
    simulator->removeVehicle(&car);
}

TEST_F(SimulatorTest, HitchStoresThePointsInTheTowedMotion) {
    FakeCar car;
    TowInterface tow;
    simulator->addVehicle(&car, 2, false, 1, true, true);
    simulator->addNonCarVehicle(&tow, 4, false, 1, false, false);
    const float towHitch[3] = {0.0f, -7.5f, 1.0f};
    const float carHitch[3] = {0.0f, 8.0f, 0.5f};
    EXPECT_FALSE(simulator->isHitched(&car));
    // The towing vehicle and its point come first, the towed ones second. Swapped like this, the
    // tow vehicle would be the towed one, and it was created without a hitch.
    EXPECT_FALSE(simulator->hitchVehicles(&car, &tow, carHitch, towHitch, 4.0f)) << "the tow vehicle has no towed motion";
    EXPECT_TRUE(simulator->hitchVehicles(&tow, &car, towHitch, carHitch, 4.0f));
    // Refers into the car's vehicle, so it must not be used after removeVehicle below.
    const VykDynamics::TowHitch& hitch = vehicleOf(&car)->hitch;
    EXPECT_EQ(hitch.towingVehicle, simulator->findVehicle(&tow));
    EXPECT_EQ(hitch.towingPoint[1], -7.5f);
    EXPECT_EQ(hitch.towedPoint[1], 8.0f);
    EXPECT_EQ(hitch.length, 4.0f);
    EXPECT_TRUE(simulator->isHitched(&car));
    // This car was never added, so there is no vehicle to hitch.
    FakeCar stranger;
    EXPECT_FALSE(simulator->hitchVehicles(&tow, &stranger, towHitch, carHitch, 4.0f));
    simulator->removeVehicle(&car);
    simulator->removeNonCarVehicle(&tow);
}

TEST_F(SimulatorTest, VehicleListReportNamesEachVehicle) {
    FakeCar car;
    // These values are exact in binary and print briefly at the stream's default precision, -2.0
    // as "-2", so the text can be compared whole.
    car.lane = 1;
    car.wheelbase = 9.5f;
    car.position[0] = 1.5f;
    car.position[1] = -2.0f;
    car.position[2] = 0.25f;
    simulator->addVehicle(&car, 2, false, 1, true, true);
    std::ostringstream out;
    simulator->reportVehicleList(out);
    // The expected text is built at run time because it contains addresses. The car is cast to its
    // base interface before the cast to void, since the base part may lie at another address than
    // the whole object.
    std::ostringstream expected;
    expected << "VehicleDynamicsSimulator::reportVehicleList:\n\t0\tDyn = \t"
             << static_cast<const void*>(simulator->findVehicle(&car)) << "\tI/F = \t"
             << static_cast<const void*>(static_cast<BaseVehicleInterface*>(&car))
             << "\tGrid= \t1\tWB  = \t9.5\tPosW= \t(1.5,-2,0.25)\n";
    EXPECT_EQ(out.str(), expected.str());
    simulator->removeVehicle(&car);
}

// Two simulators alive at once (the race being replaced) share the beam log; the first one
// destroyed closed it for the other, whose crossings were then silently lost.
TEST_F(SimulatorTest, BeamLogStaysOpenWhileAnotherSimulatorLives) {
    // Taken before the second simulator exists, so the checks are relative and do not depend on
    // how many users the log already has.
    const int before = VykDynamics::BeamCrossingLog::getUserCount();
    const bool open = VykDynamics::BeamCrossingLog::isOpen();
    {
        // Lives until the end of the block, so it is destroyed while the fixture's simulator is
        // still alive.
        VehicleDynamicsSimulator second(race, std::make_unique<VykDynamics::DraftingCoordinator>(false));
        EXPECT_EQ(VykDynamics::BeamCrossingLog::getUserCount(), before + 1);
    }
    EXPECT_EQ(VykDynamics::BeamCrossingLog::getUserCount(), before);
    EXPECT_EQ(VykDynamics::BeamCrossingLog::isOpen(), open);
}

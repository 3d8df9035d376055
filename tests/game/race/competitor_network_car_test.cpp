// The network opponent's race car in the racing lane: it goes back into the simulator with a
// fresh recorder of network samples and is moved by its network motion, which is gone again
// before the car's vehicle leaves the simulator. The other kinds of competitor keep their own
// motions.
#include "cardata/car_data.h"
#include "cardata/car_descriptor.h"
#include "collision/collision_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/ground_vehicle.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/motion/vehicle_factory.h"
#include "game/car/sample_race_car.h"
#include "game/race/competitor.h"
#include "game/race/game_replay_recorder.h"
#include "game/race/replay_recorder.h"
#include "game/race/vornx_network_gv_motion.h"
#include "race_fixture.h"
#include "support/quiet_race_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VykVORNX::Competitor;

struct ReadyVehicle : VykDynamics::GroundVehicle {
    explicit ReadyVehicle(VykDynamics::BaseVehicleInterface* car) : GroundVehicle(car) {
        setWheelCount(4);
        setSetupComplete(true);
    }
};

// Makes ready ground vehicles and records how each car was added.
struct RecordingFactory : VykDynamics::VehicleFactory {
    VykDynamics::Vehicle* createCar(VykDynamics::VehicleDynamicsSimulator*, VykDynamics::BaseCarInterface* car, std::int32_t,
                                    bool motionFlag, std::int32_t motionKind, bool simple, bool towed) override {
        added.push_back(std::to_string(motionFlag) + "/" + std::to_string(motionKind) + "/" + std::to_string(simple) + "/" +
                        std::to_string(towed));
        ++alive;
        return new ReadyVehicle(car);
    }
    VykDynamics::Vehicle* createVehicle(VykDynamics::VehicleDynamicsSimulator*, VykDynamics::BaseVehicleInterface* vehicle,
                                        std::int32_t, bool, std::int32_t, bool, bool) override {
        ++alive;
        return new ReadyVehicle(vehicle);
    }
    bool destroyVehicle(VykDynamics::Vehicle* vehicle) override {
        --alive;
        delete vehicle;
        return true;
    }
    std::vector<std::string> added;  // "motion flag/motion kind/simple motion/towed motion"
    int alive = 0;
};

// The game's recorder is installed before the car is made: the car takes its recorder then.
struct RecorderInstalled {
    RecorderInstalled() { VykVORNX::GameReplayRecorder::install(); }
};

class CompetitorNetworkCar : public ::testing::Test {
protected:
    VykTest::QuietRaceScreensInstalled quietScreens;  // race control asks them; made first, put back last
    void SetUp() override {
        VykDynamics::VehicleFactory::install(&factory);
        simulator = std::make_unique<VykDynamics::VehicleDynamicsSimulator>(made.raceClock);
        view.clock = made.raceClock;
        view.simulator = simulator.get();
        view.multiplayer = true;
    }
    void TearDown() override {
        Competitor::deleteAll();
        simulator.reset();
        VykDynamics::VehicleFactory::install(nullptr);
    }
    VykDynamics::GroundVehicle* vehicleOf(VykVORNX::VORNCar* car) {
        return dynamic_cast<VykDynamics::GroundVehicle*>(simulator->findVehicle(car));
    }

    RecorderInstalled recorderInstalled;
    RaceCarTest::SampleRaceCar made;
    RecordingFactory factory;
    std::unique_ptr<VykDynamics::VehicleDynamicsSimulator> simulator;
    RaceTest::SimulatingRaceView view;
};

TEST_F(CompetitorNetworkCar, TheOpponentsCarIsMovedByItsNetworkMotionInTheRacingLane) {
    auto* rival = new Competitor(1, made.car.get(), "rival", "network car", 2, false, false, std::nullopt);
    // The round begins without the opponent's car: it joins the simulation in its lane.
    rival->beginRound();
    ASSERT_EQ(rival->getState(), Competitor::IN_PIT_LANE);
    EXPECT_EQ(rival->getNetworkMotion(), nullptr);
    EXPECT_FALSE(rival->isInDynamics());
    EXPECT_TRUE(factory.added.empty());
    rival->prepareForRun();  // the race readies both lanes' competitors for the run

    rival->postEvent(Competitor::GO_TO_RACING_LANE);
    ASSERT_EQ(rival->getState(), Competitor::IN_RACING_LANE);
    VykVORNX::VORNXNetworkGVMotion* motion = rival->getNetworkMotion();
    ASSERT_NE(motion, nullptr);
    // Added once more, as a car whose simulated motions give way to the network motion.
    EXPECT_EQ(factory.added.back(), "1/2/0/1");
    VykDynamics::GroundVehicle* vehicle = vehicleOf(made.car.get());
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->getMotionMode(), 3);
    EXPECT_EQ(vehicle->getActiveMotion(), motion);
    EXPECT_EQ(motion->getCar(), made.car.get());
    EXPECT_TRUE(rival->isInDynamics());
    // The recorder keeps the network samples only.
    VykVORNX::ReplayRecorder* recorder = made.car->getReplayRecorder();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->getMode(), VykVORNX::ReplayRecorder::kNetworkSamples);

    // Back to the pits: the motion is gone, and so is the vehicle it ran on.
    rival->postEvent(Competitor::GO_TO_PIT_LANE);
    EXPECT_EQ(rival->getNetworkMotion(), nullptr);
    rival->releaseCars();
    EXPECT_EQ(factory.alive, 0);
}

// A player who joins again while the car is already in the race: the car gets one vehicle in the
// simulator, moved by the network motion, however often it is taken over.
TEST_F(CompetitorNetworkCar, ACarAlreadyInTheRaceIsTakenOverWhenItsPlayerJoinsAgain) {
    auto* rival = new Competitor(1, made.car.get(), "rival", "network car", 2, false, false, std::nullopt);
    rival->beginRound();
    rival->prepareForRun();
    rival->postEvent(Competitor::GO_TO_RACING_LANE);
    ASSERT_NE(rival->getNetworkMotion(), nullptr);
    for (int time = 0; time < 2; ++time) {
        rival->takeOverNetworkCar();
        ASSERT_NE(rival->getNetworkMotion(), nullptr);
        EXPECT_EQ(vehicleOf(made.car.get())->getActiveMotion(), rival->getNetworkMotion());
        EXPECT_EQ(factory.alive, 1);  // the car's one vehicle; there is no tow vehicle
    }
    // Without a simulator nothing is taken over.
    view.simulator = nullptr;
    rival->takeOverNetworkCar();
    EXPECT_EQ(rival->getNetworkMotion(), nullptr);
    view.simulator = simulator.get();
}

TEST_F(CompetitorNetworkCar, LocalPlayersAndComputerOpponentsGetNoNetworkMotion) {
    for (const bool ai : {false, true}) {
        SCOPED_TRACE(ai ? "computer opponent" : "local player");
        auto* local = new Competitor(1, made.car.get(), "local", "", 1, true, ai, std::nullopt);
        local->beginRound();
        local->prepareForRun();
        local->postEvent(Competitor::GO_TO_RACING_LANE);
        EXPECT_EQ(local->getState(), Competitor::IN_RACING_LANE);
        EXPECT_EQ(local->getNetworkMotion(), nullptr);
        ASSERT_NE(vehicleOf(made.car.get()), nullptr);
        EXPECT_NE(vehicleOf(made.car.get())->getMotionMode(), 3);
        Competitor::deleteAll();
    }
}

// A race view that keeps what the competitors made of its pit view.
struct PitViewRecordingRaceView : RaceTest::SimulatingRaceView {
    void enterPitView() override {
        inPitView = true;
        ++entered;
    }
    void leavePitView() override { inPitView = false; }
    bool inPitView = false;
    int entered = 0;
};

// On line the remote car goes to its lane after the player's car is already at the line. Its
// reset switched the player's view back to the pit scenery, where the race cameras have nothing
// to show, so the whole run was drawn as the pages last shown. Only the local player's own trips
// to the pits and to the line change the view; an opponent's never do.
TEST_F(CompetitorNetworkCar, OnlyTheLocalPlayerSwitchesTheViewToThePitsAndBack) {
    VykVORNX::VORNCar playerCar(made.carFile.tunable(), "Race car", 0, nullptr);
    playerCar.setClock(made.raceClock);
    PitViewRecordingRaceView pits;
    pits.clock = made.raceClock;
    pits.simulator = simulator.get();
    pits.multiplayer = true;
    auto* player = new Competitor(1, &playerCar, "racer1", "", 1, true, false, std::nullopt);
    auto* rival = new Competitor(1, made.car.get(), "rival", "network car", 2, false, false, std::nullopt);
    auto* computer = new Competitor(1, nullptr, "computer", "", 3, true, true, std::nullopt);
    player->beginRound();
    EXPECT_TRUE(pits.inPitView);
    const int enteredByRoundStart = pits.entered;
    rival->beginRound();
    computer->beginRound();
    EXPECT_EQ(pits.entered, enteredByRoundStart) << "the opponents' rounds leave the view alone";
    rival->prepareForRun();
    computer->prepareForRun();

    player->postEvent(Competitor::GO_TO_RACING_LANE);
    ASSERT_EQ(player->getState(), Competitor::IN_RACING_LANE);
    EXPECT_FALSE(pits.inPitView);
    const int enteredByPlayer = pits.entered;
    for (Competitor* opponent : {rival, computer}) {
        SCOPED_TRACE(opponent->getName());
        opponent->postEvent(Competitor::GO_TO_RACING_LANE);
        ASSERT_EQ(opponent->getState(), Competitor::IN_RACING_LANE);
        opponent->postEvent(Competitor::GO_TO_PIT_LANE);
        EXPECT_FALSE(pits.inPitView);
        EXPECT_EQ(pits.entered, enteredByPlayer);
    }

    player->postEvent(Competitor::GO_TO_PIT_LANE);
    EXPECT_TRUE(pits.inPitView);
    Competitor::deleteAll();
}

// The race's own vehicle factory, for one test.
struct DragRaceFactorySelected {
    DragRaceFactorySelected() { VykDynamics::DragRaceCarFactory::select(VykDynamics::DragRaceCarFactory::kKind); }
    ~DragRaceFactorySelected() {
        VykDynamics::DragRaceCarFactory::release();
        VykVORNX::ReplayRecorder::maker() = nullptr;
    }
};

// The race's own factory gives the opponent's car a body of points that could not be switched to
// any motion, so the opponent's car stood where its tow left it. It now runs the network motion,
// which puts a proxy of the car into the race's collision world and the car's wheels on its axles.
TEST(CompetitorNetworkCarInTheRace, TheFactorysBodyRunsTheNetworkMotionWithAProxyAndWheelsOnTheAxles) {
    RecorderInstalled recorderInstalled;
    RaceCarTest::SampleRaceCar made;
    {
        DragRaceFactorySelected selected;
        VykDynamics::VehicleDynamicsSimulator simulator(made.raceClock);
        VykCollision::S2BCollisionAnalyzer world;
        simulator.setCollisionAnalyzer(&world);
        RaceTest::SimulatingRaceView view;
        view.clock = made.raceClock;
        view.simulator = &simulator;
        view.multiplayer = true;
        // Gone before the world and the simulator they are in.
        struct CompetitorsDeleted {
            ~CompetitorsDeleted() { Competitor::deleteAll(); }
        } competitorsDeleted;

        auto* rival = new Competitor(1, made.car.get(), "rival", "network car", 2, false, false, std::nullopt);
        rival->beginRound();
        rival->prepareForRun();
        rival->postEvent(Competitor::GO_TO_RACING_LANE);
        VykVORNX::VORNXNetworkGVMotion* motion = rival->getNetworkMotion();
        ASSERT_NE(motion, nullptr);
        auto* body = dynamic_cast<VykDynamics::BasicGVehicle*>(simulator.findVehicle(made.car.get()));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getActiveMotion(), motion);
        // The proxy, with the reach of the car's corners.
        ASSERT_EQ(world.bodyCount(1), 1);
        EXPECT_EQ(world.bodyAt(1, 0), motion->getProxy());
        EXPECT_GT(motion->getProxy()->getProperty(1), 1.0f);
        // Wheels right front, left front, right rear, left rear about the middle of the axles,
        // each on the car's tire of its corner.
        const CDFSuspensionSetFields& axles = made.car->getCarDescriptor()->getCarData().suspensionSet;
        const float middle = 0.5f * (axles.front.axlePosition.y + axles.rear.axlePosition.y);
        const struct {
            float x, y, z;
            int tire;
        } wheels[] = {{0.5f * axles.front.trackWidth, axles.front.axlePosition.y - middle, axles.front.axlePosition.z, 1},
                      {-0.5f * axles.front.trackWidth, axles.front.axlePosition.y - middle, axles.front.axlePosition.z, 0},
                      {0.5f * axles.rear.trackWidth, axles.rear.axlePosition.y - middle, axles.rear.axlePosition.z, 3},
                      {-0.5f * axles.rear.trackWidth, axles.rear.axlePosition.y - middle, axles.rear.axlePosition.z, 2}};
        ASSERT_EQ(motion->wheelStates().size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const float* at = motion->wheelStates()[i]->pose.row(3);
            EXPECT_FLOAT_EQ(at[0], wheels[i].x) << i;
            EXPECT_FLOAT_EQ(at[1], wheels[i].y) << i;
            EXPECT_FLOAT_EQ(at[2], wheels[i].z) << i;
            EXPECT_EQ(motion->wheelStates()[i]->tire, made.car->getTire(wheels[i].tire)) << i;
        }
        EXPECT_GT(axles.front.axlePosition.y, axles.rear.axlePosition.y);
        // The proxy leaves the collision world with the motion.
        rival->postEvent(Competitor::GO_TO_PIT_LANE);
        EXPECT_EQ(world.bodyCount(1), 0);
    }
}

} // namespace

// The remote opponent's car motion over its recorded updates: which update is new, what it writes
// into the car, the hold flag, the first placement, a recording cleared under the motion, the
// wheels and the delay overlay; and the network competitor the arena's NewPlayer makes.
#include "game/car/sample_race_car.h"

#include "collision/collision_body.h"
#include "content/vehicle_list.h"
#include "core/math/matrix3x3.h"
#include "dynamics/motion/ground_vehicle.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/motion/vehicle_factory.h"
#include "files/replay_buffer.h"
#include "files/replay_packet_positional.h"
#include "files/replay_packet_time_offset.h"
#include "game/race/game_replay_recorder.h"
#include "game/race/competitor.h"
#include "game/race/race_view.h"
#include "game/race/vornx_network_gv_motion.h"
#include "online/network_race.h"
#include "online/race_control_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using VykVORNX::ReplayPacketPositional;
using VykVORNX::VORNCar;

const std::uint16_t kNetKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kNetTypeName);

struct TestVehicle : VykDynamics::GroundVehicle {
    TestVehicle() : GroundVehicle(nullptr) { setWheelCount(4); }
};

// The local car's strip check is the test's; the time is set from outside.
struct RemoteMotion : VykVORNX::VORNXNetworkGVMotion {
    using VORNXNetworkGVMotion::VORNXNetworkGVMotion;
    bool localCarOnStrip() const override { return onStrip; }
    void step(float now) {
        setNow(now);
        stepPass1();
    }
    bool onStrip = true;
};

class NetworkCarMotion : public ::testing::Test {
protected:
    void SetUp() override {
        buffer.addPacket(0, new VykVORNX::ReplayPacketTimeOffset(1, 20000));
        motion.setExternalTime(true);
        motion.setCar(made.car.get());
    }
    // A network packet at `seconds` after the base time.
    ReplayPacketPositional* add(double seconds, float y, std::uint32_t flags = 0) {
        const auto time = static_cast<std::uint32_t>(seconds * 10000.0 + 0.5);
        auto* p = new ReplayPacketPositional(time, kNetKind, 1);
        p->position[1] = y;
        p->velocity[1] = 30.0f;
        p->engineSpeed = 6500.0f;
        p->throttle = 0.8f;
        p->brake = 0.1f;
        p->damage = 0.5f;
        p->flags = flags;
        for (int w = 0; w < 4; ++w) {
            p->wheels[w][0] = w >= 2 ? 1.5f : 0.0f;  // the rear tires spin
            p->wheels[w][5] = w >= 2 ? 1.4f : 0.9f;
        }
        p->wheels[0][6] = 0.2f;
        buffer.addPacket(time, p);
        return p;
    }

    RaceCarTest::SampleRaceCar made;
    VykReplay::ReplayBuffer buffer{100};
    TestVehicle vehicle;
    RemoteMotion motion{&vehicle, &buffer};
};

TEST_F(NetworkCarMotion, AnUpdateIsNewOnlyMoreThanFiveMillisecondsAfterTheLast) {
    add(1.000, 10.0f);
    motion.step(1.05f);
    EXPECT_EQ(motion.getPacketCount(), 1);
    EXPECT_FLOAT_EQ(motion.received().time, 1.0f);
    // The base time came from the recording's time-offset packet: 20000 ticks.
    EXPECT_FLOAT_EQ(motion.getTimeOffset(), 2.0f);
    add(1.004, 11.0f);
    motion.step(1.1f);
    EXPECT_EQ(motion.getPacketCount(), 1);
    add(1.006, 12.0f);
    motion.step(1.15f);
    EXPECT_EQ(motion.getPacketCount(), 2);
    EXPECT_FLOAT_EQ(motion.received().position[1], 12.0f);
}

TEST_F(NetworkCarMotion, TheUpdateDrivesTheCarsEngineControlsDamageAndTires) {
    add(1.0, 10.0f);
    motion.step(1.05f);
    VORNCar& car = *made.car;
    EXPECT_FLOAT_EQ(car.getEngineRpm(), 6500.0f);
    EXPECT_FLOAT_EQ(car.getThrottle(), 0.8f);
    EXPECT_FLOAT_EQ(car.getBrake(), 0.1f);
    EXPECT_FLOAT_EQ(car.getSteering(), 0.2f);
    EXPECT_FLOAT_EQ(car.getDamageTotal(), 0.5f);
    EXPECT_FLOAT_EQ(car.getLeftRearTire()->getEffectiveRadius(), 1.4f);
    EXPECT_TRUE(car.getLeftRearTire()->isSpinning());
    EXPECT_FALSE(car.getTire(0)->isSpinning());
    EXPECT_FALSE(motion.isHeld());
}

TEST_F(NetworkCarMotion, TheHoldFlagKeepsTheCarAtTheUpdateAndACornerBitReplaysTheHit) {
    const float v[3] = {0.0f, 30.0f, 0.0f};  // a moving car throws sparks and records its corner
    made.car->setVelocity(v);
    add(1.0, 40.0f, 0x0400);
    motion.step(1.05f);
    EXPECT_TRUE(motion.isHeld());
    EXPECT_EQ(made.car->getCornerFlags(), 0);
    add(1.1, 40.0f, 0x0008);
    motion.step(1.15f);
    EXPECT_FALSE(motion.isHeld());
    EXPECT_EQ(made.car->getCornerFlags(), 1u << 3);
}

TEST_F(NetworkCarMotion, NothingMovesBeforeTheLocalCarIsOnTheStrip) {
    add(1.0, 10.0f);
    motion.onStrip = false;
    motion.step(1.05f);
    EXPECT_EQ(motion.getPacketCount(), 0);
    EXPECT_FLOAT_EQ(motion.getTimeOffset(), 0.0f);
    motion.onStrip = true;
    motion.step(1.1f);
    EXPECT_EQ(motion.getPacketCount(), 1);
}

TEST_F(NetworkCarMotion, ACarNeverPlacedStartsOnItsLanesReturnRoad) {
    for (bool right : {false, true}) {
        made.car->setRightLane(right);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        made.car->setPosition(origin);
        motion.reset();
        EXPECT_FLOAT_EQ(motion.display().position[0], right ? 15.0f : -15.0f);
        EXPECT_FLOAT_EQ(motion.display().position[1], -161.5f);
        EXPECT_FLOAT_EQ(motion.display().position[2], 0.9f);
        // Other cars meet it there, not where it was made.
        VykMath::Matrix4x3 proxyPose;
        motion.getProxy()->getTransform(3, proxyPose);
        EXPECT_FLOAT_EQ(proxyPose.t[0], right ? 15.0f : -15.0f);
        EXPECT_FLOAT_EQ(proxyPose.t[1], -161.5f);
    }
}

// The wheels turn by the shown travel each step and the front ones steer with the car; the
// rolling radius the update recorded stays on the tires.
TEST_F(NetworkCarMotion, TheWheelsSpinWithTheShownSpeedAndSteerWithTheCar) {
    add(1.0, 100.0f);  // 30 ft/s along the strip, steering 0.2
    motion.step(3.0f);  // late: shown as received
    const auto& wheels = motion.wheelStates();
    ASSERT_EQ(wheels.size(), 4u);
    const float turn = 30.0f * 0.001f * 1.0666667f;  // ft/s × the race clock's step × rad per ft
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(wheels[i]->spinAngle, turn, 1e-5f) << i;
        EXPECT_NEAR(wheels[i]->steeringAngle, i < 2 ? 0.525f * 0.2f : 0.0f, 1e-6f) << i;
    }
    motion.step(3.1f);
    EXPECT_NEAR(wheels[2]->spinAngle, 2.0f * turn, 1e-5f);
    // The right-front tire stands at wheel 0 and is turned by it.
    VykDynamics::BaseTireInterface* rightFront = made.car->getTire(1);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(rightFront->getPosition()[k], wheels[0]->pose.row(3)[k]) << k;
    EXPECT_GT(rightFront->getPosition()[1], 0.0f);
    EXPECT_NE(rightFront->getOrientation().m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(made.car->getLeftRearTire()->getEffectiveRadius(), 1.4f);
}

// Each working step shows "Net Motion:" and the two delay figures in courier 16 at the left of
// the screen; nothing is drawn while the car waits for the local car.
TEST_F(NetworkCarMotion, TheDelayFiguresGoToTheOverlayHook) {
    struct Line {
        std::string face;
        int size;
        float x, y;
        std::string text;
    };
    std::vector<Line> lines;
    VykVORNX::VORNXNetworkGVMotion::overlayHook() = [&lines](const std::string& face, int size, float x, float y,
                                                             const std::string& text) {
        lines.push_back({face, size, x, y, text});
    };
    add(1.0, 10.0f);
    motion.onStrip = false;
    motion.step(1.05f);
    EXPECT_TRUE(lines.empty());
    motion.onStrip = true;
    motion.step(1.07f);
    ASSERT_EQ(lines.size(), 3u);
    const float rows[3] = {0.97f, 0.953f, 0.936f};
    const std::string texts[3] = {"Net Motion:    ",
                                  "latencyNew:    " + VykVORNX::VORNXNetworkGVMotion::overlayFigure(motion.getRawLatency()),
                                  "latencyEst:    " + VykVORNX::VORNXNetworkGVMotion::overlayFigure(motion.getLatency())};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].face, "courier");
        EXPECT_EQ(lines[i].size, 16);
        EXPECT_FLOAT_EQ(lines[i].x, 0.05f);
        EXPECT_FLOAT_EQ(lines[i].y, rows[i]);
        EXPECT_EQ(lines[i].text, texts[i]);
    }
    VykVORNX::VORNXNetworkGVMotion::overlayHook() = nullptr;
}

TEST(NetworkCarOverlay, FiguresAreCutToWholeTenThousandthsOfASecond) {
    const struct {
        float seconds;
        const char* text;
    } rows[] = {{0.12349f, "0.1234"}, {2.0f, "2"}, {-0.25f, "-0.25"}, {0.00009f, "0"}};
    for (const auto& row : rows)
        EXPECT_EQ(VykVORNX::VORNXNetworkGVMotion::overlayFigure(row.seconds), row.text) << row.seconds;
}

// A late first update (over a second) is shown where it was, and the car stands there.
TEST_F(NetworkCarMotion, TheCarIsPlacedAtTheShownState) {
    add(1.0, 250.0f);
    motion.step(3.0f);
    EXPECT_FLOAT_EQ(made.car->getPositionY(), 250.0f);
}

// The sender's attitude angles (of the transposed rotation) turn the remote car as the local car
// stood: the two transpositions cancel.
TEST_F(NetworkCarMotion, TheRemoteCarStandsTurnedAsTheSendingCarStood) {
    VORNCar sender(made.carFile.tunable(), "Sender", 0, nullptr);
    VykMath::Matrix3x3 turned;
    turned.setEulerAngles(0.05f, -0.02f, 0.3f);
    sender.setRotation(turned);
    const VykOnline::CarState state = VykOnline::carStateOf(sender);
    ReplayPacketPositional* p = add(1.0, 100.0f);
    for (int i = 0; i < 3; ++i)
        p->attitude[i] = state.euler[i];
    motion.step(3.0f);  // late: shown as received
    const VykMath::Matrix3x3& shown = made.car->getRotation();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown.m[r][c], turned.m[r][c], 1e-5f) << r << "," << c;
}

// The recording is cleared for a new round while the motion still shows its last update: the
// motion shows its own copy and never reads the deleted packet.
TEST_F(NetworkCarMotion, AClearedRecordingLeavesTheLastUpdateShown) {
    add(1.0, 10.0f);
    motion.step(1.05f);
    buffer.clear();
    made.car->setEngineRpm(0.0f);
    motion.step(1.1f);
    ASSERT_NE(motion.lastPacket(), nullptr);
    EXPECT_FLOAT_EQ(made.car->getEngineRpm(), 6500.0f);
}

TEST(NetworkCarTakeOver, TheCarsRecorderTakesNetworkSamplesAndTheVehicleRunsTheMotion) {
    VykVORNX::GameReplayRecorder::install();
    RaceCarTest::SampleRaceCar made;
    TestVehicle vehicle;
    vehicle.setSetupComplete(true);
    auto motion = VykVORNX::VORNXNetworkGVMotion::takeOver(*made.car, &vehicle, false);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(vehicle.getMotionMode(), 3);
    EXPECT_EQ(vehicle.getActiveMotion(), motion.get());
    VykVORNX::ReplayRecorder* recorder = made.car->getReplayRecorder();
    EXPECT_EQ(recorder->getMode(), VykVORNX::ReplayRecorder::kNetworkSamples);
    VykVORNX::NetworkCarUpdate update;
    update.slot = 1;
    update.timeStamp = 1000;
    EXPECT_TRUE(recorder->recordNetworkSample(update));
    EXPECT_FALSE(recorder->recordCarSample(*made.car));
    // A vehicle that cannot run it yet (set-up incomplete) gets no motion.
    TestVehicle early;
    EXPECT_EQ(VykVORNX::VORNXNetworkGVMotion::takeOver(*made.car, &early, true), nullptr);
    motion.reset();
    VykVORNX::ReplayRecorder::maker() = nullptr;
}

// The arena's NewPlayer makes the opponent a network competitor that every later message of its
// slot finds; its number never takes the entry of a competitor numbered like its slot.
TEST(NetworkCompetitor, ANewPlayerBecomesACompetitorFoundByItsSlot) {
    VykVORNX::Competitor local(1, nullptr, "Local", "", 0, true, false, std::nullopt);
    local.setActive(true);
    local.setLane(0);
    VykOnline::RaceControlGame game;
    VykOnline::NetworkRace& race = VykOnline::NetworkRace::instance();
    race.reset();
    race.setGame(&game);
    race.state.mode = 1;
    std::string packet(60, '\0');
    packet[20] = 0;  // slot 0: a real slot, and the local player's number
    std::memcpy(packet.data() + 46, "rival", 5);
    race.ProcessNewPlayer(reinterpret_cast<const std::uint8_t*>(packet.data()), 60);
    VykVORNX::Competitor* opponent = VykVORNX::Competitor::findBySlot(0);
    ASSERT_NE(opponent, nullptr);
    EXPECT_NE(opponent, &local);
    EXPECT_EQ(opponent->getName(), "rival");
    EXPECT_EQ(opponent->getVehicleName(), "network car");
    EXPECT_FALSE(opponent->isLocal());
    EXPECT_FALSE(opponent->isAi());
    EXPECT_TRUE(opponent->isActive());
    EXPECT_EQ(VykVORNX::Competitor::findRegistered(0), &local);
    EXPECT_EQ(VykVORNX::Competitor::findLocalCompetitor(), &local);
    // The same player again: no second competitor.
    race.ProcessNewPlayer(reinterpret_cast<const std::uint8_t*>(packet.data()), 60);
    std::vector<VykVORNX::Competitor*> all;
    VykVORNX::Competitor::collectAll(all);
    EXPECT_EQ(all.size(), 2u);
    race.setGame(nullptr);
    race.reset();
    delete opponent;
}

// The opponent's car is dressed as its player chose: the vehicle its NewPlayer names gives the
// competitor its skin, tow skin, chute model and chute skin.
TEST(NetworkCompetitor, TheOpponentTakesTheSkinsAndChuteOfTheVehicleItNames) {
    VykVORNX::VehicleList* vehicles = VykVORNX::VehicleList::getSingletonPtr();
    auto* chosen = new VykVORNX::VehicleInfo();
    const std::string guid = "00000123-0102-4d37-BD1C-9FC8B9F5786D";  // a rail (class byte 1)
    chosen->setGuidFromText(guid);
    chosen->skin = "Blue";
    chosen->towSkin = "TowBlue";
    chosen->chuteModel = "Chute2";
    chosen->chuteSkin = "ChuteRed";
    vehicles->railVehicles.push_back(chosen);
    VykOnline::RaceControlGame game;
    VykOnline::NetworkRace& race = VykOnline::NetworkRace::instance();
    race.reset();
    race.setGame(&game);
    race.state.mode = 1;
    std::string packet(60, '\0');
    packet[20] = 4;
    const std::array<std::uint8_t, 16> wire = VykOnline::guidBytes(guid);
    std::memcpy(packet.data() + 28, wire.data(), wire.size());
    std::memcpy(packet.data() + 46, "rival", 5);
    race.ProcessNewPlayer(reinterpret_cast<const std::uint8_t*>(packet.data()), 60);
    VykVORNX::Competitor* opponent = VykVORNX::Competitor::findBySlot(4);
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(opponent->_skin, "Blue");
    EXPECT_EQ(opponent->_towSkin, "TowBlue");
    EXPECT_EQ(opponent->_chuteModel, "Chute2");
    EXPECT_EQ(opponent->_chuteSkin, "ChuteRed");
    delete opponent;
    race.setGame(nullptr);
    race.reset();
    vehicles->railVehicles.remove(chosen);
    delete chosen;
}

// Ready ground vehicles for the simulator of a race view that has nothing else.
struct ReadyVehicleFactory : VykDynamics::VehicleFactory {
    VykDynamics::Vehicle* createCar(VykDynamics::VehicleDynamicsSimulator*, VykDynamics::BaseCarInterface* car, std::int32_t,
                                    bool, std::int32_t, bool, bool) override {
        auto* vehicle = new TestVehicle();
        vehicle->setInterface(car);
        vehicle->setSetupComplete(true);
        return vehicle;
    }
    VykDynamics::Vehicle* createVehicle(VykDynamics::VehicleDynamicsSimulator* sim, VykDynamics::BaseVehicleInterface*,
                                        std::int32_t, bool, std::int32_t, bool, bool) override {
        return createCar(sim, nullptr, 0, false, 0, false, false);
    }
    bool destroyVehicle(VykDynamics::Vehicle* vehicle) override {
        delete vehicle;
        return true;
    }
};

struct SimulatingView : VykVORNX::RaceView {
    void setVehicleHealth(VykVORNX::VORNCar&, float) override {}
    void setVehicleWrecked(VykVORNX::VORNCar&) override {}
    bool hasCarSoundManager() const override { return false; }
    void playCollisionSound(const VykCollision::CollisionMessage&) override {}
    VykTime::Clock* getRaceClock() override { return clock; }
    VykDynamics::VehicleDynamicsSimulator* getSimulator() override { return simulator; }
    VykTime::Clock* clock = nullptr;
    VykDynamics::VehicleDynamicsSimulator* simulator = nullptr;
};

// The arena's NewPlayer for a slot whose network competitor already has a car in the race: the
// car is taken over by the network motion over its recorder.
TEST(NetworkCompetitor, ANewPlayerWhoseCompetitorHasACarHandsTheCarToTheNetworkMotion) {
    VykVORNX::GameReplayRecorder::install();
    {
        RaceCarTest::SampleRaceCar made;
        ReadyVehicleFactory factory;
        VykDynamics::VehicleFactory::install(&factory);
        auto simulator = std::make_unique<VykDynamics::VehicleDynamicsSimulator>(made.raceClock);
        SimulatingView view;
        view.clock = made.raceClock;
        view.simulator = simulator.get();
        auto* rival = new VykVORNX::Competitor(1, made.car.get(), "rival", "network car",
                                               VykOnline::RaceControlGame::kNetworkCompetitorNumbers + 1, false, false,
                                               std::nullopt);
        rival->setSlot(1);
        VykOnline::RaceControlGame game;
        std::array<std::uint8_t, 16> vehicle{};
        game.newPlayer(1, "rival", vehicle);
        ASSERT_NE(rival->getNetworkMotion(), nullptr);
        auto* ground = dynamic_cast<VykDynamics::GroundVehicle*>(simulator->findVehicle(made.car.get()));
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->getActiveMotion(), rival->getNetworkMotion());
        EXPECT_EQ(made.car->getReplayRecorder()->getMode(), VykVORNX::ReplayRecorder::kNetworkSamples);
        VykVORNX::Competitor::deleteAll();
        simulator.reset();
        VykDynamics::VehicleFactory::install(nullptr);
    }
    VykVORNX::ReplayRecorder::maker() = nullptr;
}

// A race screen that ends without deleting its competitors (the drag-race screen's test run)
// left the arena's opponent registered for ever: when the on-line session ends its network
// competitors go, while one deleted earlier, or a competitor of the same slot made by somebody
// else, is left alone.
TEST(NetworkCompetitor, TheSessionsEndDeletesTheNetworkCompetitorsItMade) {
    VykOnline::RaceControlGame game;
    VykOnline::NetworkRace& race = VykOnline::NetworkRace::instance();
    race.reset();
    race.setGame(&game);
    race.state.mode = 1;
    const auto newPlayer = [&](char slot, const char* name) {
        std::string packet(60, '\0');
        packet[20] = slot;
        std::memcpy(packet.data() + 46, name, std::strlen(name));
        race.ProcessNewPlayer(reinterpret_cast<const std::uint8_t*>(packet.data()), 60);
    };
    newPlayer(1, "rival");
    newPlayer(2, "gone");
    ASSERT_NE(VykVORNX::Competitor::findBySlot(1), nullptr);
    delete VykVORNX::Competitor::findBySlot(2);  // the race screen deleted this one already
    auto* other = new VykVORNX::Competitor(1, nullptr, "Other", "", 7, false, false, std::nullopt);
    other->setSlot(2);
    game.endSession();
    EXPECT_EQ(VykVORNX::Competitor::findBySlot(1), nullptr);
    EXPECT_EQ(VykVORNX::Competitor::findBySlot(2), other);
    std::vector<VykVORNX::Competitor*> all;
    VykVORNX::Competitor::collectAll(all);
    EXPECT_EQ(all, std::vector<VykVORNX::Competitor*>{other});
    // Nothing is made twice over: a second end finds nothing more of its own.
    game.endSession();
    EXPECT_EQ(VykVORNX::Competitor::findBySlot(2), other);
    delete other;
    race.setGame(nullptr);
    race.reset();
}

} // namespace

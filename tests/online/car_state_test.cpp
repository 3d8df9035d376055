// The car state update of a real race car: what the sender reads from the car (bytes 72-108),
// the collision report it shares with the car's own replay, the rear tires' state value as the
// radius the remote car's replay plays, and the received update in the remote car's recorder.
#include "game/car/sample_race_car.h"

#include "collision/collision_message.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/wheel.h"
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "files/replay_packet_positional.h"
#include "game/race/game_replay_recorder.h"
#include "online/arena_client_vorn_udp_protocol.h"
#include "online/arena_packet.h"
#include "online/network_race.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace VykOnline;
using VykVORNX::VORNCar;
namespace P = ArenaPacket;

struct CarWithTow : RaceCarTest::SampleRaceCar {
    CarWithTow() : tow(std::make_unique<VORNCar>(carFile.tunable(), "Tow", 0, nullptr)) { car->setTowVehicle(tow.get()); }
    ~CarWithTow() {
        car.reset();
        tow.reset();
    }
    std::unique_ptr<VORNCar> tow;
};

// A moving car hit at its corner 3 hard enough for the heavy-impact bit.
void hitCornerThree(VORNCar& car) {
    const float v[3] = {0.0f, 30.0f, 0.0f};
    car.setVelocity(v);
    VykCollision::CollisionMessage m;
    m.firstEntityId = car.getId();
    m.closingSpeed = 9.0f;
    m.point = car.getCornerWorldPosition(3);
    car.respondToCollision(&m, false);
}

TEST(CarStateUpdate, TheCarsEngineControlsDamageAndRearTiresFillTheirBytes) {
    RaceCarTest::SampleRaceCar made;
    VORNCar& car = *made.car;
    car.setEngineRpm(7200.0f);
    car.setThrottle(0.75f);
    car.setClutchEngagement(0.4f);
    car.setSteering(-0.25f);
    car.setBrake(0.5f);
    car.setDamageTotal(1.5f);
    car.getLeftRearTire()->setEffectiveRadius(1.5f);
    car.getRightRearTire()->setEffectiveRadius(1.6f);
    car.getLeftRearTire()->setLongitudinalSlip(2.5f);
    car.getRightRearTire()->setLongitudinalSlip(9.0f);  // only the second tire's ratio is sent
    // The front tires take no part.
    car.getTire(0)->setEffectiveRadius(0.9f);
    car.getTire(1)->setEffectiveRadius(0.9f);
    const Packet packet = ArenaClientVORNUDPProtocol::BuildCarStateUpdate(carStateOf(car), 1234);
    const std::uint8_t* p = packet.data();
    const struct {
        int at;
        float value;
    } fields[] = {{72, 7200.0f}, {76, 0.75f}, {80, 1.5f}, {84, 0.4f}, {88, -0.25f}, {92, 1.55f}, {96, 0.5f}, {100, 2.5f}};
    for (const auto& f : fields)
        EXPECT_FLOAT_EQ(P::getF32(p, f.at), f.value) << "byte " << f.at;
    EXPECT_EQ(P::getU32(p, 108), 0u);
}

// A collision used to be cleared by the car's own recorder at the next tick, so the opponent
// never saw it: the update has its own copy, reported once.
TEST(CarStateUpdate, ACollisionReachesBothTheReplayAndTheNextUpdateOnce) {
    CarWithTow made;
    VORNCar& car = *made.car;
    hitCornerThree(car);
    // The recorder takes its pair first, as it does every tick.
    EXPECT_EQ(car.getCornerFlags() | car.getImpactFlags(), (1u << 3) | 512u);
    car.clearCollisionFlags();
    EXPECT_EQ(carStateOf(car).eventFlags, (1u << 3) | 512u);
    EXPECT_EQ(carStateOf(car).eventFlags, 0u);
}

// The car's hook takes the event words only for an update that goes out: without the arena the
// collision waits for the first update that is sent.
TEST(CarStateUpdate, TheHookLeavesTheEventsOfAnUpdateNotSent) {
    CarWithTow made;
    VORNCar& car = *made.car;
    NetworkRace::instance().reset();
    installCarStateSender(true);
    hitCornerThree(car);
    EXPECT_EQ(VORNCar::sendNetworkState(car), 0);
    installCarStateSender(false);
    EXPECT_EQ(carStateOf(car).eventFlags, (1u << 3) | 512u);
}

// The drag-race dynamics car over the sample race car, stepped as the race screen does.
struct DrivenCar : RaceCarTest::SampleRaceCar {
    DrivenCar() {
        using VykDynamics::DragRaceCarFactory;
        factory = dynamic_cast<DragRaceCarFactory*>(DragRaceCarFactory::select(DragRaceCarFactory::kKind));
        vehicle = factory->createCar(nullptr, car.get(), VykDynamics::DRProStockCar::kDynamicsModel, false,
                                     DragRaceCarFactory::kFullMotion, false, false);
        dynamicsCar = dynamic_cast<VykDynamics::DragRaceCar*>(vehicle);
        dynamicsCar->setClock(&clocks.master);
        car->activate(raceClock);
    }
    ~DrivenCar() {
        factory->destroyVehicle(vehicle);
        VykDynamics::DragRaceCarFactory::release();
    }
    void tick() {
        advance(1.0f / 60.0f);
        dynamicsCar->stepPass1();
        dynamicsCar->stepPass2();
        car->update();
    }
    VykDynamics::DragRaceCarFactory* factory = nullptr;
    VykDynamics::Vehicle* vehicle = nullptr;
    VykDynamics::DragRaceCar* dynamicsCar = nullptr;
};

// Byte 92 is the rear tires' state value; the remote replay puts it into the wheel blocks as the
// tires' radius. It must be the rolling radius of the rear wheels the car motion simulates.
TEST(CarStateUpdate, TheRearTiresStateValueIsTheRollingRadiusTheRemoteReplayPlays) {
    DrivenCar made;
    RaceCarTest::RaceOf race(made.car.get());
    ASSERT_NE(made.dynamicsCar, nullptr);
    for (int t = 0; t < 30; ++t) {
        made.car->getInputDevice()->getChannel(VykDynamics::CarChannel::kBrake).floatValue = 1.0f;
        made.tick();
    }
    using VykDynamics::WheelIndex;
    VykDynamics::VehicleSubSystems::Chassis* chassis = made.dynamicsCar->getChassis();
    ASSERT_NE(chassis, nullptr);
    const float left = chassis->getWheel(WheelIndex::LeftRear)->_tire.getRollingRadius();
    const float right = chassis->getWheel(WheelIndex::RightRear)->_tire.getRollingRadius();
    ASSERT_GT(left, 0.5f);
    const CarState state = carStateOf(*made.car);
    EXPECT_FLOAT_EQ(state.tireStateMean, (left + right) * 0.5f);

    // The receiving side: the update becomes a network packet of the remote car's recording.
    Packet packet = ArenaClientVORNUDPProtocol::BuildCarStateUpdate(state, 5000);
    P::putU16(packet.data(), 20, 1);
    VykVORNX::NetworkCarUpdate update;
    ASSERT_TRUE(decodeCarStateUpdate(packet.data(), static_cast<int>(packet.size()), update));
    EXPECT_EQ(update.slot, 1);
    EXPECT_EQ(update.timeStamp, 5000);
    VykVORNX::GameReplayRecorder recorder;
    recorder.setMode(VykVORNX::ReplayRecorder::kNetworkSamples);
    ASSERT_TRUE(recorder.startRecording());
    ASSERT_TRUE(recorder.recordNetworkSample(update));
    VykReplay::ReplayCursor cursor(*recorder.getBuffer(),
                                   VykReplay::ReplayBuffer::typeIdOf(VykVORNX::ReplayPacketPositional::kNetTypeName));
    const auto* recorded = dynamic_cast<const VykVORNX::ReplayPacketPositional*>(cursor.current);
    ASSERT_NE(recorded, nullptr);
    for (int w = 0; w < 4; ++w)
        EXPECT_FLOAT_EQ(recorded->wheels[w][5], (left + right) * 0.5f) << "wheel " << w;
    EXPECT_FLOAT_EQ(recorded->driveTireRadius, (left + right) * 0.5f);
}

TEST(CarStateUpdate, OnlyWholeUpdatesAreDecodedAndTheRecorderRefusesNonsense) {
    CarState state;
    state.position[1] = 100.0f;
    Packet packet = ArenaClientVORNUDPProtocol::BuildCarStateUpdate(state, 10);
    VykVORNX::NetworkCarUpdate update;
    EXPECT_FALSE(decodeCarStateUpdate(packet.data(), 143, update));
    EXPECT_FALSE(decodeCarStateUpdate(nullptr, 144, update));
    // Unknown flag bits are not carried into the replay.
    P::putU32(packet.data(), 108, 0xFFFF0408u);
    ASSERT_TRUE(decodeCarStateUpdate(packet.data(), 144, update));
    EXPECT_EQ(update.flags, 0x408u);
    // A non-finite value and a time stamp that goes back are refused by the remote car's recorder.
    VykVORNX::GameReplayRecorder recorder;
    recorder.setMode(VykVORNX::ReplayRecorder::kNetworkSamples);
    ASSERT_TRUE(recorder.startRecording());
    EXPECT_TRUE(recorder.recordNetworkSample(update));
    VykVORNX::NetworkCarUpdate later = update;
    later.timeStamp = 20;
    later.engineSpeed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(recorder.recordNetworkSample(later));
    later.engineSpeed = 5000.0f;
    later.timeStamp = 5;
    EXPECT_FALSE(recorder.recordNetworkSample(later));
    later.timeStamp = 20;
    EXPECT_TRUE(recorder.recordNetworkSample(later));
}

} // namespace

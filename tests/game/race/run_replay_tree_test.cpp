// A run's replay as the viewer plays it: a race car put at the ignition spot records a sample a
// tick and switches the track's tree recorder on; a lamp lit during the run lights again in the
// playback step that shows the car as it stood when the lamp lit, not a step later.
#include "core/events/vornx_message_router.h"
#include "files/replay_buffer.h"
#include "game/car/sample_race_car.h"
#include "game/car/vorn_car.h"
#include "game/race/game_replay_recorder.h"
#include "track/tree.h"
#include "track/vornx_mass_tree.h"

#include "loaded_strip.h"
#include "race_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

namespace {

using VykVORNX::GameReplayRecorder;
using VykVORNX::VORNCar;
using VykVORNX::VORNXMassTree;
using VykVORNX::VORNXMessage;

// The game's recorder for every car made while this lives.
struct RecordersInstalled {
    RecordersInstalled() { GameReplayRecorder::install(); }
    ~RecordersInstalled() { VykVORNX::ReplayRecorder::maker() = nullptr; }
};

class RunReplayTree : public ::testing::Test {
protected:
    RecordersInstalled recorders;  // before the car, which takes its recorder when made
    RaceCarTest::SampleRaceCar made;
    RaceCarTest::RaceOf race{made.car.get()};  // only the current race's cars are updated
    RaceTest::SceneLoaders loaders;
    RaceTest::LoadedStrip strip;
    RaceTest::TestTreeHost host;
};

TEST_F(RunReplayTree, ALampPlaysBackWithTheCarPoseOfTheTickItLit) {
    VORNXMassTree* tree = VykVORNX::Track::getSingletonPtr()->getTreeModel();
    ASSERT_NE(tree, nullptr);
    host.clock = made.raceClock;
    tree->setHost(&host);
    VORNCar& car = *made.car;
    auto* recorder = dynamic_cast<GameReplayRecorder*>(car.getReplayRecorder());
    ASSERT_NE(recorder, nullptr);
    // Steps of 1/16 s are whole numbers of replay ticks (625 of 1/10000 s), in the race as in the
    // playback, so a lamp and a pose of one race tick meet on the same replay tick exactly.
    constexpr float kStep = 0.0625f;
    constexpr std::uint32_t kStepTicks = 625;
    made.advance(2.0f);
    // The race puts the car at the ignition spot after the tick's car updates: the car's first
    // sample, time 0 of its recording, comes with the next tick.
    car.resetToIgnition();
    ASSERT_TRUE(tree->recording);
    constexpr int kGreenTick = 12;
    std::uint32_t poseAtGreen = 0;
    for (int tick = 1; tick <= 20; ++tick) {
        made.advance(kStep);
        car.update();
        if (tick != kGreenTick)
            continue;
        VORNXMessage green;
        green.category = VORNXMessage::kRace;
        green.type = VykVORNX::Tree::kTreeLamps;
        green.code = 6;
        green.lane = 0;
        green.value0 = 1;
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->postMessage(green, 1);
        poseAtGreen = std::prev(recorder->getBuffer()->getPackets().end())->first;
    }
    ASSERT_TRUE(tree->frontLeft.lamps[5].isLit());
    EXPECT_EQ(poseAtGreen, (kGreenTick - 1) * kStepTicks);
    EXPECT_EQ(tree->getRecordBase(), recorder->getBaseTime()) << "one zero for the lamps and the poses";
    std::uint32_t lampAt = 0;
    for (const auto& [time, packet] : tree->getReplayBuffer()->getPackets())
        if (const auto* lamp = dynamic_cast<const VykVORNX::ReplayPacketTreeMessage*>(packet); lamp != nullptr && lamp->lamp == 5)
            lampAt = time;
    EXPECT_EQ(lampAt, poseAtGreen);

    // Played back a step at a time, as the viewer does: dark until the step that shows the pose.
    tree->allLampsOff();
    int litAtStep = -1;
    for (int step = 1; step <= 20 && litAtStep < 0; ++step) {
        tree->playback(std::uint32_t(step) * kStepTicks);
        if (tree->frontLeft.lamps[5].isLit())
            litAtStep = step;
    }
    EXPECT_EQ(litAtStep, kGreenTick - 1);
    tree->setHost(nullptr);
}

} // namespace

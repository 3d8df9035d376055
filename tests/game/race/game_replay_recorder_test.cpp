// The race car's replay recorder: the time line, the modes, network samples, and a recorded run
// written, read back and played back to the same positions.
#include "game/race/game_replay_recorder.h"

#include "files/file.h"
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "files/replay_packet_positional.h"
#include "files/replay_packet_time_offset.h"
#include "game/car/sample_race_car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

using VykVORNX::GameReplayRecorder;
using VykVORNX::NetworkCarUpdate;
using VykVORNX::ReplayPacketPositional;
using VykVORNX::ReplayPacketTimeOffset;

namespace {

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameReplayRecorder::install();
        recorder.startRecording();
    }
    // Moves the car's clock to `seconds` and the car to `y` along the strip.
    void at(float seconds, float y) {
        while (made.car->getClock()->getElapsed() < seconds - 1e-5f)
            made.advance(std::min(0.05f, seconds - made.car->getClock()->getElapsed()));
        const float p[3] = {1.0f, y, 0.5f};
        made.car->setPosition(p);
    }
    std::vector<std::pair<std::uint32_t, std::uint16_t>> packets() {
        std::vector<std::pair<std::uint32_t, std::uint16_t>> out;
        for (const auto& [time, packet] : recorder.getBuffer()->getPackets())
            out.push_back({time, packet->type});
        return out;
    }
    RaceCarTest::SampleRaceCar made;
    GameReplayRecorder recorder;
    const std::uint16_t offsetKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketTimeOffset::kTypeName);
    const std::uint16_t carKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kTypeName);
    const std::uint16_t netKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kNetTypeName);
};

TEST_F(RecorderTest, TheFirstSampleFixesTheBaseTimeAndMakesTwoPacketsAtZero) {
    at(1.23456f, 10.0f);
    EXPECT_TRUE(recorder.recordCarSample(*made.car));
    EXPECT_EQ(recorder.getBaseTime(), 12345);  // 12345.6 ticks, truncated
    EXPECT_EQ(recorder.getPacketCount(), 2u);
    EXPECT_EQ(packets(), (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{0, offsetKind}, {0, carKind}}));
    at(1.5f, 20.0f);
    recorder.recordCarSample(*made.car);
    EXPECT_EQ(packets().back().first, 15000u - 12345u);
}

// A base time of 0 used to mean "no sample yet", so a recording begun with the car clock at 0
// wrote a new time-offset packet with every sample and never moved its time line on.
TEST_F(RecorderTest, ARecordingBegunAtClockZeroKeepsOneTimeOffset) {
    ASSERT_EQ(made.car->getClock()->getElapsed(), 0.0f);
    recorder.recordCarSample(*made.car);
    at(0.5f, 3.0f);
    recorder.recordCarSample(*made.car);
    EXPECT_EQ(recorder.getBaseTime(), 0);
    ASSERT_EQ(packets().size(), 3u);
    EXPECT_EQ(packets()[2].second, carKind);
    EXPECT_NEAR(double(packets()[2].first), 5000.0, 1.0);
}

TEST_F(RecorderTest, PausingContinuesTheTimeLineAndClearingStartsANewOne) {
    at(1.0f, 0.0f);
    recorder.recordCarSample(*made.car);
    recorder.stopRecording();
    at(2.0f, 0.0f);
    EXPECT_FALSE(recorder.recordCarSample(*made.car));
    recorder.startRecording();
    recorder.recordCarSample(*made.car);
    EXPECT_NEAR(double(packets().back().first), 10000.0, 1.0);
    recorder.clear();
    recorder.startRecording();
    at(3.0f, 0.0f);
    recorder.recordCarSample(*made.car);
    EXPECT_EQ(packets(), (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{0, offsetKind}, {0, carKind}}));
}

TEST_F(RecorderTest, TheModeSelectsCarAndNetworkSamples) {
    NetworkCarUpdate update;
    update.timeStamp = 1000;  // on the car clock's time line: 1 s
    update.slot = 3;
    at(1.0f, 0.0f);
    const struct {
        int mode;
        bool car, network;
    } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto& c : cases) {
        recorder.clear();
        recorder.startRecording();
        recorder.setMode(c.mode);
        EXPECT_EQ(recorder.recordNetworkSample(update), c.network) << c.mode;
        EXPECT_EQ(recorder.recordCarSample(*made.car), c.car) << c.mode;
    }
}

TEST_F(RecorderTest, ANetworkUpdateFiveSecondsLaterIsAtFiftyThousandTicks) {
    recorder.setMode(2);
    NetworkCarUpdate update;
    update.timeStamp = 120000;
    update.slot = -2;
    update.position[1] = 300.0f;
    update.steering = 0.1f;
    update.rearSlip = 1.5f;
    update.tireRadius = 1.4f;
    ASSERT_TRUE(recorder.recordNetworkSample(update));
    update.timeStamp += 5000;
    ASSERT_TRUE(recorder.recordNetworkSample(update));
    EXPECT_EQ(recorder.getBaseTime(), 1200000);
    const auto& last = *recorder.getBuffer()->getPackets().rbegin();
    EXPECT_EQ(last.first, 50000u);
    const auto* p = static_cast<const ReplayPacketPositional*>(last.second);
    EXPECT_EQ(p->type, netKind);
    EXPECT_EQ(p->source, -2);
    EXPECT_EQ(p->position[1], 300.0f);
    EXPECT_EQ(p->wheels[1][6], 0.1f);  // the front blocks carry the steering
    EXPECT_EQ(p->wheels[3][0], 1.5f);  // the rear blocks the rear slip
    EXPECT_EQ(p->wheels[0][2], 100.0f);
    update.timeStamp = 100000;  // before the base: no packet
    EXPECT_FALSE(recorder.recordNetworkSample(update));
}

// A peer's update the opponent's motion would follow into a crash or a jump: non-finite or
// out-of-range values, a time stamp that goes back or repeats (or overflows the tick count), an
// update from another slot than the one the time line was bound to. Each is refused and leaves
// the buffer as it was; a sound update after them is taken.
TEST_F(RecorderTest, APeersCorruptStaleOrForeignUpdateIsRefused) {
    recorder.setMode(2);
    NetworkCarUpdate sound;
    sound.timeStamp = 2000;
    sound.slot = 4;
    sound.position[1] = 120.0f;
    sound.velocity[1] = 150.0f;
    sound.throttle = 1.0f;
    sound.engineSpeed = 7000.0f;
    sound.tireRadius = 1.4f;
    ASSERT_TRUE(recorder.recordNetworkSample(sound));
    const std::size_t taken = recorder.getBuffer()->getPackets().size();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        void (*spoil)(NetworkCarUpdate&, float, float);
    } cases[] = {
        {"NaN position", [](NetworkCarUpdate& u, float n, float) { u.position[0] = n; }},
        {"infinite speed", [](NetworkCarUpdate& u, float, float i) { u.velocity[1] = i; }},
        {"NaN heading", [](NetworkCarUpdate& u, float n, float) { u.attitude[2] = n; }},
        {"5,000 ft down the strip", [](NetworkCarUpdate& u, float, float) { u.position[1] = 5000.0f; }},
        {"beyond a car's runaway speed", [](NetworkCarUpdate& u, float, float) { u.velocity[1] = 601.0f; }},
        {"300 ft/s^2 sideways", [](NetworkCarUpdate& u, float, float) { u.acceleration[0] = -300.0f; }},
        {"throttle 1.5", [](NetworkCarUpdate& u, float, float) { u.throttle = 1.5f; }},
        {"NaN brake", [](NetworkCarUpdate& u, float n, float) { u.brake = n; }},
        {"negative rpm", [](NetworkCarUpdate& u, float, float) { u.engineSpeed = -10.0f; }},
        {"infinite damage", [](NetworkCarUpdate& u, float, float i) { u.damage = i; }},
        {"earlier time stamp", [](NetworkCarUpdate& u, float, float) { u.timeStamp = 1990; }},
        {"repeated time stamp", [](NetworkCarUpdate& u, float, float) { u.timeStamp = 2000; }},
        {"negative time stamp", [](NetworkCarUpdate& u, float, float) { u.timeStamp = -5; }},
        {"time stamp overflowing the ticks", [](NetworkCarUpdate& u, float, float) { u.timeStamp = INT64_MAX / 4; }},
        {"another slot", [](NetworkCarUpdate& u, float, float) { u.slot = 5; }},
    };
    for (const auto& c : cases) {
        NetworkCarUpdate bad = sound;
        bad.timeStamp = 2100;
        c.spoil(bad, nan, inf);
        EXPECT_FALSE(recorder.recordNetworkSample(bad)) << c.what;
        EXPECT_EQ(recorder.getBuffer()->getPackets().size(), taken) << c.what;
    }
    // A dragster held at full throttle past the finish, on its rev limiter at 372 mph.
    sound.timeStamp = 2100;
    sound.velocity[1] = 546.0f;
    EXPECT_TRUE(recorder.recordNetworkSample(sound));
}

TEST_F(RecorderTest, ARecordedRunIsWrittenReadAndPlayedBackToTheSamePositions) {
    for (int tick = 0; tick <= 60; ++tick) {
        at(2.0f + float(tick) / 60.0f, float(tick) * 1.5f);
        recorder.recordCarSample(*made.car);
    }
    ASSERT_EQ(recorder.getBuffer()->getPackets().size(), 62u);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("vyk_run_" + std::to_string(::getpid()) + ".rpl");
    {
        VykFile::File out(path.string());
        ASSERT_TRUE(out.open(VykFile::File::kReadWriteBinary));
        EXPECT_EQ(recorder.getBuffer()->write(out), 62);
    }
    auto loaded = std::make_unique<VykReplay::ReplayBuffer>(GameReplayRecorder::kCapacity);
    {
        VykFile::File in(path.string());
        ASSERT_TRUE(in.open(VykFile::File::kReadBinary));
        EXPECT_EQ(loaded->read(in), 62);
    }
    std::filesystem::remove(path);
    GameReplayRecorder player;
    EXPECT_TRUE(player.attachBuffer(std::move(loaded)));
    EXPECT_EQ(player.getBaseTime(), recorder.getBaseTime());
    // Playback: at every recorded tick, and halfway between two, the position blended from the
    // packets around the time (past the first, which shares time 0 with the window's start).
    VykReplay::ReplayCursor cursor(*player.getBuffer(), carKind);
    for (int tick = 1; tick < 60; ++tick) {
        const auto& recorded = *std::next(recorder.getBuffer()->getPackets().begin(), tick + 1);
        const std::uint32_t t = recorded.first;
        ASSERT_GT(cursor.seekNearest(t), 0);
        const auto* here = static_cast<const ReplayPacketPositional*>(cursor.current);
        EXPECT_EQ(here->position[1], float(tick) * 1.5f);
        ASSERT_TRUE(cursor.next());
        const auto* after = static_cast<const ReplayPacketPositional*>(cursor.current);
        ReplayPacketPositional between;
        ReplayPacketPositional::interpolate(*here, *after, 0.5f, between);
        EXPECT_NEAR(between.position[1], float(tick) * 1.5f + 0.75f, 1e-4f);
    }
}

} // namespace

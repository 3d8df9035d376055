// The race car's replay playback: which recorded packets it shows at a replay time, what it takes
// from them, the collisions it replays, and a recorded car played back to its own pose.
#include "game/car/sample_race_car.h"

#include "collision/collision_message.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "files/replay_buffer.h"
#include "files/replay_packet_positional.h"
#include "files/replay_packet_time_offset.h"
#include "game/race/game_replay_recorder.h"
#include "game/race/replay_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using VykVORNX::ReplayPacketPositional;
using VykVORNX::ReplayPacketTimeOffset;
using VykVORNX::VORNCar;

namespace {

const std::uint16_t kCarKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kTypeName);
const std::uint16_t kNetKind = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kNetTypeName);

ReplayPacketPositional* packetAt(std::uint32_t time, float y, std::uint16_t kind = kCarKind) {
    auto* p = new ReplayPacketPositional(time, kind, 1);
    p->position[1] = y;
    p->velocity[1] = y;  // speed follows y, so the blend shows in both
    p->gear = std::int32_t(y);
    p->throttle = y / 100.0f;
    for (auto& flag : p->flagBytes)
        flag = 1;
    return p;
}

// A race car with its scene nodes and a recorder whose buffer the test fills.
class ReplayCar : public ::testing::Test {
protected:
    void SetUp() override {
        VykVORNX::GameReplayRecorder::install();
        made = std::make_unique<RaceCarTest::SampleRaceCar>();
        car().findSceneNodes();
    }
    void TearDown() override {
        made.reset();
        VykVORNX::ReplayRecorder::maker() = nullptr;
    }
    VORNCar& car() { return *made->car; }
    // A recording with the time offset and the given packets.
    void record(std::vector<ReplayPacketPositional*> packets) {
        auto buffer = std::make_unique<VykReplay::ReplayBuffer>(100);
        buffer->addPacket(0, new ReplayPacketTimeOffset(1, 5000));
        for (ReplayPacketPositional* p : packets)
            buffer->addPacket(p->time, p);
        car().getReplayRecorder()->attachBuffer(std::move(buffer));
    }
    float y() const { return made->car->getPositionY(); }

    std::unique_ptr<RaceCarTest::SampleRaceCar> made;
};

TEST_F(ReplayCar, TheCarShowsThePacketsAroundTheTime) {
    record({packetAt(0, 0.0f), packetAt(1000, 10.0f), packetAt(2000, 20.0f), packetAt(2000, 99.0f, kNetKind)});
    const struct {
        std::uint32_t time;
        bool interpolate;
        float y;
    } cases[] = {
        {0, true, 0.0f},       // at the first packet: a is missing, b is the first
        {500, true, 0.0f},     // the cursor's window opens after time 0: still the first
        {1500, true, 15.0f},   // halfway, blended
        {1500, false, 20.0f},  // without blending always the packet after the time
        {1000, false, 20.0f},  // at a packet: still the one after it
        {1250, true, 12.5f},
        {2000, true, 20.0f},   // the last: a and b both the last packet
        {9000, false, 20.0f},  // past the end: the last packet
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(car().replayStep(c.time, c.interpolate)) << c.time;
        EXPECT_FLOAT_EQ(y(), c.y) << c.time << " " << c.interpolate;
        EXPECT_FLOAT_EQ(car().getSpeed(), c.y) << c.time;
        EXPECT_FLOAT_EQ(car().getInputDevice()->getChannel(VykDynamics::CarChannel::kAcceleration).rawValue, c.y / 100.0f);
    }
    // Discrete values switch at the blend's half: 0.4 takes the gear of a, 0.5 that of b.
    car().replayStep(1400, true);
    EXPECT_EQ(car().getGear(), 10);
    car().replayStep(1500, true);
    EXPECT_EQ(car().getGear(), 20);
}

TEST_F(ReplayCar, TwoPacketsAtOneTimeBlendAtZero) {
    record({packetAt(1000, 10.0f), packetAt(1000, 30.0f)});
    car().replayStep(1000, true);
    // seek-before finds the later of the two, and nothing follows it: the car stands there.
    EXPECT_FLOAT_EQ(y(), 30.0f);
}

TEST_F(ReplayCar, NetworkSamplesPlayOnlyWhenTheCarHasNoneOfItsOwn) {
    record({packetAt(1000, 40.0f, kNetKind), packetAt(2000, 60.0f, kNetKind)});
    EXPECT_FALSE(car().replayStep(1500, true));
    EXPECT_FLOAT_EQ(y(), 50.0f);
}

TEST_F(ReplayCar, NothingToPlayLeavesTheCarAlone) {
    const float at[3] = {1.0f, 7.0f, 0.5f};
    car().setPosition(at);
    record({});
    EXPECT_TRUE(car().replayStep(1000, true));  // only the time offset
    EXPECT_FLOAT_EQ(y(), 7.0f);
    car().getReplayRecorder()->attachBuffer(nullptr);
    EXPECT_TRUE(car().replayStep(1000, true));  // no buffer at all
    // A car without a scene is not moved, but there was something to play.
    VORNCar bare(made->carFile.tunable(), "Bare", 1, nullptr);
    auto buffer = std::make_unique<VykReplay::ReplayBuffer>(10);
    buffer->addPacket(100, packetAt(100, 50.0f));
    bare.getReplayRecorder()->attachBuffer(std::move(buffer));
    EXPECT_FALSE(bare.replayStep(100, true));
    EXPECT_FLOAT_EQ(bare.getPositionY(), 0.0f);
}

TEST_F(ReplayCar, WheelBlocksSetTheTiresAndTheSteering) {
    ReplayPacketPositional* p = packetAt(100, 1.0f);
    const float lf[8] = {1.5f, 0.2f, 800.0f, 0.7f, 40.0f, 1.2f, 0.25f, 1.1f};
    const float rf[8] = {-1.5f, 0.1f, 700.0f, 0.0f, 30.0f, 1.2f, 0.35f, 1.0f};
    std::copy(lf, lf + 8, p->wheels[0]);
    std::copy(rf, rf + 8, p->wheels[1]);
    record({p});
    car().replayStep(100, false);
    auto* leftFront = car().getTire(0);
    auto* rightFront = car().getTire(1);
    EXPECT_FLOAT_EQ(leftFront->getLongitudinalSlip(), 1.5f);
    EXPECT_FLOAT_EQ(leftFront->getLoad(), 800.0f);
    EXPECT_FLOAT_EQ(leftFront->getSpinRate(), 40.0f);
    EXPECT_FLOAT_EQ(leftFront->getWheelAngle(), 0.25f);
    EXPECT_FLOAT_EQ(leftFront->getPosition()[2], 1.1f);
    EXPECT_TRUE(leftFront->isSpinning());
    EXPECT_TRUE(rightFront->isLocked());
    EXPECT_FLOAT_EQ(car().getSteering(), (0.25f + 0.35f) * 0.5f * 1.92f);
    // The left front turns by its steer about the vertical and its spin about the axle:
    // Rz(-0.25) Rx(-0.7), laid out by hand.
    const VykMath::Matrix3x3& r = leftFront->getOrientation();
    const float a = -0.25f, g = -0.7f;
    const float expected[3][3] = {{std::cos(a), -std::cos(g) * std::sin(a), std::sin(g) * std::sin(a)},
                                  {std::sin(a), std::cos(g) * std::cos(a), -std::sin(g) * std::cos(a)},
                                  {0.0f, std::sin(g), std::cos(g)}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(r.m[i][j], expected[i][j], 1e-6f) << i << j;
    // A big steer is held at full lock.
    ReplayPacketPositional* hard = packetAt(200, 2.0f);
    hard->wheels[0][6] = hard->wheels[1][6] = 0.9f;
    record({hard});
    car().replayStep(200, false);
    EXPECT_FLOAT_EQ(car().getSteering(), 1.0f);
}

struct SoundView : RaceCarTest::FakeRaceView {
    std::vector<float> sounded;
    bool hasCarSoundManager() const override { return true; }
    void playCollisionSound(const VykCollision::CollisionMessage& m) override { sounded.push_back(m.closingSpeed); }
};

TEST_F(ReplayCar, RecordedCollisionsAreReplayedAtTheirCornerAndSounded) {
    SoundView view;
    const struct {
        std::uint32_t flags;
        int corner;
        std::vector<float> sounded;
    } cases[] = {
        {0x008, 3, {}},
        {0x108, 3, {6.0f}},
        {0x220, 5, {60.0f}},
        {0x001, 0, {}},  // a low byte of 1 or 3 is corner 0
        {0x003, 0, {}},
    };
    for (const auto& c : cases) {
        view.sounded.clear();
        car().clearCollisionFlags();
        ReplayPacketPositional* p = packetAt(100, 30.0f);  // moving at 30 ft/s: sparks fly
        p->flags = c.flags;
        record({p});
        car().replayStep(100, false);
        EXPECT_EQ(car().getCornerFlags(), 1u << c.corner) << c.flags;
        EXPECT_EQ(view.sounded, c.sounded) << c.flags;
    }
}

// The heading sign: a car turned and moved, recorded, then played back on another car of the
// same kind, stands where and as the first stood.
TEST_F(ReplayCar, ARecordedCarPlaysBackToItsOwnPose) {
    VORNCar& source = car();
    VykMath::Matrix3x3 turned;
    turned.setEulerAngles(0.05f, -0.02f, 0.3f);
    source.setRotation(turned);
    const float at[3] = {3.0f, 120.0f, 0.4f};
    source.setPosition(at);
    source.setGear(4);
    auto* recorder = source.getReplayRecorder();
    recorder->startRecording();
    made->advance(0.5f);
    ASSERT_TRUE(recorder->recordCarSample(source));
    VORNCar other(made->carFile.tunable(), "Other", 1, nullptr);
    other.setClock(made->raceClock);
    other.findSceneNodes();
    auto copy = std::make_unique<VykReplay::ReplayBuffer>(10);
    for (const auto& [time, packet] : recorder->getBuffer()->getPackets()) {
        if (auto* positional = dynamic_cast<ReplayPacketPositional*>(packet))
            copy->addPacket(time, new ReplayPacketPositional(*positional));
        else if (auto* offset = dynamic_cast<ReplayPacketTimeOffset*>(packet))
            copy->addPacket(time, new ReplayPacketTimeOffset(*offset));
    }
    other.getReplayRecorder()->attachBuffer(std::move(copy));
    ASSERT_FALSE(other.replayStep(0, true));
    EXPECT_FLOAT_EQ(other.getPositionY(), 120.0f);
    EXPECT_EQ(other.getGear(), 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(other.getRotation().m[i][j], turned.m[i][j], 1e-5f) << i << j;
}

} // namespace

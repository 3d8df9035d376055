// The network-smoothing test on a recorded run in a replay buffer, with a stand-in motion that
// records what the test hands it.

#include "devtools/net_test_manager.h"
#include "dynamics/support/fake_car.h"
#include "files/replay_buffer.h"
#include "files/replay_packet_positional.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace VykVORNX;
namespace fs = std::filesystem;

// Runs NetTestManager against recordings built in memory and checks the log it writes, the late
// positions it adds to the buffer and the true values it interpolates. record() fills a buffer,
// the manager steps a FakeMotion made by the factory that the fixture installs, and LogFile reads
// back the resulting text. Recorded and delivered packets share one buffer and differ by type id,
// so netPackets() can pick out the deliveries. The factory is state shared between tests: it has
// to be set before a run and cleared afterwards.
std::uint16_t type(const char* name) { return VykReplay::ReplayBuffer::typeIdOf(name); }

// A recording: position packets at the given times (s), y = 10 t and acceleration 2 t.
void record(VykReplay::ReplayBuffer& buffer, const std::vector<float>& times) {
    for (float t : times) {
        // Packet times are in units of 0.1 ms, so 0.05 s becomes 500. Adding 0.5 rounds to
        // nearest, since the cast alone would cut a product just under a whole tick down to the
        // one before.
        const auto ticks = static_cast<std::uint32_t>(t * 10000.0f + 0.5f);
        auto* packet = new ReplayPacketPositional(ticks, type(ReplayPacketPositional::kTypeName), 0);
        packet->position[1] = 10.0f * t;
        packet->acceleration[1] = 2.0f * t;
        // A failed ASSERT leaves only this helper, and the calling test goes on with a shorter
        // recording.
        ASSERT_TRUE(buffer.addPacket(ticks, packet));
    }
}

// The pointers refer to packets held by the buffer, so use them only while it lives. The type id
// is compared before the cast because the buffer mixes packet kinds.
std::vector<const ReplayPacketPositional*> netPackets(const VykReplay::ReplayBuffer& buffer) {
    std::vector<const ReplayPacketPositional*> found;
    for (const auto& [time, packet] : buffer.getPackets())
        if (packet->type == type(ReplayPacketPositional::kNetTypeName))
            found.push_back(static_cast<const ReplayPacketPositional*>(packet));
    return found;
}

// What the test did to its motion, kept past the motion's end.
struct MotionRecord {
    int steps = 0, intakes = 0, starts = 0;
};

// Nothing is integrated here: the state vectors stay zero and only the calls are counted. The
// counts go to a record held by reference because the manager is handed ownership of the motion.
struct FakeMotion : NetworkSmoothingMotion {
    explicit FakeMotion(MotionRecord& record) : record(record) {}
    MotionRecord& record;
    float acceleration = 0.0f;  // ft/s²
    StateVector m{}, e{}, s{}, r{};
    void setStepLength(float) override {}
    void setCurrentTime(float) override {}
    void markStarted(float) override { ++record.starts; }
    void takeNextPositionPacket() override { ++record.intakes; }
    void copyMIntoSAndE() override { s = e = m; }
    void stepFirstPass() override { ++record.steps; }
    StateVector getM() const override { return m; }
    StateVector getE() const override { return e; }
    StateVector getS() const override { return s; }
    StateVector getResidual() const override { return r; }
    float getSmoothedAccelerationY() const override { return acceleration; }
};

struct LogFile {
    // The process id keeps test processes running side by side from sharing a log.
    fs::path path = fs::temp_directory_path() / ("vyk_nettest_" + std::to_string(::getpid()) + ".txt");
    ~LogFile() { fs::remove(path); }
    std::vector<std::string> lines() const {
        std::vector<std::string> read;
        // A log that was never written reads as no lines, so the size checks report it.
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            read.push_back(line);
        return read;
    }
};

// The test swaps the game clock under the master clock; the fixture gives it one.
struct NetTest : ::testing::Test {
    VykDynamicsTest::ClockFixture clocks;
    MotionRecord motion;
    void SetUp() override {
        NetTestManager::motionFactory() = [this](VORNCar*, VykReplay::ReplayBuffer*) {
            auto made = std::make_unique<FakeMotion>(motion);
            // Copied when the motion is made, so a test has to set the fixture's acceleration
            // before it starts the run.
            made->acceleration = acceleration;
            return std::unique_ptr<NetworkSmoothingMotion>(std::move(made));
        };
    }
    // The factory captured this fixture; left installed, it would point to a destroyed object, and
    // the test without a motion would find one.
    void TearDown() override { NetTestManager::motionFactory() = nullptr; }
    float acceleration = 0.0f;
};

TEST_F(NetTest, ARecordingEndingAtZeroWritesOnlyTheHeader) {
    VykReplay::ReplayBuffer buffer(1000);
    // The only packet is at 0 s, so the recording has no length and no step line follows the four
    // header lines.
    record(buffer, {0.0f});
    LogFile log;
    NetTestManager(&buffer, nullptr).runSmoothingTest(log.path.string());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "# VORNX NetTest Network Smoothing Unit Testing ");
    EXPECT_EQ(lines[3], "# ");
}

TEST_F(NetTest, PositionsArriveThreeTenthsLateTenTimesASecond) {
    VykReplay::ReplayBuffer buffer(1000);
    std::vector<float> times;
    for (int i = 0; i <= 10; ++i)
        times.push_back(0.1f * static_cast<float>(i));  // 1 s recorded at 10 Hz
    record(buffer, times);
    LogFile log;
    NetTestManager(&buffer, nullptr).runSmoothingTest(log.path.string());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u + 30u) << "thirty steps a second over the recorded second";
    EXPECT_EQ(motion.steps, 30);
    // Ten positions are delivered during the run, yet the motion is asked to take one in and to
    // start just once.
    EXPECT_EQ(motion.intakes, 1);
    EXPECT_EQ(motion.starts, 1);
    const auto delivered = netPackets(buffer);
    ASSERT_EQ(delivered.size(), 10u) << "steps 0, 3, ... 27";
    // The first 0.3 s deliver the first recorded position again and again; later ones lag 0.3 s.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(delivered[i]->time, 0u) << i;
    // The last delivery is at step 27, or 0.9 s, and carries the position of 0.6 s, y = 6.
    // Neighbouring packets differ by 1 in y, so the tolerance still catches a delivery that is one
    // packet off.
    EXPECT_NEAR(delivered.back()->position[1], 10.0f * (0.9f - 0.3f), 0.11f);
}

TEST_F(NetTest, TrueValuesInterpolateBetweenRecordedPositionsAndHoldBeyondThem) {
    VykReplay::ReplayBuffer buffer(1000);
    record(buffer, {0.0f, 1.0f});
    const NetTestManager manager(&buffer, nullptr);
    // At 0.25 s the values lie a quarter of the way between the packets: y = 2.5 and acceleration
    // 0.5. At 3 s, past the end, the last packet's 10 and 2 hold.
    const struct {
        float t, y, ay;
    } cases[] = {{0.0f, 0.0f, 0.0f}, {0.25f, 2.5f, 0.5f}, {1.0f, 10.0f, 2.0f}, {3.0f, 10.0f, 2.0f}};
    for (const auto& c : cases) {
        // Starting from -1 shows that the call really writes both outputs, also where the expected
        // value is zero.
        float y = -1.0f, ay = -1.0f;
        manager.trueValues(c.t, y, ay);
        EXPECT_NEAR(y, c.y, 1e-4f) << c.t;
        EXPECT_NEAR(ay, c.ay, 1e-4f) << c.t;
    }
    VykReplay::ReplayBuffer empty(10);
    float y = -1.0f, ay = -1.0f;
    NetTestManager(&empty, nullptr).trueValues(0.5f, y, ay);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(ay, 0.0f);
}

TEST_F(NetTest, AccelerationBeyondTwentyGIsLoggedAtTheLimit) {
    acceleration = -1000.0f;  // ft/s², about -31 G
    VykReplay::ReplayBuffer buffer(1000);
    // A recording of 0.05 s is enough for at least one step line, the first one after the header.
    record(buffer, {0.0f, 0.05f});
    LogFile log;
    NetTestManager(&buffer, nullptr).runSmoothingTest(log.path.string());
    const auto lines = log.lines();
    ASSERT_GT(lines.size(), 4u);
    std::istringstream in(lines[4]);
    std::vector<double> columns;
    for (double value; in >> value;)
        columns.push_back(value);
    ASSERT_EQ(columns.size(), 12u);
    // Without the limit this column would show about -31.
    EXPECT_EQ(columns[10], -20.0);
    EXPECT_EQ(columns[11], -10000.0);
}

// A full buffer refuses a delivered copy; the copy is not left behind unowned.
TEST_F(NetTest, AFullBufferRefusesTheDeliveryWithoutLosingTheCopy) {
    // A buffer made with size 1 still accepts both recorded packets, as record() asserts; the
    // delivered copy is the third and is refused.
    VykReplay::ReplayBuffer buffer(1);
    record(buffer, {0.0f, 0.1f});
    NetTestManager manager(&buffer, nullptr);
    manager.deliverDelayedPosition(0.5f, 0.3f);
    EXPECT_TRUE(netPackets(buffer).empty());
    EXPECT_EQ(buffer.getPackets().size(), 2u);
}

// Uses no NetTest fixture, so no factory is installed. Although the recording lasts 1 s, the log
// holds the four header lines and this note, with no step lines.
TEST(NetTestWithoutMotion, TheLogSaysNoMotionIsInstalled) {
    VykDynamicsTest::ClockFixture clocks;
    VykReplay::ReplayBuffer buffer(10);
    record(buffer, {0.0f, 1.0f});
    LogFile log;
    NetTestManager(&buffer, nullptr).runSmoothingTest(log.path.string());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "# No network motion is installed: nothing to test");
}

} // namespace

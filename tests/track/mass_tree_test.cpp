/*
 * Posts race lamp messages through the router and checks three results on a VORNXMassTree: the
 * lamps it lights, the replay packets it records and the messages it posts on playback. The
 * fixture starts a master clock with a race clock under it, registers a loader that returns a
 * ready-made model, and only then builds the tree. Tests move time with master->advance, set
 * recording themselves, and read back through the public lamp sets and the replay buffer.
 */
#include "track/vornx_mass_tree.h"

#include "core/events/vornx_message_router.h"
#include "core/time/timer_tree_fixture.h"
#include "files/replay_packet_time_offset.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "engine/scene/qm_node.h"
#include "tree_fixture.h"

#include <memory>

using TrackTest::FakeTreeHost;
using VykVORNX::TreeLampSet;
using VykVORNX::VORNXMassTree;
using VykVORNX::VORNXMessage;


namespace {

int litCount(const TreeLampSet& set) {
    int count = 0;
    // A lamp counts only when its lit flag and its scene node agree. The node is read only for a
    // lit lamp, so a set without nodes can be counted while it is dark.
    for (const auto& lamp : set.lamps)
        count += lamp.isLit() && !lamp.node->GetAppCulled() ? 1 : 0;
    return count;
}

class MassTreeTest : public TimerTreeTest {
protected:
    void SetUp() override {
        TimerTreeTest::SetUp();
        raceClock = VykTime::TimerFactory::createClock(master.get());
        master->start();
        raceClock->start();
        host.clock = raceClock;
        // The registry and its loader must stand before the tree is built, because the model is
        // fetched in the constructor; a tree built without them has no geometry.
        registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader([](const std::string& name) -> VykResource::Resource* {
            return new TrackTest::TreeSceneResource(name, TrackTest::makeTreeModel());
        }, "qmf");
        model = std::make_unique<VORNXMassTree>("Tree\\StartingLight2.qmf", &host);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the tree is gone before the resource subsystem
        // and the clocks are.
        model.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        TimerTreeTest::TearDown();
    }
    // The tests read the tree straight after this call, so they rely on postMessage delivering
    // before it returns.
    void lamps(std::uint16_t code, int lane, int value) {
        VORNXMessage message;
        message.category = VORNXMessage::kRace;
        message.type = VykVORNX::Tree::kTreeLamps;
        message.code = code;
        message.lane = lane;
        message.value0 = value;
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->postMessage(message, 1);
    }
    // Gives (lamp, state) pairs in time order. The cast drops other packets such as the time base,
    // so callers that count those must look at the buffer itself.
    std::vector<std::pair<int, int>> records() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& [time, packet] : model->getReplayBuffer()->getPackets())
            if (const auto* lamp = dynamic_cast<const VykVORNX::ReplayPacketTreeMessage*>(packet))
                out.emplace_back(lamp->lamp, lamp->state);
        return out;
    }

    VykTime::Clock* raceClock = nullptr;
    VykResource::ResourceSubsystem* registry = nullptr;
    FakeTreeHost host;
    std::unique_ptr<VORNXMassTree> model;
};

} // namespace

TEST_F(MassTreeTest, ModelFindsItsLampsAndStandsAtTheLine) {
    ASSERT_NE(model->getGeometry(), nullptr);
    EXPECT_STREQ(model->getGeometry()->NameString(), "Track::_xmasTreeGeometryNodeSPtr");
    EXPECT_EQ(model->getGeometry()->GetTranslate().y, 39.2f);
    // All four sets need a node for each lamp, and each starts culled, which is the dark state
    // litCount expects.
    for (const TreeLampSet* set : {&model->frontLeft, &model->frontRight, &model->rearLeft, &model->rearRight})
        for (const auto& lamp : set->lamps) {
            ASSERT_NE(lamp.node, nullptr);
            EXPECT_TRUE(lamp.node->GetAppCulled());
        }
    EXPECT_STREQ(model->rearRight.lamps[6].node->NameString(), "VykRed_RR_On");
    EXPECT_EQ(model->lightEventKind, VykReplay::ReplayBuffer::typeIdOf("LightEventPacket"));
}

TEST_F(MassTreeTest, AmberMessageLightsOneLaneAndRecordsThreeLamps) {
    model->recording = true;
    lamps(2, 0, 1);
    EXPECT_EQ(litCount(model->frontLeft), 3);
    EXPECT_EQ(litCount(model->rearLeft), 3);
    EXPECT_EQ(litCount(model->frontRight), 0);
    // One packet stands for a lamp on both faces: code 2 lights lamps 2, 3 and 4 front and rear,
    // six nodes in all, but records three pairs.
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {4, 1}}));
    lamps(2, 0, 2);  // any value but 1 is off
    EXPECT_EQ(litCount(model->frontLeft), 0);
    lamps(8, 0, 1);
    for (const TreeLampSet* set : {&model->frontLeft, &model->frontRight, &model->rearLeft, &model->rearRight})
        EXPECT_EQ(litCount(*set), 7);
    // The six are the three lamps switched on and the same three switched off, so an off message
    // is recorded too.
    EXPECT_EQ(records().size(), 6u) << "code 8 records nothing";
    lamps(8, 0, 0);
    EXPECT_EQ(litCount(model->frontRight), 0);
}

// A lamp message of a lane other than 0 and 1 was recorded as lane 0 and lit the left lane's
// lamp when the replay played it back.
TEST_F(MassTreeTest, LampOfAnotherLaneRecordedAsLaneZeroAndReplayedOnTheLeft) {
    model->recording = true;
    for (int lane : {2, -1, 7}) {
        lamps(6, lane, 1);
        lamps(2, lane, 1);
    }
    EXPECT_TRUE(records().empty());
    for (const TreeLampSet* set : {&model->frontLeft, &model->frontRight, &model->rearLeft, &model->rearRight})
        EXPECT_EQ(litCount(*set), 0);
    // The control case: a valid lane with recording still on gives a packet, so the empty list
    // above comes from the lanes and not from recording being idle. Code 6 is stored as lamp index
    // 5.
    lamps(6, 1, 1);
    ASSERT_EQ(records(), (std::vector<std::pair<int, int>>{{5, 1}}));
    EXPECT_EQ(litCount(model->frontRight), 1);
}

TEST_F(MassTreeTest, BaseIsLaidAtTheFirstRecord) {
    master->advance(12.5f);
    model->recording = true;
    model->record(nullptr);
    EXPECT_TRUE(model->hasRecordBase());
    // Ticks are 1/10000 s: 12.5 s gives 125000.
    EXPECT_EQ(model->getRecordBase(), 125000);
    const auto& packets = model->getReplayBuffer()->getPackets();
    ASSERT_EQ(packets.size(), 1u);
    const auto* base = dynamic_cast<const VykVORNX::ReplayPacketTimeOffset*>(packets.begin()->second);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->baseTime, 125000);
    EXPECT_EQ(packets.begin()->first, 0u);
    // No time has passed since the base, so this lamp also gets tick 0 and sits behind the base in
    // the map.
    lamps(6, 1, 1);
    EXPECT_EQ(std::prev(packets.end())->first, 0u);
    master->advance(0.25f);
    lamps(7, 1, 1);
    // Packet times count from the base: 0.25 s later is 2500, not 127500.
    EXPECT_EQ(std::prev(packets.end())->first, 2500u);
    EXPECT_EQ(std::prev(packets.end())->second->size, 23) << "header and nine bytes";
}

// Ticks taken in single precision were 2 ticks apart past about 1677 s.
TEST_F(MassTreeTest, ReplayTicksInSinglePrecisionCoarseAfter1677s) {
    master->advance(1800.0001f);
    model->recording = true;
    model->record(nullptr);
    const float elapsed = raceClock->getElapsed();
    EXPECT_EQ(model->getRecordBase(), static_cast<std::int64_t>(static_cast<double>(elapsed) * 10000.0));
    // The float nearest 1800.0001 is about 1800.00012. Times 10000 that is 18000001.2, which a
    // double truncates to 18000001, while a float, spaced 2 apart above 2^24 = 16777216, rounds it
    // to 18000002.
    EXPECT_NE(model->getRecordBase(), static_cast<std::int64_t>(elapsed * 10000.0f));
}

// A base laid at clock 0 used to read as "no base", so the next record laid a second one.
TEST_F(MassTreeTest, RecordBaseZeroAlsoMeaningNoBase) {
    model->recording = true;
    model->record(nullptr);
    // Having a base is tracked apart from its value, so 0 is a valid base.
    EXPECT_TRUE(model->hasRecordBase());
    EXPECT_EQ(model->getRecordBase(), 0);
    lamps(0, 0, 1);
    EXPECT_EQ(model->getReplayBuffer()->getPackets().size(), 2u) << "one base and one lamp";
}

TEST_F(MassTreeTest, PlaybackPostsTheRecordedLampsOnce) {
    model->recording = true;
    // This lays the base at clock 0 without a record call. The later messages, 0.4 s on, fall at
    // tick 4000.
    lamps(2, 1, 1);
    master->advance(0.4f);
    lamps(2, 1, 0);
    lamps(6, 1, 1);
    // Darkens the tree so that lamps found lit below were lit by playback.
    model->allLampsOff();
    TrackTest::Recorder recorder;
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->subscribe(&recorder, VORNXMessage::kRace, 2);
    model->playback(0);
    EXPECT_TRUE(recorder.messages.empty());
    model->playback(100);
    std::vector<int> codes;
    for (const VORNXMessage& m : recorder.messages)
        codes.push_back(m.code);
    // Playback posts one message per recorded lamp, with codes 3, 4 and 5 for lamps 2, 3 and 4,
    // rather than the original code 2.
    EXPECT_EQ(codes, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(litCount(model->frontRight), 3);
    model->playback(100);
    EXPECT_EQ(recorder.messages.size(), 3u) << "until equal to the last position plays nothing";
    model->playback(3999);
    EXPECT_FALSE(model->frontRight.lamps[5].isLit());
    model->playback(4000);
    EXPECT_TRUE(model->frontRight.lamps[5].isLit()) << "a lamp plays at the position of its own tick";
    model->playback(10000);
    EXPECT_EQ(litCount(model->frontRight), 1);
    EXPECT_TRUE(model->frontRight.lamps[5].isLit());
    // Playback has cleared the flag set at the top; its messages go through the same router that
    // feeds recording.
    EXPECT_FALSE(model->recording);
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->unsubscribe(&recorder);
}

TEST_F(MassTreeTest, MissingModelStillHandlesMessages) {
    // With no subsystem during construction the tree gets no model. It is created again afterwards
    // so that TearDown has one to destroy.
    VykResource::ResourceSubsystem::destroySingleton();
    VORNXMassTree none("Tree\\StartingLight2.qmf", nullptr);
    registry = VykResource::ResourceSubsystem::createSingleton();
    EXPECT_EQ(none.getGeometry(), nullptr);
    none.recording = true;
    lamps(6, 0, 1);
    EXPECT_FALSE(none.frontLeft.lamps[5].isLit());
    // The base and one lamp: recording does not depend on the lamp having a node.
    EXPECT_EQ(none.getReplayBuffer()->getPackets().size(), 2u);
}

TEST_F(MassTreeTest, NetworkReportGoesOutForTheHumanLaneInASession) {
    host.multiplayer = true;
    host.humanLane = 1;
    lamps(1, 1, 1);
    lamps(1, 0, 1);
    ASSERT_EQ(host.treeLights.size(), 1u);
    // Lane 0 is not reported because the human drives lane 1. The pair holds the lane and a bit
    // mask, where code 1 sets bit 1.
    EXPECT_EQ(host.treeLights[0], (std::pair<int, unsigned>{1, 0b10u}));
}

// A headless race start: the sample track built from its files, two cars on the grid, the light
// tree on a fake race clock with the real message router, the tree model's lamps and replay
// records, and the replay playing the same lamps back.

#include "core/events/vornx_message_router.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/scene/test_controller.h"
#include "platform/clock/fake_clock.h"
#include "files/xml.h"
#include "track/vornx_mass_tree.h"
#include "track_builder/strip_content.h"
#include "track_world.h"
#include "tree_fixture.h"

using VykVORNX::Tree;
using VykVORNX::VORNXMessage;

namespace {

class RaceStartTest : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        implementation = std::make_unique<VykTime::LinuxMasterClockImplementation>(fakeClock);
        master = std::make_unique<VykTime::MasterClock>(*implementation);
        raceClock = VykTime::TimerFactory::createClock(master.get());
        master->start();
        raceClock->start();
        host.clock = raceClock;
        host.humanLane = 0;
        // The sample strip as the content builder makes it.
        VykFile::Xml xml;
        ASSERT_TRUE(xml.parseText(VykTrackBuilder::makeStripDescription().c_str()));
        trackData = *VykResource::readTrackData(xml);
        sectors = VykTrackBuilder::makeStripSectors();
        paths = VykTrackBuilder::makeStripPaths();
        registry->registerLoader([](const std::string& name) -> VykResource::Resource* {
            if (name.find("startinglight2") != std::string::npos)
                return new TrackTest::TreeSceneResource(name, VykTrackBuilder::makeTreeModel());
            if (name.find("_sky") != std::string::npos)
                return new TrackTest::TreeSceneResource(name, VykTrackBuilder::makeSkyModel(VykTrackBuilder::harborFlats()));
            if (name.find("_vista") != std::string::npos)
                return new TrackTest::TreeSceneResource(name, VykTrackBuilder::makeVistaModel(VykTrackBuilder::harborFlats()));
            if (name.find("harborflats") != std::string::npos)
                return new TrackTest::TreeSceneResource(name, VykTrackBuilder::makeStripScene());
            if (name.find("layout") != std::string::npos)
                return new TrackTest::TreeSceneResource(name, VykTrackBuilder::makePitLayout());
            return nullptr;
        }, "qmf");
        router = VykVORNX::VORNXMessageRouter::getSingletonPtr();
        router->subscribe(&recorder, VORNXMessage::kRace, Tree::kTreeLamps);
    }
    void TearDown() override {
        tree.reset();
        router->unsubscribe(&recorder);
        VykVORNX::Track::destroySingleton();
        VykTime::TimerFactory::destroyClock(raceClock);
        VykTime::TimerFactory::deleteQueuedTimers();
        master.reset();
        implementation.reset();
        TrackTest::TrackWorld::TearDown();
    }
    void beam(std::uint16_t code, int lane, float time) {
        VORNXMessage message;
        message.category = VORNXMessage::kRace;
        message.type = Tree::kLineCrossing;
        message.code = code;
        message.lane = lane;
        message.time = time;
        router->postMessage(message, 1);
    }
    // Ticks of 1/100 s, the tree ticking after each.
    void runFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i) {
            master->advance(0.01f);
            tree->tick();
        }
    }

    VykPlatform::FakeClock fakeClock;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> implementation;
    std::unique_ptr<VykTime::MasterClock> master;
    VykTime::Clock* raceClock = nullptr;
    VykVORNX::VORNXMessageRouter* router = nullptr;
    TrackTest::FakeTreeHost host;
    TrackTest::Recorder recorder;
    std::unique_ptr<Tree> tree;
};

} // namespace

TEST_F(RaceStartTest, TwoCarsStageAndTheTreeRunsAmbersThenGreenAndReplaysTheSameLamps) {
    // Build the track: scene, then the analyzer (the fixture's ground), then the course model.
    VykVORNX::Track* track = makeTrack();
    track->setTreeHost(&host);
    track->loadScene();
    ASSERT_TRUE(track->buildCourseModel());
    ASSERT_TRUE(track->buildDrivePaths());
    VykVORNX::VORNXMassTree* model = track->getTreeModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->getGeometry(), nullptr);
    // Two cars on the first grid row, side by side on the ground.
    const QmPoint3 left = track->getStartingGridPoint(0);
    const QmPoint3 right = track->getStartingGridPoint(1);
    EXPECT_EQ(left.z, 0.5f);
    EXPECT_EQ(left.y, right.y);
    EXPECT_NEAR(std::fabs(left.x - right.x), 30.0f, 1e-3f);  // the two lanes, 15 ft either side
    EXPECT_LT(left.y, 0.0f) << "behind the start line";

    tree = std::make_unique<Tree>(host);
    model->recording = true;
    model->record(nullptr);  // the cars' ignition reset lays the replay base
    tree->arm();
    for (int lane : {0, 1}) {
        beam(Tree::kPrestageBeam, lane, 0.0f);
        beam(Tree::kStageBeam, lane, 0.0f);
    }
    runFor(0.85f);  // staged longer than 0.8 s: the tree starts
    ASSERT_TRUE(tree->isDelayRunning(0));
    recorder.messages.clear();
    runFor(1.5f);
    // Ambers 1.0 s after the start, green 0.4 s later, on both lanes.
    std::vector<std::pair<int, float>> lamps;  // code, time
    for (const VORNXMessage& m : recorder.messages)
        if (m.value0 == 1)
            lamps.emplace_back(m.code, VORNXMessage::wordToFloat(m.value1));
    ASSERT_EQ(lamps.size(), 4u);
    EXPECT_EQ(lamps[0].first, Tree::kLampAmbers);
    EXPECT_EQ(lamps[2].first, Tree::kLampGreen);
    EXPECT_NEAR(lamps[0].second, 0.81f + 1.0f, 0.015f);
    EXPECT_NEAR(lamps[2].second - lamps[0].second, 0.4f, 0.015f);
    EXPECT_TRUE(tree->areActiveLanesGreen());
    EXPECT_TRUE(model->frontLeft.lamps[5].isLit());
    EXPECT_TRUE(model->rearRight.lamps[5].isLit());
    EXPECT_FALSE(model->frontLeft.lamps[2].isLit());

    // The replay: pre-stage, stage, three ambers on, ambers off, green, per lane.
    std::vector<int> recorded;
    for (const auto& [time, packet] : model->getReplayBuffer()->getPackets())
        if (const auto* lamp = dynamic_cast<const VykVORNX::ReplayPacketTreeMessage*>(packet))
            if (lamp->lane == 0)
                recorded.push_back(lamp->lamp * 10 + lamp->state);
    EXPECT_EQ(recorded, (std::vector<int>{1, 11, 21, 31, 41, 20, 30, 40, 51}));
    // Playing it back lights the same lamps.
    struct Snapshot {
        unsigned fl, fr, rl, rr;
        bool operator==(const Snapshot&) const = default;
    };
    const Snapshot live{model->frontLeft.bits(), model->frontRight.bits(), model->rearLeft.bits(), model->rearRight.bits()};
    model->allLampsOff();
    EXPECT_EQ(model->frontLeft.bits(), 0u);
    model->playback(0xFFFFFFFFu);
    const Snapshot replayed{model->frontLeft.bits(), model->frontRight.bits(), model->rearLeft.bits(),
                            model->rearRight.bits()};
    EXPECT_EQ(replayed, live);
    // Resetting the tree puts every lamp of the model out.
    tree->reset();
    EXPECT_EQ(model->frontLeft.bits() | model->frontRight.bits(), 0u);
}

TEST_F(RaceStartTest, CourseDrawingShowsUnderTheStaticObjects) {
    VykVORNX::Track* track = makeTrack();
    track->setTreeHost(&host);
    track->update(raceClock);  // before the scene: nothing to update
    track->loadScene();
    ASSERT_TRUE(track->buildCourseModel());
    QmNode* statics = track->getStaticObjectsNode();
    track->showCourseGeometry(true);
    ASSERT_EQ(statics->GetArrayCount(), 1u);
    EXPECT_STREQ(statics->GetAt(0)->NameString(), "Track::_courseGeometryNodeSPtr");
    EXPECT_GT(static_cast<QmNode*>(statics->GetAt(0))->GetArrayCount(), 0u);
    track->showCourseGeometry(true);  // already shown
    EXPECT_EQ(statics->GetArrayCount(), 1u);
    track->showCourseGeometry(false);
    EXPECT_EQ(statics->GetAt(0), nullptr);
    EXPECT_FALSE(track->isCourseGeometryShown());
}

// The moving objects (cars, tow vehicles) and the lit scene are animated by the track's update at
// the race view's clock, while that clock runs; without a clock (the drive-line editor) or with
// it stopped (a paused race or replay) they stand still.
TEST_F(RaceStartTest, UpdateAnimatesTheMovingObjectsAndTheLitSceneAtTheRaceClocksTime) {
    VykVORNX::Track* track = makeTrack();
    track->loadScene();
    auto* litScene = dynamic_cast<QmNode*>(track->getLitScene().Get());
    ASSERT_NE(litScene, nullptr);
    QmRef<QmNode> car = new QmNode;
    QmRef<QmNode> flag = new QmNode;
    auto* carController = new QmTestController;
    auto* flagController = new QmTestController;
    carController->SetTarget(car);
    flagController->SetTarget(flag);
    track->attachDynamicObject(car);
    litScene->AddChild(flag);
    const auto updates = [&] { return std::pair{carController->m_iUpdates, flagController->m_iUpdates}; };
    master->advance(0.05f);
    const auto before = updates();
    track->update(nullptr);
    EXPECT_EQ(updates(), before) << "no race clock";
    raceClock->stop();
    master->advance(0.05f);
    track->update(raceClock);
    EXPECT_EQ(updates(), before) << "a stopped race clock";
    raceClock->start();
    master->advance(0.05f);
    track->update(raceClock);
    EXPECT_EQ(updates(), std::pair(before.first + 1, before.second + 1));
    EXPECT_FLOAT_EQ(carController->m_fLastUpdate, raceClock->getElapsed());
    EXPECT_FLOAT_EQ(flagController->m_fLastUpdate, raceClock->getElapsed());
    EXPECT_FLOAT_EQ(raceClock->getElapsed(), 0.1f) << "the race clock's own time, not the master's";
    litScene->RemoveChild(flag);
    track->detachDynamicObject(car);
}

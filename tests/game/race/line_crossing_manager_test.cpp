// The line-crossing manager on a sample race car: beams to lines and lanes, one message per beam
// edge however many tires cross, the filters, the reset after a start beam, and the crossings of
// a car without a competitor.
#include "game/race/line_crossing_manager.h"

#include "core/events/vornx_message_router.h"
#include "dynamics/vehicle/timing_beam.h"
#include "game/car/sample_race_car.h"
#include "game/race/race_messages.h"

#include <gtest/gtest.h>

namespace RM = VykVORNX::RaceMessage;
using VykVORNX::VORNXMessage;

namespace {

struct Posted : VykVORNX::VORNXMessageConsumer {
    void handleMessage(const VORNXMessage& m) override { messages.push_back(m); }
    std::vector<VORNXMessage> messages;
};

class LineCrossingTest : public ::testing::Test {
protected:
    void SetUp() override {
        router = VykVORNX::VORNXMessageRouter::getSingletonPtr();
        router->subscribe(&posted, RM::RACE, RM::LINE_CROSSING);
        competitor.raceCar = made.car.get();
        competitor.lane = 0;
        made.advance(0.5f);
    }
    void TearDown() override { router->unsubscribe(&posted); }
    // A crossing of beam `type` by tire `tire` (0 LF, 1 RF, 2 LR, 3 RR, -1 the body).
    void cross(int type, int tire, bool broken, float offset = 0.0f, int direction = VykDynamics::kDownTrack,
               VykDynamics::BaseCarInterface* car = nullptr) {
        VykDynamics::BeamCrossing c;
        c.car = car != nullptr ? car : made.car.get();
        c.tire = tire >= 0 ? made.car->getTire(tire) : nullptr;
        c.offset = offset;
        c.direction = direction;
        c.broken = broken ? 1 : 0;
        VykDynamics::BeamCrossingMessage message(c);
        message.beamType = type;
        manager.handleCrossing(message);
    }

    RaceCarTest::SampleRaceCar made;
    RaceCarTest::FakeCompetitor competitor;
    VykVORNX::VORNXMessageRouter* router = nullptr;
    Posted posted;
    VykLineCrossing::LineCrossingManager manager;
};

TEST_F(LineCrossingTest, BeamTypesBecomeLinesAndLanes) {
    const struct {
        int type, code, lane;
    } cases[] = {{0, 4, 0}, {3, 5, 1}, {5, 6, 1}, {6, 7, 0}, {9, 8, 1}, {10, 10, 0}, {13, 11, 1}, {14, 12, 0}, {16, 13, 0}, {19, 14, 1}};
    for (const auto& c : cases) {
        competitor.lane = c.lane;  // a car on its own lane's line
        posted.messages.clear();
        cross(c.type, 0, true);
        ASSERT_EQ(posted.messages.size(), 1u) << c.type;
        EXPECT_EQ(posted.messages[0].code, c.code) << c.type;
        EXPECT_EQ(posted.messages[0].lane, c.lane) << c.type;
        EXPECT_EQ(posted.messages[0].value0, c.lane) << c.type;
        cross(c.type, 0, false);
    }
    posted.messages.clear();
    cross(20, 0, true);
    EXPECT_TRUE(posted.messages.empty());
}

TEST_F(LineCrossingTest, SeveralTiresGiveOneMessagePerBeamEdge) {
    cross(6, 0, true, 0.004f);
    cross(6, 1, true, 0.005f);
    cross(6, 0, false, 0.006f);
    cross(6, 1, false, 0.007f);
    cross(6, 2, true, 0.008f);
    cross(6, 3, true);
    ASSERT_EQ(posted.messages.size(), 3u);
    EXPECT_EQ(posted.messages[0].value1, RM::BROKEN);
    EXPECT_EQ(posted.messages[0].value2, 0);  // the first tire in
    EXPECT_EQ(posted.messages[1].value1, RM::CONNECTED);
    EXPECT_EQ(posted.messages[1].value2, 1);  // the last tire out
    EXPECT_EQ(posted.messages[2].value2, 2);  // the rear pair: a second broken edge
    // The exact moment: the car clock's time less its step plus the offset.
    VykTime::Clock* clock = made.car->getClock();
    EXPECT_FLOAT_EQ(posted.messages[0].time, clock->getElapsed() - clock->getStep() + 0.004f);
    EXPECT_EQ(manager.getCount(0, RM::LINE_60FT), 2);
}

TEST_F(LineCrossingTest, TheBodyCountsDownTrackButNotAtTheStartingBeams) {
    cross(2, -1, true);
    EXPECT_TRUE(posted.messages.empty());
    cross(12, -1, true);
    ASSERT_EQ(posted.messages.size(), 1u);
    EXPECT_EQ(posted.messages[0].value2, RM::BODY);
}

TEST_F(LineCrossingTest, AnotherLanesLineCountsOnlyAtTheCentreLine) {
    cross(7, 0, true);  // the right lane's 60 ft
    EXPECT_TRUE(posted.messages.empty());
    cross(19, 0, true);  // the right side of the centre line
    ASSERT_EQ(posted.messages.size(), 1u);
    EXPECT_EQ(posted.messages[0].lane, 1);
    EXPECT_EQ(posted.messages[0].value0, 0);
}

TEST_F(LineCrossingTest, AConnectedEdgeWithoutABrokenOneIsPostedAndAStartBeamClearsTheDowntrackCounts) {
    cross(6, 0, false);
    ASSERT_EQ(posted.messages.size(), 1u);
    cross(6, 0, true);
    cross(6, 1, true);
    EXPECT_EQ(manager.getCount(0, RM::LINE_60FT), 2);
    cross(2, 0, true);  // the stage beam
    EXPECT_EQ(manager.getCount(0, RM::LINE_60FT), 0);
    EXPECT_EQ(manager.getCount(0, RM::STAGE_BEAM), 1);
    manager.reset();
    EXPECT_EQ(manager.getCount(0, RM::STAGE_BEAM), 0);
}

TEST_F(LineCrossingTest, DirectionAndOrientationAreReported) {
    cross(16, 0, true, 0.0f, VykDynamics::kUpTrack);
    ASSERT_EQ(posted.messages.size(), 1u);
    EXPECT_EQ(posted.messages[0].value3, RM::UP_TRACK);
    made.car->setHeading(3.0f);  // pointing back up the strip
    cross(14, 2, true);
    ASSERT_EQ(posted.messages.size(), 2u);
    EXPECT_EQ(posted.messages[1].value4, RM::UP_TRACK);
}

// A tow vehicle or any car without a competitor in lane 0 or 1 used to pass every filter, and
// the marshal then judged its crossings as the right lane's car.
TEST_F(LineCrossingTest, ACarWithoutACompetitorLaneIsNotPosted) {
    competitor.raceCar = nullptr;
    cross(6, 0, true);
    cross(19, 0, true);
    EXPECT_TRUE(posted.messages.empty());
    EXPECT_EQ(manager.getCount(0, RM::LINE_60FT), 0);
}

} // namespace

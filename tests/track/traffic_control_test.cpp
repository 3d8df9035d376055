/*
 * Exercises a TrafficControl taken from a track that the fixture builds anew for each test. Tests
 * name a token point either by zone and entry or by path and point number, and check that the two
 * agree. Control goes through accessATP, where action 0 closes an entry's token and action 2 asks
 * whether it is closed; zone 0 stands for the static s_allClosed flag instead of a point. The
 * later tests follow distances along linked points to see where cars are placed.
 */
#include "track/traffic_control.h"

#include "core/math/hermite3_bspline.h"
#include "dynamics/support/fake_car.h"
#include "support/error_text.h"
#include "track/drive_line_point.h"
#include "track/path.h"
#include "track_world.h"

#include <cmath>

using VykVORNX::TrafficControl;
using VykVORNX::Track;

namespace {

class TrafficControlTest : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        track = buildTrack();
        control = track->getTrafficControl();
    }
    // Neither number is checked here, so a test must name a point that exists in the paths it
    // built.
    VykTrack::DriveLinePoint* point(int path, int k) const { return track->getPath(path)->getPoints()[k]; }

    Track* track = nullptr;
    // Belongs to the track built in SetUp. Tests that destroy and rebuild the track ask the new
    // one for its control instead of using this pointer.
    TrafficControl* control = nullptr;
};

} // namespace

TEST_F(TrafficControlTest, ZonesResolveToTheirPathPoints) {
    EXPECT_EQ(control->getZonePoint(1, 1), nullptr) << "not resolved before first use";
    // Zone points are looked up on first access. This query names no zone point, yet it is enough
    // to fill the table for the rows below.
    control->accessATP(0, 0, 2);
    // Each row pairs a zone entry with the path point it must be: {1, 4, 6, 10} says zone 1 entry
    // 4 is point 10 of path 6. Both entries of zone 8 name the same point.
    const struct {
        int zone, index, path, k;
    } rows[] = {{1, 1, 3, 10}, {1, 4, 6, 10}, {1, 5, 3, 9}, {1, 29, 3, 3}, {1, 32, 6, 3}, {2, 100, 3, 11},
                {2, 103, 6, 11}, {4, 0, 7, 4},  {4, 1, 8, 4},  {7, 0, 9, 1},  {7, 1, 10, 1}, {8, 0, 10, 2},
                {8, 1, 10, 2},  {9, 0, 2, 4},  {9, 1, 1, 4}};
    for (const auto& row : rows)
        EXPECT_EQ(control->getZonePoint(row.zone, row.index), point(row.path, row.k)) << row.zone << "/" << row.index;
    for (int zone : {3, 5, 6, 10, 11})
        EXPECT_EQ(control->getZonePoint(zone, 100), nullptr) << zone;
    // Numbers outside the built paths answer null instead of failing.
    EXPECT_EQ(TrafficControl::getPathPoint(0, 40), nullptr);
    EXPECT_EQ(TrafficControl::getPathPoint(11, 0), nullptr);
}

TEST_F(TrafficControlTest, AccessActsOnTheEntriesAndRefusesOthers) {
    // An entry that a zone lacks is refused with false, not an error. These sit just outside valid
    // numbers: zone 1 has an entry 32 and zone 2 an entry 100.
    EXPECT_FALSE(control->accessATP(1, 33, 0));
    EXPECT_FALSE(control->accessATP(2, 99, 0));
    EXPECT_FALSE(control->accessATP(11, 0, 0));
    EXPECT_TRUE(control->accessATP(5, 7, 0));
    EXPECT_TRUE(point(0, 27)->isTokenClosed());
    EXPECT_TRUE(control->accessATP(8, 1, 0));
    // Closing entry 1 is seen through entry 0, because the token belongs to the point and not to
    // the entry.
    EXPECT_TRUE(control->accessATP(8, 0, 2)) << "entries 0 and 1 share a point";
    EXPECT_TRUE(control->accessATP(3, 102, 0));
    EXPECT_TRUE(point(5, 12)->isTokenClosed());
    EXPECT_FALSE(control->accessATP(4, 0, 3));
    EXPECT_TRUE(control->accessATP(0, 0, 1));
    EXPECT_FALSE(VykTrack::AuthorityToProceedToken::s_allClosed);
    EXPECT_FALSE(control->accessATP(0, 0, 2));
    // The range of actions depends on the zone: 3 is an error for zone 0, while zone 4 took it
    // above and only answered false.
    for (const auto& [zone, action] : {std::pair{0, 3}, std::pair{4, 4}, std::pair{5, -1}}) {
        try {
            control->accessATP(zone, 0, action);
            // ADD_FAILURE lets the loop go on to the remaining pairs, where FAIL would leave the
            // test.
            ADD_FAILURE() << zone << "/" << action;
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), "TrafficControl::accessATP: Bad action value");
        }
    }
}

TEST_F(TrafficControlTest, RaceStartClosesZonesTwoToFiveAndEightToTenButNotOneSixOrSeven) {
    control->restartStartArea();
    // Lowers s_allClosed, so the rows are read with the overall flag down.
    control->accessATP(0, 0, 1);
    const struct {
        int zone, index;
        bool closed;
    } rows[] = {{2, 100, true}, {2, 103, true}, {3, 101, true}, {4, 0, true},  {4, 1, true},  {5, 0, true},
                {8, 0, true},   {9, 0, true},   {9, 1, true},   {10, 0, true}, {6, 0, false}, {7, 0, false},
                {7, 1, false},  {1, 1, false}};
    // Action 2 only asks, so the order of the rows does not matter.
    for (const auto& row : rows)
        EXPECT_EQ(control->accessATP(row.zone, row.index, 2), row.closed) << row.zone << "/" << row.index;
    EXPECT_FALSE(VykTrack::AuthorityToProceedToken::s_allClosed);
}

TEST_F(TrafficControlTest, CheckZonesClosesTokensThatAreOut) {
    // The flag is static and could keep a value from an earlier test; the token requests below
    // should not depend on that.
    VykTrack::AuthorityToProceedToken::s_allClosed = false;
    // Only the address counts: it identifies who holds the token.
    int holder = 0;
    VykTrack::DriveLinePoint* pit = point(3, 11);
    ASSERT_TRUE(pit->requestToken(&holder, VykTrack::TokenKey()));
    // A nonzero value shows that the token really is out; otherwise the closing checked below
    // would prove nothing.
    ASSERT_NE(pit->getToken(&holder).value, 0u);
    // The answer concerns zone 4 entry 1 alone, which is point 4 of path 8. The pit token is
    // closed by this call even though the answer is false.
    EXPECT_FALSE(control->checkZones()) << "zone 4 entry 1 not out";
    EXPECT_TRUE(pit->isTokenClosed());
    VykTrack::DriveLinePoint* last = point(8, 4);
    ASSERT_TRUE(last->requestToken(&holder, VykTrack::TokenKey()));
    ASSERT_NE(last->getToken(&holder).value, 0u);
    EXPECT_TRUE(control->checkZones());
    EXPECT_TRUE(last->isTokenClosed());
    // Once closed, the last point still counts, so a repeated check stays true.
    EXPECT_TRUE(control->checkZones());
}

TEST_F(TrafficControlTest, CheckZonesWithoutZoneFourEntryOne) {
    // The old track has to go before the path list is cut, since the zones are looked up in the
    // track built from it.
    Track::destroySingleton();
    paths.paths.resize(8);  // paths 0 to 7: no path 8
    track = buildTrack();
    EXPECT_FALSE(track->getTrafficControl()->checkZones());
}

// The forward walk used to answer the full spline length, placing cars at the next point.
TEST_F(TrafficControlTest, WalkAnswersTheRemainderInBothDirections) {
    VykTrack::DriveLinePoint* start = point(0, 10);  // y = 200, splines 20 ft long
    const struct {
        float distance;
        int reached;
        float remainder;
    } rows[] = {{0.0f, 10, 20.0f}, {-5.0f, 10, 15.0f}, {-25.0f, 9, 15.0f}, {13.0f, 11, 13.0f}, {45.0f, 13, 5.0f}};
    for (const auto& row : rows) {
        // The walk takes the distance by reference and overwrites it with the position on the
        // spline into the reached point. For -25: 20 - 25 = -5, so it steps back to point 9 and 20
        // - 5 leaves 15. For 45: two whole splines use up 40, leaving 5 on the one into point 13.
        float distance = row.distance;
        VykTrack::DriveLinePoint* reached = TrafficControl::walkAlongPath(start, distance, true);
        EXPECT_EQ(reached, point(0, row.reached)) << row.distance;
        EXPECT_NEAR(distance, row.remainder, 1e-3f) << row.distance;
    }
}

// Walks used to follow a null link; a missing zone-7 point was dereferenced.
TEST_F(TrafficControlTest, WalksFollowingANullLinkAndAMissingZoneSevenPoint) {
    VykTrack::DriveLinePoint* start = point(0, 10);
    VykTrack::DriveLinePoint* before = start->getPrevious();
    start->setPrevious(nullptr);
    // Longer than the 20 ft spline into the point, so the walk has to ask for the previous link.
    float distance = -30.0f;
    EXPECT_EQ(TrafficControl::walkAlongPath(start, distance, true), nullptr);
    start->setPrevious(before);
    VykTrack::DriveLinePoint* after = start->getNext();
    start->setNext(nullptr);
    // Set again because the walk writes to its distance argument.
    distance = 30.0f;
    EXPECT_EQ(TrafficControl::walkAlongPath(start, distance, true), nullptr);
    start->setNext(after);

    Track::destroySingleton();
    paths.paths.resize(9);  // no paths 9 and 10: zone 7 is empty
    track = buildTrack();
    QmPoint3 position(1, 2, 3);
    float heading = 7.0f;
    EXPECT_FALSE(track->getTrafficControl()->getStagingTarget(nullptr, nullptr, 7, 0, position, heading));
    // A failed lookup leaves the caller's position as it was.
    EXPECT_EQ(position, QmPoint3(1, 2, 3));
}

TEST_F(TrafficControlTest, CarBehindALeadIsPlacedByTheStagingRule) {
    VykDynamicsTest::FakeCar lead;
    VykDynamicsTest::FakeCar car;
    lead.wheelbase = 20.0f;
    car.wheelbase = 25.0f;
    // At distance 0 from main point 30 (y = 600): centre at -44.568 ft, front -32.068, rear -57.068.
    QmPoint3 position;
    // Starts away from zero, so the zero expected below has to be written by the call.
    float heading = 1.0f;
    ASSERT_TRUE(TrafficControl::placeAlongPath(&lead, &car, point(0, 30), true, 0.0f, position, heading));
    // Half the lead's wheelbase, the hitch, the gap for a car over 24 ft and the spacing: 10 +
    // 8.908 + 21.66 + 4 = 44.568.
    EXPECT_NEAR(position.y, 600.0f - 44.568f, 2e-3f);
    EXPECT_NEAR(position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(heading, 0.0f, 1e-5f);
    // Without a lead: the spot itself, heading from 0.1 ft behind it.
    ASSERT_TRUE(TrafficControl::placeAlongPath(nullptr, nullptr, point(0, 30), true, -10.0f, position, heading));
    // Halfway between the spot at 590 and the place 0.1 ft behind it at 589.9.
    EXPECT_NEAR(position.y, 590.0f - 0.05f, 2e-3f);
}

TEST_F(TrafficControlTest, StagingTargetsByZone) {
    VykDynamicsTest::FakeCar ahead;
    VykDynamicsTest::FakeCar car;
    ahead.wheelbase = 20.0f;
    car.wheelbase = 20.0f;
    QmPoint3 position;
    float heading = 1.0f;
    EXPECT_TRUE(control->getStagingTarget(&ahead, &car, 4, 1, position, heading));
    EXPECT_EQ(position.x, 15.0f);
    EXPECT_EQ(heading, 0.0f);
    EXPECT_FALSE(control->getStagingTarget(&ahead, &car, 5, 0, position, heading));
    // Zone 5 gives no target but does clear the position, unlike the empty zone 7 above, which
    // leaves it alone.
    EXPECT_EQ(position, QmPoint3(0, 0, 0));
    float distance = 0.0f;
    EXPECT_EQ(control->findZonePointAhead(&car, &ahead, 3, 100, distance), nullptr);
    EXPECT_EQ(distance, 0.0f);
    EXPECT_NE(control->findZonePointAhead(&car, &ahead, 9, 0, distance), nullptr);
}

// A pair reset to its pit point stands on the spline into that point, whatever the length of the
// car it tows, so the point's closed token holds the truck until its tow begins; the car keeps its
// hitch distance behind the truck. Past the point, a dragster's truck asked for the next point's
// open token and pulled the car out of the pits.
TEST_F(TrafficControlTest, APairOnItsPitPointStandsShortOfItWhateverTheCarsLength) {
    VykDynamicsTest::FakeCar tow;
    tow.wheelbase = 18.0f;
    // One length below the 24 ft limit where the gap changes, and two above it.
    for (float carWheelbase : {9.0f, 25.0f, 40.0f}) {
        SCOPED_TRACE(carWheelbase);
        VykDynamicsTest::FakeCar car;
        car.wheelbase = carWheelbase;
        for (int side : {0, 1}) {
            float distance = 0.0f;
            VykTrack::DriveLinePoint* reached = control->findZonePointAhead(&tow, &car, 9, side, distance);
            ASSERT_EQ(reached, control->getZonePoint(9, side));
            VykMath::Hermite3BSpline* spline = reached->getMainSpline();
            ASSERT_NE(spline, nullptr);
            EXPECT_LT(spline->getParameterAtDistance(distance), 0.999f) << "short of the point";
            // The car behind at the hitch distance: half the truck, the hitch, the car's gap and the spacing.
            QmPoint3 carAt;
            float heading = 0.0f;
            ASSERT_TRUE(control->getStagingTarget(&tow, &car, 9, side, carAt, heading));
            const QmPoint3 towAt = spline->getPosition(spline->getParameterAtDistance(distance));
            // For a 9 ft car the sum below is 9 + 8.908 + 8.54 + 4 = 30.448; for a 25 ft car it is
            // 43.568.
            const float gap = carWheelbase > 24.0f ? 21.66f : 8.54f;
            EXPECT_NEAR((towAt - carAt).Length(), 9.0f + 8.908f + gap + 4.0f, 0.5f);
        }
    }
}

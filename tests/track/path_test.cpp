#include "track/path.h"

#include "core/error.h"
#include "support/error_text.h"
#include "track/course.h"
#include "track_fixture.h"

#include <cmath>
#include <sstream>

using TrackTest::straight;
using VykTrack::Course;
using VykTrack::DriveLinePoint;
using VykTrack::Path;

namespace {

class PathTest : public TrackTest::TrackTestBase {
protected:
    void SetUp() override {
        TrackTest::TrackTestBase::SetUp();
        // Flat ground at 2.5 everywhere. The found flag, not the returned height, says whether
        // there is ground.
        analyzer.ground = [](float, float, bool& found) {
            found = true;
            return 2.5f;
        };
    }
    // The z of 99 differs from the ground's 2.5, so a height copied from the record would show.
    // The left wall lies 40 to the left of the point, which later tests use to tell record
    // boundaries from sector ones.
    static VykScript::DRPPath record(std::initializer_list<std::pair<float, float>> points) {
        VykScript::DRPPath path;
        path.id = 7;
        path.name = "Pit";
        path.nextPath = 8;
        for (const auto& [x, y] : points) {
            VykScript::DRPSegment segment;
            segment.targetVelocity = 45;
            segment.alternatePath = 3;
            segment.drivingPoint = VykScript::DRPXYZ(x, y, 99.0f);
            segment.leftWall = VykScript::DRPXYZ(x - 40.0f, y, 99.0f);
            path.segments.push_back(segment);
        }
        return path;
    }
};

} // namespace

TEST_F(PathTest, PointsTakeTheRecordInPlanAndTheGroundInHeight) {
    Path path(record({{0.0f, 10.0f}, {5.0f, 20.0f}, {-5.0f, 30.0f}}));
    const auto& points = path.getPoints();
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i]->getId(), i);
        // The modulo closes the ring: the point after 2 is 0, and the one before 0 is (0 + 2) % 3
        // = 2.
        EXPECT_EQ(points[i]->getNext(), points[(i + 1) % 3]);
        EXPECT_EQ(points[i]->getPrevious(), points[(i + 2) % 3]);
        EXPECT_EQ(points[i]->getPosition().z, 2.5f) << "the record's z is not used";
        EXPECT_EQ(points[i]->getTargetVelocity(), 45.0f);
        EXPECT_EQ(points[i]->getAlternatePathId(), 3);
    }
    // The record's wall, 5 - 40 = -35, is kept while no sector is bound.
    EXPECT_EQ(points[1]->getLeftWall().x, -35.0f);
    EXPECT_TRUE(path.verify());
    EXPECT_TRUE(path.getUngroundedPoints().empty());

    points[2]->setTargetVelocity(59.9f);
    VykScript::DRPPath back;
    path.toDrivingPath(back);
    EXPECT_EQ(back.id, 7u);
    EXPECT_EQ(back.name, "Pit");
    EXPECT_EQ(back.nextPath, 8u);
    // The record holds whole velocities, and 59.9 is cut to 59, not rounded to 60.
    EXPECT_EQ(back.segments[2].targetVelocity, 59u);
    EXPECT_EQ(back.segments[1].drivingPoint.y, 20.0f);
    // The ground height is written back, so a round trip does not restore the record's z of 99.
    EXPECT_EQ(back.segments[1].drivingPoint.z, 2.5f);
}

TEST_F(PathTest, PointsWithoutGroundAreReportedAtTheirMarkerHeight) {
    analyzer.ground = [](float x, float, bool& found) {
        found = x < 100.0f;
        return 1.0f;
    };
    Path path(record({{0.0f, 0.0f}, {150.0f, 0.0f}}));
    ASSERT_EQ(path.getUngroundedPoints().size(), 1u);
    EXPECT_EQ(path.getUngroundedPoints()[0]->getId(), 1u);
    // The 1.0 returned by the ground function is ignored when found is false; the point gets the
    // fixed marker height instead.
    EXPECT_EQ(path.getPoints()[1]->getPosition().z, -200.0f);
}

TEST_F(PathTest, OneSegmentMakesARingOfOneAndEmptyRecordsAreRefused) {
    Path path(record({{0.0f, 0.0f}}));
    DriveLinePoint* only = path.getPoints()[0];
    // A lone point is its own neighbour on both sides. A path is never empty, so both removing
    // that point and building from no segments throw.
    EXPECT_EQ(only->getNext(), only);
    EXPECT_EQ(only->getPrevious(), only);
    EXPECT_THROW(path.removePoint(only), VykError::Error);
    EXPECT_THROW(Path(record({})), VykError::Error);
}

TEST_F(PathTest, AssignSectorsSkipsPointsOffTheCourse) {
    VykScript::SECSectorSet set(1, "Strip", {straight(0, 100), straight(100, 200), straight(200, 300)}, 0);
    Course course(set);
    course.setTrackDistanceCoordinates(QmPoint3(0.0f, 1.0f, 0.0f));
    // The sectors cover y from 0 to 300 in steps of 100, so y picks the sector. The third point
    // has a fitting y of 150 but lies far to the side at x 500.
    Path path(record({{5.0f, 50.0f}, {5.0f, 150.0f}, {500.0f, 150.0f}, {-5.0f, 250.0f}, {0.0f, 260.0f}}));
    path.assignSectors(course);
    const auto& points = path.getPoints();
    EXPECT_EQ(points[0]->getSector(), course.getSectors()[0]);
    EXPECT_EQ(points[1]->getSector(), course.getSectors()[1]);
    EXPECT_EQ(points[2]->getSector(), nullptr);
    EXPECT_EQ(points[3]->getSector(), course.getSectors()[2]);
    EXPECT_EQ(points[4]->getSector(), course.getSectors()[2]);
    // The record had put this wall at 5 - 40 = -35, so -40 shows that it now comes from the
    // sector, taken level with the point at y 150.
    EXPECT_NEAR(points[1]->getLeftWall().x, -40.0f, 1e-4);
    EXPECT_NEAR(points[1]->getLeftWall().y, 150.0f, 1e-3);
    EXPECT_NEAR(points[3]->getRightTrackEdge().x, 20.0f, 1e-4);
    EXPECT_NEAR(points[3]->getCenter().y, 250.0f, 1e-3);
    EXPECT_EQ(points[2]->getLeftWall().x, 460.0f) << "an unbound point keeps the record's boundaries";
}

TEST_F(PathTest, MainSplineChoice) {
    DriveLinePoint here(1u, QmPoint3(0, 0, 0)), main(2u, QmPoint3(1, 2, 0)), alternate(3u, QmPoint3(3, 4, 0)),
        stranger(4u, QmPoint3(5.5f, 6, 0));
    // A null argument counts as the main line, even on a point that has no predecessors.
    EXPECT_TRUE(here.isOnMainSpline(nullptr));
    // Caught by hand because the message text is compared too, which EXPECT_THROW cannot do.
    try {
        here.isOnMainSpline(&stranger);
        ADD_FAILURE() << "no predecessor at all: no error";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e),
                  VykTest::errorText(VykError::Error("Bad point input: not main and not alt. DLP = 1 at (0,0). Input DLP for previous is  DLP = 4 at (5.5,6) ",
                                                     "DriveLinePoint", "isOnMainSpline")));
    }
    here.setPrevious(&main);
    EXPECT_TRUE(here.isOnMainSpline(&main));
    EXPECT_TRUE(here.isOnMainSpline(&stranger)) << "without an alternate predecessor";
    here.setAlternatePrevious(&alternate);
    EXPECT_FALSE(here.isOnMainSpline(&alternate));
    // Once an alternate predecessor is set, the argument has to be one of the two; the same
    // stranger was accepted just before.
    EXPECT_THROW(here.isOnMainSpline(&stranger), VykError::Error);
}

// Tangents from the neighbouring chords: equal chords blend half and half; a short earlier chord
// and a long later one lean towards the shorter; a tangent is held to 0.9 of the segment's chord.
TEST_F(PathTest, FittedTangentsFollowTheChordWeights) {
    EXPECT_FLOAT_EQ(DriveLinePoint::blendWeight(QmPoint3(10, 0, 0), QmPoint3(0, 10, 0)), 0.5f);
    // The ratio of 2000 would put the weight close to 1. A chord this short is given an even blend
    // instead.
    EXPECT_FLOAT_EQ(DriveLinePoint::blendWeight(QmPoint3(0.005f, 0, 0), QmPoint3(0, 10, 0)), 0.5f);
    EXPECT_FLOAT_EQ(DriveLinePoint::blendWeight(QmPoint3(10, 0, 0), QmPoint3(0, 5, 0)), 0.125f);  // r 0.5: r^2/2
    EXPECT_FLOAT_EQ(DriveLinePoint::blendWeight(QmPoint3(5, 0, 0), QmPoint3(0, 10, 0)), 0.875f);  // r 2: 1-1/8
    const QmPoint3 blended = DriveLinePoint::blendDirections(QmPoint3(3, 0, 0), QmPoint3(0, 3, 0));
    EXPECT_NEAR(blended.x, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(blended.y, std::sqrt(0.5), 1e-6);
    // Opposite directions cancel out. The result is a zero vector, not a division by a zero
    // length.
    EXPECT_EQ(DriveLinePoint::blendDirections(QmPoint3(1, 0, 0), QmPoint3(-1, 0, 0)).Length(), 0.0f);
    const QmPoint3 toward = DriveLinePoint::pointToward(QmPoint3(1, 1, 1), QmPoint3(4, 5, 1), 10.0f);
    // The direction (3,4,0) has length 5, so 10 units along it add (6,8) to (1,1). The distance is
    // not limited by the target, which is only 5 away.
    EXPECT_NEAR(toward.x, 7.0f, 1e-5);
    EXPECT_NEAR(toward.y, 9.0f, 1e-5);

    // P0 (0,-10), P1 (0,0), P2 (0,10), P3 (10,10): equal chords, weights 0.5.
    DriveLinePoint p0(0u, QmPoint3(0, -10, 0)), p1(1u, QmPoint3(0, 0, 0)), p2(2u, QmPoint3(0, 10, 0)),
        p3(3u, QmPoint3(10, 10, 0));
    // The start tangent at p1 needs the chord leading into it, which is read through this link.
    p1.setPrevious(&p0);
    VykMath::Hermite3BSpline spline{QmPoint3(), QmPoint3(), QmPoint3(), QmPoint3()};
    // The curve runs from p1 to p2; p3 only supplies the chord that follows, for the end tangent.
    p2.fitSpline(p1, p3, spline);
    // Start tangent (0,10), longer than 0.9 of the 10 ft chord: shortened to (0,9). End tangent
    // 0.5 (0,10) + 0.5 (10,0) = (5,5), 7.07 long: kept. The Hermite curve's midpoint is
    // (P1 + P2) / 2 + (T1 - T2) / 8.
    const QmPoint3 middle = spline.getPosition(0.5f);
    // With T1 = (0,9) and T2 = (5,5) the midpoint is (-0.625, 5.5).
    EXPECT_NEAR(middle.x, (0.0f - 5.0f) / 8.0f, 1e-4);
    EXPECT_NEAR(middle.y, 5.0f + (9.0f - 5.0f) / 8.0f, 1e-4);
    // A long following chord: r = 100/10 = 10, w = 1 - 1/200; T2 = w (0,10) + (1 - w)(100,0) =
    // (0.5, 9.95), 9.96 long: shortened to 9.
    DriveLinePoint far(4u, QmPoint3(100, 10, 0));
    // The same spline object is refitted, so nothing of the first fit may remain in it.
    p2.fitSpline(p1, far, spline);
    const QmPoint3 m2 = spline.getPosition(0.5f);
    // The scale is about 0.9034, which makes T2 about (0.452, 8.989) and the midpoint about
    // (-0.056, 5.001).
    const double scale = 9.0 / std::hypot(0.5, 9.95);
    EXPECT_NEAR(m2.x, (0.0 - 0.5 * scale) / 8.0, 1e-4);
    EXPECT_NEAR(m2.y, 5.0 + (9.0 - 9.95 * scale) / 8.0, 1e-4);
}

TEST_F(PathTest, SpeedTableOfAStraightAndTheDrawings) {
    DriveLinePoint point(12u, QmPoint3(0, 0, 0));
    // Both tangents lie along the chord, so the curve is a straight line; the table shows that as
    // radius 10000 and curvature 0.
    VykMath::Hermite3BSpline line(QmPoint3(0, 0, 0), QmPoint3(0, 100, 0), QmPoint3(0, 50, 0), QmPoint3(0, 50, 0));
    std::ostringstream table, mainTable;
    point.writeSpeedTable(table, false, line);
    point.writeSpeedTable(mainTable, true, line);
    // On the main line the first column starts at the point's id, 12; otherwise it starts at
    // 900000 + 12, which keeps the two kinds apart.
    EXPECT_EQ(mainTable.str().substr(0, mainTable.str().find('\n')), "12 10000 0 500 500 ");
    std::istringstream rows(table.str());
    std::string row;
    int count = 0;
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        double t, radius, k, first, second;
        fields >> t >> radius >> k >> first >> second;
        // The default stream precision prints 900012.37 as 900012, so the hundredths are lost and
        // the tolerance has to be a whole unit.
        EXPECT_NEAR(t, 900012.0 + 0.01 * count, 1.0) << "six significant digits";
        EXPECT_EQ(radius, 10000.0);
        EXPECT_EQ(first, 500.0);
        EXPECT_EQ(second, 500.0);
        ++count;
    }
    EXPECT_EQ(count, 100);

    Path path(record({{0.0f, 0.0f}, {0.0f, 20.0f}}));
    std::ostringstream open, closed;
    // The two calls flip all three flags. The first gives header, trailer and an open line; the
    // second gives a circle and an id label per point, the label shifted by (3,3), and a line back
    // to the start.
    path.fcadPathToStream(open, true, true, false);
    EXPECT_EQ(open.str(), "ECOFF;COLOR 5;LSTYLE solid;TSPECH 3.5;;\nLSTYLE solid;COLOR 9;LINE 0,0 0,20 ;;\nZEXT;ECON;\n");
    path.fcadPathToStream(closed, false, false, true);
    EXPECT_EQ(closed.str(),
              "LSTYLE solid;COLOR 9;CIRR 2 0,0 ;;;\nLSTYLE solid;COLOR 9;TEXTM;0;3,3 ;\n"
              "LSTYLE solid;COLOR 9;CIRR 2 0,20 ;;;\nLSTYLE solid;COLOR 9;TEXTM;1;3,23 ;\n"
              "LSTYLE solid;COLOR 9;LINE 0,0 0,20 ;;\nLSTYLE solid;COLOR 9;LINE 0,20 0,0 ;;\n");
}

TEST_F(PathTest, EditingKeepsTheRing) {
    Path path(record({{0.0f, 0.0f}, {0.0f, 10.0f}, {0.0f, 20.0f}}));
    // Without a reference this is a copy of the list, so the indices keep naming the original
    // three points while the path's own list changes.
    auto points = path.getPoints();
    auto* added = new DriveLinePoint(QmPoint3(0.0f, 30.0f, 0.0f));
    path.insertPointAfter(points[2], added);
    EXPECT_EQ(path.getPoints().front(), added) << "behind the last point: the front of the list";
    EXPECT_EQ(points[2]->getNext(), added);
    EXPECT_EQ(added->getNext(), points[0]);
    EXPECT_EQ(points[0]->getPrevious(), added);
    // Returns the point that followed the removed one. From here on points[1] must not be used.
    EXPECT_EQ(path.removePoint(points[1]), points[2]);
    EXPECT_EQ(points[0]->getNext(), points[2]);
    EXPECT_EQ(points[2]->getPrevious(), points[0]);
    EXPECT_EQ(path.getPoints().size(), 3u);
    EXPECT_EQ(path.movePoint(nullptr, 1, 1), 0);
    EXPECT_EQ(path.movePoint(points[2], 1.5f, -2.0f), 1);
    EXPECT_EQ(points[2]->getPosition().x, 1.5f);
    path.translate(1, 1, 1);
    // The ground height 2.5 plus the shift of 1: movePoint changed only x and y.
    EXPECT_EQ(points[2]->getPosition().z, 3.5f);
}

/*
 * Builds track sectors from hand-made records and compares their answers with numbers worked out
 * in the tests: geometry, ground heights, distances along the course, exported records, drawings
 * and meshes. The sector's constructor samples the ground through the analyzer held by the
 * collision subsystem, so a test has to set up that analyzer before it constructs a sector. The
 * last constructor argument is the previous sector, whose end height serves where no ground is
 * found, or nullptr. Distances are course-wide, so tests that ask for them first set courseLength,
 * and where needed startDistance, on the finished sector.
 */
#include "track/sector.h"

#include "core/error.h"
#include "support/error_text.h"
#include "track_fixture.h"

#include <cmath>
#include <algorithm>
#include <sstream>

#include "engine/scene/qm_tri_shape_data.h"

using TrackTest::arc;
using TrackTest::straight;
using VykTrack::Sector;

namespace {

constexpr double kPi = 3.14159265358979323846;

class SectorTest : public TrackTest::TrackTestBase {};

// Each coordinate is held to the tolerance on its own. The expected values are doubles, so they
// can be computed more finely than the float results they check.
void expectPoint(const QmPoint3& actual, double x, double y, double z, double tolerance = 1e-3) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

// The record of a straight turned by angle (counter-clockwise) about the origin, then moved.
VykScript::SECSector turnedStraight(double angle, double dx, double dy, double lengthFt) {
    // The last two arguments are half widths from the centre line: track edges at 12 ft and walls
    // at 30 ft to either side.
    VykScript::SECSector s = straight(0.0f, static_cast<float>(lengthFt), 12.0f, 30.0f);
    auto turn = [&](VykScript::SECPointRadius& e) {
        // Both old coordinates are copied first, because the new y still needs the x that the next
        // line overwrites.
        const double x = e.point.x, y = e.point.y;
        e.point.x = static_cast<float>(std::cos(angle) * x - std::sin(angle) * y + dx);
        e.point.y = static_cast<float>(std::sin(angle) * x + std::cos(angle) * y + dy);
    };
    // All eight corners get the same rigid motion, so lengths and widths stay those of the
    // unturned straight.
    for (VykScript::SECSegment* segment : {&s.start, &s.end})
        for (VykScript::SECPointRadius* e : {&segment->leftWall, &segment->leftTrack, &segment->rightTrack, &segment->rightWall})
            turn(*e);
    return s;
}

} // namespace

TEST_F(SectorTest, StraightAlongYAnswersItsEdgeCaseNumbers) {
    // Without widths given, the straight has its track edges at 20 ft and its walls at 40 ft
    // either side of x = 0.
    Sector sector(straight(0.0f, 100.0f), 1, nullptr);
    sector.startDistance = 250.0f;
    sector.courseLength = 1000.0f;
    EXPECT_TRUE(sector.isStraight);
    EXPECT_FLOAT_EQ(sector.length, 100.0f);
    expectPoint(sector.forward, 0, 1, 0);
    expectPoint(sector.right, 1, 0, 0);
    ASSERT_EQ(sector.sampleCount, 11u);
    // Samples stand 10 ft apart with one at each end, which makes 11 for 100 ft.
    for (std::uint32_t i = 0; i < 11; ++i)
        expectPoint(sector.getCenterSample(i), 0, 10.0 * i, 0);
    const QmPoint3 p(5.0f, 30.0f, 0.0f);
    // The sector starts at 250 and the point lies 30 ft along it, giving 280; its 5 ft offset to
    // the right does not count.
    EXPECT_NEAR(sector.getTrackDistance(p), 280.0f, 1e-4);
    expectPoint(sector.getLeftWallAtPoint(p), -40, 30, 0);
    expectPoint(sector.getRightWallAtPoint(p), 40, 30, 0);
    expectPoint(sector.getLeftTrackEdgeAtPoint(p), -20, 30, 0);
    expectPoint(sector.getRightTrackEdgeAtPoint(p), 20, 30, 0);
    expectPoint(sector.getCenterAtPoint(p), 0, 30, 0);
    // Construction asks the analyzer once per sample, so a change in this count means extra or
    // dropped ground queries.
    EXPECT_EQ(analyzer.modes.size(), 11u);
    EXPECT_EQ(analyzer.modes.front(), 2) << "the lowest surface under each sample";
}

// A straight turned 30 degrees and moved, against a double-precision projection of its own.
TEST_F(SectorTest, TurnedStraightMatchesAnIndependentProjection) {
    // At 30 degrees forward is about (-0.5, 0.866) and right is (0.866, 0.5), so neither axis
    // lines up with x or y and a mixed-up component shows.
    const double angle = kPi / 6.0, dx = 120.0, dy = -45.0;
    Sector sector(turnedStraight(angle, dx, dy, 200.0), 1, nullptr);
    sector.courseLength = 1000.0f;  // a sector holds distances only within its course
    const double fx = -std::sin(angle), fy = std::cos(angle);  // +y turned by the angle
    // Right is forward turned a quarter clockwise seen from above: (fx, fy) becomes (fy, -fx).
    const double rx = fy, ry = -fx;
    expectPoint(sector.forward, fx, fy, 0, 1e-5);
    expectPoint(sector.right, rx, ry, 0, 1e-5);
    EXPECT_NEAR(sector.length, 200.0, 1e-3);
    const struct {
        // Lateral offsets are positive to the right. Those of -25 and 29 are off the 12 ft
        // half-width track but inside the 30 ft walls, and they must still count as contained.
        double along, lateral;
    } rows[] = {{0.5, 0.0}, {73.25, 7.0}, {150.0, -25.0}, {199.0, 29.0}};
    for (const auto& row : rows) {
        const QmPoint3 p(static_cast<float>(dx + row.along * fx + row.lateral * rx),
                         static_cast<float>(dy + row.along * fy + row.lateral * ry), 0.0f);
        EXPECT_TRUE(sector.containsPoint(p)) << row.along;
        EXPECT_NEAR(sector.getTrackDistance(p), row.along, 2e-3) << row.along;
        // The right wall abreast: 30 ft right of the centre line at the same distance.
        expectPoint(sector.getRightWallAtPoint(p), dx + row.along * fx + 30 * rx, dy + row.along * fy + 30 * ry, 0, 2e-3);
        QmPoint3 point, direction;
        float heading = 0.0f;
        // This is the inverse of getTrackDistance: feeding back the distance and offset that made
        // p must return p.
        sector.getPointAtTrackDistance(static_cast<float>(row.along), static_cast<float>(row.lateral), point, heading, direction);
        expectPoint(point, p.x, p.y, 0, 2e-3);
        EXPECT_NEAR(heading, std::atan2(fx, fy), 1e-5) << "heading 0 along +y, positive towards +x";
    }
    // Halfway along nothing but the offset can fail: 31 ft is one foot past the right wall.
    const QmPoint3 beyondWall(static_cast<float>(dx + 50 * fx + 31 * rx), static_cast<float>(dy + 50 * fy + 31 * ry), 0.0f);
    EXPECT_FALSE(sector.containsPoint(beyondWall));
}

// The expected counts fit the whole 10 ft steps in the length plus one, raised to the next odd
// number. So 95.5 ft has 9 steps, makes 10 and becomes 11, while 10 ft makes 2 and becomes 3.
TEST_F(SectorTest, SampleCountIsOddAndTheLastSampleMayPassTheEnd) {
    const struct {
        float length;
        std::uint32_t samples;
    } rows[] = {{95.5f, 11}, {100.0f, 11}, {1320.0f, 133}, {9.0f, 1}, {10.0f, 3}, {20.0f, 3}};
    for (const auto& row : rows) {
        Sector sector(straight(0.0f, row.length), 1, nullptr);
        EXPECT_EQ(sector.sampleCount, row.samples) << row.length;
    }
    Sector sector(straight(0.0f, 95.5f), 1, nullptr);
    EXPECT_NEAR(sector.getCenterSample(10).y, 100.0f, 1e-3) << "4.5 ft beyond the end midpoint";
}

TEST_F(SectorTest, GroundHeightsFollowTheAnalyzerAndHoldOverHoles) {
    // Ground rising 0.1 ft per ft, with a hole (no ground) between y = 35 and y = 55.
    analyzer.ground = [](float, float y, bool& found) {
        // Both comparisons are strict, so ground is still found at exactly 35 and 55. Of the
        // samples, those at y = 40 and y = 50 fall in the hole.
        found = !(y > 35.0f && y < 55.0f);
        return 0.1f * y;
    };
    Sector first(straight(0.0f, 100.0f), 1, nullptr);
    // The samples at 40 and 50 repeat the 3 found at y = 30, and the one at 60 picks up the real
    // ground again at 6.
    const float expected[] = {0, 1, 2, 3, 3, 3, 6, 7, 8, 9, 10};
    for (std::uint32_t i = 0; i < 11; ++i)
        EXPECT_NEAR(first.getCenterSample(i).z, expected[i], 1e-4) << i;
    EXPECT_NEAR(first.getEndHeight(), 10.0f, 1e-4);
    EXPECT_NEAR(first.leftWallEnd.z, 10.0f, 1e-4) << "corners take the nearest sample's height";
    // The z of 99 passed in plays no part. The point is over the hole, where the samples on both
    // sides hold 3.
    EXPECT_NEAR(first.getGroundPoint(QmPoint3(3.0f, 41.0f, 99.0f)).z, 3.0f, 1e-4);

    analyzer.ground = nullptr;  // no ground at all: heights start from the previous sector's end
    // This sector begins where the first one ends, and with no ground found every sample keeps the
    // first sector's end height of 10.
    Sector second(straight(100.0f, 150.0f), 2, &first);
    for (std::uint32_t i = 0; i < second.sampleCount; ++i)
        EXPECT_NEAR(second.getCenterSample(i).z, 10.0f, 1e-4) << i;
}

TEST_F(SectorTest, TrackEdgeOffTheWallLineIsMovedOntoIt) {
    VykScript::SECSector record = straight(0.0f, 100.0f);
    // The walls at this end lie on y = 0, so an edge point 6 ft further on keeps its x and has its
    // y brought back to 0. At the far end the point at 93 goes forward to 100.
    record.start.leftTrack.point = VykScript::SECXYZ(-20.0f, 6.0f, 0.0f);
    record.end.rightTrack.point = VykScript::SECXYZ(20.0f, 93.0f, 0.0f);
    Sector sector(record, 1, nullptr);
    expectPoint(sector.leftTrackStart, -20, 0, 0);
    expectPoint(sector.rightTrackEnd, 20, 100, 0);
}

TEST_F(SectorTest, TrackDistanceContainmentAcrossTheCourseStart) {
    Sector sector(straight(0.0f, 70.0f), 1, nullptr);
    // The sector covers -10 to 60 on a course of 1400 ft, so distances from 1390 up belong to it
    // as well: 1395 is -5 and inside, 1389 is -11 and outside.
    sector.startDistance = -10.0f;
    sector.courseLength = 1400.0f;
    const struct {
        float d;
        // The end has a small tolerance: 60.009 still counts and 60.02 does not. The last two
        // distances come to -100 and 100 after whole laps, outside the sector either way.
        bool inside;
    } rows[] = {{1395.0f, true}, {50.0f, true},   {-5.0f, true},   {60.0f, true},   {60.009f, true},
                {60.02f, false}, {1389.0f, false}, {1400.0f, true}, {-1500.0f, false}, {2900.0f, false}};
    for (const auto& row : rows)
        EXPECT_EQ(sector.containsTrackDistance(row.d), row.inside) << row.d;
    // 5 ft before the course start: the point lies 5 ft into the sector.
    QmPoint3 point(1, 2, 3), direction(4, 5, 6);
    float heading = 7.0f;
    sector.getPointAtTrackDistance(1395.0f, 0.0f, point, heading, direction);
    expectPoint(point, 0, 5, 0);
    // The point is reset to marker values so that a call that leaves it alone can be told from one
    // that writes it. Both 500 and 700 are outside the sector, and 700 is exactly half a lap from
    // the course start.
    point = QmPoint3(1, 2, 3);
    sector.getPointAtTrackDistance(500.0f, 0.0f, point, heading, direction);
    expectPoint(point, 1, 2, 3);
    EXPECT_EQ(heading, 0.0f);
    sector.getPointAtTrackDistance(700.0f, 0.0f, point, heading, direction);
    expectPoint(point, 1, 2, 3);
    expectPoint(direction, 0, 1, 0);
}

TEST_F(SectorTest, DegenerateStraightRefusesThePointsAbreast) {
    // Start and end coincide, so there is no direction along which a point could be projected.
    VykScript::SECSector record = straight(0.0f, 0.0f);
    Sector sector(record, 1, nullptr);
    EXPECT_EQ(sector.length, 0.0f);
    const QmPoint3 p(1.0f, 1.0f, 0.0f);
    const struct {
        // A member pointer lets one loop run all five queries, which share this signature.
        QmPoint3 (Sector::*query)(const QmPoint3&);
        // The name as the error carries it. The left wall's has a "::Sector::" prefix that the
        // other four lack, and the text comparison below depends on it.
        const char* method;
    } rows[] = {{&Sector::getCenterAtPoint, "getCenterAtPoint"},
                {&Sector::getLeftWallAtPoint, "::Sector::getLeftWallAtPoint"},
                {&Sector::getRightWallAtPoint, "getRightWallAtPoint"},
                {&Sector::getLeftTrackEdgeAtPoint, "getLeftTrackEdgeAtPoint"},
                {&Sector::getRightTrackEdgeAtPoint, "getRightTrackEdgeAtPoint"}};
    for (const auto& row : rows) {
        try {
            (sector.*row.query)(p);
            ADD_FAILURE() << row.method << " did not throw";
        } catch (const VykError::Error& e) {
            // The expected text goes through the same errorText as the caught one, so the test
            // does not depend on how an error is laid out.
            EXPECT_EQ(VykTest::errorText(e), VykTest::errorText(VykError::Error("Not ready to do this calculation yet", "Sector", row.method)));
        }
    }
}

// A left turn of a quarter circle around the origin, the track between radii 95 and 105.
TEST_F(SectorTest, LeftArcAgainstTheCircle) {
    // The order is left wall, left track edge, right track edge, right wall. In a left turn the
    // left side is nearer the centre, so the radii grow.
    const float radii[4] = {90.0f, 95.0f, 105.0f, 110.0f};
    Sector sector(arc(0.0f, 0.0f, 0.0f, static_cast<float>(kPi / 2), radii), 1, nullptr);
    sector.courseLength = 1000.0f;
    EXPECT_FALSE(sector.isStraight);
    EXPECT_TRUE(sector.turnsLeft());
    EXPECT_NEAR(sector.centerRadius, 100.0f, 1e-4);
    // A quarter circle at the centre radius of 100, midway between 95 and 105: 100 * pi / 2, about
    // 157 ft.
    EXPECT_NEAR(sector.length, 50.0 * kPi, 1e-3);
    expectPoint(sector.right, 1, 0, 0);
    expectPoint(sector.forward, 0, 1, 0);
    EXPECT_EQ(sector.arcSegments, 7u) << "157 ft at one piece per 20 ft";
    // Two points for each of the 8 cuts that bound 7 pieces.
    EXPECT_EQ(sector.outline.size(), 16u);
    const double half = sector.length / 2.0;  // 45 degrees round
    QmPoint3 point, direction;
    float heading = 0.0f;
    // An offset of 5 to the right leads away from the centre here, so the point lies at radius
    // 105.
    sector.getPointAtTrackDistance(static_cast<float>(half), 5.0f, point, heading, direction);
    expectPoint(point, 105 * std::cos(kPi / 4), 105 * std::sin(kPi / 4), 0);
    expectPoint(direction, -std::sin(kPi / 4), std::cos(kPi / 4), 0, 1e-5);
    EXPECT_NEAR(heading, -kPi / 4, 1e-5) << "turning counter-clockwise";
    const QmPoint3 inside(static_cast<float>(100 * std::cos(0.3)), static_cast<float>(100 * std::sin(0.3)), 0.0f);
    EXPECT_TRUE(sector.containsPoint(inside));
    // An angle of 0.3 radians at radius 100 is 30 ft of track.
    EXPECT_NEAR(sector.getTrackDistance(inside), 30.0f, 1e-3);
    expectPoint(sector.getLeftWallAtPoint(inside), 90 * std::cos(0.3), 90 * std::sin(0.3), 0, 2e-3);
    // This point is about 82.5 ft from the centre, short of the left wall at 90.
    EXPECT_FALSE(sector.containsPoint(QmPoint3(80.0f, 20.0f, 0.0f))) << "inside the inner wall";
    for (std::uint32_t i = 0; i < sector.sampleCount; ++i)
        EXPECT_NEAR(sector.getCenterSample(i).x * sector.getCenterSample(i).x + sector.getCenterSample(i).y * sector.getCenterSample(i).y,
                    10000.0f, 0.1f) << i;
}

// A right turn: from the top of a circle of radius 100 around (50, -20) clockwise a quarter
// round; the track's right side is the inner one.
TEST_F(SectorTest, RightArcTurnsClockwise) {
    // Here the left side is the outer one, so the radii fall from left to right, and the angle
    // runs down from a quarter circle to 0.
    const float radii[4] = {110.0f, 105.0f, 95.0f, 90.0f};
    Sector sector(arc(50.0f, -20.0f, static_cast<float>(kPi / 2), 0.0f, radii), 1, nullptr);
    sector.courseLength = 1000.0f;
    EXPECT_FALSE(sector.turnsLeft());
    expectPoint(sector.forward, 1, 0, 0, 1e-5);
    QmPoint3 point, direction;
    float heading = 0.0f;
    // The same offset of 5 to the right now leads towards the centre, to radius 95. The heading
    // starts at pi / 2 along +x and gains pi / 4 by the middle of the turn.
    sector.getPointAtTrackDistance(static_cast<float>(sector.length / 2.0), 5.0f, point, heading, direction);
    expectPoint(point, 50 + 95 * std::cos(kPi / 4), -20 + 95 * std::sin(kPi / 4), 0);
    EXPECT_NEAR(heading, 3 * kPi / 4, 1e-5);
}

TEST_F(SectorTest, MissingAnalyzerStopsThePreparation) {
    // The constructor samples the ground, so with no analyzer registered it is the construction
    // itself that throws, with an error naming the track's height query and not the sector.
    VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&analyzer);
    try {
        Sector sector(straight(0.0f, 100.0f), 1, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), VykTest::errorText(VykError::Error("No collision analyzer for doing ground height checks", "Track", "getGroundHeight")));
    }
    // Reached whether the expected error came or not, so the subsystem holds the analyzer again as
    // it did when the test began.
    VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(&analyzer);
}

TEST_F(SectorTest, RecordExportAndSideSwap) {
    const VykScript::SECSector record = straight(0.0f, 100.0f, 18.0f, 33.0f);
    Sector sector(record, 1, nullptr);
    sector.courseLength = 1000.0f;
    VykScript::SECSector back;
    back.name = "old";
    sector.toRecord(back);
    EXPECT_EQ(back.name, "");
    EXPECT_EQ(back.start.leftWall.point.x, -33.0f);
    EXPECT_EQ(back.start.leftTrack.point.x, -18.0f);
    EXPECT_EQ(back.end.rightTrack.point.x, 18.0f);
    EXPECT_EQ(back.end.rightWall.point.y, 100.0f);
    // Exchanges the left and right corners and leaves the sector unprepared; the left wall's x
    // goes from -33 to 33.
    sector.swapSides();
    EXPECT_FALSE(sector.isPrepared());
    EXPECT_EQ(sector.leftWallStart.x, 33.0f);
    EXPECT_FLOAT_EQ(sector.getTrackDistance(QmPoint3(0.0f, 40.0f, 0.0f)), 40.0f) << "the direction stays";

    // An arc that turned left turns right once its sides are exchanged.
    const float radii[4] = {90.0f, 95.0f, 105.0f, 110.0f};
    Sector curve(arc(0.0f, 0.0f, 0.0f, static_cast<float>(kPi / 2), radii), 2, nullptr);
    EXPECT_TRUE(curve.turnsLeft());
    curve.swapSides();
    EXPECT_FALSE(curve.turnsLeft());
    // The left edge has taken over the right one's radius of 105, so the left is now the outer
    // side, as in a right turn.
    EXPECT_EQ(curve.leftTrackRadius, 105.0f);
}

TEST_F(SectorTest, DrawingsWriteTheirLineCounts) {
    Sector line(straight(0.0f, 100.0f), 1, nullptr);
    const float radii[4] = {90.0f, 95.0f, 105.0f, 110.0f};
    Sector curve(arc(0.0f, 0.0f, 0.0f, static_cast<float>(kPi / 2), radii), 2, nullptr);
    line.courseLength = curve.courseLength = 1000.0f;
    // Counts line ends, so a last line without one would not be included.
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    for (Sector* sector : {&line, &curve}) {
        std::ostringstream cad;
        sector->writeCad(cad);
        EXPECT_EQ(lines(cad.str()), 108) << sector->id;
    }
    std::ostringstream straightEdges, arcEdges;
    line.writeCadEdges(straightEdges);
    curve.writeCadEdges(arcEdges);
    EXPECT_EQ(lines(straightEdges.str()), 4);
    EXPECT_EQ(lines(arcEdges.str()), 40);
    // The first line drawn is the left track edge, from y = 0 to y = 100 at x = -20.
    EXPECT_EQ(straightEdges.str().substr(0, straightEdges.str().find('\n')), "LSTYLE solid;COLOR 9;LINE -20,0 -20,100 ;;");
    std::ostringstream check;
    line.selfCheck(check);
    EXPECT_EQ(lines(check.str()), 21);
    // The last four numbers are the sideways positions of left wall, left edge, right edge and
    // right wall.
    EXPECT_EQ(check.str().substr(0, check.str().find('\n')), "1 0 0 -40 -20 20 40");
}

TEST_F(SectorTest, MeshesOfAStraightAndAnArc) {
    Sector line(straight(0.0f, 100.0f), 1, nullptr);
    QmRef<QmTriShape> outline = line.getOutlineMesh(0.1f, 0.2f, 0.3f, 0.4f, false);
    auto* data = static_cast<QmTriShapeData*>(outline->ModelData());
    ASSERT_EQ(data->GetVertexCount(), 4u);
    ASSERT_EQ(data->GetTriangleCount(), 2u);
    // Two triangles share the diagonal from vertex 0 to vertex 2; the order of the indices decides
    // which side they face.
    const std::uint16_t wound[] = {0, 3, 2, 0, 2, 1};
    EXPECT_TRUE(std::equal(wound, wound + 6, data->GetTriList()));
    EXPECT_EQ(data->GetColors()[2], QmRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    // Other colours are passed on purpose: while the mesh is kept, they do not lead to a new one.
    EXPECT_EQ(line.getOutlineMesh(1, 1, 1, 1, false), outline) << "kept until a rebuild";
    QmRef<QmTriShape> track = line.getTrackMesh(1, 0, 0, 0.4f, false);
    auto* trackData = static_cast<QmTriShapeData*>(track->ModelData());
    EXPECT_EQ(trackData->GetVertices()[1], line.leftTrackEnd);
    EXPECT_TRUE(std::equal(wound, wound + 6, trackData->GetTriList()));

    line.swapSides();
    // The raw pointer outlives the reference returned here only because the sector itself keeps
    // the mesh.
    auto* swapped = static_cast<QmTriShapeData*>(line.getOutlineMesh(0.1f, 0.2f, 0.3f, 0.4f, false)->ModelData());
    EXPECT_EQ(swapped->GetColors()[0], QmRGBA(1.0f, 1.0f, 0.0f, 0.4f)) << "sides exchanged: warning yellow";
    // Each triangle has its last two indices exchanged. Swapping the sides mirrors the corners,
    // and the reversed order makes up for that, so the faces still point the same way.
    const std::uint16_t reversed[] = {0, 2, 3, 0, 1, 2};
    EXPECT_TRUE(std::equal(reversed, reversed + 6, swapped->GetTriList()));

    // An arc of 100 ft: 5 pieces, 12 vertices and 10 triangles in each mesh.
    const float radii[4] = {90.0f, 95.0f, 105.0f, 110.0f};
    // One radian at centre radius 100 is 100 ft, or 5 pieces of 20 ft. Their 6 cuts have 2
    // vertices each, and each piece has 2 triangles.
    Sector curve(arc(0.0f, 0.0f, 0.0f, 1.0f, radii), 2, nullptr);
    EXPECT_NEAR(curve.length, 100.0f, 1e-3);
    for (QmRef<QmTriShape> mesh : {curve.getOutlineMesh(1, 1, 1, 1, false), curve.getTrackMesh(1, 1, 1, 1, false)}) {
        auto* arcData = static_cast<QmTriShapeData*>(mesh->ModelData());
        EXPECT_EQ(arcData->GetVertexCount(), 12u);
        EXPECT_EQ(arcData->GetTriangleCount(), 10u);
    }
}

/*
 * Exercises a cubic segment given by two end points and two end tangents: evaluation, search by
 * distance, fitting of end radii, and text output. A curvature evaluation leaves heading, normal
 * and speed behind in the spline, and the getters read those, so each check of them must follow
 * the getCurvature call it belongs to; a position evaluation clears heading, curvature and speed.
 * Expected values come from shapes with a known formula, such as a parabola. Several tests also
 * watch the floating-point flags to show that degenerate shapes cause no division by zero.
 */
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/math/hermite3_bspline.h"
#include "core/math/math_test_util.h"
#include "core/math/operations.h"

using VykMath::Hermite3BSpline;
using VykMathTest::expectNear;

namespace {

// A newline at the end of the text adds no empty last entry, so the size is the number of written
// lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The parabola (a·s, b·s², 0) is a cubic, so the segment reproduces it exactly.
constexpr float kA = 100.0f;
constexpr float kB = 40.0f;

// The tangents are the derivatives (a, 2b·s) at s = 0 and s = 1, here (100, 0) and (100, 80).
// Returning the temporary directly builds the spline in the caller's variable, which matters
// because its copy constructor throws.
Hermite3BSpline parabola() {
    return Hermite3BSpline(QmPoint3::Zero, QmPoint3(kA, kB, 0.0f), QmPoint3(kA, 0.0f, 0.0f),
                           QmPoint3(kA, 2.0f * kB, 0.0f));
}

} // namespace

TEST(Hermite3BSpline, StraightSegment) {
    Hermite3BSpline line(QmPoint3::Zero, QmPoint3::Zero, QmPoint3::Zero, QmPoint3::Zero);
    line.setLine(QmPoint3::Zero, QmPoint3(10.0f, 0.0f, 0.0f));
    expectNear(line.getPosition(0.5f), QmPoint3(5.0f, 0.0f, 0.0f), 1e-6f);
    // Must come before the getters below, which report the state of this evaluation.
    EXPECT_EQ(line.getCurvature(0.5f), 0.0f);
    expectNear(line.getNormal(), QmPoint3(0.0f, -1.0f, 0.0f), 0.0f);  // right of +X
    // Heading is atan2(x, y): 0 along +Y and growing towards +X. The direction +X therefore reads
    // π/2, and the normal, pointing along -Y, reads π.
    EXPECT_FLOAT_EQ(line.getHeading(), VykMath::kHalfPi);
    EXPECT_FLOAT_EQ(line.getNormalHeading(), VykMath::kPi);
    EXPECT_FLOAT_EQ(line.getSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(line.getChordLength(), 10.0f);
    EXPECT_FLOAT_EQ(line.getParameterAtDistance(2.5f), 0.25f);
    EXPECT_FLOAT_EQ(line.getParameterAtDistance(12.0f), 1.0f);
    EXPECT_FLOAT_EQ(line.getParameterAtDistance(-3.0f), 0.0f);
    // The answer depends on how far the point is from the start, not on its projection. The point
    // is √(4² + 3²) = 5 away and the chord is 10, so the result is 0.5, although the projection
    // onto the line is the start itself.
    EXPECT_FLOAT_EQ(line.getParameterNear(QmPoint3(0.0f, 4.0f, 3.0f)), 0.5f);
    expectNear(line.getPositionNear(QmPoint3(0.0f, 4.0f, 3.0f)), QmPoint3(5.0f, 0.0f, 0.0f), 1e-6f);
}

TEST(Hermite3BSpline, PositionClampsAndClearsTheCurvatureResults) {
    Hermite3BSpline s(QmPoint3(1.0f, 2.0f, 3.0f), QmPoint3(11.0f, 12.0f, 3.0f), QmPoint3(0.0f, 20.0f, 0.0f),
                      QmPoint3(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.getPosition(-1.0f), QmPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(s.getPosition(2.0f), QmPoint3(11.0f, 12.0f, 3.0f));
    s.getCurvature(0.3f);
    // Makes sure there is a nonzero heading to clear; otherwise the zero checks below would prove
    // nothing.
    ASSERT_NE(s.getHeading(), 0.0f);
    s.getPosition(0.3f);
    EXPECT_EQ(s.getHeading(), 0.0f);
    EXPECT_EQ(s.getLastCurvature(), 0.0f);
    EXPECT_EQ(s.getSpeed(), 0.0f);
}

TEST(Hermite3BSpline, ReproducesACubicExactly) {
    Hermite3BSpline s = parabola();
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        expectNear(s.getPosition(t), QmPoint3(kA * t, kB * t * t, 0.0f), 2e-5f);
        // Heading atan2(x', y') and signed curvature of (a·s, b·s²): it bends toward +Y, to the
        // left of a path along +X, so the curvature is negative.
        const float speed = std::sqrt(kA * kA + 4.0f * kB * kB * t * t);
        // The cross product x'·y'' - y'·x'' is 100·80 = 8000 at every t. At t = 0 the speed is
        // 100, so the curvature is -8000 / 100³ = -0.008, a radius of 125 ft to the left.
        const float expected = -(kA * 2.0f * kB) / (speed * speed * speed);
        EXPECT_NEAR(s.getCurvature(t), expected, 1e-6f) << t;
        EXPECT_NEAR(s.getHeading(), std::atan2(kA, 2.0f * kB * t), 1e-6f);
        EXPECT_NEAR(s.getSpeed(), speed, 1e-3f);
        // The normal points to the right of the path whatever the turn.
        expectNear(s.getNormal(), QmPoint3(2.0f * kB * t, -kA, 0.0f) / speed, 1e-5f);
        EXPECT_NEAR(s.getCurvatureSquared(t), expected * expected, 1e-9f);
    }
}

TEST(Hermite3BSpline, RightTurnIsPositiveAndItsMirrorNegative) {
    Hermite3BSpline right(QmPoint3::Zero, QmPoint3(10.0f, 10.0f, 0.0f), QmPoint3(0.0f, 20.0f, 0.0f),
                          QmPoint3(20.0f, 0.0f, 0.0f));
    Hermite3BSpline left(QmPoint3::Zero, QmPoint3(-10.0f, 10.0f, 0.0f), QmPoint3(0.0f, 20.0f, 0.0f),
                         QmPoint3(-20.0f, 0.0f, 0.0f));
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        const float k = right.getCurvature(t);
        EXPECT_GT(k, 0.0f) << t;
        EXPECT_FLOAT_EQ(left.getCurvature(t), -k) << t;
    }
    float k0 = 0.0f;
    float k1 = 0.0f;
    right.getEndCurvatures(k0, k1);
    EXPECT_FLOAT_EQ(k0, right.getCurvature(0.0f));
    EXPECT_FLOAT_EQ(k1, right.getCurvature(1.0f));
    // Reads the state left by the getCurvature(1.0f) call just above, so another evaluation in
    // between would change what is checked.
    EXPECT_FLOAT_EQ(right.getHeading(), VykMath::kHalfPi);  // leaves along +X
}

TEST(Hermite3BSpline, ParameterAtDistanceFindsTheChordDistance) {
    Hermite3BSpline s = parabola();
    // The distance is measured straight from the start, not along the curve. The end lies √(100² +
    // 40²) ≈ 107.7 away, so all four values can be reached inside the segment.
    for (float distance : {10.0f, 40.0f, 80.0f, 105.0f}) {
        const float t = s.getParameterAtDistance(distance);
        EXPECT_NEAR((s.getPosition(t) - QmPoint3::Zero).Length(), distance, 0.011f) << distance;
    }
}

TEST(Hermite3BSpline, CoincidentEndPointsAnswerParameterZero) {
    // A loop that starts and ends at one point has no chord to divide by.
    Hermite3BSpline loop(QmPoint3(5.0f, 5.0f, 0.0f), QmPoint3(5.0f, 5.0f, 0.0f), QmPoint3(30.0f, 0.0f, 0.0f),
                         QmPoint3(-30.0f, 0.0f, 0.0f));
    // The flags are sticky, so they are cleared first; what the final check finds then comes from
    // the calls in between.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(loop.getParameterNear(QmPoint3(9.0f, 5.0f, 0.0f)), 0.0f);
    EXPECT_EQ(loop.getParameterNear(QmPoint3(5.0f, 5.0f, 0.0f)), 0.0f);
    EXPECT_EQ(loop.getParameterAtDistance(3.0f), 0.0f);
    EXPECT_EQ(loop.getPositionNear(QmPoint3(9.0f, 5.0f, 0.0f)), QmPoint3(5.0f, 5.0f, 0.0f));
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID));
}

TEST(Hermite3BSpline, DistanceSearchStopsAtACusp) {
    // Long tangents make the segment halt at s = 0.5 (speed 0), exactly where the search for
    // 5 ft starts; a Newton step there would divide 0 by 0.
    Hermite3BSpline s(QmPoint3::Zero, QmPoint3(10.0f, 0.0f, 0.0f), QmPoint3(30.0f, 0.0f, 0.0f),
                      QmPoint3(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.getParameterAtDistance(5.0f), 0.5f);
}

TEST(Hermite3BSpline, ConstrainCurvatureRefusesSmallRadiiAndSkipsLargeOnes) {
    Hermite3BSpline s(QmPoint3::Zero, QmPoint3(300.0f, 300.0f, 0.0f), QmPoint3(0.0f, 50.0f, 0.0f),
                      QmPoint3(70.0f, 0.0f, 0.0f));
    try {
        // The refusal has to come before any change to the tangents, since the start tangent is
        // compared with its original value afterwards.
        s.constrainCurvature(50.0f, 500.0f);
        FAIL() << "a 50 ft radius was accepted";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Input radius too small to constrain to. Curvature undefined.");
        EXPECT_EQ(e.getClassName(), "Hermite3BSpline");
        EXPECT_EQ(e.getMethodName(), "constrainCurvature");
    }
    EXPECT_EQ(s.getStartTangent(), QmPoint3(0.0f, 50.0f, 0.0f));  // unchanged
    EXPECT_TRUE(s.constrainCurvature(6000.0f, 5000.0f));
    // With radii this large both tangents end up 100 long, from 50 and 70, in their old
    // directions, and the call still reports success.
    expectNear(s.getStartTangent(), QmPoint3(0.0f, 100.0f, 0.0f), 1e-5f);
    expectNear(s.getEndTangent(), QmPoint3(100.0f, 0.0f, 0.0f), 1e-5f);
}

TEST(Hermite3BSpline, ConstrainCurvatureReachesTheWantedEndRadii) {
    // A 100 ft piece of a right-hand arc of radius 3000 ft, with tangents shorter than the
    // search starts from. 3100/3100 runs every mode from the joint one; 3500/3000 (sum above
    // 6000) runs the direct mode alone.
    struct Case {
        float r0;
        float r1;
    };
    for (const Case& c : {Case{3100.0f, 3100.0f}, Case{3500.0f, 3000.0f}}) {
        // The arc turns by 100 / 3000 = 1/30 rad, which puts its end at about (1.67, 99.98) and
        // gives it the direction (0.0333, 0.99944). The tangent lengths 50 and 70 are arbitrary
        // starting values.
        Hermite3BSpline s(QmPoint3::Zero, QmPoint3(1.666f, 99.99f, 0.0f), QmPoint3(0.0f, 50.0f, 0.0f),
                          QmPoint3(0.0333f * 70.0f, 0.99944f * 70.0f, 0.0f));
        // Taken before the call, which changes the tangent's length.
        const QmPoint3 endDirection = s.getEndTangent() / s.getEndTangent().Length();
        const bool converged = s.constrainCurvature(c.r0, c.r1);
        float k0 = 0.0f;
        float k1 = 0.0f;
        s.getEndCurvatures(k0, k1);
        EXPECT_TRUE(converged) << c.r0 << " " << c.r1;
        // Radii are compared, not curvatures, so the 1% tolerance reads directly in feet: 31 ft
        // for a target of 3100.
        EXPECT_NEAR(1.0f / k0, c.r0, 0.01f * c.r0) << c.r0 << " " << c.r1;
        EXPECT_NEAR(1.0f / k1, c.r1, 0.01f * c.r1) << c.r0 << " " << c.r1;
        // Only the lengths change.
        EXPECT_NEAR(s.getStartTangent().x, 0.0f, 1e-4f);
        expectNear(s.getEndTangent() / s.getEndTangent().Length(), endDirection, 1e-5f);
    }
}

TEST(Hermite3BSpline, ConstrainCurvatureOnAStraightEndDividesNothingByZero) {
    // On a straight segment both ends have curvature 0, whose radius would be 1/0; it reads as a
    // very large radius instead, so the search stays finite.
    Hermite3BSpline s(QmPoint3::Zero, QmPoint3::Zero, QmPoint3::Zero, QmPoint3::Zero);
    s.setLine(QmPoint3::Zero, QmPoint3(0.0f, 400.0f, 0.0f));
    std::feclearexcept(FE_ALL_EXCEPT);
    // The result is not checked: both tangents lie along the chord, so no choice of lengths can
    // bend the segment to a finite radius.
    s.constrainCurvature(500.0f, -700.0f);
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID));
    EXPECT_TRUE(std::isfinite(s.getStartTangent().Length()));
    EXPECT_TRUE(std::isfinite(s.getEndTangent().Length()));

    // A nearly straight start (radius beyond 10000 ft at the first lengths) is searched from.
    QmPoint3 endDirection(0.004f, 1.0f, 0.0f);
    // Unit length is needed so that the factor below gives a tangent of exactly the wanted length
    // 100.
    endDirection.Unitize();
    // The end tangent is about (0.4, 100), so the second derivative at the start has x = -2·0.4 =
    // -0.8. The curvature there is -0.8·100 / 100³ = -0.00008, a left-hand radius of 12500 ft.
    Hermite3BSpline bend(QmPoint3::Zero, QmPoint3(0.0f, 400.0f, 0.0f), QmPoint3(0.0f, 100.0f, 0.0f),
                         endDirection * 100.0f);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(bend.constrainCurvature(-3500.0f, 2400.0f));
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID));
    float k0 = 0.0f;
    float k1 = 0.0f;
    bend.getEndCurvatures(k0, k1);
    EXPECT_NEAR(1.0f / k0, -3500.0f, 35.0f);
    EXPECT_NEAR(1.0f / k1, 2400.0f, 24.0f);
}

TEST(Hermite3BSpline, WritesPointsAndADrawing) {
    Hermite3BSpline s(QmPoint3::Zero, QmPoint3::Zero, QmPoint3::Zero, QmPoint3::Zero);
    s.setLine(QmPoint3::Zero, QmPoint3(10.0f, 20.0f, 0.0f));
    std::ostringstream points;
    // The count is the number of intervals, so 4 writes five points, both ends included.
    s.writePoints(points, 4);
    EXPECT_EQ(points.str(), "0 0\n2.5 5\n5 10\n7.5 15\n10 20\n");
    std::ostringstream none;
    // With no intervals nothing is written, not even the start point.
    s.writePoints(none, 0);
    EXPECT_EQ(none.str(), "");

    std::ostringstream plain;
    // Without marks there is just the start circle of radius 3 followed by the lines. Marking adds
    // a circle of radius 2 at each point, and all circles come before the first line.
    s.writeFcadDrawing(plain, 2, false);
    EXPECT_EQ(plain.str(),
              "LSTYLE solid;COLOR 1;CIRR 3 0,0 ;;;\n"
              "LSTYLE solid;COLOR 1;LINE 0,0 5,10 ;;\n"
              "LSTYLE solid;COLOR 1;LINE 5,10 10,20 ;;\n");
    std::ostringstream marked;
    s.writeFcadDrawing(marked, 1, true);
    EXPECT_EQ(marked.str(),
              "LSTYLE solid;COLOR 1;CIRR 2 0,0 ;;;\n"
              "LSTYLE solid;COLOR 1;CIRR 3 0,0 ;;;\n"
              "LSTYLE solid;COLOR 1;CIRR 2 10,20 ;;;\n"
              "LSTYLE solid;COLOR 1;LINE 0,0 10,20 ;;\n");
}

TEST(Hermite3BSpline, CurvaturePlotScript) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hermite_plot_" + std::to_string(::getpid()) + ".m");
    Hermite3BSpline s(QmPoint3::Zero, QmPoint3(300.0f, 300.0f, 0.0f), QmPoint3(0.0f, 50.0f, 0.0f),
                      QmPoint3(70.0f, 0.0f, 0.0f));
    s.writeCurvaturePlot(400.0f, -500.0f, file.string());
    std::ifstream in(file);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    const std::vector<std::string> l = lines(text.str());
    // In order: six comment lines, the two tangent grids of three lines, two radius tables of an
    // opening line, 26 rows and a closing line, two contour level lines and twelve plot commands.
    // The fixed indices below depend on this layout.
    ASSERT_EQ(l.size(), 6u + 3u + 3u + 28u + 28u + 2u + 12u);
    EXPECT_EQ(l[0], "%  _p0 = 0, 0, 0");
    EXPECT_EQ(l[2], "%  _t0 = 0, 50, 0");
    EXPECT_EQ(l[5], "%  r1 desired = -500");
    EXPECT_EQ(l[6], "t0 = [ ");
    // The grid runs 1, 80, 160 and so on to 2000, which makes 26 values. It starts at 1 because a
    // tangent of length 0 would leave no curvature at that end.
    EXPECT_EQ(l[7].substr(0, 15), "1 80 160 240 32");
    EXPECT_EQ(l[7].substr(l[7].size() - 5), "2000 ");
    EXPECT_EQ(l[8], "];");
    EXPECT_EQ(l[12], "r0 = [ ");
    EXPECT_EQ(l[40], "r1 = [ ");
    // The contour levels are 0.5, 1 and 1.5 times the wanted radius, sign included.
    EXPECT_EQ(l[68], "vR0 = [ 200 400 600 ];");
    EXPECT_EQ(l[69], "vR1 = [ -250 -500 -750 ];");
    EXPECT_EQ(l.back(), "ylabel('t0 ft');");
    // Radii of the right turn on the start side are positive, on the end side signed as asked.
    std::istringstream row(l[13 + 5]);
    float radius = 0.0f;
    row >> radius;
    EXPECT_GT(radius, 0.0f);
    std::istringstream endRow(l[41 + 5]);
    endRow >> radius;
    EXPECT_LT(radius, 0.0f);
    // The spline keeps the last grid point.
    EXPECT_NEAR(s.getStartTangent().Length(), 2000.0f, 0.01f);
    EXPECT_NEAR(s.getEndTangent().Length(), 2000.0f, 0.01f);
}

TEST(Hermite3BSpline, RefusesCopies) {
    Hermite3BSpline s = parabola();
    EXPECT_THROW(Hermite3BSpline copy(s), VykError::Error);
    // Assignment needs a target that already exists; writing it as an initialization would call
    // the copy constructor instead.
    Hermite3BSpline other = parabola();
    try {
        other = s;
        FAIL() << "assignment succeeded";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Unexpected use of operator=");
        EXPECT_EQ(e.getMethodName(), "operator=");
    }
}

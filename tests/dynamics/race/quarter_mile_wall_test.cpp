// Cars of each class steered into the strip's guard walls, in the run at full throttle and past the
// finish with the throttle held or lifted, alone or into the other lane's car: on every tick each
// corner of each car's body stays inside the walls (and out of the other car's body, where the two
// meet), and each car's path over the ground is its speed.

#include "quarter_mile_rig.h"
#include "collision/collision_body.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/non_network_gv_motion.h"
#include "telemetry/telemetry_test_local.h"
#include "track_builder/strip_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <ostream>
#include <string>

namespace {

using namespace QuarterMile;
using VykDynamics::DragRaceCar;
using VykTrackBuilder::kGuardWallX;

// ft past a wall's face a body corner may stand after a tick: the pass leaves a struck corner
// 0.02 ft in front of the face, and the car's own motion after the pass carried one 0.21 ft on
// at 370 mph; a corner that went through stood feet past it.
constexpr float kFaceSlack = 0.3f;
constexpr float kClearOfEnds = 20.0f;  // ft: a left wall is judged along its stretch, clear of its ends
constexpr std::size_t kLagTicks = 30;  // half a second
// ft the path may fall short of the speed over half a second: the wall and the other car set a
// car back a few feet at a strike, where a car that stood still inside the other or the wall
// while its speed read on fell 50 to 280 ft behind.
constexpr float kFrozenLag = 10.0f;
// ft a body corner of one car may stand inside the other's body box after a tick: the pass sets
// a corner found inside out of it, eased by at most a third of a foot a step when it went deep,
// where two dragsters that met ran one inside the other 2.8 ft deep for seconds.
constexpr float kSunkSlack = 0.5f;

// A left wall stretch stands at y, clear of its ends (the left wall opens onto the pit lanes,
// the crossovers and the turn-off road).
bool leftWallAt(float y) {
    for (const auto& stretch : VykTrackBuilder::kLeftWalls)
        if (y > stretch[0] + kClearOfEnds && y < stretch[1] - kClearOfEnds)
            return true;
    return false;
}

// What one car did against the walls, tick by tick.
struct WallRecord {
    float furthestRight = -1e9f;  // ft, the furthest any body corner came right of the centre line
    float furthestOn = -1e9f;     // ft, the furthest down the strip any body corner came
    bool atAWallsEnd = false;     // a body corner came to the start of a left wall stretch (its end face or flare)
    float furthestLeft = 1e9f;    // ft, the furthest left where a left wall stands (x as if its face stood on the line)
    std::string firstOut;         // the first tick a corner stood past a wall's face
    bool leftByAnOpening = false; // the car's centre went out past the left wall's line
    bool pastTheCourse = false;   // the car's centre went on beyond the barrier at the sand trap's end
    float lowestUpright = 1.0f;   // z of the body's up axis
    float path = 0.0f;            // ft over the ground since the launch
    float speedIntegral = 0.0f;   // ft: the ground speed integrated over the same ticks
    float worstLag = 0.0f;        // ft the path fell short of the integrated speed over half a second
    std::deque<std::pair<float, float>> recent;  // path and integral of the last kLagTicks ticks
    float last[3] = {};           // x, y and ground speed on the tick before
    bool running = false;
    int tick = 0;
    float deepestInTheOther = 0.0f;  // ft, the deepest a body corner stood inside the other car's box
    int deepestTick = 0;
};

// How deep the deepest body corner of `car` stands inside the body box of `other`, in the
// collision pass's own frames: the least way out through a side, front or back face (ft; 0 when
// no corner is inside).
float depthInside(DragRaceCar& car, DragRaceCar& other) {
    auto* motion = car.getNormalMotion();
    auto* otherMotion = other.getNormalMotion();
    if (motion == nullptr || otherMotion == nullptr || motion->getCollisionBody() == nullptr ||
        otherMotion->getCollisionBody() == nullptr)
        return 0.0f;
    VykMath::Matrix4x3 pose, toBox;
    motion->getCollisionBody()->getTransform(3, pose);
    otherMotion->getCollisionBody()->getTransform(11, toBox);
    const float* e = otherMotion->getCollisionBody()->getBox().GetBox().m_afExtent;
    float deepest = 0.0f;
    for (int i = DragRaceCar::kFirstBodyCorner; i <= DragRaceCar::kLastBodyCorner; ++i) {
        const QmPoint3& p = car.getContactSegment(i).getHead();
        float world[3], q[3];
        for (int k = 0; k < 3; ++k)
            world[k] = p.x * pose.m[0][k] + p.y * pose.m[1][k] + p.z * pose.m[2][k] + pose.t[k];
        for (int k = 0; k < 3; ++k)
            q[k] = world[0] * toBox.m[0][k] + world[1] * toBox.m[1][k] + world[2] * toBox.m[2][k] + toBox.t[k];
        if (std::fabs(q[0]) < e[0] && std::fabs(q[1]) < e[1] && std::fabs(q[2]) < e[2])
            deepest = std::max(deepest, std::min(e[0] - std::fabs(q[0]), e[1] - std::fabs(q[1])));
    }
    return deepest;
}

void watch(DragRaceCar& car, Phase phase, WallRecord& w) {
    const VykMath::Matrix4x3& pose = car.pose();
    const float* place = pose.row(3);
    const float* v = car.worldVelocity();
    const float ground = std::hypot(v[0], v[1]);
    ++w.tick;
    // A car that left by an opening in the left wall and ran on round the barrier across the
    // sand trap's end, or on west off the infield's edge onto the land, is beyond the course: from
    // there its path and walls are no longer judged, but it stays on its wheels on the land.
    w.pastTheCourse = w.pastTheCourse || place[1] > VykTrackBuilder::kSandTrapEnd ||
                      place[0] < VykTrackBuilder::kGroundBounds[0] || place[0] > VykTrackBuilder::kGroundBounds[2];
    const bool moving = phase == Phase::Run || phase == Phase::Beyond || phase == Phase::Done;
    if (moving)
        w.lowestUpright = std::min(w.lowestUpright, pose.m[2][2]);
    if (!w.pastTheCourse && moving) {
        if (w.running) {
            w.path += std::hypot(place[0] - w.last[0], place[1] - w.last[1]);
            w.speedIntegral += 0.5f * (w.last[2] + ground) * kTick;
            w.recent.emplace_back(w.path, w.speedIntegral);
            if (w.recent.size() > kLagTicks) {
                w.worstLag = std::max(w.worstLag, (w.speedIntegral - w.recent.front().second) -
                                                      (w.path - w.recent.front().first));
                w.recent.pop_front();
            }
        }
        w.running = true;
    }
    w.last[0] = place[0], w.last[1] = place[1], w.last[2] = ground;
    w.leftByAnOpening = w.leftByAnOpening || place[0] < -kGuardWallX - VykTrackBuilder::kGuardWallThickness;
    for (int i = DragRaceCar::kFirstBodyCorner; i <= DragRaceCar::kLastBodyCorner; ++i) {
        const QmPoint3& p = car.getContactSegment(i).getHead();
        const float x = p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + place[0];
        const float y = p.x * pose.m[0][1] + p.y * pose.m[1][1] + p.z * pose.m[2][1] + place[1];
        w.furthestRight = std::max(w.furthestRight, x);
        if (!w.pastTheCourse)
            w.furthestOn = std::max(w.furthestOn, y);
        // The left wall's inner face at y: on the line, or out past it along a flared start.
        const float face = -kGuardWallX - VykTrackBuilder::leftWallSetback(y);
        // At a left stretch's start: by its end face, or against its flared start's face.
        for (std::size_t k = 0; k < std::size(VykTrackBuilder::kLeftWalls); ++k) {
            const float y0 = VykTrackBuilder::kLeftWalls[k][0];
            const float flare = VykTrackBuilder::kLeftWallFlares[k].length;
            if (x < face + (flare > 0.0f ? 0.5f : 0.0f) && x > face - 10.0f && y > y0 - 1.0f && y < y0 + std::max(flare, 1.0f))
                w.atAWallsEnd = true;
        }
        const bool leftWall = !w.leftByAnOpening && leftWallAt(y);
        if (leftWall)
            w.furthestLeft = std::min(w.furthestLeft, x - face - kGuardWallX);
        if (w.firstOut.empty() && (x > kGuardWallX + kFaceSlack || (leftWall && x < face - kFaceSlack)))
            w.firstOut = "tick " + std::to_string(w.tick) + ": corner " + std::to_string(i) + " at x " +
                         std::to_string(x) + ", y " + std::to_string(y) + " ft, " + std::to_string(std::hypot(v[0], v[1])) +
                         " ft/s";
    }
}

// A run into the walls: the steered car's class and lane, and how it is steered (-1 Left, 1 Right)
// in the run at full throttle (from a time after the launch) or past the finish (from a time
// after the finish, the throttle held or lifted); the other lane's car is a dragster that runs
// straight and lifts past the finish, or meets the steered car.
struct WallRun {
    const char* name;
    CarClass carClass;
    int lane;
    bool inTheRun;
    float steering;    // -1 full left .. 1 full right
    float from, hold;  // s after the launch or the finish
    float throttle;    // held past the finish
    bool carsMeet;
    bool preparedStrip = false;
};

// The runs that once went through the right wall (unbroken from behind the launch pad to the
// sand trap's end), beside ones that strike each wall in each class at 20 to 370 mph.
const WallRun kWallRuns[] = {
    // Its front corner set 0.37 ft behind the face by the rewind to the impact, the nose turned
    // on through the wall at 557 ft and 220 mph, 17 ft into the concrete.
    {"DragsterRightInTheRunFromHalfASecond", CarClass::TopFuel, 0, true, 1.0f, 0.5f, 2.0f, 0.0f, false},
    // Sliding along the left wall at 290 mph after striking it, its front tire held at its stop
    // as it lifted was pushed up harder by each velocity pass, and the car was thrown onto its
    // roof.
    {"DragsterLeftInTheRunAlongTheLeftWallOnThePreparedStrip", CarClass::TopFuel, 0, true, -1.0f, 1.75f, 1.0f, 0.0f,
     false, true},
    // Its rear corner against the wall struck each step, its nose, met later in the step, was
    // dropped: through the wall at 2,350 ft and 370 mph, and at 1,800 and 2,100 ft from the right
    // lane.
    {"DragsterRightInTheRunFromTwoSeconds", CarClass::TopFuel, 0, true, 1.0f, 2.0f, 1.0f, 0.0f, false},
    {"RightLaneDragsterRightInTheRunFromTwoAndAHalfSeconds", CarClass::TopFuel, 1, true, 1.0f, 2.5f, 1.0f, 0.0f, false},
    {"RightLaneDragsterRightInTheRunForFourSeconds", CarClass::TopFuel, 1, true, 1.0f, 2.5f, 4.0f, 0.0f, false},
    // Along the right wall into the barrier across the sand trap's end, where the corners went
    // 4.5 ft past the wall's face.
    {"FunnyCarRightInTheRunIntoTheBarrier", CarClass::FunnyCar, 1, true, 1.0f, 1.0f, 4.0f, 0.0f, false},
    {"DragsterRightPastTheFinishOnTheThrottleIntoTheBarrier", CarClass::TopFuel, 1, false, 1.0f, 1.0f, 9.0f, 1.0f, false},
    // Left from a second, into the walls. (Left from 1.5 s, the car once weaved on across both
    // lanes into the right wall at 2,880 ft and 80 mph, and went through it.)
    {"FunnyCarLeftInTheRunFromASecond", CarClass::FunnyCar, 0, true, -1.0f, 1.0f, 2.5f, 0.0f, false},
    // Thrown off its wheels by the end face of a left wall stretch at 339 mph, its body slid up
    // that face: the face's contact row pulled it in, and its friction, read from the car's
    // radius, drove the slide on upward, and the car flew over the right wall.
    {"FunnyCarLeftInTheRunFromASecondForASecond", CarClass::FunnyCar, 0, true, -1.0f, 1.0f, 1.0f, 0.0f, false},
    {"ProStockRightInTheRun", CarClass::ProStockCar, 1, true, 1.0f, 2.0f, 2.0f, 0.0f, false},
    // Past the finish, the throttle lifted or held, into the right wall and the left.
    {"ProStockRightPastTheFinishLifted", CarClass::ProStockCar, 1, false, 1.0f, 0.1f, 4.0f, 0.0f, false},
    {"FunnyCarRightPastTheFinishLifted", CarClass::FunnyCar, 1, false, 1.0f, 1.0f, 6.0f, 0.0f, false},
    {"DragsterRightPastTheFinishLifted", CarClass::TopFuel, 0, false, 1.0f, 0.1f, 9.0f, 0.0f, false},
    {"DragsterLeftPastTheFinishLifted", CarClass::TopFuel, 0, false, -1.0f, 0.1f, 1.0f, 0.0f, false},
    // Lifted, a pro stock car at full lock turns about within the strip; on part throttle it
    // slides out to the left wall.
    {"ProStockLeftPastTheFinishOnPartThrottle", CarClass::ProStockCar, 0, false, -1.0f, 2.0f, 4.0f, 0.6f, false},
    {"ProStockLeftPastTheFinishOnTheThrottle", CarClass::ProStockCar, 0, false, -1.0f, 1.0f, 6.0f, 1.0f, false},
    {"RightLaneFunnyCarLeftPastTheFinishLifted", CarClass::FunnyCar, 1, false, -1.0f, 0.1f, 9.0f, 0.0f, false},
    // Across into the other lane's dragster, and on with it into the right wall at 300 mph: the
    // car pinned between the other and the wall was pushed out of the other through the wall, or
    // went on through it in the rest of a step whose impact was the other car's; and the two,
    // side by side or one behind the other, stood all but still inside each other while their
    // speeds read on.
    {"DragsterRightInTheRunIntoTheOtherCarFromHalfASecond", CarClass::TopFuel, 0, true, 1.0f, 0.5f, 1.0f, 0.0f, true},
    {"DragsterRightInTheRunIntoTheOtherCarFromASecond", CarClass::TopFuel, 0, true, 1.0f, 1.0f, 4.0f, 0.0f, true},
    {"FunnyCarRightInTheRunIntoTheOtherCar", CarClass::FunnyCar, 0, true, 1.0f, 1.5f, 4.0f, 0.0f, true},
    {"ProStockRightPastTheFinishIntoTheOtherCar", CarClass::ProStockCar, 0, false, 1.0f, 0.1f, 4.0f, 0.0f, true},
    // The left lane's dragster steered right two seconds into its run carries the other on into
    // the right wall: the struck car's rear corner, joined to the impact of its nose, took its
    // push a step's travel ahead of itself, which spun the car on instead of checking its turn;
    // it came off the wall turning at 4 rad/s and its tires rolled it onto its roof.
    {"DragsterRightInTheRunIntoTheOtherCarFromTwoSeconds", CarClass::TopFuel, 0, true, 1.0f, 2.0f, 4.0f, 0.0f, true},
    // The right lane's dragster steered left from 1.5 s carries the other into the end of the
    // left wall at 2,605 ft at 370 mph, where it once stood while its speed read on.
    {"RightLaneDragsterLeftInTheRunIntoTheOtherCarAndTheLeftWallsEnd", CarClass::TopFuel, 1, true, -1.0f, 1.5f, 4.0f,
     0.0f, true},
    // Out through the left wall's openings and on over the infield off its edge: west at 240 mph
    // after the end of the wall's stretch at 1,600 ft turned it, west at 140 mph off the turn-off
    // road's end, north at 330 mph past the sand trap's barrier. Off the infield the cars once dropped off
    // the end of the ground into nothing and tipped over nose first.
    {"DragsterLeftInTheRunWestOffTheInfield", CarClass::TopFuel, 0, true, -1.0f, 2.25f, 2.0f, 0.0f, false},
    {"RightLaneFunnyCarLeftInTheRunWestOffTheTurnOffRoad", CarClass::FunnyCar, 1, true, -1.0f, 1.0f, 2.0f, 0.0f, false},
    {"DragsterLeftInTheRunNorthPastTheBarrier", CarClass::TopFuel, 0, true, -1.0f, 0.5f, 0.3f, 0.0f, false},
    // Along the left wall past the finish on the prepared strip and on through an opening,
    // drifting a few feet out past the wall's line, nose in: the blunt start of the next stretch
    // met the car's corner head-on and stopped it in one tick, the pro stock car at 1,720 ft from
    // 211 mph (some 500 g), the funny car past the turn-off road at 2,605 ft from 375 mph; each
    // spun and rolled over. The stretch's flared start turns the car back along the wall.
    {"RightLaneProStockLeftInTheRunThroughTheOpeningIntoTheNextStretch", CarClass::ProStockCar, 1, true, -1.0f, 2.5f,
     1.0f, 0.0f, false, true},
    {"FunnyCarHalfLeftInTheRunPastTheTurnOffRoadIntoTheNextStretch", CarClass::FunnyCar, 0, true, -0.5f, 1.25f, 2.0f,
     0.0f, false, true},
};

// A failing run names itself, not its bytes.
void PrintTo(const WallRun& run, std::ostream* os) { *os << run.name; }

class QuarterMileWalls : public testing::TestWithParam<WallRun> {};

// Runs the race of the case and checks both cars on every tick.
void checkRun(const WallRun& c) {
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[c.lane] = c.carClass;
    options.classes[1 - c.lane] = CarClass::TopFuel;
    // Long enough past the finish for a car slowed by the steering to reach the wall.
    const float beyond = c.inTheRun ? 6.0f : c.from + c.hold + 3.0f;
    const PastFinish lifted{true, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, beyond, 0.0f, false};
    options.pastFinish[0] = options.pastFinish[1] = lifted;
    if (c.inTheRun) {
        options.steerInRun[c.lane] = {c.steering, c.from, c.hold, 3.0f};
    } else {
        options.pastFinish[c.lane] = {true, c.throttle, c.steering, c.from, c.hold, 3.0f, beyond, 0.0f, false};
    }
    options.collisionPass = true;
    options.carsMeet = c.carsMeet;
    options.preparedStrip = c.preparedStrip;
    options.maxTicks = 3000;  // a car steered off its own lane never breaks its finish beam
    WallRecord records[kCars];
    DragRaceCar* cars[kCars] = {};
    options.afterTick = [&](int car, Phase phase, DragRaceCar& state) {
        watch(state, phase, records[car]);
        cars[car] = &state;
        if (car != kCars - 1 || cars[0] == nullptr)
            return;
        for (int k = 0; k < kCars; ++k) {
            const float depth = depthInside(*cars[k], *cars[1 - k]);
            if (depth > records[k].deepestInTheOther)
                records[k].deepestInTheOther = depth, records[k].deepestTick = records[k].tick;
        }
    };
    const RunResult run = runQuarterMile(options);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    for (int car = 0; car < kCars; ++car) {
        SCOPED_TRACE(car == c.lane ? "the steered car" : "the other car");
        const WallRecord& w = records[car];
        EXPECT_EQ(w.firstOut, "") << "a corner past a wall's face";
        EXPECT_LT(w.furthestRight, kGuardWallX + kFaceSlack) << "ft right of the centre line";
        EXPECT_GT(w.furthestLeft, -kGuardWallX - kFaceSlack) << "ft left of the centre line, along a left wall";
        EXPECT_GT(w.lowestUpright, 0.9f) << "on its wheels";
        EXPECT_NEAR(w.path, w.speedIntegral, 0.01f * w.speedIntegral) << "ft: its path is its speed";
        EXPECT_LT(w.worstLag, kFrozenLag) << "ft the path fell short of the speed over half a second";
        if (c.carsMeet) {
            EXPECT_LT(w.deepestInTheOther, kSunkSlack) << "ft a body corner stood inside the other car, tick "
                                                       << w.deepestTick;
        }
    }
    // A car came to a wall (the right's face at 70 ft, the left's at -70 ft, the end of a left
    // wall stretch or the barrier across the sand trap's end): the run tried it.
    float reach = 0.0f, on = 0.0f;
    bool atAWallsEnd = false;
    for (const WallRecord& w : records) {
        reach = std::max({reach, w.furthestRight, -w.furthestLeft});
        on = std::max(on, w.furthestOn);
        atAWallsEnd = atAWallsEnd || w.atAWallsEnd;
    }
    EXPECT_TRUE(reach > kGuardWallX - 1.0f || on > VykTrackBuilder::kSandTrapEnd - 1.0f || atAWallsEnd)
        << "no car came to a wall: " << reach << " ft across, " << on << " ft down the strip";
}

TEST_P(QuarterMileWalls, EveryCornerStaysInsideTheWallsAndThePathIsTheSpeed) { checkRun(GetParam()); }

std::string wallRunName(const testing::TestParamInfo<WallRun>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(IntoTheWalls, QuarterMileWalls, testing::ValuesIn(kWallRuns), wallRunName);

} // namespace

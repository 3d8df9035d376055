// A sweep, run by hand (and a fixed part of it in CI), of cars of each class steered hard in the run at full throttle, each lane,
// steering -1, 1, -0.5 and 0.5 from 0.5 to 3.5 s after the launch for 0.3 to 2 s, the cars kept
// from meeting each other, past the finish lifted. One line a run: the lowest z of the body's up
// axis and when it first fell below 0.9 ("roll"), when a probe point first came within 0.5 ft of
// a wall's line ("wall", and how far down the strip the car then was, "wallY") and when the car
// first changed its velocity by more than 4 g in a tick ("hit": a strike, at a wall's end as
// well), the peak lateral acceleration, the peak lateral tire force over the weight, the largest
// tilt before any contact, and the largest overturn ratio
// before any contact: the tires' force across the body times the centre's height over the load
// times the load's mean half track (1 lifts the inner wheels); then the hardest strike before
// any roll (its g, where the car was and how fast it went), and where the car rolled.
//
//   VYK_SWEEP_SHARD=i VYK_SWEEP_SHARDS=n   the i-th of n interleaved parts of the sweep
//   VYK_SWEEP_PREPARED=1                   on the strip's prepared surface
//   VYK_STEER_TRACE="TF 1 -1 2 2"          one run (class TF, FC or PS, lane, steering, from,
//                                          hold), tick by tick: body, each tire's load, forces,
//                                          grip (across and driving), slip, whether its axle holds
//                                          it, spin, rolling radius, constraint kinds and the
//                                          surface under it,
//                                          the tires' moments, and per half second the work each
//                                          kind of tire force does on the yaw, roll and across
//   VYK_STEER_TRACE="TF 1 -1 2 2 10 11"    the same, traced from 10 to 11 s after the launch
//                                          (else from 0.1 s before the steering to 3 s after it)
//
//   dynamics_race_wall_tests --gtest_also_run_disabled_tests --gtest_filter='*SteerSweep*'

#include "quarter_mile_rig.h"
#include "collision/surface_type.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/wheel_order.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/wheel.h"
#include "telemetry/telemetry_test_local.h"
#include "track_builder/strip_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace QuarterMile;
using VykDynamics::DragRaceCar;
using VykDynamics::VehicleSubSystems::Wheel;
using VykDynamics::WheelIndex;

constexpr float kG = 32.174f;

struct SweepCase {
    CarClass carClass;
    int lane;
    float steering, from, hold;
    float traceFrom = -1.0f, traceUntil = -1.0f;  // s after the launch; negative: about the steering
};

struct SweepRecord {
    float lowestUp = 1.0f;
    float rollTime = -1.0f;    // s after launch, up z first below 0.9
    float wallTime = -1.0f;    // s after launch, a probe point first within 0.5 ft of a wall face
    float wallY = 0.0f;        // ft down the strip the car was then
    float peakLateral = 0.0f;  // g
    float peakLateralTires = 0.0f;  // g, the tires' lateral forces over the weight
    float speedAtRoll = 0.0f;  // mph
    float maxRollBeforeContact = 0.0f;  // deg, the up axis's tilt
    float overturn = 0.0f;     // before any contact: force across x centre height / (load x half track)
    float overturnAt = 0.0f;   // mph
    float hitTime = -1.0f;     // s after launch, the first horizontal acceleration over 4 g
    float hardest = 0.0f;      // g, the largest change of velocity in a tick before any roll
    float hardestPlace[2] = {};  // ft, where the car was then (across, down the strip)
    float hardestMph = 0.0f;   // mph, its speed on the tick before
    float rollPlace[2] = {};   // ft, where it was when it rolled
    float last[3] = {};
    bool running = false;
    float launch = -1.0f;
};

void print(const char* cls, int lane, float steering, float from, float hold, const SweepRecord& r) {
    std::printf("RESULT %s %d %g %g %g up %.4f roll %.3f wall %.3f peakg %.3f tireg %.3f mph %.1f hit %.3f "
                "tiltBeforeContact %.2f overturn %.3f at %.1f wallY %.0f hardest %.0f at %.1f %.0f from %.1f rollAt %.1f %.0f\n",
                cls, lane, steering, from, hold, r.lowestUp, r.rollTime, r.wallTime, r.peakLateral, r.peakLateralTires,
                r.speedAtRoll, r.hitTime, r.maxRollBeforeContact, r.overturn, r.overturnAt, r.wallY, r.hardest,
                r.hardestPlace[0], r.hardestPlace[1], r.hardestMph, r.rollPlace[0], r.rollPlace[1]);
    std::fflush(stdout);
}

const char* shortName(CarClass c) {
    switch (c) {
    case CarClass::TopFuel: return "TF";
    case CarClass::FunnyCar: return "FC";
    case CarClass::ProStockCar: return "PS";
    default: return "??";
    }
}

// The work the tire forces do, by kind (lateral, longitudinal, normal), on the body's yaw (about
// z), its roll (about y) and its motion across itself (x), summed over windows of the traced run:
// the kind that puts energy into a swing does positive work on it over its cycles. "turn" is the
// work of the rotating axes on the motion across them (mass x yaw rate x forward x across speed).
struct WorkTally {
    float from = -1.0f, last = 0.0f;  // s, the window's start and its last tick
    double yaw[3] = {}, roll[3] = {}, across[3] = {}, turn = 0.0;
    void add(float t, float yawRate, float rollRate, float acrossSpeed, float forwardSpeed, float mass,
             const float yawMoment[3], const float rollMoment[3], const float acrossForce[3]) {
        if (from < 0.0f)
            from = t;
        last = t;
        for (int k = 0; k < 3; ++k) {
            yaw[k] += yawMoment[k] * yawRate * kTick;
            roll[k] += rollMoment[k] * rollRate * kTick;
            across[k] += acrossForce[k] * acrossSpeed * kTick;
        }
        turn += mass * yawRate * forwardSpeed * acrossSpeed * kTick;
        if (t - from >= 0.5f - 0.5f * kTick)
            flush();
    }
    void flush() {
        if (from < 0.0f)
            return;
        std::printf("WORK %.3f-%.3f ft lb  yaw: lat %+.0f lon %+.0f normal %+.0f  roll: lat %+.0f lon %+.0f normal "
                    "%+.0f  across: lat %+.0f lon %+.0f normal %+.0f turn %+.0f\n",
                    from, last, yaw[0], yaw[1], yaw[2], roll[0], roll[1], roll[2], across[0], across[1], across[2], turn);
        *this = WorkTally{};
    }
};

void traceTick(DragRaceCar& car, float t, float latG, WorkTally& work) {
    const VykMath::Matrix4x3& pose = car.pose();
    const auto* m = car.getMotionState();
    const float* v = car.worldVelocity();
    float minCornerZ = 1e9f, maxX = -1e9f;
    const float* place = pose.row(3);
    for (int i = 0; i < VykDynamics::Car::kContactPoints; ++i) {
        const QmPoint3& p = car.getContactSegment(i).getHead();
        const float x = p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + place[0];
        const float z = p.x * pose.m[0][2] + p.y * pose.m[1][2] + p.z * pose.m[2][2] + place[2];
        if (i >= DragRaceCar::kFirstBodyCorner)
            minCornerZ = std::min(minCornerZ, z);
        maxX = std::max(maxX, std::fabs(x));
    }
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(3);
    const float rollDeg = std::asin(std::clamp(pose.m[0][2], -1.0f, 1.0f)) * 57.2958f;
    o << "t " << t << " mph " << std::hypot(v[0], v[1]) / 1.46667f << " up " << pose.m[2][2] << " roll " << rollDeg
      << " x " << place[0] << " y " << place[1] << " p " << m->angularVelocity[1] << " r " << m->angularVelocity[2]
      << " zcg " << place[2] << " latg " << latG
      << " vx " << m->linearVelocity[0] << " cornerz " << minCornerZ << " |x| " << maxX;
    // Tire forces in body axes, their moment about the body's centre (roll about y).
    float fx = 0, fz = 0, rollLat = 0, rollNormal = 0, rollLon = 0;
    // The same forces' moments about z (yaw) and their parts across the body (x), by kind.
    float yawLat = 0, yawLon = 0, yawNormal = 0, sideLat = 0, sideLon = 0, sideNormal = 0;
    const WheelIndex idx[4] = {WheelIndex::LeftFront, WheelIndex::RightFront, WheelIndex::LeftRear,
                               WheelIndex::RightRear};
    for (int k = 0; k < 4; ++k) {
        const Wheel* w = car.getChassis()->getWheel(idx[k]);
        if (w == nullptr)
            continue;
        const QmPoint3& r = w->_contactPoint;
        const QmPoint3& ld = w->_lateralDir;
        const QmPoint3& nd = w->_longitudinalDir;
        const QmPoint3& n = w->_normal;
        const float L = w->_lateralForce, F = w->_longitudinalForce, N = w->_normalForce;
        const float Fx = L * ld.x + F * nd.x + N * n.x;
        const float Fz = L * ld.z + F * nd.z + N * n.z;
        fx += Fx;
        fz += Fz;
        // moment about y: r.z Fx - r.x Fz
        rollLat += r.z * (L * ld.x) - r.x * (L * ld.z);
        rollLon += r.z * (F * nd.x) - r.x * (F * nd.z);
        rollNormal += r.z * (N * n.x) - r.x * (N * n.z);
        yawLat += r.x * (L * ld.y) - r.y * (L * ld.x);
        yawLon += r.x * (F * nd.y) - r.y * (F * nd.x);
        yawNormal += r.x * (N * n.y) - r.y * (N * n.x);
        sideLat += L * ld.x;
        sideLon += F * nd.x;
        sideNormal += N * n.x;
        o << " | w" << k << (w->_inContact ? "" : "(air)") << " N " << N << " L " << L << " F " << F << " muY "
          << (N > 1 ? L / N : 0.0f) << " peakY " << w->_tire.lateralFriction << " peakX "
          << w->_tire.peakDriveFriction << " hold " << w->_tire.staticHold << " a " << w->_tire.alpha * 57.2958f
          << " s " << w->_tire.sigma << " k" << w->_latConstraint << w->_lonConstraint << w->_normalConstraint
          << " rx " << r.x << " rz " << r.z << " defl " << w->_deflection << " st " << w->_steer * 57.2958f
          << " disp " << w->_dispersionAngle * 57.2958f << " spin " << w->_spinRate << " rr "
          << w->_tire.getRollingRadius() << " vlon " << w->_longitudinalSlipVelocity << " on "
          << (w->_surfaceType != nullptr ? w->_surfaceType->name.c_str() : "-") << " sink " << w->_surfaceOffset;
    }
    o << " || Fx " << fx << " Fz " << fz << " Mlat " << rollLat << " Mlon " << rollLon << " Mnorm " << rollNormal
      << " W " << m->mass * kG << " Ylat " << yawLat << " Ylon " << yawLon << " Ynorm " << yawNormal << " Xlat "
      << sideLat << " Xlon " << sideLon << " Xnorm " << sideNormal << " q " << m->angularVelocity[0] << " vy "
      << m->linearVelocity[1];
    std::puts(o.str().c_str());
    const float yawMoment[3] = {yawLat, yawLon, yawNormal}, rollMoment[3] = {rollLat, rollLon, rollNormal},
                acrossForce[3] = {sideLat, sideLon, sideNormal};
    work.add(t, m->angularVelocity[2], m->angularVelocity[1], m->linearVelocity[0], m->linearVelocity[1], m->mass,
             yawMoment, rollMoment, acrossForce);
}

bool preparedFromTheEnvironment() { return std::getenv("VYK_SWEEP_PREPARED") != nullptr; }

SweepRecord runCase(const SweepCase& c, bool trace, bool carsMeet = false, bool prepared = preparedFromTheEnvironment()) {
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[c.lane] = c.carClass;
    options.classes[1 - c.lane] = CarClass::TopFuel;
    const PastFinish lifted{true, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 6.0f, 0.0f, false};
    options.pastFinish[0] = options.pastFinish[1] = lifted;
    options.steerInRun[c.lane] = {c.steering, c.from, c.hold, 3.0f};
    options.collisionPass = true;
    options.carsMeet = carsMeet;
    options.preparedStrip = prepared;
    options.maxTicks = 3000;
    SweepRecord rec;
    WorkTally work;
    int tick = 0;
    options.afterTick = [&](int car, Phase phase, DragRaceCar& state) {
        if (car == 0)
            ++tick;
        if (car != c.lane)
            return;
        const float now = tick * kTick;
        const VykMath::Matrix4x3& pose = state.pose();
        const float* v = state.worldVelocity();
        const float* place = pose.row(3);
        const bool moving = phase == Phase::Run || phase == Phase::Beyond || phase == Phase::Done;
        if (phase == Phase::Run && rec.launch < 0.0f)
            rec.launch = now;
        float latG = 0.0f, horizontalG = 0.0f;
        if (rec.running) {
            const float ax = (v[0] - rec.last[0]) / kTick, ay = (v[1] - rec.last[1]) / kTick;
            latG = (ax * pose.m[0][0] + ay * pose.m[0][1]) / kG;
            horizontalG = std::hypot(ax, ay) / kG;
        }
        if (moving) {
            const float t = now - rec.launch;
            rec.peakLateral = std::max(rec.peakLateral, std::fabs(latG));
            if (horizontalG > 4.0f && rec.hitTime < 0.0f)
                rec.hitTime = t;
            if (horizontalG > rec.hardest && rec.rollTime < 0.0f) {
                rec.hardest = horizontalG;
                rec.hardestPlace[0] = place[0], rec.hardestPlace[1] = place[1];
                rec.hardestMph = std::hypot(rec.last[0], rec.last[1]) / 1.46667f;
            }
            if (pose.m[2][2] < rec.lowestUp)
                rec.lowestUp = pose.m[2][2];
            if (pose.m[2][2] < 0.9f && rec.rollTime < 0.0f) {
                rec.rollTime = t;
                rec.speedAtRoll = std::hypot(v[0], v[1]) / 1.46667f;
                rec.rollPlace[0] = place[0], rec.rollPlace[1] = place[1];
            }
            for (int i = 0; i < VykDynamics::Car::kContactPoints; ++i) {
                const QmPoint3& p = state.getContactSegment(i).getHead();
                const float x = p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + place[0];
                if (std::fabs(x) > VykTrackBuilder::kGuardWallX - 0.5f && rec.wallTime < 0.0f)
                    rec.wallTime = t, rec.wallY = place[1];
            }
            if (rec.hitTime < 0.0f && rec.wallTime < 0.0f)
                rec.maxRollBeforeContact =
                    std::max(rec.maxRollBeforeContact, std::acos(std::clamp(pose.m[2][2], -1.0f, 1.0f)) * 57.2958f);
            float lat = 0.0f, fx = 0.0f, fz = 0.0f, h = 0.0f, nx = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const Wheel* w = state.getChassis()->getWheel(static_cast<WheelIndex>(k));
                if (w == nullptr)
                    continue;
                lat += w->_lateralForce;
                const float L = w->_lateralForce, F = w->_longitudinalForce, N = w->_normalForce;
                fx += L * w->_lateralDir.x + F * w->_longitudinalDir.x + N * w->_normal.x;
                fz += L * w->_lateralDir.z + F * w->_longitudinalDir.z + N * w->_normal.z;
                h -= 0.25f * w->_contactPoint.z;
                nx += std::fabs(w->_contactPoint.x) * N;
            }
            if (rec.hitTime < 0.0f && rec.wallTime < 0.0f && fz > 1.0f && nx > 0.0f) {
                const float ratio = std::fabs(fx) * h / nx;  // the load's mean half track is nx / fz
                if (ratio > rec.overturn)
                    rec.overturn = ratio, rec.overturnAt = std::hypot(v[0], v[1]) / 1.46667f;
            }
            if (rec.rollTime < 0.0f)
                rec.peakLateralTires =
                    std::max(rec.peakLateralTires, std::fabs(lat) / (state.getMotionState()->mass * kG));
            const bool traced = c.traceUntil > 0.0f ? t > c.traceFrom && t < c.traceUntil
                                                    : t > c.from - 0.1f && t < c.from + c.hold + 3.0f;
            if (trace && traced && (rec.rollTime < 0.0f || t < rec.rollTime + 0.6f))
                traceTick(state, t, latG, work);
        }
        rec.running = moving;
        rec.last[0] = v[0], rec.last[1] = v[1], rec.last[2] = 0.0f;
    };
    const RunResult run = runQuarterMile(options);
    work.flush();
    if (run.thrown != "(nothing thrown)")
        std::printf("THROWN %s\n", run.thrown.c_str());
    return rec;
}

CarClass classOf(const std::string& s) {
    if (s == "TF")
        return CarClass::TopFuel;
    if (s == "FC")
        return CarClass::FunnyCar;
    return CarClass::ProStockCar;
}

// The sweep's cases in its own order (as DISABLED_SteeredInTheRun runs them).
std::vector<SweepCase> sweepCases() {
    std::vector<SweepCase> cases;
    const CarClass classes[] = {CarClass::TopFuel, CarClass::FunnyCar, CarClass::ProStockCar};
    const float steerings[] = {-1.0f, 1.0f, -0.5f, 0.5f};
    const float holds[] = {0.3f, 0.5f, 1.0f, 2.0f};
    for (CarClass cc : classes)
        for (int lane = 0; lane < 2; ++lane)
            for (float s : steerings)
                for (int f = 0; f <= 12; ++f)
                    for (float h : holds)
                        cases.push_back({cc, lane, s, 0.5f + 0.25f * f, h});
    return cases;
}

// A fixed part of the sweep, run in CI on the shipped build: every 23rd case (a step prime to the
// sweep's inner counts, so the part takes every class, lane, key, start and hold), on the bare
// strip, every other one with the cars meeting each other as well as the walls. However hard the
// car is steered and whatever it strikes, it stays on its wheels.
TEST(QuarterMileSteerSweep, AFixedPartOfTheSweepStaysOnItsWheels) {
    constexpr std::size_t kStep = 23;
    const std::vector<SweepCase> cases = sweepCases();
    for (std::size_t n = 0; n < cases.size(); n += kStep) {
        const SweepCase& c = cases[n];
        const bool meet = (n / kStep) % 2 == 1;
        SCOPED_TRACE(std::string(shortName(c.carClass)) + " lane " + std::to_string(c.lane) + " steering " +
                     std::to_string(c.steering) + " from " + std::to_string(c.from) + " s for " +
                     std::to_string(c.hold) + " s" + (meet ? ", the cars meeting" : ""));
        const SweepRecord r = runCase(c, false, meet);
        EXPECT_GT(r.lowestUp, 0.9f) << "z of the up axis; rolled at " << r.rollTime << " s, " << r.speedAtRoll << " mph";
    }
}

// Runs of the sweep on the prepared strip that once rolled after a wall's end stopped the car
// dead: a dragster sliding along the left wall at 350 mph whose nose passed clear of the wall's
// end at 2,000 ft, struck by the empty corner of the rectangle round its probe points; and cars
// that slid on along the left wall's line past the opening at 1,600 ft and met the next
// stretch's start a fraction of a foot from the line. Each stays on its wheels.
TEST(QuarterMileSteerSweep, RunsThatMetAWallsEndStayOnTheirWheels) {
    const SweepCase cases[] = {
        {CarClass::TopFuel, 0, -1.0f, 1.25f, 0.3f},
        {CarClass::TopFuel, 1, -1.0f, 2.0f, 0.5f},
        {CarClass::FunnyCar, 1, -1.0f, 1.5f, 1.0f},
        {CarClass::FunnyCar, 1, -1.0f, 1.75f, 1.0f},
        {CarClass::ProStockCar, 1, -1.0f, 1.25f, 1.0f},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(std::string(shortName(c.carClass)) + " lane " + std::to_string(c.lane) + " steering " +
                     std::to_string(c.steering) + " from " + std::to_string(c.from) + " s for " +
                     std::to_string(c.hold) + " s");
        const SweepRecord r = runCase(c, false, false, true);
        EXPECT_GT(r.lowestUp, 0.9f) << "z of the up axis; rolled at " << r.rollTime << " s, " << r.speedAtRoll << " mph";
    }
}

TEST(QuarterMileSteerSweep, DISABLED_SteeredInTheRun) {
    if (const char* t = std::getenv("VYK_STEER_TRACE")) {
        std::istringstream in(t);
        std::string cls;
        SweepCase c{};
        in >> cls >> c.lane >> c.steering >> c.from >> c.hold;
        if (!(in >> c.traceFrom >> c.traceUntil))
            c.traceFrom = c.traceUntil = -1.0f;
        c.carClass = classOf(cls);
        const SweepRecord r = runCase(c, true);
        print(cls.c_str(), c.lane, c.steering, c.from, c.hold, r);
        return;
    }
    const int shard = std::atoi(std::getenv("VYK_SWEEP_SHARD") ? std::getenv("VYK_SWEEP_SHARD") : "0");
    const int shards = std::max(1, std::atoi(std::getenv("VYK_SWEEP_SHARDS") ? std::getenv("VYK_SWEEP_SHARDS") : "1"));
    int n = 0;
    for (const SweepCase& c : sweepCases())
        if (n++ % shards == shard)
            print(shortName(c.carClass), c.lane, c.steering, c.from, c.hold, runCase(c, false));
}

} // namespace

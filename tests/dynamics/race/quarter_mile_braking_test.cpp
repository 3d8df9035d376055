// The nitro cars braked to a stop past the finish of the headless quarter mile
// (quarter_mile_rig.h). On their brakes alone every tire pulls within the grip its own curve gives
// at its load, tick by tick at every speed, as it does from the burnout to the launch (the stop
// after the burnout, backing up, the creep into the beams and the wait staged on the brake), and
// the car's deceleration changes smoothly as it slows: a braked dragster's front tires once pulled
// with their brakes' whole torque from 60 mph on, five times their grip (5.5 g on the brakes alone
// above 290 mph), and the braking fell by half within one tick as the car slowed through 60 mph.
// With the chute out at the finish the dragster still stops on the paving, short of the sand trap.

#include "quarter_mile_rig.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace QuarterMile;
using VykDynamics::DragRaceCar;
using VykDynamics::WheelIndex;

constexpr float kG = 32.174f;         // ft/s²
constexpr float kSandTrap = 2640.0f;  // ft down the strip: the paving ends
constexpr int kStopTicks = 2700;      // 45 s: staging, the run and a stop on the brakes alone

// What one car did past the finish.
struct Stop {
    int ticks = 0;               // braked ticks watched
    int overGrip = 0;            // wheel ticks pulling past their grip
    std::string firstOverGrip;   // the first of them
    float largestStep = 0.0f;    // g, the largest change of the deceleration (findStep) above kStepSpeed
    std::string largestStepAt;
    std::vector<float> decels;   // g, each braked tick's above kStepSpeed
    std::vector<float> speeds;   // ft/s, at those ticks
    float hardest = 0.0f;        // g, the hardest deceleration above kStepSpeed
    float frontY = -1e9f;        // ft, the front hubs' furthest place down the strip
    float finalSpeed = 1e9f;     // ft/s
    int frontLocked = 0;         // front wheel ticks turning at under half the ground's speed above kTurningSpeed
    std::string firstFrontLocked;
};

constexpr float kTurningSpeed = 30.0f;  // ft/s: above it a braked front wheel keeps turning
constexpr float kStepSpeed = 15.0f;  // ft/s: below it the car comes to rest on its locked wheels
constexpr int kSettleTicks = 15;     // a quarter second: the brake taking hold

// The drive line's state, for a message: gear, clutch engagement and slip, held axle.
std::string driveLine(const VykDynamics::VehicleSubSystems::Chassis& chassis) {
    const auto* transmission = chassis.getTransmission();
    const auto* clutch = chassis.getClutch();
    const auto* differential = chassis.getDifferential();
    if (transmission == nullptr || clutch == nullptr || differential == nullptr)
        return "";
    return ", gear " + std::to_string(transmission->_currentGear) + ", clutch " + std::to_string(clutch->_engagement) +
           (clutch->_slipping ? " slipping" : " locked") + (differential->_held ? ", axle held" : "");
}

// Wheel ticks pulling past their grip, in one part of a car's run.
struct GripCount {
    int ticks = 0;             // wheel ticks judged
    int overGrip = 0;          // of them pulling past their grip
    std::string firstOverGrip; // the first of them
    float worstRatio = 0.0f;   // the largest force against its grip
    std::string worstRatioAt;
};

// Each tire's pull against the grip its curve gives at its load for the way it pulls.
void judgeGrip(const VykDynamics::VehicleSubSystems::Chassis& chassis, float speed, const char* phase, GripCount& count) {
    for (int w = 0; w < 4; ++w) {
        const auto* wheel = chassis.getWheel(static_cast<WheelIndex>(w));
        if (wheel == nullptr)
            continue;
        const auto& tire = wheel->_tire;
        // A wheel held by a constraint row takes its reaction, not its tire's force.
        if (!wheel->_inContact || wheel->_lonConstraint != 0 || tire.forceLoad < 0.1f)
            continue;
        // The grip its curve gives at its load for the way it pulls: for a force against its
        // travel its braking curve's peak where that stands below its driving one (a rear
        // slick brakes with under half the force it drives with), else its driving peak; or
        // the force its curve itself gives at its slip (at a heavy load the curve keeps a
        // floor under its friction). A braked rear slick in gear once pulled up to 2.4 times
        // its braking grip through the clutch's hold, judged against its driving peak.
        // The load is the one the force was found at, which may lie anywhere within the tick:
        // later evaluations keep the first's forces while the load moves, and a wheel at its
        // compression limit records only its spring's part as fz (its stop row carries the
        // rest). A dragster's front tire braked at its stop while steered was found at 721 lb
        // and pulled 571 lb, its grip there, against an fz of 42 lb and tick-end loads of
        // 511 and 542 lb.
        const auto& model = tire.getForceModel();
        const float load = tire.forceLoad;
        const float force = wheel->_longitudinalForce;
        float grip = model.gripAgainst(force, tire.v, load, tire.frictionScale);
        if (tire.sigma < 0.0f || force * tire.v >= 0.0f)
            grip = std::max(grip, std::fabs(model.muX) * load);
        ++count.ticks;
        const std::string at = "wheel " + std::to_string(w) + " " + phase + " at " + std::to_string(speed) +
                               " ft/s: " + std::to_string(force) + " lb on a grip of " + std::to_string(grip) +
                               " lb (load " + std::to_string(load) + " lb)" + driveLine(chassis);
        const float ratio = grip > 0.0f ? std::fabs(force) / grip : 0.0f;
        if (ratio > count.worstRatio) {
            count.worstRatio = ratio;
            count.worstRatioAt = at;
        }
        // A percent for rounding and the curve's own shape over the load (the old fault was
        // five times the grip).
        if (std::fabs(force) > grip * 1.01f + 0.5f && ++count.overGrip == 1)
            count.firstOverGrip = at;
    }
}

const char* phaseName(Phase phase) {
    switch (phase) {
    case Phase::Burnout: return "in the burnout";
    case Phase::Cool: return "stopping after the burnout";
    case Phase::Reverse: return "shifting to reverse";
    case Phase::BackUp: return "backing up";
    case Phase::FirstGear: return "shifting to first";
    case Phase::Approach: return "rolling to pre-stage";
    case Phase::Stage: return "creeping to stage";
    case Phase::Staged: return "staged";
    default: return "past the finish";
    }
}

struct Watch {
    Stop stops[kCars];
    GripCount toTheLine[kCars];  // from the burnout until the launch
    float coolFrom[kCars] = {};  // ft, the front hubs' place as the brake went on after the burnout
    float coolTo[kCars] = {};    // ft, where they stopped
    float lastSpeed[kCars] = {-1.0f, -1.0f};
    Phase lastPhase[kCars] = {Phase::Ignition, Phase::Ignition};

    void afterTick(int c, Phase phase, DragRaceCar& car) {
        const auto* chassis = car.getChassis();
        const float speed = car.worldVelocity()[1];
        const Phase previous = lastPhase[c];
        lastPhase[c] = phase;
        if (phase >= Phase::Burnout && phase <= Phase::Staged) {
            // The burnout, the stop after it (the brake taking the driven axle through the
            // clutch's hold in gear), backing up, the creep into the beams and the wait staged.
            judgeGrip(*chassis, speed, phaseName(phase), toTheLine[c]);
            const auto* wheel = chassis->getWheel(WheelIndex::LeftFront);
            if (wheel != nullptr && phase == Phase::Cool) {
                if (previous != Phase::Cool)
                    coolFrom[c] = wheel->_hubWorldPosition.y;
                coolTo[c] = wheel->_hubWorldPosition.y;
            }
            return;
        }
        if (phase != Phase::Chute)
            return;
        Stop& stop = stops[c];
        for (int w = 0; w < 4; ++w) {
            const auto* wheel = chassis->getWheel(static_cast<WheelIndex>(w));
            if (wheel == nullptr)
                continue;
            stop.frontY = std::max(stop.frontY, w < 2 ? wheel->_hubWorldPosition.y : -1e9f);
            const auto& tire = wheel->_tire;
            // A braked front wheel keeps turning near the ground's speed (its tire at the slip it
            // carries best) while the car runs on.
            if (w < 2 && wheel->_inContact && tire.v > kTurningSpeed &&
                wheel->_spinRate * tire.getRollingRadius() < 0.5f * tire.v && ++stop.frontLocked == 1)
                stop.firstFrontLocked = "wheel " + std::to_string(w) + " at " + std::to_string(speed) +
                                        " ft/s turns at " + std::to_string(wheel->_spinRate * tire.getRollingRadius()) +
                                        " ft/s";
        }
        GripCount grip;
        judgeGrip(*chassis, speed, phaseName(phase), grip);
        if (grip.overGrip > 0 && stop.overGrip == 0)
            stop.firstOverGrip = grip.firstOverGrip;
        stop.overGrip += grip.overGrip;
        ++stop.ticks;
        stop.finalSpeed = speed;
        // From a quarter second after the brake went on, when the brake and the chute have
        // taken hold, on the paving: a car braked late may run on into the sand trap, whose drag
        // (2.8 g more) the sand's own test judges.
        if (lastSpeed[c] >= 0.0f && speed > kStepSpeed && stop.ticks > kSettleTicks && stop.frontY < kSandTrap) {
            const float decel = (lastSpeed[c] - speed) / (kTick * kG);
            stop.hardest = std::max(stop.hardest, decel);
            stop.decels.push_back(decel);
            stop.speeds.push_back(speed);
        }
        lastSpeed[c] = speed;
    }
};

// The largest change between the mean deceleration of a quarter second and the next: the
// brakes' old rule dropped it by 1.6 g for good as the car slowed through 60 mph, where a rear
// axle braked near its tires' grip, locking and taking hold again as the car pitches, moves it
// by some tenths about its mean.
void findStep(Stop& stop) {
    constexpr std::size_t kWindow = 15;
    const std::vector<float>& d = stop.decels;
    for (std::size_t i = kWindow; i + kWindow <= d.size(); ++i) {
        float before = 0.0f, after = 0.0f;
        for (std::size_t k = 0; k < kWindow; ++k) {
            before += d[i - kWindow + k] / kWindow;
            after += d[i + k] / kWindow;
        }
        if (std::fabs(after - before) > stop.largestStep) {
            stop.largestStep = std::fabs(after - before);
            stop.largestStepAt = std::to_string(before) + " g to " + std::to_string(after) + " g at " +
                                 std::to_string(stop.speeds[i]) + " ft/s";
        }
    }
}

RunResult runStop(ShutDown shutDown, CarClass left, CarClass right, Watch& watch) {
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[0] = left;
    options.classes[1] = right;
    options.maxTicks = kStopTicks;
    options.shutDown = shutDown;
    options.afterTick = [&](int c, Phase phase, DragRaceCar& car) { watch.afterTick(c, phase, car); };
    return runQuarterMile(options);
}

// A stop on the brakes alone, in gear, the clutch engaged or slipping on the engine's anti-stall
// hold as the engine slows: each car's rear slicks brake the axle through the clutch's hold; held
// to their driving peak they once pulled up to 2.4 times their braking grip below 100 mph.
struct BrakedStop {
    const char* name;
    ShutDown shutDown;
    CarClass left, right;
};
const BrakedStop kBrakedStops[] = {
    {"NitroCars", ShutDown::BrakesToAStop, CarClass::FunnyCar, CarClass::TopFuel},
    {"ProStockCars", ShutDown::BrakesToAStop, CarClass::ProStockCar, CarClass::ProStockTruck},
};

class QuarterMileBrakedStop : public testing::TestWithParam<BrakedStop> {};

TEST_P(QuarterMileBrakedStop, OnTheirBrakesAloneNoTirePullsPastItsGripAndTheBrakingHasNoStep) {
    const BrakedStop& param = GetParam();
    Watch watch;
    const RunResult run = runStop(param.shutDown, param.left, param.right, watch);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    const CarClass classes[kCars] = {param.left, param.right};
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(className(classes[c]));
        Stop& stop = watch.stops[c];
        findStep(stop);
        std::printf("%s on its brakes alone (%s): %d ticks, hardest %.2f g, largest step %.2f g (%s), stops at %.0f ft\n",
                    className(classes[c]), param.name, stop.ticks, stop.hardest, stop.largestStep,
                    stop.largestStepAt.c_str(), stop.frontY);
        EXPECT_EQ(run.cars[c].lastPhase, Phase::Done) << "stopped, at " << stop.finalSpeed << " ft/s";
        ASSERT_GT(stop.ticks, 60);
        EXPECT_EQ(stop.overGrip, 0) << stop.firstOverGrip;
        EXPECT_EQ(stop.frontLocked, 0) << stop.firstFrontLocked;
        // And on the way to the line: the stop after the burnout and the stop into stage brake
        // the rear slicks in gear through the clutch's hold as the stop past the finish does;
        // they once pulled up to 1.3 times their braking grip stopping after the burnout and 2.1
        // times (a funny car's, its rear unloaded as it pitched onto its nose) stopping staged.
        const GripCount& line = watch.toTheLine[c];
        std::printf("%s from the burnout to the launch: %d wheel ticks, at most %.3f of its grip (%s); "
                    "stopped after the burnout from %.2f ft at %.2f ft\n",
                    className(classes[c]), line.ticks, line.worstRatio, line.worstRatioAt.c_str(), watch.coolFrom[c],
                    watch.coolTo[c]);
        EXPECT_GT(line.ticks, 100);
        EXPECT_EQ(line.overGrip, 0) << line.firstOverGrip;
        // Tires at their grip and the air (a dragster's wing drags and presses its rear tires
        // down hard at 330 mph) slow a car at some 1 to 4 g from speed.
        EXPECT_LT(stop.hardest, 4.5f);
        EXPECT_GT(stop.hardest, 1.0f);
        // Once the brake has taken hold the deceleration moves by less than half a g from one
        // quarter second to the next as the car slows.
        EXPECT_LT(stop.largestStep, 0.5f) << stop.largestStepAt;
    }
}

std::string brakedStopName(const testing::TestParamInfo<BrakedStop>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(InGear, QuarterMileBrakedStop, testing::ValuesIn(kBrakedStops), brakedStopName);

TEST(QuarterMileBraking, WithTheChuteOutAtTheFinishTheDragsterStopsOnThePaving) {
    Watch watch;
    const RunResult run = runStop(ShutDown::ChuteToAStop, CarClass::ProStockCar, CarClass::TopFuel, watch);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(c == 0 ? "pro stock car" : "top fuel");
        const Stop& stop = watch.stops[c];
        std::printf("%s with its chute: hardest %.2f g, stops at %.0f ft\n", c == 0 ? "pro stock car" : "top fuel",
                    stop.hardest, stop.frontY);
        EXPECT_TRUE(run.cars[c].chuteAsked);
        EXPECT_EQ(run.cars[c].lastPhase, Phase::Done) << "stopped, at " << stop.finalSpeed << " ft/s";
        EXPECT_LT(stop.frontY, kSandTrap);
        EXPECT_EQ(stop.overGrip, 0) << stop.firstOverGrip;
    }
}

// Steered hard right for two seconds as it brakes past the finish, a funny car's front wheels
// keep turning as they do in a straight stop: they once stood still for the rest of the stop,
// the wheel speed reading 2 mph while the car ran 282 mph. Its tires stay within their grip.
TEST(QuarterMileBraking, SteeredAsItBrakesACarsFrontWheelsKeepTurning) {
    Watch watch;
    const RunResult run = runStop(ShutDown::SteeredBrakesToAStop, CarClass::FunnyCar, CarClass::TopFuel, watch);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    const char* names[kCars] = {"funny car", "top fuel"};
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(names[c]);
        const Stop& stop = watch.stops[c];
        std::printf("%s steered as it brakes: stops at %.0f ft\n", names[c], stop.frontY);
        ASSERT_GT(stop.ticks, 60);
        EXPECT_EQ(stop.frontLocked, 0) << stop.firstFrontLocked;
        EXPECT_EQ(stop.overGrip, 0) << stop.firstOverGrip;
    }
}

// A braked front wheel turns no faster than its ground speed can turn it (it has no drive), its
// brake never turns it backward against the ground, and at rest its tire pushes no braked car
// forward, from the stop after the burnout through the creep into the beams and the wait staged
// on the brake, and in the stop past the finish. Its spin once ran away: the spin flag held a
// stale spin-up while the brake and the tire both turned against it, and the rim reached 2,000 to
// 24,000 ft/s with the car at rest, its tire pushing the braked car forward at 240-490 lb (staged,
// backing up and creeping in). And the brake took a slowly turning wheel past zero within a step,
// to 5-10 ft/s backward at the rim while the car rolled on, its tire then pushing the braking car
// forward: a funny car stopped half a foot further down the strip after its burnout than its
// brakes stop it.
struct FrontSpinWatch {
    // Per car, [0] from the stop after the burnout until the launch (backing up, the creep into the
    // beams and standing staged on the brake), [1] in the stop past the finish and after it.
    float worstExcess[kCars][2] = {};  // ft/s, the most a braked front wheel's rim outran its ground speed
    std::string worstExcessAt[kCars][2];
    float worstBackward[kCars][2] = {};  // ft/s, the fastest a braked front rim turned against its ground
    std::string worstBackwardAt[kCars][2];
    float worstPush[kCars][2] = {};    // lb, the largest pull of a braked front tire at rest along the car's creep
    std::string worstPushAt[kCars][2];
    int restTicks[kCars] = {};         // braked ticks watched at rest

    void afterTick(int c, Phase phase, DragRaceCar& car) {
        const bool toTheLine = phase >= Phase::Cool && phase <= Phase::Staged;
        if (!toTheLine && phase != Phase::Chute && phase != Phase::Done)
            return;
        const int part = toTheLine ? 0 : 1;
        const auto* chassis = car.getChassis();
        const float speed = car.worldVelocity()[1];
        const bool atRest = std::fabs(speed) < kRestSpeed;
        restTicks[c] += atRest ? 1 : 0;
        for (int w = 0; w < 2; ++w) {
            const auto* wheel = chassis->getWheel(static_cast<WheelIndex>(w));
            if (wheel == nullptr || !wheel->_inContact || wheel->_brakeTorque <= 0.0f)
                continue;
            const auto& tire = wheel->_tire;
            const float rim = wheel->_spinRate * tire.getRollingRadius();
            const std::string where = "wheel " + std::to_string(w) + " at " + std::to_string(speed) + " ft/s, rim " +
                                      std::to_string(rim) + " ft/s on ground of " + std::to_string(tire.v) + " ft/s";
            const float excess = std::fabs(rim) - std::fabs(tire.v);
            if (excess > worstExcess[c][part]) {
                worstExcess[c][part] = excess;
                worstExcessAt[c][part] = where;
            }
            // Against the ground's travel; at a standstill, either way.
            const float backward = tire.v == 0.0f ? std::fabs(rim) : (rim * tire.v < 0.0f ? std::fabs(rim) : 0.0f);
            if (backward > worstBackward[c][part]) {
                worstBackward[c][part] = backward;
                worstBackwardAt[c][part] = where;
            }
            // Forward, or along the way the car creeps.
            const float push = std::fabs(tire.v) > kCreep ? wheel->_longitudinalForce * (tire.v > 0.0f ? 1.0f : -1.0f)
                                                          : wheel->_longitudinalForce;
            if (atRest && push > worstPush[c][part]) {
                worstPush[c][part] = push;
                worstPushAt[c][part] = where + ": " + std::to_string(wheel->_longitudinalForce) + " lb";
            }
        }
    }
    static constexpr float kRestSpeed = 0.5f;  // ft/s
    static constexpr float kCreep = 0.001f;    // ft/s: slower, the car stands
};

constexpr float kBackwardTolerance = 0.05f;  // ft/s at the rim: the tire's own rocking at rest, no more

TEST(QuarterMileBraking, ABrakedFrontWheelNeverOutrunsTheGroundNorPushesTheCarAtRest) {
    FrontSpinWatch watch;
    VykTelemetryTest::TempFolder folder;
    RunOptions options{folder / "run"};
    options.classes[0] = CarClass::FunnyCar;
    options.classes[1] = CarClass::TopFuel;
    options.maxTicks = kStopTicks;
    options.shutDown = ShutDown::ChuteToAStop;
    options.afterTick = [&](int c, Phase phase, DragRaceCar& car) { watch.afterTick(c, phase, car); };
    const RunResult run = runQuarterMile(options);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    const char* names[kCars] = {"funny car", "top fuel"};
    const char* parts[2] = {"from the burnout to the launch", "in the stop"};
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(names[c]);
        EXPECT_EQ(run.cars[c].lastPhase, Phase::Done);
        EXPECT_GT(watch.restTicks[c], 0);
        for (int part = 0; part < 2; ++part) {
            SCOPED_TRACE(parts[part]);
            std::printf("%s %s: braked front rim at most %.2f ft/s over the ground (%s), %.3f ft/s against it (%s); "
                        "at rest its tires push at most %.1f lb (%s)\n",
                        names[c], parts[part], watch.worstExcess[c][part], watch.worstExcessAt[c][part].c_str(),
                        watch.worstBackward[c][part], watch.worstBackwardAt[c][part].c_str(),
                        watch.worstPush[c][part], watch.worstPushAt[c][part].c_str());
            // The tire can turn an undriven wheel up to the ground's speed; a step's overshoot
            // aside, no further.
            EXPECT_LT(watch.worstExcess[c][part], 2.0f) << watch.worstExcessAt[c][part];
            // The brake stops the wheel; it never turns it backward.
            EXPECT_LT(watch.worstBackward[c][part], kBackwardTolerance) << watch.worstBackwardAt[c][part];
            // At rest a braked wheel's tire holds the car or lets it be; it never drives it.
            EXPECT_LT(watch.worstPush[c][part], 5.0f) << watch.worstPushAt[c][part];
        }
    }
}

} // namespace

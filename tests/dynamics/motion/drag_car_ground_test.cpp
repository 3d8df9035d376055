// The sample drag cars on flat ground as the drag-race factory builds them with their full car
// motion: held on the brake they settle on four wheels whose loads carry the car's weight, split
// front to rear as the centre of mass puts them, at the body height their data designs; the
// brakes of a standing car hold it without pushing it along, on the level and on a grade, and
// let off on a grade it rolls away; and driven by their rear wheels
// they leave the line forward with their front wheels down, the same way every run.

#include "dynamics/core/ground_probe.h"
#include "dynamics/support/factory_car.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/timing_beam.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace VykDynamics;

constexpr float kGroundTick = 1.0f / 60.0f;  // s, the game's tick
constexpr float kG = 32.174f;                // ft/s²

// What one tick leaves; wheel order 0 right front, 1 left front, 2 right rear, 3 left rear.
struct GroundTick {
    float load[Car::kCarWheels];          // lb
    float longitudinal[Car::kCarWheels];  // lb, the force along the ground
    int held[Car::kCarWheels];            // the longitudinal constraint's kind, 0 when free
    float height, pitch;                  // ft, rad (nose up positive)
    float forward, speed;                 // ft, ft/s along the world's y
};

// The tick the car has just stepped, as the ground tests read it.
GroundTick readGroundTick(DragRaceCar& car) {
    GroundTick g{};
    for (int i = 0; i < Car::kCarWheels; ++i) {
        const VehicleSubSystems::Wheel* wheel = car.parts().getWheel(i);
        g.load[i] = wheel->getNormalForce();
        g.longitudinal[i] = wheel->_longitudinalForce;
        g.held[i] = wheel->_lonConstraint;
    }
    const VykMath::Matrix4x3& pose = car.pose();
    g.height = pose.row(3)[2];
    g.pitch = std::asin(std::clamp(pose.row(1)[2], -1.0f, 1.0f));
    g.forward = pose.row(3)[1];
    g.speed = car.worldVelocity()[1];
    return g;
}

struct GroundRun {
    float weight = 0.0f;         // lb, the set-up's body mass times g
    float frontStatic = 0.0f;    // lb, the front axle's share of the weight by moments
    int singularSkips = 0;
    std::vector<GroundTick> ticks;
};

// The car in `file` built through the drag-race factory, on the brake for `heldTicks` of
// `ticks` ticks, with no other input.
GroundRun runOnGround(const char* file, std::int32_t model, int ticks, int heldTicks) {
    VykDynamicsTest::FactoryCar made(file, model);
    DragRaceCar* car = made.car;
    GroundRun run;
    run.weight = car->mass() * kG;
    // Moments about the rear axle: the sprung mass sits at the reference point, a front-axle
    // fraction of the wheelbase behind the front axle; the front unsprung mass sits on the front
    // axle.
    const VehicleSubSystems::Chassis* chassis = car->getChassis();
    const float sprung = chassis->getProp(0), frontFraction = chassis->getProp(2);
    run.frontStatic = (sprung * (1.0f - frontFraction) + chassis->getFrontSuspension()->getProp(0)) * kG;
    for (int t = 0; t < ticks; ++t) {
        made.device.getChannel(CarChannel::kBrake).floatValue = t < heldTicks ? 1.0f : 0.0f;
        made.tick(kGroundTick);
        run.ticks.push_back(readGroundTick(*car));
    }
    run.singularSkips = made.motion->getSingularSkips();
    return run;
}

// The sample cars with the weight and centre-of-mass height their car files design.
const struct SampleGroundCar {
    const char* file;
    std::int32_t model;
    float weight;        // lb: dry mass + driver + full fuel tank
    float centreHeight;  // ft above the ground, standing
} kGroundCars[] = {
    {"cars\\ProStockCar\\ProStockCar.car", DRProStockCar::kDynamicsModel, 2145.0f + 180.0f + 4.0f * 6.1f, 1.65f},
    {"cars\\Dragster\\Dragster.car", DRNoSpringDampersCar::kDynamicsModel, 2017.0f + 180.0f + 14.0f * 9.5f, 1.5f},
    {"cars\\FunnyCar\\FunnyCar.car", DRNoSpringDampersCar::kDynamicsModel, 2262.0f + 180.0f + 14.0f * 9.5f, 1.1f},
    {"cars\\ProStockTruck\\ProStockTruck.car", DRProStockCar::kDynamicsModel, 2195.0f + 180.0f + 4.0f * 6.1f, 1.8f},
};

constexpr int kSettledFrom = 60;  // ticks: a second on the brake to settle
constexpr int kHeldTicks = 120;   // ticks: the second second is watched

// The pro-stock car with its centre of mass below its axles once rose off its front wheels on
// the brake and flew; its factory-built form once reported a singular mass matrix.
TEST(DragCarGround, EachClassSettlesOnFourWheelsOnTheBrake) {
    for (const SampleGroundCar& c : kGroundCars) {
        SCOPED_TRACE(c.file);
        GroundRun run;
        ASSERT_EQ(VykDynamicsTest::thrownText([&] { run = runOnGround(c.file, c.model, kHeldTicks, kHeldTicks); }),
                  "(nothing thrown)");
        EXPECT_EQ(run.singularSkips, 0);
        EXPECT_NEAR(run.weight, c.weight, 0.005f * c.weight);
        const float w = c.weight;
        float low = 1e9f, high = -1e9f, lowPitch = 1e9f, highPitch = -1e9f;
        for (int t = kSettledFrom; t < kHeldTicks; ++t) {
            const GroundTick& g = run.ticks[std::size_t(t)];
            SCOPED_TRACE("tick " + std::to_string(t));
            for (int i = 0; i < Car::kCarWheels; ++i)
                EXPECT_GT(g.load[i], 0.05f * w) << "wheel " << i;
            EXPECT_NEAR(g.load[0] + g.load[1] + g.load[2] + g.load[3], w, 0.03f * w);
            EXPECT_NEAR(g.load[0] + g.load[1], run.frontStatic, 0.02f * w);
            EXPECT_NEAR(g.height, c.centreHeight, 0.1f);
            EXPECT_LT(std::fabs(g.pitch), 0.01f);
            low = std::min(low, g.height), high = std::max(high, g.height);
            lowPitch = std::min(lowPitch, g.pitch), highPitch = std::max(highPitch, g.pitch);
        }
        EXPECT_LT(high - low, 0.02f);
        EXPECT_LT(highPitch - lowPitch, 0.005f);
    }
}

// The lowest corner of the car's timing box (ft above the ground) as the car stands now.
float timingBoxBottom(const DragRaceCar& car) {
    const VykMath::Matrix4x3& pose = const_cast<DragRaceCar&>(car).pose();
    const float* c = car.getBoxCentre();
    const float* h = car.getBoxHalfExtent();
    float lowest = 1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {c[0] + ((corner & 1) != 0 ? h[0] : -h[0]), c[1] + ((corner & 2) != 0 ? h[1] : -h[1]),
                            c[2] + ((corner & 4) != 0 ? h[2] : -h[2])};
        lowest = std::min(lowest, p[0] * pose.row(0)[2] + p[1] * pose.row(1)[2] + p[2] * pose.row(2)[2] + pose.row(3)[2]);
    }
    return lowest;
}

// A timing box reaching below the staging beams let the pro-stock car's body, not its front
// tires, break pre-stage and stage. Each sample car standing on its wheels keeps its box at
// least an inch above the higher of the two beams, room for the nose to dip as it stages.
TEST(DragCarGround, EachClassStandsWithItsTimingBoxAboveTheStagingBeams) {
    constexpr float kInch = 1.0f / 12.0f;
    const float beams = std::max(TimingBeam::getTypeHeight(0), TimingBeam::getTypeHeight(2));
    ASSERT_GT(beams, 0.0f);
    for (const SampleGroundCar& c : kGroundCars) {
        SCOPED_TRACE(c.file);
        VykDynamicsTest::FactoryCar made(c.file, c.model);
        for (int t = 0; t < kSettledFrom; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
            made.tick(kGroundTick);
        }
        EXPECT_NEAR(made.car->pose().row(3)[2], c.centreHeight, 0.1f);
        EXPECT_GT(timingBoxBottom(*made.car), beams + kInch);
    }
}

// The car files set each class's wheelie bar 0.4 ft above the ground. A bar length that left out
// the rear springs' static sag stood the pro stock car's and truck's bars 0.14 ft higher, so
// their noses rose further before the bar caught them. A standing car's bar wheels hang at
// their set height from the rear axle's, and carry nothing.
TEST(DragCarGround, EachClassStandsWithItsWheelieBarAtItsSetHeight) {
    constexpr float kBarHeight = 0.4f;  // ft, "heightAboveGround" in every sample car file
    for (const SampleGroundCar& c : kGroundCars) {
        SCOPED_TRACE(c.file);
        VykDynamicsTest::FactoryCar made(c.file, c.model);
        for (int t = 0; t < kSettledFrom; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
            made.tick(kGroundTick);
        }
        const VehicleSubSystems::SuspensionSystem* rear = made.car->getSuspensionSystem(false);
        ASSERT_NE(rear->getWheelieBar(), nullptr);
        EXPECT_NEAR(rear->getWheelieBarHeight(), kBarHeight, 0.03f);
        EXPECT_EQ(rear->getWheelieBarForce(), 0.0f);
    }
}

// Brakes and rolling resistance once acted with the sign of a standing wheel's spin noise: a
// braked front wheel of a car at rest pushed it forward with its whole brake torque, and a
// locked rear wheel pushed it backward, so a standing car carried huge opposed tire forces
// that lifted the front of the top-fuel car off its share of the weight. A wheel whose
// longitudinal force is a constraint's (held at car level) is not the tire's to judge.
TEST(DragCarGround, ABrakedStandingCarIsNotPushedByItsBrakes) {
    for (const SampleGroundCar& c : kGroundCars) {
        SCOPED_TRACE(c.file);
        const GroundRun run = runOnGround(c.file, c.model, kHeldTicks, kHeldTicks);
        ASSERT_EQ(run.ticks.size(), std::size_t(kHeldTicks));
        for (int t = kSettledFrom; t < kHeldTicks; ++t) {
            const GroundTick& g = run.ticks[std::size_t(t)];
            for (int i = 0; i < Car::kCarWheels; ++i)
                if (g.held[i] == 0) {
                    EXPECT_LT(std::fabs(g.longitudinal[i]), 25.0f) << "tick " << t << " wheel " << i;
                }
        }
    }
}

// Every sample car held on the brake once kept the hundredth of a foot a second (0.01 to
// 0.04 ft/s) it had when the car-level longitudinal hold took over, and so rolled along at that
// speed for as long as it stood.
TEST(DragCarGround, ABrakedStandingCarDoesNotCreep) {
    for (const SampleGroundCar& c : kGroundCars) {
        SCOPED_TRACE(c.file);
        const GroundRun run = runOnGround(c.file, c.model, kHeldTicks + 120, kHeldTicks + 120);
        ASSERT_EQ(run.ticks.size(), std::size_t(kHeldTicks + 120));
        const GroundTick& settled = run.ticks[std::size_t(kSettledFrom)];
        EXPECT_NEAR(run.ticks.back().forward, settled.forward, 0.01f);
        EXPECT_LT(std::fabs(run.ticks.back().speed), 0.001f);
    }
}

// A standing top-fuel car once rolled backward, faster and faster, as soon as its brake was let
// off. The pro-stock car is left out: in gear, it stays coupled to its stopped engine.
TEST(DragCarGround, AStandingTopFuelCarOffTheBrakeStaysPut) {
    const SampleGroundCar& c = kGroundCars[1];
    const GroundRun run = runOnGround(c.file, c.model, kHeldTicks + 60, kHeldTicks);
    ASSERT_EQ(run.ticks.size(), std::size_t(kHeldTicks + 60));
    const GroundTick& released = run.ticks[std::size_t(kHeldTicks - 1)];
    EXPECT_NEAR(run.ticks.back().forward, released.forward, 0.2f);
    EXPECT_LT(std::fabs(run.ticks.back().speed), std::fabs(released.speed) + 0.05f);
}

// Both sample cars driven off the line by a steady torque on each rear wheel, held as a launch
// holds it: the drive line's differential is given two stand-in wheels, so the torque reaches
// the car's rear wheels straight, without an engine.
struct DriveRun {
    std::vector<float> trace;  // every tick's pose, velocities and loads, one after the other
    std::vector<GroundTick> ticks;
    float weight = 0.0f;       // lb
};

DriveRun driveOffTheLine(const char* file, std::int32_t model, float wheelTorque, int driveTicks) {
    VehicleSubSystems::Wheel standIns[2];  // outlive the car, whose differential holds them
    VykDynamicsTest::FactoryCar made(file, model);
    DragRaceCar* car = made.car;
    DriveRun run;
    run.weight = car->mass() * kG;
    VehicleSubSystems::Chassis* chassis = car->getChassis();
    for (int t = 0; t < kSettledFrom + driveTicks; ++t) {
        const bool held = t < kSettledFrom;
        made.device.getChannel(CarChannel::kBrake).floatValue = held ? 1.0f : 0.0f;
        if (t == kSettledFrom)
            chassis->getDifferential()->attach(chassis, &standIns[0], &standIns[1]);
        for (int i = 2; i < Car::kCarWheels && !held; ++i) {
            VehicleSubSystems::Wheel* rear = car->parts().getWheel(i);
            rear->_selfIntegratedSpin = true;
            rear->_driveTorque = wheelTorque;
        }
        made.tick(kGroundTick);
        if (held)
            continue;
        const GroundTick g = readGroundTick(*car);
        const VykMath::Matrix4x3& pose = car->pose();
        run.ticks.push_back(g);
        for (int r = 0; r < 4; ++r)
            run.trace.insert(run.trace.end(), pose.row(r), pose.row(r) + 3);
        run.trace.insert(run.trace.end(), car->worldVelocity(), car->worldVelocity() + 3);
        run.trace.insert(run.trace.end(), car->angularVelocity(), car->angularVelocity() + 3);
        run.trace.insert(run.trace.end(), g.load, g.load + Car::kCarWheels);
    }
    return run;
}

// Forward is world +y. A pro-stock car or truck pulls about 1.5 g on 2,450 lb ft a wheel and
// keeps its front wheels loaded; a top-fuel car pulls about 2.2 g on 4,350 lb ft a wheel and may
// carry its long front end lightly, but not lift it. (The short funny car rises onto its wheelie
// bar at such a pull, so it is not in this table.)
TEST(DragCarGround, EachClassDrivesForwardOnItsRearWheelsWithItsFrontDown) {
    const struct {
        const SampleGroundCar& car;
        float wheelTorque;  // lb ft on each rear wheel
        float leastFront;   // share of the weight the front wheels keep at least
    } cases[] = {{kGroundCars[0], 2450.0f, 0.1f},
                 {kGroundCars[1], 4350.0f, 0.02f},
                 {kGroundCars[3], 2450.0f, 0.1f}};
    constexpr int kDriveTicks = 120;  // 2 s
    for (const auto& c : cases) {
        SCOPED_TRACE(c.car.file);
        DriveRun first, second;
        ASSERT_EQ(VykDynamicsTest::thrownText(
                      [&] { first = driveOffTheLine(c.car.file, c.car.model, c.wheelTorque, kDriveTicks); }),
                  "(nothing thrown)");
        ASSERT_EQ(first.ticks.size(), std::size_t(kDriveTicks));
        for (float value : first.trace)
            ASSERT_TRUE(std::isfinite(value));
        float lastSpeed = 0.0f, frontSum = 0.0f;
        int frontDown = 0;
        for (const GroundTick& g : first.ticks) {
            const float front = g.load[0] + g.load[1];
            frontSum += front;
            frontDown += front > 0.0f ? 1 : 0;
            EXPECT_LT(std::fabs(g.pitch), 0.05f);
            EXPECT_GE(g.speed, lastSpeed - 0.01f);
            lastSpeed = g.speed;
        }
        // The front wheels stay loaded every tick: a tire damped by the body's own vertical
        // speed once dropped the load of a pitched car's front wheels to 0 for single ticks.
        EXPECT_EQ(frontDown, kDriveTicks);
        EXPECT_GT(frontSum / float(kDriveTicks), c.leastFront * c.car.weight);
        EXPECT_GT(first.ticks.back().speed, 40.0f);
        EXPECT_GT(first.ticks.back().forward - first.ticks.front().forward, 30.0f);
        second = driveOffTheLine(c.car.file, c.car.model, c.wheelTorque, kDriveTicks);
        ASSERT_EQ(first.trace.size(), second.trace.size());
        EXPECT_EQ(std::memcmp(first.trace.data(), second.trace.data(), first.trace.size() * sizeof(float)), 0);
    }
}

// At full pedal from 28 ft/s, brakes of twice 2,500 lb ft once stood the pro-stock car on its
// nose, the rear wheels all but lifting off the ground at two g. Each class stops with its rear
// wheels keeping a share of the weight all the way down; the door-slammers stop at about the one
// g a driver asks of street-sized front tires. The top-fuel cars keep brakes strong enough to
// hold their idling clutch on the line: their long wheelbase keeps the rear down at any stop.
TEST(DragCarGround, FullBrakesStopEachClassWithItsRearWheelsDown) {
    constexpr float kBrakeFrom = 28.0f;  // ft/s
    const struct {
        const SampleGroundCar& car;
        float leastMean, mostMean, mostPeak;  // g
    } cases[] = {{kGroundCars[0], 0.7f, 1.3f, 1.5f},
                 {kGroundCars[1], 0.6f, 2.5f, 2.5f},
                 {kGroundCars[2], 0.6f, 2.5f, 2.5f},
                 {kGroundCars[3], 0.7f, 1.3f, 1.5f}};
    for (const auto& k : cases) {
        const SampleGroundCar& c = k.car;
        SCOPED_TRACE(c.file);
        VehicleSubSystems::Wheel standIns[2];
        VykDynamicsTest::FactoryCar made(c.file, c.model);
        DragRaceCar* car = made.car;
        VehicleSubSystems::Chassis* chassis = car->getChassis();
        bool braking = false;
        float leastRear = 1e9f, hardest = 0.0f, startSpeed = 0.0f;
        int brakeTicks = 0;
        for (int t = 0; t < kSettledFrom + 600; ++t) {
            const bool held = t < kSettledFrom;
            if (t == kSettledFrom)
                chassis->getDifferential()->attach(chassis, &standIns[0], &standIns[1]);
            const float before = car->worldVelocity()[1];
            if (!held && !braking && before >= kBrakeFrom) {
                braking = true;
                startSpeed = before;
            }
            made.device.getChannel(CarChannel::kBrake).floatValue = held || braking ? 1.0f : 0.0f;
            for (int i = 2; i < Car::kCarWheels && !held; ++i) {
                VehicleSubSystems::Wheel* rear = car->parts().getWheel(i);
                rear->_selfIntegratedSpin = true;
                rear->_driveTorque = braking ? 0.0f : 2000.0f;
            }
            made.tick(kGroundTick);
            if (!braking)
                continue;
            ++brakeTicks;
            const float speed = car->worldVelocity()[1];
            leastRear = std::min(leastRear, car->parts().getWheel(2)->getNormalForce() +
                                                car->parts().getWheel(3)->getNormalForce());
            hardest = std::max(hardest, (before - speed) / kGroundTick / kG);
            if (speed < 1.0f)
                break;
        }
        ASSERT_TRUE(braking) << "never reached " << kBrakeFrom << " ft/s";
        const float seconds = float(brakeTicks) * kGroundTick;
        const float mean = startSpeed / seconds / kG;  // g
        EXPECT_GT(leastRear, 0.1f * c.weight);
        EXPECT_LT(hardest, k.mostPeak);
        EXPECT_GT(mean, k.leastMean);
        EXPECT_LT(mean, k.mostMean);
    }
}

} // namespace

namespace {

// A car coasting on level ground slows as its drag and rolling resistance say, from first
// principles: a = (½ρv²·Cd·A + 0.01·ΣN) / (m + ΣI/r²), the car file's drag coefficient and area,
// the tires' rolling coefficient 0.01 on the loads they carry, the body's mass and the wheels'
// spin inertias at their rolling radii. Each car is driven up to 95 mph on its rear wheels
// (the drive line out of the way), let go, and its speed watched over a second of coasting.
// Rolling resistance once counted the weight twice, and such a car slowed some 15 % faster.
// The nitro cars' wings add a drag of their own: for them the body's drag from the file is
// checked against the aerodynamics' force less the wings', and the deceleration against the
// aerodynamics' whole force, so no class gains energy while it coasts.
TEST(DragCarGround, ACoastingCarSlowsAsItsDragAndRollingResistanceSay) {
    constexpr float kHalfDensity = 0.00118845f;  // slug/ft³ / 2, the standard air's
    constexpr float kCoastFrom = 139.33f;        // ft/s, 95 mph
    constexpr int kLetGoTicks = 30;              // the drive's last pull fades
    constexpr int kWatchedTicks = 60;
    const struct {
        const SampleGroundCar& car;
        float dragCoefficient, referenceArea;  // the car file's base aerodynamics, ft²
        bool wings;
    } cases[] = {{kGroundCars[0], 0.45f, 18.0f, false},
                 {kGroundCars[1], 0.7f, 10.0f, true},
                 {kGroundCars[2], 0.45f, 12.0f, true},
                 {kGroundCars[3], 0.45f, 18.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.car.file);
        VehicleSubSystems::Wheel standIns[2];  // outlive the car, whose differential holds them
        VykDynamicsTest::FactoryCar made(c.car.file, c.car.model);
        DragRaceCar* car = made.car;
        VehicleSubSystems::Chassis* chassis = car->getChassis();
        int t = 0;
        for (; t < kSettledFrom; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
            made.tick(kGroundTick);
        }
        made.device.getChannel(CarChannel::kBrake).floatValue = 0.0f;
        chassis->getDifferential()->attach(chassis, &standIns[0], &standIns[1]);
        for (int i = 2; i < Car::kCarWheels; ++i)
            car->parts().getWheel(i)->_selfIntegratedSpin = true;
        auto drive = [&](float torque) {
            for (int i = 2; i < Car::kCarWheels; ++i)
                car->parts().getWheel(i)->_driveTorque = torque;
            made.tick(kGroundTick);
        };
        for (int up = 0; up < 600 && car->worldVelocity()[1] < kCoastFrom; ++up)
            drive(2000.0f);
        ASSERT_GE(car->worldVelocity()[1], kCoastFrom);
        for (int k = 0; k < kLetGoTicks; ++k)
            drive(0.0f);
        const float v0 = car->worldVelocity()[1];
        double expected = 0.0;  // ft/s lost over the watched second, summed tick by tick
        for (int k = 0; k < kWatchedTicks; ++k) {
            const float v = car->worldVelocity()[1];
            float loads = 0.0f, inertia = 0.0f;
            for (int i = 0; i < Car::kCarWheels; ++i) {
                const VehicleSubSystems::Wheel* w = car->parts().getWheel(i);
                loads += w->getNormalForce();
                const float r = w->_tire.getRollingRadius();
                inertia += w->_spinInertia / (r * r);
            }
            const float bodyDrag = kHalfDensity * v * v * c.dragCoefficient * c.referenceArea;
            float drag = bodyDrag;
            if (c.wings) {
                const auto* aero = dynamic_cast<const VehicleSubSystems::TopFuelAerodynamics*>(chassis->getAerodynamics());
                ASSERT_NE(aero, nullptr);
                drag = -aero->getForce()[1];
                if (k == 0)
                    EXPECT_NEAR(drag + aero->getWingForce(0)[1] + aero->getWingForce(1)[1], bodyDrag, 0.03f * bodyDrag);
            }
            const float resistance = drag + 0.01f * loads;
            expected += resistance / (car->mass() + inertia) * kGroundTick;
            drive(0.0f);
        }
        // The tires' own slip under load and steer takes a few percent more; the weight counted
        // twice in the rolling resistance took some 15 % more.
        const float lost = v0 - car->worldVelocity()[1];
        EXPECT_GE(lost, 0.99 * expected);
        EXPECT_LE(lost, 1.08 * expected);
    }
}

// Ground falling along the world's y at a grade (drop over run), through the origin: a car
// facing +y stands facing downhill, its wheelie bar (which meets the plane z = 0) clear above
// the ground behind it.
struct DownhillGround : MotionModels::GroundProbe {
    explicit DownhillGround(float grade) : angle(std::atan(grade)) {
        sample.normal[1] = std::sin(angle);
        sample.normal[2] = std::cos(angle);
    }
    bool probeGround(const float*, const float*, const float*, bool, MotionModels::GroundSample& out) override {
        out = sample;
        return true;
    }
    float angle;
    MotionModels::GroundSample sample;
};

// Each class on a 5 % grade, facing downhill in neutral: held by its brakes it stands, its tires
// carrying W·sin θ up the grade and W·cos θ across it; let off,
// it rolls away at g·sin θ less its tires' rolling resistance (0.01 of their loads). The free
// wheels' spin follows the ground speed through the tires' static solve, so their inertia takes
// no force and the table counts the body's mass alone. A car whose driven axle stopped in
// neutral once stayed held for good on the grade: a few thousandths of an rpm about zero at the
// pinion read as the axle stopping again as soon as it was let go.
TEST(DragCarGround, OnAGradeEachClassStandsOnItsBrakesAndRollsWithoutThem) {
    constexpr float kGrade = 0.05f;
    constexpr int kBraked = 120, kSettle = 30, kWatched = 150;
    for (const SampleGroundCar& c : kGroundCars) {
        SCOPED_TRACE(c.file);
        VykDynamicsTest::FactoryCar made(c.file, c.model);
        DownhillGround ground(kGrade);
        made.motion->state().groundProbe = &ground;
        DragRaceCar* car = made.car;
        ASSERT_EQ(car->getChassis()->getTransmission()->_currentGear, VehicleSubSystems::GEAR_NEUTRAL);
        float heldAt = 0.0f;
        for (int t = 0; t < kBraked; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
            made.tick(kGroundTick);
            if (t == kBraked - 60)
                heldAt = car->pose().row(3)[1];
        }
        // Held, the ground carries the weight: W·cos θ across the grade, W·sin θ up it.
        float along = 0.0f, loads = 0.0f;
        for (int i = 0; i < Car::kCarWheels; ++i) {
            along += car->parts().getWheel(i)->_longitudinalForce;
            loads += car->parts().getWheel(i)->getNormalForce();
        }
        const float weight = car->mass() * kG;
        EXPECT_NEAR(-along, weight * std::sin(ground.angle), 0.01f * weight * std::sin(ground.angle));
        EXPECT_NEAR(loads, weight * std::cos(ground.angle), 0.01f * weight);
        EXPECT_NEAR(car->pose().row(3)[1], heldAt, 0.01f) << "crept on its brakes";
        EXPECT_LT(std::fabs(car->worldVelocity()[1]), 0.01f);

        made.device.getChannel(CarChannel::kBrake).floatValue = 0.0f;
        for (int t = 0; t < kSettle; ++t)
            made.tick(kGroundTick);
        const float v0 = car->worldVelocity()[1];
        double expected = 0.0;  // ft/s gained down the grade over the watched ticks
        for (int t = 0; t < kWatched; ++t) {
            float loads = 0.0f;
            for (int i = 0; i < Car::kCarWheels; ++i)
                loads += car->parts().getWheel(i)->getNormalForce();
            expected += (car->mass() * kG * std::sin(ground.angle) - 0.01f * loads) / car->mass() * kGroundTick;
            made.tick(kGroundTick);
        }
        const float gained = (car->worldVelocity()[1] - v0) / std::cos(ground.angle);
        std::fprintf(stderr, "GRADE %s gained %g expected %g\n", c.file, gained, expected);
        EXPECT_GT(v0, 0.1f) << "still standing after its brakes were let off";
        EXPECT_NEAR(gained, expected, 0.03 * expected);
    }
}

// Each class rolled down a grade that also falls to one side, its tires carrying it sideways a
// few thousandths of a foot a second, then braked to a stop on level ground: it stands where it
// stopped. Its tires read so slow a sideways creep as no slip angle and put nothing against it,
// and a stopped car whose tires never stuck sideways glided on across the ground for as long as
// it stood (a computer's dragster kept at the beams for a minute moved 0.08 ft across its lane).
TEST(DragCarGround, ACarBrakedToAStopDoesNotGlideSideways) {
    constexpr int kRolled = 90, kStopping = 120, kWatched = 300;
    for (const SampleGroundCar& c : kGroundCars) {
        SCOPED_TRACE(c.file);
        VykDynamicsTest::FactoryCar made(c.file, c.model);
        DownhillGround ground(0.05f);
        ground.sample.normal[0] = 0.02f;
        made.motion->state().groundProbe = &ground;
        DragRaceCar* car = made.car;
        for (int t = 0; t < kSettledFrom; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
            made.tick(kGroundTick);
        }
        for (int t = 0; t < kRolled; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 0.0f;
            made.tick(kGroundTick);
        }
        ASSERT_GT(car->worldVelocity()[1], 0.5f) << "did not roll";
        ground.sample.normal[0] = ground.sample.normal[1] = 0.0f;
        ground.sample.normal[2] = 1.0f;
        for (int t = 0; t < kStopping; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
            made.tick(kGroundTick);
        }
        ASSERT_LT(std::fabs(car->worldVelocity()[1]), 0.05f) << "not stopped";
        const float x = car->pose().row(3)[0];
        for (int t = 0; t < kWatched; ++t) {
            made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
            made.tick(kGroundTick);
        }
        EXPECT_NEAR(car->pose().row(3)[0], x, 0.001f) << "glided sideways on its brakes";
    }
}

// A corner struck onto its bump stop (as a car tipped onto two wheels drops back onto its others)
// is taken up by the stop within its step: held on it, its travel rate stopped there, or let go
// again once its spring holds it off. Left hitting the stop, its rate ran on while its travel
// stood at the stop, to hundreds of ft/s on a car steered hard at speed, and the step's impact
// then asked an impulse of that size, which threw the car over.
TEST(DragCarGround, ACornerStruckOntoItsStopIsTakenUpAndTheCarStaysOnItsWheels) {
    VykDynamicsTest::FactoryCar made("cars\\ProStockCar\\ProStockCar.car", DRProStockCar::kDynamicsModel);
    DragRaceCar* car = made.car;
    made.device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
    for (int t = 0; t < kSettledFrom; ++t)
        made.tick(kGroundTick);
    VehicleSubSystems::SpringDamper* corner = car->getSpringDamper(2);
    ASSERT_NE(corner, nullptr);
    ASSERT_FALSE(corner->isQuarterMode());
    ASSERT_EQ(corner->getStopState(), 0);
    constexpr float kStrike = -10.0f;  // ft/s, into the stop
    corner->_x = corner->getMinLength() - 0.01f;
    corner->_v = kStrike;
    float fastestSpin = 0.0f, fastestMove = 0.0f, fastestTravel = 0.0f;
    for (int t = 0; t < 60; ++t) {
        made.tick(kGroundTick);
        EXPECT_NE(corner->getStopState(), 3) << "tick " << t;  // never left hitting it
        fastestTravel = std::max(fastestTravel, std::fabs(corner->getRate()));
        for (int k = 0; k < 3; ++k) {
            fastestSpin = std::max(fastestSpin, std::fabs(car->angularVelocity()[k]));
            fastestMove = std::max(fastestMove, std::fabs(car->worldVelocity()[k]));
        }
    }
    EXPECT_LT(fastestTravel, -kStrike);  // ft/s: no faster than it struck
    EXPECT_LT(fastestSpin, 0.5f);        // rad/s: the car settles back, nothing flips it
    EXPECT_LT(fastestMove, 1.0f);        // ft/s
    for (int i = 0; i < Car::kCarWheels; ++i)
        EXPECT_GT(car->parts().getWheel(i)->getNormalForce(), 0.0f) << "wheel " << i;
}

} // namespace

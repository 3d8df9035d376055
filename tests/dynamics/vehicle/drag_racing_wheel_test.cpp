// The drag-racing wheel's timing check and its ground profiles behind the starting line.

#include "core/error.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/vehicle/drag_racing_wheel.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/timing_beam.h"
#include "dynamics/vehicle/wheel_assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using VykDynamics::BeamCrossing;
using VykDynamics::TimingBeam;
using VykDynamics::MotionModels::CarMotionState;
using VykDynamics::VehicleSubSystems::DragRacingWheel;
using VykDynamics::VehicleSubSystems::SuspensionSystem;
using VykDynamics::VehicleSubSystems::WheelAssembly;

// A drag car's front axle rolling down the strip on flat ground: the right wheel 2.5 ft right of
// the centre line, its hub 1 ft up.
struct StripAxle {
    CarMotionState motion;
    DragRacingWheel rightWheel, leftWheel;
    WheelAssembly right{&rightWheel, nullptr}, left{&leftWheel, nullptr};
    SuspensionSystem system{&right, &left};
    float time = 0.0f;

    explicit StripAxle(float y, float speed) {
        system.setMotion(&motion);
        system.setProp(SuspensionSystem::kTrackWidth, 5.0f);
        system.setProp(SuspensionSystem::kAxlePosition, 0.0f);
        system.setProp(SuspensionSystem::kAxleHeight, 1.0f);
        right.bindQuarterSuspension(&system);
        left.bindQuarterSuspension(&system);
        for (DragRacingWheel* w : {&rightWheel, &leftWheel}) {
            w->_tire.loadedRadius = 1.1f;
            w->setProp(DragRacingWheel::kTireRate, 10000.0f);
            w->setProp(DragRacingWheel::kCompressionLimit, 0.25f);
        }
        motion.position[1] = y;
        motion.linearVelocity[1] = speed;
        system.initialize();
        // One sub-step per step; the wheels take their radius from the first position update.
        motion.subStepCount = 1;
        motion.subStepIndex = 0;
        system._updatePosition();
        system.reset();
        system._updatePosition();
    }
    // Advances one step of dt and runs the right wheel's end-of-step check.
    void step(float dt) {
        motion.subStepLength = motion.stepLength = motion.wholeStep = dt;
        motion.position[1] += motion.linearVelocity[1] * dt;
        time += dt;
        motion.time = motion.stepEndTime = time;
        rightWheel._updatePosition();
        rightWheel.commitStep();
    }
};

struct Crossings {
    Crossings() { VykDynamics::clearBeamCrossings(); }
    ~Crossings() { VykDynamics::clearBeamCrossings(); }
    const std::vector<BeamCrossing>& list() const { return VykDynamics::getPendingBeamCrossings(); }
    std::size_t count() const { return VykDynamics::getPendingBeamCrossingCount(); }
};

TEST(DragRacingWheel, RollingThroughABeamBreaksAndConnectsItOnce) {
    // The 60 ft beam of the right lane at hub height: broken when the tire's front reaches it,
    // connected when its back leaves, 2R / speed apart.
    // The last row covers more than a tire diameter per step: the sweep case.
    const struct { float speed, dt; } cases[] = {{20.0f, 1.0f / 240.0f}, {80.0f, 1.0f / 240.0f},
                                                 {400.0f, 1.0f / 240.0f}, {400.0f, 1.0f / 60.0f}};
    for (const auto& c : cases) {
        const float speed = c.speed, dt = c.dt;
        Crossings crossings;
        TimingBeam beam(7, 31.0f, 1.0f);
        StripAxle axle(50.0f, speed);
        const float radius = axle.rightWheel._tire.freeRadius;
        while (axle.motion.position[1] < 70.0f)
            axle.step(dt);
        ASSERT_EQ(crossings.count(), 2u) << speed;
        const BeamCrossing& broken = crossings.list()[0];
        const BeamCrossing& connected = crossings.list()[1];
        EXPECT_EQ(broken.broken, 1);
        EXPECT_EQ(connected.broken, 0);
        EXPECT_EQ(broken.beam, &beam);
        EXPECT_EQ(broken.direction, VykDynamics::kDownTrack);
        EXPECT_EQ(connected.direction, VykDynamics::kDownTrack);
        // Reference: the front of the tire (hub y + R) reaches 60 ft at (60 - R - 50) / speed.
        EXPECT_NEAR(broken.time, (10.0f - radius) / speed, 1e-4f) << speed;
        EXPECT_NEAR(connected.time - broken.time, 2.0f * radius / speed, 2e-4f) << speed;
    }
}

TEST(DragRacingWheel, ResetOverABeamRecordsNothingInItsFirstStep) {
    Crossings crossings;
    TimingBeam beam(7, 31.0f, 1.0f);
    StripAxle axle(60.0f, 10.0f);
    axle.step(1.0f / 240.0f);
    EXPECT_FALSE(axle.rightWheel.isFirstStep());
    EXPECT_EQ(crossings.count(), 0u);
    EXPECT_EQ(axle.rightWheel.getHitCount(), 1);
}

TEST(DragRacingWheel, OtherLanesBeamIsSkipped) {
    Crossings crossings;
    TimingBeam leftLane(6, 31.0f, 1.0f);
    StripAxle axle(50.0f, 400.0f);
    while (axle.motion.position[1] < 70.0f)
        axle.step(1.0f / 60.0f);
    EXPECT_EQ(crossings.count(), 0u);
}

TEST(DragRacingWheel, AnomalousHubAbortsTheMotion) {
    StripAxle axle(50.0f, 10.0f);
    axle.motion.linearVelocity[1] = 601.0f;
    bool aborted = false;
    try {
        axle.rightWheel._performTimingCheck();
    } catch (const VykError::ErrorMotionAbort& e) {
        aborted = e.getMessage() == "Anomalous state detected" && e.getClassName() == "DragRacingWheel";
    }
    EXPECT_TRUE(aborted);
}

TEST(DragRacingWheel, DipBehindTheStartingLineLowersTheGround) {
    const struct { float y; float offset; } cases[] = {
        {-126.0f, -0.0864f},  {-124.5f, 0.0f},       {-132.1f, 0.0f},
        {-132.349f, -0.0415f}, {-131.851f, -0.0415f}, {-100.0f, 0.0f}};
    for (const auto& c : cases) {
        StripAxle axle(c.y, 0.0f);
        // The probe point is the hub's; the plane's distance carries the offset.
        const double expected = c.offset;
        EXPECT_NEAR(axle.rightWheel._groundPlane.d, expected, 2e-4) << c.y;
    }
}

} // namespace

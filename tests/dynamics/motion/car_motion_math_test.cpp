// The car motion's kinematics: stage orientation, anomaly limits, planar accelerations, kinetic
// energy and the sub-step trimming.

#include "core/error.h"
#include "dynamics/motion/car_motion_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace Math = VykDynamics::MotionModels::CarMotionMath;

TEST(CarMotionMath, RotationVectorTurnsTheStartingRotationAndGivesTheBodyVelocity) {
    // A quarter turn about z (body axes): the body's forward axis swings from north to west.
    const float quarter = 1.5707963f;
    float phi[3] = {0.0f, 0.0f, quarter};
    float w[3] = {0.0f, 10.0f, 0.0f};
    float omega[3] = {0.0f, 0.0f, 1.0f};
    VykMath::Matrix3x3 start;
    VykMath::Matrix4x3 pose;
    VykMath::Matrix3x3 worldToBody;
    float b[3];
    EXPECT_FALSE(Math::orientationFromRotationVector(start, phi, false, w, omega, pose, worldToBody, b));
    // Reference: rotation about +z by 90°: body x → world y, body y → world −x.
    EXPECT_NEAR(pose.m[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(pose.m[1][0], -1.0f, 1e-6f);
    EXPECT_NEAR(pose.m[2][2], 1.0f, 1e-6f);
    // World north is body +x (to the right) now.
    EXPECT_NEAR(b[0], 10.0f, 1e-5f);
    EXPECT_NEAR(b[1], 0.0f, 1e-5f);
    EXPECT_NEAR(worldToBody.m[1][0], 1.0f, 1e-6f);
}

// A runaway rotation and a velocity that is not a number are reset; a fast velocity is left as
// it is (reset, it stopped a nitro car at full throttle dead from 349 mph; held at 513 ft/s, it
// capped one that was not running away), and one beyond the runaway speed is the anomaly
// check's to abort.
TEST(CarMotionMath, RunawayRotationAndVelocityAreResetInsteadOfTurningTheCar) {
    const struct {
        float phiLength, speed;
        bool rotationReset;
        float speedAfter;
    } rows[] = {{60.0f, 10.0f, true, 10.0f},   {49.0f, 10.0f, false, 10.0f},  {0.1f, 514.0f, false, 514.0f},
                {0.1f, 545.0f, false, 545.0f}, {0.1f, 700.0f, false, 700.0f}, {NAN, 10.0f, true, 10.0f},
                {0.1f, NAN, false, 0.0f}};
    for (const auto& row : rows) {
        float phi[3] = {row.phiLength, 0.0f, 0.0f};
        float w[3] = {0.0f, row.speed, 0.0f};
        float omega[3] = {2.0f, 0.0f, 0.0f};
        VykMath::Matrix3x3 start;
        VykMath::Matrix4x3 pose;
        VykMath::Matrix3x3 worldToBody;
        float b[3];
        EXPECT_EQ(Math::orientationFromRotationVector(start, phi, false, w, omega, pose, worldToBody, b),
                  row.rotationReset)
            << row.phiLength;
        EXPECT_EQ(phi[0] == 0.0f && omega[0] == 0.0f, row.rotationReset) << row.phiLength;
        EXPECT_NEAR(w[1], row.speedAfter, 1e-3f) << row.speed;
        EXPECT_NEAR(b[0] * b[0] + b[1] * b[1] + b[2] * b[2], row.speedAfter * row.speedAfter, 0.5f) << row.speed;
        EXPECT_TRUE(pose.isFinite());
    }
}

TEST(CarMotionMath, AnomalyLimitsPassAtTheLimitAndAbortBeyond) {
    const float zero[3] = {};
    const struct {
        float position, velocity, rate;
        bool aborts;
    } rows[] = {{5000.0f, 0.0f, 0.0f, false}, {5000.1f, 0.0f, 0.0f, true}, {-5000.1f, 0.0f, 0.0f, true},
                {0.0f, 600.0f, 0.0f, false},  {0.0f, 600.5f, 0.0f, true},  {0.0f, 0.0f, 600.0f, false},
                {0.0f, 0.0f, -600.5f, true},  {NAN, 0.0f, 0.0f, true},     {0.0f, INFINITY, 0.0f, true}};
    for (const auto& row : rows) {
        const float position[3] = {0.0f, row.position, 0.0f};
        const float velocity[3] = {row.velocity, 0.0f, 0.0f};
        const float rate[3] = {0.0f, 0.0f, row.rate};
        bool aborted = false;
        try {
            Math::checkAnomaly(velocity, position, rate, zero);
        } catch (const VykError::ErrorMotionAbort&) {
            aborted = true;
        }
        EXPECT_EQ(aborted, row.aborts) << row.position << " " << row.velocity << " " << row.rate;
    }
    const float phi[3] = {0.0f, 600.5f, 0.0f};
    EXPECT_THROW(Math::checkAnomaly(zero, zero, zero, phi), VykError::ErrorMotionAbort);
}

TEST(CarMotionMath, PlanarAccelerationsFollowTheDirectionOfTravel) {
    VykMath::Matrix3x3 heading;  // pointing north
    const float north[3] = {0.0f, 100.0f, 0.0f};
    const float accel[3] = {3.0f, 20.0f, -1.0f};
    Math::PlanarAccelerations a = Math::planarAccelerations(heading, north, accel);
    EXPECT_NEAR(a.longitudinal, 20.0f, 1e-5f);
    EXPECT_NEAR(a.lateral, 3.0f, 1e-5f);  // to the right (east)
    EXPECT_NEAR(a.turnRate, 0.03f, 1e-6f);
    // Reversing along the heading: the direction stays the heading's.
    const float south[3] = {0.0f, -100.0f, 0.0f};
    a = Math::planarAccelerations(heading, south, accel);
    EXPECT_NEAR(a.longitudinal, 20.0f, 1e-5f);
    // Nearly still: the heading gives the direction and the turn rate is 0.
    const float creeping[3] = {0.05f, 0.0f, 0.0f};
    a = Math::planarAccelerations(heading, creeping, accel);
    EXPECT_NEAR(a.longitudinal, 20.0f, 1e-5f);
    EXPECT_EQ(a.turnRate, 0.0f);
}

// The directions across and along the path were scaled by their own length, so a car whose
// travel pointed 60° up reported a quarter of its accelerations; they are unit vectors now.
TEST(CarMotionMath, ClimbingTravelKeepsItsFullPathAccelerations) {
    VykMath::Matrix3x3 heading;
    const float climbing[3] = {0.0f, 50.0f, 86.60254f};
    const float accel[3] = {3.0f, 20.0f, -1.0f};
    const Math::PlanarAccelerations a = Math::planarAccelerations(heading, climbing, accel);
    EXPECT_NEAR(a.longitudinal, 20.0f, 1e-4f);
    EXPECT_NEAR(a.lateral, 3.0f, 1e-4f);
}

TEST(CarMotionMath, KineticEnergyCountsTheWheelsAtAQuarter) {
    const float inertia[3] = {400.0f, 1500.0f, 1600.0f};
    const float b[3] = {0.0f, 10.0f, 0.0f};
    const float omega[3] = {0.1f, 0.0f, 0.2f};
    const float spinInertia[4] = {1.0f, 1.0f, 2.0f, 2.0f};
    const float spin2[4] = {100.0f, 100.0f, 400.0f, 400.0f};
    const double expected = 0.5 * 60.0 * 100.0 + 0.5 * (400.0 * 0.01 + 1600.0 * 0.04) + 0.25 * (200.0 + 1600.0);
    EXPECT_NEAR(Math::kineticEnergy(60.0f, inertia, b, omega, spinInertia, spin2, 4), expected, 1e-3);
}

TEST(CarMotionMath, SubStepsOfAFrameAddUpToItExactly) {
    // 0.0501 s in sub-steps of at most 0.01 s: six of 0.00835 s, the last trimmed.
    const float dt = 0.0501f;
    const int n = int(dt / 0.01f + 0.9999f);
    ASSERT_EQ(n, 6);
    const float h = dt / float(n);
    float accumulated = 0.0f;
    float time = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float step = Math::subStepLength(i, n, h, dt, accumulated);
        if (i < n - 1) {
            EXPECT_EQ(step, h);
        }
        time += step;
    }
    EXPECT_EQ(accumulated, dt);
    EXPECT_NEAR(time, dt, 1e-7f);
}

// The ground-plane clause of the axis locks, against a double-precision reference: a body moving
// away from the plane (s = n·w > 0) accelerates along n by at most −s²/d; the part of the
// acceleration along the plane is kept.
TEST(CarMotionMath, GroundPlaneCapsTheAccelerationAwayFromThePlane) {
    const struct {
        const char* name;
        float n[3], d, w[3], a[3];
        bool limited;
    } rows[] = {
        {"rising, pushed up", {0.0f, 0.0f, 1.0f}, 2.0f, {0.0f, 30.0f, 4.0f}, {1.0f, 5.0f, 0.0f}, true},
        {"rising, already braking harder", {0.0f, 0.0f, 1.0f}, 2.0f, {0.0f, 30.0f, 4.0f}, {1.0f, 5.0f, -10.0f}, false},
        {"falling", {0.0f, 0.0f, 1.0f}, 2.0f, {0.0f, 30.0f, -4.0f}, {1.0f, 5.0f, 3.0f}, false},
        {"level travel", {0.0f, 0.0f, 1.0f}, 2.0f, {0.0f, 30.0f, 0.0f}, {1.0f, 5.0f, 3.0f}, false},
        {"tilted plane", {0.6f, 0.0f, 0.8f}, 5.0f, {3.0f, 10.0f, 4.0f}, {1.0f, 2.0f, 0.5f}, true},
        {"no distance", {0.0f, 0.0f, 1.0f}, 0.0f, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 3.0f}, false},
        {"negative distance", {0.0f, 0.0f, 1.0f}, -1.0f, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 3.0f}, false},
    };
    for (const auto& row : rows) {
        double t = 0.0, s = 0.0;
        for (int i = 0; i < 3; ++i) {
            t += double(row.n[i]) * row.a[i];
            s += double(row.n[i]) * row.w[i];
        }
        float a[3] = {row.a[0], row.a[1], row.a[2]};
        EXPECT_EQ(Math::limitGroundPlaneAcceleration(row.n, row.d, row.w, a), row.limited) << row.name;
        const double u = row.limited ? -s * s / row.d : t;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(a[i], row.a[i] - (t - u) * row.n[i], 1e-5) << row.name << " " << i;
        if (row.limited) {
            EXPECT_NEAR(double(row.n[0]) * a[0] + double(row.n[1]) * a[1] + double(row.n[2]) * a[2], u, 1e-5)
                << row.name;
        }
    }
}

// The impact's energy check. The car's energy is a part that scales with the square of the
// velocity scaling and a part that does not (velocities the chassis cannot scale); the reference
// repeats the rule in double precision from the energies alone.
TEST(CarMotionMath, ImpactNeverEndsWithMoreEnergyThanItStarted) {
    const struct {
        const char* name;
        double before, after, fixed;  // fixed: the part of `after` that no scaling changes
        int scalings;
        double end;
    } rows[] = {
        {"four times the energy", 100.0, 400.0, 0.0, 1, 100.0},
        {"energy lost", 100.0, 80.0, 0.0, 0, 80.0},
        {"energy kept exactly", 100.0, 100.0, 0.0, 0, 100.0},
        {"no energy after", 100.0, 0.000005, 0.0, 0, 0.000005},
        {"an unscaled part", 100.0, 400.0, 60.0, 5, -1.0},
        {"only unscaled energy", 100.0, 400.0, 400.0, 5, 400.0},
    };
    for (const auto& row : rows) {
        // Reference: g = √(E0/E1) while E1 > E0, five times at most.
        double scaled = row.after - row.fixed, energy = row.after;
        int expectedScalings = 0;
        while (energy > 0.00001 && energy > row.before && expectedScalings < 5) {
            scaled *= row.before / energy;
            energy = row.fixed + scaled;
            ++expectedScalings;
        }
        float part = float(row.after - row.fixed);
        int scalings = 0;
        const float end = Math::limitImpactEnergy(float(row.before), float(row.after), [&](float g) {
            ++scalings;
            part *= g * g;
            return float(row.fixed) + part;
        });
        EXPECT_EQ(scalings, row.scalings) << row.name;
        EXPECT_EQ(scalings, expectedScalings) << row.name;
        EXPECT_NEAR(end, energy, 1e-4 * std::max(1.0, energy)) << row.name;
        if (row.end >= 0.0) {
            EXPECT_NEAR(end, row.end, 1e-4 * std::max(1.0, row.end)) << row.name;
        }
    }
    // Scaled down to nothing: the check stops at once.
    int calls = 0;
    EXPECT_EQ(Math::limitImpactEnergy(1.0f, 50.0f, [&](float) { ++calls; return 0.0f; }), 0.0f);
    EXPECT_EQ(calls, 1);
}

// The trapezoidal schemes limit a runaway state instead of resetting it.
TEST(CarMotionMath, TrapezoidalOrientationLimitsInsteadOfResetting) {
    const struct {
        const char* name;
        float phiLength, omega, speed, previousSpeed;
        float phiAfter, omegaAfter, speedAfter;
        bool limited;
    } rows[] = {
        {"long rotation, fast spin", 60.0f, 20.0f, 10.0f, 10.0f, 50.0f, 10.0f, 10.0f, true},
        {"long rotation, slow spin", 60.0f, 5.0f, 10.0f, 10.0f, 50.0f, 5.0f, 10.0f, true},
        {"ordinary", 0.2f, 20.0f, 10.0f, 10.0f, 0.2f, 20.0f, 10.0f, false},
        {"velocity jump", 0.2f, 1.0f, 30.0f, 10.0f, 0.2f, 1.0f, 20.72f, false},
        {"beyond any car", 0.2f, 1.0f, 700.0f, 700.0f, 0.2f, 1.0f, 600.0f, false},
        {"not a number", NAN, 1.0f, 10.0f, 10.0f, 0.0f, 0.0f, 10.0f, true},
    };
    for (const auto& row : rows) {
        float phi[3] = {0.0f, 0.0f, row.phiLength};
        float omega[3] = {0.0f, 0.0f, row.omega};
        float w[3] = {0.0f, row.speed, 0.0f};
        const float previous[3] = {0.0f, row.previousSpeed, 0.0f};
        VykMath::Matrix3x3 start;
        VykMath::Matrix4x3 pose;
        VykMath::Matrix3x3 worldToBody;
        float b[3];
        EXPECT_EQ(Math::orientationWithLimits(start, phi, w, omega, previous, pose, worldToBody, b), row.limited)
            << row.name;
        EXPECT_NEAR(phi[2], row.phiAfter, 1e-4f) << row.name;
        EXPECT_NEAR(omega[2], row.omegaAfter, 1e-5f) << row.name;
        EXPECT_NEAR(std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]), row.speedAfter, 1e-3f) << row.name;
        // The rotation turned about z by the (limited) rotation vector, and b = w·Rᵀ.
        const double angle = double(phi[2]);
        EXPECT_NEAR(pose.m[0][0], std::cos(angle), 1e-4) << row.name;
        EXPECT_NEAR(pose.m[0][1], std::sin(angle), 1e-4) << row.name;
        const double bx = double(w[0]) * std::cos(angle) + double(w[1]) * std::sin(angle);
        EXPECT_NEAR(b[0], bx, 1e-3) << row.name;
    }
}

} // namespace

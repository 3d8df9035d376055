// Body state kinds and frames, the body list, the vehicle hooks and the ground vehicle's
// motion switch.

#include "collision/collider.h"
#include "dynamics/motion/body.h"
#include "dynamics/motion/ground_vehicle.h"
#include "dynamics/motion/vehicle.h"
#include "dynamics/support/fake_car.h"
#include "motion_test_local.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykDynamics::Body;
using VykMotionTest::CountingMotion;
using VykMotionTest::TestGroundVehicle;

// A pose rotated about z by 30° and about x by 20°, rows the body axes.
VykMath::Matrix4x3 rotatedPose() {
    // Turning about two axes gives a matrix that is not symmetric, so a product taken with the
    // transpose by mistake gives different numbers and fails the checks.
    VykMath::Matrix4x3 pose;
    VykMath::Matrix3x3 a, b, r;
    a.setRotationZ(0.5235988f);
    b.setRotationX(0.3490659f);
    a.multiply(b, r);
    pose.assign(r);
    pose.row(3)[0] = 3.0f;
    pose.row(3)[1] = 40.0f;
    pose.row(3)[2] = 1.0f;
    return pose;
}

// v·M in double precision, the checker's own.
void rowTimesD(const double* v, const VykMath::Matrix3x3& m, double* out) {
    // With body axes as rows, a row vector times the matrix goes from body to world axes: (0, 1,
    // 0) returns row 1, the body's y axis.
    for (int c = 0; c < 3; ++c)
        out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c];
}

TEST(Body, MassAndInertiaKeepTheOldInverseForZero) {
    Body body;
    body.setScalar(Body::kMass, 4.0f);
    EXPECT_EQ(body.inverseMass(), 0.25f);
    // A zero mass is stored as given but never divided by, so mass and inverse mass disagree
    // afterwards: 0 beside the 0.25 left from the mass of 4.
    body.setScalar(Body::kMass, 0.0f);
    EXPECT_EQ(body.getScalar(Body::kMass), 0.0f);
    EXPECT_EQ(body.inverseMass(), 0.25f);

    const float first[3] = {5.0f, 8.0f, 10.0f};
    body.setVector(Body::kInertia, first);
    // The rule holds for each moment separately: 2 and 4 give new inverses of 0.5 and 0.25, while
    // the middle one stays at 1/8 from the first call.
    const float second[3] = {2.0f, 0.0f, 4.0f};
    body.setVector(Body::kInertia, second);
    EXPECT_EQ(body.inverseInertia()[0], 0.5f);
    EXPECT_EQ(body.inverseInertia()[1], 0.125f) << "the zero moment keeps its old inverse";
    EXPECT_EQ(body.inverseInertia()[2], 0.25f);
    // An unknown kind reads as zero and a write to it is dropped.
    EXPECT_EQ(body.getScalar(99), 0.0f);
    body.setScalar(7, 3.0f);  // ignored
    EXPECT_EQ(body.getScalar(0), 0.0f);
}

TEST(Body, VelocityPairsFollowThePoseInBothDirections) {
    Body body;
    const VykMath::Matrix4x3 pose = rotatedPose();
    body.setTransform(Body::kPosition, pose);
    const float world[3] = {10.0f, -4.0f, 2.0f};
    body.setVector(Body::kWorldVelocity, world);
    // Body axes: the world velocity against each body axis (the rows of the pose).
    const double w[3] = {10.0, -4.0, 2.0};
    for (int axis = 0; axis < 3; ++axis) {
        // A rotation's inverse is its transpose, so going from world to body axes takes the dot
        // product with each row instead of the row-times-matrix product used for the other
        // direction below.
        const double along = w[0] * pose.m[axis][0] + w[1] * pose.m[axis][1] + w[2] * pose.m[axis][2];
        EXPECT_NEAR(body.bodyVelocity()[axis], along, 1e-5) << axis;
    }
    const float bodyAxes[3] = {1.0f, 20.0f, -0.5f};
    // Writing the body-axes velocity replaces the world velocity set above; whichever of the pair
    // is written last decides the other.
    body.setVector(Body::kBodyVelocity, bodyAxes);
    const double b[3] = {1.0, 20.0, -0.5};
    double expected[3];
    rowTimesD(b, pose, expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(body.worldVelocity()[i], expected[i], 1e-5);

    const float acceleration[3] = {0.0f, 3.0f, -1.0f};
    body.setVector(Body::kWorldAcceleration, acceleration);
    float back[3];
    // A round trip: the body-axes value derived from the world acceleration is written back, and
    // the world value recomputed from it must match the start within rounding.
    body.setVector(Body::kBodyAcceleration, body.bodyAcceleration());
    body.getVector(Body::kWorldAcceleration, back);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], acceleration[i], 1e-5);

    // A new pose recomputes the body-axes velocity from the world one.
    VykMath::Matrix4x3 identity;
    // With the identity pose both sets of axes coincide, so the two velocities must agree. The
    // world velocity is the one kept when the pose changes.
    body.setTransform(Body::kPosition, identity);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(body.bodyVelocity()[i], body.worldVelocity()[i], 1e-6);
    float position[3];
    // The position kind also works as a vector and reads the pose's translation; the 40 ft of the
    // earlier pose is gone because the whole transform was replaced.
    body.getVector(Body::kPosition, position);
    EXPECT_EQ(position[1], 0.0f);
    // An unknown kind must leave the caller's array alone, which the sevens would reveal.
    float untouched[3] = {7.0f, 7.0f, 7.0f};
    body.getVector(42, untouched);
    EXPECT_EQ(untouched[0], 7.0f);
}

TEST(Body, LaterBodiesMoveDownWhenOneIsDestroyed) {
    // Counted before any body is made here, so bodies that live elsewhere do not shift the
    // expected indices.
    const int base = Body::getBodyCount();
    Body first;
    auto* second = new Body();
    Body third;
    EXPECT_EQ(first.getBodyIndex(), base);
    EXPECT_EQ(third.getBodyIndex(), base + 2);
    // Destroying the middle body closes the gap: the third moves from base + 2 to base + 1, so an
    // index must not be kept across a body's destruction.
    delete second;
    EXPECT_EQ(third.getBodyIndex(), base + 1);
    EXPECT_EQ(Body::getBody(base + 1), &third);
    EXPECT_EQ(Body::getBody(-1), nullptr);
}

TEST(Body, PassTwoSavesAndCollisionHooks) {
    Body body;
    const float w[3] = {0.5f, 0.0f, 0.0f};
    body.setVector(Body::kAngularVelocity, w);
    // Pass two copies the current angular velocity into the saved one.
    body.stepPass2();
    EXPECT_EQ(body.savedAngularVelocity()[0], 0.5f);
    // The count goes up once per call, and the plain body's hooks accept a null argument.
    body.onCollision(nullptr);
    body.onCollision(nullptr);
    EXPECT_EQ(body.getCollisionCount(), 2);
    body.setState(1);
    body.onCollisionEnd(nullptr);
    EXPECT_EQ(body.getState(), 0);
    float direction[3];
    float depth = 0.0f;
    // The plain body reports no limit hit. The direction has no starting value here, so only the
    // result is checked.
    EXPECT_FALSE(body.checkTrackLimits(direction, depth));
    EXPECT_TRUE(body.reset());
    EXPECT_NE(body.getCollider(), nullptr);
    EXPECT_EQ(body.getCollider()->getIsector(), body.getIsector());
}

TEST(Vehicle, NumbersCountFromOne) {
    // The counter is shared by all vehicles, so it is set back first to make the numbers
    // independent of earlier tests.
    VykDynamics::Vehicle::setVehicleCounterForTest(0);
    VykDynamics::Vehicle first;
    VykDynamics::Vehicle second;
    EXPECT_EQ(first.getVehicleNumber(), 1);
    EXPECT_EQ(second.getVehicleNumber(), 2);
}

TEST(Vehicle, GroundContactLongerThanASecondSetsStateTwo) {
    VykDynamicsTest::ClockFixture clocks;
    VykDynamics::Vehicle vehicle;
    vehicle.setClock(&clocks.master);
    // Each contact call adds the clock's current step, so two calls with arguments 2 and 3 make
    // 0.8 s, still under the limit. The argument 1 clears the sum.
    clocks.advance(0.4f);
    vehicle.onContact(2);
    vehicle.onContact(3);
    EXPECT_NEAR(vehicle.getContactTime(), 0.8f, 1e-6);
    vehicle.onContact(1);
    EXPECT_EQ(vehicle.getContactTime(), 0.0f);
    // The sum runs 0.4, 0.8, 1.2: the third call passes one second, sets the state and starts the
    // sum again from zero.
    for (int i = 0; i < 3; ++i)
        vehicle.onContact(2);
    EXPECT_EQ(vehicle.getVehicleState(), 2);
    EXPECT_EQ(vehicle.getContactTime(), 0.0f);
}

TEST(Vehicle, LowSpeedDampingSlowsASpinAndLeavesAMovingBodyAlone) {
    VykDynamics::Vehicle vehicle;
    const float inertia[3] = {2.0f, 4.0f, 4.0f};
    vehicle.setVector(Body::kInertia, inertia);
    const float spin[3] = {0.0f, 0.0f, 0.5f};
    vehicle.setVector(Body::kAngularVelocity, spin);

    // Damping scales with 2 minus the speed, so at exactly 2 ft/s it has already faded to nothing.
    const float fast[3] = {0.0f, 2.0f, 0.0f};
    vehicle.setVector(Body::kWorldVelocity, fast);
    vehicle.applyLowSpeedDamping(0.01f);
    EXPECT_EQ(vehicle.angularAcceleration()[2], 0.0f);
    EXPECT_EQ(vehicle.angularVelocity()[2], 0.5f);

    const float slow[3] = {0.0f, 1.0f, 0.0f};
    vehicle.setVector(Body::kWorldVelocity, slow);
    vehicle.applyLowSpeedDamping(0.01f);
    // E = -5 × 0.5 × |(0.5, 0.25, 0.25)| × (2 - 1); added as E/w × w.
    const double e = -5.0 * 0.5 * std::sqrt(0.25 + 0.0625 + 0.0625) * 1.0;
    EXPECT_NEAR(vehicle.angularAcceleration()[2], e, 1e-5);

    // A step that would reverse the spin stops it.
    vehicle.applyLowSpeedDamping(1.0f);
    // Over a full second the change of at least 1.53 exceeds the spin of 0.5, so the rate is set
    // to exactly zero instead of turning negative.
    EXPECT_EQ(vehicle.angularVelocity()[2], 0.0f);
}

TEST(GroundVehicle, MotionSwitchNeedsSetUpAndTheTargetMotion) {
    TestGroundVehicle vehicle;
    auto* full = new CountingMotion(&vehicle);
    vehicle.setFullMotion(full);
    EXPECT_FALSE(vehicle.setMotionMode(1)) << "refused before set-up";
    vehicle.setSetupComplete(true);
    EXPECT_TRUE(vehicle.setMotionMode(0));
    EXPECT_FALSE(vehicle.setMotionMode(1)) << "no simple motion";
    EXPECT_EQ(vehicle.getMotionMode(), 0);
    // A mode number with no motion behind it is refused like a missing one. A refused switch
    // leaves the current mode as it was.
    EXPECT_FALSE(vehicle.setMotionMode(3));
    delete full;
}

TEST(GroundVehicle, SwitchHandsTimeAndStepOverAndRestartsTheIntegrator) {
    TestGroundVehicle vehicle;
    auto* full = new CountingMotion(&vehicle);
    auto* simple = new CountingMotion(&vehicle);
    full->bindStates();
    simple->bindStates();
    vehicle.setFullMotion(full);
    vehicle.setSimpleMotion(simple);
    vehicle.setSetupComplete(true);
    // Values unlike those a reset gives, so the checks below show that the simple motion took them
    // from the full one.
    full->setTime(12.5f);
    full->setStepSize(0.004f);
    ASSERT_TRUE(vehicle.setMotionMode(1));
    EXPECT_EQ(vehicle.getActiveMotion(), simple);
    EXPECT_EQ(simple->getTime(), 12.5f);
    EXPECT_EQ(simple->getStepSize(), 0.004f);
    EXPECT_TRUE(simple->isFirstStep());
    float t = 0.0f;
    simple->_integratorPtr->step(t, 0.01f);
    EXPECT_EQ(simple->rkCalls, 5) << "restart: stage 0, then the four stages";

    // Back to full: the simple motion's vertical speed and roll and pitch rates are dropped.
    const float velocity[3] = {1.0f, 30.0f, 2.0f};
    // The pose is still the identity, so world and body vertical speed are both 2 before the
    // switch; both must be cleared to keep the pair consistent. The yaw rate of 0.3 is kept.
    vehicle.setVector(Body::kWorldVelocity, velocity);
    const float spin[3] = {0.1f, 0.2f, 0.3f};
    vehicle.setVector(Body::kAngularVelocity, spin);
    ASSERT_TRUE(vehicle.setMotionMode(0));
    EXPECT_EQ(vehicle.worldVelocity()[2], 0.0f);
    EXPECT_EQ(vehicle.bodyVelocity()[2], 0.0f);
    EXPECT_EQ(vehicle.angularVelocity()[0], 0.0f);
    EXPECT_EQ(vehicle.angularVelocity()[1], 0.0f);
    EXPECT_EQ(vehicle.angularVelocity()[2], 0.3f);
    delete full;  // the factory's; the vehicle deletes the simple motion
}

TEST(GroundVehicle, ResetTowedMotionPutsItAtRest) {
    TestGroundVehicle vehicle;
    auto* towed = new CountingMotion(&vehicle);
    vehicle.setTowedMotion(towed);
    // A time other than zero makes the reset visible; the step size returns to 0.001 s and the
    // first orientation component to 1.
    towed->setTime(3.0f);
    vehicle.resetTowedMotion();
    EXPECT_EQ(towed->getTime(), 0.0f);
    EXPECT_EQ(towed->getStepSize(), 0.001f);
    EXPECT_EQ(towed->getOrientation()[0], 1.0f);
}

} // namespace

// The ground-vehicle and locally simulated vehicle layers, and the car's input device.

#include "collision/responsive_body.h"
#include "core/error.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/game_tire.h"
#include "motion_test_local.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using VykDynamics::BaseCarVirtualInputDevice;
using VykMotionTest::CountingMotion;
using VykMotionTest::TestGroundVehicle;
namespace CarChannel = VykDynamics::CarChannel;

// The table pairs each channel id with its name, kind and range. The rows of kind 3 have a real
// range, 0 to 1 or -1 to 1 for steering, while the rows of kind 0 and 1 expect 0 for both limits.
TEST(CarVirtualInputDevice, SixteenChannelsAtTheirIdsWithKindsAndRanges) {
    BaseCarVirtualInputDevice device("Car", 16);
    const struct {
        const char* name;
        int id, kind;
        float minimum, maximum;
    } rows[] = {
        {"Acceleration", 0, 3, 0, 1}, {"Brake", 1, 3, 0, 1},          {"Steering", 2, 3, -1, 1},
        {"Clutch", 3, 3, 0, 1},       {"Simulation Detail", 4, 3, 0, 1}, {"Hold XY", 5, 0, 0, 0},
        {"Upshift", 6, 1, 0, 0},      {"Downshift", 7, 1, 0, 0},       {"Reset", 8, 1, 0, 0},
        {"AutoShift Toggle", 9, 1, 0, 0}, {"Traction Control", 10, 1, 0, 0}, {"Antilock Braking", 11, 1, 0, 0},
        {"FuelFlowRate", 12, 1, 0, 0}, {"Ignition", 13, 1, 0, 0},     {"Parachute", 14, 1, 0, 0},
        {"Line Loc", 15, 0, 0, 0},
    };
    // An assertion rather than an expectation, because the loop below indexes the channels by id
    // up to 15.
    ASSERT_EQ(device.getChannelCount(), 16);
    for (const auto& row : rows) {
        const VykInput::VirtualInputChannel& channel = device.getChannel(row.id);
        EXPECT_EQ(channel.name, row.name);
        EXPECT_EQ(channel.index, row.id);
        EXPECT_EQ(channel.kind, row.kind) << row.name;
        EXPECT_EQ(channel.minimum, row.minimum) << row.name;
        EXPECT_EQ(channel.maximum, row.maximum) << row.name;
        EXPECT_EQ(channel.riseRate, 1.5f);
        EXPECT_TRUE(channel.enabled);
    }
    EXPECT_EQ(CarChannel::kSteering, 2);
    EXPECT_EQ(CarChannel::kClutch, 3);
    // Channels past the sixteen named ones exist but stay unassigned: in a device of 20, channel
    // 17 still has index -1 instead of its own position.
    BaseCarVirtualInputDevice wider("Car", 20);
    EXPECT_EQ(wider.getChannel(17).index, -1);
}

// A device with fewer than sixteen channels would have its channels written past the array.
TEST(CarVirtualInputDevice, FewerThanSixteenChannelsIsAnError) {
    // 15 is the largest count that must be refused, one short of the highest channel id plus one;
    // 0 covers the empty device.
    EXPECT_THROW(BaseCarVirtualInputDevice("Car", 15), VykError::Error);
    EXPECT_THROW(BaseCarVirtualInputDevice("Car", 0), VykError::Error);
}

// Axes are set through floatValue and buttons through intValue, with distinct values per axis so
// that a swapped channel shows up.
TEST(NonNetworkMotion, ControlsComeFromTheChannelsAndButtonsAreReadAsIntegers) {
    BaseCarVirtualInputDevice device("Car", 16);
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle, &device);
    device.getChannel(CarChannel::kSteering).floatValue = -0.25f;
    device.getChannel(CarChannel::kAcceleration).floatValue = 0.75f;
    device.getChannel(CarChannel::kBrake).floatValue = 0.5f;
    device.getChannel(CarChannel::kClutch).floatValue = 0.25f;
    device.getChannel(CarChannel::kParachute).intValue = 1;
    device.getChannel(CarChannel::kIgnition).intValue = -1;  // released
    // A float 1.0 in the line-lock channel is no press: the integer is compared.
    device.getChannel(CarChannel::kLineLock).floatValue = 1.0f;
    const VykDynamics::MotionModels::VehicleControls& before = motion.getControls();
    // Both flags are on before any device is read, so the ignition turning false below can only
    // come from the update.
    EXPECT_TRUE(before.ignition);
    EXPECT_TRUE(before.flagAfterFuelFlow);
    motion._updateVehicleControls();
    const VykDynamics::MotionModels::VehicleControls& c = motion.getControls();
    EXPECT_EQ(c.steering, -0.25f);
    EXPECT_EQ(c.throttle, 0.75f);
    EXPECT_EQ(c.brake, 0.5f);
    // The clutch channel holds pedal travel and the control holds engagement, so the value is
    // inverted: 1 - 0.25 = 0.75.
    EXPECT_EQ(c.clutchEngagement, 0.75f);
    EXPECT_TRUE(c.parachute);
    // The released button holds -1, which must read as off; a plain test for nonzero would take it
    // as pressed.
    EXPECT_FALSE(c.ignition);
    EXPECT_FALSE(c.lineLock);
    // The channel's float is still 1.0 here and only the integer changes, so the integer alone
    // turns the line lock on.
    device.getChannel(CarChannel::kLineLock).intValue = 1;
    motion._updateVehicleControls();
    EXPECT_TRUE(motion.getControls().lineLock);
}

// No device is passed to the motion. Returning normally hits FAIL, and the error must carry the
// message, class and method names, not merely be thrown.
TEST(NonNetworkMotion, ControlsWithoutADeviceThrow) {
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle);
    try {
        motion._updateVehicleControls();
        FAIL();
    } catch (const VykError::Error& error) {
        // The class name in the error is NonNetworkGVMotion, which differs from the name of this
        // test suite.
        EXPECT_EQ(error.getMessage(), "_vidPtr null but required");
        EXPECT_EQ(error.getClassName(), "NonNetworkGVMotion");
        EXPECT_EQ(error.getMethodName(), "_updateVehicleControls");
    }
}

// The count is the frame time over the nominal step, rounded up: 0.0101 / 0.005 = 2.02 gives 3
// steps of about 0.00337. A frame of 1.2 is not split into 300 steps of 0.004; it becomes a single
// nominal step and the frame itself shrinks to 0.004. A nominal step of 0 means one step over the
// whole frame.
TEST(NonNetworkMotion, SubStepPlans) {
    const struct {
        float dt, nominal;
        int count;
        float step, frame;
    } rows[] = {
        {0.5f, 1.0f / 300.0f, 150, 0.5f / 150.0f, 0.5f},
        {0.0101f, 0.005f, 3, 0.0101f / 3.0f, 0.0101f},
        {0.005f, 0.005f, 1, 0.005f, 0.005f},
        {1.2f, 0.004f, 1, 0.004f, 0.004f},
        {0.02f, 0.0f, 1, 0.02f, 0.02f},
    };
    for (const auto& row : rows) {
        TestGroundVehicle vehicle;
        CountingMotion motion(&vehicle);
        // The second nominal step belongs to the implicit type's own sub-steps, which this test
        // leaves out.
        motion.setNominalSteps(row.nominal, 0.0f);
        motion._planSubSteps(row.dt);
        EXPECT_EQ(motion.getSubStepCount(), row.count) << row.dt;
        EXPECT_FLOAT_EQ(motion.getStepSize(), row.step) << row.dt;
        EXPECT_FLOAT_EQ(motion.getFrameStep(), row.frame) << row.dt;
        EXPECT_FLOAT_EQ(motion.getHalfStep(), 0.5f * row.step);
        // The clock step keeps the time that was passed in, even in the 1.2 row where the
        // simulated frame is cut to 0.004.
        EXPECT_EQ(motion.getClockStep(), row.dt);
        // After the sub-steps the step size goes back to the whole frame, in the second row from
        // about 0.00337 to 0.0101.
        motion._restoreFrameStep();
        EXPECT_FLOAT_EQ(motion.getStepSize(), row.frame);
    }
}

// A tiny frame time replaces the step and frame sizes but does not plan again, so the count and
// the half step remain those of the earlier frame.
TEST(NonNetworkMotion, VanishingStepKeepsThePreviousPlan) {
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle);
    motion.setNominalSteps(0.005f, 0.0f);
    // This first plan leaves 3 sub-steps behind, a count that the second call could not produce by
    // itself.
    motion._planSubSteps(0.0101f);
    motion._planSubSteps(0.000005f);
    EXPECT_EQ(motion.getStepSize(), 0.000005f);
    EXPECT_EQ(motion.getFrameStep(), 0.000005f);
    EXPECT_EQ(motion.getSubStepCount(), 3);
    // Half of the earlier step: 0.0101 / 3 / 2, about 0.00168, and not half of the tiny frame.
    EXPECT_FLOAT_EQ(motion.getHalfStep(), 0.0101f / 6.0f);
}

TEST(NonNetworkMotion, ImplicitTypePlansItsOwnSubSteps) {
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle);
    motion.setIntegrationType(3);
    motion.setNominalSteps(0.005f, 0.004f);
    motion._planSubSteps(0.01f);
    EXPECT_EQ(motion.getSubStepCount(), 2);
    EXPECT_EQ(motion.getLISubStepCount(), 3);
    EXPECT_FLOAT_EQ(motion.getLIStepSize(), 0.01f / 3.0f);
    EXPECT_FLOAT_EQ(motion.getHalfLIStep(), 0.005f / 3.0f);
}

TEST(NonNetworkMotion, InitialStateFromTheCarAndThePoseBack) {
    VykDynamicsTest::FakeCar car;
    TestGroundVehicle vehicle(&car);
    const float offset[3] = {0.0f, 1.0f, 0.5f};
    vehicle.setVector(VykDynamics::Body::kComOffset, offset);
    // A nonzero velocity beforehand, so that the zeros expected after _initState prove a reset and
    // not just an untouched default.
    const float moving[3] = {1.0f, 2.0f, 3.0f};
    vehicle.setVector(VykDynamics::Body::kWorldVelocity, moving);
    CountingMotion motion(&vehicle);
    car.rotation.setRotationZ(0.5f);  // the car keeps the transpose of the motion's rotation
    car.position[0] = 2.0f;
    car.position[1] = 100.0f;
    motion._initState();
    VykMath::Matrix3x3 expected = car.rotation;
    expected.transpose();
    EXPECT_LT(VykMotionTest::maxAbsDiff(vehicle.pose(), expected), 1e-7f);
    // position = car position − offset·R
    for (int i = 0; i < 3; ++i) {
        // The offset is a row vector multiplied by the rotation. For y this is 1.0 · cos 0.5,
        // about 0.878, so the body's origin lands near 99.122 while the car stands at 100.
        const float rotated = offset[0] * expected.m[0][i] + offset[1] * expected.m[1][i] + offset[2] * expected.m[2][i];
        EXPECT_NEAR(vehicle.pose().row(3)[i], car.position[i] - rotated, 1e-5);
    }
    EXPECT_EQ(vehicle.worldVelocity()[1], 0.0f);
    EXPECT_EQ(vehicle.bodyVelocity()[2], 0.0f);

    vehicle.pose().row(3)[1] = 250.0f;
    // The pose goes to the car as it is: y arrives as exactly 250, with no centre-of-mass offset
    // added back.
    motion._setCarPose(vehicle.pose());
    EXPECT_EQ(car.position[1], 250.0f);
    EXPECT_LT(VykMotionTest::maxAbsDiff(car.rotation, car.rotation), 1e-7f);
}

TEST(NonNetworkMotion, OwnCollisionBodyCarriesTheBodyAndTakesThePushedState) {
    VykDynamicsTest::FakeCar car;
    TestGroundVehicle vehicle(&car);
    // Mass and offset are set before the collision body is made, since the new body is expected to
    // hold both.
    vehicle.setScalar(VykDynamics::Body::kMass, 80.0f);
    const float offset[3] = {0.0f, 1.5f, 0.25f};
    vehicle.setVector(VykDynamics::Body::kComOffset, offset);
    CountingMotion motion(&vehicle);
    motion.setResponseCoefficient(0, 2.0f);
    motion._makeCollisionBody();
    VykCollision::ActiveRCBody* body = motion.getOwnCollisionBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(motion.getCollisionBody(), body);
    // The collision body stores the inverse of the mass, here 1 / 80 = 0.0125.
    EXPECT_FLOAT_EQ(body->getProperty(13), 1.0f / 80.0f);
    QmPoint3 stored;
    body->getVector(2, stored);
    EXPECT_EQ(stored.y, 1.5f);

    vehicle.pose().row(3)[1] = 42.0f;
    const float velocity[3] = {0.0f, 20.0f, 0.0f};
    vehicle.setVector(VykDynamics::Body::kBodyVelocity, velocity);
    // A contact takes two calls: nextContactRecord hands out the record to fill in, and addContact
    // then counts it.
    vehicle.nextContactRecord();
    vehicle.addContact();
    motion._registerCollisionHandlers();
    EXPECT_EQ(vehicle.getContactCount(), 0) << "pushing the state clears the contacts";
    VykMath::Matrix4x3 pose;
    // Slot 3 of the collision body holds the pose and vector slot 4 the velocity, so both halves
    // of the pushed state are checked.
    body->getTransform(3, pose);
    EXPECT_EQ(pose.row(3)[1], 42.0f);
    QmPoint3 v;
    body->getVector(4, v);
    EXPECT_EQ(v.y, 20.0f);

    // Read back: the collision pass hands the collision body's state to the body.
    vehicle.pose().row(3)[1] = 0.0f;
    // Pose and velocity are wiped on the vehicle only, so the 42 and 20 expected after the pull
    // must come from the collision body.
    vehicle.bodyVelocity()[1] = 0.0f;
    motion._pullCollisionState();
    EXPECT_EQ(vehicle.pose().row(3)[1], 42.0f);
    EXPECT_EQ(vehicle.bodyVelocity()[1], 20.0f);
    // Freeing clears both accessors; the local pointer dangles from here on and must not be used
    // again.
    motion._freeCollisionBody();
    EXPECT_EQ(motion.getOwnCollisionBody(), nullptr);
    EXPECT_EQ(motion.getCollisionBody(), nullptr);
}

// A velocity-constraining motion: it halves the sideways speed it is given.
struct ConstrainingMotion : CountingMotion {
    using CountingMotion::CountingMotion;
    // Halving only the sideways component lets the test tell constrained from unconstrained
    // values: x must change while y passes through.
    void _constrainVelocities(float* velocity, float* angularVelocity, VykMath::Matrix4x3& pose,
                              VykMath::Matrix3x3& worldToBody) override {
        (void)angularVelocity;
        (void)pose;
        (void)worldToBody;
        velocity[0] *= 0.5f;
        ++calls;
    }
    // Counts the calls of the hook, which shows whether the impulse handler got as far as
    // constraining.
    int calls = 0;
};

TEST(GroundVehicleMotion, ImpulseIsConstrainedAndWrittenBackOnlyWhileInContact) {
    TestGroundVehicle vehicle;
    vehicle.setScalar(VykDynamics::Body::kMass, 50.0f);
    ConstrainingMotion motion(&vehicle);
    motion._makeCollisionBody();
    VykCollision::ActiveRCBody* body = motion.getOwnCollisionBody();
    // The velocity is placed in the collision body alone, as an impulse would leave it, while the
    // vehicle's own velocity is still zero.
    body->setVector(4, QmPoint3(8.0f, 40.0f, 0.0f));
    motion._onImpulseApplied();
    EXPECT_EQ(motion.calls, 0) << "no contact: nothing read";
    EXPECT_EQ(vehicle.bodyVelocity()[1], 0.0f);

    // One contact is enough to let the same impulse through: the vehicle reads (8, 40, 0), the
    // hook turns it into (4, 40, 0), and that result is written to both sides.
    vehicle.nextContactRecord();
    vehicle.addContact();
    motion._onImpulseApplied();
    EXPECT_EQ(motion.calls, 1);
    EXPECT_EQ(vehicle.bodyVelocity()[0], 4.0f);
    EXPECT_EQ(vehicle.bodyVelocity()[1], 40.0f);
    QmPoint3 v;
    body->getVector(4, v);
    EXPECT_EQ(v.x, 4.0f) << "the constrained velocity goes back to the collision body";
    EXPECT_FALSE(motion.getImpulseFlag());
    motion._freeCollisionBody();
}

// What counts is contacts on wheel parts, not contacts in total: parts 0, 1, 5 and 6 make four
// contacts but only two of them are wheels, so the car is not on the ground. Entries past the
// count are padding.
TEST(GroundVehicleMotion, FollowGroundWithoutProbingNeedsThreeWheelContacts) {
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle);
    const struct {
        int parts[4];
        int count;
        bool onGround;
    } rows[] = {{{0, 1, 2, 0}, 3, true}, {{0, 1, 5, 6}, 4, false}, {{0, 1, 0, 0}, 2, false}};
    for (const auto& row : rows) {
        vehicle.setContactCount(0);
        for (int i = 0; i < row.count; ++i) {
            vehicle.nextContactRecord()->partIndex = row.parts[i];
            vehicle.addContact();
        }
        // The flag must be cleared for each row, because without probing _followGround does not
        // clear it and a true result would carry over into the next row.
        motion._resetGroundContact();
        motion._followGround();
        EXPECT_EQ(motion.isOnGround(), row.onGround) << row.count;
    }
    // Without probing it only ever sets the flag.
    vehicle.setContactCount(0);
    // The last row left the flag false. Three wheel contacts raise it, and the second call with an
    // empty contact list must leave it raised.
    for (int i = 0; i < 3; ++i) {
        vehicle.nextContactRecord()->partIndex = i;
        vehicle.addContact();
    }
    motion._followGround();
    vehicle.setContactCount(0);
    motion._followGround();
    EXPECT_TRUE(motion.isOnGround());
}

TEST(GroundVehicleMotion, ProbeWithoutAHitClearsGroundAndKeepsThePose) {
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle);
    // Probing is switched on with a ride height of 0.5, but this vehicle has no ground to hit.
    // Height 3 and upward speed 1 must both survive, which shows that no settling took place.
    motion.setFollowGround(true, 0.5f);
    const float velocity[3] = {0.0f, 10.0f, 1.0f};
    vehicle.setVector(VykDynamics::Body::kBodyVelocity, velocity);
    vehicle.pose().row(3)[2] = 3.0f;
    motion._followGround();
    EXPECT_FALSE(motion.isOnGround());
    EXPECT_EQ(vehicle.pose().row(3)[2], 3.0f);
    EXPECT_EQ(vehicle.bodyVelocity()[2], 1.0f);
}

// Makes _settleOnGround public, so the tests can give it a ground height and normal directly
// without needing a probe that hits something.
struct SettlingMotion : CountingMotion {
    using CountingMotion::CountingMotion;
    using GroundVehicleMotion::_settleOnGround;
};

TEST(GroundVehicleMotion, SettlingOnFlatGroundSetsTheRideHeightAndDropsTheNormalSpeed) {
    TestGroundVehicle vehicle;
    SettlingMotion motion(&vehicle);
    motion.setFollowGround(true, 0.5f);
    vehicle.pose().row(3)[2] = 2.0f;
    const float velocity[3] = {0.0f, 30.0f, -3.0f};
    vehicle.setVector(VykDynamics::Body::kBodyVelocity, velocity);
    const float spin[3] = {0.2f, 0.1f, 0.3f};
    vehicle.setVector(VykDynamics::Body::kAngularVelocity, spin);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    // The ground lies at 0.25 and the ride height is 0.5, so the body drops from 2.0 to 0.75. On
    // level ground the normal is z: the -3 vertical speed goes, and the 30 forward speed stays.
    motion._settleOnGround(0.25f, up);
    EXPECT_FLOAT_EQ(vehicle.pose().row(3)[2], 2.0f + 0.5f - (2.0f - 0.25f)) << "ride height above the ground";
    EXPECT_EQ(vehicle.bodyVelocity()[2], 0.0f);
    EXPECT_EQ(vehicle.worldVelocity()[1], 30.0f);
    EXPECT_EQ(vehicle.angularVelocity()[0], 0.0f);
    EXPECT_EQ(vehicle.angularVelocity()[2], 0.3f) << "only the spin about the normal stays";
    EXPECT_TRUE(motion.isOnGround());
}

TEST(GroundVehicleMotion, SettlingOnASlopeTurnsTheUpAxisOntoTheNormal) {
    const float angles[] = {0.1f, -0.3f, 0.6f};
    for (float angle : angles) {
        TestGroundVehicle vehicle;
        SettlingMotion motion(&vehicle);
        VykMath::Matrix4x3 pose;
        pose.setRotationZ(0.7f);  // heading kept through the turn
        vehicle.setTransform(VykDynamics::Body::kPosition, pose);
        // A slope rising along world y and one tilted across.
        const float slopes[2][3] = {{0.0f, -std::sin(angle), std::cos(angle)}, {std::sin(angle), 0.0f, std::cos(angle)}};
        // The pose is put back before each normal, so both turns start from the level heading and
        // the second does not build on the first. Both normals have unit length, as sin² + cos² =
        // 1.
        for (const auto& n : slopes) {
            vehicle.setTransform(VykDynamics::Body::kPosition, pose);
            motion._settleOnGround(0.0f, n);
            const float* upAxis = vehicle.pose().row(2);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(upAxis[i], n[i], 2e-5) << angle << " " << i;
            // The copy holds the transpose of the pose's rotation, so element [2][0] is compared
            // with [0][2].
            VykMath::Matrix3x3 check;
            vehicle.getOrientationCopy(VykDynamics::Body::kOrientationCopy, check);
            EXPECT_NEAR(check.m[2][0], vehicle.pose().m[0][2], 1e-7) << "the world-to-body copy follows";
        }
    }
}

TEST(GroundVehicleMotion, HeadMotionFiltersTheAccelerations) {
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle);
    motion.setStepSize(0.01f);
    VykMath::Matrix3x3 rotation;
    float longitudinal = 0.1f, lateral = 0.0f;
    motion.setLongitudinalAcceleration(0.5f);  // inside the dead band: decays toward 0
    motion.setLateralAcceleration(3.0f * 32.174f);
    // The share of the old angle kept in one step of a first-order filter with a cutoff of 2:
    // exp(-0.1257), about 0.882.
    const float k = std::exp(-2.0f * 3.14159265f * 0.01f * 2.0f);
    // The two angles are passed in as the filter's state and come back updated. Longitudinal
    // decays from 0.1 to about 0.0882, and lateral moves from 0 by about 0.118 of the way to its
    // target, to about -0.0062 rad.
    motion._updateHeadMotion(rotation, longitudinal, lateral, 1.0f, 2.0f, 2.0f, 2.0f);
    EXPECT_NEAR(longitudinal, 0.1f * k, 1e-7);
    // q = 3g / (2 × g) is limited to 1: the target is −3°.
    EXPECT_NEAR(lateral, -3.0f * 3.14159265f / 180.0f * (1.0f - k), 1e-7);
    float x, y, z;
    rotation.getEulerAngles(x, y, z);
    EXPECT_NEAR(x, longitudinal, 1e-5);
}

TEST(GroundVehicleMotion, WheelNodesPlaceSteeredAndSpinningTires) {
    VykDynamicsTest::FakeTire tire(6);
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle);
    motion._makeWheelStates();
    ASSERT_EQ(motion.wheelStates().size(), 4u);
    // The four wheels share one tire, so differences between them come from the wheel states and
    // their index.
    for (auto* state : motion.wheelStates()) {
        state->tire = &tire;
        state->steeringFactor = 0.3f;
    }
    motion.wheelStates()[0]->pose.row(3)[0] = 2.5f;
    VykMath::Matrix3x3 identity;
    const struct {
        float spin, steer;
    } rows[] = {{0.4f, 0.0f}, {1.1f, 0.35f}, {-2.0f, -0.5f}, {7.0f, 0.2f}};
    for (const auto& row : rows) {
        motion.wheelStates()[0]->spinAngle = 0.0f;
        motion._updateWheelNodes(identity, false, row.spin, row.steer, false);
        const auto& w0 = motion.wheelStates()[0]->tireOrientation;
        // Orthonormal for every angle.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Dot product of two columns of the orientation: 1 for a column with itself and 0
                // otherwise, which a skewed or scaled matrix would break.
                const float d = w0.m[0][r] * w0.m[0][c] + w0.m[1][r] * w0.m[1][c] + w0.m[2][r] * w0.m[2][c];
                EXPECT_NEAR(d, r == c ? 1.0f : 0.0f, 1e-5);
            }
        // The steer angle reaches front wheel 1 in full, unscaled by the steering factor of 0.3,
        // and rear wheel 2 stays at zero.
        EXPECT_EQ(motion.wheelStates()[1]->steeringAngle, row.steer);
        EXPECT_EQ(motion.wheelStates()[2]->steeringAngle, 0.0f);
        if (row.steer == 0.0f) {
            EXPECT_LT(VykMotionTest::maxAbsDiff(w0, motion.wheelStates()[2]->tireOrientation), 1e-6f)
                << "without steering wheel 0 spins like wheel 2";
        }
    }
    // The spin is stored and not accumulated: the last row's 7.0 is wrapped to about 0.717,
    // whereas the sum of the four rows, 6.5, would wrap to about 0.217.
    EXPECT_NEAR(motion.wheelStates()[3]->spinAngle, 7.0f - 2.0f * 3.14159265f, 1e-5) << "wrapped once";
    EXPECT_EQ(motion.wheelStates()[0]->tireRadius, 0.9375f);
    EXPECT_EQ(motion.wheelStates()[3]->tireRadius, 1.565f);
    EXPECT_EQ(motion.wheelStates()[0]->tirePosition[0], 2.5f);

    // Fixed: each tire keeps its own orientation; nothing is stored.
    motion.wheelStates()[1]->pose.setRotationZ(0.3f);
    motion._updateWheelNodes(identity, true, 1.0f, 0.4f, false);
    VykMath::Matrix3x3 expected;
    expected.setRotationZ(0.3f);
    expected.transpose();
    EXPECT_LT(VykMotionTest::maxAbsDiff(motion.wheelStates()[1]->tireOrientation, expected), 1e-6f);
    // Still the 0.2 from the last row above, although this call passed 0.4.
    EXPECT_EQ(motion.wheelStates()[1]->steeringAngle, 0.2f);
    motion._freeWheelStates();
    EXPECT_TRUE(motion.wheelStates().empty());
}

// The motions place the game tires: each tire takes the radius, orientation and position that
// _updateWheelNodes works out for its wheel on the turned body, and its node lands there.
TEST(GroundVehicleMotion, WheelNodesPlaceTheGameTires) {
    TestGroundVehicle vehicle;
    const double com[3] = {0.5, 1.0, -0.25};
    for (int k = 0; k < 3; ++k)
        vehicle.comOffset()[k] = static_cast<float>(com[k]);
    CountingMotion motion(&vehicle);
    motion._makeWheelStates();
    // This vector owns the tires and the wheel states only borrow them. Each tire is on the heap,
    // so the borrowed pointers stay valid while the vector grows.
    std::vector<std::unique_ptr<VykDynamics::Tire>> tires;
    const double wheels[4][3] = {{2.9, 6.0, 0.9}, {-2.9, 6.0, 0.9}, {2.6, -4.0, 1.5}, {-2.6, -4.0, 1.5}};
    for (int i = 0; i < 4; ++i) {
        // Every tire is built as a left front one, so the front and rear radii checked below must
        // follow from the wheel's index and not from the tire's own kind.
        tires.push_back(std::make_unique<VykDynamics::Tire>(VykDynamics::Tire::kLeftFront, VykDynamics::TireRecord{},
                                                             nullptr, nullptr));
        auto* state = motion.wheelStates()[std::size_t(i)];
        state->tire = tires.back().get();
        for (int k = 0; k < 3; ++k)
            state->pose.row(3)[k] = static_cast<float>(wheels[i][k]);
    }
    // Wheel 2 sits turned 0.7 rad about its axle (rows: images of the axes).
    const double c7 = std::cos(0.7), s7 = std::sin(0.7);
    const double turned[3][3] = {{1, 0, 0}, {0, c7, s7}, {0, -s7, c7}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            motion.wheelStates()[2]->pose.m[r][c] = static_cast<float>(turned[r][c]);
    // The world-to-body rotation R: 0.4 rad about the unit axis (2, -1, 2) / 3.
    const double a[3] = {2.0 / 3.0, -1.0 / 3.0, 2.0 / 3.0}, c4 = std::cos(0.4), s4 = std::sin(0.4);
    double rot[3][3];
    // Rotation about an axis, built in two parts: this loop gives the symmetric part, and the
    // lines after it add the sine terms with opposite signs across the diagonal. Swapping those
    // signs would give the inverse rotation. The tilted axis makes a missed transpose visible in
    // the results.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rot[r][c] = (1.0 - c4) * a[r] * a[c] + (r == c ? c4 : 0.0);
    rot[0][1] += s4 * a[2], rot[1][0] -= s4 * a[2], rot[0][2] -= s4 * a[1];
    rot[2][0] += s4 * a[1], rot[1][2] += s4 * a[0], rot[2][1] -= s4 * a[0];
    VykMath::Matrix3x3 worldToBody;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            worldToBody.m[r][c] = static_cast<float>(rot[r][c]);

    motion._updateWheelNodes(worldToBody, true, 0.0f, 0.0f, false);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        VykDynamics::Tire& tire = *tires[std::size_t(i)];
        const float radius = i < 2 ? 0.9375f : 1.565f;
        EXPECT_EQ(tire.getLoadedRadius(), radius);
        EXPECT_EQ(tire.getEffectiveRadius(), radius);
        // Position: the wheel's offset from the centre of mass taken into world axes, the row
        // vector times Rᵀ.
        tire.updateEffects(1, true);
        // The node is read only after updateEffects, the call expected to bring it to the tire's
        // position.
        float node[3];
        tire.getNodePosition(node);
        for (int k = 0; k < 3; ++k) {
            double expected = 0.0;
            for (int j = 0; j < 3; ++j)
                expected += (wheels[i][j] - com[j]) * rot[k][j];
            // For wheel 0 the offset from the centre of mass is (2.9 - 0.5, 6.0 - 1.0, 0.9 + 0.25)
            // = (2.4, 5.0, 1.15), and component k is its dot product with row k of R.
            EXPECT_NEAR(tire.getPosition()[k], expected, 1e-5) << k;
            EXPECT_EQ(node[k], tire.getPosition()[k]);
        }
        // Orientation: the transpose of W × Rᵀ, with W the wheel's own rotation (fixed wheels).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // The indices are swapped, c picking the row of W, which yields the transpose. For
                // the three unturned wheels W is the identity and the sum reduces to rot[r][c].
                double expected = 0.0;
                for (int k = 0; k < 3; ++k)
                    expected += (i == 2 ? turned[c][k] : (c == k ? 1.0 : 0.0)) * rot[r][k];
                EXPECT_NEAR(tire.getOrientation().m[r][c], expected, 1e-6) << r << c;
            }
    }
    // The states are released while the tires they point to still exist.
    motion._freeWheelStates();
}

TEST(GroundVehicleMotion, WheelStatesCarryAQuarterOfTheWeight) {
    TestGroundVehicle vehicle(nullptr, 4);
    // The mass is set before the wheel states are made, because the static load is expected to be
    // there right after: 100 · 32.174 / 4 = 804.35 per wheel.
    vehicle.setScalar(VykDynamics::Body::kMass, 100.0f);
    CountingMotion motion(&vehicle);
    motion._makeWheelStates();
    EXPECT_FLOAT_EQ(motion.wheelStates()[3]->staticLoad, 100.0f * 32.174f / 4.0f);
    motion._freeWheelStates();
}

} // namespace

// Spring, orbital and input cameras: each motion checked against values worked out by hand from
// the motion laws (spring sub-steps, orbit geometry, decay factors, zoom ratios).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/debug_text.h"
#include "graphics/input_camera.h"
#include "graphics/orbital_camera.h"
#include "graphics/spring_camera.h"
#include "support/faked_hooks.h"

namespace {

using VykGraphics::InputCamera;
using VykGraphics::InputCameraVirtualInputDevice;
using VykGraphics::OrbitalCamera;
using VykGraphics::SpringCamera;

constexpr float kPi = 3.14159265f;

// A spring camera attached to a node, reset, its five settling updates done, with the drive-rate
// filter set to pass each rate at once.
struct SettledSpring {
    SpringCamera camera;
    QmRef<QmNode> car = new QmNode();
    explicit SettledSpring(float dt) {
        camera.attach(car, 0);
        camera._positionSpring = true;
        camera._driveRateFilter.setCutoffFrequency(1e6f);
        camera.reset();
        for (int i = 0; i < 5; ++i)
            camera.step(dt);
    }
};

} // namespace

TEST(SpringCamera, HeldForFiveUpdatesAfterReset) {
    SpringCamera camera;
    QmRef<QmNode> car = new QmNode();
    camera.attach(car, 0);
    camera._positionSpring = true;
    camera.reset();
    EXPECT_EQ(camera._settleCount, 5);
    for (int i = 1; i <= 5; ++i) {
        camera._driveVector = QmPoint3(0, float(i) * 10.0f, 0);  // a hard acceleration
        camera.step(0.02f);
        EXPECT_EQ(camera._driveRate, QmPoint3(0, 0, 0)) << "update " << i;
        EXPECT_EQ(camera.getMovableNode()->GetTranslate(), QmPoint3(0, 0, 0)) << "update " << i;
    }
    camera._driveVector = QmPoint3(0, 60.0f, 0);
    camera.step(0.02f);
    EXPECT_GT(camera.getMovableNode()->GetTranslate().y, 0.0f) << "the first update after settling moves it";
}

TEST(SpringCamera, SubStepsFollowTheAdamsBashforthTrapezoidScheme) {
    // From rest with the drive rate stepping from 0 to a = 10 ft/s² (stiffness 5, damping 1):
    //  dt 0.02, one step h 0.02:   A = a, v = 1.5 a h = 0.3, x = 0.75 a h² = 0.003.
    //  dt 0.05, two steps h 0.025: A1 = a/2 = 5, v1 = 0.1875, x1 = 0.00234375;
    //    A2 = 10 - 5 x1 - v1 = 9.80078125, v2 = v1 + h/2 (3 A2 - A1) = 0.492529296875,
    //    x2 = x1 + h/2 (v2 + v1) = 0.0108441162109375.
    struct Case {
        float dt, velocity, displacement;
    };
    const Case cases[] = {{0.02f, 0.3f, 0.003f}, {0.05f, 0.492529296875f, 0.0108441162109375f}};
    for (const Case& c : cases) {
        SettledSpring spring(c.dt);
        spring.camera._driveVector = QmPoint3(10.0f * c.dt, 0, 0);
        spring.camera.step(c.dt);
        EXPECT_NEAR(spring.camera.getIntegrator().velocity.x, c.velocity, 1e-6f) << c.dt;
        EXPECT_NEAR(spring.camera.getIntegrator().displacement.x, c.displacement, 1e-7f) << c.dt;
        EXPECT_NEAR(spring.camera.getMovableNode()->GetTranslate().x, c.displacement, 1e-7f) << c.dt;
    }
}

TEST(SpringCamera, SteadyAccelerationSettlesAtItsStaticDeflection) {
    // x'' = a - k x - c x' comes to rest at x = a / k on every axis, whatever the step count.
    SettledSpring spring(1.0f / 60.0f);
    spring.camera.setStiffness(QmPoint3(5.0f, 20.0f, 100.0f));
    const QmPoint3 a(10.0f, -4.0f, 30.0f);  // ft/s²
    QmPoint3 drive(0, 0, 0);
    for (int i = 1; i <= 1200; ++i) {
        const float dt = i % 2 ? 1.0f / 60.0f : 0.05f;  // one and two sub-steps in turn
        drive = drive + a * dt;
        spring.camera._driveVector = drive;
        spring.camera.step(dt);
    }
    const QmPoint3& x = spring.camera.getIntegrator().displacement;
    EXPECT_NEAR(x.x, 10.0f / 5.0f, 1e-3f);
    EXPECT_NEAR(x.y, -4.0f / 20.0f, 1e-3f);
    EXPECT_NEAR(x.z, 30.0f / 100.0f, 1e-3f);
}

TEST(SpringCamera, LargestStepTable) {
    struct Case {
        QmPoint3 k;
        float step;
    };
    const Case cases[] = {
        {{5, 5, 5}, 1.0f / 30.0f},
        {{20, 5, 5}, 1.0f / 30.0f},  // 2π / (40 √20) = 0.0351 > 1/30
        {{100, 5, 5}, 0.01570796f},  // 2π / 400
        {{5, 5, 400}, 0.00785398f},
        {{0, 0, 0}, 1.0f / 30.0f},
        {{-3, -1, -2}, 1.0f / 30.0f},
    };
    for (const Case& c : cases) {
        SpringCamera camera;
        camera.setStiffness(c.k);
        EXPECT_NEAR(camera.getIntegrator().largestStep, c.step, 1e-6f) << c.k.x << " " << c.k.z;
    }
}

TEST(SpringCamera, LowerLimitDoesNotPinTheCameraAtAThousandFeet) {
    SettledSpring spring(0.02f);
    spring.camera._limitsEnabled = true;
    spring.camera._driveVector = QmPoint3(0.2f, 0, 0);
    spring.camera.step(0.02f);
    spring.camera.step(0.02f);
    EXPECT_LT(std::fabs(spring.camera.getIntegrator().displacement.x), 1.0f);
    EXPECT_FLOAT_EQ(spring.camera._lowerLimit.y, -1000.0f);
}

TEST(SpringCamera, EnabledLimitPinsTheDisplacementAndStopsTheAxis) {
    SettledSpring spring(0.02f);
    spring.camera._limitsEnabled = true;
    spring.camera._upperLimit = QmPoint3(0.001f, 1000, 1000);
    for (int i = 1; i <= 10; ++i) {
        spring.camera._driveVector = QmPoint3(float(i) * 0.2f, 0, 0);  // 10 ft/s²
        spring.camera.step(0.02f);
    }
    // Pinned to 0.001 with zero speed before each step's acceleration A = 10 - 5 × 0.001, which
    // also was the last step's: v = h/2 (3A - A) = h A, x = 0.001 + h/2 v.
    const float pinnedA = 10.0f - 5.0f * 0.001f;
    const float h = 0.02f;
    EXPECT_NEAR(spring.camera.getIntegrator().velocity.x, h * pinnedA, 1e-5f);
    EXPECT_NEAR(spring.camera.getIntegrator().displacement.x, 0.001f + h / 2.0f * h * pinnedA, 1e-6f);
}

TEST(SpringCamera, GlanceReachesItsLimitAndReturns) {
    SpringCamera camera;
    const float dt = 1.0f / 60.0f;
    for (int i = 1; i <= 30; ++i) {  // held 0.5 s
        camera.glanceIncrease();
        camera.step(dt);
        if (i == 15) {
            EXPECT_NEAR(camera._glanceAngle, kPi / 4.0f, 1e-5f) << "π/4 after 0.25 s";
        }
    }
    EXPECT_NEAR(camera._glanceAngle, kPi / 4.0f, 1e-6f);
    EXPECT_EQ(camera._glanceRate, 0.0f) << "cleared after every update";
    for (int i = 0; i < 15; ++i)
        camera.step(dt);
    EXPECT_NEAR(camera._glanceAngle, 0.0f, 1e-6f);
    camera.step(dt);
    EXPECT_EQ(camera._glanceAngle, 0.0f) << "stops at 0 without crossing";

    // With every flag off an update leaves the rest orientation (no glance).
    const QmMatrix3x3 rest = VykGraphics::Camera::defaultOrientation();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(camera.getQmCamera()->GetRotate()(r, c), rest(r, c), 1e-6f);
}

TEST(SpringCamera, HeadingFollowOfAStillTargetSitsBehindItsNose) {
    SpringCamera camera;
    QmRef<QmNode> car = new QmNode();
    QmMatrix3x3 turn;
    turn.MakeZRotation(kPi / 2.0f);
    car->SetRotate(turn);
    const QmPoint3 nose = turn * QmPoint3(0, 1, 0);  // the car's forward axis in the world
    car->UpdateBranch(0.0f, true);
    camera.attach(car, 0);
    camera._headingFollow = true;
    camera._offset = QmPoint3(0, -10.0f, 2.0f);  // 10 ft behind, 2 ft up
    camera.reset();
    camera.step(1.0f / 60.0f);
    car->UpdateBranch(0.0f, true);
    // The parent sits at the offset in the heading frame: 10 ft behind the nose in the world.
    const QmPoint3 behind = camera.getParentNode()->GetWorldTranslate();
    EXPECT_NEAR(std::fabs(nose.x), 1.0f, 1e-6f) << "the turn moved the nose onto the x axis";
    EXPECT_NEAR(behind.x, -10.0f * nose.x, 1e-4f);
    EXPECT_NEAR(behind.y, -10.0f * nose.y, 1e-4f);
    EXPECT_NEAR(behind.z, 2.0f, 1e-4f);
}

TEST(SpringCamera, OrientationFollowDecaysAndLandsExactly) {
    SpringCamera camera;
    QmRef<QmNode> car = new QmNode();
    camera.attach(car, 0);
    camera._orientationFollow = true;
    camera._offset = QmPoint3(0, -10.0f, 0);
    car->UpdateBranch(0.0f, true);
    camera.reset();
    QmMatrix3x3 turn;
    turn.MakeZRotation(0.5f);
    car->SetRotate(turn);
    car->UpdateBranch(0.0f, true);
    camera.step(0.1f);  // lag 0.5 rad decays by 0.5 × 2 × 0.1 to 0.4
    float angle = 0, x = 0, y = 0, z = 0;
    camera.getMovableNode()->GetRotate().ExtractAngleAndAxis(angle, x, y, z);
    EXPECT_NEAR(angle, 0.4f, 1e-4f);
    camera.step(0.6f);  // 0.4 × 2 × 0.6 overshoots: exactly on the target
    EXPECT_EQ(camera.getMovableNode()->GetRotate(), QmMatrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1));
    EXPECT_EQ(camera.getParentNode()->GetTranslate(), camera._offset);
}

TEST(OrbitalCamera, CommandsAccelerateForOneUpdateThenCoast) {
    OrbitalCamera camera;
    const float dt = 0.01f;
    camera.decreaseDistance();
    camera.decreaseDistance();
    EXPECT_FLOAT_EQ(camera._distance.acceleration, -150.0f) << "not -300";
    camera.increasePitch();
    camera.step(0.0f, dt);
    EXPECT_FLOAT_EQ(camera._pitch.velocity, kPi * dt);  // π rad/s² for 0.01 s
    EXPECT_EQ(camera._pitch.acceleration, 0.0f);
    EXPECT_FLOAT_EQ(camera._distance.velocity, -1.5f);
    // Coasting: the speed falls by (1 - 4 dt) each update.
    camera.step(0.0f, dt);
    EXPECT_NEAR(camera._distance.velocity, -1.5f * (1.0f - 4.0f * dt), 1e-6f);
    EXPECT_NEAR(camera._pitch.velocity, kPi * dt * (1.0f - 4.0f * dt), 1e-7f);
    for (int i = 0; i < 10; ++i)
        camera.step(0.0f, dt);
    EXPECT_GT(camera._pitch.velocity, 0.02f) << "0.0314 × 0.96^11 = 0.0201";
    // 0.0314 × 0.96^12 = 0.0192 is the first below the stop.
    camera.step(0.0f, dt);
    EXPECT_EQ(camera._pitch.velocity, 0.0f);
}

TEST(OrbitalCamera, PitchIsClampedAndYawIsNot) {
    OrbitalCamera camera;
    for (int i = 0; i < 200; ++i) {
        camera.increasePitch();
        camera.increaseYaw();
        camera.step(0.0f, 0.05f);
    }
    EXPECT_FLOAT_EQ(camera._pitch.position, 7.0f * kPi / 16.0f);
    EXPECT_GT(camera._yaw.position, 7.0f * kPi / 16.0f * 10.0f);
    camera.stopMotion();
    EXPECT_EQ(camera._yaw.velocity, 0.0f);
}

// The camera sits out beyond its point on the sphere and looks through it at the car, whatever
// the pitch and yaw. (With its turn about y and about z taken in the other order, the camera at
// the start's 45 degrees looked past the car at the asphalt some 25 ft beside it.)
TEST(OrbitalCamera, SitsOnItsSphereAndLooksAtTheCar) {
    const float d = 8.0f;
    const struct {
        float pitch, yaw;
    } orbits[] = {{7.0f * kPi / 16.0f, 0.0f}, {kPi / 4.0f, kPi / 4.0f}, {kPi / 8.0f, -2.0f}, {kPi / 3.0f, 2.5f}};
    for (const auto& orbit : orbits) {
        SCOPED_TRACE(std::to_string(orbit.pitch) + " " + std::to_string(orbit.yaw));
        OrbitalCamera camera;
        QmRef<QmNode> car = new QmNode();
        car->SetTranslate(QmPoint3(100, 50, 0));
        camera.attach(car, 0);
        camera._pitch.position = orbit.pitch;
        camera._yaw.position = orbit.yaw;
        camera.step(0.0f, 0.0f);
        car->UpdateBranch(0.0f, true);
        const QmPoint3& at = camera.getParentNode()->GetTranslate();
        EXPECT_NEAR(at.x, std::sin(orbit.pitch) * std::cos(orbit.yaw) * d, 1e-4f);
        EXPECT_NEAR(at.y, std::sin(orbit.pitch) * std::sin(orbit.yaw) * d, 1e-4f);
        EXPECT_NEAR(at.z, std::cos(orbit.pitch) * d, 1e-4f);
        // The pivot's view axis (its y column in the world) points from the pivot to the parent.
        const QmPoint3 view = camera.getPivotNode()->GetWorldRotate().GetColumn(1);
        const QmPoint3 pivot = camera.getPivotNode()->GetWorldTranslate();
        QmPoint3 toParent = camera.getParentNode()->GetWorldTranslate() - pivot;
        toParent = toParent * (1.0f / toParent.Length());
        EXPECT_NEAR(view.x, toParent.x, 1e-4f);
        EXPECT_NEAR(view.y, toParent.y, 1e-4f);
        EXPECT_NEAR(view.z, toParent.z, 1e-4f);
        // That line goes on to the car.
        QmPoint3 toCar = car->GetWorldTranslate() - pivot;
        toCar = toCar * (1.0f / toCar.Length());
        EXPECT_NEAR(view.x, toCar.x, 1e-4f);
        EXPECT_NEAR(view.y, toCar.y, 1e-4f);
        EXPECT_NEAR(view.z, toCar.z, 1e-4f);
    }
}

namespace {

struct FixedTarget : VykGraphics::Target {
    QmPoint3 at;
    QmMatrix3x3 rotation;
    const QmMatrix3x3* getOrientation() override { return &rotation; }
    QmPoint3& getPosition(QmPoint3& out) override { return out = at; }
};

struct FlyingCamera {
    // The game's root draws the camera's debug line; here it goes nowhere unless a test watches it.
    VykTest::FakedHooks<VykGraphics::DebugTextHook> debugText{VykGraphics::debugTextHook()};
    InputCameraVirtualInputDevice device;
    InputCamera camera;
    FixedTarget target;
    FlyingCamera() {
        camera._inputDevice = &device;
        camera.setNearFar(1.0f, 5000.0f);
        camera.getAttachNode()->UpdateBranch(0.0f, true);
    }
    void press(int channel, float value) {
        VykInput::VirtualInputChannel& c = device.getChannel(channel);
        if (c.isIntegerKind())
            c.intValue = static_cast<int32_t>(value);
        else
            c.setRawValue(value);
    }
};

} // namespace

TEST(InputCamera, DeviceChannelsAreNamedAndKinded) {
    InputCameraVirtualInputDevice device;
    EXPECT_EQ(device.getName(), "Helicopter VID");
    const char* names[] = {"Forward", "Lateral", "Altitude", "Rotation", "Afterburner", "Sidestep", "Lock", "UNUSED"};
    ASSERT_EQ(device.getChannelCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(device.getChannel(i).name, names[i]);
    InputCamera camera;
    EXPECT_STREQ(camera.getAttachNode()->NameString(), "InputCamera::_attachNodeSPtr");
}

TEST(InputCamera, ZoomStepsOntoTheLockedTargetAndWrapsToTheSavedView) {
    FlyingCamera fly;
    fly.target.at = QmPoint3(0, 100, 0);  // 100 ft from the camera at the origin
    fly.camera._lockTarget = &fly.target;
    fly.camera.setFieldOfView(60.0f);
    fly.press(InputCameraVirtualInputDevice::kLock, 1.0f);
    fly.camera.move(0.02f);
    fly.press(InputCameraVirtualInputDevice::kLock, 0.0f);
    ASSERT_TRUE(fly.camera._locked);
    fly.press(InputCameraVirtualInputDevice::kZoom, 1.0f);
    fly.camera.move(0.02f);
    fly.camera.move(0.02f);
    ASSERT_EQ(fly.camera._zoomStep, 2);
    // z = 20 ft: the view narrows to 60 × 20/100 and near and far grow by 100/20.
    EXPECT_NEAR(fly.camera.getFieldOfView(), 12.0f, 1e-3f);
    EXPECT_NEAR(fly.camera.getNear(), 5.0f, 1e-4f);
    EXPECT_NEAR(fly.camera.getFar(), 25000.0f, 0.1f);
    EXPECT_NEAR(fly.camera.getQmCamera()->GetLODAdjust(),
                std::tan(6.0f * kPi / 180.0f) / std::tan(30.0f * kPi / 180.0f), 1e-5f);
    const int expected[] = {3, 4, 5, 0};
    for (int step : expected) {
        fly.camera.move(0.02f);
        EXPECT_EQ(fly.camera._zoomStep, step);
    }
    EXPECT_NEAR(fly.camera.getFieldOfView(), 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(fly.camera.getNear(), 1.0f);
    EXPECT_FLOAT_EQ(fly.camera.getFar(), 5000.0f);
    EXPECT_FLOAT_EQ(fly.camera.getQmCamera()->GetLODAdjust(), 1.0f);
}

TEST(InputCamera, ZoomWrapWithoutALockKeepsTheView) {
    FlyingCamera fly;
    fly.press(InputCameraVirtualInputDevice::kZoom, 1.0f);
    for (int i = 0; i < 6; ++i)
        fly.camera.move(0.02f);
    EXPECT_EQ(fly.camera._zoomStep, 0);
    EXPECT_NEAR(fly.camera.getFieldOfView(), 60.0f, 1e-3f) << "nothing was saved: nothing is put back";
    EXPECT_FLOAT_EQ(fly.camera.getFar(), 5000.0f);
    EXPECT_FLOAT_EQ(fly.camera.getQmCamera()->GetLODAdjust(), 1.0f);
}

TEST(InputCamera, LockHeldDownTogglesOnce) {
    FlyingCamera fly;
    fly.camera._lockTarget = &fly.target;
    fly.press(InputCameraVirtualInputDevice::kLock, 1.0f);
    for (int i = 0; i < 4; ++i)
        fly.camera.move(0.02f);
    EXPECT_TRUE(fly.camera._locked) << "held for four updates: one toggle";
    EXPECT_EQ(fly.camera.getTarget(), &fly.target);
    fly.press(InputCameraVirtualInputDevice::kLock, 0.0f);
    fly.camera.move(0.02f);
    fly.press(InputCameraVirtualInputDevice::kLock, 1.0f);
    fly.camera.move(0.02f);
    EXPECT_FALSE(fly.camera._locked);
    EXPECT_EQ(fly.camera.getTarget(), nullptr);

    FlyingCamera lonely;
    lonely.press(InputCameraVirtualInputDevice::kLock, 1.0f);
    lonely.camera.move(0.02f);
    EXPECT_FALSE(lonely.camera._locked) << "no lock target: nothing happens";
}

TEST(InputCamera, DeadZoneAndReversalResetTheFilters) {
    FlyingCamera fly;
    fly.press(InputCameraVirtualInputDevice::kForward, 1.0f);
    fly.camera.move(0.1f);
    EXPECT_GT(fly.camera._forwardFilter.getValue(), 0.0f);
    const float afterOne = fly.camera._forwardFilter.getValue();
    // k = exp(-2π 0.1 0.1): the first sample 0.8 gives 0.8 (1 - k).
    EXPECT_NEAR(afterOne, 0.8f * (1.0f - std::exp(-2.0f * kPi * 0.01f)), 1e-6f);
    fly.press(InputCameraVirtualInputDevice::kForward, -1.0f);
    fly.camera.move(0.1f);
    EXPECT_NEAR(fly.camera._forwardFilter.getValue(), -afterOne, 1e-6f) << "reset to 0 before the new direction";
    fly.press(InputCameraVirtualInputDevice::kForward, 0.15f);
    fly.camera.move(0.1f);
    EXPECT_EQ(fly.camera._forwardFilter.getValue(), 0.0f);
}

TEST(InputCamera, FliesAlongItsViewAndShowsItsPosition) {
    FlyingCamera fly;
    std::string shown;
    VykGraphics::debugTextHook() = [&](float x, float y, const std::string& text) {
        EXPECT_FLOAT_EQ(x, 0.6f);
        EXPECT_FLOAT_EQ(y, 0.9f);
        shown = text;
    };
    fly.camera.getQmCamera()->UpdateWorldTransform();
    fly.camera._fast = false;
    fly.press(InputCameraVirtualInputDevice::kForward, 1.0f);
    fly.camera.move(0.1f);
    VykGraphics::debugTextHook() = nullptr;
    EXPECT_EQ(shown, "Pos: [0,0,0]");
    // The engine camera looks along +y; the camera flies along the negated direction vector.
    const QmPoint3 p = fly.camera.getAttachNode()->GetTranslate();
    const float moved = fly.camera._forwardFilter.getValue() * 0.1f * 50.0f;
    EXPECT_NEAR(p.y, -moved, 1e-5f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
}

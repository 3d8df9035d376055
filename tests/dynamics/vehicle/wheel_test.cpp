// The road wheel: properties, ground contact geometry, the probe cadence and surface, the
// anomaly limits, the visual tire, the constraint transitions and the rows and forces it writes.

#include "collision/surface_type.h"
#include "core/error.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/tire_interface_values.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using VykDynamics::MotionModels::CarMotionState;
using VykDynamics::MotionModels::EomStorage;
using VykDynamics::MotionModels::GroundProbe;
using VykDynamics::MotionModels::GroundSample;
using VykDynamics::MotionModels::RowKind;
using VykDynamics::VehicleSubSystems::SpringDamper;
using VykDynamics::VehicleSubSystems::SuspensionSystem;
using VykDynamics::VehicleSubSystems::Wheel;
using VykDynamics::VehicleSubSystems::WheelAssembly;
using VykDynamicsTest::thrownText;

struct PlaneGround : GroundProbe {
    GroundSample sample;
    bool found = true;
    int calls = 0;
    bool upsideDown = false;  // as the last probe was told
    bool probeGround(const float*, const float*, const float*, bool flag, GroundSample& out) override {
        ++calls;
        upsideDown = flag;
        out = sample;
        return found;
    }
};

// A game tire of the kind "Tire".
class KindedTire : public VykDynamics::TireInterfaceValues {
public:
    explicit KindedTire(VykTrack::SurfaceType* kind) : TireInterfaceValues(5), _kind(kind) {}
    VykTrack::SurfaceType* getOwnSurfaceType() const override { return _kind; }

private:
    VykTrack::SurfaceType* _kind;
};

// Body rolled by `roll` (rad) about its forward axis: body x -> (c, 0, s), z -> (-s, 0, c).
void setRoll(CarMotionState& motion, float roll) {
    const float c = std::cos(roll), s = std::sin(roll);
    const float r[3][3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            motion.bodyToWorld[a][b] = r[a][b];
            motion.worldToBody[b][a] = r[a][b];
        }
}

// An axle whose wheels hang straight from the mount (no spring-dampers, quarter binding), or
// on spring-dampers with travel coordinates (independent binding).
struct WheelAxle {
    CarMotionState motion;
    PlaneGround ground;
    Wheel rightWheel, leftWheel;
    SpringDamper rightSd, leftSd;
    WheelAssembly right, left;
    SuspensionSystem system{&right, &left};
    int i = -1, j = -1;

    explicit WheelAxle(bool independent = false)
        : right(&rightWheel, independent ? &rightSd : nullptr), left(&leftWheel, independent ? &leftSd : nullptr) {
        motion.groundProbe = &ground;
        system.setMotion(&motion);
        system.setProp(SuspensionSystem::kUnsprungMass, 4.0f);
        system.setProp(SuspensionSystem::kTrackWidth, 5.0f);
        system.setProp(SuspensionSystem::kAxlePosition, 4.0f);
        system.setProp(SuspensionSystem::kAxleHeight, 1.0f);
        system.setBodyGeometry(8.0f, 60.0f);
        for (WheelAssembly* a : {&right, &left}) {
            if (independent)
                a->bindIndependentSuspension(&system);
            else
                a->bindQuarterSuspension(&system);
        }
        if (independent) {
            i = motion.eom.addCoordinate();
            j = motion.eom.addCoordinate();
            rightSd.setCoordinate(i);
            leftSd.setCoordinate(j);
            for (SpringDamper* sd : {&rightSd, &leftSd}) {
                sd->setProp(SpringDamper::kSpringRate, 2400.0f);
                sd->setProp(SpringDamper::kCompressionLimit, -0.3f);
                sd->setProp(SpringDamper::kExtensionLimit, 0.0f);
            }
        }
        for (Wheel* w : {&rightWheel, &leftWheel}) {
            w->_tire.loadedRadius = 1.1f;
            w->setProp(Wheel::kTireRate, 10000.0f);
            w->setProp(Wheel::kTireRateCopy, 10000.0f);
            w->setProp(Wheel::kCompressionLimit, 0.25f);
        }
        motion.mass = 60.0f;
        system.initialize();
    }
    // One position update with a probe.
    void place() {
        motion.subStepIndex = 0;
        motion.subStepCount = 1;
        system._updatePosition();
    }
};

TEST(Wheel, PropertiesReadBackExceptTheVisualOffsets) {
    Wheel wheel;
    for (int id = 0; id <= 13; ++id)
        wheel.setProp(id, 0.5f + static_cast<float>(id));
    for (int id = 0; id <= 13; ++id) {
        const float expected = id == Wheel::kVisualOffsetY || id == Wheel::kVisualOffsetZ ? 0.0f : 0.5f + float(id);
        EXPECT_EQ(wheel.getProp(id), expected) << "id " << id;
    }
    wheel.setProp(14, 3.0f);
    wheel.setProp(-1, 3.0f);
    EXPECT_EQ(wheel.getProp(14), 0.0f);
    EXPECT_EQ(wheel.getProp(-1), 0.0f);
}

TEST(Wheel, TireDampingFadesWithForwardSpeed) {
    Wheel wheel;
    const struct { float speed, factor; } cases[] = {
        {0.0f, 1.0f}, {100.0f, 1.0f}, {175.0f, 0.8f}, {250.0f, 0.6f}, {400.0f, 0.2f}, {900.0f, 0.2f}};
    for (const auto& c : cases)
        EXPECT_NEAR(wheel.dampingSpeedFactor(c.speed), c.factor, 1e-6f) << c.speed;
}

TEST(Wheel, ContactOnFlatGroundMatchesTheRolledGeometry) {
    // Deflection = R - H / cos(roll), H the hub's height above the plane; the inclination is
    // the roll and its sign follows the axle's tilt against the normal.
    for (const float roll : {0.0f, 0.02f, -0.03f}) {
        WheelAxle axle;
        setRoll(axle.motion, roll);
        axle.motion.position[2] = 0.0f;
        axle.place();
        for (Wheel* w : {&axle.rightWheel, &axle.leftWheel}) {
            const double x = w->_lateralOffset, z = 1.0;
            const double hubHeight = x * std::sin(double(roll)) + z * std::cos(double(roll));
            const double expected = double(w->_tire.freeRadius) - hubHeight / std::cos(double(roll));
            EXPECT_NEAR(w->_deflection, expected, 2e-5) << "roll " << roll << " x " << x;
            EXPECT_EQ(w->_inContact, expected > 0.0);
            if (!w->_inContact)
                continue;
            EXPECT_NEAR(w->_inclinationCos, std::cos(roll), 1e-5);
            EXPECT_NEAR(std::fabs(w->_inclinationSin), std::fabs(std::sin(roll)), 1e-5);
            EXPECT_NEAR(w->_springForce, w->_deflection * w->_tireRate, 1e-2);
            EXPECT_NEAR(w->_tire.rollingRadius, w->_tire.freeRadius - w->_deflection, 1e-6);
            // The contact frame is orthonormal and right-handed with the normal.
            const QmPoint3 cross = w->_lateralDir.Cross(w->_longitudinalDir);
            EXPECT_NEAR((cross - w->_normal).Length(), 0.0f, 1e-5f);
            EXPECT_NEAR(w->_contactPointWorld.z, 0.0f, 1e-5f);
        }
    }
}

// A wheel placed at a pose takes the travel the pose was built from: the hub hangs the travel
// below the mount, so a pose at height z gives the travel mount - z, and the next position pass
// puts the hub back where it was placed. The other sign mirrored the travel about the mount and
// the wheel jumped by twice its travel on the step after a hand-over.
TEST(Wheel, PlacedAtAPoseKeepsTheTravelInsteadOfMirroringIt) {
    const struct { float travel, camber, steer; } cases[] = {
        {0.0f, 0.0f, 0.0f},        // at the extension stop
        {-0.12f, 0.0f, 0.0f},      // compressed: the hub above the mount
        {-0.3f, 0.01f, 0.0f},      // on the compression stop with camber
        {-0.05f, -0.02f, 0.15f},   // steered
    };
    constexpr double kMount = 1.0;  // ft, the fixture's axle height
    for (const auto& c : cases) {
        SCOPED_TRACE("travel " + std::to_string(c.travel));
        WheelAxle axle(true);
        for (Wheel* w : {&axle.rightWheel, &axle.leftWheel}) {
            SpringDamper& sd = w == &axle.rightWheel ? axle.rightSd : axle.leftSd;
            // The pose from first principles: the rotation rows from camber a and steer s, the
            // hub at the lateral offset and axle position, the travel below the mount.
            const double a = c.camber, s = c.steer;
            const double rows[3][3] = {{std::cos(a) * std::cos(s), -std::cos(a) * std::sin(s), -std::sin(a)},
                                       {std::sin(s), std::cos(s), 0.0},
                                       {std::sin(a) * std::cos(s), -std::sin(a) * std::sin(s), std::cos(a)}};
            VykMath::Matrix4x3 pose;
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    pose.row(r)[k] = float(rows[r][k]);
            const double hubZ = kMount - double(c.travel);
            pose.setTranslation(QmPoint3(w->_lateralOffset, 4.0f, float(hubZ)));
            sd._x = 0.21f;  // whatever the full motion last held
            sd._v = 3.0f;
            sd._a = -40.0f;
            w->placeAtPose(pose);
            EXPECT_NEAR(sd.getLength(), c.travel, 1e-6);
            EXPECT_EQ(sd._v, 0.0f);
            EXPECT_EQ(sd._a, 0.0f);
            EXPECT_EQ(w->getWheelFrame().row(0)[2], pose.row(0)[2]);
            // The next position pass rebuilds the hub from the travel: it stays where it was placed.
            w->_camber = c.camber;
            w->_steer = c.steer;
        }
        axle.place();
        for (Wheel* w : {&axle.rightWheel, &axle.leftWheel}) {
            const QmPoint3 hub = w->getWheelFrame().getTranslation();
            EXPECT_NEAR(hub.z, kMount - double(c.travel), 1e-6) << "x " << w->_lateralOffset;
            EXPECT_NEAR(hub.y, 4.0, 1e-6);
        }
    }
}

// Body pitched nose-up by `pitch` (rad) about its lateral axis: body y -> (0, c, s), z -> (0, -s, c).
void setPitch(CarMotionState& motion, float pitch) {
    const float c = std::cos(pitch), s = std::sin(pitch);
    const float r[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            motion.bodyToWorld[a][b] = r[a][b];
            motion.worldToBody[b][a] = r[a][b];
        }
}

// A pitched car running level at speed does not compress its tires: the tire damping follows the
// contact's speed along the ground normal, not along the body's z axis (which at 0.03 rad and
// 70 ft/s reads 2 ft/s and once held a barely touching front tire up with a phantom load that
// dropped to 0 for single ticks).
TEST(Wheel, PitchedCarRunningLevelGetsNoPhantomTireDamping) {
    const struct { float pitch, climb; } cases[] = {
        {0.0f, 0.0f}, {0.02f, 0.0f}, {-0.02f, 0.0f}, {0.02f, -0.5f}, {-0.015f, 0.4f}};
    constexpr float kRatio = 0.01f;  // s
    constexpr float kForward = 70.0f;  // ft/s along the ground
    for (const auto& c : cases) {
        WheelAxle axle;
        for (Wheel* w : {&axle.rightWheel, &axle.leftWheel})
            w->setProp(Wheel::kDampingRatio, kRatio);
        setPitch(axle.motion, c.pitch);
        axle.motion.position[2] = 0.0f;
        const float world[3] = {0.0f, kForward, c.climb};
        axle.motion.toBody(world, axle.motion.linearVelocity);
        axle.place();
        axle.system.updateContactVelocity();
        for (Wheel* w : {&axle.rightWheel, &axle.leftWheel}) {
            ASSERT_TRUE(w->_inContact) << c.pitch;
            // The ground is flat and level: the contact closes on it at -climb ft/s.
            const double expected =
                std::max(0.0, double(w->_deflection) * w->_tireRate - kRatio * double(w->_tireRate) * c.climb);
            EXPECT_NEAR(w->_springForce, expected, 0.05) << "pitch " << c.pitch << " climb " << c.climb;
            EXPECT_NEAR(w->_normalVelocity, c.climb, 1e-4) << "pitch " << c.pitch;
        }
    }
}

TEST(Wheel, NoGroundLeavesTheWheelOutOfContact) {
    WheelAxle axle;
    axle.motion.position[2] = 0.1f;
    axle.place();
    ASSERT_TRUE(axle.rightWheel._inContact);
    axle.ground.found = false;
    axle.motion.contactChanged = false;
    axle.place();
    const Wheel& w = axle.rightWheel;
    EXPECT_FALSE(w._inContact);
    EXPECT_EQ(w._deflection, -1.0f);
    EXPECT_EQ(w._clearance, 0.0f);
    EXPECT_EQ(w._normal, QmPoint3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(w._tire.rollingRadius, w._tire.freeRadius);
    EXPECT_TRUE(axle.motion.contactChanged);
}

TEST(Wheel, GroundIsProbedEveryTwentiethOfASecondAndOnTheLastSubStep) {
    WheelAxle axle;
    axle.motion.subStepLength = 0.015625f;
    axle.motion.subStepCount = 100;
    int probes = 0;
    for (int k = 0; k < 10; ++k) {
        axle.motion.subStepIndex = k;
        axle.rightWheel._updatePosition();
        probes = axle.ground.calls;
    }
    // 1/64 s sub-steps: probed when the time since the last probe plus a sub-step reaches
    // 0.05 s, so on every third sub-step.
    EXPECT_EQ(probes, 3);
    axle.motion.subStepIndex = 99;
    axle.rightWheel._updatePosition();
    EXPECT_EQ(axle.ground.calls, 4);
    axle.motion.subStepIndex = 10;
    axle.motion.discontinuity = true;
    axle.rightWheel._updatePosition();
    EXPECT_EQ(axle.ground.calls, 5);
    axle.motion.held = true;
    axle.motion.subStepIndex = 99;
    axle.rightWheel._updatePosition();
    EXPECT_EQ(axle.ground.calls, 5);
}

// A wheel updated again from the same pose keeps the contact it found, so every input that can
// move between two updates must reach the second one: each change below, made between two
// updates, leaves the wheel exactly where one update from the changed state puts a fresh wheel.
TEST(Wheel, ASecondContactUpdateFollowsWhateverMovedSinceTheFirst) {
    using Change = void (*)(WheelAxle&);
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"nothing", [](WheelAxle&) {}},
        {"body lowered", [](WheelAxle& a) { a.motion.position[2] -= 0.03f; }},
        {"body rolled", [](WheelAxle& a) { setRoll(a.motion, 0.02f); }},
        {"spring travel", [](WheelAxle& a) { a.rightSd._x -= 0.02f; }},
        {"static camber", [](WheelAxle& a) { a.rightWheel._staticCamber = 0.03f; }},
        {"steer", [](WheelAxle& a) { a.rightWheel._steer = 0.1f; }},
        {"ground raised", [](WheelAxle& a) { a.ground.sample.distance = 0.02f; }},
        {"spin grows the tire", [](WheelAxle& a) {
             a.rightWheel._tire.radiusGrowth = 0.0005f;
             a.rightWheel._spinRate = 80.0f;
         }},
        {"hot pressure", [](WheelAxle& a) { a.rightWheel._tire.hotPressure *= 1.2f; }},
        {"normal held", [](WheelAxle& a) { a.rightWheel._normalConstraint = 1; }},
    };
    for (const auto& c : cases) {
        WheelAxle twice(true), once(true);
        for (WheelAxle* a : {&twice, &once}) {
            a->motion.position[2] = 0.2f;
            a->rightSd._x = 0.05f;
        }
        twice.place();
        c.change(twice);
        twice.place();
        c.change(once);
        once.place();
        const Wheel& w = twice.rightWheel;
        const Wheel& fresh = once.rightWheel;
        EXPECT_EQ(w._inContact, fresh._inContact) << c.name;
        EXPECT_EQ(w._deflection, fresh._deflection) << c.name;
        EXPECT_EQ(w._springForce, fresh._springForce) << c.name;
        EXPECT_EQ(w._tire.getRollingRadius(), fresh._tire.getRollingRadius()) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(w._contactPoint[k], fresh._contactPoint[k]) << c.name;
            EXPECT_EQ(w._normal[k], fresh._normal[k]) << c.name;
            EXPECT_EQ(w._longitudinalDir[k], fresh._longitudinalDir[k]) << c.name;
            EXPECT_EQ(w.getWheelFrame().row(0)[k], fresh.getWheelFrame().row(0)[k]) << c.name;
        }
    }
}

TEST(Wheel, SurfaceOffsetAndSlowBumpsRaiseTheGround) {
    VykTrack::SurfaceType surface;
    VykTrack::SurfaceContact contact;
    contact.heightOffset = -0.05f;
    contact.bumpAmplitude = 0.02f;
    contact.bumpFrequency = 3.0f;
    const struct { int flags; bool bumps; bool offset; } cases[] = {
        {0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        WheelAxle axle;
        axle.ground.sample.surface = &surface;
        axle.ground.sample.contact = &contact;
        axle.motion.time = 1.7f;
        axle.rightWheel.setSurfaceFlags(c.flags);
        axle.place();
        const Wheel& w = axle.rightWheel;
        // Combined slip of 5 ft/s or less: bump frequency 0, a constant amplitude x sin(phase).
        const float expected = (c.offset ? -0.05f : 0.0f) + (c.bumps ? 0.02f * std::sin(w._bumpPhase) : 0.0f);
        EXPECT_NEAR(w._surfaceOffset, expected, 1e-7f) << c.flags;
        EXPECT_NEAR(w._groundPlane.d, expected, 1e-7f);
        EXPECT_EQ(w._surfaceType, &surface);
    }
}

// The ground may answer its kind alone: the wheel then takes its game tire's record on that kind
// for the sink and the bumps; without a game tire the kind stays but nothing sinks.
TEST(Wheel, TheGameTiresRecordOnTheProbedKindSinksTheTire) {
    VykTrack::SurfaceTypeResolver surfaces;
    QmRef<VykTrack::SurfaceType> grass = surfaces.addSurfaceType("Grass", QmRGBA());
    QmRef<VykTrack::SurfaceType> tireKind = surfaces.addSurfaceType("Tire", QmRGBA());
    const VykTrack::SurfaceContact* onGrass =
        surfaces.addContact("Tire", "Grass", 0.0f, 0.3f, -0.15f, 0.0f, 0.0f, 0.0f);
    KindedTire tire(tireKind.Get());
    for (const bool withTire : {true, false}) {
        SCOPED_TRACE(withTire ? "with a game tire" : "without");
        WheelAxle axle;
        axle.ground.sample.surface = grass.Get();
        axle.rightWheel._gameTirePtr = withTire ? &tire : nullptr;
        axle.rightWheel.setSurfaceFlags(1);
        axle.place();
        const Wheel& w = axle.rightWheel;
        EXPECT_EQ(w._surfaceType, grass.Get());
        EXPECT_EQ(w._surfaceContact, withTire ? onGrass : nullptr);
        EXPECT_FLOAT_EQ(w._surfaceOffset, withTire ? -0.15f : 0.0f);
    }
}

// The probe hears that the car is upside down when its up axis points below the horizon.
TEST(Wheel, TheProbeIsToldWhenTheCarIsUpsideDown) {
    const struct { float roll; bool upsideDown; } cases[] = {
        {0.0f, false}, {1.4f, false}, {1.7f, true}, {3.14159f, true}, {-1.7f, true}};
    for (const auto& c : cases) {
        WheelAxle axle;
        setRoll(axle.motion, c.roll);
        axle.place();
        EXPECT_EQ(axle.ground.upsideDown, c.upsideDown) << c.roll;
    }
}

TEST(Wheel, AnomalousPositionOrVelocityAbortsTheMotion) {
    const struct { float x, vy; bool aborts; } cases[] = {
        {5000.0f, 0.0f, false}, {5000.1f, 0.0f, true}, {0.0f, 600.0f, false}, {0.0f, 600.5f, true}};
    for (const auto& c : cases) {
        WheelAxle axle;
        // The right hub sits 2.5 ft right of the reference point.
        axle.motion.position[0] = c.x - 2.5f;
        axle.motion.linearVelocity[1] = c.vy;
        std::string text = "(nothing thrown)";
        try {
            axle.rightWheel._updatePosition();
        } catch (const VykError::ErrorMotionAbort& e) {
            text = e.getClassName() + "::" + e.getMethodName() + ": " + e.getMessage();
        }
        EXPECT_EQ(text, c.aborts ? "Wheel::_updatePosition: Anomalous state detected" : "(nothing thrown)");
    }
}

TEST(Wheel, SpinAngleStaysWithinOneTurnKeepingItsSign) {
    WheelAxle axle;
    Wheel& w = axle.rightWheel;
    for (const float angle : {1000.3f, -1000.3f, 6.2f}) {
        w._spinAngle = angle;
        w.placeTireNode();
        EXPECT_LT(std::fabs(w._spinAngle), 6.2831855f);
        EXPECT_EQ(std::signbit(w._spinAngle), std::signbit(angle));
    }
    // The node sits at the hub less the reference offset, plus the visual offsets.
    axle.motion.referenceOffset[1] = 1.0f;
    w.setProp(Wheel::kVisualOffsetY, 0.25f);
    w.setProp(Wheel::kVisualOffsetZ, -0.5f);
    w.placeTireNode();
    EXPECT_FLOAT_EQ(w.getTireNodePosition()[0], 2.5f);
    EXPECT_FLOAT_EQ(w.getTireNodePosition()[1], 4.0f - 1.0f + 0.25f);
    EXPECT_FLOAT_EQ(w.getTireNodePosition()[2], 1.0f - 0.5f);
}

// The drawn tire takes the node's place and turn. (It was never handed them, so every tire of a
// car stood at the car's reference point on the ground under its middle, half sunk, and neither
// rolled nor steered.)
TEST(Wheel, TheDrawnTireTakesTheNodesPlaceAndTurn) {
    WheelAxle axle;
    Wheel& w = axle.rightWheel;
    VykDynamics::TireInterfaceValues tire(5);
    w._gameTirePtr = &tire;
    axle.motion.referenceOffset[1] = 1.0f;
    const float quarterTurn = 1.5707964f;
    w._spinAngle = quarterTurn;
    w.placeTireNode();
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(tire.getPosition()[k], w.getTireNodePosition()[k]) << k;
    EXPECT_FLOAT_EQ(tire.getPosition()[0], 2.5f);
    EXPECT_FLOAT_EQ(tire.getPosition()[1], 4.0f - 1.0f);
    // A quarter turn of rolling forward carries the tire's top (z) to its front (y), its axle
    // (x) staying put: the turn is about the axle by minus the spin angle.
    const VykMath::Matrix3x3& turn = tire.getOrientation();
    const float top[3] = {0.0f, 0.0f, 1.0f}, axleDirection[3] = {1.0f, 0.0f, 0.0f};
    const float expectTop[3] = {0.0f, 1.0f, 0.0f};
    for (int r = 0; r < 3; ++r) {
        float turnedTop = 0.0f, turnedAxle = 0.0f;
        for (int c = 0; c < 3; ++c) {
            turnedTop += turn.m[r][c] * top[c];
            turnedAxle += turn.m[r][c] * axleDirection[c];
        }
        EXPECT_NEAR(turnedTop, expectTop[r], 1e-6f) << r;
        EXPECT_NEAR(turnedAxle, axleDirection[r], 1e-6f) << r;
    }
}

TEST(WheelConstraints, LateralStickStartsOnASignChangeOrFromRest) {
    const struct { float previous, current, longitudinal; bool added; } cases[] = {
        {0.0f, 0.0f, 0.0f, false},    // at rest in both steps
        {0.2f, -0.2f, 0.05f, true},   // the slip changed sign
        {0.0f, 0.3f, 0.0f, true},     // started from rest
        {0.2f, 0.3f, 0.0f, false},    // keeps sliding the same way
        {0.2f, -0.2f, 0.1f, false},   // rolling slip too large
        // A standing wheel creeping sideways slower than its tire feels (under 0.0008726 rad of
        // slip angle over 3 ft/s): the tire puts nothing against it, so only the stick holds it.
        {0.0012f, 0.0012f, 0.0f, true},
        {-0.0025f, -0.0025f, 0.05f, true},
        {0.003f, 0.003f, 0.0f, false},  // a creep the tire feels is left to the tire
        {0.0012f, 0.0012f, 0.1f, false},  // rolling slip too large
    };
    for (const auto& c : cases) {
        Wheel w;
        w._inContact = true;
        w._previousLateralSlipVelocity = c.previous;
        w._lateralSlipVelocity = c.current;
        w._longitudinalSlipVelocity = c.longitudinal;
        EXPECT_EQ(w._addConstraints(), c.added) << c.previous << " " << c.current;
        EXPECT_EQ(w._latConstraint, c.added ? 1 : 0);
        EXPECT_EQ(w._constraintCount, c.added ? 1 : 0);
    }
}

TEST(WheelConstraints, LateralStickReleasedAboveSevenTenthsOfTheQuarterWeight) {
    CarMotionState motion;
    motion.mass = 40.0f;
    const float limit = 40.0f * 32.174f * 0.7f * 0.25f;
    const struct { float force; bool released; } cases[] = {{limit, false}, {limit * 1.001f, true}, {-limit * 1.001f, true}};
    for (const auto& c : cases) {
        Wheel w;
        w._motionPtr = &motion;
        w._inContact = true;
        w._latConstraint = 1;
        w._constraintCount = 1;
        w._lateralForce = c.force;
        // Slip the same way as the force (a zero slip counts as positive).
        w._lateralSlipVelocity = c.force > 0.0f ? 0.0f : -0.05f;
        w._normalConstraint = 0;
        EXPECT_EQ(w.removeConstraints(), c.released);
        EXPECT_EQ(w._latConstraint, c.released ? 0 : 1);
        if (c.released) {
            EXPECT_EQ(w._lateralSlipVelocity, c.force > 0.0f ? -0.00001f : 0.00001f);
        }
    }
}

TEST(WheelConstraints, BottomedTireReleasesAtTheBottomForce) {
    Wheel w;
    w._inContact = true;
    w._normalConstraint = 1;
    w._constraintCount = 1;
    w._bottomForce = 2500.0f;
    w._normalForce = 2500.0f;
    EXPECT_TRUE(w.removeConstraints());
    EXPECT_EQ(w._normalConstraint, 0);
    EXPECT_EQ(w._normalForce, 2500.0f);
    // Above it the constraint stays.
    w._normalConstraint = 1;
    w._normalForce = 2600.0f;
    EXPECT_FALSE(w.removeConstraints());
    EXPECT_EQ(w._normalConstraint, 1);
    // Reaching the compression limit bottoms the tire.
    Wheel free;
    free._compressionLimit = 0.2f;
    free._bottomForce = 2000.0f;
    free._deflection = 0.2f;
    EXPECT_TRUE(free.addConstraints());
    EXPECT_EQ(free._normalConstraint, 1);
    EXPECT_EQ(free._springForce, 2000.0f);
}

TEST(WheelConstraints, CarLevelStickSharesTheForceAndReleaseKeepsTheCountFromGoingNegative) {
    CarMotionState motion;
    motion.stickLateralForce = 800.0f;
    motion.stickLongitudinalForce = -400.0f;
    motion.stickNormalSum = 4000.0f;
    Wheel w;
    w._motionPtr = &motion;
    w._inContact = true;
    w._normalForce = 1000.0f;
    w.holdCarLevel(0);
    w.holdCarLevel(1);
    w._updateFrictionAccn();
    EXPECT_FLOAT_EQ(w._lateralForce, 200.0f);
    EXPECT_FLOAT_EQ(w._longitudinalForce, -100.0f);
    w.releaseCarLevel(0);
    w.releaseCarLevel(1);
    EXPECT_EQ(w._constraintCount, 0);
    // A wheel carrying nothing takes nothing.
    w._normalForce = 0.0f;
    w.holdCarLevel(0);
    w._updateFrictionAccn();
    EXPECT_EQ(w._lateralForce, 0.0f);
}

TEST(WheelConstraints, NormalForceOfABottomedTireAddsTheRowMultiplier) {
    // Normal kind 1: the normal force (and the tire's recorded load) is the spring part (the
    // bottom force less the sliding lateral force's share, over cos) plus the solve's
    // multiplier; the factor for the next pass is (bottom force - multiplier x cos) / (lateral
    // force x sin).
    const struct { float multiplier, sin, cos; } cases[] = {
        {300.0f, 0.0f, 1.0f}, {-150.0f, 0.1f, 0.99498744f}, {0.0f, -0.05f, 0.99874922f}};
    for (const auto& c : cases) {
        WheelAxle axle;
        axle.motion.position[2] = 0.0f;
        axle.motion.linearVelocity[1] = 20.0f;
        axle.motion.linearVelocity[0] = 1.0f;
        axle.place();
        axle.system.updateContactVelocity();
        Wheel& w = axle.rightWheel;
        ASSERT_TRUE(w._inContact);
        w._normalConstraint = 1;
        w._bottomForce = 2500.0f;
        w._springForce = 2500.0f;
        w._inclinationSin = c.sin;
        w._inclinationCos = c.cos;
        w._updateForces(0);
        ASSERT_GE(w._normalRow, 0);
        // The tire model set the sliding lateral force.
        const double lateral = double(w._lateralForce) * c.sin;
        const float spring = w._normalForce;
        EXPECT_NEAR(spring, (2500.0 - lateral) / c.cos, 1e-2);
        axle.motion.eom.solution[w._normalRow] = c.multiplier;
        w._updateNormalAccn();
        EXPECT_FLOAT_EQ(w._normalForce, spring + c.multiplier);
        EXPECT_FLOAT_EQ(w._tire.fz, w._normalForce) << "the tire's recorded load takes the row's reaction too";
        const double factor = std::fabs(lateral) > 0.00001 ? (2500.0 - c.multiplier * double(c.cos)) / lateral : 1.0;
        EXPECT_NEAR(w._normalForceFactor, factor, 1e-4 * std::fabs(factor));
    }
}

// A bottomed tire whose factor was solved over a lateral term near the factor's threshold (a
// few ten-thousandths of a pound) and whose next pass slides sideways with hundreds of pounds:
// the term stays within the size it had at the solve, so the tire's spring part stays between
// nothing and twice its bottom force. (Scaled by the factor as it stood, the rear tire of a
// dragster steered past the finish pushed 4.2 million pounds, its normal row, which takes no
// pull, was dropped, and the car was thrown into the air and over.)
TEST(WheelConstraints, ABottomedTireKeepsItsLoadWhenItsLateralForceGrowsFromNearlyNothing) {
    const struct { float firstForce, nextSlip; } cases[] = {{0.2f, -3.0f}, {0.2f, 3.0f}, {-0.15f, 5.0f}};
    for (const auto& c : cases) {
        WheelAxle axle;
        axle.motion.position[2] = 0.0f;
        axle.motion.linearVelocity[1] = 20.0f;
        axle.place();
        axle.system.updateContactVelocity();
        Wheel& w = axle.rightWheel;
        ASSERT_TRUE(w._inContact);
        w._normalConstraint = 1;
        w._bottomForce = 2500.0f;
        w._springForce = 2500.0f;
        w._inclinationSin = 0.0001f;
        w._inclinationCos = 1.0f;
        w._updateForces(0);
        ASSERT_GE(w._normalRow, 0);
        w._lateralForce = c.firstForce;  // the tire barely sliding at the solve
        const float first = w._lateralForce;
        ASSERT_GT(std::fabs(first * w._inclinationSin), 0.00001f) << "the factor is solved";
        axle.motion.eom.solution[w._normalRow] = 0.0f;
        w._updateNormalAccn();
        ASSERT_GT(std::fabs(w._normalForceFactor), 1e5f) << "a factor over a lateral term near its threshold";
        // The next pass slides sideways.
        axle.motion.linearVelocity[0] = c.nextSlip;
        axle.place();
        axle.system.updateContactVelocity();
        axle.motion.eom.clearConstraintRows();
        w._inclinationSin = 0.0001f;
        w._inclinationCos = 1.0f;
        w._updateForces(0);
        ASSERT_GT(std::fabs(w._lateralForce), 20.0f * std::fabs(first)) << "the lateral force grew";
        EXPECT_GE(w._normalForce, 0.0f) << "a tire never pulls the car down";
        EXPECT_LE(w._normalForce, 2.0f * 2500.0f) << "at most its bottom force and the term it had";
    }
}

TEST(WheelConstraints, RowsPastTheStorageCapacityRaiseInsteadOfOverrunning) {
    WheelAxle axle;
    axle.motion.position[2] = 0.0f;
    axle.place();
    Wheel& w = axle.rightWheel;
    ASSERT_TRUE(w._inContact);
    while (axle.motion.eom.getConstraintCount() < EomStorage::kMaxConstraintRows - 1)
        axle.motion.eom.appendRow(RowKind::Lateral);
    w._latConstraint = 1;
    w._lonConstraint = 1;
    EXPECT_EQ(thrownText([&] { w._updateForces(0); }), "EomStorage::appendRow: Too many constraint rows");
    EXPECT_EQ(axle.motion.eom.getConstraintCount(), EomStorage::kMaxConstraintRows);
}

TEST(WheelConstraints, UnknownKindsAreReported) {
    const struct { int lat, lon, normal; int call; const char* text; } cases[] = {
        {5, 0, 0, 0, "Wheel::_addConstraints: Unknown value of _latConstraint"},
        {0, 5, 0, 0, "Wheel::_addConstraints: Unknown value of _lonConstraint"},
        {0, 0, 5, 0, "Wheel::_addConstraints: Unknown value of constraint"},
        {0, 0, 5, 1, "Wheel::_updateAccn: Unknown value of constraint"},
        {5, 0, 0, 2, "Wheel::_updateAccn: Unknown value of _latConstraint"},
        {0, 5, 0, 2, "Wheel::_updateAccn: Unknown value of _lonConstraint"},
        {5, 0, 0, 3, "Wheel::_updateForces: Unrecognized _latConstraint mode"},
        {0, 5, 0, 3, "Wheel::_updateForces: Unrecognized _lonConstraint mode"},
        {0, 0, 5, 3, "Wheel::_updateForces: Unrecognized constraint mode"},
    };
    for (const auto& c : cases) {
        WheelAxle axle;
        axle.motion.position[2] = 0.1f;
        axle.place();
        Wheel& w = axle.rightWheel;
        w._latConstraint = c.lat;
        w._lonConstraint = c.lon;
        w._normalConstraint = c.normal;
        auto call = [&] {
            switch (c.call) {
            case 0: w.addConstraints(); break;
            case 1: w._updateNormalAccn(); break;
            case 2: w._updateFrictionAccn(); break;
            default: w._updateForces(0); break;
            }
        };
        EXPECT_EQ(thrownText(call), c.text);
    }
}

TEST(WheelConstraints, QuarterRowIsTheContactPointJacobian) {
    // On a quarter axle the lateral row of a sticking wheel is -(d, r x d): the contact point's
    // velocity along d in the body's six coordinates, from first principles.
    WheelAxle axle;
    setRoll(axle.motion, 0.08f);
    axle.motion.position[2] = -0.1f;
    axle.place();
    Wheel& w = axle.rightWheel;
    ASSERT_TRUE(w._inContact) << w._deflection << " " << w._tire.freeRadius << " " << w._clearance;
    w._latConstraint = 1;
    w._updateForces(0);
    ASSERT_GE(w._latRow, 0);
    const QmPoint3 d = w._lateralDir, r = w._contactPoint;
    const double arm[3] = {double(r.y) * d.z - double(r.z) * d.y, double(r.z) * d.x - double(r.x) * d.z,
                           double(r.x) * d.y - double(r.y) * d.x};
    const double expected[6] = {-d.x, -d.y, -d.z, -arm[0], -arm[1], -arm[2]};
    const auto& work = axle.motion.eom.work();
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(work[w._latRow][k], expected[k], 1e-5) << k;
        EXPECT_NEAR(work[k][w._latRow], expected[k], 1e-5) << k;
    }
    EXPECT_EQ(axle.motion.eom.getRowKind(w._latRow), RowKind::Lateral);
    const auto& record = axle.motion.eom.rowRecord(w._latRow);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(record.momentArm[k], arm[k], 1e-5);
}

TEST(WheelConstraints, FreeContactForceEntersTheBodyAsForceAndMoment) {
    // Quarter axle: Q = (F, r x F); independent axle: the vertical part goes to the wheel's
    // travel coordinate (against it) instead of the body's heave.
    for (const bool independent : {false, true}) {
        WheelAxle axle(independent);
        setRoll(axle.motion, 0.05f);
        axle.motion.position[2] = -0.05f;
        axle.motion.linearVelocity[1] = 30.0f;
        axle.place();
        axle.system.updateContactVelocity();
        Wheel& w = axle.rightWheel;
        ASSERT_TRUE(w._inContact);
        float* q = axle.motion.eom.forces;
        for (int k = 0; k < 10; ++k)
            q[k] = 0.0f;
        w._updateForces(axle.i);
        const QmPoint3 f = w._lateralDir * w._lateralForce + w._longitudinalDir * w._longitudinalForce +
                           w._normal * w._normalForce;
        const QmPoint3 r = w._contactPoint;
        EXPECT_NEAR(q[0], f.x, 1e-2);
        EXPECT_NEAR(q[1], f.y, 1e-2);
        EXPECT_NEAR(q[5], double(r.x) * f.y - double(r.y) * f.x, 1e-1);
        if (!independent) {
            EXPECT_NEAR(q[2], f.z, 1e-2);
            EXPECT_NEAR(q[3], double(r.y) * f.z - double(r.z) * f.y, 1e-1);
            EXPECT_NEAR(q[4], double(r.z) * f.x - double(r.x) * f.z, 1e-1);
        } else {
            EXPECT_EQ(q[2], 0.0f);
            EXPECT_NEAR(q[axle.i], -f.z, 1e-2);
        }
        EXPECT_EQ(w._tire.fz, w._normalForce);
    }
}

TEST(WheelConstraints, SlidingFrictionActsWithTheNormalRow) {
    // Velocity pass of a bottomed, sliding wheel: the row is the normal's, its force column the
    // normal plus the sliding friction ratios along their directions.
    WheelAxle axle;
    axle.motion.position[2] = 0.1f;
    axle.place();
    Wheel& w = axle.rightWheel;
    w._normalConstraint = 1;
    w._muLateral = 0.3f;
    w._muLongitudinal = -0.8f;
    w.addConstraintRows(0);
    ASSERT_GE(w._normalRow, 0);
    const auto& work = axle.motion.eom.work();
    const QmPoint3 combined = w._normal + w._lateralDir * 0.3f + w._longitudinalDir * -0.8f;
    EXPECT_NEAR(work[w._normalRow][0], -w._normal.x, 1e-6f);
    EXPECT_NEAR(work[w._normalRow][1], -w._normal.y, 1e-6f);
    EXPECT_NEAR(work[0][w._normalRow], -combined.x, 1e-6f);
    EXPECT_NEAR(work[1][w._normalRow], -combined.y, 1e-6f);
    EXPECT_NEAR(work[2][w._normalRow], -combined.z, 1e-6f);
    EXPECT_EQ(axle.motion.eom.getRowKind(w._normalRow), RowKind::Normal);
}

// The implicit terms of a wheel on a quarter axle. A sliding direction's tire force opposes its
// slip velocity; linearised it is a damper of |F| / |slip| along the direction d, and the slip
// velocity is the body's velocity mapped through the contact point's row j = (d, r x d), so the
// iteration matrix gains (step factor)·|F|/|slip|·j·jᵀ. A slip near zero would make that damper
// unbounded: the slip it divides by is at least 1 ft/s. An active row enters the iteration
// matrix as it stands in the equations, and its residual is the contact velocity along the row.
TEST(WheelConstraints, ImplicitTermsDampTheSlidingDirectionAndKeepTheRows) {
    struct Case {
        float load, slip, divisor;
    };
    for (const Case c : {Case{300.0f, 2.0f, 2.0f}, Case{-450.0f, -4.0f, 4.0f}, Case{300.0f, 0.0f, 1.0f}}) {
        WheelAxle axle;
        setRoll(axle.motion, 0.08f);
        axle.motion.position[2] = -0.1f;
        axle.place();
        Wheel& w = axle.rightWheel;
        ASSERT_TRUE(w._inContact);
        w._latConstraint = 0;
        w._lonConstraint = 1;
        w._updateForces(0);
        ASSERT_GE(w._lonRow, 6);
        ASSERT_LT(w._latRow, 6);
        w._lateralForce = c.load;
        w._lateralSlipVelocity = c.slip;
        EomStorage& eom = axle.motion.eom;
        axle.motion.implicitStepFactor = 0.01f;
        w.addImplicitJacobian(-1);
        const QmPoint3 d = w._lateralDir, r = w._contactPoint;
        const double row[6] = {d.x, d.y, d.z, double(r.y) * d.z - double(r.z) * d.y,
                               double(r.z) * d.x - double(r.x) * d.z, double(r.x) * d.y - double(r.y) * d.x};
        const double damping = 0.01 * std::fabs(c.load) / c.divisor;
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 6; ++b)
                EXPECT_NEAR(eom.iteration[a][b], damping * row[a] * row[b], 1e-5) << c.slip << " " << a << b;
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(eom.iteration[w._lonRow][k], eom.work()[w._lonRow][k]) << k;
            EXPECT_EQ(eom.iteration[k][w._lonRow], eom.work()[k][w._lonRow]) << k;
        }
        w._contactVelocity = QmPoint3(0.5f, -1.5f, 0.25f);
        w.addImplicitResidual(-1);
        const QmPoint3 l = w._longitudinalDir;
        EXPECT_NEAR(eom.residual[w._lonRow], -(0.5 * l.x - 1.5 * l.y + 0.25 * l.z), 1e-6);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(eom.residual[k], 0.0f) << k;
    }
}

TEST(WheelAssembly, BindingAttachesTheWheelToItsParent) {
    WheelAxle quarter;
    EXPECT_TRUE(quarter.rightWheel.isQuarterParent());
    EXPECT_EQ(quarter.rightWheel.getParent(), &quarter.system);
    EXPECT_EQ(quarter.rightWheel._assemblyPtr, &quarter.right);
    EXPECT_EQ(quarter.rightWheel.getMotion(), &quarter.motion);
    EXPECT_EQ(quarter.rightWheel._springDamperPtr, nullptr);
    WheelAxle independent(true);
    EXPECT_TRUE(independent.leftWheel.isIndependentParent());
    EXPECT_EQ(independent.leftWheel._springDamperPtr, &independent.leftSd);
    EXPECT_FLOAT_EQ(independent.leftWheel._lateralOffset, -2.5f);
    EXPECT_EQ(independent.leftWheel._side, -1.0f);
    EXPECT_FLOAT_EQ(independent.leftWheel._longitudinalOffset, 4.0f);
}

} // namespace

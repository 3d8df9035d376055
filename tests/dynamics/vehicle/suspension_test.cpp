// Anti-roll bar, spring-damper, wheel assembly and the axle's suspension passes.

#include "dynamics/core/car_motion_state.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/anti_roll_bar.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "dynamics/vehicle/wheelie_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using VykDynamics::MotionModels::CarMotionState;
using VykDynamics::MotionModels::EomStorage;
using VykDynamics::MotionModels::RowKind;
using VykDynamics::VehicleSubSystems::AntiRollBar;
using VykDynamics::VehicleSubSystems::SpringDamper;
using VykDynamics::VehicleSubSystems::SuspensionSystem;
using VykDynamics::VehicleSubSystems::Wheel;
using VykDynamics::VehicleSubSystems::WheelAssembly;
using VykDynamics::VehicleSubSystems::WheelieBar;
using VykDynamicsTest::thrownText;

// Full stiffness from first principles, in double precision (lb/ft).
double barStiffness(double inner, double outer, double bar, double lever) {
    const double pi = 3.14159265358979323846;
    return (std::pow(outer, 4) - std::pow(inner, 4)) * 236400.0 / (lever * (pi / 180.0 * bar * lever));
}

// One axle: two wheels with spring-dampers, bound to a suspension system on a motion.
struct Axle {
    CarMotionState motion;
    Wheel rightWheel, leftWheel;
    SpringDamper rightSd, leftSd;
    WheelAssembly right{&rightWheel, &rightSd};
    WheelAssembly left{&leftWheel, &leftSd};
    SuspensionSystem system{&right, &left};

    explicit Axle(bool quarter = false) {
        system.setMotion(&motion);
        system.setProp(SuspensionSystem::kUnsprungMass, 4.0f);
        system.setProp(SuspensionSystem::kTrackWidth, 5.0f);
        system.setProp(SuspensionSystem::kAxlePosition, -4.0f);
        system.setProp(SuspensionSystem::kAxleHeight, 1.2f);
        system.setBodyGeometry(8.0f, 60.0f);
        for (WheelAssembly* a : {&right, &left}) {
            if (quarter)
                a->bindQuarterSuspension(&system);
            else
                a->bindIndependentSuspension(&system);
        }
        for (SpringDamper* sd : {&rightSd, &leftSd}) {
            sd->setProp(SpringDamper::kSpringRate, 2400.0f);
            sd->setProp(SpringDamper::kCompressionLimit, -0.3f);
            sd->setProp(SpringDamper::kExtensionLimit, 0.1f);
            sd->setDampingPairs(300.0f, 400.0f, 100.0f, 150.0f);
        }
        rightWheel._tire.loadedRadius = 1.1f;
        // Tires that carry the corner's load without bottoming.
        for (Wheel* w : {&rightWheel, &leftWheel}) {
            w->setProp(Wheel::kTireRate, 12000.0f);
            w->setProp(Wheel::kCompressionLimit, 0.3f);
        }
        system.initialize();
    }
};

TEST(AntiRollBar, DefaultBarStiffnessAndStiffestSetting) {
    AntiRollBar bar;
    EXPECT_NEAR(bar.getStiffness(), barStiffness(1.905, 2.0, 40.0, 8.0), 0.05);
    EXPECT_NEAR(bar.getStiffness(), 14974.2f, 0.1f);
    EXPECT_EQ(bar.getSetting(), 20);
    EXPECT_EQ(bar.getFraction(), 1.0f);
}

TEST(AntiRollBar, SettingsClampOnStepsAndRefuseOutOfRange) {
    AntiRollBar bar;
    bar.stepUp();
    EXPECT_EQ(bar.getSetting(), 20);
    EXPECT_EQ(thrownText([&] { bar.adjust(21); }), "AntiRollBar::adjust: out of range ARB adjustment command");
    EXPECT_EQ(thrownText([&] { bar.adjust(-1); }), "AntiRollBar::adjust: out of range ARB adjustment command");
    EXPECT_EQ(bar.getSetting(), 20);
    bar.adjust(5);
    EXPECT_FLOAT_EQ(bar.getFraction(), 0.25f);
    bar.adjust(0);
    bar.stepDown();
    EXPECT_EQ(bar.getSetting(), 0);
    EXPECT_EQ(bar.getFraction(), 0.0f);
}

TEST(AntiRollBar, InnerDiameterFromTheWallLineAndAngledBarsRefused) {
    struct Row { float outer; float inner; };
    const Row rows[] = {{2.0f, 1.905f}, {1.25f, 1.167f}, {3.5f, 3.389f}, {0.4f, 0.329f}};
    for (const Row& row : rows) {
        AntiRollBar bar;
        bar.configure(0, 40.0f, 8.0f, 0.0f, -1.0f, row.outer, 21);
        EXPECT_NEAR(bar.getInnerDiameter(), row.inner, 1e-4f) << row.outer;
    }
    AntiRollBar bar;
    EXPECT_EQ(thrownText([&] { bar.configure(0, 40.0f, 8.0f, 0.0873f, 1.9f, 2.0f, 21); }),
              "AntiRollBar::init: Angled ARB Not Yet Implemented");
    EXPECT_EQ(thrownText([&] { bar.configure(0, 40.0f, 8.0f, 0.087f, 1.9f, 2.0f, 21); }), "(nothing thrown)");
}

// A car without a cockpit adjustment has a bar with one setting; setting/(count - 1) was 0/0
// and turned every bar force into NaN.
TEST(AntiRollBar, OneSettingBarUsesTheFullBarInsteadOfDividingZeroByZero) {
    Axle axle;
    AntiRollBar bar;
    bar.configure(0, 40.0f, 8.0f, 0.0f, 1.905f, 2.0f, 1);
    EXPECT_EQ(bar.getSetting(), 0);
    EXPECT_EQ(bar.getFraction(), 1.0f);
    bar.adjust(0);
    bar.stepUp();
    EXPECT_EQ(bar.getFraction(), 1.0f);
    axle.system.setAntiRollBar(&bar);
    axle.leftSd._x = 0.05f;
    axle.rightSd._x = 0.0f;
    bar.updateDeflection();
    bar.updateForce();
    EXPECT_FLOAT_EQ(bar.getForce(), 0.05f * bar.getStiffness());
}

// A car file without the bar's geometry gives a bar length or lever length of 0; the stiffness
// divided by it was infinite and the first deflection turned every suspension force into NaN.
TEST(AntiRollBar, BarWithoutLengthOrLeverIsAbsentInsteadOfInfinitelyStiff) {
    const struct {
        float barLength, leverLength;
    } rows[] = {{0.0f, 8.0f}, {40.0f, 0.0f}, {0.0f, 0.0f}, {-40.0f, 8.0f}, {40.0f, -8.0f}, {std::nanf(""), 8.0f}};
    for (const auto& row : rows) {
        Axle axle;
        AntiRollBar bar;
        bar.configure(0, row.barLength, row.leverLength, 0.0f, 1.905f, 2.0f, 1);
        EXPECT_EQ(bar.getStiffness(), 0.0f) << row.barLength << " " << row.leverLength;
        axle.system.setAntiRollBar(&bar);
        axle.leftSd._x = 0.05f;
        axle.rightSd._x = 0.0f;
        bar.updateDeflection();
        bar.updateForce();
        EXPECT_EQ(bar.getForce(), 0.0f) << row.barLength << " " << row.leverLength;
    }
    // The same bar with its geometry keeps the stiffness of its tube.
    AntiRollBar whole;
    whole.configure(0, 40.0f, 8.0f, 0.0f, 1.905f, 2.0f, 1);
    EXPECT_NEAR(whole.getStiffness(), 14974.2f, 0.1f);
}

TEST(SpringDamper, InitialisedAtExtensionLimitWithSoftDampingAndStaticTravel) {
    Axle axle;
    for (const SpringDamper* sd : {&axle.rightSd, &axle.leftSd}) {
        EXPECT_EQ(sd->getLength(), 0.1f);
        EXPECT_EQ(sd->getRate(), 0.0f);
        EXPECT_EQ(sd->getStopState(), 0);
        EXPECT_EQ(sd->getProp(SpringDamper::kCompressionDamping), 100.0f);
        EXPECT_EQ(sd->getProp(SpringDamper::kExtensionDamping), 150.0f);
        // (1 - 4/8)·60·(-16.087)/2400
        EXPECT_NEAR(sd->getStaticTravel(), -0.5 * 60.0 * 16.087 / 2400.0, 1e-6);
    }
    axle.rightSd.setHardDamping(true);
    EXPECT_EQ(axle.rightSd.getProp(SpringDamper::kCompressionDamping), 300.0f);
    EXPECT_EQ(axle.rightSd.getProp(SpringDamper::kExtensionDamping), 400.0f);
    axle.rightSd.reset();
    EXPECT_FALSE(axle.rightSd.isHardDamping());
    EXPECT_EQ(axle.rightSd.getProp(SpringDamper::kCompressionDamping), 100.0f);
    EXPECT_EQ(axle.rightSd.getProp(99), 0.0f);
    // Mounts at ± half track, ride height = h - extension limit - loaded radius.
    EXPECT_FLOAT_EQ(axle.rightWheel._lateralOffset, 2.5f);
    EXPECT_FLOAT_EQ(axle.leftWheel._lateralOffset, -2.5f);
    EXPECT_FLOAT_EQ(axle.system.getRideHeight(), 1.2f - 0.1f - 1.1f);
    EXPECT_FLOAT_EQ(axle.system.getHalfMass(), 2.0f);
    EXPECT_FLOAT_EQ(axle.system.getFirstMoment(), -16.0f);
}

TEST(SpringDamper, DampingForceSaturatesAtTheDamperLimit) {
    struct Row { float v; float force; float inUse; };
    const float lim = SpringDamper::kDamperLimit;
    const Row rows[] = {
        {0.5f, 0.5f * 150.0f, 150.0f},  {lim, lim * 150.0f, 0.0f},    {2.0f, lim * 150.0f, 0.0f},
        {-0.5f, -0.5f * 100.0f, 100.0f}, {-2.0f, -lim * 100.0f, 0.0f}, {0.0f, 0.0f, 150.0f},
    };
    for (const Row& row : rows) {
        Axle axle;
        SpringDamper& sd = axle.rightSd;
        sd._x = -0.1f;
        sd._v = row.v;
        sd._update(20.0f);
        EXPECT_FLOAT_EQ(sd.getDampingForce(), row.force) << row.v;
        EXPECT_EQ(sd.getDampingInUse(), row.inUse) << row.v;
        EXPECT_FLOAT_EQ(sd.getForce(), -0.1f * 2400.0f + row.force - 20.0f) << row.v;
    }
}

TEST(SpringDamper, StopIsEnteredAtCommitAndLeftWhenTheForcePullsAway) {
    Axle axle;
    SpringDamper& sd = axle.rightSd;
    sd._x = -0.35f;  // past the compression limit
    sd._v = -1.0f;
    EXPECT_TRUE(sd.checkStops());
    EXPECT_EQ(sd.getStopState(), 3);
    EXPECT_FLOAT_EQ(sd.getForce(), 2400.0f * 0.3f);  // -Fmin
    EXPECT_EQ(sd.getStopState(), 3);
    EXPECT_EQ(sd.getRate(), -1.0f);
    sd.commitStops();
    EXPECT_EQ(sd.getStopState(), 1);
    EXPECT_EQ(sd.getRate(), 0.0f);
    EXPECT_TRUE(sd.limitDeflection());
    EXPECT_FLOAT_EQ(sd.getLength(), -0.3f);

    // On the stop the force is the stop force; the reaction from the solve adds to it. The force
    // law sets the bare stop force again before the constraint passes ask, so the release is
    // judged on the reaction the last solve left: a stop judged on the bare force never let go.
    sd._update(0.0f);
    EXPECT_FLOAT_EQ(sd.getForce(), -720.0f);  // Fmin
    EXPECT_FALSE(sd.releaseStops());
    sd._stopReaction = -20.0f;  // -740: still pressed onto the stop
    sd._update(0.0f);
    EXPECT_FALSE(sd.releaseStops());
    sd._stopReaction = 20.0f;  // -700: the corner pulls away
    sd._update(0.0f);
    EXPECT_FLOAT_EQ(sd.getForce(), -720.0f);
    EXPECT_TRUE(sd.releaseStops());
    EXPECT_EQ(sd.getStopState(), 0);
    EXPECT_FLOAT_EQ(sd.getForce(), -720.0f);
    EXPECT_FLOAT_EQ(sd.getLength(), -0.3f);  // let go at the stop itself

    sd._x = 0.2f;
    EXPECT_TRUE(sd.checkStops());
    EXPECT_EQ(sd.getStopState(), 4);
    sd.commitStops();
    EXPECT_EQ(sd.getStopState(), 2);
    sd._stopReaction = 10.0f;  // 250, above Fmax = 240: still pressed onto the stop
    EXPECT_FALSE(sd.releaseStops());
    sd._stopReaction = -40.0f;  // 200
    sd._x = 0.2001f;            // a rounding past the stop
    EXPECT_TRUE(sd.releaseStops());
    EXPECT_FLOAT_EQ(sd.getForce(), 240.0f);
    EXPECT_FLOAT_EQ(sd.getLength(), sd.getMaxLength());
    EXPECT_FALSE(sd.checkStops());  // not struck again at once
}

TEST(SpringDamper, ForcesAndStopRowsGoIntoTheMotionsStorage) {
    Axle axle;
    EomStorage& eom = axle.motion.eom;
    const int i = eom.addCoordinate();
    const int j = eom.addCoordinate();
    axle.rightSd._x = -0.1f;
    axle.leftSd._x = -0.4f;
    axle.leftSd.checkStops();
    axle.leftSd.commitStops();
    axle.system.updateContactVelocity();
    axle.system._updateForces(i, j);
    const float fr = axle.rightSd.getForce();
    const float fl = axle.leftSd.getForce();
    EXPECT_FLOAT_EQ(fr, -240.0f);
    EXPECT_FLOAT_EQ(fl, -720.0f);
    EXPECT_FLOAT_EQ(eom.forces[2], -(fr + fl));
    EXPECT_FLOAT_EQ(eom.forces[3], -(-4.0f * fr + -4.0f * fl));
    EXPECT_FLOAT_EQ(eom.forces[4], 2.5f * fr - 2.5f * fl);
    EXPECT_FLOAT_EQ(eom.forces[i], -fr);
    EXPECT_FLOAT_EQ(eom.forces[j], -fl);
    // Only the left element, on its stop, adds a row: heave 1, pitch y, roll -xl, own 1.
    ASSERT_EQ(eom.getConstraintCount(), 1);
    const int row = axle.leftSd.getConstraintRow();
    EXPECT_EQ(row, eom.getFirstConstraintRow());
    EXPECT_EQ(axle.rightSd.getConstraintRow(), -1);
    const float expected[] = {0.0f, 0.0f, 1.0f, -4.0f, 2.5f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(eom.work()[row][k], expected[k]) << k;
        EXPECT_EQ(eom.work()[k][row], expected[k]) << k;
    }
    // The solve's reaction adds to the stop force; the free corner reads its acceleration.
    eom.solution[row] = 15.0f;
    eom.solution[i] = -3.0f;
    axle.system._updateNormalAccn(i, j);
    EXPECT_FLOAT_EQ(axle.leftSd.getForce(), -705.0f);
    EXPECT_EQ(axle.leftSd._a, 0.0f);
    EXPECT_EQ(axle.rightSd._a, -3.0f);
}

// The implicit terms of one corner: free, the spring rate times the motion's step factor plus
// the damping in use, on the heave, pitch and roll rows and the corner's own row of its column;
// on a stop, the stop's column (1, y, -xl, 1) in place. The residual takes the total force, or
// for a corner on its stop the solver's reaction left in the travel, which goes back to the stop.
TEST(SpringDamper, ImplicitTermsOfAFreeAndAStoppedCorner) {
    Axle axle;
    EomStorage& eom = axle.motion.eom;
    const int i = eom.addCoordinate();
    const int j = eom.addCoordinate();
    axle.rightSd.setCoordinate(i);
    axle.leftSd.setCoordinate(j);
    axle.rightSd._x = -0.1f;
    axle.leftSd._x = -0.4f;
    for (SpringDamper* sd : {&axle.rightSd, &axle.leftSd}) {
        sd->checkStops();
        sd->commitStops();
    }
    ASSERT_EQ(axle.rightSd.getStopState(), 0);
    ASSERT_EQ(axle.leftSd.getStopState(), 1);
    axle.motion.implicitStepFactor = 0.02f;
    eom.iteration[j][j] = 7.0f;  // a stop's column is set, not added to
    axle.rightSd.implicitJacobian();
    axle.leftSd.implicitJacobian();
    // Heave row 2, pitch 3, roll 4; the axle at y = -4 ft, the right mount at xl = 2.5 ft.
    const double g = 0.02 * 2400.0 + axle.rightSd.getDampingInUse();
    const auto& jacobian = eom.iteration;
    EXPECT_NEAR(jacobian[2][i], g, 1e-4);
    EXPECT_NEAR(jacobian[3][i], -4.0 * g, 1e-3);
    EXPECT_NEAR(jacobian[4][i], -2.5 * g, 1e-3);
    EXPECT_NEAR(jacobian[i][i], g, 1e-4);
    EXPECT_EQ(jacobian[2][j], 1.0f);
    EXPECT_EQ(jacobian[3][j], -4.0f);
    EXPECT_EQ(jacobian[4][j], 2.5f);
    EXPECT_EQ(jacobian[j][j], 1.0f);

    axle.rightSd._force = -240.0f;
    axle.leftSd._x = 15.0f;  // the solver's stop reaction
    axle.rightSd.implicitResidual(true);
    axle.leftSd.implicitResidual(true);
    EXPECT_EQ(axle.leftSd.getForce(), 15.0f);
    EXPECT_EQ(axle.leftSd._x, -0.3f);
    EXPECT_EQ(axle.rightSd._x, -0.1f);
    const float* r = eom.residual;
    EXPECT_FLOAT_EQ(r[2], -240.0f + 15.0f);
    EXPECT_FLOAT_EQ(r[3], -4.0f * -240.0f + -4.0f * 15.0f);
    EXPECT_FLOAT_EQ(r[4], -2.5f * -240.0f + 2.5f * 15.0f);
    EXPECT_FLOAT_EQ(r[i], -240.0f);
    EXPECT_FLOAT_EQ(r[j], 15.0f);
}

// Stops append rows like the wheels do; on a full storage the append raises rather than
// writing past the motion's arrays.
TEST(SpringDamper, StopRowOnAFullStorageRaisesInsteadOfOverrunning) {
    Axle axle;
    EomStorage& eom = axle.motion.eom;
    const int i = eom.addCoordinate();
    for (int k = 0; k < EomStorage::kMaxConstraintRows; ++k)
        eom.appendRow(RowKind::Normal);
    axle.rightSd._x = -0.4f;
    axle.rightSd.checkStops();
    axle.rightSd.commitStops();
    EXPECT_EQ(thrownText([&] { axle.rightSd.addForces(i); }), "EomStorage::appendRow: Too many constraint rows");
}

TEST(SpringDamper, QuarterAdvanceCutsTheRateThatWouldCarryThePastTheStop) {
    Axle axle(true);
    axle.motion.subStepLength = 0.0f;  // no oscillator step: the cut rate itself remains
    SpringDamper& sd = axle.rightSd;
    ASSERT_TRUE(sd.isQuarterMode());
    const float w0sq = 2400.0f / 2.0f;
    struct Row { float x, v, expectedV; };
    const Row rows[] = {
        {0.05f, 5.0f, std::sqrt((0.1f * 0.1f - 0.05f * 0.05f) * w0sq)},
        {-0.1f, -12.0f, -std::sqrt((0.3f * 0.3f - 0.1f * 0.1f) * w0sq)},
        {-0.1f, -1.0f, -1.0f},
    };
    for (const Row& row : rows) {
        sd._x = row.x;
        sd._v = row.v;
        sd._limitExcess = 0.0f;
        sd.limitDeflection();
        EXPECT_NEAR(sd.getRate(), row.expectedV, 1e-4f) << row.x << " " << row.v;
        EXPECT_NEAR(sd.getLength(), row.x, 1e-6f);
        EXPECT_EQ(sd.getStopState(), 0);
    }
}

TEST(SpringDamper, QuarterAdvanceFollowsTheDampedOscillator) {
    Axle axle(true);
    axle.motion.subStepLength = 0.01f;
    SpringDamper& sd = axle.rightSd;
    sd._quarterNormalForce = 64.348f + 240.0f;  // equilibrium at -0.1 ft
    sd._x = 0.0f;
    sd._v = 0.0f;
    sd.limitDeflection();
    // Reference in double: m = 2, k = 2400, c = 150 (extension, v >= 0), zw = c/4 capped at 0.9 w0.
    const double m = 2.0, k = 2400.0, w0sq = k / m, h = 0.01;
    const double zw = std::min(150.0 / 4.0, 0.9 * std::sqrt(w0sq));  // capped below w0
    const double wd = std::sqrt(w0sq - zw * zw);
    const double d0 = 0.1, b = (d0 * zw) / wd, e1 = std::exp(-zw * h);
    const double x = e1 * (b * std::sin(wd * h) + d0 * std::cos(wd * h)) - 0.1;
    const double v = e1 * ((wd * b - d0 * zw) * std::cos(wd * h) - (wd * d0 + b * zw) * std::sin(wd * h));
    EXPECT_NEAR(sd.getLength(), x, 1e-5);
    EXPECT_NEAR(sd.getRate(), v, 1e-4);
    EXPECT_EQ(sd.getStopState(), 0);
}

TEST(SpringDamper, QuarterAdvanceWithoutSpringStaysFinite) {
    Axle axle(true);
    axle.motion.subStepLength = 0.01f;
    SpringDamper& sd = axle.rightSd;
    sd.setProp(SpringDamper::kSpringRate, 0.0f);
    axle.system.initialize();
    sd._x = -0.1f;
    sd._v = 0.5f;
    sd.limitDeflection();
    EXPECT_TRUE(std::isfinite(sd.getLength()));
    EXPECT_TRUE(std::isfinite(sd.getRate()));
}

TEST(SpringDamper, NegativeNaturalFrequencySquaredThrowsWithAnalyticAdvance) {
    Axle axle;
    axle.motion.integrationType = 2;
    axle.rightSd._x = -0.1f;
    axle.motion.angularVelocity[0] = 10.0f;
    EXPECT_EQ(thrownText([&] { axle.rightSd._update(0.0f); }), "(nothing thrown)");
    axle.motion.angularVelocity[0] = 40.0f;  // 1600 > k/m = 1200
    EXPECT_EQ(thrownText([&] { axle.rightSd._update(0.0f); }), "SpringDamper::_update: omegaSq is negative");
}

// Over a step h the analytic advance adds the travel and rate that the generalized force Q at the
// travel's row gives the corner's damped oscillator starting from rest: Q/k (1 - e^(-zw h)
// (cos wd h + zw/wd sin wd h)) and Q/(m wd) e^(-zw h) sin wd h, with m the half axle mass,
// zw = c/(2m) and wd = sqrt(k/m - zw^2); checked in double precision from those formulas.
TEST(SpringDamper, AnalyticAdvanceAddsTheDampedStepResponseOfTheRowsForce) {
    const struct {
        double h;  // s
        double q;  // lb
    } cases[] = {{0.01, 50.0}, {0.05, 50.0}, {0.02, -120.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        Axle axle;
        axle.motion.integrationType = 2;
        axle.motion.subStepLength = float(c.h);
        const int i = axle.motion.eom.addCoordinate();
        SpringDamper& sd = axle.rightSd;
        sd.setDampingPairs(40.0f, 40.0f, 40.0f, 40.0f);
        ASSERT_FLOAT_EQ(axle.system.getHalfMass(), 2.0f);  // half the 4 slug axle
        sd._x = -0.1f;
        sd._v = 0.2f;
        sd._update(0.0f);
        axle.motion.eom.baseForces[i] = float(c.q);
        sd.analyticAdvance(i);
        const double m = 2.0, k = 2400.0, damping = 40.0;
        const double zw = damping / (2.0 * m);
        const double wd = std::sqrt(k / m - zw * zw);
        const double e1 = std::exp(-zw * c.h);
        const double dx = c.q / k * (1.0 - e1 * (std::cos(wd * c.h) + zw / wd * std::sin(wd * c.h)));
        const double dv = c.q / (m * wd) * e1 * std::sin(wd * c.h);
        EXPECT_NEAR(sd.getLength(), -0.1 + dx, 1e-6);
        EXPECT_NEAR(sd.getRate(), 0.2 + dv, 1e-5);
    }
}

TEST(SpringDamper, AnalyticAdvanceOfZeroStepLeavesTheTravelAndHoldsStops) {
    Axle axle;
    axle.motion.integrationType = 2;
    axle.motion.subStepLength = 0.0f;
    const int i = axle.motion.eom.addCoordinate();
    SpringDamper& sd = axle.rightSd;
    sd._x = -0.1f;
    sd._v = 0.2f;
    sd._update(0.0f);
    axle.motion.eom.baseForces[i] = 50.0f;
    sd.analyticAdvance(i);
    EXPECT_FLOAT_EQ(sd.getLength(), -0.1f);
    EXPECT_FLOAT_EQ(sd.getRate(), 0.2f);

    sd._x = -0.5f;
    sd.checkStops();
    sd.analyticAdvance(i);
    EXPECT_FLOAT_EQ(sd.getLength(), -0.3f);
    EXPECT_EQ(sd.getRate(), 0.0f);
}

TEST(SuspensionSystem, AntiRollBarForceMovesLeftUpAndRightDownBySameAmount) {
    Axle axle;
    AntiRollBar bar;
    axle.system.setAntiRollBar(&bar);
    EXPECT_EQ(bar.getSuspension(), &axle.system);
    axle.rightSd._x = -0.1f;
    axle.leftSd._x = -0.05f;
    axle.system._updatePosition();
    EXPECT_FLOAT_EQ(bar.getDeflection(), 0.05f);
    axle.system.updateContactVelocity();
    EXPECT_FLOAT_EQ(axle.leftSd.getForce(), -0.05f * 2400.0f + bar.getForce());
    EXPECT_FLOAT_EQ(axle.rightSd.getForce(), -0.1f * 2400.0f - bar.getForce());
    EXPECT_GT(bar.getForce(), 0.0f);
}

// In quarter mode nothing else writes the corner force: adding the bar force to it every step
// made it grow without bound.
TEST(SuspensionSystem, QuarterModeForceHoldsTheBarForceInsteadOfAccumulating) {
    Axle axle(true);
    AntiRollBar bar;
    axle.system.setAntiRollBar(&bar);
    axle.rightSd._x = -0.1f;
    axle.leftSd._x = -0.05f;
    for (int step = 0; step < 3; ++step) {
        axle.system._updatePosition();
        axle.system.updateContactVelocity();
    }
    EXPECT_FLOAT_EQ(axle.leftSd.getForce(), bar.getForce());
    EXPECT_FLOAT_EQ(axle.rightSd.getForce(), -bar.getForce());
}

TEST(SuspensionSystem, AxleWithoutSpringDampersRidesOnTheTiresAndIgnoresTheBar) {
    CarMotionState motion;
    Wheel rightWheel, leftWheel;
    WheelAssembly right(&rightWheel, nullptr), left(&leftWheel, nullptr);
    SuspensionSystem system(&right, &left);
    right.bindQuarterSuspension(&system);
    left.bindQuarterSuspension(&system);
    AntiRollBar bar;
    system.setAntiRollBar(&bar);
    system.setProp(SuspensionSystem::kAxleHeight, 1.3f);
    rightWheel._tire.loadedRadius = 1.2f;
    for (Wheel* w : {&rightWheel, &leftWheel})
        w->setProp(Wheel::kCompressionLimit, 0.3f);
    system.initialize();
    EXPECT_NEAR(system.getRideHeight(), 0.1f, 1e-6f);
    system._updatePosition();
    system.updateContactVelocity();
    EXPECT_EQ(bar.getDeflection(), 0.0f);
    EXPECT_EQ(bar.getForce(), 0.0f);
    EXPECT_FALSE(system.addConstraints());
    EXPECT_EQ(system.getProp(7), 0.0f);
}

TEST(WheelAssembly, CamberFromTravelSteerAndSide) {
    Axle axle;
    // All properties 0: camber 0 whatever the travel and steer.
    axle.rightSd._x = -0.2f;
    axle.rightWheel._steer = 0.1f;
    axle.right.updateCamber();
    EXPECT_EQ(axle.rightWheel._camber, 0.0f);

    struct Row { float travel; float expectedRight; };
    const Row rows[] = {{0.0f, 0.02f}, {-0.1f, 0.02f + 0.05f}, {0.5f, 0.02f - 0.05f}, {-0.9f, 0.02f + 0.15f}};
    for (Wheel* w : {&axle.rightWheel, &axle.leftWheel}) {
        w->_camberSlope = 0.5f;
        w->_staticCamber = -0.02f;
        w->_steer = 0.0f;
    }
    for (const Row& row : rows) {
        axle.rightSd._x = row.travel;
        axle.leftSd._x = row.travel;
        axle.right.updateCamber();
        axle.left.updateCamber();
        // Travel clamped to [-0.3, 0.1]; the right wheel's slope is negated.
        EXPECT_NEAR(axle.rightWheel._camber, row.expectedRight, 1e-6f) << row.travel;
        EXPECT_NEAR(axle.leftWheel._camber, 0.04f - row.expectedRight, 1e-6f) << row.travel;
    }
    axle.rightSd._x = 0.0f;
    axle.rightWheel._steer = 0.3f;
    axle.rightWheel._toeOffset = 0.1f;
    axle.rightWheel._steerInclinationSlope = 0.2f;
    axle.right.updateCamber();
    EXPECT_NEAR(axle.rightWheel._camber, 0.02f + 0.2f * 0.2f, 1e-6f);
    // The camber offset set as property 13 is taken off the camber; the toe offset set as
    // property 12 is taken off the steer that the inclination turns into camber.
    axle.rightWheel.setProp(Wheel::kCamberOffset, 0.03f);
    axle.rightWheel.setProp(Wheel::kToeOffset, 0.05f);
    axle.right.updateCamber();
    EXPECT_NEAR(axle.rightWheel._camber, 0.02f - 0.03f + (0.3f - 0.05f) * 0.2f, 1e-6f);

    Wheel bare;
    bare._camberSlope = 0.5f;
    bare._camberReferenceTravel = 0.1f;
    WheelAssembly noSpring(&bare, nullptr);
    noSpring.updateCamber();
    EXPECT_NEAR(bare._camber, -0.05f, 1e-7f);
}

// The bar attached to an independent rear axle of the Axle fixture (axle at y = -4 ft, height
// 1.2 ft, travels at the extension limit 0.1 ft), its travel coordinates 6 and 7.
struct BarAxle : Axle {
    WheelieBar* bar = nullptr;
    int i = 0, j = 0;
    explicit BarAxle(bool independent = true) : Axle(!independent) {
        i = motion.eom.addCoordinate();
        j = motion.eom.addCoordinate();
        rightSd.setCoordinate(i);
        leftSd.setCoordinate(j);
        auto owned = std::make_unique<WheelieBar>();
        bar = owned.get();
        attach(std::move(owned), independent);
    }
    void attach(std::unique_ptr<WheelieBar> owned, bool independent) {
        if (independent) {
            // The system owns the bar and forwards its passes; the axle kind is the
            // independent variant's, which tells the bar before attaching.
            system.attachWheelieBar(std::move(owned));
            bar->attach(&system, &motion, true);
        } else {
            // The quarter axle's bar: no travel coordinates.
            owned->attach(&system, &motion, false);
            bar = owned.release();
            quarterBar.reset(bar);
        }
    }
    // Nose up by `angle` (rad) about the body x axis, the reference point at height z.
    void pitch(float angle, float z) {
        const float c = std::cos(angle), s = std::sin(angle);
        const float r[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                motion.bodyToWorld[a][b] = r[a][b];
                motion.worldToBody[b][a] = r[a][b];
            }
        motion.position[2] = z;
    }
    std::unique_ptr<WheelieBar> quarterBar;
};

TEST(WheelieBar, LevelCarKeepsTheBarWheelsOffTheGround) {
    BarAxle axle;
    EXPECT_EQ(axle.bar->getWheelCount(), 2);
    for (int w = 0; w < 2; ++w) {
        const WheelieBar::BarWheel& bw = axle.bar->getWheel(w);
        EXPECT_FLOAT_EQ(bw.r[1], -4.0f - 6.08f);
        EXPECT_FLOAT_EQ(bw.r[2], 1.2f - 0.933f - 0.1f);
        EXPECT_GT(bw.world[2], 0.0f);
    }
    EXPECT_FLOAT_EQ(axle.bar->getWheel(0).r[0], 0.5f);
    EXPECT_FLOAT_EQ(axle.bar->getWheel(1).r[0], -0.5f);
    axle.system._updatePosition();
    EXPECT_FALSE(axle.system.addConstraints());
    axle.system._updateForces(axle.i, axle.j);
    EXPECT_EQ(axle.motion.eom.getConstraintCount(), 0);
    EXPECT_EQ(axle.system.getWheelieBarForce(), 0.0f);
    EXPECT_FLOAT_EQ(axle.system.getWheelieBarHeight(), 1.2f - 0.933f - 0.1f);
}

TEST(WheelieBar, PitchedCarGetsNormalAndSidewaysRowsFromFirstPrinciples) {
    struct Row { bool independent; int count; };
    const Row rows[] = {{true, 2}, {false, 2}, {true, 1}};
    for (const Row& row : rows) {
        BarAxle axle(row.independent);
        if (row.count == 1)
            axle.bar->setProp(WheelieBar::kWheelCount, 0.0f);
        const float angle = 0.2f;
        axle.pitch(angle, 1.0f);  // the bar wheels, 10 ft behind, go below the ground
        axle.bar->updatePosition();
        const WheelieBar::BarWheel& bw = axle.bar->getWheel(0);
        ASSERT_GT(bw.penetration, 0.0f);
        EXPECT_NEAR(bw.world[2], 1.0f + bw.r[1] * std::sin(angle) + bw.r[2] * std::cos(angle), 1e-5f);
        EXPECT_TRUE(axle.bar->addConstraints());
        axle.motion.eom.clearConstraintRows();
        axle.bar->addForceRows();
        EomStorage& eom = axle.motion.eom;
        // A normal row per wheel, then one sideways row for the whole bar.
        ASSERT_EQ(eom.getConstraintCount(), row.count + 1);
        const double s = std::sin(angle), c = std::cos(angle);
        const double x = row.count == 2 ? 0.5 : 0.0, y = bw.r[1], z = bw.r[2];
        const double p = -6.08;
        // Normal n = (0, s, c), sideways t = (1, 0, 0), both in body axes. On an independent
        // axle the bar hangs from the axle's middle, so it rises by half of each corner's travel.
        const double normal[8] = {0.0, -s, row.independent ? 0.0 : -c,
                                  row.independent ? z * s - p * c : z * s - y * c, x * c, -x * s,
                                  row.independent ? 0.5 * c : 0.0, row.independent ? 0.5 * c : 0.0};
        const double sideways[8] = {-1.0, 0.0, 0.0, 0.0, -z, y, 0.0, 0.0};
        EXPECT_EQ(bw.normalRow, 8);
        EXPECT_EQ(bw.tangentialRow, 8 + row.count);
        EXPECT_EQ(axle.bar->getWheel(row.count - 1).tangentialRow, 8 + row.count);
        for (int k = 0; k < 8; ++k) {
            EXPECT_NEAR(eom.work()[bw.normalRow][k], normal[k], 1e-5) << k;
            EXPECT_NEAR(eom.work()[k][bw.normalRow], normal[k], 1e-5) << k;
            EXPECT_NEAR(eom.work()[bw.tangentialRow][k], sideways[k], 1e-5) << k;
        }
        const auto& record = eom.rowRecord(bw.normalRow);
        EXPECT_NEAR(record.momentArm[0], y * c - z * s, 1e-5);
        EXPECT_NEAR(record.momentArm[1], -x * c, 1e-5);
        EXPECT_NEAR(record.momentArm[2], x * s, 1e-5);
        EXPECT_NEAR(record.suspensionComponents[0], row.independent ? -0.5 * c : 0.0, 1e-6);
    }
}

// The bar's rows go through the same checked append as the wheels' and the stops': a bar
// touching down with the storage full raises instead of writing past it.
TEST(WheelieBar, RowOnAFullStorageRaisesInsteadOfOverrunning) {
    BarAxle axle;
    axle.pitch(0.2f, 1.0f);
    axle.bar->updatePosition();
    ASSERT_TRUE(axle.bar->addConstraints());
    EomStorage& eom = axle.motion.eom;
    eom.clearConstraintRows();
    for (int k = 0; k < EomStorage::kMaxConstraintRows; ++k)
        eom.appendRow(RowKind::Normal);
    EXPECT_EQ(thrownText([&] { axle.bar->addForceRows(); }), "EomStorage::appendRow: Too many constraint rows");
    EXPECT_EQ(eom.getConstraintCount(), EomStorage::kMaxConstraintRows);
}

TEST(WheelieBar, ContactHeldUntilTheNormalForceIsNoLongerPositive) {
    BarAxle axle;
    axle.pitch(0.2f, 1.0f);
    axle.system._updatePosition();
    axle.system.addConstraints();
    // The bar wheel rises above the ground: still held while the solve pushes.
    axle.pitch(0.0f, 0.0f);
    axle.system._updatePosition();
    axle.motion.eom.clearConstraintRows();
    axle.system._updateForces(axle.i, axle.j);
    const WheelieBar::BarWheel& bw = axle.bar->getWheel(0);
    const WheelieBar::BarWheel& second = axle.bar->getWheel(1);
    ASSERT_GE(bw.normalRow, 0);
    axle.motion.eom.solution[bw.normalRow] = 50.0f;
    axle.motion.eom.solution[bw.tangentialRow] = -900.0f;  // no friction limit sideways
    axle.motion.eom.solution[second.normalRow] = 40.0f;
    axle.system._updateNormalAccn(axle.i, axle.j);
    EXPECT_EQ(axle.system.getWheelieBarForce(), 50.0f);
    EXPECT_FALSE(axle.system.removeConstraints());
    EXPECT_EQ(bw.tangentialForce, -450.0f);  // the bar's one sideways force, shared
    axle.motion.eom.solution[bw.normalRow] = 0.0f;
    axle.system._updateNormalAccn(axle.i, axle.j);
    EXPECT_TRUE(axle.system.removeConstraints());
    EXPECT_EQ(bw.state, 0);
    EXPECT_EQ(second.state, 1);
    EXPECT_EQ(bw.tangentialForce, 0.0f);
}

// The two bar wheels sit on one line across the car, so their sideways velocities are the same:
// a sideways row for each made two equal rows, and the constraint solve stopped converging. The
// bar writes one sideways row (at its touching wheels' mean position), and none while the car
// motion already holds the whole car across. The rows it writes are independent: their Gram
// determinant is well away from 0.
TEST(WheelieBar, TwoTouchingWheelsGiveIndependentRowsWithOneSidewaysRow) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held across" : "free");
        BarAxle axle;
        axle.motion.lateralHeld = held;
        // Pitched and rolled, so that the two wheels' sideways rows would differ by rounding only.
        axle.pitch(0.2f, 1.0f);
        const float roll = 0.01f;
        const float c = std::cos(roll), s = std::sin(roll);
        for (int a = 0; a < 3; ++a) {
            const float x = axle.motion.bodyToWorld[a][0], z = axle.motion.bodyToWorld[a][2];
            axle.motion.bodyToWorld[a][0] = c * x - s * z;
            axle.motion.bodyToWorld[a][2] = s * x + c * z;
        }
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                axle.motion.worldToBody[b][a] = axle.motion.bodyToWorld[a][b];
        axle.bar->updatePosition();
        ASSERT_GT(axle.bar->getWheel(0).penetration, 0.0f);
        ASSERT_GT(axle.bar->getWheel(1).penetration, 0.0f);
        ASSERT_TRUE(axle.bar->addConstraints());
        EomStorage& eom = axle.motion.eom;
        eom.clearConstraintRows();
        axle.bar->addForceRows();
        const int rows = eom.getConstraintCount();
        ASSERT_EQ(rows, held ? 2 : 3);
        EXPECT_EQ(axle.bar->getWheel(0).tangentialRow, held ? -1 : 10);
        // The Gram matrix of the rows over the eight coordinates, scaled to unit diagonal.
        double g[3][3] = {};
        for (int a = 0; a < rows; ++a)
            for (int b = 0; b < rows; ++b)
                for (int k = 0; k < 8; ++k)
                    g[a][b] += double(eom.work()[8 + a][k]) * eom.work()[8 + b][k];
        double scaled[3][3] = {};
        for (int a = 0; a < rows; ++a)
            for (int b = 0; b < rows; ++b)
                scaled[a][b] = g[a][b] / std::sqrt(g[a][a] * g[b][b]);
        const double det = rows == 2 ? scaled[0][0] * scaled[1][1] - scaled[0][1] * scaled[1][0]
                                     : scaled[0][0] * (scaled[1][1] * scaled[2][2] - scaled[1][2] * scaled[2][1]) -
                                           scaled[0][1] * (scaled[1][0] * scaled[2][2] - scaled[1][2] * scaled[2][0]) +
                                           scaled[0][2] * (scaled[1][0] * scaled[2][1] - scaled[1][1] * scaled[2][0]);
        EXPECT_GT(det, 1e-3);
        // The sideways force is shared by the touching wheels.
        if (!held) {
            eom.solution[axle.bar->getWheel(0).normalRow] = 10.0f;
            eom.solution[axle.bar->getWheel(1).normalRow] = 10.0f;
            eom.solution[10] = 60.0f;
            axle.bar->readSolution();
            EXPECT_EQ(axle.bar->getWheel(0).tangentialForce, 30.0f);
            EXPECT_EQ(axle.bar->getWheel(1).tangentialForce, 30.0f);
        }
    }
}

// The bar's rows hold a touching wheel's acceleration into the ground at 0, not its speed: a
// wheel that touched down falling kept sinking at that speed, and one that touched down while
// already rising (a car placed with its bar in the ground) was held rising and pushed the car up
// for as long as it fell. A touch-down now ends in an impact that stops the wheel's motion into
// the ground without adding energy, and a rising wheel is neither caught nor held.
TEST(WheelieBar, TouchDownStopsTheWheelFallingAndARisingWheelIsNotHeld) {
    BarAxle axle;
    axle.bar->setProp(WheelieBar::kWheelCount, 0.0f);  // one wheel on the centre line
    axle.pitch(0.2f, 1.0f);
    const float mass = 60.0f, inertia[3] = {400.0f, 150.0f, 500.0f};
    const float inverseInertia[3] = {1.0f / inertia[0], 1.0f / inertia[1], 1.0f / inertia[2]};
    float v[3] = {0.0f, 10.0f, -4.0f}, w[3] = {0.3f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        axle.motion.linearVelocity[k] = v[k];
        axle.motion.angularVelocity[k] = w[k];
    }
    axle.system._updatePosition();
    axle.system.updateContactVelocity();
    const WheelieBar::BarWheel& bw = axle.bar->getWheel(0);
    const auto normalSpeed = [&] {
        float spin[3] = {w[1] * bw.r[2] - w[2] * bw.r[1], w[2] * bw.r[0] - w[0] * bw.r[2],
                         w[0] * bw.r[1] - w[1] * bw.r[0]};
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
            sum += (v[k] + spin[k]) * bw.rowN[k];
        return sum + bw.u * bw.rowN[2];
    };
    const auto energy = [&] {
        float e = mass * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int k = 0; k < 3; ++k)
            e += inertia[k] * w[k] * w[k];
        return 0.5f * e;
    };
    ASSERT_LT(normalSpeed(), -1.0f);
    ASSERT_TRUE(axle.bar->addConstraints());
    const float before = energy();
    EXPECT_TRUE(axle.bar->stopTouchdowns(1.0f / mass, inverseInertia, v, w));
    EXPECT_NEAR(normalSpeed(), 0.0f, 1e-4f);
    EXPECT_LT(energy(), before);
    // The impact acts along the ground normal only: the velocity's change lies along it.
    const float change[3] = {v[0], v[1] - 10.0f, v[2] + 4.0f};
    EXPECT_NEAR(change[1] * bw.rowN[2] - change[2] * bw.rowN[1], 0.0f, 1e-4f);
    EXPECT_EQ(change[0], 0.0f);
    // Settled: the next resolution leaves the velocities alone.
    const float settled = v[2];
    EXPECT_FALSE(axle.bar->stopTouchdowns(1.0f / mass, inverseInertia, v, w));
    EXPECT_EQ(v[2], settled);

    // A wheel in the ground but rising is not caught.
    BarAxle rising;
    rising.pitch(0.2f, 1.0f);
    rising.motion.linearVelocity[2] = 2.0f;
    rising.system._updatePosition();
    rising.system.updateContactVelocity();
    ASSERT_GT(rising.bar->getWheel(0).penetration, 0.0f);
    EXPECT_FALSE(rising.bar->addConstraints());
    // A touching wheel that has risen above the ground and still rises has left it, whatever
    // the last solve's push.
    rising.motion.linearVelocity[2] = -2.0f;
    rising.system.updateContactVelocity();
    ASSERT_TRUE(rising.bar->addConstraints());
    rising.motion.eom.clearConstraintRows();
    rising.bar->addForceRows();
    rising.motion.eom.solution[rising.bar->getWheel(0).normalRow] = 300.0f;
    rising.motion.eom.solution[rising.bar->getWheel(1).normalRow] = 300.0f;
    rising.bar->readSolution();
    rising.pitch(0.0f, 1.0f);
    rising.motion.linearVelocity[2] = 2.0f;
    rising.system._updatePosition();
    rising.system.updateContactVelocity();
    ASSERT_LT(rising.bar->getWheel(0).penetration, 0.0f);
    EXPECT_TRUE(rising.bar->removeConstraints());
    EXPECT_EQ(rising.bar->getWheel(0).state, 0);
    EXPECT_EQ(rising.bar->getWheel(1).state, 0);
}

// The car motion runs the add and the release passes back to back before solving: a bar wheel
// touching down must come out of that pair still in contact, or it never gets a row to push with
// and the car goes over backwards.
TEST(WheelieBar, TouchDownSurvivesTheReleasePassOfTheSamePass) {
    BarAxle axle;
    axle.pitch(0.2f, 1.0f);
    axle.system._updatePosition();
    EXPECT_TRUE(axle.system.addConstraints());
    EXPECT_FALSE(axle.system.removeConstraints());
    const WheelieBar::BarWheel& bw = axle.bar->getWheel(0);
    EXPECT_EQ(bw.state, 1);
    axle.motion.eom.clearConstraintRows();
    axle.system._updateForces(axle.i, axle.j);
    ASSERT_GE(bw.normalRow, 0);
    // Once a solve has given it no push, the next release pass lets it go.
    axle.motion.eom.solution[bw.normalRow] = 0.0f;
    axle.motion.eom.solution[axle.bar->getWheel(1).normalRow] = 0.0f;
    axle.system._updateNormalAccn(axle.i, axle.j);
    EXPECT_TRUE(axle.system.removeConstraints());
    EXPECT_EQ(bw.state, 0);
}

TEST(WheelieBar, CornerOnItsStopDoesNotCoupleWithTheBar) {
    BarAxle axle;
    axle.rightSd._v = 0.4f;
    axle.leftSd._v = 0.2f;
    axle.system.updateContactVelocity();
    EXPECT_FLOAT_EQ(axle.bar->getWheel(0).u, -0.3f);
    axle.rightSd._x = 0.5f;
    axle.rightSd.checkStops();
    axle.rightSd.commitStops();
    axle.rightSd._v = 0.4f;
    axle.system.updateContactVelocity();
    EXPECT_FLOAT_EQ(axle.bar->getWheel(0).u, -0.1f);

    axle.pitch(0.2f, 1.0f);
    axle.system._updatePosition();
    axle.system.addConstraints();
    axle.motion.eom.clearConstraintRows();
    axle.bar->addForceRows();
    const auto& record = axle.motion.eom.rowRecord(axle.bar->getWheel(0).normalRow);
    EXPECT_EQ(record.suspensionComponents[0], 0.0f);
    EXPECT_NEAR(record.suspensionComponents[1], -0.5f * std::cos(0.2f), 1e-6f);
}

// The car attaches the bar before its set-up writes the bar's offset and wheel spacing; the
// wheels kept the defaults' positions while the bar length assumed the car's own offset.
TEST(WheelieBar, WheelPositionsFollowPropertiesSetAfterAttachInsteadOfTheDefaults) {
    BarAxle axle;
    axle.bar->setProp(WheelieBar::kPosition, -7.5f);
    axle.bar->setProp(WheelieBar::kWheelDistance, 1.6f);
    EXPECT_FLOAT_EQ(axle.bar->getWheel(0).r[1], -11.5f);
    EXPECT_FLOAT_EQ(axle.bar->getWheel(0).r[0], 0.8f);
    EXPECT_FLOAT_EQ(axle.bar->getWheel(1).r[0], -0.8f);
    axle.bar->setProp(WheelieBar::kWheelCount, 0.0f);
    EXPECT_EQ(axle.bar->getWheelCount(), 1);
    EXPECT_FLOAT_EQ(axle.bar->getWheel(0).r[0], 0.0f);
    EXPECT_EQ(thrownText([&] { axle.bar->setProp(5, 1.0f); }), "WheelieBar::setProp: Unknown property");
    EXPECT_FLOAT_EQ(axle.bar->getProp(WheelieBar::kPosition), -7.5f);
}

// The suspension system owns the bar it keeps; a bar given later replaced it and leaked it.
TEST(WheelieBar, ReplacedBarIsDeletedInsteadOfLeaked) {
    struct TrackedBar : WheelieBar {
        bool* deleted;
        explicit TrackedBar(bool* flag) : deleted(flag) {}
        ~TrackedBar() override { *deleted = true; }
    };
    bool firstDeleted = false, secondDeleted = false;  // outlive the axle that deletes the bars
    Axle axle;
    EXPECT_EQ(axle.system.getWheelieBarHeight(), 99.0f);
    axle.system.attachWheelieBar(std::make_unique<TrackedBar>(&firstDeleted));
    axle.system.attachWheelieBar(std::make_unique<TrackedBar>(&secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    {
        Axle other;
        other.system.attachWheelieBar(std::make_unique<TrackedBar>(&secondDeleted));
    }
    EXPECT_TRUE(secondDeleted);
}

} // namespace

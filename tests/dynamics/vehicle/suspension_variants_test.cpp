// The axle models: the independent axle's coordinates and mass terms, the quarter axle's
// quarter-mass forces, and the axle without spring-dampers.

#include "dynamics/core/car_motion_state.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_variants.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "dynamics/vehicle/wheelie_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using VykDynamics::MotionModels::CarMotionState;
using VykDynamics::VehicleSubSystems::IndSuspensionSystem;
using VykDynamics::VehicleSubSystems::IQSSuspensionSystem;
using VykDynamics::VehicleSubSystems::NSDSuspensionSystem;
using VykDynamics::VehicleSubSystems::SpringDamper;
using VykDynamics::VehicleSubSystems::SuspensionSystem;
using VykDynamics::VehicleSubSystems::Wheel;
using VykDynamics::VehicleSubSystems::WheelAssembly;
using VykDynamics::VehicleSubSystems::WheelieBar;

template <class System>
struct VariantAxle {
    CarMotionState motion;
    Wheel rightWheel, leftWheel;
    SpringDamper rightSd, leftSd;
    WheelAssembly right, left;
    System system{&right, &left};

    explicit VariantAxle(bool springDampers = true)
        : right(&rightWheel, springDampers ? &rightSd : nullptr), left(&leftWheel, springDampers ? &leftSd : nullptr) {
        system.setMotion(&motion);
        system.setProp(SuspensionSystem::kUnsprungMass, 4.0f);
        system.setProp(SuspensionSystem::kTrackWidth, 5.0f);
        system.setProp(SuspensionSystem::kAxlePosition, -4.0f);
        system.setProp(SuspensionSystem::kAxleHeight, 1.2f);
        for (SpringDamper* sd : {&rightSd, &leftSd}) {
            sd->setProp(SpringDamper::kSpringRate, 2400.0f);
            sd->setProp(SpringDamper::kCompressionLimit, -0.3f);
            sd->setProp(SpringDamper::kExtensionLimit, 0.1f);
        }
        for (Wheel* w : {&rightWheel, &leftWheel}) {
            w->_tire.loadedRadius = 1.1f;
            w->setProp(Wheel::kCompressionLimit, 0.3f);
        }
    }
};

TEST(IndSuspensionSystem, TakesTwoTravelCoordinatesOnce) {
    VariantAxle<IndSuspensionSystem> axle;
    for (WheelAssembly* a : {&axle.right, &axle.left})
        a->bindIndependentSuspension(&axle.system);
    axle.system.setMotion(&axle.motion);
    EXPECT_EQ(axle.system.getRightCoordinate(), 6);
    EXPECT_EQ(axle.system.getLeftCoordinate(), 7);
    EXPECT_EQ(axle.rightSd.getCoordinate(), 6);
    EXPECT_EQ(axle.leftSd.getCoordinate(), 7);
    EXPECT_EQ(axle.motion.eom.getCoordinateCount(), 8);
}

TEST(IndSuspensionSystem, MassTermsAreThoseOfTwoPointMassesBelowTheMounts) {
    // Corners of m/2 at (±t, y, -(h - z)): their inertias about the body axes and the first
    // moment, from first principles.
    VariantAxle<IndSuspensionSystem> axle;
    for (WheelAssembly* a : {&axle.right, &axle.left})
        a->bindIndependentSuspension(&axle.system);
    axle.system.initialize();
    axle.rightSd._x = -0.1f;
    axle.leftSd._x = 0.05f;
    axle.system._updatePosition();
    const double m = 4.0, t = 2.5, y = -4.0, h = 1.2;
    const double depth[2] = {h + 0.1, h - 0.05};
    double about[3] = {}, moment = 0.0;
    for (const double d : depth) {
        about[0] += m / 2 * (y * y + d * d);
        about[1] += m / 2 * (t * t + d * d);
        about[2] += m / 2 * (t * t + y * y);
        moment += m / 2 * d;
    }
    const auto& terms = axle.system.getTerms();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(terms.J[k], about[k], 1e-4) << k;
    EXPECT_NEAR(terms.firstMoment, moment, 1e-5);
    EXPECT_NEAR(terms.J[4], moment * y, 1e-4);
    EXPECT_NEAR(terms.clearance[0], depth[0], 1e-6);
    EXPECT_NEAR(terms.clearance[1], depth[1], 1e-6);
    EXPECT_NEAR(terms.D, about[0] - about[1], 1e-4);
}

TEST(IQSSuspensionSystem, LevelCarAtRestLoadsEachQuarterMassWithItsWeight) {
    VariantAxle<IQSSuspensionSystem> axle;
    for (WheelAssembly* a : {&axle.right, &axle.left})
        a->bindQuarterSuspension(&axle.system);
    axle.system.initialize();
    axle.system.limitDeflection();
    EXPECT_FLOAT_EQ(axle.rightSd._quarterInertialForce, 32.174f * 2.0f);
    EXPECT_FLOAT_EQ(axle.leftSd._quarterInertialForce, 32.174f * 2.0f);
    // A yaw rate with a roll acceleration loads the corners differently, by the lever t.
    axle.motion.angularVelocity[2] = 0.5f;
    axle.motion.angularVelocity[0] = 0.2f;
    axle.system.limitDeflection();
    EXPECT_NEAR(axle.rightSd._quarterInertialForce - axle.leftSd._quarterInertialForce,
                2.0 * 0.5 * 0.2 * 2.5 * 2.0, 1e-3);
    // A reset puts the travels at 0 and the vertical inertia at h² m.
    axle.system.reset();
    EXPECT_EQ(axle.rightSd.getLength(), 0.0f);
    EXPECT_NEAR(axle.system.getTerms().firstMoment, 1.2 * 4.0, 1e-6);
}

TEST(NSDSuspensionSystem, TiresAloneCarryTheAxleAndTheBarHangsFromTheAxle) {
    VariantAxle<NSDSuspensionSystem> axle(false);
    for (WheelAssembly* a : {&axle.right, &axle.left})
        a->bindQuarterSuspension(&axle.system);
    axle.system.initialize();
    EXPECT_NEAR(axle.system.getRideHeight(), 1.2f - 1.1f, 1e-6f);
    auto bar = std::make_unique<WheelieBar>();
    WheelieBar* kept = bar.get();
    axle.system.attachWheelieBar(std::move(bar));
    kept->setProp(WheelieBar::kFirstLength, -0.9f);
    axle.system._updatePosition();
    EXPECT_FLOAT_EQ(axle.system.getWheelieBarHeight(), 1.2f - 0.9f);
    EXPECT_FALSE(axle.system.limitDeflection());
}

// The implicit terms of an independent axle. Each corner is a point mass m/2 whose vertical
// velocity is heave + y·(pitch rate) - side·(roll rate) - its travel rate, so its coupling with
// the body rows is m/2·(-1, -y, side) and m/2 on its own diagonal; a free corner's spring-damper
// adds its column on top, a corner on its stop has its column set to the stop's (1, y, side, 1).
// The residual of a corner is m/2 times its travel acceleration less m/2 times the inertial and
// gravity acceleration of the corner: (w_z w_y) y + (w x v)_z + 32.174 R_zz + (w_z w_x)·side -
// (w_x² + w_y²)·(h - travel), then the spring-damper's force.
TEST(IndSuspensionSystem, ImplicitTermsCoupleEachCornerMassWithTheBody) {
    VariantAxle<IndSuspensionSystem> axle;
    for (WheelAssembly* a : {&axle.right, &axle.left})
        a->bindIndependentSuspension(&axle.system);
    axle.system.initialize();
    const int i = axle.system.getRightCoordinate();
    const int j = axle.system.getLeftCoordinate();
    axle.rightSd._x = -0.1f;
    axle.leftSd._x = -0.4f;  // past the compression limit: onto the stop
    for (SpringDamper* sd : {&axle.rightSd, &axle.leftSd}) {
        sd->checkStops();
        sd->commitStops();
    }
    ASSERT_EQ(axle.rightSd.getStopState(), 0);
    ASSERT_EQ(axle.leftSd.getStopState(), 1);
    axle.system._updatePosition();
    CarMotionState& m = axle.motion;
    m.implicitStepFactor = 0.01f;
    auto& jac = m.eom.iteration;
    axle.system.addImplicitJacobian();
    const double half = 2.0, y = -4.0, t = 2.5;
    const double g = 0.01 * 2400.0 + axle.rightSd.getDampingInUse();
    // Coupling rows of both corners.
    const double rightRow[3] = {-half, -half * y, t * half};
    const double leftRow[3] = {-half, -half * y, -t * half};
    for (int b = 0; b < 3; ++b) {
        EXPECT_NEAR(jac[i][2 + b], rightRow[b], 1e-4) << b;
        EXPECT_NEAR(jac[j][2 + b], leftRow[b], 1e-4) << b;
    }
    // The free corner's column: coupling plus the spring-damper's (1, y, -side)·g.
    EXPECT_NEAR(jac[2][i], -half + g, 1e-3);
    EXPECT_NEAR(jac[3][i], -half * y + g * y, 1e-3);
    EXPECT_NEAR(jac[4][i], t * half - g * t, 1e-3);
    EXPECT_NEAR(jac[i][i], half + g, 1e-3);
    // The stopped corner's column is the stop's.
    EXPECT_EQ(jac[2][j], 1.0f);
    EXPECT_EQ(jac[3][j], float(y));
    EXPECT_EQ(jac[4][j], float(t));
    EXPECT_EQ(jac[j][j], 1.0f);

    // Residual, with a rotating, tilted body and the travel accelerations.
    const double w[3] = {0.2, -0.3, 0.5};
    const double tz = 1.5, rzz = std::cos(0.1);
    for (int k = 0; k < 3; ++k)
        m.angularVelocity[k] = float(w[k]);
    m.inertialAcceleration[2] = float(tz);
    m.bodyToWorld[2][2] = float(rzz);
    axle.rightSd._a = 3.0f;
    axle.leftSd._a = -2.0f;
    axle.rightSd._force = -500.0f;
    axle.leftSd._force = 120.0f;
    axle.system.addImplicitResidual(false);
    const double h = 1.2;
    auto expected = [&](double a, double side, double travel, double force) {
        const double inertial = w[2] * w[1] * y + tz + 32.174 * rzz + w[2] * w[0] * side -
                                (w[0] * w[0] + w[1] * w[1]) * (h - travel);
        return half * a - half * inertial + force;
    };
    EXPECT_NEAR(m.eom.residual[i], expected(3.0, t, -0.1, -500.0), 1e-3);
    EXPECT_NEAR(m.eom.residual[j], expected(-2.0, -t, -0.4, 120.0), 1e-3);
    // The body rows take only the spring-dampers' forces.
    EXPECT_NEAR(m.eom.residual[2], -500.0 + 120.0, 1e-3);
    EXPECT_NEAR(m.eom.residual[3], y * (-500.0 + 120.0), 1e-2);
    EXPECT_NEAR(m.eom.residual[4], -t * -500.0 + t * 120.0, 1e-2);
}

} // namespace

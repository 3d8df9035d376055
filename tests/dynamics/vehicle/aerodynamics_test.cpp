// Aerodynamics: air data, the angle factors, the body and front terms, the lifting-line wing with
// its stall and Gurney flap, the assists, the reference drag and the top-fuel wings.

#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/wheel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykDynamics::DynamicsConfig;
using VykDynamics::MotionModels::CarMotionState;
using VykDynamics::VehicleSubSystems::Aerodynamics;
using VykDynamics::VehicleSubSystems::Chassis;
using VykDynamics::VehicleSubSystems::TopFuelAerodynamics;
using VykDynamics::VehicleSubSystems::Wheel;
using VykDynamics::WheelIndex;

constexpr double kPiD = 3.14159265358979323846;

DynamicsConfig aeroConfig(float extraA, float extraB, bool assists) {
    VykScript::DynamicsData data;
    data.steeringLinearity[8] = extraA;
    data.addDownforce = extraB;
    data.intValues[6] = assists ? 1 : 0;
    return DynamicsConfig(data);
}

// A car with aerodynamics on a chassis whose four wheels are on the ground or not.
struct AeroCar {
    CarMotionState motion;
    Chassis chassis;
    Wheel wheels[4];
    Aerodynamics aero;
    explicit AeroCar(const DynamicsConfig& config = aeroConfig(0.0f, 0.0f, false), bool grounded = true)
        : aero(config) {
        chassis.setMotion(&motion);
        chassis.setAerodynamics(&aero);
        chassis.setLateralAssist(0.0f);
        for (int i = 0; i < 4; ++i) {
            wheels[i]._inContact = grounded;
            chassis.setWheel(VykDynamics::wheelAt(i), &wheels[i]);
        }
    }
    void fly(float vx, float vy, float vz) {
        motion.linearVelocity[0] = vx;
        motion.linearVelocity[1] = vy;
        motion.linearVelocity[2] = vz;
        aero.computeAirData();
        aero.computeForces();
    }
};

// The default wing's lift coefficient from first principles (per rad of wing angle of attack).
double defaultWingLift(double eDegrees) {
    const double a0 = 0.12 * 180.0 / kPiD;
    const double ae = 6.0 * 6.0 / (6.0 * 0.89875) * (1.0 + 1.9 * (1.0 / 3.0) / 6.0);
    const double slope = a0 / (a0 / (kPiD * ae) + 1.0);
    const double cl = slope * (eDegrees + 4.0) * kPiD / 180.0;
    return cl > 2.16 ? 2.16 + (eDegrees - 14.0) * -0.2 : cl;
}

TEST(Aerodynamics, AtRestOnlyTheExtraDownforceActs) {
    AeroCar car(aeroConfig(30.0f, 45.0f, false));
    car.fly(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(car.aero.getForce()[0], 0.0f);
    EXPECT_EQ(car.aero.getForce()[1], 0.0f);
    EXPECT_FLOAT_EQ(car.aero.getForce()[2], -75.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(car.aero.getMoment()[i], 0.0f) << i;
}

TEST(Aerodynamics, AngleFactorsFollowTheRamps) {
    const struct { double alphaDeg, lift, drag; } cases[] = {
        {10.0, 1.0, 1.0}, {20.0, 1.0, 1.0}, {40.0, 0.44, 2.6}, {60.0, 0.3, 3.0}};
    for (const auto& c : cases) {
        AeroCar car;
        const double a = c.alphaDeg * kPiD / 180.0;
        car.fly(0.0f, float(100.0 * std::cos(a)), float(100.0 * std::sin(a)));
        EXPECT_NEAR(car.aero.getAngleOfAttack(), a, 1e-5);
        EXPECT_NEAR(car.aero.liftAngleFactor, c.lift, 1e-5) << c.alphaDeg;
        EXPECT_NEAR(car.aero.dragAngleFactor, c.drag, 1e-5) << c.alphaDeg;
    }
}

TEST(Aerodynamics, WingLiftStallsAtTwoPointOneSix) {
    // Straight ahead at 100 ft/s: the rear wing's lift is J x (CL + Gurney) with J = q x 0.6 x area.
    const double q = 0.00118845 * 100.0 * 100.0;
    const double j = q * 0.6 * 6.0 * 0.89875;
    for (const double eDeg : {0.0, 10.0, 19.0, 19.5, 25.0}) {
        AeroCar car;
        Aerodynamics::WingRecord wing;
        wing.angle = float(eDeg * kPiD / 180.0);
        car.aero.setWing(wing);
        car.fly(0.0f, 100.0f, 0.0f);
        const double lift = -car.aero._vecRearForce_B[2];
        EXPECT_NEAR(lift / j, defaultWingLift(eDeg) + 0.0658, 2e-4) << eDeg;
    }
    EXPECT_NEAR(defaultWingLift(19.3), 2.158, 0.01);
    EXPECT_NEAR(defaultWingLift(19.5), 1.06, 0.01);
}

TEST(Aerodynamics, OnlyGurneyCodesTwoToFourAddLift) {
    const struct { int code; double lift; } cases[] = {{1, 0.0}, {2, 0.0574}, {3, 0.0632}, {4, 0.0658}, {5, 0.0}};
    const double q = 0.00118845 * 100.0 * 100.0;
    const double j = q * 0.6 * 6.0 * 0.89875;
    for (const auto& c : cases) {
        AeroCar car;
        Aerodynamics::WingRecord wing;
        wing.gurneyCode = c.code;
        car.aero.setWing(wing);
        car.fly(0.0f, 100.0f, 0.0f);
        EXPECT_NEAR(-car.aero._vecRearForce_B[2] / j - defaultWingLift(12.0), c.lift, 2e-4) << c.code;
        EXPECT_EQ(car.aero.getProp(13), float(c.code));
    }
}

TEST(Aerodynamics, AirborneWithAssistsOnlyDragAlongTheAirspeed) {
    AeroCar car(aeroConfig(0.0f, 0.0f, true), false);
    car.fly(10.0f, 150.0f, 20.0f);
    const float* f = car.aero.getForce();
    const float v = std::sqrt(10.0f * 10.0f + 150.0f * 150.0f + 20.0f * 20.0f);
    const float along = -(f[0] * 10.0f + f[1] * 150.0f + f[2] * 20.0f) / v;
    EXPECT_GT(along, 0.0f);
    EXPECT_NEAR(f[0], -10.0f / v * along, 1e-3f);
    EXPECT_NEAR(f[1], -150.0f / v * along, 1e-3f);
    EXPECT_NEAR(f[2], -20.0f / v * along, 1e-3f);
    // On the ground the same air gives lift and side force too.
    AeroCar grounded(aeroConfig(0.0f, 0.0f, true), true);
    grounded.fly(10.0f, 150.0f, 20.0f);
    EXPECT_GT(std::fabs(grounded.aero.getForce()[0] - f[0]), 1.0f);
}

// The body's side force acts at its centre of pressure, 0.6 of the 10 ft wheelbase behind the
// front axle, 1.5 ft behind the centre of mass (0.45 of it behind the axle): its yaw moment is
// r x F = 1.5 ft x the side force. A car sliding to its right feels the air push its tail left
// and turns its nose into the slide, as a weathervane does.
TEST(Aerodynamics, BodySideForceActsAtTheCentreOfPressureBehindTheCentreOfMass) {
    AeroCar car;
    car.chassis.setProp(Chassis::kWheelbase, 10.0f);
    car.chassis.setProp(Chassis::kFrontAxleFraction, 0.45f);
    car.aero.setBodyParameters(1, 0.0f, 0.4f, 0.6f, 23.1f, 2.0f * static_cast<float>(kPiD));
    car.fly(20.0f, 150.0f, 0.0f);
    const float side = car.aero._vecVehicleForce_B[0];
    EXPECT_LT(side, -100.0f) << "the air pushes the car back to its left";
    EXPECT_NEAR(car.aero._vecVehicleMoment_B[2], 1.5f * side, 1e-3f * std::fabs(side));
    EXPECT_LT(car.aero._vecVehicleMoment_B[2], 0.0f) << "the nose turns right, into the slide";
}

TEST(Aerodynamics, ReferenceDragIsTheDragAtUnitPressure) {
    AeroCar car(aeroConfig(30.0f, 45.0f, true));
    car.aero.computeReferenceDrag();
    // Body 0.4 x 23.1, plus the default wing at 12° with its Gurney flap and end plates.
    const double ae = 6.0 / 0.89875 * (1.0 + 1.9 / 18.0);
    const double cl = defaultWingLift(12.0);
    const double plates = 4.0 * 0.89875 / 3.0 / (6.0 * 0.89875);
    const double cd = cl * cl / (kPiD * ae * 0.85) + 0.01 + 0.0339 + plates * 0.009;
    const double expected = 0.4 * 23.1 + 0.6 * 6.0 * 0.89875 * cd;
    EXPECT_NEAR(car.aero.getReferenceDragArea(), expected, 1e-3);
}

TEST(Aerodynamics, TopFuelWingTableKeepsItsDefaultsAndHalvesTheStall) {
    TopFuelAerodynamics aero(aeroConfig(0.0f, 0.0f, false));
    EXPECT_EQ(aero.getKind(), 1);
    EXPECT_FLOAT_EQ(aero.getWingValue(0, TopFuelAerodynamics::kWingArea), 6.25f);
    EXPECT_FLOAT_EQ(aero.getWingValue(1, TopFuelAerodynamics::kWingArea), 10.42f);
    EXPECT_NEAR(aero.getWingValue(1, TopFuelAerodynamics::kStallAngle), 15.0 * kPiD / 180.0, 1e-6);
    aero.setWingValue(1, TopFuelAerodynamics::kStallAngle, 0.2f);
    EXPECT_FLOAT_EQ(aero.getWingValue(1, TopFuelAerodynamics::kStallAngle), 0.2f);
    EXPECT_EQ(aero.getWingValue(2, 0), 0.0f);
    EXPECT_EQ(aero.getWingValue(0, 10), 0.0f);
    // Straight ahead at q = 1 the rear wing's lift is sin(2 x 6°) x 3 x area x 0.6.
    aero.computeReferenceDrag();
    const double lift = std::sin(12.0 * kPiD / 180.0) * 3.0 * 10.42 * 0.6;
    EXPECT_NEAR(-aero.getWingForce(1)[2], lift, 1e-3);
}

} // namespace

#include "core/error.h"
#include "dynamics/vehicle/engine_torque_model.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using VykDynamics::VehicleSubSystems::EngineTorqueFactor;
using VykDynamics::VehicleSubSystems::EngineTorqueModel;

namespace {

// Full-throttle torque from the curve's definition, in double precision.
double fullThrottle(const EngineTorqueModel::Curve& c, double n) {
    if (n >= c.maximumTorqueRPM) {
        const double w = (n - c.maximumTorqueRPM) / c.deltaRPM10;
        return c.maximumTorque * std::max(0.0, 1.0 - 0.1 * w * w);
    }
    const double z = (n - c.maximumTorqueRPM) / c.maximumTorqueRPM;
    return c.torqueEngine0 + (1.0 - z * z) * (c.maximumTorque - c.torqueEngine0);
}

} // namespace

// The defaults (450 lb·ft at 7000 rpm, 10 % down 1350 rpm above, 250 lb·ft closed-throttle at
// rest, 50 lb·ft motoring, idle 1875 rpm): motoring speed 300 x 1875 / 250 = 2250 rpm.
TEST(EngineTorqueModel, TorqueAtTheCurvesCorners) {
    EngineTorqueModel model;
    model.setup(EngineTorqueModel::Curve(), false);
    EXPECT_FLOAT_EQ(model.getMotoringSpeed(), 2250.0f);
    struct Row { const char* name; bool ignition; float throttle; float speed; float correction; double torque; };
    const Row rows[] = {
        {"ignition off", false, 1.0f, 5000.0f, 1.0f, -50.0},
        {"closed at rest", true, 0.0f, 0.0f, 1.0f, 250.0},
        {"closed at idle", true, 0.0f, 1875.0f, 1.0f, 0.0},
        {"closed at motoring speed", true, 0.0f, 2250.0f, 1.0f, -50.0},
        {"closed above it", true, 0.0f, 6000.0f, 1.0f, -50.0},
        {"full at the peak", true, 1.0f, 7000.0f, 1.0f, 450.0},
        {"full at the peak, hot air", true, 1.0f, 7000.0f, 1.2f, 375.0},
        {"full 10 % down", true, 1.0f, 8350.0f, 1.0f, 405.0},
        {"full in reverse", true, 1.0f, -8350.0f, 1.0f, 405.0},
        // s = 0.5 x 1.2 = 0.6; full 250 + 200 x 0.75 = 400; closed clamps to -50.
        {"half at 3500", true, 0.5f, 3500.0f, 1.0f, -50.0 + 450.0 * 0.6},
        // Above the peak and below full throttle the closed line still blends in:
        // s = 0.75 x 1.1 = 0.825, full 450 x (1 - 0.1 (1000/1350)²), closed -50.
        {"three quarters at 8000", true, 0.75f, 8000.0f, 1.0f,
         -50.0 + (450.0 * (1.0 - 0.1 * (1000.0 / 1350.0) * (1000.0 / 1350.0)) + 50.0) * 0.825},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model.update(row.ignition, row.throttle, row.speed, row.correction);
        EXPECT_NEAR(model.getTorqueCombustion(), row.torque, 2e-3);
    }
    model.update(true, 0.5f, 1000.0f, 1.0f);
    EXPECT_FLOAT_EQ(model.getThrottleShape(), 0.6f);
    model.update(true, 1.0f, 1000.0f, 1.0f);
    EXPECT_NEAR(model.getThrottleShape(), 1.0f, 1e-7f);
    model.update(false, 1.0f, 1000.0f, 1.0f);
    EXPECT_EQ(model.getThrottleShape(), 0.0f);
}

// The analytic peak against a brute-force search of speed x torque over 0..8000 rpm, for the
// defaults and for a different curve.
TEST(EngineTorqueModel, PeakHorsepowerMatchesASearchOfTheCurve) {
    EngineTorqueModel::Curve other;
    other.maximumTorque = 1200.0f;
    other.maximumTorqueRPM = 5200.0f;
    other.deltaRPM10 = 2100.0f;
    other.torqueEngine0 = 600.0f;
    other.torqueMotoring = 120.0f;
    other.idle = 1500.0f;
    for (const EngineTorqueModel::Curve& curve : {EngineTorqueModel::Curve(), other}) {
        EngineTorqueModel model;
        model.setup(curve, false);
        double best = 0.0;
        double bestSpeed = 0.0;
        for (int rpm = 0; rpm <= 8000; ++rpm) {
            const double hp = fullThrottle(curve, rpm) * rpm * 2.0 * M_PI / 33000.0;
            if (hp > best) {
                best = hp;
                bestSpeed = rpm;
            }
        }
        EXPECT_NEAR(model.getPeakHorsepower(), best, best * 1e-5);
        EXPECT_NEAR(model.getPeakHorsepowerRPM(), bestSpeed, 1.0);
    }
    // The defaults' peak lies beyond 8000 rpm and is capped there.
    EngineTorqueModel defaults;
    defaults.setup(EngineTorqueModel::Curve(), false);
    EXPECT_EQ(defaults.getPeakHorsepowerRPM(), 8000.0f);
    EXPECT_NEAR(defaults.testTorque(8000.0f), fullThrottle(EngineTorqueModel::Curve(), 8000.0), 1e-3);
}

TEST(EngineTorqueModel, DataErrorsAbortTheSetUp) {
    struct Row { float motoring; float engine0; const char* text; };
    const Row rows[] = {
        {-1.0f, 250.0f, "EngineTorqueModel::EngineTorqueModel: Data error. torqueMotoring should be positive to resist."},
        {50.0f, 0.5f, "EngineTorqueModel::EngineTorqueModel: Data error. _torqueEngine0 should be positive."},
        {-1.0f, 0.5f, "EngineTorqueModel::EngineTorqueModel: Data error. torqueMotoring should be positive to resist."},
    };
    for (const Row& row : rows) {
        EngineTorqueModel::Curve curve;
        curve.torqueMotoring = row.motoring;
        curve.torqueEngine0 = row.engine0;
        EngineTorqueModel model;
        try {
            model.setup(curve, false);
            ADD_FAILURE() << row.text;
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), row.text);
        }
    }
}

// A torque curve without a fall-off past its peak (deltaRPM10 0) once ended the game with
// "Divide By Zero" as the peak search, or the car past its torque peak, divided by it. It is the
// curve's own limit: full torque up to the peak, none past it.
TEST(EngineTorqueModel, NoFallOffEndsTheTorqueAtItsPeak) {
    EngineTorqueModel::Curve sharp;
    sharp.deltaRPM10 = 0.0f;
    EngineTorqueModel model;
    ASSERT_NO_THROW(model.setup(sharp, false));
    EXPECT_FLOAT_EQ(model.testTorque(sharp.maximumTorqueRPM), sharp.maximumTorque);
    EXPECT_FLOAT_EQ(model.testTorque(sharp.maximumTorqueRPM + 1.0f), 0.0f);
    EXPECT_TRUE(std::isfinite(model.getPeakHorsepower()));
    EXPECT_LE(model.getPeakHorsepowerRPM(), sharp.maximumTorqueRPM);
    model.update(true, 1.0f, sharp.maximumTorqueRPM + 500.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(model.getTorqueCombustion()));
    EXPECT_LE(model.getTorqueCombustion(), 0.0f) << "no combustion torque past the peak";
}

TEST(EngineTorqueFactor, PiecewiseLinearScheduleClampsAtItsEnds) {
    EngineTorqueFactor schedule;
    EXPECT_EQ(schedule.factor(1.0f), 0.0f) << "no table";
    const float x[] = {0.0f, 0.5f, 1.5f, 3.0f};
    const float y[] = {0.4f, 0.6f, 1.0f, 0.8f};
    schedule.setTable(x, y, 4);
    struct Row { float t; float factor; int segment; };
    const Row rows[] = {{-1.0f, 0.4f, 0}, {0.25f, 0.5f, 0}, {1.0f, 0.8f, 1}, {2.25f, 0.9f, 2}, {3.0f, 0.8f, 2}, {9.0f, 0.8f, 2}};
    for (const Row& row : rows) {
        EXPECT_NEAR(schedule.factor(row.t), row.factor, 1e-6f) << row.t;
        EXPECT_EQ(schedule.getLastSegment(), row.segment) << row.t;
    }
}

// Parachute deployment, opening and failure; thermal node relaxation.

#include "core/math/pseudo_random_number.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/parachute.h"
#include "dynamics/vehicle/thermal_node.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykDynamicsTest::thrownText;
using VykDynamics::VehicleSubSystems::Parachute;
using VykDynamics::VehicleSubSystems::ThermalNode;

TEST(Parachute, OpensAfterItsDelayOverItsDuration) {
    Parachute chute;
    const float position[3] = {0.0f, -10.0f, 2.0f};
    chute.setup(0.3f, 0.4f, position, 60.0f, 0.9f, 0.0f);
    chute.update(10.0f, 50.0f);
    EXPECT_EQ(chute.getDrag(), 0.0f);  // never requested
    chute.setDeployEna(true);
    chute.update(10.2f, 50.0f);
    EXPECT_EQ(chute.getOpenFraction(), 0.0f);  // still in its delay
    chute.update(10.5f, 50.0f);                // half open: a quarter of the full drag
    EXPECT_NEAR(chute.getOpenFraction(), 0.5f, 1e-5f);
    EXPECT_NEAR(chute.getDrag(), 0.9f * 50.0f * 0.25f * 60.0f, 1e-3f);
    chute.setDeployEna(true);  // a second request neither restarts nor draws
    EXPECT_EQ(chute._deployTimer, 10.0f);
    chute.setDeployEna(false);  // and cannot be withdrawn
    chute.update(11.0f, 50.0f);
    EXPECT_FLOAT_EQ(chute.getDrag(), 0.9f * 50.0f * 60.0f);
    chute.reset();
    EXPECT_FALSE(chute.isDeployRequested());
    EXPECT_EQ(chute.getDrag(), 0.0f);
}

TEST(Parachute, CertainFailureNeverOpensEvenAfterReset) {
    Parachute chute;
    chute.setup(0.3f, 0.0f, nullptr, 60.0f, 1.0f, 1.0f);
    chute.setDeployEna(true);
    EXPECT_TRUE(chute.isFailed());
    chute.reset();
    chute.setDeployEna(true);
    chute.update(5.0f, 80.0f);
    EXPECT_FALSE(chute.isDeployRequested());
    EXPECT_EQ(chute.getDrag(), 0.0f);
    EXPECT_EQ(thrownText([&] { Parachute copy(chute); }), "Parachute::copy ctor: Unexpected use of copy constructor");
}

TEST(ThermalNode, RelaxesTowardsAmbientPlusHeatOverItsTimeConstant) {
    ThermalNode node;
    node.init("gas", 0.25f, 2.0f, 4.0f, 0.5f, 500.0f, 600.0f);
    EXPECT_FLOAT_EQ(node.getInverseConductance(), 0.5f);
    EXPECT_FLOAT_EQ(node.getTimeConstant(), 0.25f);
    node.update(20.0f, 0.25f);  // equilibrium 510 R; one time constant
    EXPECT_NEAR(node.getTemperature(), 510.0f + 90.0f * std::exp(-1.0f), 1e-3f);
    node.setProp(5, 1.0f);  // area doubles: both derived values follow
    EXPECT_FLOAT_EQ(node.getInverseConductance(), 0.25f);
    EXPECT_FLOAT_EQ(node.getTimeConstant(), 0.125f);
    node.setProp(7, 3.0f);
    EXPECT_EQ(node.getTimeConstant(), 3.0f);
    node.setProp(99, 1.0f);  // ignored
    EXPECT_EQ(node.getTimeConstant(), 3.0f);
}

// A tire file may give the gas node only its mass and specific heat (its convection values are
// absent, so 0); relaxing towards ambient then multiplied an infinite conductance by zero and
// made the gas temperature, the hot pressure, the tire rate and the free radius NaN on the
// first tick.
TEST(ThermalNode, NodeWithoutConvectionStoresItsHeatInsteadOfTurningNaN) {
    const struct {
        float coefficient, area, mass, q, expected;  // expected temperature after 0.5 s from 600 R
    } rows[] = {{0.0f, 6.0f, 2.0f, 0.0f, 600.0f},
                {2.0f, 0.0f, 2.0f, 0.0f, 600.0f},
                {0.0f, 0.0f, 2.0f, 10.0f, 610.0f},  // 10 BTU/s · 0.5 s / (2 lb · 0.25 BTU/lb·R)
                {0.0f, 0.0f, 0.0f, 10.0f, 600.0f}}; // no heat capacity either: unchanged
    for (const auto& row : rows) {
        ThermalNode node;
        node.init("gas", 0.25f, row.mass, row.coefficient, row.area, 500.0f, 600.0f);
        node.update(row.q, 0.5f);
        EXPECT_FLOAT_EQ(node.getTemperature(), row.expected) << row.coefficient << " " << row.area << " " << row.mass;
    }
}

} // namespace

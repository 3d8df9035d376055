#include "dynamics/vehicle/fuel_tank.h"

#include <gtest/gtest.h>

#include <cmath>

using VykDynamics::VehicleSubSystems::FuelMassSource;
using VykDynamics::VehicleSubSystems::FuelSystem;
using VykDynamics::VehicleSubSystems::FuelTank;

namespace {

struct TestEngine : FuelMassSource {
    float fuelMass = 0.0f;
    float getFuelMass() const override { return fuelMass; }
};

// An unfiltered pick-up (dt large against the filter) with symmetric limits of 1 g and a gain of 2 g.
FuelSystem::Settings pickUp() {
    FuelSystem::Settings s;
    s.filterFreq = 1000.0f;
    s.fuelMassOffLevel = 0.1f;
    s.gLimitGain = 2.0f;
    s.left = s.right = s.forward = s.aft = s.up = s.down = 1.0f;
    return s;
}

} // namespace

TEST(FuelSystem, FlowFallsWithTheExcessOverTheLimitsAndLatchesStarvation) {
    struct Row { const char* name; float valve; float mass; float lat; float lon; float vert; float flow; bool starved; };
    const Row rows[] = {
        {"inside every limit", 0.8f, 1.0f, 0.5f, -0.9f, 0.2f, 0.8f, false},
        {"half the gain over, to the right", 1.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.5f, false},
        {"half the gain, split over two limits", 1.0f, 1.0f, -1.5f, 0.0f, 1.5f, 0.5f, false},
        {"beyond the gain under braking", 1.0f, 1.0f, 0.0f, -3.5f, 0.0f, 0.0f, true},
        {"exactly the gain: shut, not starved", 1.0f, 1.0f, 0.0f, -3.0f, 0.0f, 0.0f, false},
        {"at the off level", 1.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, false},
        {"valve shut", 0.0f, 1.0f, 0.0f, 5.0f, 0.0f, 0.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FuelSystem system;
        system.setup(pickUp());
        const float flow = system.update(1.0f, true, row.valve, row.mass, row.lat, row.lon, row.vert);
        EXPECT_NEAR(flow, row.flow, 1e-5f);
        EXPECT_EQ(system.isStarved(), row.starved);
    }
}

TEST(FuelSystem, AccelerationsAreLowPassFilteredAndPowerOffGivesNothing) {
    FuelSystem system;
    FuelSystem::Settings s = pickUp();
    s.filterFreq = 0.5f;
    system.setup(s);
    // One step of 0.1 s at 0.5 Hz: k = exp(-0.1 pi); a 4 g step is seen as 4 (1 - k) = 1.0785 g,
    // just over the 1 g limit.
    const double seen = 4.0 * (1.0 - std::exp(-2.0 * M_PI * 0.5 * 0.1));
    const float flow = system.update(0.1f, true, 1.0f, 1.0f, 4.0f, 0.0f, 0.0f);
    EXPECT_NEAR(flow, 1.0 - (seen - 1.0) / 2.0, 1e-5);
    EXPECT_EQ(system.update(0.1f, false, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f), 0.0f);
}

// Tank 2.5 x 0.8 ft holding 4 ft³ (height 2 ft) of fuel at 1.455 slug/ft³: full mass 5.82 slug;
// half burnt: mass change -2.91 slug, fuel height 1 ft, centre 0.5 ft above the tank's base.
TEST(FuelTank, BurningFuelLowersTheCentreAndTheMass) {
    FuelTank tank;
    const float base[3] = {0.3f, -1.0f, 0.25f};
    tank.setPosition(base);
    tank.setup(1.455f, 2.5f, 0.8f, 4.0f, 4.0f);
    EXPECT_NEAR(tank.getHeight(), 2.0f, 1e-6f);
    EXPECT_NEAR(tank.getFullMass(), 5.82f, 1e-5f);
    EXPECT_EQ(tank.getMassChange(), 0.0f) << "full at the start";
    TestEngine engine;
    engine.fuelMass = 2.91f;
    tank.setEngine(&engine);
    tank.update();
    EXPECT_NEAR(tank.getMassChange(), -2.91f, 1e-5f);
    EXPECT_NEAR(tank.getCentre()[2], 0.5f + 0.25f, 1e-6f);
    EXPECT_NEAR(tank.getFirstMoments()[2], -2.91f * 0.75f, 1e-5f);
    // j = h (H + (1 - b) H) / 12 = 1 x 3 / 12; unit inertias (0.64 + 4)/12, (4 + 6.25)/12, (0.64 + 6.25)/12.
    EXPECT_NEAR(tank.getInertiaChanges()[0], -2.91f * ((0.64f + 4.0f) / 12.0f - 0.25f), 1e-5f);
    EXPECT_NEAR(tank.getInertiaChanges()[1], -2.91f * ((4.0f + 6.25f) / 12.0f - 0.25f), 1e-5f);
    EXPECT_NEAR(tank.getInertiaChanges()[2], -2.91f * (0.64f + 6.25f) / 12.0f, 1e-5f);
    engine.fuelMass = 0.0f;
    tank.update();
    EXPECT_NEAR(tank.getMassChange(), -5.82f, 1e-5f) << "empty: minus the full mass";
}

TEST(FuelTank, MassMatrixAndLoadsCarryTheMissingFuel) {
    FuelTank tank;
    tank.setup(1.0f, 1.0f, 1.0f, 2.0f, 2.0f);  // height 2, full mass 2
    TestEngine engine;
    engine.fuelMass = 1.0f;
    tank.setEngine(&engine);
    tank.update();  // m = -1, centre z = 0.5, moments (0, 0, -0.5)
    float matrix[6][6] = {};
    tank.addMassProperties(matrix);
    EXPECT_FLOAT_EQ(matrix[0][0], -1.0f);
    EXPECT_FLOAT_EQ(matrix[0][4], -0.5f);  // +Mz
    EXPECT_FLOAT_EQ(matrix[1][3], 0.5f);   // -Mz
    EXPECT_FLOAT_EQ(matrix[4][0], -0.5f);
    EXPECT_FLOAT_EQ(matrix[3][1], 0.5f);
    EXPECT_FLOAT_EQ(matrix[0][5], 0.0f);   // -My with My = 0
    float loads[6] = {};
    const float a[3] = {0.0f, 2.0f, 0.0f};
    const float s[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    tank.addInertialLoads(a, s, loads);
    EXPECT_FLOAT_EQ(loads[1], -2.0f);        // m ay
    EXPECT_FLOAT_EQ(loads[3], -(-2.0f * 0.5f));  // -(Fy cz - Fz cy)
    // A full tank adds nothing.
    engine.fuelMass = 2.0f;
    tank.update();
    float untouched[6][6] = {};
    tank.addMassProperties(untouched);
    EXPECT_EQ(untouched[0][0], 0.0f);
}

// A car whose tank has no volume divided its start volume by zero and gave the whole car NaN
// mass properties; such a tank is now fixed and full.
TEST(FuelTank, TankWithoutVolumeIsFixedInsteadOfNaN) {
    FuelTank tank;
    tank.setup(1.455f, 2.5f, 0.8f, 0.0f, 0.0f);
    EXPECT_TRUE(tank.isFixed());
    EXPECT_EQ(tank.getMassChange(), 0.0f);
    TestEngine engine;
    tank.setEngine(&engine);
    tank.update();
    EXPECT_EQ(tank.getMassChange(), 0.0f);
    // A start volume above the volume is a full tank.
    FuelTank over;
    over.setup(1.455f, 2.5f, 0.8f, 4.0f, 9.0f);
    EXPECT_EQ(over.getMassChange(), 0.0f);
    // A volume below the smallest tank is measured against the clamped volume.
    FuelTank small;
    small.setup(1.0f, 1.0f, 1.0f, 0.1f, 0.1f);
    EXPECT_TRUE(std::isfinite(small.getMassChange()));
    EXPECT_NEAR(small.getMassChange(), -(0.15f - 0.15f * 0.1f / 0.15f), 1e-6f);
}

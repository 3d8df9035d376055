// Engine: throttle shaping, fuel, running state, starter, rev limiter, cylinders, thermal model,
// tuning factors and its errors; cylinder model thrust and bank limits.

#include "dynamics/core/environmental_conditions.h"
#include "dynamics/support/drive_line_rig.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/engine_cylinder_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykDynamicsTest::DriveLineRig;
using VykDynamicsTest::thrownText;
using namespace VykDynamics::VehicleSubSystems;

// Runs one torque step with the clock moved on by a step.
void torqueStep(DriveLineRig& rig) {
    rig.motion.time += DriveLineRig::kStep;
    rig.engine._updateForces();
}

TEST(Engine, ThrottleIsShapedRateLimitedAndStopped) {
    struct Case {
        float command;
        bool stopEngaged;
        float stop;
        float throttle;
    };
    const Case cases[] = {
        {1.0f, false, 1.0f, 0.16666f + 0.83333f},
        {1.0f, true, 0.6f, 0.6f},
        {0.5f, false, 1.0f, 0.16666f * 0.5f + 0.83333f * 0.25f},
        {-0.3f, false, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        DriveLineRig rig;
        rig.engine.throttleStopEngaged = c.stopEngaged;
        rig.engine.throttleStop = c.stop;
        rig.engine.setThrottleCommand(c.command);
        torqueStep(rig);
        EXPECT_FLOAT_EQ(rig.engine.throttle, c.throttle) << c.command;
    }
    // A rise limit of 2 per second lets the throttle in over half a second.
    DriveLineRig rig;
    rig.engine.throttleRateLimitUp = 2.0f;
    rig.engine.setThrottleCommand(1.0f);
    torqueStep(rig);  // the first step counts as 0.002 s
    torqueStep(rig);
    EXPECT_NEAR(rig.engine.rateLimitedThrottle, 0.004f + 2.0f * DriveLineRig::kStep, 1e-6f);
}

// The drive line asks for the torque at every stage of every integration sub-step: at 600 Hz
// with four stages the calls come 0 and 0.83 ms apart. Measured call to call, no step ever
// exceeded 1 ms and the throttle stayed closed under a full command.
TEST(Engine, ThrottleFollowsWhenTorqueStepsComeLessThanAMillisecondApart) {
    const struct {
        float spacing;  // s between calls
        int calls;
    } cases[] = {{1.0f / 1200.0f, 12}, {0.0f, 3}, {0.0004f, 20}};
    for (const auto& c : cases) {
        DriveLineRig rig;
        rig.engine.throttleRateLimitUp = 100.0f;  // per second: 0.1 per ms
        rig.engine.setThrottleCommand(1.0f);
        rig.engine._updateForces();  // the first step counts as 0.002 s
        const float first = rig.engine.rateLimitedThrottle;
        EXPECT_NEAR(first, 0.2f, 1e-6f);
        for (int i = 0; i < c.calls; ++i) {
            rig.motion.time += c.spacing;
            rig.engine._updateForces();
        }
        // Every whole stretch of more than 1 ms since the last update raises it.
        const float elapsed = c.spacing * float(c.calls);
        if (elapsed > 0.001f)
            EXPECT_GT(rig.engine.rateLimitedThrottle, first + 0.1f) << c.spacing;
        else
            EXPECT_EQ(rig.engine.rateLimitedThrottle, first) << c.spacing;
        EXPECT_LE(rig.engine.rateLimitedThrottle, first + 100.0f * elapsed + 1e-5f) << c.spacing;
    }
    // Time set back (an aborted frame) neither raises nor freezes it.
    DriveLineRig rig;
    rig.engine.setThrottleCommand(0.5f);
    rig.motion.time = 2.0f;
    rig.engine._updateForces();
    rig.motion.time = 1.99f;
    rig.engine.setThrottleCommand(1.0f);
    rig.engine._updateForces();
    EXPECT_EQ(rig.engine.rateLimitedThrottle, 0.5f);
    rig.motion.time = 1.992f;
    rig.engine._updateForces();
    EXPECT_EQ(rig.engine.rateLimitedThrottle, 1.0f);
}

TEST(Engine, FuelFactorFollowsFuelAndValve) {
    DriveLineRig rig;
    rig.clutch->_antiStallEnabled = false;
    torqueStep(rig);
    EXPECT_EQ(rig.engine.fuelFactor, 1.0f);
    EXPECT_EQ(rig.engine.fuelValve, 1.0f);  // the disabled valve reads fully open

    DriveLineRig valved;
    valved.engine.fuelValveEnabled = true;
    valved.engine.fuelValve = 0.5f;
    torqueStep(valved);
    EXPECT_EQ(valved.engine.fuelFactor, 0.5f);

    // Out of fuel: running, then stalling, then off without the anti-stall helper.
    rig.engine.fuelMass = 0.0f;
    torqueStep(rig);
    EXPECT_EQ(rig.engine.fuelFactor, 0.0f);
    torqueStep(rig);
    EXPECT_EQ(rig.engine.state, Engine::Stalling);
    torqueStep(rig);
    EXPECT_EQ(rig.engine.state, Engine::Off);
}

TEST(Engine, StarterTurnsACrankingEngineOverInTheSameStep) {
    DriveLineRig rig;
    rig.engine.state = Engine::Cranking;
    rig.engine.engineSpeed = 300.0f;
    rig.ignition.setSwitches(3, 0);  // starter button closed
    ASSERT_TRUE(rig.ignition.isStarterEngaged());
    torqueStep(rig);
    EXPECT_EQ(rig.engine.state, Engine::Running);
    EXPECT_EQ(rig.engine.engineSpeed, rig.engine.stallSpeed + 500.0f);
    EXPECT_GT(rig.engine.outputTorque, 0.0f);
}

TEST(Engine, RevLimiterCutsUntilTheSpeedFallsBelowItsHysteresis) {
    // Cut torque -4 x motoring; the cut ends below the limit less 400 rpm at low car speed and
    // less 125 rpm at high speed.
    struct Case {
        float carSpeed;    // ft/s
        float stillCut;    // rpm
        float released;    // rpm
    };
    const Case cases[] = {{0.0f, 7801.0f, 7799.0f}, {300.0f, 8076.0f, 8074.0f}};
    for (const Case& c : cases) {
        DriveLineRig rig;
        rig.motion.linearVelocity[1] = c.carSpeed;
        rig.engine.setThrottleCommand(1.0f);
        rig.engine.engineSpeed = 8300.0f;
        torqueStep(rig);
        EXPECT_TRUE(rig.engine.revLimiterActive);
        EXPECT_EQ(rig.engine.outputTorque, -4.0f * 50.0f);
        rig.engine.engineSpeed = c.stillCut;
        torqueStep(rig);
        EXPECT_TRUE(rig.engine.revLimiterActive) << c.carSpeed;
        EXPECT_EQ(rig.engine.outputTorque, -200.0f);
        rig.engine.engineSpeed = c.released;
        // The latch clears for the next step: the step that finds the speed low enough still
        // cuts and reads as cut (the pro-stock clutch took its bare drag for a lift).
        torqueStep(rig);
        EXPECT_TRUE(rig.engine.revLimiterActive) << c.carSpeed;
        EXPECT_EQ(rig.engine.outputTorque, -200.0f);
        torqueStep(rig);
        EXPECT_FALSE(rig.engine.revLimiterActive) << c.carSpeed;
        EXPECT_GT(rig.engine.outputTorque, 0.0f);
    }
}

// A shut-down engine drags with its motoring torque (50 lb·ft in the rig) while it
// turns, and the drag fades over its last 50 rpm: standing still it hands nothing to the
// clutch. With the full drag at rest, a stopped engine behind an engaged clutch turned the drive
// line backwards and rolled the car away once its brakes let go.
TEST(Engine, ADeadEnginesDragFadesAsItComesToRest) {
    const struct {
        float speed;   // rpm
        float torque;  // lb·ft handed to the clutch
    } cases[] = {{1000.0f, -50.0f}, {50.0f, -50.0f}, {25.0f, -25.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        DriveLineRig rig;
        rig.engine.setShutDown(true);
        rig.engine.engineSpeed = c.speed;
        torqueStep(rig);
        EXPECT_EQ(rig.engine.state, Engine::Off) << c.speed;
        EXPECT_FLOAT_EQ(rig.engine.outputTorque, c.torque) << c.speed;
        EXPECT_FLOAT_EQ(rig.clutch->_engineTorqueIn, c.torque) << c.speed;
    }
}

EngineCylinderModel* eightCylinders(bool damage) {
    const float p[3] = {0.0f, 0.0f, 0.0f};
    const float d[3] = {0.0f, -1.0f, 0.0f};
    return new EngineCylinderModel(true, damage, "L", 4, p, d, "R", 4, p, d, 0.0f, 450.0f);
}

TEST(Engine, DeadCylindersScaleTheTorqueAndAllDeadShutsItDown) {
    DriveLineRig whole;
    whole.engine.setCylinderModel(eightCylinders(true));
    whole.engine.setThrottleCommand(1.0f);
    torqueStep(whole);

    DriveLineRig damaged;
    damaged.engine.setCylinderModel(eightCylinders(true));
    damaged.engine.setThrottleCommand(1.0f);
    for (int n : {0, 5, 7})
        damaged.engine.disableCylinder(n);
    EXPECT_FALSE(damaged.engine.isCylinderFiring(5));
    EXPECT_TRUE(damaged.engine.isCylinderFiring(4));
    EXPECT_FALSE(damaged.engine.isCylinderFiring(8));  // outside the banks
    torqueStep(damaged);
    EXPECT_EQ(damaged.engine.getCylindersFiring(), 5);
    EXPECT_FLOAT_EQ(damaged.engine.outputTorque, whole.engine.outputTorque * 5.0f / 8.0f);

    for (int n = 0; n < 8; ++n)
        damaged.engine.disableCylinder(n);
    torqueStep(damaged);
    EXPECT_TRUE(damaged.engine.shutDown);
    EXPECT_EQ(damaged.engine.state, Engine::Off);
    damaged.ignition.setSwitches(3, 0);
    torqueStep(damaged);
    EXPECT_EQ(damaged.engine.state, Engine::Off);  // shut down for good
}

TEST(Engine, BlockNeverBoilsPastTheBoilingPoint) {
    DriveLineRig rig;
    rig.engine.engineSpeed = 8000.0f;
    rig.engine.outputTorque = 2000.0f;
    rig.motion.stepLength = 1.0f;
    for (int i = 0; i < 400; ++i) {
        rig.engine.postStep();
        ASSERT_LE(rig.engine.getBlockNode().getTemperature(), 671.67f) << i;
    }
    EXPECT_GT(rig.engine.boiledOffCoolant, 0.0f);
    EXPECT_LE(rig.engine.oilPressure, 70.0f);
}

TEST(Engine, OilConstantsByNumberAndErrors) {
    VykTrack::EnvironmentalConditions::destroyInstance();  // the default weather: 29.4 deg C
    Engine engine;
    const float expected[] = {70.0f, 1200.0f, engine.referenceTemperature, 2.0f, 5.0f, 120.0f, 150.0f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(engine.getProp(i), expected[i]) << i;
    EXPECT_EQ(engine.getProp(8), 12.42f);
    EXPECT_EQ(engine.getProp(9), 0.05f);
    // 29.4 deg C is 544.59 R.
    EXPECT_FLOAT_EQ(engine.referenceTemperature, 29.4f * 1.8f + 32.0f + 459.67f);
    for (int bad : {7, -1, 10})
        EXPECT_EQ(thrownText([&] { engine.getProp(bad); }), "Engine::getProp: Unrecognized engine parameter type");
    EXPECT_EQ(thrownText([&] { Engine copy(engine); }), "Engine::copy ctor: Unexpected use of copy constructor");
    EXPECT_EQ(thrownText([&] { engine._updateForces(); }), "Engine::_updateForces: Null _clutchPtr");
}

TEST(Engine, SetUpStartsWithTheStartVolumesFuel) {
    Engine engine;
    Engine::Settings s;
    s.tankVolume = 20.0f;
    s.startVolume = 5.0f;
    s.fuelDensity = 6.0f;
    engine.setup(s);
    EXPECT_FLOAT_EQ(engine.fullFuelMass, 6.0f * 0.031080997f * 20.0f);
    EXPECT_FLOAT_EQ(engine.fuelMass, engine.fullFuelMass * 0.25f);
    EXPECT_FLOAT_EQ(engine.rotaryInertia, 0.8f / 12.0f);
}

TEST(TuningDispersion, FactorOfValueAgainstBasis) {
    TuningDispersion t;
    EXPECT_EQ(t.read(), 1.0f);
    t.setup(true, 10.0f, 8.0f, 0.05f, 0.01f, 0.7f);
    EXPECT_FLOAT_EQ(t.read(), 1.0f + 2.0f * (2.0f * 0.01f + 0.05f));
    t.setup(true, 0.0f, 8.0f, 0.05f, 0.01f, 0.7f);
    EXPECT_EQ(t.read(), 0.7f);
    t.setup(false, 10.0f, 8.0f, 0.05f, 0.0f, 0.7f);
    EXPECT_EQ(t.read(), 1.0f);
}

TEST(EngineCylinderModel, MoreThanFourCylindersABankAreClampedToFour) {
    const float p[3] = {};
    const float d[3] = {0.0f, 1.0f, 0.0f};
    EngineCylinderModel model(true, true, "L", 6, p, d, "R", 9, p, d, 1.0f, 450.0f);
    EXPECT_EQ(model.getBank(0).count, 4);
    EXPECT_EQ(model.getBank(1).count, 4);
    EXPECT_EQ(model.getFiringCount(), 8);
    model.setCylinderFlag(true, 5, false);  // beyond the bank: ignored
    EXPECT_EQ(model.getFiringCount(), 8);
    model.update(1.0f, 450.0f, 0.01f, true);  // every temperature stays inside its bank
}

TEST(EngineCylinderModel, ExhaustThrustOfTheFiringCylinders) {
    // Bank 1: four cylinders at (1, 0, 0) blowing along +y with 10 lb each at full throttle and
    // reference torque; the thrust pushes against the blow.
    const float p1[3] = {1.0f, 0.0f, 0.0f};
    const float d1[3] = {0.0f, 1.0f, 0.0f};
    const float zero[3] = {};
    EngineCylinderModel model(true, false, "L", 4, p1, d1, "R", 0, zero, zero, 10.0f, 450.0f);
    model.update(1.0f, 450.0f, 0.01f, true);
    EXPECT_FLOAT_EQ(model.getExhaustForce()[1], -40.0f);
    EXPECT_FLOAT_EQ(model.getExhaustMoment()[2], -40.0f);  // r x F = (1,0,0) x (0,-40,0)
    model.update(0.5f, 225.0f, 0.01f, true);               // a quarter of the thrust
    EXPECT_FLOAT_EQ(model.getExhaustForce()[1], -10.0f);
    model.update(1.0f, 450.0f, 0.01f, false);
    EXPECT_EQ(model.getExhaustForce()[1], 0.0f);
}

TEST(EngineCylinderModel, DetonationKillsCylindersThenTheWholeEngine) {
    const float p[3] = {};
    const float d[3] = {0.0f, 1.0f, 0.0f};
    EngineCylinderModel model(true, true, "L", 4, p, d, "R", 4, p, d, 0.0f, 450.0f);
    EngineCylinderModel::Detonation det;
    det.enabled = true;
    det.compressionRatio = 6.5f;
    det.blowerRatio = 2.0f;
    det.tempCriteriaFirst = 100.0f;   // far below the compression temperature: a kill a step
    det.tempCriteria4 = 1e6f;         // but further kills need a huge temperature
    det.tempCriteria2 = 1e6f;
    det.tempCriteria3 = 1e7f;
    // Dry air at 15 deg C (59 deg F) from the race weather.
    VykTrack::EnvironmentalConditions::destroyInstance();
    VykTrack::EnvironmentalConditions::createInstance(15.0f, 29.92f, 0.0f, 0.0f, 0.0f);
    model.setupDetonation(det);
    model.updateDetonation(1.0f, 0.0f, 5000.0f, false);
    EXPECT_EQ(model.getFiringCount(), 7);
    model.updateDetonation(1.0f, 0.0f, 5000.0f, false);
    EXPECT_EQ(model.getFiringCount(), 7);
    EXPECT_FALSE(model.isBlowerDamaged());
    // The compression temperature follows the adiabatic ratio of the boosted charge.
    const VykTrack::AirState& air = VykTrack::EnvironmentalConditions::getSingletonPtr()->air;
    EXPECT_NEAR(air.gasConstant, 287.05f, 0.05f);  // dry air
    const float gamma = (air.specificHeatCv + air.gasConstant) / air.specificHeatCv;
    const float ratio = std::pow(2.0f * 6.5f, gamma - 1.0f);
    EXPECT_NEAR(model.getCompressionTemperature(), ratio * (59.0f + 460.0f) - 460.0f, 0.01f);
    VykTrack::EnvironmentalConditions::destroyInstance();
}

// The engine takes its power-correction factors and the thermal model's ambient temperature from
// the race weather when it is built.
TEST(Engine, ReadsPowerCorrectionAndAmbientTemperatureFromTheWeather) {
    VykTrack::EnvironmentalConditions::destroyInstance();
    // 29.0 inHg of dry air at 302.55 K: the static factor is 29 / 29 x sqrt(1) = 1.
    VykTrack::EnvironmentalConditions::createInstance(29.4f, 29.0f, 0.0f, 0.0f, 0.0f);
    {
        DriveLineRig standard;
        EXPECT_NEAR(standard.engine.powerCorrection, 1.0f, 1e-4f);
        EXPECT_LT(standard.engine.powerCorrectionRam, standard.engine.powerCorrection);  // the ram pressure adds
        EXPECT_NEAR(standard.engine.referenceTemperature, 29.4f * 1.8f + 32.0f + 459.67f, 1e-3f);
    }
    // Hot air at low pressure: 29 / 25 x sqrt(322.15 / 302.55).
    VykTrack::EnvironmentalConditions::destroyInstance();
    VykTrack::EnvironmentalConditions::createInstance(49.0f, 25.0f, 0.0f, 0.0f, 0.0f);
    {
        DriveLineRig hot;
        EXPECT_NEAR(hot.engine.powerCorrection, 29.0 / 25.0 * std::sqrt(322.15 / 302.55), 1e-4);
        EXPECT_NEAR(hot.engine.referenceTemperature, 49.0f * 1.8f + 32.0f + 459.67f, 1e-3f);
    }
    VykTrack::EnvironmentalConditions::destroyInstance();
}

} // namespace

namespace {

TEST(Engine, FuelPumpScheduleRunsFromTheLaunch) {
    DriveLineRig plain;
    DriveLineRig pumped;
    auto* schedule = new EngineTorqueFactor;
    const float x[2] = {0.0f, 1.0f};
    const float y[2] = {0.5f, 1.0f};
    schedule->setTable(x, y, 2);
    pumped.engine.setFuelPumpSchedule(schedule);
    for (DriveLineRig* rig : {&plain, &pumped}) {
        rig->engine.setThrottleCommand(1.0f);
        rig->motion.time = 10.0f;
        rig->engine._updateForces();  // the launch: the clock starts, no factor yet
        rig->engine.engineSpeed = 5000.0f;
        rig->motion.time = 10.5f;
        rig->engine.engineSpeed = 5000.0f;
        rig->engine._updateForces();
    }
    EXPECT_FLOAT_EQ(pumped.engine.launchTime, 10.0f);
    EXPECT_FLOAT_EQ(pumped.engine.outputTorque, plain.engine.outputTorque * 0.75f);
    // Lifting restarts the clock at the next full-throttle run.
    pumped.engine.setThrottleCommand(0.5f);
    pumped.motion.time = 11.0f;
    pumped.engine._updateForces();
    EXPECT_EQ(pumped.engine.launchTime, 11.0f);
}

TEST(Engine, OilPressureFollowsSpeedAndTemperature) {
    DriveLineRig rig;
    rig.engine.engineSpeed = 600.0f;
    rig.engine.outputTorque = 0.0f;  // no heat: the oil stays at the reference temperature
    rig.engine.postStep();
    EXPECT_FLOAT_EQ(rig.engine.oilPressure, 35.0f);
    rig.engine.engineSpeed = 3000.0f;
    rig.engine.postStep();
    EXPECT_EQ(rig.engine.oilPressure, 70.0f);  // at most 70 psi
    // Fuel burns at the step's rate.
    rig.engine.fuelBurnRate = 0.01f;
    const float before = rig.engine.fuelMass;
    rig.engine.postStep();
    EXPECT_FLOAT_EQ(rig.engine.fuelMass, before - DriveLineRig::kStep * 0.01f);
    EXPECT_FLOAT_EQ(rig.engine.fuelFraction, rig.engine.fuelMass / rig.engine.fullFuelMass);
}

} // namespace

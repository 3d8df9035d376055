// The publication of the simulated car to the game car.

#include "car_motions_local.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car_state_publisher.h"
#include "dynamics/vehicle/aerodynamics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykCarMotionTest::CarRig;
using VykDynamics::MotionModels::CarStatePublisher;
using VykDynamics::MotionModels::PublishInputs;
using VykDynamicsTest::FakeTire;

// A game car whose four game tires are kept here.
struct TiredCar : VykDynamicsTest::FakeCar {
    VykDynamics::BaseTireInterface* getTire(std::int32_t i) override { return i >= 0 && i < 4 ? &tires[i] : nullptr; }
    float getSpeed() const override { return speed; }
    void setSpeed(float s) override { speed = s; }
    float getHeading() const override { return heading; }
    void setHeading(float h) override { heading = h; }
    bool getBrakeLight() const override { return brakeLight; }
    void setBrakeLight(bool on) override { brakeLight = on; }
    float getTurnRate() const override { return turnRate; }
    void setTurnRate(float r) override { turnRate = r; }
    FakeTire tires[4] = {FakeTire(5), FakeTire(6), FakeTire(9), FakeTire(10)};
    float speed = 0.0f, heading = 0.0f, turnRate = 0.0f;
    bool brakeLight = false;
};

TEST(CarStatePublisher, HeadingIsTheVelocitysFromFifteenFeetPerSecondAndWhereTheCarPointsBelow) {
    CarRig rig;
    TiredCar game;
    VykDynamics::Car car(&game, nullptr);
    car.setChassis(&rig.line.chassis);
    VykMath::Matrix3x3 yawed;
    yawed.setRotationZ(-0.3f);  // pointing 0.3 rad to the right of north
    car.pose().assign(yawed);
    CarStatePublisher publisher(&car);
    const struct {
        float speed, heading;
    } rows[] = {{14.9f, 0.3f}, {15.0f, 0.0f}};  // sliding straight north
    for (const auto& row : rows) {
        car.worldVelocity()[1] = row.speed;
        publisher.publish(PublishInputs{});
        EXPECT_NEAR(game.heading, row.heading, 1e-5f) << row.speed;
        EXPECT_NEAR(game.speed, row.speed, 1e-4f);
    }
}

TEST(CarStatePublisher, YawValueFilterStartsWithTheSubStepAfterAReset) {
    CarRig rig;
    TiredCar game;
    VykDynamics::Car car(&game, nullptr);
    CarStatePublisher publisher(&car);
    car.angularVelocity()[2] = -0.5f;  // standing: the value is −ωz
    PublishInputs inputs;
    inputs.time = 2.0f;
    inputs.subStep = 0.002f;
    publisher.reset();
    publisher.publish(inputs);
    const double pi = std::acos(-1.0);
    const double e = std::exp(-10.0 * pi * 0.002);
    EXPECT_NEAR(game.turnRate, 0.5 * (1.0 - e), 1e-6);
    inputs.time = 2.01f;
    publisher.publish(inputs);
    const double e2 = std::exp(-10.0 * pi * 0.01);
    EXPECT_NEAR(game.turnRate, 0.5 * (1.0 - e2) + e2 * 0.5 * (1.0 - e), 1e-5);
}

TEST(CarStatePublisher, BrakeLightsNeedThePedalAboveFivePercent) {
    CarRig rig;
    TiredCar game;
    VykDynamics::Car car(&game, nullptr);
    car.setChassis(&rig.line.chassis);
    CarStatePublisher publisher(&car);
    for (const float pedal : {0.04f, 0.06f}) {
        rig.line.brakes.pedal = pedal;
        publisher.publish(PublishInputs{});
        EXPECT_EQ(game.brakeLight, pedal > 0.05f) << pedal;
    }
}

TEST(CarStatePublisher, HeldCarReportsNoSlipOnAnyTire) {
    CarRig rig;
    TiredCar game;
    VykDynamics::Car car(&game, nullptr);
    car.setChassis(&rig.line.chassis);
    game.setSpeed(30.0f);
    for (auto& wheel : rig.line.wheels) {
        wheel._tire.sigma = 0.2f;
        wheel._tire.positivePeakSlip = 0.1f;
        wheel._tire.spinFlag = true;
        wheel._spinRate = 40.0f;
    }
    CarStatePublisher publisher(&car);
    PublishInputs inputs;
    inputs.held = true;
    publisher.publish(inputs);
    for (int i : {2, 3}) {  // the rear pair has wheels on the bench
        EXPECT_FALSE(game.tires[i].isSpinning());
        EXPECT_EQ(game.tires[i].getLongitudinalSlip(), 0.0f);
        EXPECT_EQ(game.tires[i].getSpinRate(), 0.0f);
    }
    inputs.held = false;
    car.worldVelocity()[1] = 30.0f;
    publisher.publish(inputs);
    EXPECT_TRUE(game.tires[2].isSpinning());
    EXPECT_NEAR(game.tires[2].getLongitudinalSlip(), 2.0f, 1e-5f);  // slip ratio over its peak
    EXPECT_EQ(game.tires[2].getSpinRate(), 40.0f);
}

TEST(CarStatePublisher, CylinderReportedDeadStaysDead) {
    CarRig rig;
    TiredCar game;
    VykDynamics::Car car(&game, nullptr);
    car.setChassis(&rig.line.chassis);
    CarStatePublisher publisher(&car);
    game.setCylinderIntact(2, false);
    publisher.publish(PublishInputs{});
    EXPECT_FALSE(game.isCylinderIntact(2));
    EXPECT_TRUE(game.isCylinderIntact(1));
}

// The chute flags were never published: drivers kept pressing the chute button, replays
// recorded the chute stowed and race control never saw a car at rest with its chute out. The
// game car now carries the first chute's asked-for and failed flags, and a reset stows it again.
TEST(CarStatePublisher, GameCarCarriesTheChuteAskedForAndFailedFlags) {
    const struct {
        float failureProbability;
        bool out, failed;
    } rows[] = {{0.0f, true, false}, {1.0f, false, true}};  // never fails; always fails
    for (const auto& row : rows) {
        SCOPED_TRACE(row.failureProbability);
        CarRig rig;
        TiredCar game;
        VykDynamics::Car car(&game, nullptr);
        car.setChassis(&rig.line.chassis);
        VykDynamics::DynamicsConfig config{VykScript::DynamicsData()};
        VykDynamics::VehicleSubSystems::Aerodynamics aerodynamics(config);
        const float point[3] = {0.0f, -10.0f, 2.0f};
        aerodynamics.getParachute(0).setup(0.3f, 0.35f, point, 60.0f, 1.0f, row.failureProbability);
        rig.line.chassis.setAerodynamics(&aerodynamics);
        CarStatePublisher publisher(&car);
        publisher.publish(PublishInputs{});
        EXPECT_FALSE(game.isChuteDeployed());
        EXPECT_FALSE(game.isChuteFailed());
        aerodynamics.getParachute(0).setDeployEna(true);
        publisher.publish(PublishInputs{});
        EXPECT_EQ(game.isChuteDeployed(), row.out);
        EXPECT_EQ(game.isChuteFailed(), row.failed);
        aerodynamics.resetParachutes();  // a reset stows the chute and keeps a failure
        publisher.publish(PublishInputs{});
        EXPECT_FALSE(game.isChuteDeployed());
        EXPECT_EQ(game.isChuteFailed(), row.failed);
        rig.line.chassis.setAerodynamics(nullptr);
        publisher.publish(PublishInputs{});  // no aerodynamics: no chute to report
        EXPECT_FALSE(game.isChuteDeployed());
        EXPECT_FALSE(game.isChuteFailed());
    }
}

// The game car carries the rev limiter in force at every step. A pro stock's clutch switches the
// engine to its staging limiter when it is let go on the line and back to the run's when it
// takes up drive; published only on the motion's first step, the limiter of that moment stayed
// the car's, and the engine sound, pinned just above it, stopped rising at 6,700 rpm on the run.
TEST(CarStatePublisher, RevLimitFollowsTheLimiterTheClutchSelectsAtEveryStep) {
    CarRig rig;
    TiredCar game;
    VykDynamics::Car car(&game, nullptr);
    car.setChassis(&rig.line.chassis);
    VykDynamics::VehicleSubSystems::Engine& engine = rig.line.engine;
    engine.revLimiter = 10000.0f;
    engine.secondaryRevLimiter = 6300.0f;
    CarStatePublisher publisher(&car);
    const struct {
        bool prime;  // the clutch engaged (burnout, run) or let go (staged, lifted)
        float published;
    } steps[] = {{true, 10000.0f}, {false, 6300.0f}, {false, 6300.0f}, {true, 10000.0f}, {false, 6300.0f}};
    for (const auto& step : steps) {
        engine.primeRevLimiterEngaged = step.prime;
        publisher.publish(PublishInputs{});
        EXPECT_EQ(game.getRevLimitRpm(), step.published) << (step.prime ? "run limiter" : "staging limiter");
    }
}

TEST(CarStatePublisher, TopSpeedBalancesRatedPowerAgainstDragAndRolling) {
    const struct {
        float hp, area, resistance, mass;
    } rows[] = {{1300.0f, 25.0f, 40.0f, 74.6f}, {8000.0f, 30.0f, 60.0f, 71.5f}, {150.0f, 20.0f, 0.0f, 60.0f}};
    for (const auto& row : rows) {
        // Reference: the root of k·v³ + c·v − P by bisection in double precision.
        const double p = row.hp * 550.0, k = row.area * 0.001189, c = row.resistance + row.mass * 0.64348;
        double lo = 0.0, hi = 2000.0;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (k * mid * mid * mid + c * mid - p > 0.0 ? hi : lo) = mid;
        }
        EXPECT_NEAR(CarStatePublisher::estimateTopSpeed(row.hp, row.area, row.resistance, row.mass),
                    lo * 0.6818182, 0.05)
            << row.hp;
    }
}

TEST(CarStatePublisher, CarWithoutAGameCarPublishesNothing) {
    VykDynamics::Car car;
    CarStatePublisher publisher(&car);
    EXPECT_NO_THROW(publisher.publish(PublishInputs{}));
    EXPECT_FALSE(publisher.hasPublishedOnce());
}

} // namespace

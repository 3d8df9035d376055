// The AI world's drive-line queries on the test strip (two straight sectors, y -200 to 400 and
// 400 to 1000; the main drive line up x = 0 every 20 ft), and the generic follower that drives a
// plain computer driver along it.
#include "core/error.h"
#include "core/math/pseudo_random_number.h"
#include "game/ai/ai_car_driver.h"
#include "game/ai/ai_fakes.h"
#include "game/ai/ai_world.h"
#include "support/error_text.h"
#include "track/drive_line_point.h"
#include "track/sector.h"
#include "telemetry/data_sensor.h"
#include "track/track_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VykAi::AiCarDriver;
using VykAi::AiWorld;
using VykTrack::DriveLinePoint;

class AiWorldTest : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackWorld::SetUp();
        track = buildTrack();
    }
    DriveLinePoint* pointAt(float y) {
        DriveLinePoint* start = track->getPathStartPoint(0);
        DriveLinePoint* p = start;
        do {
            if (std::fabs(p->getPosition().y - y) < 0.5f && std::fabs(p->getPosition().x) < 0.5f)
                return p;
            p = p->getNext();
        } while (p != nullptr && p != start);
        return nullptr;
    }
    VykVORNX::Track* track = nullptr;
};

TEST_F(AiWorldTest, OneWorldAtATime) {
    AiWorld world;
    EXPECT_EQ(AiWorld::getSingletonPtr(), &world);
    EXPECT_THROW(AiWorld second, VykError::Error);
    EXPECT_EQ(world.getPointCount(), 40);
}

TEST_F(AiWorldTest, SectorQueries) {
    AiWorld world;
    const float inFirst[3] = {0.0f, 100.0f, 0.0f};
    VykTrack::Sector* first = world.findSector(inFirst, nullptr);
    ASSERT_NE(first, nullptr);
    const float inSecond[3] = {0.0f, 500.0f, 0.0f};
    VykTrack::Sector* second = world.findSector(inSecond, first);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // The first point of a sector; of an id no sector has, the line's first point.
    EXPECT_EQ(world.getFirstSectorDLpoint(second->id)->getSector(), second);
    EXPECT_EQ(world.getFirstSectorDLpoint(9999), track->getPathStartPoint(0));
    // The nearest point of the sector to a position.
    const float near[3] = {0.0f, 507.0f, 0.0f};
    EXPECT_EQ(world.nearestDrivelinePoint(second->id, near), pointAt(500.0f));
    // The first point of the next sector and the distance to the sector's end.
    DriveLinePoint* p = pointAt(360.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(world.firstPointOfNextSector(p)->getSector(), second);
    EXPECT_NEAR(world.distanceToSectorEnd(p), world.firstPointOfNextSector(p)->getPosition().y - 360.0f, 1e-3f);
}

TEST_F(AiWorldTest, NextPointOnAStraight) {
    AiWorld world;
    const float at[3] = {0.0f, 110.0f, 0.0f};
    VykTrack::Sector* sector = world.findSector(at, nullptr);
    // No current point: the point after the nearest one.
    EXPECT_EQ(world.nextDrivelinePoint(sector, at, nullptr, 0.0f), pointAt(120.0f));
    // 30 ft short of the current point (look-ahead 40): on to the next in the same tick.
    const float shortOf[3] = {0.0f, 170.0f, 0.0f};
    EXPECT_EQ(world.nextDrivelinePoint(sector, shortOf, pointAt(200.0f), 0.0f), pointAt(220.0f));
    EXPECT_EQ(world.nextDrivelinePoint(nullptr, shortOf, pointAt(200.0f), 0.0f), nullptr);
}

struct FollowerCar : AiTest::ClockedCar {
    FollowerCar(float y, float speed) {
        car.position[1] = y;
        car.speedValue = speed;
        car.velocity[1] = speed;
        car.setEstimatedTopSpeed(300.0f);
        car.setRevLimitRpm(9000.0f);
    }
};

TEST_F(AiWorldTest, FollowerSteersAtTheDriveLineAndWritesTheControls) {
    AiWorld world;
    FollowerCar car(100.0f, 30.0f);
    car.car.position[0] = 5.0f;  // right of the line
    car.car.gear = 3;
    AiCarDriver driver("Plain", "", "", 0, car.view());
    car.clocks.advance(1.0f / 60.0f);
    driver.tick();
    ASSERT_NE(driver.getCurrentPoint(), nullptr);
    EXPECT_GT(driver.getCurrentPoint()->getPosition().y, 100.0f);
    EXPECT_LT(driver.getSteering(), 0.0f);  // back toward x = 0
    EXPECT_EQ(car.car.axis(AiTest::Channel::kSteering), driver.getSteering());
}

TEST_F(AiWorldTest, ReactionTimeThreeWritesTheControlsEveryFourthTick) {
    AiWorld world;
    FollowerCar car(100.0f, 30.0f);
    car.car.gear = 3;
    AiCarDriver driver("Plain", "", "", 0, car.view());
    driver.mind().setCharacteristicAndBase(VykAi::kReactionTime, 3);
    int writes = 0;
    for (int t = 0; t < 12; ++t) {
        car.car.input.getChannel(AiTest::Channel::kAcceleration).rawValue = -5.0f;
        car.clocks.advance(1.0f / 60.0f);
        driver.tick();
        writes += car.car.axis(AiTest::Channel::kAcceleration) != -5.0f ? 1 : 0;
    }
    EXPECT_EQ(writes, 3);
}

TEST_F(AiWorldTest, ARaceCarIdlingAboveTwoThousandRpmLetsItsThrottleDecay) {
    AiWorld world;
    FollowerCar car(100.0f, 0.0f);
    car.car.setKindCode(3);
    car.car.rpm = 2500.0f;
    car.car.motionKind = 0;
    AiCarDriver driver("Plain", "", "", 0, car.view());
    // A last throttle of 0.5 (written by a previous tick of the idle mode).
    car.car.rpm = 1000.0f;
    VykMath::setRandomSeed(1);
    float last = 0.0f;
    for (int t = 0; t < 40 && last < 0.5f; ++t) {
        car.clocks.advance(1.0f / 60.0f);
        driver.tick();
        last = driver.getThrottle();
    }
    ASSERT_EQ(last, 1.0f);  // a blip on a multiple of the drawn period
    car.car.rpm = 2500.0f;
    for (float expected : {0.9f, 0.8f, 0.7f}) {
        driver.tick();
        EXPECT_NEAR(driver.getThrottle(), expected, 1e-5f);
    }
}

// The follower with the state its operations read opened to the test.
struct OpenFollower : AiCarDriver {
    using AiCarDriver::AiCarDriver;
    using AiCarDriver::_lastBrake;
    using AiCarDriver::_lastThrottle;
    using AiCarDriver::_maxDeceleration;
    using AiCarDriver::_speed;
    using AiCarDriver::_speedCommand;
    using AiCarDriver::_steering;
};

TEST_F(AiWorldTest, EaseSpeedControlMovesTheLastThrottleOrBrakeTowardTheCommand) {
    AiWorld world;
    FollowerCar car(100.0f, 0.0f);
    OpenFollower driver("Plain", "", "", 0, car.view());
    driver._maxDeceleration = -32.174f;  // 1 g
    // Braking from 100 to 80 ft/s takes 55.95 ft at 1 g.
    const struct {
        float speed, command, distance, lastThrottle, lastBrake, throttle, brake;
    } rows[] = {
        {100, 80, 30, 0, 0.5f, 0, 0.5f + 0.4f * 0.25f},   // short of the braking distance: harder
        {100, 40, 30, 0, 0.5f, 0, 0.9f},                  // capped at 0.9
        {100, 80, 200, 0, 0.5f, 0, 0.5f * 0.75f},         // room enough: eased off
        {100, 0, 200, 0, 0.5f, 0, 0},                     // a stop command: the whole difference
        {60, 80, 0, 0.05f, 0, 0.25f * 0.95f + 0.05f, 0},   // far below the command: up
        {60, 80, 0, 0.6f, 0, 0.6f - 0.35f * 0.25f, 0},     // well above what it needs: down
        {60, 80, 0, 0.3f, 0, 0.3f, 0},                     // within 0.1: kept
        {80, 80, 0, 0.7f, 0.7f, 0, 0},                     // at the command: both released
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.speed) + " to " + std::to_string(row.command));
        driver._speed = row.speed;
        driver._speedCommand = row.command;
        driver._lastThrottle = row.lastThrottle;
        driver._lastBrake = row.lastBrake;
        driver.easeSpeedControl(row.distance);
        EXPECT_NEAR(driver.getThrottle(), row.throttle, 1e-5f);
        EXPECT_NEAR(driver.getBrake(), row.brake, 1e-5f);
    }
}

TEST_F(AiWorldTest, ArcPointsSectorsAheadAndTireContact) {
    AiWorld world;
    FollowerCar car(100.0f, 30.0f);
    car.car.gear = 3;
    AiCarDriver driver("Plain", "", "", 0, car.view());
    car.clocks.advance(1.0f / 60.0f);
    driver.tick();
    DriveLinePoint* current = driver.getCurrentPoint();
    ASSERT_NE(current, nullptr);
    VykTrack::Sector* sector = current->getSector();
    ASSERT_NE(sector, nullptr);
    const QmPoint3 at = current->getPosition();

    // Straight sectors: both points stay as they are.
    float pulled[3] = {1, 2, 3};
    driver.pullTowardArcCentre(pulled);
    EXPECT_EQ(pulled[1], at.y);
    float inner[3] = {1, 2, 3};
    driver.innerLinePoint(inner);
    EXPECT_EQ(inner[0], 1.0f) << "left alone";

    // The point's sector made an arc about a centre 100 ft to the left, radii 90 and 110 ft.
    const bool wasStraight = sector->isStraight;
    const QmPoint3 wasCentre = sector->centerPoint;
    const float wasRadii[2] = {sector->leftTrackRadius, sector->rightTrackRadius};
    sector->isStraight = false;
    sector->centerPoint = QmPoint3(at.x - 100.0f, at.y, 0.0f);
    sector->leftTrackRadius = -90.0f;
    sector->rightTrackRadius = 110.0f;
    driver.pullTowardArcCentre(pulled);
    EXPECT_NEAR(pulled[0], at.x - 100.0f + 100.0f * 80.0f / 90.0f, 1e-3f) << "scaled by min(90, 0.8 x 100) / 90";
    EXPECT_NEAR(pulled[1], at.y, 1e-3f);
    sector->leftTrackRadius = 120.0f;  // the point now lies inside both radii
    driver.pullTowardArcCentre(pulled);
    EXPECT_NEAR(pulled[0], at.x, 1e-3f);
    // The second position 10 ft nearer the centre: the main one moves 8 ft toward it.
    const QmPoint3 second = current->getCenter();
    current->setCenterPoint(at.x - 10.0f, at.y, at.z);
    driver.innerLinePoint(inner);
    EXPECT_NEAR(inner[0], at.x - 8.0f, 1e-3f);
    EXPECT_NEAR(inner[1], at.y, 1e-3f);
    current->setCenterPoint(second.x, second.y, second.z);
    sector->isStraight = wasStraight;
    sector->centerPoint = wasCentre;
    sector->leftTrackRadius = wasRadii[0];
    sector->rightTrackRadius = wasRadii[1];

    // The car's own sector is ahead; a sector id far along the course is not.
    EXPECT_TRUE(driver.isSectorAhead(sector->id));
    EXPECT_FALSE(driver.isSectorAhead(9999));

    // No wheel data: throttle and brake are released.
    car.car.input.getChannel(AiTest::Channel::kAcceleration).rawValue = 0.7f;
    EXPECT_TRUE(driver.checkTireContact());
    EXPECT_EQ(car.car.axis(AiTest::Channel::kAcceleration), 0.0f);
    EXPECT_EQ(driver.getThrottle(), 0.0f);
}

// A car whose four tires touch the ground as the test says.
struct TiredCar : AiTest::Car {
    VykDynamics::BaseTireInterface* getTire(std::int32_t index) override { return &tires[std::size_t(index)]; }
    void touch(bool lf, bool rf, bool lr, bool rr) {
        const bool on[4] = {lf, rf, lr, rr};
        for (int i = 0; i < 4; ++i)
            tires[std::size_t(i)].setLoad(on[i] ? 500.0f : 0.0f);
    }
    VykDynamicsTest::FakeTire tires[4] = {VykDynamicsTest::FakeTire(0), VykDynamicsTest::FakeTire(1), VykDynamicsTest::FakeTire(2),
                                          VykDynamicsTest::FakeTire(3)};
};

TEST_F(AiWorldTest, OnlyTheFrontOrOnlyTheRearTiresOnTheGroundReleaseThePedals) {
    AiWorld world;
    TiredCar car;
    AiCarDriver driver("Plain", "", "", 0, std::make_unique<AiTest::View>(car));
    const struct {
        bool lf, rf, lr, rr, released;
    } rows[] = {{true, true, true, true, false}, {true, true, false, false, true}, {false, false, true, true, true},
                {true, false, true, false, false}, {false, false, false, false, false}};
    for (const auto& row : rows) {
        car.touch(row.lf, row.rf, row.lr, row.rr);
        car.input.getChannel(AiTest::Channel::kBrake).rawValue = 0.4f;
        EXPECT_EQ(driver.checkTireContact(), row.released) << row.lf << row.rf << row.lr << row.rr;
        EXPECT_EQ(car.axis(AiTest::Channel::kBrake), row.released ? 0.0f : 0.4f);
    }
}

TEST_F(AiWorldTest, LoggerChannelsNeedASensorWithLoggerAndDriverAndSampleTheDriversState) {
    AiWorld world;
    FollowerCar car(100.0f, 30.0f);
    car.car.position[0] = -12.0f;
    car.car.heading = -1.0f;
    car.car.gear = 3;
    AiCarDriver driver("Plain", "", "", 0, car.view());
    const std::string refused = "Data sensor must have associated logger and observee before channels may be added";
    for (bool withSensor : {false, true}) {
        VykTelemetry::DataSensor<AiCarDriver> bare;
        driver.setDataSensor(withSensor ? &bare : nullptr);
        try {
            driver.addLoggerChannels();
            ADD_FAILURE() << "added without " << (withSensor ? "a logger" : "a sensor");
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), "DataSensor<TYPE>::addFloatDataChannel: " + refused);
        }
    }
    AiTest::ChannelLog logger(3);
    VykTelemetry::DataSensor<AiCarDriver> sensor(&logger, &driver);
    driver.setDataSensor(&sensor);
    driver.addLoggerChannels();
    EXPECT_EQ(logger.names, (std::vector<std::string>{"PosEast", "PosNorth", "Speed", "SpeedCmd", "SectorID", "Heading",
                                                      "HeadingCmd", "HeadingError", "Steering", "Throttle", "Brake", "Gear",
                                                      "DLP", "DistToDLP", "DistToDLPr", "dtPrev"}));
    ASSERT_EQ(logger.rows.size(), 16u);
    EXPECT_EQ(logger.rows[2], (std::vector<float>{2, 0.681818f, 0, 200}));
    EXPECT_EQ(logger.rows[11], (std::vector<float>{1, 1, -1, 7}));
    EXPECT_EQ(logger.rows[15], (std::vector<float>{2, 1000, 0, 200}));
    car.clocks.advance(1.0f / 60.0f);
    driver.tick();
    sensor.update(0.0f);
    EXPECT_EQ(logger.values[0], -12.0f);
    EXPECT_EQ(logger.values[1], 100.0f);
    EXPECT_EQ(logger.values[2], 30.0f);
    EXPECT_NEAR(logger.values[5], 2.0f * 3.14159265f - 1.0f, 1e-5f) << "a heading in 0 to 2 pi";
    EXPECT_NE(logger.values[4], 0.0f) << "the sector found";
    EXPECT_EQ(logger.values[12], float(driver.getCurrentPoint()->getId()));
    EXPECT_EQ(logger.values[3], 0.0f) << "nothing writes the command log";
}

TEST_F(AiWorldTest, FollowerHelpersBrakeDampFrameAndCountDownTheirDecisions) {
    AiWorld world;
    FollowerCar car(100.0f, 0.0f);
    car.car.heading = 0.5f;
    OpenFollower driver("Plain", "", "", 0, car.view());
    // Braking distances at 1 g: only when slowing down.
    EXPECT_EQ(driver.brakingDistance(100.0f, 80.0f), 0.0f) << "no deceleration known yet";
    driver._maxDeceleration = -32.174f;
    EXPECT_NEAR(driver.brakingDistance(100.0f, 80.0f), 20.0f * 90.0f / 32.174f, 1e-3f);
    EXPECT_EQ(driver.brakingDistance(80.0f, 100.0f), 0.0f);
    // Damping by the steering in use.
    for (const auto& [steering, factor] : {std::pair{0.3f, 1.0f}, std::pair{0.5f, 0.9f}, std::pair{0.7f, 0.8f}, std::pair{-0.9f, 0.6f}}) {
        driver._steering = steering;
        EXPECT_NEAR(driver.dampBySteering(10.0f), 10.0f * factor, 1e-5f) << steering;
    }
    // A point ahead and to the right of a car heading 0.5 rad east of north.
    car.clocks.advance(1.0f / 60.0f);
    driver.tick();  // takes the car's position (0, 100)
    const float point[3] = {10.0f * std::sin(0.5f), 100.0f + 10.0f * std::cos(0.5f), 0.0f};
    float along = 0.0f, across = 0.0f;
    driver.toCarFrame(point, along, across);
    EXPECT_NEAR(along, 10.0f, 1e-4f);
    EXPECT_NEAR(across, 0.0f, 1e-4f);
    // With a ReactionTime of 2 a decision is due every third call, the first at once (the tick
    // above left the countdown at 0).
    driver.mind().setCharacteristicAndBase(VykAi::kReactionTime, 2);
    std::string due;
    for (int t = 0; t < 7; ++t)
        due += driver.decisionDue() ? 'x' : '.';
    EXPECT_EQ(due, "x..x..x");
    // The status bits.
    driver.setStatus(AiCarDriver::kTrafficHold | AiCarDriver::kRelocate);
    EXPECT_TRUE(driver.testStatus(AiCarDriver::kRelocate));
    driver.clearStatus(AiCarDriver::kRelocate);
    EXPECT_FALSE(driver.testStatus(AiCarDriver::kRelocate));
    EXPECT_TRUE(driver.testStatus(AiCarDriver::kTrafficHold));
}

// Bits of the no-scaling mask keep a novice's speed command at the drive line's target speed.
TEST_F(AiWorldTest, TheNoScalingBitsKeepTheSpeedCommandUnscaled) {
    AiWorld world;
    for (DriveLinePoint* p = track->getPathStartPoint(0); p != nullptr;) {
        p->setTargetVelocity(100.0f);
        p = p->getNext();
        if (p == track->getPathStartPoint(0))
            break;
    }
    float commanded[2] = {};
    for (int withBits = 0; withBits < 2; ++withBits) {
        FollowerCar car(100.0f, 30.0f);
        car.car.gear = 3;
        OpenFollower driver("Plain", "", "", 1, car.view());
        driver.mind().setLevel(1);  // without an AI subsystem the driver starts as the expert
        if (withBits != 0)
            driver.setStatus(0x2);
        car.clocks.advance(1.0f / 60.0f);
        driver.tick();
        commanded[withBits] = driver._speedCommand;
    }
    ASSERT_GT(commanded[1], 0.0f);
    EXPECT_NEAR(commanded[0], commanded[1] * 0.99f, 1e-4f) << "a pro's command scaled by 0.99";
}

TEST_F(AiWorldTest, SmoothingMovesEveryPointHalfwayToItsPairOnce) {
    AiWorld world;
    DriveLinePoint* p = pointAt(200.0f);
    ASSERT_NE(p, nullptr);
    const QmPoint3 at = p->getPosition();
    p->setCenterPoint(at.x + 8.0f, at.y, at.z);
    world.smoothDrivelinePoints();
    EXPECT_NEAR(p->getPosition().x, at.x + 4.0f, 1e-5f);
    world.smoothDrivelinePoints();
    EXPECT_NEAR(p->getPosition().x, at.x + 4.0f, 1e-5f) << "only once";
}

} // namespace

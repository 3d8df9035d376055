// The AI world's drive-line queries on the test strip (two straight sectors, y -200 to 400 and
// 400 to 1000; the main drive line up x = 0 every 20 ft), and the generic follower that drives a
// plain computer driver along it.
#include "core/error.h"
#include "core/math/pseudo_random_number.h"
#include "game/ai/ai_car_driver.h"
#include "game/ai/ai_fakes.h"
#include "game/ai/ai_world.h"
#include "track/drive_line_point.h"
#include "track/sector.h"
#include "track/track_world.h"

#include <gtest/gtest.h>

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

} // namespace

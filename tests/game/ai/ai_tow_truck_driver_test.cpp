// The tow-truck driver on a chain of drive-line points beside the strip, its vehicle moved by a
// small spline motion of the test's own: tokens taken and handed back, the braking rules, and two
// trucks sharing the chain.
#include "core/error.h"
#include "core/math/hermite3_bspline.h"
#include "game/ai/ai_fakes.h"
#include "game/ai/ai_tow_truck_driver.h"
#include "support/error_text.h"
#include "telemetry/data_sensor.h"
#include "track/drive_line_point.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace AiTest;
using VykAi::AiTowTruckDriver;
using VykTrack::DriveLinePoint;

constexpr int kPoints = 6;
constexpr float kSpacing = 100.0f;  // ft between points
constexpr float kX = -100.0f;        // ft: off the strip

// Points 0..5 up the y axis at x = -100, closed back to 0; point i's main spline runs from i-1.
struct Chain {
    Chain() {
        VykTrack::AuthorityToProceedToken::s_allClosed = false;
        for (int i = 0; i < kPoints; ++i) {
            points[std::size_t(i)] = std::make_unique<DriveLinePoint>(std::uint32_t(i + 1), QmPoint3(kX, kSpacing * float(i), 0.0f));
            points[std::size_t(i)]->setTargetVelocity(20.0f);
        }
        for (int i = 0; i < kPoints; ++i) {
            DriveLinePoint& p = at(i);
            DriveLinePoint& previous = at((i + kPoints - 1) % kPoints);
            p.setPrevious(&previous);
            previous.setNext(&p);
            auto spline = std::make_unique<VykMath::Hermite3BSpline>(previous.getPosition(), p.getPosition(), QmPoint3(),
                                                                     QmPoint3());
            spline->setLine(previous.getPosition(), p.getPosition());
            p.setMainSpline(std::move(spline));
        }
    }
    ~Chain() { VykTrack::AuthorityToProceedToken::s_allClosed = true; }
    DriveLinePoint& at(int i) { return *points[std::size_t(i)]; }
    std::array<std::unique_ptr<DriveLinePoint>, kPoints> points;
};

// A tow vehicle: the driver's throttle and brake move it along the chain (0.3 g and 1 g), and it
// parks standing still under brake as the spline motion does.
struct Truck {
    Truck(Chain& chain, int current, float along) {
        car.setCurrentPathPoint(&chain.at(current));
        car.setPathParameter(along * kSpacing);
        place();
    }
    void place() {
        VykMath::Hermite3BSpline* spline = static_cast<DriveLinePoint*>(car.getCurrentPathPoint())->getMainSpline();
        const QmPoint3 p = spline->getPosition(spline->getParameterAtDistance(car.getPathParameter()));
        car.position[0] = p.x;
        car.position[1] = p.y;
        car.position[2] = p.z;
    }
    void move(float dt) {
        const float throttle = car.input.getChannel(Channel::kAcceleration).getValue();
        const float brake = car.input.getChannel(Channel::kBrake).getValue();
        if (car.getTowFlag()) {
            if (throttle <= 0.01f)
                return;
            car.setTowFlag(false);
        } else if (car.speedValue < 0.1f && throttle < 0.01f && brake > 0.1f) {
            car.setTowFlag(true);
            car.speedValue = 0.0f;
            return;
        }
        car.speedValue = std::max(0.0f, car.speedValue + (throttle * 9.652201f - brake * 32.174f) * dt);
        travelled += car.speedValue * dt;
        float d = car.getPathParameter() + car.speedValue * dt;
        while (d > kSpacing) {
            d -= kSpacing;
            car.setCurrentPathPoint(car.getNextPointOnPath(car.getCurrentPathPoint()));
        }
        car.setPathParameter(d);
        place();
    }
    std::unique_ptr<View> view() { return std::make_unique<View>(car); }
    Car car;  // the tow vehicle needs no clock
    float travelled = 0.0f;  // ft
};

TEST(AiTowTruckDriver, TakesItsCurrentPointsTokenThenTheNextOneAndHandsTheOldBack) {
    Chain chain;
    Truck truck(chain, 1, 0.5f);
    AiTowTruckDriver driver("Tow truck driver", "Pit crew", "Tow truck driver", 0, truck.view(), &chain.at(0));
    driver.tick();  // first position seen: the current point's token is asked for and granted
    EXPECT_EQ(driver.getTokenKey().point, &chain.at(1));
    EXPECT_TRUE(chain.at(1).isTokenHeldBy(&driver));
    driver.tick();  // within 65 ft of it: the next point's token
    EXPECT_EQ(driver.getTokenKey().point, &chain.at(2));
    EXPECT_FALSE(chain.at(1).isTokenOut());
    EXPECT_EQ(driver.getLastReleasedPoint(), &chain.at(1));
}

TEST(AiTowTruckDriver, KeepsTheTokenOfThePointAheadWhenReachingItsCurrentPoint) {
    Chain chain;
    Truck first(chain, 1, 0.5f);
    AiTowTruckDriver a("Tow truck driver", "Pit crew", "Tow truck driver", 0, first.view(), &chain.at(0));
    a.tick();
    a.tick();
    ASSERT_EQ(a.getTokenKey().point, &chain.at(2));
    // The truck reaches point 1 on its spline while holding point 2's token.
    first.car.setPathParameter(0.9995f * kSpacing);
    first.place();
    a.tick();
    EXPECT_EQ(a.getTokenKey().point, &chain.at(2));
    EXPECT_TRUE(chain.at(2).isTokenHeldBy(&a));
    // A second truck short of point 2 asks for its token, waits and brakes.
    Truck second(chain, 2, 0.95f);
    AiTowTruckDriver b("Tow truck driver", "Pit crew", "Tow truck driver", 0, second.view(), &chain.at(0));
    b.tick();
    EXPECT_EQ(b.getTokenKey().value, 0u);
    EXPECT_EQ(b.getRequestPoint(), &chain.at(2));
    EXPECT_EQ(second.car.axis(Channel::kBrake), 1.0f);
    EXPECT_TRUE(chain.at(2).isTokenHeldBy(&a));
}

TEST(AiTowTruckDriver, TwoTrucksNeverHoldTheSameStretch) {
    Chain chain;
    Truck lead(chain, 2, 0.2f);
    Truck follower(chain, 1, 0.2f);
    AiTowTruckDriver a("Tow truck driver", "Pit crew", "Tow truck driver", 0, lead.view(), &chain.at(0));
    AiTowTruckDriver b("Tow truck driver", "Pit crew", "Tow truck driver", 0, follower.view(), &chain.at(0));
    for (int t = 0; t < 60 * 40; ++t) {
        a.tick();
        b.tick();
        lead.move(1.0f / 60.0f);
        follower.move(1.0f / 60.0f);
        // Each point's token out to at most one truck, and never to both at the point either
        // truck is driving into.
        const DriveLinePoint* pa = a.getTokenKey().point;
        const DriveLinePoint* pb = b.getTokenKey().point;
        if (pa != nullptr && pb != nullptr)
            ASSERT_NE(pa, pb) << t;
        const auto* ca = lead.car.getCurrentPathPoint();
        const auto* cb = follower.car.getCurrentPathPoint();
        ASSERT_FALSE(ca == cb && lead.car.speedValue > 0.5f && follower.car.speedValue > 0.5f &&
                     follower.car.getPathParameter() > lead.car.getPathParameter())
            << t;
    }
    // Both drove on round the chain, one stretch after the other.
    EXPECT_GT(lead.travelled, 300.0f);
    EXPECT_GT(follower.travelled, 300.0f);
}

TEST(AiTowTruckDriver, ThrottleModeFollowsSpeedAndDistance) {
    Chain chain;
    Truck truck(chain, 3, 0.5f);
    AiTowTruckDriver driver("Tow truck driver", "Pit crew", "Tow truck driver", 0, truck.view(), &chain.at(0));
    driver.tick();
    struct Case {
        AiTowTruckDriver::ThrottleMode from;
        float speed, distance;
        AiTowTruckDriver::ThrottleMode mode;
        float throttle, brake;
    } cases[] = {
        {AiTowTruckDriver::BRAKING, 0.0f, 6.0f, AiTowTruckDriver::BRAKING, 0.0f, 1.0f},           // 6 < 0 + 5 + 2
        {AiTowTruckDriver::REGULATING, 0.0f, 6.0f, AiTowTruckDriver::ACCELERATING, 1.0f, 0.0f},   // target 20
        {AiTowTruckDriver::ACCELERATING, 31.0f, 500.0f, AiTowTruckDriver::BRAKING, 0.0f, 1.0f},   // vT + 11
        {AiTowTruckDriver::ACCELERATING, 16.0f, 500.0f, AiTowTruckDriver::REGULATING, 0.8f, 0.0f},  // vT - 4
        {AiTowTruckDriver::ACCELERATING, 22.0f, 500.0f, AiTowTruckDriver::REGULATING, 0.0f, 0.4f},
    };
    for (const auto& c : cases) {
        driver.setThrottleMode(c.from);
        truck.car.speedValue = c.speed;
        driver.getAccelBrake(c.distance);
        EXPECT_EQ(driver.getThrottleMode(), c.mode) << c.speed;
        EXPECT_NEAR(driver.getThrottle(), c.throttle, 1e-5f) << c.speed;
        EXPECT_NEAR(driver.getBrake(), c.brake, 1e-5f) << c.speed;
    }
}

TEST(AiTowTruckDriver, ThrottleIsCappedInThePitArea) {
    Chain chain;
    for (auto& p : chain.points)
        p->position().y -= 1000.0f;
    Truck truck(chain, 1, 0.1f);
    AiTowTruckDriver driver("Tow truck driver", "Pit crew", "Tow truck driver", 0, truck.view(), &chain.at(0));
    driver.setThrottleMode(AiTowTruckDriver::ACCELERATING);
    driver.getAccelBrake(500.0f);
    EXPECT_FLOAT_EQ(driver.getThrottle(), 0.25f);
}

TEST(AiTowTruckDriver, AJumpOfMoreThanFiftyFeetDropsTheTokenAndAsksForTheCurrentPoint) {
    Chain chain;
    Truck truck(chain, 1, 0.5f);
    AiTowTruckDriver driver("Tow truck driver", "Pit crew", "Tow truck driver", 0, truck.view(), &chain.at(0));
    driver.tick();
    driver.tick();
    ASSERT_EQ(driver.getTokenKey().point, &chain.at(2));
    // A 50-ft move is no reset.
    truck.car.setPathParameter(0.5f * kSpacing);
    truck.car.setCurrentPathPoint(&chain.at(2));
    truck.place();
    driver.tick();
    EXPECT_TRUE(chain.at(2).isTokenHeldBy(&driver) || chain.at(3).isTokenHeldBy(&driver));
    // 51 ft and more is.
    truck.car.setCurrentPathPoint(&chain.at(4));
    truck.car.setPathParameter(0.5f * kSpacing);
    truck.place();
    driver.tick();
    EXPECT_FALSE(chain.at(2).isTokenHeldBy(&driver));
    EXPECT_TRUE(chain.at(4).isTokenHeldBy(&driver) || driver.getRequestPoint() == &chain.at(4) ||
                chain.at(5).isTokenHeldBy(&driver));
}

// A truck put back somewhere else (a reset) while it queues for a point gives up its place in
// that point's queue: a truck that comes to the point after it gets the token once it is free,
// instead of waiting behind a request nobody will take up, its car never towed.
TEST(AiTowTruckDriver, AResetTruckLeavesTheQueueOfThePointItWaitedFor) {
    Chain chain;
    const int blocker = 0;  // another client holding point 2's token
    VykTrack::TokenKey held;
    ASSERT_TRUE(chain.at(2).requestToken(&blocker, held));
    held = chain.at(2).getToken(&blocker);
    ASSERT_NE(held.value, 0u);

    Truck waiting(chain, 2, 0.5f);
    AiTowTruckDriver a("Tow truck driver", "Pit crew", "Tow truck driver", 0, waiting.view(), &chain.at(0));
    a.tick();
    ASSERT_EQ(a.getRequestPoint(), &chain.at(2));
    ASSERT_EQ(a.getTokenKey().value, 0u);
    // Put back 200 ft on: the driver takes it as a reset.
    waiting.car.setCurrentPathPoint(&chain.at(4));
    waiting.place();
    a.tick();
    EXPECT_NE(a.getRequestPoint(), &chain.at(2));

    ASSERT_TRUE(chain.at(2).releaseToken(held));
    Truck next(chain, 2, 0.5f);
    AiTowTruckDriver b("Tow truck driver", "Pit crew", "Tow truck driver", 0, next.view(), &chain.at(0));
    b.tick();
    EXPECT_TRUE(chain.at(2).isTokenHeldBy(&b) || chain.at(3).isTokenHeldBy(&b));
}

TEST(AiTowTruckDriver, BrakesBesideTheOtherLanesStoppedTruckOffTheStripOnly) {
    Chain chain;
    Truck truck(chain, 3, 0.5f);
    AiTest::Car other;
    other.speedValue = 0.0f;
    AiTowTruckDriver driver("Tow truck driver", "Pit crew", "Tow truck driver", 0, truck.view(), &chain.at(0));
    static_cast<View&>(*driver.getCarView()).otherTow = &other;
    for (float dx : {10.0f, 40.0f}) {
        other.position[0] = truck.car.position[0] + dx;
        other.position[1] = truck.car.position[1];
        truck.car.speedValue = 5.0f;
        driver.tick();
        driver.tick();
        EXPECT_EQ(driver.getBrake(), dx < 30.0f ? 1.0f : driver.getBrake()) << dx;
        if (dx < 30.0f)
            EXPECT_EQ(driver.getThrottle(), 0.0f);
        else
            EXPECT_GT(driver.getThrottle(), 0.0f);
    }
}

TEST(AiTowTruckDriver, WithoutAVehicleNothingChanges) {
    EXPECT_THROW(AiTowTruckDriver("t", "", "", 0, nullptr, nullptr), VykError::Error);
}

TEST(AiTowTruckDriver, LoggerChannelsNeedASensorWithLoggerAndSampleTheTowVehicle) {
    Chain chain;
    Truck truck(chain, 1, 0.5f);
    AiTowTruckDriver driver("Tow truck driver", "Pit crew", "Tow truck driver", 0, truck.view(), &chain.at(0));
    for (bool withSensor : {false, true}) {
        VykTelemetry::DataSensor<AiTowTruckDriver> bare;
        driver.setTruckDataSensor(withSensor ? &bare : nullptr);
        try {
            driver.registerLoggerChannels();
            ADD_FAILURE() << "registered without " << (withSensor ? "a logger" : "a sensor");
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), "DataSensor<TYPE>::addFloatDataChannel: Data sensor must have associated "
                                             "logger and observee before channels may be added");
        }
    }
    AiTest::ChannelLog log(5);
    VykTelemetry::DataSensor<AiTowTruckDriver> sensor(&log, &driver);
    driver.setTruckDataSensor(&sensor);
    driver.registerLoggerChannels();
    ASSERT_EQ(log.names.size(), 16u);
    EXPECT_EQ(log.names.front(), "PosEast");
    EXPECT_EQ(log.names.back(), "dtPrev");
    truck.car.speedValue = 12.5f;
    driver.tick();
    sensor.update(0.0f);
    EXPECT_EQ(log.values[0], truck.car.position[0]);
    EXPECT_EQ(log.values[1], truck.car.position[1]);
    EXPECT_EQ(log.values[2], 12.5f);
    EXPECT_EQ(log.values[9], driver.getThrottle());
}

} // namespace

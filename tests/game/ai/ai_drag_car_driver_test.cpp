// The drag-car and top-fuel drivers on a scripted car: the pass's opening states, the staging
// courtesy and the launch timed from the first amber on the car's clock.
#include "core/error.h"
#include "game/ai/ai_drag_car_driver.h"
#include "game/ai/ai_driver_factory_impl.h"
#include "game/ai/ai_fakes.h"
#include "game/ai/ai_top_fuel_drag_car_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace AiTest;
using VykAi::AiDragCarDriver;
using VykAi::AiTopFuelDragCarDriver;

constexpr float kTick = 1.0f / 60.0f;

struct Pass : ClockedCar {
    Pass() {
        car.wheelbase = 10.0f;
        car.position[1] = -200.0f;
        car.position[0] = -15.0f;
    }
    template <class Driver>
    void tick(Driver& driver) {
        clocks.advance(kTick);
        driver.tick();
    }
};

TEST(AiDragCarDriver, StartsWithIgnitionAndDrivesToTheBurnoutBoxInFirstGear) {
    Pass pass;
    AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
    pass.tick(driver);
    EXPECT_EQ(driver.getState(), AiDragCarDriver::ToBurnoutBox);
    EXPECT_EQ(pass.car.button(Channel::kIgnition), 1);  // the transition's press
    EXPECT_EQ(pass.car.axis(Channel::kBrake), 1.0f);
    pass.tick(driver);
    // Neutral: an upshift toward first gear; far from the box, no brake.
    EXPECT_EQ(pass.car.button(Channel::kUpshift), 1);
    EXPECT_EQ(pass.car.axis(Channel::kBrake), 0.0f);
    EXPECT_EQ(pass.car.button(Channel::kIgnition), 0);
    // Past the box (the rear reference beyond -127.5): full brake and the line lock.
    pass.car.position[1] = -100.0f;
    pass.tick(driver);
    EXPECT_EQ(driver.getState(), AiDragCarDriver::LineLockOn);
}

TEST(AiDragCarDriver, ATickOnAStoppedClockOrAnUnsetCarDoesNothing) {
    Pass pass;
    pass.car.wheelbase = 0.0f;
    AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
    pass.tick(driver);
    EXPECT_EQ(driver.getState(), AiDragCarDriver::Start);
    EXPECT_EQ(pass.car.button(Channel::kIgnition), 0);
}

TEST(AiDragCarDriver, ACarPastTheTurnOffInStartGoesStraightToTurnOffWithoutIgnition) {
    Pass pass;
    pass.car.position[0] = 15.0f;
    pass.car.position[1] = 2100.0f;
    pass.car.velocity[1] = 60.0f;
    AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
    pass.tick(driver);
    EXPECT_EQ(driver.getState(), AiDragCarDriver::TurnOff);
    EXPECT_EQ(pass.car.button(Channel::kIgnition), 0);
}

// A car handed over while it still runs down the strip, its run ended against the right wall
// short of the turn-off, is driven as after a finish: fast, it lifts and slows on the course it
// runs, and below its turn-off speed it steers toward its turn-off within the lateral
// acceleration the turn-off asks. Taken for a car in the burnout box it was braked in full and
// the burnout's stop steered it at full lock back to its lane at 75 mph, which rolled it over.
// A car rolling in the pits still starts its pass for the burnout box.
TEST(AiDragCarDriver, ACarHandedOverRunningDownTheStripIsTakenToTheTurnOffNotSteeredAtFullLock) {
    using State = VykAi::AiDragDriverBase::State;
    const struct {
        bool topFuel;
        float y, vy;  // ft, ft/s
        bool toTheTurnOff;
    } cases[] = {
        {false, 1100.0f, 220.0f, true},  // over the turn-off speed: the course held
        {false, 1700.0f, 110.0f, true},
        {false, 1990.0f, 80.0f, true},
        {true, 1100.0f, 220.0f, true},
        {true, 1700.0f, 60.0f, true},
        {false, -200.0f, 20.0f, false},  // rolling in the pits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.topFuel) + " " + std::to_string(c.y) + " " + std::to_string(c.vy));
        Pass pass;
        pass.car.position[0] = c.toTheTurnOff ? 38.0f : -15.0f;  // against the right wall, from the left lane
        pass.car.position[1] = c.y;
        pass.car.velocity[1] = c.vy;
        pass.car.speedValue = c.vy;
        std::unique_ptr<VykAi::AiDragDriverBase> driver;
        if (c.topFuel)
            driver = std::make_unique<AiTopFuelDragCarDriver>("Dale", "", "Dale", 0, pass.view(), false);
        else
            driver = std::make_unique<AiDragCarDriver>("Dale", "", "Dale", 0, pass.view());
        for (int i = 0; i < 3; ++i)
            pass.tick(*driver);
        const State state = driver->getState();
        if (!c.toTheTurnOff) {
            EXPECT_LT(state, State::BurnoutStop);
            continue;
        }
        EXPECT_GE(state, State::Lift);
        EXPECT_LE(state, State::TurnOff);
        EXPECT_EQ(pass.car.axis(Channel::kAcceleration), 0.0f);
        if (c.vy > 200.0f) {
            EXPECT_LT(std::fabs(pass.car.axis(Channel::kSteering)), 0.02f) << "on the course it runs";
            // Slowed below its turn-off speed, it steers for its turn-off.
            pass.car.velocity[1] = pass.car.speedValue = 60.0f;
            for (int i = 0; i < 60; ++i)  // past the lift

                pass.tick(*driver);
            EXPECT_EQ(driver->getState(), State::TurnOff);
        }
        EXPECT_LT(pass.car.axis(Channel::kSteering), 0.0f) << "toward the left lane's arc";
        EXPECT_GT(pass.car.axis(Channel::kSteering), -0.75f) << "not at full lock";
    }
}

// A car handed over standing or barely rolling past the starting line has had its run: the
// driver leaves it as it stands, held as its race left it, and starts its pass only once the car
// is put back behind the line. (Taken for a car in the burnout box, a dragster held in the other
// lane did its full-throttle burnout from there, out down the strip at 90 mph.)
TEST(AiDragCarDriver, ACarHandedOverStandingPastTheLineIsLeftAsItStands) {
    using State = VykAi::AiDragDriverBase::State;
    const struct {
        bool topFuel;
        float vy;  // ft/s
    } cases[] = {{true, 0.0f}, {true, 8.0f}, {false, 0.0f}, {false, 8.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.topFuel) + " " + std::to_string(c.vy));
        Pass pass;
        pass.car.position[0] = 10.0f;  // the left lane's car, across the centre line
        pass.car.position[1] = 255.0f;
        pass.car.velocity[1] = pass.car.speedValue = c.vy;
        pass.car.input.getChannel(Channel::kBrake).rawValue = 1.0f;  // held as the race left it
        std::unique_ptr<VykAi::AiDragDriverBase> driver;
        if (c.topFuel)
            driver = std::make_unique<AiTopFuelDragCarDriver>("Dale", "", "Dale", 0, pass.view(), false);
        else
            driver = std::make_unique<AiDragCarDriver>("Dale", "", "Dale", 0, pass.view());
        for (int i = 0; i < 360; ++i) {  // 6 s, past any burnout-box pause
            pass.tick(*driver);
            ASSERT_EQ(driver->getState(), State::Start);
            ASSERT_EQ(pass.car.axis(Channel::kAcceleration), 0.0f) << "no throttle";
            ASSERT_EQ(pass.car.axis(Channel::kBrake), 1.0f) << "still held";
        }
        // Put back behind the line (the next run), it goes on with its pass.
        pass.car.position[0] = -15.0f;
        pass.car.position[1] = -200.0f;
        pass.car.velocity[1] = pass.car.speedValue = 0.0f;
        pass.tick(*driver);
        EXPECT_EQ(driver->getState(), State::ToBurnoutBox);
    }
}

TEST(AiDragCarDriver, AloneItLatchesOnThreeTicksOfPreStageAndLaunchesWithinTheReactionWindow) {
    Pass pass;
    pass.car.position[1] = -0.5f;
    pass.car.gear = 2;
    AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
    View& view = static_cast<View&>(*driver.getCarView());
    driver.forceState(AiDragCarDriver::WaitForCourtesy);
    view.lamps.ownPreStage = true;
    for (int t = 0; t < 3; ++t)
        pass.tick(driver);
    EXPECT_TRUE(driver.getReadyToStage());
    // The courtesy delay (at most 1.5 s) ends the wait; the stage beam then.
    for (int t = 0; t < 100 && driver.getState() == AiDragCarDriver::WaitForCourtesy; ++t)
        pass.tick(driver);
    ASSERT_EQ(driver.getState(), AiDragCarDriver::Stage);
    pass.car.position[1] = 1.0f;  // the front reference past the stage target
    pass.tick(driver);
    ASSERT_EQ(driver.getState(), AiDragCarDriver::StagedHold);
    // Held on the line lock at full throttle; the brake stays on until the lock holds.
    pass.tick(driver);
    EXPECT_EQ(pass.car.axis(Channel::kAcceleration), 1.0f);
    EXPECT_EQ(pass.car.axis(Channel::kBrake), 1.0f);
    EXPECT_EQ(pass.car.button(Channel::kLineLock), 1);
    view.brakeLevel = 0.95f;
    view.lineLockActive = true;
    pass.tick(driver);
    // The lock holds, but alone with no start near the brake stays on too: on the lock alone the
    // car crept forward, and one kept waiting for the other lane crept out of its stage beam.
    EXPECT_EQ(pass.car.axis(Channel::kBrake), 1.0f);
    // The ambers: the brake comes off, and the launch comes 0.14 to 0.24 s later, on the car's clock.
    view.lamps.ownAmber = true;
    pass.tick(driver);
    EXPECT_EQ(pass.car.axis(Channel::kBrake), 0.0f);
    int ticks = 1;
    while (driver.getState() == AiDragCarDriver::StagedHold && ticks < 60) {
        pass.tick(driver);
        ++ticks;
    }
    const float delay = driver.getDurations()[AiDragCarDriver::kReactionDelay];
    EXPECT_GE(delay, 0.14f);
    EXPECT_LE(delay, 0.24f);
    EXPECT_EQ(driver.getState(), AiDragCarDriver::Run);
    EXPECT_NEAR(float(ticks - 1) * kTick, delay, kTick + 1e-4f);
}

TEST(AiDragCarDriver, WithAnOpponentItWaitsForTheOtherLanesPreStage) {
    Pass pass;
    pass.car.gear = 2;
    AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
    View& view = static_cast<View&>(*driver.getCarView());
    view.opponent = true;
    driver.forceState(AiDragCarDriver::WaitForCourtesy);
    view.lamps.ownPreStage = true;
    for (int t = 0; t < 20; ++t)
        pass.tick(driver);
    EXPECT_FALSE(driver.getReadyToStage());
    view.lamps.otherPreStage = true;
    for (int t = 0; t < 9; ++t)
        pass.tick(driver);
    EXPECT_FALSE(driver.getReadyToStage());
    pass.tick(driver);
    EXPECT_TRUE(driver.getReadyToStage());
}

// The reaction delay is shortened for a slow frame rate only. The race clock's rate filter is off
// (it reads 0), so the clock's own step gives the rate: at the game's 60 ticks a second nothing
// comes off (taking the 0 as the rate once took the full 0.13 s off every pass, and the car left
// before the green), at 30 a fraction, at 15 or less all 0.13 s.
TEST(AiTopFuelDragCarDriver, ShortensTheReactionDelayForASlowRaceClockOnlyAndNeverLocksTheLine) {
    const struct {
        float rate;       // 1/s, the ticks of the race clock
        float shortened;  // s
    } cases[] = {{60.0f, 0.0f}, {40.0f, 0.0f}, {30.0f, 0.13f * (1.0f / 30.0f - 0.025f) * 24.390244f}, {15.0f, 0.13f}, {10.0f, 0.13f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Pass pass;
        pass.car.position[1] = -0.5f;
        pass.car.gear = 2;
        AiTopFuelDragCarDriver driver("Top", "", "Top", 0, pass.view(), true);
        View& view = static_cast<View&>(*driver.getCarView());
        const float drawn = driver.getReactionDelay();
        EXPECT_GE(drawn, 0.234f);
        EXPECT_LE(drawn, 0.334f + 0.05f);
        driver.forceState(AiTopFuelDragCarDriver::WaitForCourtesy);
        view.lamps.ownPreStage = true;
        for (int t = 0; t < 100 && driver.getState() == AiTopFuelDragCarDriver::WaitForCourtesy; ++t) {
            pass.clocks.advance(1.0f / c.rate);
            driver.tick();
        }
        ASSERT_EQ(driver.getState(), AiTopFuelDragCarDriver::Stage);
        EXPECT_NEAR(driver.getReactionDelay(), drawn - c.shortened, 1e-5f);
        // Qualifying: staged as soon as the own stage lamp held 6 ticks past the target.
        pass.car.position[1] = 1.0f;
        view.lamps.ownStage = true;
        for (int t = 0; t < 8 && driver.getState() == AiTopFuelDragCarDriver::Stage; ++t) {
            pass.tick(driver);
            EXPECT_EQ(pass.car.button(Channel::kLineLock), 0);
        }
        EXPECT_EQ(driver.getState(), AiTopFuelDragCarDriver::StagedHold);
    }
}

TEST(AiTopFuelDragCarDriver, PressesFuelFlowWhileTheSettingDiffersFromTheTarget) {
    Pass pass;
    AiTopFuelDragCarDriver driver("Top", "", "Top", 0, pass.view(), false);
    View& view = static_cast<View&>(*driver.getCarView());
    view.fuelFlow = 0.0f;
    pass.tick(driver);
    EXPECT_EQ(pass.car.button(Channel::kFuelFlowRate), 1);
    view.fuelFlow = 1.0f;
    pass.tick(driver);
    EXPECT_EQ(pass.car.button(Channel::kFuelFlowRate), 0);
}

// The draws of a fixed seed, pinned: the durations of the first top-fuel driver made after the
// shared generators were seeded, and the reaction delays of the next twenty. One draw in ten
// adds 0.05 s to a delay; an extra drawn for half the drivers changes a third of these rows,
// which a check of the delays' range alone let through.
TEST(AiTopFuelDragCarDriver, DrawsThePinnedDurationsAndReactionDelaysForAFixedSeed) {
    Pass pass;
    const std::vector<float> kFirst = {
        0.19971168f, 36.3120308f, 15.0298738f, 0.0931207389f, 0.721187115f, 1.2186029f, 4.0f, 1.67291021f,
        2.07726169f, 1.43048882f, 1.27797616f, 0.626671314f, 0.27761364f, 0.0314050168f, 0.000431281107f,
        367.501678f, 2.08997583f};
    const float kReactions[20] = {
        0.255947739f, 0.280534416f, 0.278035432f, 0.24153091f, 0.286867082f, 0.259785235f, 0.300081819f,
        0.319049835f, 0.296451598f, 0.253272504f, 0.306506246f, 0.262221247f, 0.303158343f, 0.277109504f,
        0.242328256f, 0.276220918f, 0.303569257f, 0.250534505f, 0.280692369f, 0.319349587f};
    AiTopFuelDragCarDriver first("Top", "", "Top", 0, pass.view(), true);
    ASSERT_EQ(first.getDurations().size(), kFirst.size());
    for (std::size_t i = 0; i < kFirst.size(); ++i)
        EXPECT_FLOAT_EQ(first.getDurations()[i], kFirst[i]) << "slot " << i;
    for (int i = 0; i < 20; ++i) {
        AiTopFuelDragCarDriver driver("Top", "", "Top", 0, pass.view(), true);
        EXPECT_FLOAT_EQ(driver.getReactionDelay(), kReactions[i]) << "driver " << i + 1;
    }
}

// In the run the drag-car driver shifts up on the shift light, one gear a shift interval, into
// top gear (index 6, fifth) and no further. A driver that never shifted into top gear was seen
// only in a whole race.
TEST(AiDragCarDriver, InTheRunItShiftsUpOnTheShiftLightIntoTopGearAndNoFurther) {
    Pass pass;
    pass.car.position[1] = 10.0f;
    pass.car.velocity[1] = 100.0f;
    pass.car.speedValue = 100.0f;
    pass.car.gear = 2;
    pass.car.rpm = 6500.0f;
    pass.car.shiftLight = 9000.0f;
    AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
    driver.forceState(AiDragCarDriver::Run);
    std::vector<float> shiftedAt;  // s of the run
    for (int t = 0; t < 60 * 6; ++t) {
        pass.car.rpm = std::min(pass.car.rpm + 100.0f, 9500.0f);  // 6,000 rpm/s
        pass.tick(driver);
        if (pass.car.button(Channel::kUpshift) == 1) {
            shiftedAt.push_back(float(t + 1) * kTick);
            ++pass.car.gear;
            pass.car.rpm = 6500.0f;
        }
    }
    EXPECT_EQ(pass.car.gear, 6);
    ASSERT_EQ(shiftedAt.size(), 4u);
    // The engine reaches the light 0.43 s after each shift; the gate holds 0.5 s between shifts.
    for (std::size_t i = 1; i < shiftedAt.size(); ++i)
        EXPECT_GE(shiftedAt[i] - shiftedAt[i - 1], 0.5f);
}

// Skipping to the staged hold works only from the start: the drag car holds its line lock, the
// top-fuel car its brake with the fuel flow full.
TEST(AiDragCarDriver, SkippingToStagedLeadsOnlyFromTheStartToTheStagedHold) {
    {
        Pass pass;
        AiDragCarDriver drag("Dale", "", "Dale", 0, pass.view());
        drag.skipToStaged();
        EXPECT_EQ(drag.getState(), AiDragCarDriver::StagedHold);
        EXPECT_TRUE(drag.getLineLock());
        EXPECT_EQ(drag.getThrottle(), 0.0f);
        EXPECT_EQ(drag.getBrake(), 0.0f);
    }
    {
        Pass pass;
        AiTopFuelDragCarDriver topFuel("Top", "", "Top", 0, pass.view(), false);
        topFuel.skipToStaged();
        EXPECT_EQ(topFuel.getState(), AiTopFuelDragCarDriver::StagedHold);
        EXPECT_FALSE(topFuel.getLineLock());
        EXPECT_EQ(topFuel.getBrake(), 1.0f);
        EXPECT_EQ(topFuel.getFuelFlowTarget(), 1.0f);
    }
    Pass pass;
    AiDragCarDriver moving("Dale", "", "Dale", 0, pass.view());
    pass.tick(moving);
    ASSERT_EQ(moving.getState(), AiDragCarDriver::ToBurnoutBox);
    moving.skipToStaged();
    EXPECT_EQ(moving.getState(), AiDragCarDriver::ToBurnoutBox);
}

TEST(AiDragCarDriver, AssignmentIsRefused) {
    Pass pass;
    AiDragCarDriver a("A", "", "A", 0, pass.view());
    AiDragCarDriver b("B", "", "B", 0, pass.view());
    try {
        static_cast<VykAi::AiDragDriverBase&>(a) = b;
        FAIL();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "AiDragCarDriver::operator=: Unexpected use of operator=");
    }
}

} // namespace

namespace {

TEST(AiTopFuelDragCarDriver, AWheelSpinLongerThanAFifthOfASecondLiftsTheThrottleBriefly) {
    Pass pass;
    pass.car.position[1] = 200.0f;
    pass.car.velocity[1] = 150.0f;
    pass.car.speedValue = 150.0f;
    pass.car.gear = 2;
    AiTopFuelDragCarDriver driver("Top", "", "Top", 0, pass.view(), true);
    View& view = static_cast<View&>(*driver.getCarView());
    driver.forceState(AiTopFuelDragCarDriver::Run);
    // 0.1 s of spin: no lift.
    view.spinning = true;
    for (int t = 0; t < 6; ++t) {
        pass.tick(driver);
        EXPECT_EQ(pass.car.axis(Channel::kAcceleration), 1.0f) << t;
    }
    view.spinning = false;
    pass.tick(driver);
    EXPECT_FALSE(driver.isLifting());
    // A longer spin: the lift starts once it lasted more than 0.2 s.
    view.spinning = true;
    int ticks = 0;
    while (!driver.isLifting() && ticks < 30) {
        pass.tick(driver);
        ++ticks;
    }
    // The spin seen on the first tick; 0.2 s later lie 12 ticks of 1/60 s (the float clock may
    // pass 0.2 on the twelfth).
    EXPECT_GE(ticks, 13);
    EXPECT_LE(ticks, 14);
    EXPECT_EQ(pass.car.axis(Channel::kAcceleration), 0.0f);
    view.spinning = false;
    // The throttle stays off for 0.2 s, the steering held straight for 0.5 s.
    int off = 1, straight = 1;
    for (int t = 0; t < 40; ++t) {
        pass.tick(driver);
        off += pass.car.axis(Channel::kAcceleration) == 0.0f ? 1 : 0;
        straight += driver.isLifting() ? 1 : 0;
    }
    EXPECT_NEAR(float(off) / 60.0f, 0.2f, 1.5f / 60.0f);
    EXPECT_NEAR(float(straight) / 60.0f, 0.5f, 1.5f / 60.0f);
}

// Leaving the line the top-fuel car is held on the line it was staged on until it reaches 88 ft/s,
// where the high-speed steering schedule takes over: its front tires are nearly unloaded, and the
// low-speed gains turned the wheels by degrees for a foot off the lane's centre, a heading the car
// then held down the strip. From 88 ft/s on the same offset is steered back.
TEST(AiTopFuelDragCarDriver, LaunchingItHoldsTheStagedLineUpTo88FeetASecond) {
    const struct {
        float speed;  // ft/s
        bool held;
    } cases[] = {{20.0f, true}, {61.0f, true}, {75.0f, true}, {87.0f, true}, {100.0f, false}, {140.0f, false}};
    for (const auto& c : cases) {
        Pass pass;
        pass.car.position[0] = -14.0f;  // a foot right of the left lane's centre
        pass.car.position[1] = 60.0f;
        pass.car.velocity[1] = c.speed;
        pass.car.speedValue = c.speed;
        pass.car.gear = 2;
        AiTopFuelDragCarDriver driver("Top", "", "Top", 0, pass.view(), true);
        driver.forceState(AiTopFuelDragCarDriver::Run);
        float most = 0.0f;
        for (int t = 0; t < 10; ++t) {
            pass.tick(driver);
            most = std::max(most, std::fabs(pass.car.axis(Channel::kSteering)));
        }
        if (c.held)
            EXPECT_LT(most, 1e-3f) << c.speed << " ft/s";
        else
            EXPECT_GT(most, 0.01f) << c.speed << " ft/s";
    }
}

// In the run the nitro car's chute waits for its front (5 ft ahead of the car's position here)
// to cross the finish line, and never comes at or below 150 ft/s. (Pulled a quarter of a second
// short of the line, it slowed a leading funny car by 20 mph through the speed trap.) Coasting
// after the finish, it comes at once above 150 ft/s.
TEST(AiTopFuelDragCarDriver, TheChuteComesOnlyOnceTheFrontHasCrossedTheFinishAndNeverAtOrBelow150) {
    struct Case {
        AiTopFuelDragCarDriver::State state;
        float y, vy;
        bool chute;
    } cases[] = {
        {AiTopFuelDragCarDriver::Run, 1200.0f, 460.0f, false},  {AiTopFuelDragCarDriver::Run, 1250.0f, 300.0f, false},
        {AiTopFuelDragCarDriver::Run, 1314.0f, 460.0f, false},  {AiTopFuelDragCarDriver::Run, 1316.0f, 460.0f, true},
        {AiTopFuelDragCarDriver::Run, 1316.0f, 150.0f, false},  {AiTopFuelDragCarDriver::Run, 1316.0f, 151.0f, true},
        {AiTopFuelDragCarDriver::ChuteAndCoast, 1330.0f, 300.0f, true},
        {AiTopFuelDragCarDriver::ChuteAndCoast, 1330.0f, 150.0f, false},
    };
    for (const Case& c : cases) {
        Pass pass;
        pass.car.position[1] = c.y;
        pass.car.velocity[1] = c.vy;
        pass.car.speedValue = c.vy;
        AiTopFuelDragCarDriver driver("Top", "", "Top", 0, pass.view(), true);
        driver.forceState(c.state);
        pass.tick(driver);
        EXPECT_EQ(pass.car.button(Channel::kParachute), c.chute ? 1 : 0) << int(c.state) << " " << c.y << " " << c.vy;
    }
}

TEST(AiDragCarDriver, BackingUpShiftsToReverseThenPulsesTheThrottleOnlyFarAndSlow) {
    Pass pass;
    pass.car.position[1] = 40.0f;
    pass.car.gear = 2;
    AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
    driver.forceState(AiDragCarDriver::BackUp);
    pass.tick(driver);
    EXPECT_EQ(pass.car.button(Channel::kDownshift), 1);
    pass.car.gear = 0;
    // Far from the -9 ft target and slow: pulses of throttle (unless the pulse is skipped).
    float most = 0.0f;
    for (int t = 0; t < 120; ++t) {
        pass.tick(driver);
        most = std::max(most, pass.car.axis(Channel::kAcceleration));
    }
    EXPECT_EQ(most, 1.0f);
    // Faster than 29.333334 ft/s: no pulse.
    pass.car.velocity[1] = -30.0f;
    for (int t = 0; t < 60; ++t) {
        pass.tick(driver);
        EXPECT_EQ(pass.car.axis(Channel::kAcceleration), 0.0f);
    }
    // Within 8 ft of the target and stopped: arrived.
    pass.car.velocity[1] = 0.0f;
    pass.car.position[1] = -9.0f - 6.0f + 3.0f;  // rear-to-front offsets of the fake: front reference = y + 6
    pass.tick(driver);
    EXPECT_EQ(driver.getState(), AiDragCarDriver::SelectFirstGear);
}

// A car backing up at 20 ft/s reports as its heading its course, pointing backwards: read as
// where the car points it gave a lateral error of pi times the lever, and the driver swung the
// steering from lock to lock. Pointing straight back down its lane (course pi, nose 0) it now
// steers straight; with its nose turned right, the rear swings left of the lane and the driver
// steers so that the reversing car brings it back.
TEST(AiDragCarDriver, BackingUpFastItSteersByWhereTheCarPointsNotByItsCourse) {
    const struct {
        float course, nose;  // rad, clockwise from down the strip
        float low, high;     // the steering's bounds
    } cases[] = {
        {3.14159f, 0.0f, -0.01f, 0.01f},
        {-3.14159f, 0.0f, -0.01f, 0.01f},
        {3.1f, 0.04f, 0.005f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.course) + " " + std::to_string(c.nose));
        for (const bool topFuel : {false, true}) {
            Pass pass;
            pass.car.position[1] = 60.0f;
            pass.car.gear = 0;
            pass.car.velocity[1] = -20.0f;
            pass.car.speedValue = 20.0f;
            pass.car.heading = c.course;
            pass.car.yaw = c.nose;
            float steering = 0.0f;
            if (topFuel) {
                AiTopFuelDragCarDriver driver("Dale", "", "Dale", 0, pass.view(), true);
                driver.forceState(AiTopFuelDragCarDriver::BackUp);
                pass.tick(driver);
                steering = pass.car.axis(Channel::kSteering);
            } else {
                AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
                driver.forceState(AiDragCarDriver::BackUp);
                pass.tick(driver);
                steering = pass.car.axis(Channel::kSteering);
            }
            EXPECT_GE(steering, c.low) << (topFuel ? "top fuel" : "drag car");
            EXPECT_LE(steering, c.high) << (topFuel ? "top fuel" : "drag car");
        }
    }
}

// Short of its turn-off arc the driver brakes at least as hard as it must to be down to the
// exit speed (32.27 ft/s) where the arc begins (y = 2422.5 in the left lane); it used to roll on
// unbraked until 50 ft before the arc, and a car turning off at 90 ft/s ran on down the strip.
// On the arc the brake rule of the turn-off alone decides, on the car's speed along its path:
// braked on its speed along the strip, which falls as the car turns, a nitro car whose drive
// still pushed it let go of the brakes and left the strip at 57 ft/s.
TEST(AiDragCarDriver, TurningOffItBrakesDownToTheExitSpeedBeforeTheArc) {
    const struct {
        float y, vx, vy;     // ft, ft/s
        float low, high;     // the brake's bounds
    } cases[] = {
        {2300.0f, 0.0f, 90.0f, 0.99f, 1.0f},   // 122.5 ft to shed 58 ft/s: full brake
        {2300.0f, 0.0f, 40.0f, 0.05f, 0.15f},  // a little
        {2200.0f, 0.0f, 32.0f, 0.0f, 0.0f},    // slow enough already
        {2430.0f, 0.0f, 33.0f, 0.0f, 0.0f},    // on the arc at the exit speed
        // On the arc, turned half-way: 20 ft/s along the strip but 44.7 ft/s along the arc,
        // 12.4 ft/s over the exit speed: 1 - 0.5 * 12.4 / (120 - 32.27).
        {2440.0f, -40.0f, 20.0f, 0.92f, 0.94f},
        {2440.0f, -25.0f, 20.0f, 0.0f, 0.0f},  // 32 ft/s along the arc
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " " + std::to_string(c.vx) + " " + std::to_string(c.vy));
        Pass pass;
        pass.car.position[1] = c.y;
        pass.car.velocity[0] = c.vx;
        pass.car.velocity[1] = c.vy;
        pass.car.speedValue = std::hypot(c.vx, c.vy);
        AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
        pass.tick(driver);
        ASSERT_EQ(driver.getState(), AiDragCarDriver::TurnOff);
        EXPECT_GE(pass.car.axis(Channel::kBrake), c.low);
        EXPECT_LE(pass.car.axis(Channel::kBrake), c.high);
    }
}

// Slowing down and turning off, the steering turns the wheels to the angle the wanted lateral
// acceleration needs at the car's speed, which grows as the speed falls: the same 7.5 ft to the
// start of the left lane's arc asks far more steering at 40 ft/s than at 160 ft/s. The run's
// lane keeping, kept here, asks less at 40 ft/s than at 90 ft/s and above, and through the
// shallow start of the steering map left the wheels nearly straight on the arc.
TEST(AiDragCarDriver, TurningOffTheSameLaneErrorSteersHarderTheSlowerTheCar) {
    float steering[2] = {};
    const float speeds[2] = {40.0f, 160.0f};
    for (int i = 0; i < 2; ++i) {
        Pass pass;
        pass.car.position[1] = 2200.0f;
        pass.car.velocity[1] = speeds[i];
        pass.car.speedValue = speeds[i];
        AiDragCarDriver driver("Dale", "", "Dale", 0, pass.view());
        pass.tick(driver);
        ASSERT_EQ(driver.getState(), AiDragCarDriver::TurnOff);
        steering[i] = pass.car.axis(Channel::kSteering);
    }
    EXPECT_GT(steering[1], 0.0f) << "toward the arc's start, right of the lane";
    EXPECT_GT(steering[0], 2.0f * steering[1]);
    EXPECT_LE(steering[0], 1.0f);
}

// From the finish on, the car in the lane nearer the return road follows the path to its
// turn-off arc, which swings it toward the centre line: 7.5 ft between 1600 ft and 2150 ft (the
// drag car) or 1900 ft (the top-fuel car). At lane centre half-way through the swing the car is
// 3.75 ft off its path and steers toward the centre line while still lifting, braking or
// coasting on its chute; short of the swing it holds its lane. The path once began only when
// the car had slowed to its chute speed, near the swing's end: a heavy car then met most of
// the swing at once, under full brakes, and a pro stock truck rolled over.
TEST(AiDragCarDriver, AfterTheFinishTheNearLanesCarSwingsTowardTheCentreLineOnTheWayToItsArc) {
    const struct {
        bool topFuel;
        int state;
        float y;               // ft
        bool swings;           // steers toward the centre line, else holds its lane
    } cases[] = {
        {false, AiDragCarDriver::Lift, 1875.0f, true},
        {false, AiDragCarDriver::BrakeAndChute, 1875.0f, true},
        {false, AiDragCarDriver::BrakeAndChute, 1500.0f, false},
        {true, AiTopFuelDragCarDriver::ChuteAndCoast, 1750.0f, true},
        {true, AiTopFuelDragCarDriver::ChuteAndCoast, 1500.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.topFuel ? "top fuel " : "drag car ") + std::to_string(c.state) + " at " +
                     std::to_string(c.y));
        Pass pass;
        pass.car.position[0] = -15.0f;  // the left lane's centre; its return road lies left
        pass.car.position[1] = c.y;
        pass.car.velocity[1] = 250.0f;
        pass.car.speedValue = 250.0f;
        std::unique_ptr<VykAi::AiDragDriverBase> driver;
        if (c.topFuel)
            driver = std::make_unique<AiTopFuelDragCarDriver>("Voss", "", "Voss", 0, pass.view(), false);
        else
            driver = std::make_unique<AiDragCarDriver>("Dale", "", "Dale", 0, pass.view());
        driver->forceState(static_cast<VykAi::AiDragDriverBase::State>(c.state));
        pass.tick(*driver);
        const float steering = pass.car.axis(Channel::kSteering);
        if (c.swings) {
            EXPECT_GT(steering, 0.01f);
        } else {
            EXPECT_NEAR(steering, 0.0f, 1e-4f);
        }
    }
}

// Coasting on its chute after the finish, the nitro car's driver keeps off the brakes unless
// the chute alone would not bring it down to the exit speed by its turn-off arc: a funny car
// coasting so from 456 ft/s met its arc at 125 ft/s and left the strip at over 60 ft/s. The
// brake is the deceleration still needed over the planned 24 ft/s² of full brakes.
TEST(AiTopFuelDragCarDriver, OnItsChuteItBrakesAsFarAsTheTurnOffArcNeeds) {
    const struct {
        float y, vy;        // ft, ft/s
        float low, high;    // the brake's bounds
    } cases[] = {
        {1320.0f, 456.0f, 1.0f, 1.0f},    // (456² - 32.27²) / (2 * 1102.5) = 93.8 ft/s² needed
        {1800.0f, 150.0f, 0.71f, 0.73f},  // 17.25 ft/s² needed over 622.5 ft
        {2440.0f, 100.0f, 0.0f, 0.0f},    // on the arc: the turn-off decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " " + std::to_string(c.vy));
        Pass pass;
        pass.car.position[1] = c.y;
        pass.car.velocity[1] = c.vy;
        pass.car.speedValue = c.vy;
        AiTopFuelDragCarDriver driver("Voss", "", "Voss", 0, pass.view(), false);
        driver.forceState(AiTopFuelDragCarDriver::ChuteAndCoast);
        pass.tick(driver);
        EXPECT_GE(pass.car.axis(Channel::kBrake), c.low);
        EXPECT_LE(pass.car.axis(Channel::kBrake), c.high);
    }
}

// Race control asks the factory whether a novice's computer driver hands the car back: only a
// drag or top-fuel driver whose flag was set does; the flag is clear when a driver is made.
TEST(AiDragCarDriver, OnlyADragDriverWithItsFlagSetHandsTheCarOver) {
    Pass pass;
    AiDragCarDriver drag("Dale", "", "Dale", 0, pass.view());
    AiTopFuelDragCarDriver topFuel("Voss", "", "Voss", 0, pass.view(), false);
    VykAi::AiDriverFactoryImpl factory;
    EXPECT_FALSE(factory.isHandingOver(drag));
    EXPECT_FALSE(factory.isHandingOver(topFuel));
    topFuel.requestHandOver();
    EXPECT_FALSE(factory.isHandingOver(drag));
    EXPECT_TRUE(factory.isHandingOver(topFuel));
}

} // namespace

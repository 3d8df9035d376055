// The race car as a game entity, built from the sample pro-stock car file: its starting values
// and tire orders, resets, collision response and damage report, dash values and panel feed,
// the per-tick update's membership, zones and effects, and the logger run header.
#include "collision/collision_message.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "cardata/tuning_descriptor.h"
#include "core/math/pseudo_random_number.h"
#include "dynamics/core/environmental_conditions.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "game/car/gauge_tree.h"
#include "game/car/guage_panel.h"
#include "game/car/sample_race_car.h"
#include "game/car/timed_shake.h"
#include "graphics/dx8_graphics_subsystem.h"
#include "graphics/spring_camera.h"
#include "game/race/time_slip.h"
#include "input/devices/device_event_demultiplexor.h"
#include "../../input/devices/input_test_support.h"
#include "platform/clock/fake_clock.h"
#include "platform/clock/local_time.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace VykVORNX;
using namespace RaceCarTest;

namespace {

TEST(VORNCar, NullDescriptorIsRefused) {
    try {
        VORNCar car(nullptr, "x", 0, nullptr);
        FAIL() << "no error";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "No Car Descriptor");
        EXPECT_EQ(e.getClassName(), "VORNCar");
        EXPECT_EQ(e.getMethodName(), "VORNCar");
    }
}

TEST(VORNCar, FreshCarValuesAndTheTwoTireOrders) {
    SampleRaceCar made;
    VORNCar& car = *made.car;
    EXPECT_EQ(car.getMotionKind(), 1);
    EXPECT_EQ(car.getCylinderCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(car.isCylinderIntact(i));
    EXPECT_TRUE(car.isCylinderIntact(9));
    EXPECT_EQ(car.getPlacement(), VORNCar::kGrid);
    EXPECT_FLOAT_EQ(car.getEstimatedTopSpeed(), 271.3333f);
    EXPECT_FLOAT_EQ(car.getSteerAngle(0), 0.3f);
    EXPECT_FLOAT_EQ(car.getDrivenTireRadius(), 1.0f);
    EXPECT_FALSE(car.isNitroCar());
    // 105 in wheelbase in the sample file: front axle minus rear axle position.
    EXPECT_NEAR(car.getWheelbase(), 8.75f, 0.01f);
    // getTire: left front, right front, left rear, right rear; the rears answer by name too.
    const int codes[4] = {5, 6, 9, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(car.getTire(i)->getPositionCode(), codes[i]);
    EXPECT_EQ(car.getTire(4), nullptr);
    EXPECT_EQ(car.getTire(-1), nullptr);
    EXPECT_EQ(car.getLeftRearTire()->getPositionCode(), 9);
    EXPECT_EQ(car.getRightRearTire()->getPositionCode(), 10);
    EXPECT_TRUE(car.noTireInContact());
    EXPECT_FALSE(car.allTiresInContact());
    // The car's own input device, its channels where the motions read them.
    ASSERT_NE(car.getInputDevice(), nullptr);
    EXPECT_EQ(car.getInputDevice()->getChannelCount(), 16);
    EXPECT_EQ(car.getInputDevice()->getChannel(VykDynamics::CarChannel::kAcceleration).name, "Acceleration");
    EXPECT_EQ(car.getInputDevice()->getChannel(VykDynamics::CarChannel::kAutoShiftToggle).name, "AutoShift Toggle");
    std::string name;
    EXPECT_EQ(car.getDescriptorName(name), made.carFile.tunable()->getName());
}

TEST(VORNCar, TheNoSpringDamperDragCarIsANitroCar) {
    SampleRaceCar dragster("cars\\Dragster\\Dragster.car");
    EXPECT_TRUE(dragster.car->isNitroCar());
}

TEST(VORNCar, GateCrossingFromAMotionIsLoggedInsteadOfThrownOutOfTheStep) {
    SampleRaceCar made;
    EXPECT_NO_THROW(made.car->setGateCrossing());
    EXPECT_NO_THROW(made.car->setGateCrossing());
    EXPECT_EQ(made.car->getGateCrossingReports(), 2);
}

TEST(VORNCar, ResetsPlaceTheCarAndAllButTheDriversResetClearTheDamage) {
    SampleRaceCar made;
    VORNCar& car = *made.car;
    std::vector<std::pair<int, int>> asked;
    VORNCar::trackPlacement() = [&](const VORNCar&, int placement, int index, float* p, float& heading, VORNCar::PathPoint*&, float&) {
        asked.emplace_back(placement, index);
        p[0] = float(placement);
        p[1] = 100.0f + float(index);
        p[2] = 0.0f;
        heading = 0.0f;
        return true;
    };
    struct Case {
        void (VORNCar::*reset)();
        bool right;
        int placement;
        std::pair<int, int> asked;
        bool clearsDamage;  // the time-slip reset keeps the run's damage for its report
    } cases[] = {{&VORNCar::resetToGrid, false, VORNCar::kGrid, {1, 1}, true},
                 {&VORNCar::resetToIgnition, true, VORNCar::kIgnition, {4, 1}, true},
                 {&VORNCar::resetToIgnition, false, VORNCar::kIgnition, {4, 0}, true},
                 {&VORNCar::resetToTimeSlip, true, VORNCar::kTimeSlipPlacement, {7, 1}, false},
                 {&VORNCar::resetToPits, false, VORNCar::kPits, {9, 1}, true}};
    for (const Case& c : cases) {
        asked.clear();
        car.setRightLane(c.right);
        car.setDamageTotal(2.5f);
        car.setEngineIntact(false);
        (car.*c.reset)();
        EXPECT_EQ(car.getPlacement(), c.placement);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], c.asked);
        EXPECT_FLOAT_EQ(car.getPositionY(), 100.0f + float(c.asked.second));
        EXPECT_EQ(car.getDamageTotal(), c.clearsDamage ? 0.0f : 2.5f);
        EXPECT_EQ(car.isEngineIntact(), c.clearsDamage);
        EXPECT_TRUE(car.isSettling());
    }
    // The reset to the pits packs the chute: the last run's chute no longer reads as out (race
    // control takes a standing car with its chute out for a finished run) or as failed.
    car.setChuteDeployed(true);
    car.setChuteFailed(true);
    car.resetToPits();
    EXPECT_FALSE(car.isChuteDeployed());
    EXPECT_FALSE(car.isChuteFailed());
    // The driver's reset keeps the damage and places the car at the time-slip place.
    car.setDamageTotal(2.5f);
    car.resetOnTrack();
    EXPECT_EQ(car.getDamageTotal(), 2.5f);
    EXPECT_TRUE(car.moveBackAndResetOnTrack(20.0f));
    VORNCar::trackPlacement() = nullptr;

    // Staged: 15 ft either side of the centre line at 0.05 ft minus the staging offset.
    for (bool right : {false, true}) {
        car.setRightLane(right);
        car.setDistanceOffset(2.0f);
        car.resetToStaged();
        EXPECT_FLOAT_EQ(car.getPositionX(), right ? 15.0f : -15.0f);
        EXPECT_FLOAT_EQ(car.getPositionY(), 0.05f - 2.0f);
        EXPECT_EQ(car.getRotation().m[0][0], 1.0f);
        EXPECT_EQ(car.getRotation().m[0][1], 0.0f);
    }
}

TEST(VORNCar, SettleFlagClearsHalfASecondAfterAReset) {
    SampleRaceCar made;
    made.car->resetToStaged();
    EXPECT_TRUE(made.car->isSettling());
    made.advance(0.4f);
    EXPECT_TRUE(made.car->isSettling());
    made.advance(0.15f);
    EXPECT_FALSE(made.car->isSettling());
}

// A hitched race car standing at the origin, facing down the strip.
struct HitchedCar : SampleRaceCar {
    HitchedCar() : tow(std::make_unique<VORNCar>(carFile.tunable(), "Tow", 0, nullptr)) { car->setTowVehicle(tow.get()); }
    ~HitchedCar() {
        car.reset();
        tow.reset();
    }
    std::unique_ptr<VORNCar> tow;
};

VykCollision::CollisionMessage hit(const VORNCar& car, float strength, QmPoint3 point) {
    VykCollision::CollisionMessage m;
    m.firstEntityId = car.getId();
    m.closingSpeed = strength;
    m.point = point;
    return m;
}

TEST(VORNCar, CollisionStrengthGivesDamageInTheQuarterHit) {
    struct Case {
        float strength;
        float increment;  // before the random factor 0.75..1
    } cases[] = {{9.9f, 0.0f}, {10.0f, 0.01f}, {19.9f, 0.01f}, {20.0f, 0.0f}, {45.0f, 1.0f}};
    for (const Case& c : cases) {
        HitchedCar made;
        VORNCar& car = *made.car;
        // A point ahead and to the right: the right-front quarter (1).
        const auto m = hit(car, c.strength, QmPoint3(1.0f, 5.0f, 0.5f));
        car.respondToCollision(&m, false);
        EXPECT_FLOAT_EQ(car.getDamageByQuarter(1), c.increment) << c.strength;
        EXPECT_GE(car.getDamageTotal(), 0.75f * c.increment);
        EXPECT_LE(car.getDamageTotal(), c.increment);
        EXPECT_EQ(car.getDamageByQuarter(0) + car.getDamageByQuarter(2) + car.getDamageByQuarter(3), 0.0f);
    }
    // Behind and to the left: the left-rear quarter (2).
    HitchedCar made;
    const auto m = hit(*made.car, 45.0f, QmPoint3(-1.0f, -5.0f, 0.5f));
    made.car->respondToCollision(&m, false);
    EXPECT_FLOAT_EQ(made.car->getDamageByQuarter(2), 1.0f);
    // A car without a tow vehicle takes no damage.
    VORNCar loose(made.carFile.tunable(), "Loose", 1, nullptr);
    loose.respondToCollision(&m, false);
    EXPECT_EQ(loose.getDamageTotal(), 0.0f);
}

TEST(VORNCar, DamageBeyondTheCriticalLevelStopsTheEngineAndWrecksTheCarEachTime) {
    HitchedCar made;
    FakeRaceView view;
    VORNCar& car = *made.car;
    const auto m = hit(car, 20.0f + 25.0f * 2.0f, QmPoint3(1.0f, 5.0f, 0.5f));  // increment 2
    car.respondToCollision(&m, false);
    const float first = car.getDamageTotal();  // 1.5 .. 2
    ASSERT_EQ(view.health.size(), 1u);
    EXPECT_NEAR(view.health[0], (3.0f - first) / 2.0f, 1e-6f);
    EXPECT_TRUE(car.isEngineIntact());
    car.respondToCollision(&m, false);
    car.respondToCollision(&m, false);
    EXPECT_GT(car.getDamageTotal(), 3.0f);
    EXPECT_FALSE(car.isEngineIntact());
    EXPECT_GE(view.wrecked, 1);
    const int before = view.wrecked;
    car.respondToCollision(&m, false);
    EXPECT_EQ(view.wrecked, before + 1);
    EXPECT_EQ(view.health.back(), 0.0f);
}

TEST(VORNCar, SparksRecordTheNearestCornerOnlyForAMovingCar) {
    HitchedCar made;
    VORNCar& car = *made.car;
    const QmPoint3 corner3 = car.getCornerWorldPosition(3);
    auto m = hit(car, 9.0f, corner3);
    car.respondToCollision(&m, false);
    EXPECT_EQ(car.getCornerFlags(), 0);  // standing: damage only, no sparks
    const float v[3] = {0.0f, 30.0f, 0.0f};
    car.setVelocity(v);
    car.respondToCollision(&m, false);
    EXPECT_EQ(car.getCornerFlags(), 1u << 3);
    EXPECT_EQ(car.getImpactFlags(), 512);  // above 8
    m.closingSpeed = 5.0f;
    car.respondToCollision(&m, false);
    EXPECT_EQ(car.getImpactFlags(), 256);
    // A message about another car records nothing for this one.
    car.clearCollisionFlags();
    m.firstEntityId = car.getId() + 1000;
    car.respondToCollision(&m, false);
    EXPECT_EQ(car.getCornerFlags(), 0);
    // Corner bits back to corners: only the low byte counts.
    EXPECT_EQ(VORNCar::cornerIndexFromBits(0x0108), 3);
    EXPECT_EQ(VORNCar::cornerIndexFromBits(3), 0);
    EXPECT_EQ(VORNCar::cornerIndexFromBits(128), 7);
}

std::string report(const VORNCar& car) {
    std::ostringstream out;
    car.writeEngineDamageReport(out, true, "|");
    return out.str();
}

TEST(VORNCar, DamageReportLines) {
    SampleRaceCar made;
    VORNCar& car = *made.car;
    struct Case {
        float damage;
        bool engine, supercharger;
        std::vector<int> failed;
        const char* expected;
    } cases[] = {
        {0.0f, true, true, {}, ""},
        {0.4f, true, true, {0, 7}, "Cylinder 1 FAILED|Cylinder 8 FAILED|"},
        {1.0f, true, true, {2}, "Engine Damage LIGHT|Cylinder 3 FAILED|"},
        {2.0f, true, true, {}, "Engine Damage SEVERE|"},
        {3.0f, true, true, {1}, "Engine Damage CRITICAL|"},
        {0.0f, false, false, {4}, "Engine CATASTROPHIC FAILURE  |Supercharger FAILED|"},
        {0.0f, true, false, {}, "Supercharger FAILED|"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 8; ++i)
            car.setCylinderIntact(i, true);
        car.setDamageTotal(c.damage);
        car.setEngineIntact(c.engine);
        car.setSuperchargerIntact(c.supercharger);
        for (int i : c.failed)
            car.setCylinderIntact(i, false);
        EXPECT_EQ(report(car), c.expected) << c.damage;
    }
    car.setCylinderIntact(-1, false);  // ignored
    EXPECT_TRUE(car.isCylinderIntact(-1));
}

// The dash values of a running pro-stock car over `seconds` in ticks of 1/60 s.
void runDash(SampleRaceCar& made, float seconds) {
    for (int t = 0; t < int(seconds * 60.0f + 0.5f); ++t) {
        made.advance(1.0f / 60.0f);
        made.car->update();
    }
}

TEST(VORNCar, DashValuesFollowEngineSpeedAndThrottle) {
    SampleRaceCar made;
    RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    car.setEngineRunning(true);
    car.setEngineRpm(3000.0f);
    car.setThrottle(0.0f);
    runDash(made, 3.0f);
    EXPECT_NEAR(car.getVacuum(), 14.5f, 0.01f);  // closed throttle
    EXPECT_NEAR(car.getOilPressureBase(), 55.0f, 0.1f);
    EXPECT_NEAR(car.getOilPressure(), car.getOilPressureBase(), 2.0f);
    EXPECT_EQ(car.getOilTemperature(), 170.0f);
    car.setThrottle(1.0f);
    car.setEngineRpm(8000.0f);
    runDash(made, 3.0f);
    EXPECT_NEAR(car.getVacuum(), 0.0f, 0.01f);
    EXPECT_GE(car.getVacuum(), 0.0f);
    EXPECT_NEAR(car.getOilPressureBase(), 90.0f, 0.1f);
    // Water rises toward 210 at rate 0.2: after 6 s from 80 it is 80 + ... below 210.
    const float water = car.getWaterTempBase();
    EXPECT_GT(water, 80.0f);
    EXPECT_NEAR(car.getWaterTemperature(), water, 5.0f);
    // Engine off: vacuum 0 at once, oil temperature kept, water falls toward 80.
    car.setEngineRunning(false);
    runDash(made, 1.0f / 60.0f);
    EXPECT_EQ(car.getVacuum(), 0.0f);
    EXPECT_EQ(car.getOilTemperature(), 170.0f);
    EXPECT_LT(car.getWaterTempBase(), water);
    // While the clock stands still the values stay.
    made.raceClock->stop();
    const float oil = car.getOilPressureBase();
    runDash(made, 0.5f);
    EXPECT_EQ(car.getOilPressureBase(), oil);
}

// A dash model with one indicator per gear channel, a shift light, a numeric gear and gauges
// whose names hold two channel names.
QmNode* dashModel() {
    using namespace GaugeTree;
    return node("Dash", {node("VYK_TEXT_FWD"), node("VYK_TEXT_BWD"), node("VYK_TEXT_NUETRAL"), node("VYK_TEXT_SHIFT"),
                         node("VYK_TEXT_GEARBWD"), node("VYK_TEXT_VAC_RPM"), node("VYK_TEXT_SPEED"), node("VYK_TEXT_OIL_TEMP")});
}

bool lit(QmNode* dash, const char* name) { return !dash->FindObjectByName(name)->GetAppCulled(); }

TEST(VORNCar, DashPanelChannelsFollowTheCarEveryTick) {
    SampleRaceCar made;
    RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    QmRef<QmNode> dash = dashModel();
    car.setDashPanel(std::make_unique<GuagePanel>(dash.Get()));
    GuagePanel& panel = *car.getDashPanel();
    EXPECT_EQ(panel.gaugesOf(3).size(), 1u);  // OIL_TEMP binds to OIL
    EXPECT_EQ(panel.gaugesOf(7).size(), 2u);  // BWD and GEARBWD
    EXPECT_EQ(panel.gaugesOf(9).size(), 1u);  // GEARBWD binds to GEAR too
    car.setShiftLightRpm(6000.0f);
    struct Case {
        int gear;
        float rpm;
        bool fwd, bwd, neutral, shift, gearBwd;
    } cases[] = {{2, 5999.0f, true, false, false, false, true}, {0, 6000.0f, false, true, false, true, false},
                 {1, 100.0f, false, false, true, false, true},  {4, 7000.0f, false, false, false, true, true}};
    for (const Case& c : cases) {
        car.setGear(c.gear);
        car.setEngineRpm(c.rpm);
        made.advance(1.0f / 60.0f);
        car.update();
        SCOPED_TRACE(c.gear);
        EXPECT_EQ(lit(dash.Get(), "VYK_TEXT_FWD"), c.fwd);
        EXPECT_EQ(lit(dash.Get(), "VYK_TEXT_BWD"), c.bwd);
        EXPECT_EQ(lit(dash.Get(), "VYK_TEXT_NUETRAL"), c.neutral);
        EXPECT_EQ(lit(dash.Get(), "VYK_TEXT_SHIFT"), c.shift);
        // GEARBWD shows the gear number, written after BWD.
        EXPECT_EQ(lit(dash.Get(), "VYK_TEXT_GEARBWD"), c.gearBwd);
        EXPECT_FALSE(lit(dash.Get(), "VYK_TEXT_SPEED"));  // matches no channel
    }
    // VAC_RPM gets RPM first and VAC later: the engine is off, so the vacuum (0) shows.
    EXPECT_FALSE(lit(dash.Get(), "VYK_TEXT_VAC_RPM"));
}

TEST(VORNCar, UpdateRunsOnlyForCarsOfTheCurrentRace) {
    SampleRaceCar made;
    VORNCar& car = *made.car;
    const float p[3] = {0.0f, 500.0f, 0.0f};
    car.setPosition(p);
    made.advance(0.1f);
    car.update();  // no season
    EXPECT_EQ(car.getDistance(), 0.0f);
    {
        FakeSeason season;
        FakeCompetitor other;
        season.lanes[1] = &other;
        car.update();  // not in either lane
        EXPECT_EQ(car.getDistance(), 0.0f);
        other.towVehicle = &car;
        car.update();
        EXPECT_FLOAT_EQ(car.getDistance(), 500.0f + car.getWheelbase() * 0.5f);
    }
}

TEST(VORNCar, EffectsVelocityIsZeroWhileTheClockIsPausedAndFollowsTheCarOtherwise) {
    SampleRaceCar made;
    RaceOf race(made.car.get());
    VORNCar& car = *made.car;
    made.advance(0.1f);
    car.update();
    float p[3] = {0.0f, 10.0f, 0.0f};
    car.setPosition(p);
    made.advance(0.1f);
    car.update();
    EXPECT_NEAR(car.getEffectsVelocity()[1], 100.0f, 1e-3f);
    // A paused race clock has a step of 0: the car must not divide by it.
    made.raceClock->stop();
    p[1] = 20.0f;
    car.setPosition(p);
    made.advance(0.1f);
    car.update();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(car.getEffectsVelocity()[i], 0.0f);
}

// A hitched race car of the current race, moved about the track a tick at a time, and the codes
// of the messages of one category it posts (type 1: line crossings, or the HUD's zone news).
struct CarOnTheTrack {
    HitchedCar made;
    RaceOf race{made.car.get(), made.tow.get()};
    MessageLog log;
    void at(float x, float y) {
        const float p[3] = {x, y, 0.0f};
        made.car->setPosition(p);
        made.advance(1.0f / 60.0f);
        made.car->update();
    }
    std::vector<int> codes(int category) const {
        std::vector<int> out;
        for (const auto& m : log.received)
            if (m.category == category && m.type == 1)
                out.push_back(m.code);
        return out;
    }
};

TEST(VORNCar, RaceCarReportsTrackEntryExitAndSandTrap) {
    CarOnTheTrack track;
    MessageLog& log = track.log;
    auto at = [&](float x, float y) { track.at(x, y); };
    auto codes = [&] { return track.codes(16); };
    for (int t = 0; t < 9; ++t)
        at(-15.0f, 10.0f);
    EXPECT_TRUE(codes().empty());
    at(-15.0f, 10.0f);  // the tenth tick on the strip
    EXPECT_EQ(codes(), std::vector<int>({0}));
    EXPECT_EQ(log.received.back().value0, 0);  // the competitor's lane
    EXPECT_EQ(log.received.back().lane, 2);
    at(-40.0f, 500.0f);  // off the left side
    at(-40.0f, 600.0f);
    at(-15.0f, 700.0f);  // back on
    at(0.0f, 2641.0f);   // the sand trap
    EXPECT_EQ(codes(), std::vector<int>({0, 15, 0, 16}));
}

// The local player's car tells the HUD where it is: the zone it stands in at its first update
// (a car put straight into its lane was never seen entering the strip, and the strip's HUD
// never came up), then each zone it drives into, and its stop off the strip once.
TEST(VORNCar, LocalCarReportsTheZoneItWasPutInThenEachZoneItEnters) {
    CarOnTheTrack track;
    track.race.competitor.localHuman = true;
    auto at = [&](float x, float y) { track.at(x, y); };
    auto codes = [&] { return track.codes(VORNXMessage::kApplication); };
    at(-15.0f, -5.0f);  // put in its lane behind the line
    EXPECT_EQ(codes(), std::vector<int>({3}));
    at(-15.0f, 10.0f);
    EXPECT_EQ(codes(), std::vector<int>({3})) << "no news while it stays on the strip";
    at(-150.0f, 100.0f);  // the pits
    at(-15.0f, 100.0f);   // the strip again
    at(-150.0f, -300.0f);  // the return road, standing
    at(-150.0f, -300.0f);
    EXPECT_EQ(codes(), std::vector<int>({3, 1, 3, 4}));
}

TEST(VORNCar, RunEndsOffTheStripOrAfterTheRunTimeOrWhenBothLanesAreRed) {
    HitchedCar made;
    FakeMarshall marshall;
    RaceOf race(made.car.get(), made.tow.get());
    race.season.marshall = &marshall;
    VORNCar& car = *made.car;
    auto place = [&](float x, float y) {
        const float p[3] = {x, y, 0.0f};
        car.setPosition(p);
    };
    // The pit return point lies well away from the strip.
    VORNCar::trackPlacement() = [](const VORNCar&, int placement, int, float* p, float& heading, VORNCar::PathPoint*&, float&) {
        p[0] = -400.0f, p[1] = -300.0f, p[2] = 0.0f, heading = 0.0f;
        return placement == 9;
    };
    place(31.0f, 100.0f);
    EXPECT_TRUE(car.shouldEndRun());
    place(-380.0f, -250.0f);  // beside the strip but near the return point: not off the strip
    EXPECT_FALSE(car.shouldEndRun());
    place(31.0f, 2400.0f);
    EXPECT_FALSE(car.shouldEndRun());
    place(31.0f, -201.0f);
    EXPECT_FALSE(car.shouldEndRun());
    VORNCar::trackPlacement() = nullptr;
    // Green at 12.5 and 12.4: the earlier counts; 36.7 s for a pro-stock car.
    marshall.green[0] = 12.5f;
    marshall.green[1] = 12.4f;
    for (int t = 0; t < 492; ++t)
        made.advance(0.1f);  // 49.2 s: 36.8 s after the earlier green
    EXPECT_TRUE(car.shouldEndRun());
    marshall.green[1] = -1.0f;
    EXPECT_FALSE(car.shouldEndRun());  // 12.5 + 36.7 not yet passed
    // No green: both lanes red and the car standing.
    marshall.green[0] = -1.0f;
    car.treeLamps[5] = true;
    EXPECT_TRUE(car.shouldEndRun());
    const float v[3] = {0.5f, 0.4f, 0.0f};
    car.setVelocity(v);
    EXPECT_TRUE(car.shouldEndRun());
    car.setRunHandled(true);
    EXPECT_FALSE(car.shouldEndRun());
}

TEST(VORNCar, NetworkStateGoesOutTenTimesASecondAndRestartsWithANewClock) {
    SampleRaceCar made;
    RaceOf race(made.car.get());
    MultiplayerSettings::getSingletonPtr()->sessionActive = true;
    int sent = 0;
    VORNCar::networkStateSender() = [&](VORNCar&) { return ++sent, 1; };
    for (int t = 0; t < 60; ++t) {
        made.advance(1.0f / 60.0f);
        made.car->update();
    }
    EXPECT_GE(sent, 9);
    EXPECT_LE(sent, 10);
    // A new race clock starting at 0: the car keeps sending instead of waiting for the old time.
    VykTime::Clock* fresh = VykTime::TimerFactory::createClock(&made.clocks.master);
    fresh->start();
    made.car->setClock(fresh);
    sent = 0;
    for (int t = 0; t < 60; ++t) {
        made.advance(1.0f / 60.0f);
        made.car->update();
    }
    EXPECT_GE(sent, 9);
    made.car->setClock(made.raceClock);
    VykTime::TimerFactory::destroyClock(fresh);
    VORNCar::networkStateSender() = nullptr;
    MultiplayerSettings::getSingletonPtr()->sessionActive = false;
}

TEST(TimedShake, MovesMinusRestPlusOnePeriodApartAcrossTheCounterWrap) {
    VykPlatform::FakeClock clock;
    QmRef<QmNode> body = new QmNode();
    TimedShake shake(body.Get(), &clock);
    shake._vector[2] = 0.5f;
    shake._periodMs = 6;
    clock.setTickOrigin(0xFFFFFFF0u);
    shake.tick();
    EXPECT_FLOAT_EQ(body->GetTranslate().z, -0.5f);
    clock.setTickOrigin(0xFFFFFFF3u);
    shake.tick();  // within the period
    EXPECT_FLOAT_EQ(body->GetTranslate().z, -0.5f);
    EXPECT_EQ(shake.getPhase(), 0);
    clock.setTickOrigin(0x00000002u);  // 18 ms later, past the wrap
    shake.tick();  // rest
    EXPECT_FLOAT_EQ(body->GetTranslate().z, -0.5f);
    clock.setTickOrigin(0x00000012u);
    shake._vector[2] = 0.25f;  // a changed vector leaves the difference
    shake.tick();
    EXPECT_FLOAT_EQ(body->GetTranslate().z, -0.25f);
    shake.detach();
    clock.setTickOrigin(0x00000100u);
    shake.tick();
    EXPECT_FLOAT_EQ(body->GetTranslate().z, -0.25f);
}

// ---- logger run header

// The wall clock at a fixed local date, in UTC, for the run header's date and time.
struct LocalDate {
    LocalDate(int year, int month, int day, int hour, int minute, int second) {
        const char* tz = std::getenv("TZ");
        savedTz = tz != nullptr ? tz : "";
        hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        std::tm t{};
        t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
        t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
        clock.set(timegm(&t));
        VykPlatform::setWallClock(&clock);
    }
    ~LocalDate() {
        VykPlatform::setWallClock(nullptr);
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    VykPlatform::FakeWallClock clock;
    std::string savedTz;
    bool hadTz = false;
};

std::vector<std::pair<std::string, std::string>> header(VORNCar& car) {
    TagLogger logger;
    car.writeLoggerRunHeader(&logger);
    return logger.tags;
}

using Tags = std::vector<std::pair<std::string, std::string>>;

TEST(VORNCar, RunHeaderOfACarWithoutCompetitorOrSlip) {
    SampleRaceCar made;
    VykTrack::EnvironmentalConditions::destroyInstance();  // the weather's defaults
    const LocalDate date(2026, 12, 12, 13, 45, 7);
    VORNCar& car = *made.car;
    car.setRightLane(true);
    car.setDamageTotal(1.0f);
    car.setCylinderIntact(2, false);
    const Tags expected = {
        {"Track_Name", "Unknown"},
        {"Driver", "Empty"},
        {"Veh_Type", made.carFile.tunable()->getName()},
        {"Date", "Sat Dec 12,2026"},
        {"Time", "13:45:07"},
        // The default weather: 29.4 C, dry, 2675 ft corrected altitude, a track at 0 F.
        {"Weather_Air_Temp", "85"},
        {"Weather_Humidity", "0"},
        {"Weather_Corr_alt", "2675"},
        {"Weather_Track_Temp", "0"},
        {"Lane", "1"},
        {"Weather_Surface", "***NYI***"},
        {"Time_RT", "N/A"},
        {"Time_60", "N/A"},
        {"Time_330", "N/A"},
        {"Time_660", "N/A"},
        {"Time_1000", "N/A"},
        {"Time_1260", "N/A"},
        {"Time_ET", "N/A"},
        {"Time_MPH", "N/A"},
        {"dTime_330", "N/A"},
        {"dTime_660", "N/A"},
        {"dTime_1000", "N/A"},
        {"dTime_ET", "N/A"},
        {"Lane", "0"},
        {"RaceSequence", "0"},
        {"WheelBase", "8.75"},
        {"_AutoOn(EngineRPM)", "RGB(255,0,0)"},
        {"_AutoOn(DriveRPM)", "RGB(0,255,0)"},
        {"_AutoOn(LongG)", "RGB(0,0,255)"},
        {"_AutoOn(Speed)", "RGB(255,200,0)"},
        {"_AutoOn(Gear)", "RGB(200,255,0)"},
        {"Comments", "Engine Damage LIGHT\x0c\nCylinder 3 FAILED\x0c\n"},
    };
    EXPECT_EQ(header(car), expected);
}

std::string value(const Tags& tags, const std::string& name, int occurrence = 0) {
    for (const auto& [n, v] : tags)
        if (n == name && occurrence-- == 0)
            return v;
    return "(absent)";
}

TEST(VORNCar, RunHeaderWithWeatherCompetitorSlipAndGearTrain) {
    SampleRaceCar made;
    const LocalDate date(2027, 1, 5, 9, 3, 0);
    VykTrack::EnvironmentalConditions* weather = VykTrack::EnvironmentalConditions::getSingletonPtr();
    weather->air.temperature = 20.0f;
    weather->air.humidity = 0.456f;
    weather->air.correctedAltitude = 100.0f;
    weather->trackTemperature = 95.4f;
    VORNCar& car = *made.car;
    FakeCompetitor competitor;
    competitor.raceCar = &car;
    competitor.spare = "Chart7";
    TimeSlip slip(0, 0, 1, 2);
    slip.reactionTime = -0.02f;
    slip.time60 = 1.01f;
    slip.elapsedTime = 6.543f;
    slip.speed = 210.5f;
    competitor.slip = &slip;
    VykResource::TuningDescriptor tuning;
    auto add = [&](const char* name, float engineering, const char* label) {
        VykResource::TuningParameter p(name, name, 0, 1, engineering, engineering, "", engineering, engineering, "", 0,
                                       engineering, "");
        if (label != nullptr) {
            p.addDiscreteValue(engineering);
            p.addDiscreteLabel(label);
        }
        tuning.addParameter(p);
    };
    add("headGearRatio", 1.2f, "30/36");
    add("firstGearRatio", 2.5f, "15/38");
    add("finalDriveRatio", 4.1f, nullptr);
    car.applyTuning(&tuning);
    car.setLoggerFileNames("run.tmf", "second", true);
    const Tags tags = header(car);
    EXPECT_EQ(value(tags, "Driver"), "Tessa North");
    EXPECT_EQ(value(tags, "Date"), "Tue Jan  5,2027");
    EXPECT_EQ(value(tags, "Time"), "09:03:00");
    EXPECT_EQ(value(tags, "Weather_Air_Temp"), "68");
    EXPECT_EQ(value(tags, "Weather_Humidity"), "46");
    EXPECT_EQ(value(tags, "Weather_Corr_alt"), "328");
    EXPECT_EQ(value(tags, "Weather_Track_Temp"), "95");
    EXPECT_EQ(value(tags, "Lane"), "0");
    EXPECT_EQ(value(tags, "Lane", 1), "(absent)");
    EXPECT_EQ(value(tags, "Weather_Surface"), "***NYI***");
    EXPECT_EQ(value(tags, "$ChartName"), "Chart7");
    EXPECT_EQ(value(tags, "Time_RT"), "0");
    EXPECT_EQ(value(tags, "Time_60"), "1.01");
    EXPECT_EQ(value(tags, "Time_1000"), "none");
    EXPECT_EQ(value(tags, "Time_ET"), "6.543");
    EXPECT_EQ(value(tags, "Time_MPH"), "210.5");
    EXPECT_EQ(value(tags, "RaceSequence"), "1");
    EXPECT_EQ(value(tags, "Head_Gear_Teeth"), "30/36");
    EXPECT_EQ(value(tags, "Head_Gear_Ratio"), "1.2");
    EXPECT_EQ(value(tags, "First_Gear_Ratio"), "3");
    EXPECT_EQ(value(tags, "First_Gear_Teeth"), "15/38");
    EXPECT_EQ(value(tags, "First_Gear_Overall_Ratio"), "12.3");
    EXPECT_EQ(value(tags, "Second_Gear_Ratio"), "(absent)");
    EXPECT_EQ(value(tags, "Fifth_Gear_Ratio"), "1");
    EXPECT_EQ(value(tags, "Fifth_Gear_Teeth"), "Direct");
    EXPECT_EQ(value(tags, "Fifth_Gear_Overall_Ratio"), "4.1");
    EXPECT_EQ(value(tags, "Comments"), "");
    // With the logger flag clear no tuning pair is written.
    car.setLoggerFileNames("run.tmf", "second", false);
    EXPECT_EQ(value(header(car), "Head_Gear_Ratio"), "(absent)");
    VykTrack::EnvironmentalConditions::destroyInstance();
}

TEST(VORNCar, NitroRunHeaderAddsUpTheClutchTimesAndMarksMissingParameters) {
    SampleRaceCar made("cars\\Dragster\\Dragster.car");
    VORNCar& car = *made.car;
    ASSERT_TRUE(car.isNitroCar());
    VykResource::TuningDescriptor tuning;
    auto add = [&](const char* name, float label) {
        tuning.addParameter(VykResource::TuningParameter(name, name, 0, 1, label, label, "", label, label, "", 1, label, ""));
    };
    add("clutchTime1", 0.5f);
    add("clutchTime2", 0.3f);
    add("clutchTime3", 0.4f);
    add("clutchTiming", 0.0f);
    add("powerTiming", 7.0f);
    add("wheelieBarHeight", 3.456f);
    car.applyTuning(&tuning);
    car.setLoggerFileNames("run.tmf", "", true);
    const Tags tags = header(car);
    EXPECT_EQ(value(tags, "clutchTime1"), "0.5");
    EXPECT_EQ(value(tags, "clutchTime2"), "0.8");
    EXPECT_EQ(value(tags, "clutchTime3"), "1.2");
    EXPECT_EQ(value(tags, "clutchTiming"), "1.2");
    EXPECT_EQ(value(tags, "powerTiming"), "0");  // no powerTime3
    EXPECT_EQ(value(tags, "wheelieBarHeight"), "3.46");
    EXPECT_EQ(value(tags, "rearWingAngleOfAttack"), "N/A");
    EXPECT_EQ(value(tags, "frontWeight"), "N/A");
    EXPECT_EQ(value(tags, "clutchValue3"), "100");
    EXPECT_EQ(value(tags, "_AutoOn(Speed)"), "RGB(125,255,125)");
    EXPECT_EQ(value(tags, "_AutoOn(SpeedEst)"), "(absent)");
    EXPECT_EQ(value(tags, "_AutoOn(Gear)"), "(absent)");
}

} // namespace

namespace {

TEST(VORNCar, SceneHasThirteenCameraViewsPlacedFromTheCarFile) {
    SampleRaceCar made;
    VykGraphics::DX8GraphicsSubsystem graphics;
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    const char* names[VORNCar::kCameraViews] = {"Near Chase Camera", "Far Chase Camera", "Cockpit Camera", "Hood Camera",
                                                "Bumper Camera",     "Overhead Camera",  "Look Behind",    "Glance Back Camera",
                                                "Hood Camera",       "Bumper Camera",    "Orbital Camera", "Right Side Camera",
                                                "Left Side Camera"};
    for (int i = 0; i < VORNCar::kCameraViews; ++i) {
        ASSERT_NE(car.getCamera(i), nullptr) << i;
        EXPECT_STREQ(car.getCamera(i)->getQmCamera()->NameString(), names[i]);
    }
    EXPECT_EQ(car.getCamera(13), nullptr);
    // The sample file's near chase view: 26.6 ft behind the car's middle, 9.5 ft up (looking down
    // at the car), 54.5 degrees; its far chase 50.
    auto* nearChase = dynamic_cast<VykGraphics::SpringCamera*>(car.getCamera(0));
    ASSERT_NE(nearChase, nullptr);
    EXPECT_FLOAT_EQ(nearChase->_offset.y, -26.625f);
    EXPECT_FLOAT_EQ(nearChase->_offset.z, 9.5f);
    EXPECT_NEAR(car.getCamera(1)->getFieldOfView(), 50.0f, 1e-3f);
    // The forward bumper view sits half a foot ahead of its entry (over the front of the hood,
    // 4.3 ft ahead); the rear one, which the file leaves out, does not move.
    const QmPoint3 bumper = dynamic_cast<VykGraphics::SpringCamera*>(car.getCamera(4))->_offset;
    EXPECT_FLOAT_EQ(bumper.y, 4.8f);
    EXPECT_FLOAT_EQ(bumper.z, 2.85f);
    EXPECT_FLOAT_EQ(dynamic_cast<VykGraphics::SpringCamera*>(car.getCamera(9))->_offset.y, 0.0f);
    // The hood view looks ahead from over the hood, above its scoop (3.25 ft) and below the roof
    // (4.4 ft), so the hood fills the foot of the view; the look-behind view from the driver's seat.
    const QmPoint3 hood = dynamic_cast<VykGraphics::SpringCamera*>(car.getCamera(3))->_offset;
    EXPECT_GT(hood.y, 0.0f);
    EXPECT_GT(hood.z, 3.25f) << "above the scoop";
    EXPECT_LT(hood.z, 4.4f) << "below the roof";
    const QmPoint3 behind = dynamic_cast<VykGraphics::SpringCamera*>(car.getCamera(6))->_offset;
    const QmPoint3 seat = dynamic_cast<VykGraphics::SpringCamera*>(car.getCamera(2))->_offset;
    EXPECT_EQ(behind.y, seat.y);
    EXPECT_EQ(behind.z, seat.z);
    // Selecting shows that child of the switch node; 13 and the director's "none" show nothing.
    car.setActiveCamera(2);
    EXPECT_EQ(car.getSelectedView(), 2);
    car.selectCameraView(13);
    EXPECT_EQ(car.getSelectedView(), -1);
    car.setActiveCamera(CameraSet::kNoCamera);
    EXPECT_EQ(car.getSelectedView(), -1);
    // The spring views take the car's velocity.
    const float v[3] = {0.0f, 100.0f, 0.0f};
    car.setVelocity(v);
    car.feedCameraVelocity(3);
    EXPECT_FLOAT_EQ(dynamic_cast<VykGraphics::SpringCamera*>(car.getCamera(3))->_driveVector.y, 100.0f);
    made.car.reset();  // the views go back to the graphics subsystem before it goes
}

// The camera director resets each view it makes current, which zeroes the spring's movable
// node; a view that does not follow the car kept its place there and dropped to the car's ground
// point, so the cockpit view looked at the sky dome from under the strip. Each view stays at its
// place in the car after the reset and a few ticks of a standing car.
TEST(VORNCar, CameraViewsKeepTheirPlaceInTheCarAfterTheDirectorResetsThem) {
    SampleRaceCar made;
    VykGraphics::DX8GraphicsSubsystem graphics;
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    QmNode* root = car.getRootNode().Get();
    const struct {
        int view;
        QmPoint3 place;  // ft, car frame, from the sample car file
    } views[] = {{0, {0.0f, -26.625f, 9.5f}}, {2, {0.0f, -0.625f, 4.914f}}};
    for (const auto& [view, place] : views) {
        SCOPED_TRACE(view);
        VykGraphics::Camera* camera = car.getCamera(view);
        ASSERT_NE(camera, nullptr);
        car.setActiveCamera(view);
        root->UpdateBranch(0.0f, false);
        camera->reset();
        for (int tick = 0; tick < 8; ++tick) {
            made.advance(1.0f / 60.0f);
            car.feedCameraVelocity(view);
            camera->update(0.0f);
        }
        const QmPoint3 at = camera->getQmCamera()->GetWorldTranslate();
        EXPECT_NEAR(at.x, place.x, 1e-3f);
        EXPECT_NEAR(at.y, place.y, 1e-3f);
        EXPECT_NEAR(at.z, place.z, 1e-3f);
    }
    made.car.reset();  // the views go back to the graphics subsystem before it goes
}

TEST(VORNCar, SetupSceneHangsTheChosenBranches) {
    SampleRaceCar made;
    VORNCar& car = *made.car;
    car.setupScene(VORNCar::kBoth);
    QmNode* root = car.getRootNode().Get();
    ASSERT_NE(root, nullptr);
    QmNode* chassis = car.getChassisNode().Get();
    QmNode* cockpit = car.getCockpitNode();
    EXPECT_EQ(chassis->GetParent(), root);
    EXPECT_EQ(cockpit->GetParent(), root);
    car.setupScene(VORNCar::kCockpit);
    EXPECT_EQ(chassis->GetParent(), nullptr);
    EXPECT_EQ(cockpit->GetParent(), root);
    car.setupScene(VORNCar::kExterior);
    EXPECT_EQ(chassis->GetParent(), root);
    EXPECT_EQ(cockpit->GetParent(), nullptr);
    car.setupScene(2);  // no such view: every branch off
    EXPECT_EQ(chassis->GetParent(), nullptr);
    EXPECT_EQ(cockpit->GetParent(), nullptr);
}

} // namespace

namespace {

TEST(VORNCar, EngineSoundFrameOfARaceCar) {
    SampleRaceCar made;
    VORNCar& car = *made.car;
    VORNCar tow(made.carFile.tunable(), "Tow", 0, nullptr);
    EXPECT_EQ(car.getEngineClass(), VORNCar::EngineClass::ProStock);
    EXPECT_FALSE(car.engineSoundFrame().fed);  // not hitched: a tow vehicle's or a loose car's
    car.setTowVehicle(&tow);
    FakeCompetitor local;
    local.raceCar = &car;
    local.localHuman = true;
    FakeMarshall marshall;
    FakeSeason season;
    season.lanes[0] = &local;
    season.marshall = &marshall;
    EXPECT_EQ(car.getSynthesizerInstance(), 0);
    // A pro-stock car with its engine off feeds 5 rpm at part volume 0.
    const float p[3] = {-15.0f, 100.0f, 0.0f};
    car.setPosition(p);
    VORNCar::EngineSoundFrame f = car.engineSoundFrame();
    EXPECT_TRUE(f.fed);
    EXPECT_FLOAT_EQ(f.rpm, 5.0f);
    EXPECT_EQ(f.partVolume, 0.0f);
    EXPECT_FLOAT_EQ(f.y, 105.0f);  // no engine node: 5 ft ahead of the car
    // Running at 6000 rpm: fed as it is, at the engine volume; the green lamp is the start
    // sequence's last lamp and sets the pump flag with the others (the synthesizer's slow pump
    // ramp keeps the note on the rpm, see the engine-note test); no lamp lit, no pump.
    car.setEngineRunning(true);
    car.setEngineRpm(6000.0f);
    marshall.green[0] = 2.0f;
    f = car.engineSoundFrame();
    EXPECT_FLOAT_EQ(f.rpm, 6000.0f);
    EXPECT_FLOAT_EQ(f.partVolume, VORNCar::engineVolume());
    EXPECT_TRUE(f.pump) << "under the green lamp";
    marshall.green[0] = -1.0f;
    EXPECT_FALSE(car.engineSoundFrame().pump) << "no lamp lit";
    // Off the strip and standing: quiet.
    const float off[3] = {-45.0f, 100.0f, 0.0f};
    car.setPosition(off);
    EXPECT_FLOAT_EQ(car.engineSoundFrame().rpm, 5.0f);
    // A competitor of no lane feeds nothing.
    local.lane = 2;
    EXPECT_FALSE(car.engineSoundFrame().fed);
}

TEST(VORNCar, NitroEngineSoundTakesTheIdleAboveTheSamplesOffLowSpeeds) {
    SampleRaceCar made("cars\\Dragster\\Dragster.car");
    VORNCar& car = *made.car;
    VORNCar tow(made.carFile.tunable(), "Tow", 0, nullptr);
    car.setTowVehicle(&tow);
    EXPECT_EQ(car.getEngineClass(), VORNCar::EngineClass::Nitro);
    const float idle = car.getReferenceEngineRpm();
    struct Case {
        float rpm, level;  // the share of the idle excess taken off
    } cases[] = {{1000.0f, 1.0f}, {3000.0f, 1.0f}, {4500.0f, 0.5f}, {6000.0f, 0.0f}, {8000.0f, 0.0f}};
    car.setEngineRunning(true);
    for (const Case& c : cases) {
        car.setEngineRpm(c.rpm);
        EXPECT_NEAR(car.engineSoundFrame().rpm, std::max(0.0f, c.rpm - c.level * (idle - 1875.0f)), 0.05f) << c.rpm;
    }
    const float p[3] = {15.0f, 10.0f, 0.0f};
    car.setPosition(p);
    EXPECT_FLOAT_EQ(car.engineSoundFrame().y, 5.0f);  // a nitro car's engine sits 5 ft behind
}

} // namespace

namespace {

// The press goes through the player's mapping as in the game: the toggle is mapped to a key,
// and each tick the input runs first (the demultiplexor clears the mapped edge channels), then
// the car motion takes a press of the toggle, then the car updates and may press it. Each press
// the car makes reaches the car motion once, in the next tick. (Cleared by the next tick's
// input before the car motion read it, the press was lost: an Arcade or novice player's car
// never shifted itself, and at Arcade the keys shifted it too early on the crew chief's tall
// gears for the clutch ever to lock up.)
TEST(VORNCar, LocalProStockCarTowedWithTheHumanDriverForcesAutomaticShiftingOnceAndGivesItBack) {
    VykInputTest::FakeDevice keyboard("Keyboard");
    const int32_t key = keyboard.add("T", VykInput::kChannelPushButton);
    SampleRaceCar made;
    VORNCar& car = *made.car;
    VORNCar tow(made.carFile.tunable(), "Tow", 0, nullptr);
    FakeCompetitor local;
    local.raceCar = &car;
    local.towVehicle = &tow;
    local.localHuman = true;
    local.humanDriver = true;
    FakeSeason season;
    season.lanes[0] = &local;
    SinglePlayerSettings::getSingletonPtr()->setSkill(2);
    auto& toggle = car.getInputDevice()->getChannel(VykDynamics::CarChannel::kAutoShiftToggle);
    auto demux = std::make_unique<VykInput::DeviceEventDemultiplexor>(&keyboard);
    VykInput::DeviceEventDemultiplexor& input = *demux;
    input.getRecords()[std::size_t(key)] = VykInput::EventProcessingRecord(keyboard.findChannel(key), &toggle);
    car.getInputDevice()->addDemultiplexor(std::move(demux));
    auto tick = [&] {  // the presses the car motion took in the tick
        input.process();
        const int taken = toggle.intValue == 1 ? 1 : 0;
        if (taken == 1)
            toggle.intValue = 0;
        made.advance(1.0f / 60.0f);
        car.update();
        return taken;
    };
    EXPECT_EQ(tick(), 0);  // not hitched
    car.setTowVehicle(&tow);
    EXPECT_EQ(tick(), 0);  // pressed at the end of the tick ...
    EXPECT_TRUE(car.isAutoShiftForced());
    EXPECT_EQ(tick(), 1);  // ... and taken in the next
    EXPECT_EQ(tick(), 0);  // pressed once only
    car.setTowVehicle(nullptr);
    EXPECT_EQ(tick(), 0);
    EXPECT_FALSE(car.isAutoShiftForced());
    EXPECT_EQ(tick(), 1);  // given back when unhitched
    // The player's own key still toggles for its one tick.
    keyboard.send(key, 0x80);
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(tick(), 0);
    // A professional keeps the manual shifting.
    SinglePlayerSettings::getSingletonPtr()->setSkill(3);
    car.setTowVehicle(&tow);
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(tick(), 0);
    car.setTowVehicle(nullptr);
    SinglePlayerSettings::getSingletonPtr()->setSkill(1);
}

} // namespace

namespace {

TEST(VORNCar, CornerWorldPositionsFollowTheTurnedCarAndTheHoldFlagFollowsItsChannel) {
    SampleRaceCar made;
    VORNCar& car = *made.car;
    const QmPoint3 atRest = car.getCornerWorldPosition(1);  // right front of the body, car frame
    // Turned a quarter turn (x of the car along world y, y along world -x) and moved.
    VykMath::Matrix3x3 r;
    r.m[0][0] = 0.0f, r.m[0][1] = -1.0f, r.m[0][2] = 0.0f;
    r.m[1][0] = 1.0f, r.m[1][1] = 0.0f, r.m[1][2] = 0.0f;
    r.m[2][0] = 0.0f, r.m[2][1] = 0.0f, r.m[2][2] = 1.0f;
    car.setRotation(r);
    const float p[3] = {10.0f, 20.0f, 1.0f};
    car.setPosition(p);
    const QmPoint3 turned = car.getCornerWorldPosition(1);
    EXPECT_FLOAT_EQ(turned.x, 10.0f - atRest.y);
    EXPECT_FLOAT_EQ(turned.y, 20.0f + atRest.x);
    EXPECT_FLOAT_EQ(turned.z, 1.0f + atRest.z);
    auto& hold = car.getInputDevice()->getChannel(VykDynamics::CarChannel::kHoldXY);
    EXPECT_FALSE(car.hasInputFlag());
    hold.intValue = 1;
    EXPECT_TRUE(car.hasInputFlag());
}

} // namespace

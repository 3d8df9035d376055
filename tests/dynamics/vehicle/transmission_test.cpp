// Transmission properties, gear set-up, shifting through neutral, dog-ring wear, errors; the
// automatic shifter's decisions and timing.

#include "dynamics/support/drive_line_rig.h"
#include "dynamics/support/thrown_text.h"

#include <gtest/gtest.h>

namespace {

using VykDynamicsTest::DriveLineRig;
using VykDynamicsTest::thrownText;
using namespace VykDynamics::VehicleSubSystems;

TEST(Transmission, PropertiesAndTheirErrors) {
    Transmission t;
    t.setProp(Transmission::NUM_DOGRINGS, 4.4f);
    EXPECT_EQ(t.getProp(Transmission::NUM_DOGRINGS), 4.0f);
    t.setProp(Transmission::NUM_DOGRINGS, -0.3f);
    EXPECT_EQ(t.getProp(Transmission::NUM_DOGRINGS), 0.0f);
    t.setProp(Transmission::NUM_DOGRINGS, 3.0f);
    EXPECT_EQ(thrownText([&] { t.setProp(Transmission::NUM_DOGRINGS, 4.6f); }),
              "Transmission::setProp: Bad NUM_DOGRINGS property, negative or > Transmission::MAX_DOGRINGS");
    EXPECT_EQ(t.getProp(Transmission::NUM_DOGRINGS), 0.0f);
    for (int bad : {7, -1, 5}) {
        EXPECT_EQ(thrownText([&] { t.setProp(bad, 1.0f); }), "Transmission::setProp: Unrecognized Transmission Property type");
        EXPECT_EQ(thrownText([&] { t.getProp(bad); }), "Transmission::getProp: Unrecognized Transmission Property type");
    }
    t.setProp(Transmission::LOCK_UNDER_LOAD, 0.11f);
    EXPECT_EQ(t.getProp(Transmission::LOCK_UNDER_LOAD), 1.0f);
    t.setProp(Transmission::LOCK_UNDER_LOAD, -0.1f);
    EXPECT_EQ(t.getProp(Transmission::LOCK_UNDER_LOAD), 0.0f);
    t.setProp(Transmission::ROTARY_INERTIA, 0.07f);
    EXPECT_EQ(t.getProp(Transmission::ROTARY_INERTIA), 0.07f);
}

TEST(Transmission, GearSetAndTeeth) {
    DriveLineRig rig;
    Transmission& t = rig.transmission;
    EXPECT_EQ(thrownText([&] { t.setGearSet(40, 12, 0, 9); }), "Transmission::setGearSet: bad gearIndexMax");
    EXPECT_EQ(t._gearSetTeethSum, 40);  // stored before the check
    EXPECT_EQ(t._gearSetTeethFirst, 12);
    EXPECT_EQ(thrownText([&] { t.setGearSet(40, 12, -1, 4); }), "Transmission::setGearSet: bad gearIndexMin");
    EXPECT_EQ(thrownText([&] { t.setGearSet(40, 12, 4, 3); }), "Transmission::setGearSet: bad gearIndexMax < gearIndexMin");
    t.setGearSet(34, 10, GEAR_REVERSE, GEAR_SIXTH);
    t.setInputGearTeeth(20, 25);
    t.setGearTeeth(GEAR_REVERSE, 10, 30);
    t.setGearTeeth(GEAR_FIRST, 10, 30);
    t.setGearTeeth(GEAR_NEUTRAL, 10, 30);
    EXPECT_FLOAT_EQ(t.getGearRatio(GEAR_FIRST), 3.0f * 1.25f);
    EXPECT_FLOAT_EQ(t.getGearRatio(GEAR_REVERSE), -3.75f);
    EXPECT_EQ(t.getGearRatio(GEAR_NEUTRAL), 0.0f);
    EXPECT_FLOAT_EQ(t.getOverallRatio(GEAR_FIRST), 3.75f * (50.0f / 15.0f));
    EXPECT_EQ(t.getGearRatio(GEAR_SEVENTH), 0.0f);  // outside the set
    EXPECT_EQ(thrownText([&] { t.setGearTeeth(GEAR_FIRST, 0, 30); }), "Transmission::setGearTeeth: Gear tooth counts must be positive");
    EXPECT_EQ(thrownText([&] { t.setGearTeeth(12, 10, 30); }),
              "Transmission::setGearTeeth: Out of range gear index input to setGearTeeth");
    EXPECT_EQ(thrownText([&] { t.setDogRing(4, 0, 2); }), "Transmission::setDogRing: Bad Dog Ring setup, index is out of range");
    EXPECT_EQ(thrownText([&] { t.setDogRing(0, 8, 2); }),
              "Transmission::setDogRing: Out of range gearIndexLow input to setDogRing");
    EXPECT_EQ(thrownText([&] { t.setDogRing(0, 2, 8); }),
              "Transmission::setDogRing: Out of range gearIndexHigh input to setDogRing");
    int low = 0, high = 0;
    t.setDogRing(1, 3, 4);
    t.getDogRing(1, low, high);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 4);
    EXPECT_EQ(thrownText([&] { t.getDogRing(-1, low, high); }), "Transmission::getDogRing: bad dogring index");
    EXPECT_EQ(Transmission::gearIndexFromString("GEAR_FOURTH"), GEAR_FOURTH);
    EXPECT_EQ(Transmission::gearIndexFromString("GEAR_NONEXISTENT_2"), -2);
    EXPECT_EQ(thrownText([] { Transmission::gearIndexFromString("GEAR_EIGHTH"); }),
              "Transmission::gearIndexFromString: Bad GearIndex name string input to gearIndexFromString");
    EXPECT_EQ(Transmission::gearIndexToString(8), "GEAR_SEVENTH");
    EXPECT_EQ(Transmission::gearIndexToString(9), "Gear Idex Unknown?");

    Transmission bare;
    EXPECT_EQ(thrownText([&] { bare.setOverallRatios(); }),
              "Transmission::setOverallRatios: differential ratio not set when required");
    EXPECT_EQ(thrownText([&] { bare._updateVelocity(); }),
              "Transmission::_updateVelocity: Null differential for transmission update");
}

TEST(Transmission, EveryShiftPassesThroughNeutral) {
    DriveLineRig rig;
    Transmission& t = rig.transmission;
    t.engage(GEAR_FIRST);
    t.engage(GEAR_SECOND);  // only recorded while first is in
    EXPECT_EQ(t._currentGear, GEAR_FIRST);
    EXPECT_EQ(t._requestedGear, GEAR_SECOND);
    t.shiftOut();
    EXPECT_EQ(t._currentGear, GEAR_NEUTRAL);
    EXPECT_FALSE(t.isInGear());
    t.engage(GEAR_SECOND);
    EXPECT_EQ(t._currentGear, GEAR_SECOND);
    EXPECT_TRUE(rig.clutch->_slipping);

    // shiftUp from the highest gear and shiftDown from reverse re-engage them.
    t.shiftOut();
    t.engage(GEAR_FIFTH);
    t.shiftOut();
    t.shiftUp();
    EXPECT_EQ(t._currentGear, GEAR_FIFTH);
    t.shiftOut();
    t.engage(GEAR_REVERSE);
    t.shiftOut();
    t.shiftDown();
    EXPECT_EQ(t._currentGear, GEAR_REVERSE);
    EXPECT_EQ(thrownText([&] { t.engage(GEAR_SIXTH); }), "Transmission::engage: Attempt to shift directly to non-existent gear");

    // Locked under load from 337.5 lb·ft on.
    t.setProp(Transmission::LOCK_UNDER_LOAD, 1.0f);
    t._inputTorque = 337.5f;
    t.shiftOut();
    EXPECT_EQ(t._currentGear, GEAR_REVERSE);
    t._inputTorque = 337.4f;
    t.shiftOut();
    EXPECT_EQ(t._currentGear, GEAR_NEUTRAL);
}

TEST(Transmission, EngagingConservesTheDriveLinesMomentum) {
    DriveLineRig rig;
    Transmission& t = rig.transmission;
    rig.differential._pinionSpeed = 1200.0f;
    t._inputSpeed = 2000.0f;
    t.engage(GEAR_SECOND);
    const double r = 1.8333, rd = 50.0 / 15.0, id = 0.1, it = t._rotaryInertia, iw = 2.0 * 0.6125, wp = 1200.0;
    const double g = (id * rd * wp + it * rd * 2000.0 + iw * wp) * r;
    const double h = iw + rd * (id + it * r);
    EXPECT_NEAR(t._inputSpeed, g / h, 1e-2);
    EXPECT_NEAR(rig.differential._pinionSpeed, g / h / r, 1e-2);
    EXPECT_NEAR(rig.wheels[2]._spinRate, g / h / r / rd * 0.10471204, 1e-4);
}

TEST(Transmission, DogRingWearAboveThreeHundredRpmOfSlip) {
    DriveLineRig rig;
    Transmission& t = rig.transmission;
    t.setProp(Transmission::DAMAGE_ENABLED, 1.0f);
    rig.differential._pinionSpeed = 0.0f;
    t._inputTorque = 600.0f;
    t._inputSpeed = 400.0f;  // 400 rpm across the ring (pinion at rest)
    t.engage(GEAR_FIRST);
    EXPECT_FLOAT_EQ(t.getDogRingRecord(0).highWear, 200.0f);  // first is ring 0's high gear
    EXPECT_EQ(t._dogRingSlipSpeed, 400.0f);
    t.shiftOut();
    t._inputSpeed = 300.0f;
    rig.differential._pinionSpeed = 0.0f;
    t.engage(GEAR_FIRST);
    EXPECT_FLOAT_EQ(t.getDogRingRecord(0).highWear, 200.0f);
    EXPECT_EQ(thrownText([&] { t.damageGear(); }), "Transmission::damageGear: Transmission damage was turned on. not yet allowed.");
}

TEST(Transmission, HoldWhenTheInputShaftPassesZero) {
    DriveLineRig rig;
    Transmission& t = rig.transmission;
    t.engage(GEAR_FIRST);
    t._inputSpeed = 5.0f;
    EXPECT_FALSE(t.checkHold());
    t._inputSpeed = -5.0f;
    EXPECT_TRUE(t.checkHold());
    EXPECT_TRUE(t._driveLineHeld);
    EXPECT_TRUE(rig.differential._held);
    EXPECT_EQ(rig.wheels[2]._rotConstraint, 1);
    t.clearHold();
    EXPECT_FALSE(rig.differential._held);
    EXPECT_EQ(rig.wheels[3]._rotConstraint, 0);
    t._resetGear = GEAR_FIRST;
    t.reset();
    EXPECT_EQ(t._currentGear, GEAR_FIRST);
    EXPECT_EQ(t._inputSpeed, 0.0f);
}

// A car file without a reset gear reads 0, the reverse index: every car reset put the car in
// reverse and it rolled backwards as soon as the engine pulled. A reset lands in neutral or in
// a forward gear the car has, never in reverse.
TEST(Transmission, ResetNeverLeavesTheCarInReverse) {
    const struct {
        std::int32_t resetGear;
        std::int32_t expected;
    } cases[] = {{GEAR_REVERSE, GEAR_NEUTRAL}, {GEAR_NEUTRAL, GEAR_NEUTRAL}, {GEAR_FIRST, GEAR_FIRST},
                 {GEAR_FIFTH, GEAR_FIFTH},     {GEAR_SIXTH, GEAR_NEUTRAL},   {-1, GEAR_NEUTRAL},
                 {9, GEAR_NEUTRAL}};
    for (const auto& c : cases) {
        DriveLineRig rig;  // gears reverse to fifth
        Transmission& t = rig.transmission;
        t.setResetGear(c.resetGear);
        t.engage(GEAR_FIRST);
        t.reset();
        EXPECT_EQ(t._currentGear, c.expected) << c.resetGear;
        EXPECT_FALSE(t._inGear);
    }
}

// The rig in second gear with the shifter on, the clutch engaged and the engine at `rpm`.
struct ShiftRig : DriveLineRig {
    explicit ShiftRig(int gear) {
        transmission.engage(gear);
        transmission.getAutoShift()._enabled = true;
        clutch->setEngagement(1.0f);
    }
    AutoShift& shifter() { return transmission.getAutoShift(); }
};

TEST(AutoShift, UpshiftsAtTheShiftLightAndWaitsItsInhibitTime) {
    ShiftRig rig(GEAR_SECOND);
    rig.engine.engineSpeed = 8100.0f;  // above the 8000 rpm shift light
    rig.shifter().update(10.0f, 0);
    EXPECT_EQ(rig.shifter().getState(), AutoShift::AS_UPSHIFT);
    EXPECT_EQ(rig.transmission._currentGear, GEAR_SECOND);  // one update later
    rig.shifter().update(10.0f, 0);
    EXPECT_EQ(rig.transmission._currentGear, GEAR_THIRD);
    EXPECT_EQ(rig.shifter().getState(), AutoShift::AS_INHIBIT);
    rig.shifter().update(10.49f, 0);
    EXPECT_EQ(rig.shifter().getState(), AutoShift::AS_INHIBIT);
    rig.shifter().update(10.5f, 0);
    EXPECT_EQ(rig.shifter().getState(), AutoShift::AS_MONITOR);
    EXPECT_EQ(rig.shifter()._actionTimerStart, -1.0f);
}

TEST(AutoShift, DecisionTable) {
    struct Case {
        int gear;
        float rpm;
        float engagement;
        int inhibit;
        bool up;
        bool down;
    };
    const Case cases[] = {
        {GEAR_SECOND, 8100.0f, 0.7f, 0, false, false},  // clutch exactly 0.7: no upshift
        {GEAR_FIFTH, 8100.0f, 1.0f, 0, false, false},   // highest gear
        {GEAR_FIRST, 1100.0f, 1.0f, 0, false, false},   // first: no downshift
        {GEAR_SECOND, 1100.0f, 1.0f, 0, false, true},   // below stall + 200
        {GEAR_SECOND, 1100.0f, 1.0f, 1, false, false},  // inhibited
        // Third at 5000 rpm would give 5000 x 1.8333 / 1.4286 = 6416 rpm in second: below the
        // shift light and the engine is below its torque and power peaks' mean.
        {GEAR_THIRD, 5000.0f, 1.0f, 0, false, true},
        {GEAR_THIRD, 6500.0f, 1.0f, 0, false, false},
    };
    for (const Case& c : cases) {
        ShiftRig rig(c.gear);
        rig.clutch->setEngagement(c.engagement);
        rig.engine.engineSpeed = c.rpm;
        rig.shifter()._downshiftInhibit = c.inhibit;
        EXPECT_EQ(rig.shifter().upshiftWanted(), c.up) << c.gear << " " << c.rpm;
        EXPECT_EQ(rig.shifter().downshiftWanted(), c.down) << c.gear << " " << c.rpm;
    }
    // In neutral or reverse nothing runs even when enabled.
    ShiftRig rig(GEAR_REVERSE);
    rig.engine.engineSpeed = 8100.0f;
    rig.shifter().update(1.0f, 0);
    EXPECT_EQ(rig.shifter().getState(), AutoShift::AS_MONITOR);
}

// A burnout spins the rear tyres on an engaged clutch with the car held on its line lock, so the
// engine passes the shift light while the car stands: the shifter keeps the gear, and the car
// leaves the burnout in first (shifted on, it left in top gear and crept at under a mile an hour).
// Out of its burnout the same clutch and engine shift up as before.
TEST(AutoShift, KeepsTheGearThroughABurnout) {
    for (const bool burnout : {true, false}) {
        ShiftRig rig(GEAR_FIRST);
        rig.clutch->_burnout = burnout;
        rig.engine.engineSpeed = 9800.0f;
        for (int update = 0; update < 4; ++update)
            rig.shifter().update(1.0f + 0.01f * float(update), 0);
        EXPECT_EQ(rig.transmission._currentGear, burnout ? GEAR_FIRST : GEAR_SECOND) << (burnout ? "burnout" : "run");
    }
}

} // namespace

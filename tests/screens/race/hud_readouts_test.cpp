// What the HUD pages show, against the values worked out by hand from the pages' rules.
#include "screens/race/hud_readouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace VykVORNX::HudReadouts;

namespace {
// The largest float stands for a time or speed that was never set: a line not crossed, or no foul.
// As it exceeds any finite reading, an unset time compares as later than all real ones, which the
// column search at the end of the slip tests relies on.
constexpr float kNone = std::numeric_limits<float>::max();
constexpr float kPi = std::numbers::pi_v<float>;
}

TEST(HudReadouts, GearAndDirectionTexts) {
    // Code 0 is reverse, 1 neutral, and from 2 to 8 the gear shown is the code less one, so 5
    // reads "4". Codes on either side of that range (9 and -1) give a dash, yet still "FWD",
    // because only code 0 turns the direction to "REV".
    const struct { int code; const char* gear; const char* direction; } cases[] = {
        {0, "R", "REV"}, {1, "N", "FWD"}, {2, "1", "FWD"}, {5, "4", "FWD"}, {8, "7", "FWD"}, {9, "-", "FWD"}, {-1, "-", "FWD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(gearText(c.code), c.gear) << c.code;
        EXPECT_EQ(directionText(c.code), c.direction) << c.code;
    }
}

TEST(HudReadouts, SpeedIsWholeMilesPerHourTruncated) {
    // The input is in feet per second, and a mile per hour is 5280/3600 of that, about 1.4667. So
    // 146.6 is 99.95 mph and must show 99, while 146.7 is 100.02 and shows 100. The pair fails if
    // rounding replaces truncation.
    EXPECT_EQ(speedText(146.6f), "99");
    EXPECT_EQ(speedText(146.7f), "100");
    EXPECT_EQ(speedText(0.0f), "0");
    EXPECT_EQ(speedText(-14.7f), "-10") << "backing up truncates toward zero";
}

TEST(HudReadouts, NeedleTurnsHalfATurnAt8000RpmWithoutALimit) {
    EXPECT_FLOAT_EQ(needleAngle(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(needleAngle(8000.0f), kPi);
    // The angle grows in step with the revs and isn't capped: 12000 / 8000 of half a turn is 1.5
    // pi.
    EXPECT_FLOAT_EQ(needleAngle(12000.0f), 1.5f * kPi);
}

TEST(HudReadouts, ClutchAndShiftLampsSwitchAtTheirEdges) {
    // The comparison is strict, so exactly 0.3 leaves the lamp dark.
    EXPECT_FALSE(clutchLampLit(0.3f));
    EXPECT_TRUE(clutchLampLit(0.2999f));
    EXPECT_FALSE(shiftLightLit(7000.0f, 7000.0f)) << "equal speeds leave the light off";
    EXPECT_TRUE(shiftLightLit(7000.0f, 7000.5f));
}

TEST(HudReadouts, SegmentBarLightsOnePer200RpmThenOnePer100) {
    // Low down, 1500 / 200 is 7.5, so 7 segments. Higher up each takes 100 rpm: 2550 / 100 less 10
    // is 15.5, so 15. The two rules meet at 2000 rpm with 10 segments. The count is cut down, not
    // rounded, and is held between 0 and 80, hence 0 for -300 and 80 for 20000.
    const struct { float rpm; int lit; } cases[] = {
        {0.0f, 0}, {150.0f, 0}, {1500.0f, 7}, {2550.0f, 15}, {5050.0f, 40}, {8999.0f, 79}, {9001.0f, 80}, {20000.0f, 80}, {-300.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(litSegments(c.rpm), c.lit) << c.rpm;
}

TEST(HudReadouts, SegmentTiltBendsTheBarFromFlatToUpright) {
    // Segments are numbered from 1. The first twenty share one tilt of about 17.5 degrees, and
    // those from 40 on stand at 90.
    EXPECT_FLOAT_EQ(segmentTilt(1), 0.3059213f);
    EXPECT_FLOAT_EQ(segmentTilt(20), 0.3059213f);
    EXPECT_NEAR(segmentTilt(21), 20.169f * kPi / 180.0f, 1e-6f);
    // The bend isn't a straight ramp: a line from 17.5 degrees at segment 20 to 90 at 40 would
    // give about 53.8 here, not 55.52. The tolerance is tight as well, since an error of 0.001
    // degree is 1.7e-5 radian and fails.
    EXPECT_NEAR(segmentTilt(30), 55.52f * kPi / 180.0f, 1e-6f);
    EXPECT_NEAR(segmentTilt(39), 89.377f * kPi / 180.0f, 1e-6f);
    EXPECT_FLOAT_EQ(segmentTilt(40), kPi / 2.0f);
    EXPECT_FLOAT_EQ(segmentTilt(80), kPi / 2.0f);
}

TEST(HudReadouts, CountdownTexts) {
    // Fractions of a second are dropped, so 59.99 shows "0:59" and not "1:00". Seconds are padded
    // to two digits, and a negative time reads as zero.
    const struct { float seconds; const char* text; } cases[] = {
        {500.0f, "8:20"}, {75.0f, "1:15"}, {9.5f, "0:09"}, {60.0f, "1:00"}, {59.99f, "0:59"}, {0.0f, "0:00"}, {-3.0f, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(countdownText(c.seconds), c.text) << c.seconds;
}

// The staging coach: one row per case of the page's rules, first match winning.
TEST(HudReadouts, StagingFeedbackFollowsTheRun) {
    using namespace StagingColors;
    struct Case {
        const char* what;
        StagingInputs in;
        const char* text;
        VykUi::ColorRgba color;
    };
    // Builds a row's inputs from lane state, position in feet and speed in feet per second. The
    // gear defaults to code 2, first gear, so that rows about something else don't trip the gear
    // advice. Fields not set here keep the defaults of StagingInputs, and the rows depend on
    // those.
    auto at = [](int state, float y, float vy = 0.0f, int gear = 2) {
        StagingInputs in;
        in.laneState = state;
        in.y = y;
        in.vy = vy;
        in.gear = gear;
        return in;
    };
    // Applies a row's own change to a copy and returns it. As the outermost call it runs last, so
    // it can override what an inner helper set, as the rows that put the clutch in or lift the
    // throttle after stuck() do.
    auto with = [](StagingInputs in, auto change) {
        change(in);
        return in;
    };
    // Sets three of the conditions for "HOLD LINE LOCK" together. The rows that follow undo one at
    // a time, or move the car past 1000 ft, to show that the advice then gives way.
    auto stuck = [](StagingInputs in) {
        in.launchesFromLineLock = true;
        in.throttle = 1.0f;
        in.clutch = 0.016f;
        return in;
    };
    auto drives = [](StagingInputs in) {
        in.playerDrives = true;
        return in;
    };
    auto waits = [](StagingInputs in) {
        in.waitingForOpponent = true;
        return in;
    };
    // Needed by the pits rows about gears: with the engine off, the pits answer is "IGNITION".
    auto running = [](StagingInputs in) {
        in.engineRunning = true;
        return in;
    };
    // Many rows come in pairs that differ in one input, which brackets a limit or settles a
    // priority. With the chute out, 70 ft/s coasts and 80 is too fast, so the limit lies between.
    // Waiting for the opponent replaces "STAGE", "READY", "COAST TO EXIT" and "STOP", but not
    // "AMBER", "BURNOUT" or "SLOW DOWN". When adding a rule, check which existing rows it would
    // now match first.
    const Case cases[] = {
        {"pits, engine off", at(0, -150.0f), "IGNITION", kGrey},
        {"pits, engine on", with(at(0, -150.0f), [](auto& i) { i.engineRunning = true; }), "PULL IT FORWARD", kGrey},
        {"burnout box", at(1, -60.0f), "BURNOUT", kGrey},
        {"burnout box, tree delay", with(at(1, -60.0f), [](auto& i) { i.delay = true; }), "WAIT", kGrey},
        {"rolling forward", at(1, -20.0f, 2.0f), "STOP", kGrey},
        {"stopped in a forward gear", at(1, -20.0f, 0.0f, 3), "REVERSE", kGrey},
        {"stopped in reverse", at(2, -20.0f, 0.0f, 0), "BACK IT UP", kGrey},
        {"staging, pre-stage lit", with(at(3, -2.0f, 2.0f), [](auto& i) { i.preStage = true; }), "WAIT", kGrey},
        {"staging, no pre-stage", at(3, -2.0f, 2.0f), "PRE-STAGE", kGrey},
        {"staging too fast", at(3, -2.0f, 12.0f), "SLOW DOWN", kGrey},
        {"staging past the line", at(3, 1.0f), "BACK IT UP", kGrey},
        {"staging in reverse", at(3, -2.0f, 0.0f, 0), "FORWARD", kGrey},
        {"armed", with(at(3, -0.5f, 1.0f), [](auto& i) { i.armed = true; }), "STAGE", kGrey},
        {"armed, rolling back", with(at(3, -0.5f, -2.0f), [](auto& i) { i.armed = true; }), "STOP", kGrey},
        {"green beats red", with(at(4, 500.0f), [](auto& i) { i.green = i.red = i.amber = true; }), "GO", kGreen},
        {"red beats amber", with(at(4, 500.0f), [](auto& i) { i.red = i.amber = true; }), "RED LIGHT", kRed},
        {"amber", with(at(4, 500.0f), [](auto& i) { i.amber = true; }), "AMBER", kAmber},
        {"no lamp", at(4, 500.0f), "READY", kGreen},
        {"past 1000 ft", at(4, 1100.0f, 250.0f), "READY CHUTES", kRed},
        {"chute out, slow enough", with(at(4, 2000.0f, 70.0f), [](auto& i) { i.chuteOut = true; }), "COAST TO EXIT", kGrey},
        {"chute out, too fast", with(at(4, 2000.0f, 80.0f), [](auto& i) { i.chuteOut = true; }), "SLOW DOWN", kYellow},
        {"chute failed", with(at(4, 2000.0f, 80.0f), [](auto& i) { i.chuteFailed = true; }), "CHUTES FAILED", kRed},
        {"no chute yet", at(4, 1400.0f, 200.0f), "CHUTES", kGrey},
        {"past the shut-down area", at(4, 2600.0f, 10.0f), "STOP", kGrey},
        {"disqualified", at(5, 500.0f, 200.0f), "DISQUALIFIED", kRed},
        // A pro stock car on the throttle at the line whose clutch stays out, its line lock off:
        // it will not leave, whatever the tree shows, until the lock is held and let go.
        {"throttle down, lock off, clutch out", stuck(at(4, 0.5f, 2.0f)), "HOLD LINE LOCK", kYellow},
        {"the same on the green", with(stuck(at(4, 3.0f, 3.0f)), [](auto& i) { i.green = true; }), "HOLD LINE LOCK", kYellow},
        {"the same on the lock", with(stuck(at(4, 0.5f)), [](auto& i) { i.lineLockOn = i.green = true; }), "GO", kGreen},
        {"the same, clutch in", with(stuck(at(4, 30.0f, 40.0f)), [](auto& i) { i.clutch = 1.0f; i.green = true; }), "GO", kGreen},
        {"the same off the throttle", with(stuck(at(4, 0.5f)), [](auto& i) { i.throttle = 0.0f; }), "READY", kGreen},
        {"a nitro car", with(stuck(at(4, 0.5f)), [](auto& i) { i.launchesFromLineLock = false; }), "READY", kGreen},
        {"past 1000 ft", stuck(at(4, 1100.0f, 40.0f)), "READY CHUTES", kRed},
        // Asked forward, a car the player drives that will not go is told the gear it needs: in
        // reverse a forward gear; in neutral, or crawling in a gear above first, first gear. (Left
        // in fifth after its burnout, a pro stock car crept at under a mile an hour to the line,
        // never reached it, and the coach said "PULL IT FORWARD" all the way.) A car rolling on in
        // its gear, or one the computer drives, hears the usual text.
        {"pits, fifth gear at a crawl", drives(running(at(0, -150.0f, 1.0f, 6))), "FIRST GEAR", kGrey},
        {"pits, neutral", drives(running(at(0, -150.0f, 0.0f, 1))), "FIRST GEAR", kGrey},
        {"pits, reverse", drives(running(at(0, -150.0f, 0.0f, 0))), "FORWARD", kGrey},
        {"pits, first gear at a crawl", drives(running(at(0, -150.0f, 1.0f))), "PULL IT FORWARD", kGrey},
        {"pits, second gear rolling", drives(running(at(0, -150.0f, 6.0f, 3))), "PULL IT FORWARD", kGrey},
        {"pits, fifth gear, the computer drives", running(at(0, -150.0f, 1.0f, 6)), "PULL IT FORWARD", kGrey},
        {"staging, neutral", drives(at(3, -2.0f, 0.0f, 1)), "FIRST GEAR", kGrey},
        {"staging, pre-stage lit, neutral", with(drives(at(3, -2.0f, 0.0f, 1)), [](auto& i) { i.preStage = true; }), "WAIT",
         kGrey},
        {"armed, fifth gear", with(drives(at(3, -0.5f, 0.5f, 6)), [](auto& i) { i.armed = true; }), "FIRST GEAR", kGrey},
        {"green, reverse", with(drives(at(4, 0.5f, -2.0f, 0)), [](auto& i) { i.green = true; }), "FORWARD", kYellow},
        {"green, neutral", with(drives(at(4, 0.5f, 0.0f, 1)), [](auto& i) { i.green = true; }), "FIRST GEAR", kYellow},
        {"green, fifth gear at speed", with(drives(at(4, 900.0f, 280.0f, 6)), [](auto& i) { i.green = true; }), "GO", kGreen},
        {"burnout box, fifth gear", drives(at(1, -60.0f, 0.5f, 6)), "BURNOUT", kGrey},
        // On line, while the start or the results wait on the opponent's game and the car stands,
        // the player is told what holds the race (he stood minutes under "STAGE" or "READY").
        {"armed, pre-staged, the start waits", waits(with(at(3, -0.5f), [](auto& i) { i.armed = i.preStage = true; })),
         "WAITING FOR THE OPPONENT", kGrey},
        {"armed and rolling in, the start waits", waits(with(at(3, -0.5f, 2.0f), [](auto& i) { i.armed = true; })), "STAGE",
         kGrey},
        {"staged, the start waits", waits(at(4, 0.0f)), "WAITING FOR THE OPPONENT", kGrey},
        {"staged, ambers lit", waits(with(at(4, 0.0f), [](auto& i) { i.amber = true; })), "AMBER", kAmber},
        {"burnout box, the opponent's game slow", waits(at(1, -60.0f)), "BURNOUT", kGrey},
        {"chute out, the results wait", waits(with(at(4, 2000.0f, 70.0f), [](auto& i) { i.chuteOut = true; })),
         "WAITING FOR THE OPPONENT", kGrey},
        {"chute out too fast, the results wait", waits(with(at(4, 2000.0f, 80.0f), [](auto& i) { i.chuteOut = true; })),
         "SLOW DOWN", kYellow},
        {"past the shut-down area, the results wait", waits(at(4, 2600.0f, 10.0f)), "WAITING FOR THE OPPONENT", kGrey},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the label tells
    // which row failed.
    for (const Case& c : cases) {
        const StagingFeedback feedback = stagingFeedback(c.in);
        EXPECT_TRUE(feedback.changes) << c.what;
        EXPECT_EQ(feedback.text, c.text) << c.what;
        EXPECT_EQ(feedback.color, c.color) << c.what;
    }
    // States 0 to 5 are covered by the rows above; for 6 only the flag is checked, since no new
    // text is to be shown.
    EXPECT_FALSE(stagingFeedback(at(6, 0.0f)).changes) << "an unknown lane state keeps the text";
}

TEST(HudReadouts, DistanceBarFillsOverTheLastFiveFeet) {
    // Contact 2 ft ahead of the reference, axle 4 ft, wheelbase 10 ft: the front contact is at
    // y + 2 - (4 - 5) = y + 3 feet.
    EXPECT_FLOAT_EQ(stagingDistance(-8.0f, 2.0f, 4.0f, 10.0f), 0.0f);
    // The bar runs from 5 feet short of the line to the line itself: y + 3 is -2.5 here, and (5 -
    // 2.5) / 5 is one half.
    EXPECT_FLOAT_EQ(stagingDistance(-5.5f, 2.0f, 4.0f, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ(stagingDistance(-3.0f, 2.0f, 4.0f, 10.0f), 1.0f);
}

TEST(HudReadouts, TimeSlipCells) {
    EXPECT_EQ(slipTimeText(kNone), "--.---");
    EXPECT_EQ(slipSpeedText(kNone), "---.---");
    // Times are rounded to three decimals, unlike the truncated speed readout, and padded to six
    // characters. Speeds take seven, and the dashes for an unset value have the same widths, so
    // the columns stay aligned.
    EXPECT_EQ(slipTimeText(0.4567f), " 0.457");
    EXPECT_EQ(slipTimeText(6.1f), " 6.100");
    EXPECT_EQ(slipTimeText(12.3456f), "12.346");
    EXPECT_EQ(slipSpeedText(201.25f), "201.250");
    EXPECT_EQ(slipSpeedText(99.5f), " 99.500");
}

TEST(HudReadouts, DisqualificationColumnIsTheFirstCellTheFoulReached) {
    // Times rise from cell to cell. The column is the first, counting from 1, whose time is not
    // below the foul's: 0.5 equals the first and gives 1, while 0.8 gives 2. A foul after all six
    // gives 7. No foul gives 0 and has to be told apart first, or the largest float would also
    // land in 7.
    const SlipColumns slip{0.5f, 1.1f, 3.0f, 4.5f, 5.6f, 6.4f};
    const struct { float d; int column; } cases[] = {
        {kNone, 0}, {0.4f, 1}, {0.5f, 1}, {0.8f, 2}, {1.2f, 3}, {3.5f, 4}, {5.0f, 5}, {6.0f, 6}, {7.0f, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(disqualificationColumn(true, c.d, slip), c.column) << c.d;
    // The same foul time gives column 1 in an occupied lane, so the lane flag outranks the time.
    EXPECT_EQ(disqualificationColumn(false, 0.4f, slip), 0) << "an empty lane is never disqualified";
    // Lines not crossed hold the largest float: the test falls through to the last crossed one.
    const SlipColumns early{0.5f, 1.1f, kNone, kNone, kNone, kNone};
    // 2.0 is later than 0.5 and 1.1 but not later than the unset third time, so the search stops
    // at 3.
    EXPECT_EQ(disqualificationColumn(true, 2.0f, early), 3);
}

TEST(HudReadouts, NamesAreShortenedToFirstLetterAndLastWord) {
    EXPECT_EQ(abbreviateName(""), "no name");
    EXPECT_EQ(abbreviateName("Mara"), "Mara");
    EXPECT_EQ(abbreviateName("Mara Quill"), "M Quill");
    // Middle words are dropped. A single word stays whole, and an empty name gets a placeholder.
    EXPECT_EQ(abbreviateName("Joe T Chief"), "J Chief");
}

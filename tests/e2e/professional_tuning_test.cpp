// The tuning hub as a Professional player meets it, headless: Professional on the skill screen,
// then a single event with the pro stock car. At this level the player drives the car himself;
// a player who never stages loses the run when the race marshal's time-out runs out, and the
// results, the standings and Continue lead on to the hub, where the main tuning page shows the
// class's eight sliders under their names beside the run's times and the weather. Advanced opens
// the gear page between them, and its head-ratio button changes the head ratio and every
// overall gear ratio shown, not the final drive. Both pages are matched with their golden images.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <string>

using VykTest::BmpPixels;
using VykTest::differingPixels;
using VykTest::ProgramRun;
using VykTest::scriptClick;
using VykTest::scriptKey;
using VykTest::scriptShot;

TEST(ProfessionalTuning, TheMainSlidersAndTheGearPageShowBesideTheRunAndTheHeadRatioMovesEveryGear) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // Window pixels of the 800 x 600 screens: Professional at (400, 306) on the skill screen,
    // then the career path's clicks into the event; the results' Next Run at (250, 432), the
    // standings' Continue at (712, 558); on the hub the main page's Advanced at (621, 508) and
    // the gear page's head-ratio "+" at (413, 155).
    std::string script = "0.5 focus\n" + scriptKey(1, "Return") + scriptClick(2, 400, 306);
    script += scriptClick(2.5, 600, 466) + scriptClick(4.5, 600, 496) + scriptClick(6.5, 200, 304) + scriptClick(8.5, 600, 466);
    script += scriptClick(11, 600, 544) + scriptClick(13, 600, 545);
    // The run ends some two minutes on, when the marshal gives up on the player's lane.
    script += scriptClick(140, 250, 432) + scriptClick(144, 712, 558);
    script += scriptShot(146, shots + "main.bmp") + scriptClick(147, 621, 508);
    script += scriptShot(149, shots + "gear.bmp") + scriptClick(150, 413, 155) + scriptShot(151.5, shots + "head_up.bmp");
    script += "153 close\n";
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path(), 900.0);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("Sanitizer"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("runtime error"), std::string::npos) << run.standardError;

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("main.bmp"), "tuning_main_sliders_pro_stock", kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("gear.bmp"), "tuning_gear_page", kTolerance), "");

    // The gear page's values (window pixels): the head ratio in the first row, the overall ratios
    // of gears 1 to 4 in the next four, the final drive in the last.
    const BmpPixels before = VykTest::readBmp(folder.read("gear.bmp"));
    const BmpPixels after = VykTest::readBmp(folder.read("head_up.bmp"));
    ASSERT_GT(before.width, 0);
    ASSERT_GT(after.width, 0);
    const int rows[5] = {147, 186, 225, 264, 303};  // top of each row's value, head ratio first
    for (int row = 0; row < 5; ++row)
        EXPECT_GT(differingPixels(before, after, 340, rows[row], 400, rows[row] + 16), 20) << "row " << row;
    EXPECT_EQ(differingPixels(before, after, 340, 342, 400, 358), 0) << "the final drive stays";
}

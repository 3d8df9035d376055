// The tuning hub as a Professional player meets it, headless: Professional on the skill screen,
// then a single event with the pro stock car. At this level the player drives the car himself;
// a player who never stages loses the run when the race marshal's time-out runs out, and the
// results, the standings and Continue lead on to the hub, where the main tuning page shows the
// class's eight sliders under their names beside the run's times and the weather. Advanced opens
// the gear page between them, and its head-ratio button changes the head ratio and every
// overall gear ratio shown, not the final drive. Both pages are matched with their golden images.
// A main slider dragged with the button held follows the pointer, its value with it.
// The two top-fuel classes, one run each, walk the main page (the class's slider names over
// their values) and the advanced pages in their order, clutch, fuel and power, miscellaneous,
// and end on the exit question, behind which the hub's panels keep their colours.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <string>

using VykTest::BmpPixels;
using VykTest::countPixelsInWindowUnits;
using VykTest::differingPixels;
using VykTest::ProgramRun;
using VykTest::scriptClick;
using VykTest::scriptKey;
using VykTest::scriptShot;

namespace {

// The clicks from the menu to the tuning hub at Professional with the class whose button sits at
// window row classButtonY on the vehicle class screen: the run ends some two minutes on, when the
// marshal gives up on the player's lane, and the results' Next Run at (250, 432) and the
// standings' Continue at (712, 558) lead on to the hub by 146 s.
std::string scriptToProfessionalHub(int classButtonY) {
    std::string script = "0.5 focus\n" + scriptKey(1, "Return") + scriptClick(2, 400, 306);
    script += VykTest::scriptIntoSingleEvent(classButtonY);
    script += scriptClick(140, 250, 432) + scriptClick(144, 712, 558);
    return script;
}

// Runs the script in the folder and checks that the game ended cleanly.
void runToCleanExit(const VykTest::LinkedRunFolder& folder, const std::string& script) {
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("Sanitizer"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("runtime error"), std::string::npos) << run.standardError;
}

} // namespace

TEST(ProfessionalTuning, TheMainSlidersAndTheGearPageShowBesideTheRunAndTheHeadRatioMovesEveryGear) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // Window pixels of the 800 x 600 screens: Professional at (400, 306) on the skill screen,
    // then the career path's clicks into the event with the pro stock car (304); on the hub the
    // main page's Advanced at (621, 508) and the gear page's head-ratio "+" at (413, 155).
    std::string script = scriptToProfessionalHub(304);
    script += scriptShot(146, shots + "main.bmp") + scriptClick(147, 621, 508);
    script += scriptShot(149, shots + "gear.bmp") + scriptClick(150, 413, 155) + scriptShot(151.5, shots + "head_up.bmp");
    // The first main slider (its bar x 481 to 505, y 174 to 282 under its value at y 150 to 171)
    // pressed on its track and dragged down with the button held, as a player drags it.
    script += "152 mouse 493 210\n152.1 button left down\n" + scriptShot(152.5, shots + "pressed.bmp");
    script += "152.6 mouse 493 225\n152.7 mouse 493 240\n152.8 mouse 493 255\n" + scriptShot(153.2, shots + "dragged.bmp");
    script += "153.3 button left up\n154 close\n";
    runToCleanExit(folder, script);
    if (HasFatalFailure())
        return;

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

    // The drag moved the slider's thumb and changed its value: in a window a drag once moved
    // nothing, and only clicks changed a slider.
    const BmpPixels pressed = VykTest::readBmp(folder.read("pressed.bmp"));
    const BmpPixels dragged = VykTest::readBmp(folder.read("dragged.bmp"));
    ASSERT_GT(dragged.width, 0);
    EXPECT_GT(differingPixels(pressed, dragged, 481, 198, 505, 258), 20) << "the thumb";
    EXPECT_GT(differingPixels(pressed, dragged, 452, 150, 534, 171), 20) << "the value";

    // The focused slider's hint, longer than the panel is wide, goes on over a second line below
    // the first (window units) instead of running past the panel's right edge, cut.
    const VykTest::PixelTest hintText = [](const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] < 120; };
    EXPECT_GT(countPixelsInWindowUnits(dragged, 0.565f, 0.243f, 0.97f, 0.215f, hintText), 50) << "the hint's first line";
    EXPECT_GT(countPixelsInWindowUnits(dragged, 0.565f, 0.203f, 0.97f, 0.186f, hintText), 50) << "the hint's second line";
}

namespace {

struct TopFuelClass {
    const char* name;  // in the golden images' names
    int classButtonY;  // window pixel row of its button on the vehicle class screen
};

class TopFuelTuning : public ::testing::TestWithParam<TopFuelClass> {};

// A pixel of the white slider names and values of the main page (the pits' white wall behind
// them is darkened by the panel).
bool whiteText(const unsigned char* rgb) { return rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200; }

} // namespace

TEST_P(TopFuelTuning, TheMainSlidersAndTheAdvancedPagesShowAndStayBehindTheExitQuestion) {
    const TopFuelClass& car = GetParam();
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // As above up to the hub, with the class's own button; then Advanced (621, 508) opens the
    // clutch page, whose Next (396, 425) leads to the fuel and power page and from there to the
    // miscellaneous page; the hub's Exit (88, 549) asks whether to leave.
    std::string script = scriptToProfessionalHub(car.classButtonY);
    script += scriptShot(146, shots + "main.bmp") + scriptClick(147, 621, 508) + scriptShot(149, shots + "clutch.bmp");
    script += scriptClick(150, 396, 425) + scriptShot(152, shots + "fuel.bmp");
    script += scriptClick(153, 396, 425) + scriptShot(155, shots + "misc.bmp");
    script += scriptClick(156, 88, 549) + scriptShot(158, shots + "exit.bmp");
    script += "159 close\n";
    runToCleanExit(folder, script);
    if (HasFatalFailure())
        return;

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    const std::string name = car.name;
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("main.bmp"), "tuning_main_sliders_" + name, kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("clutch.bmp"), "tuning_clutch_page_" + name, kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("fuel.bmp"), "tuning_fuel_power_page_" + name, kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("misc.bmp"), "tuning_misc_page_" + name, kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("exit.bmp"), "tuning_exit_question_" + name, kTolerance), "");

    // Every one of the eight sliders shows its name and its value (window units, the names in
    // two rows of four at 0.79 and 0.51, each value under its name).
    const BmpPixels main = VykTest::readBmp(folder.read("main.bmp"));
    ASSERT_GT(main.width, 0);
    const float columns[4][2] = {{0.565f, 0.667f}, {0.672f, 0.775f}, {0.780f, 0.882f}, {0.887f, 0.990f}};
    for (int slider = 0; slider < 8; ++slider) {
        const float* x = columns[slider % 4];
        const float top = slider < 4 ? 0.79f : 0.51f;
        EXPECT_GT(countPixelsInWindowUnits(main, x[0], top, x[1], top - 0.04f, whiteText), 15) << "name of slider " << slider + 1;
        EXPECT_GT(countPixelsInWindowUnits(main, x[0], top - 0.04f, x[1], top - 0.075f, whiteText), 4) << "value of slider " << slider + 1;
    }

    // The exit question covers the middle of the hub; around it the results and the weather on
    // the left, the top of the advanced page and the slider names on the right stay as they were
    // (window pixels). Insensitive panels without a colour of that state vanished there, and the
    // pits showed through.
    const BmpPixels misc = VykTest::readBmp(folder.read("misc.bmp"));
    const BmpPixels exit = VykTest::readBmp(folder.read("exit.bmp"));
    ASSERT_GT(exit.width, 0);
    struct Box {
        const char* what;
        int x0, y0, x1, y1;
    };
    for (const Box& box : {Box{"results and weather", 20, 130, 155, 440}, Box{"advanced page", 215, 135, 440, 178},
                           Box{"slider names", 450, 125, 795, 175}}) {
        const int pixels = (box.x1 - box.x0) * (box.y1 - box.y0);
        EXPECT_LT(differingPixels(misc, exit, box.x0, box.y0, box.x1, box.y1), pixels / 50) << box.what;
    }
}

INSTANTIATE_TEST_SUITE_P(TopFuelClasses, TopFuelTuning,
                         ::testing::Values(TopFuelClass{"funny_car", 252}, TopFuelClass{"dragster", 198}),
                         [](const ::testing::TestParamInfo<TopFuelClass>& info) { return std::string(info.param.name); });

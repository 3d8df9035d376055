// The developer's HUD test race, headless: opened by name, the screen loads a bare race on the
// first track with a dragster in each lane through the race's loading screen and shows it from
// the player's dragster, under the race HUD's root window (an empty, transparent one); Escape ends
// the race and brings the main menu back as it was. Both are matched against golden images.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using VykTest::BmpPixels;
using VykTest::ProgramRun;

namespace {

// Pixels of a window-unit box (y measured up from the bottom) that pass the test.
int countTestRacePixels(const BmpPixels& pixels, float left, float top, float right, float bottom,
                        const std::function<bool(const unsigned char*)>& test) {
    const int x0 = int(left * float(pixels.width)), x1 = int(right * float(pixels.width));
    const int y0 = int((1.0f - top) * float(pixels.height)), y1 = int((1.0f - bottom) * float(pixels.height));
    int count = 0;
    for (int y = y0; y < y1 && y < pixels.height; ++y)
        for (int x = x0; x < x1 && x < pixels.width; ++x)
            count += test(pixels.at(x, y)) ? 1 : 0;
    return count;
}

} // namespace

TEST(VeltharHudTestRace, OpenedTheScreenLoadsItsRaceAndEscapeReturnsToTheMainMenu) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    folder.write("script.txt", "0.5 focus\n1 start TestUseCase\n8 screenshot " + shots + "race.bmp\n" +
                                   VykTest::scriptKey(9, "Escape") + "11 screenshot " + shots + "menu.bmp\n12 close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::string raceShot = folder.read("race.bmp");
    const BmpPixels race = VykTest::readBmp(raceShot);
    ASSERT_EQ(race.width, 800) << "no screen shot of the race";
    const std::string menuShot = folder.read("menu.bmp");
    const BmpPixels menu = VykTest::readBmp(menuShot);
    ASSERT_EQ(menu.width, 800) << "no screen shot after Escape";

    // The race: the dragster's red body straight ahead, low in the middle, and no menu buttons.
    const auto red = [](const unsigned char* p) { return p[0] > 150 && p[1] < 50 && p[2] < 50; };
    const auto button = [](const unsigned char* p) { return p[2] > p[0] + 25 && p[2] > 55 && p[0] < 60; };
    EXPECT_GT(countTestRacePixels(race, 0.42f, 0.3f, 0.58f, 0.0f, red), 5000) << "the player's dragster";
    EXPECT_LT(countTestRacePixels(race, 0.35f, 0.8f, 0.65f, 0.1f, button), 100) << "the main menu is hidden";
    // After Escape: the main menu's column of buttons.
    EXPECT_GT(countTestRacePixels(menu, 0.35f, 0.8f, 0.65f, 0.1f, button), 10000) << "the main menu is back";
    EXPECT_LT(countTestRacePixels(menu, 0.42f, 0.3f, 0.58f, 0.0f, red), 100) << "the race is gone";

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(raceShot, "hud_test_race", kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(menuShot, "main_menu", kTolerance), "");
}

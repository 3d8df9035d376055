// The developer's HUD test race, headless: opened by name, the screen loads a bare race on the
// first track with a dragster in each lane through the race's loading screen and shows it from
// the player's dragster, with the race HUD's gear, engine speed and speed readouts low on the left;
// Escape ends the race and brings the main menu back as it was. Both are matched against golden
// images.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using VykTest::BmpPixels;
using VykTest::countPixelsInWindowUnits;
using VykTest::ProgramRun;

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

    // The race: the dragster from behind and above, its red rear wing across the middle below the
    // horizon, and no menu buttons.
    const auto red = [](const unsigned char* p) { return p[0] > 150 && p[1] < 50 && p[2] < 50; };
    const auto button = [](const unsigned char* p) { return p[2] > p[0] + 25 && p[2] > 55 && p[0] < 60; };
    EXPECT_GT(countPixelsInWindowUnits(race, 0.35f, 0.45f, 0.65f, 0.25f, red), 1000) << "the player's dragster";
    EXPECT_LT(countPixelsInWindowUnits(race, 0.35f, 0.8f, 0.65f, 0.1f, button), 100) << "the main menu is hidden";
    const auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] < 140; };
    EXPECT_GT(countPixelsInWindowUnits(race, 0.12f, 0.232f, 0.25f, 0.186f, yellow), 40) << "the HUD's engine speed";
    // After Escape: the main menu's column of buttons.
    EXPECT_GT(countPixelsInWindowUnits(menu, 0.35f, 0.8f, 0.65f, 0.1f, button), 10000) << "the main menu is back";
    EXPECT_LT(countPixelsInWindowUnits(menu, 0.35f, 0.45f, 0.65f, 0.25f, red), 100) << "the race is gone";

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(raceShot, "hud_test_race", kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(menuShot, "main_menu", kTolerance), "");
}

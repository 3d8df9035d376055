// The strip's HUD over a test run, headless: the pages the strip group starts (the digital
// cluster of the default top fuel dragster, the backup indicator, the staging coach, the
// overhead tree and the slip meter) are drawn over the race, with the race screen's own gear,
// engine speed and speed readouts, against a golden image. The pages
// are shown insensitive; a page whose colours had no insensitive entry drew nothing at all.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using VykTest::BmpPixels;
using VykTest::countPixelsInWindowUnits;
using VykTest::ProgramRun;

TEST(VeltharRaceHud, TheStripPagesAreDrawnOverTheRaceAndMatchTheirGoldenImage) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    folder.write("script.txt", "0.5 focus\n1 start DragRaceUseCase\n10 screenshot " + shots + "hud.bmp\n11 close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::string shot = folder.read("hud.bmp");
    const BmpPixels hud = VykTest::readBmp(shot);
    ASSERT_EQ(hud.width, 800) << "no screen shot of the HUD";

    // The digital cluster's dark panel under the engine speed, bottom right; the staging coach's
    // green distance bar above the strip; the overhead tree's dark lamps at the top right.
    const auto dark = [](const unsigned char* p) { return p[0] < 70 && p[1] < 70 && p[2] < 70; };
    const auto green = [](const unsigned char* p) { return p[1] > 180 && p[0] < 80 && p[2] < 80; };
    EXPECT_GT(countPixelsInWindowUnits(hud, 0.81f, 0.155f, 0.95f, 0.105f, dark), 1000) << "the digital cluster";
    EXPECT_GT(countPixelsInWindowUnits(hud, 0.4f, 0.8f, 0.6f, 0.78f, green), 1000) << "the staging coach's distance bar";
    EXPECT_GT(countPixelsInWindowUnits(hud, 0.86f, 0.95f, 0.98f, 0.55f, dark), 5000) << "the overhead tree";
    // The race screen's own readouts, low on the left: their dark panel and the yellow engine speed.
    const auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] < 140; };
    EXPECT_GT(countPixelsInWindowUnits(hud, 0.03f, 0.225f, 0.29f, 0.14f, dark), 8000) << "the readouts' panel";
    EXPECT_GT(countPixelsInWindowUnits(hud, 0.12f, 0.232f, 0.25f, 0.186f, yellow), 40) << "the engine speed";

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(shot, "race_hud_strip", kTolerance), "");
}

// Driven down the strip and brought to rest, the run's results come up: the time slip is drawn,
// insensitive, on its cream panel with its dark names and times (a slip without its insensitive
// colours drew nothing over the race).
TEST(VeltharRaceHud, TheResultsShowTheRunsTimeSlip) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    folder.write("script.txt", "0.5 focus\n1 start DragRaceUseCase\n7 key A down\n7.1 key A up\n7.5 key Up down\n"
                               "12 key Up up\n12.5 key Down down\n22 screenshot " + shots + "results.bmp\n23 key Down up\n24 close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const BmpPixels results = VykTest::readBmp(folder.read("results.bmp"));
    ASSERT_EQ(results.width, 800) << "no screen shot of the results";
    const auto cream = [](const unsigned char* p) { return p[0] > 215 && p[1] > 210 && p[2] > 180 && p[2] < 235; };
    const auto ink = [](const unsigned char* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; };
    EXPECT_GT(countPixelsInWindowUnits(results, 0.25f, 0.85f, 0.75f, 0.35f, cream), 40000) << "the slip's panel";
    EXPECT_GT(countPixelsInWindowUnits(results, 0.25f, 0.85f, 0.75f, 0.35f, ink), 300) << "the slip's names and times";
}

// The Pause key in the middle of a run freezes it under "PAUSED" at the top of the screen (the
// frame used to stop with nothing saying so); pressed again, the band goes and the run goes on.
TEST(VeltharRaceHud, PauseFreezesTheRunUnderPausedAndPauseAgainGoesOn) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    folder.write("script.txt", "0.5 focus\n1 start DragRaceUseCase\n7 key A down\n7.1 key A up\n7.5 key Up down\n" +
                                   VykTest::scriptKey(9, "Pause") + VykTest::scriptShot(10, shots + "paused.bmp") +
                                   VykTest::scriptShot(12, shots + "still_paused.bmp") + VykTest::scriptKey(12.5, "Pause") +
                                   VykTest::scriptShot(13.5, shots + "resumed.bmp") + "14 key Up up\n15 close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const BmpPixels paused = VykTest::readBmp(folder.read("paused.bmp"));
    const BmpPixels still = VykTest::readBmp(folder.read("still_paused.bmp"));
    const BmpPixels resumed = VykTest::readBmp(folder.read("resumed.bmp"));
    ASSERT_EQ(paused.width, 800) << "no screen shot of the paused run";
    ASSERT_EQ(still.width, 800);
    ASSERT_EQ(resumed.width, 800);
    // The band's white letters at the top middle, in the paused frames alone.
    const auto white = [](const unsigned char* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; };
    EXPECT_GT(countPixelsInWindowUnits(paused, 0.3f, 0.99f, 0.7f, 0.9f, white), 100) << "PAUSED";
    EXPECT_LT(countPixelsInWindowUnits(resumed, 0.3f, 0.99f, 0.7f, 0.9f, white), 50) << "the band went with the pause";
    EXPECT_LT(VykTest::differingPixels(paused, still), 100) << "two seconds of pause moved nothing";
    EXPECT_GT(VykTest::differingPixels(still, resumed), 2000) << "the run went on";
}

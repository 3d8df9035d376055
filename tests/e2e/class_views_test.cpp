// Each class a player can race, as the player sees it, headless: from the main menu through the
// skill and game-mode screens to the class screen with the class chosen (its picture drawn from
// the class's car), the vehicle screen (the team cars' thumbnails and the turntable), the track
// screen, and into the single event, where the near chase, far chase and cockpit views of the
// player's car are shot while the computer drives it to the line, and its look-behind view
// checked for the strip behind; and the teams-and-drivers screen with a driver's portrait and the
// records screen with a track's picture. Every other shot is compared with its golden image, made
// once by the golden tool and looked at.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using VykTest::ProgramRun;

namespace {

struct ClassRun {
    const char* name;  // the goldens' middle part
    int buttonY;       // window pixels of the class's button on the class screen (x 200)
};

// A left click at a window position (pixels of the 800 x 600 window, from the top left).
std::string click(double at, int x, int y) {
    return std::to_string(at) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(at + 0.2) + " button left down\n" + std::to_string(at + 0.3) + " button left up\n";
}

std::string key(double at, const char* name) {
    return std::to_string(at) + " key " + name + " down\n" + std::to_string(at + 0.1) + " key " + name + " up\n";
}

} // namespace

TEST(ClassViews, EachClassScreensAndRaceViewsMatchTheirGoldenImages) {
    // The Pro Stock Truck class is refused on the class screen, so it has no views of its own.
    const ClassRun runs[] = {{"dragster", 198}, {"funny_car", 252}, {"pro_stock_car", 304}};
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    for (const ClassRun& c : runs) {
        SCOPED_TRACE(c.name);
        VykTest::LinkedRunFolder folder;
        const std::string shots = folder.path() + "/";
        // Single Player (the menu's focus), Next on the skill and game-mode screens, the class and
        // Next, Next on the vehicle screen, Race on the track screen; F1, F2, F3 and F7 in the race.
        folder.write("script.txt", "0.5 focus\n" + key(1.0, "Return") + click(2.5, 600, 466) + click(4.5, 600, 496) +
                                       click(6.5, 200, c.buttonY) + "7.5 screenshot " + shots + "class.bmp\n" +
                                       click(8.5, 600, 466) + "10.8 screenshot " + shots + "vehicle.bmp\n" +
                                       click(11.0, 600, 544) + "12.8 screenshot " + shots + "track.bmp\n" +
                                       click(13.0, 600, 545) + key(24.0, "F1") + "25 screenshot " + shots + "near.bmp\n" +
                                       key(25.5, "F2") + "26.5 screenshot " + shots + "far.bmp\n" + key(27.0, "F3") +
                                       "28 screenshot " + shots + "cockpit.bmp\n" + key(28.5, "F7") + "29.5 screenshot " +
                                       shots + "behind.bmp\n30 close\n");
        const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        const std::string prefix = std::string(c.name) + "_";
        for (const char* shot : {"class", "vehicle", "near", "far", "cockpit"}) {
            const std::string image = folder.read(std::string(shot) + ".bmp");
            ASSERT_FALSE(image.empty()) << "no shot of " << shot;
            const std::string golden = (std::string(shot) == "class" || std::string(shot) == "vehicle" ? "screen_" : "race_") +
                                       prefix + shot;
            EXPECT_EQ(VykTest::compareWithGolden(image, golden, kTolerance), "");
        }
        if (std::string(c.name) == "dragster")
            EXPECT_EQ(VykTest::compareWithGolden(folder.read("track.bmp"), "screen_track", kTolerance), "");
        // F7, the look-behind view: the strip's grey paving behind the car across the middle of
        // the view, over what the car shows of itself at the foot. (The funny car's camera stood
        // at the driver's eyes, below the top of its rear spoiler, and the spoiler filled the view.)
        const VykTest::BmpPixels behind = VykTest::readBmp(folder.read("behind.bmp"));
        ASSERT_EQ(behind.width, 800) << "no shot of the look-behind view";
        const auto paving = [](const unsigned char* p) {
            return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 20 && p[0] >= 25 && p[0] < 200;
        };
        EXPECT_GT(VykTest::countPixels(behind, 200, 300, 600, 440, paving), 30000) << "the strip behind the car";
    }
}

// From the main menu, Teams and Drivers shows the first driver's portrait, then (after Escape)
// Records shows the first track's picture beside its records, the player's pro-stock bests below
// the national ones, each on a line of its own: the elapsed time, six figures, the name and the
// date once broke before its year onto the line below.
TEST(ClassViews, TeamsDriversAndRecordsScreensMatchTheirGoldenImages) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    const std::string best = "<DRIVER>Player</DRIVER>\n<DATE>Thu Dec 17,2026</DATE>\n";
    folder.write("userdata/PlayerRecords.xml", "<?xml version=\"1.0\"?>\n<playerRecords>\n<track name=\"Cinder Valley\">\n"
                                               "<PSELAPSED>\n<TIME>6.88123</TIME>\n" + best + "</PSELAPSED>\n"
                                               "<PSMPH>\n<SPEED>201.347</SPEED>\n" + best + "</PSMPH>\n</track>\n</playerRecords>\n");
    folder.write("script.txt", "0.5 focus\n" + click(1.0, 400, 420) + "3 screenshot " + shots + "drivers.bmp\n" +
                                   key(3.5, "Escape") + click(5.0, 400, 240) + "7 screenshot " + shots + "records.bmp\n8 close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("drivers.bmp"), "screen_teams_and_drivers", kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("records.bmp"), "screen_records", kTolerance), "");
    // The pro-stock box's nine lines, 0.02 high from 0.43 down: the player's time on the sixth,
    // nothing on the seventh, the speed on the eighth.
    const VykTest::BmpPixels shown = VykTest::readBmp(folder.read("records.bmp"));
    ASSERT_GT(shown.width, 0) << "no shot of the records screen";
    const VykTest::PixelTest white = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    const auto line = [&](int index) {
        const float top = 0.43f - 0.02f * float(index);
        return VykTest::countPixelsInWindowUnits(shown, 0.675f, top, 0.985f, top - 0.02f, white);
    };
    EXPECT_GT(line(5), 20) << "the player's elapsed time";
    EXPECT_EQ(line(6), 0) << "the elapsed time's line carried on below it";
    EXPECT_GT(line(7), 20) << "the player's speed";
}

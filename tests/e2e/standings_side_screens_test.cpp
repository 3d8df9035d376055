// The screens a player opens from the standings of a single event, headless: after the first
// run's results Escape on the standings asks whether to leave the event (N stays), then the
// standings open the points table (closed with its Back button) and the run
// costs (closed with Escape), then the save dialog, which saves the event under a typed name,
// and the load dialog, which loads it back and runs the loaded event; Escape then leaves the
// race and each screen before it for the main menu, and the exit question ends the game with 0. Each screen is matched with its
// golden image; the file dialogs sit over the whole standings, whose dark backdrop still fills
// the margins around them; and the use-case stack is never popped from under a screen that
// stops while another is on top of it.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using VykTest::BmpPixels;
using VykTest::differingPixels;
using VykTest::ProgramRun;
using VykTest::scriptClick;
using VykTest::scriptKey;
using VykTest::scriptShot;

namespace {

constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding

// Pixels of the shot within [x0, x1) x [y0, y1) in the standings' backdrop colour, a dark navy
// (0, 0, 26) that neither the race view's sky, asphalt and grass nor the dialog's panel have.
int backdropPixels(const BmpPixels& shot, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < std::min(y1, shot.height); ++y)
        for (int x = x0; x < std::min(x1, shot.width); ++x) {
            const auto* p = shot.at(x, y);
            count += p[0] < 8 && p[1] < 8 && p[2] > 16 && p[2] < 40 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST(StandingsSideScreens, PointsRunCostsAndTheFileDialogsShowOverTheStandingsAndTheLoadedEventLeavesCleanly) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // Window pixels of the 800 x 600 screens: the path into the event's first run as the career
    // path takes it; the results' Next Run at (250, 432); on the standings Points at (80, 558),
    // Run Costs at (224, 558), Save Game at (368, 558) and Load Game at (512, 558); the points'
    // Back at (400, 578); the save
    // dialog's name field at (380, 423), the file dialogs' first line at (380, 135) and their
    // action at (180, 486).
    std::string script = "0.5 focus\n" + scriptKey(1, "Return");
    script += VykTest::scriptIntoSingleEvent();
    script += scriptClick(86, 250, 432) + scriptShot(89, shots + "standings.bmp");             // the first run is over
    // Escape on the standings asks before the event is left (it went on to the pits); N stays.
    script += scriptKey(89.2, "Escape") + scriptShot(89.6, shots + "leave.bmp") + scriptKey(89.75, "N");
    script += scriptClick(90, 80, 558) + scriptShot(91.5, shots + "points.bmp") + scriptClick(92, 400, 578);  // Back
    script += scriptShot(93.5, shots + "standings_after_points.bmp");
    script += scriptClick(94, 224, 558) + scriptShot(95.5, shots + "run_costs.bmp") + scriptKey(96, "Escape");
    script += scriptClick(98, 368, 558) + scriptShot(99.5, shots + "save.bmp");                // the save dialog
    script += scriptClick(100, 380, 423) + scriptKey(100.5, "C") + scriptKey(100.8, "U") + scriptKey(101.1, "P");
    script += scriptClick(102, 180, 486) + scriptShot(103.5, shots + "saved.bmp");            // saved, the standings back
    script += scriptClick(104, 512, 558) + scriptShot(105.5, shots + "load.bmp");              // the load dialog
    script += scriptClick(106, 380, 135) + scriptClick(107, 180, 486);                         // load "cup"
    script += scriptShot(116, shots + "loaded.bmp");                                           // the loaded event runs
    // Escape asks before the race is left, and its Yes leaves for the main menu past the
    // screens that led to the race; there Escape asks whether to exit.
    script += scriptKey(117, "Escape") + scriptKey(118, "Y");
    script += scriptShot(126, shots + "menu.bmp") + scriptKey(126.5, "Escape") + scriptKey(127.5, "Y");
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    ASSERT_FALSE(run.timedOut) << "the game did not end through the exit question";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("Sanitizer"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("runtime error"), std::string::npos) << run.standardError;
    // A screen that stops while another is on top pops that other one in its place.
    EXPECT_EQ(run.standardError.find("UseCase::stop:"), std::string::npos) << run.standardError;

    // The points table (the two drivers, each once), the run costs and both file dialogs over
    // the standings, as the player sees them.
    const std::vector<std::pair<const char*, const char*>> goldens = {{"points", "career_points"},
                                                                      {"run_costs", "career_run_costs"},
                                                                      {"save", "career_save_dialog"},
                                                                      {"load", "career_load_dialog"},
                                                                      {"menu", "main_menu"}};
    for (const auto& [shot, golden] : goldens)
        EXPECT_EQ(VykTest::compareWithGolden(folder.read(std::string(shot) + ".bmp"), golden, kTolerance), "") << shot;
    // The exit question over the standings, its box alone (window units (0.2, 0.7) to (0.8, 0.3)).
    const BmpPixels leave = VykTest::readBmp(folder.read("leave.bmp"));
    ASSERT_EQ(leave.width, 800);
    EXPECT_EQ(VykTest::compareWithGolden(VykTest::writeBmp(VykTest::boxOf(leave, 160, 180, 640, 420)), "dialog_leave_race", kTolerance),
              "");

    // Around each dialog (its panel spans x 40 to 760, y 47 to 540) the standings' backdrop stays
    // while the standings are insensitive: the margins left and right of the panel, 14 x 480
    // pixels each, are the standings' navy, not the race view behind them.
    const BmpPixels standings = VykTest::readBmp(folder.read("standings.bmp"));
    ASSERT_GT(standings.width, 0);
    // The event's two drivers fill two places of a round: below the first two boxes of the first
    // round (x 16 to 152) and of the second (x 168 to 304) lies the bare backdrop, where sixteen
    // and eight empty boxes stood.
    EXPECT_GT(backdropPixels(standings, 20, 125, 150, 510), 130 * 385 * 9 / 10) << "the first round below two places";
    EXPECT_GT(backdropPixels(standings, 172, 170, 300, 500), 128 * 330 * 9 / 10) << "the second round below two places";
    // The points table lists its two drivers in two rows: the third row (y 146 to 166) holds no
    // light text, where the player's name once came again.
    const BmpPixels points = VykTest::readBmp(folder.read("points.bmp"));
    ASSERT_GT(points.width, 0);
    int thirdRow = 0;
    for (int y = 146; y < 166; ++y)
        for (int x = 90; x < 780; ++x) {
            const auto* p = points.at(x, y);
            thirdRow += p[0] > 170 && p[1] > 170 && p[2] > 170 ? 1 : 0;
        }
    EXPECT_LT(thirdRow, 10) << "a third row on the points table of two drivers";
    for (const char* shot : {"save.bmp", "load.bmp"}) {
        const BmpPixels dialog = VykTest::readBmp(folder.read(shot));
        EXPECT_GT(backdropPixels(dialog, 0, 50, 14, 530), 14 * 480 * 9 / 10) << shot << ": left of the dialog";
        EXPECT_GT(backdropPixels(dialog, 786, 50, 800, 530), 14 * 480 * 9 / 10) << shot << ": right of the dialog";
    }
    // Closed, the points page and the save dialog give the standings back whole: only the
    // pointer and the focused button differ (some 6,000 pixels, against 480,000 for another screen).
    EXPECT_LT(differingPixels(standings, VykTest::readBmp(folder.read("standings_after_points.bmp"))), 30000);
    EXPECT_LT(differingPixels(standings, VykTest::readBmp(folder.read("saved.bmp"))), 30000);
    EXPECT_GT(differingPixels(VykTest::readBmp(folder.read("saved.bmp")), VykTest::readBmp(folder.read("loaded.bmp"))), 100000)
        << "the loaded event runs";
    EXPECT_FALSE(folder.read("userdata/Game/cup.gam").empty()) << "no saved game";
}

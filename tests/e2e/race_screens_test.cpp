// The screens of a Single Player match race from the main menu as the player sees them, each
// against its golden image: the loading screen, the results (time slip and button bar), the
// replay viewer's bar and the Save Replay dialog over the replay. The replay goes on moving
// behind the bar and the dialog, so those two are compared within their own boxes.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using VykTest::BmpPixels;
using VykTest::countPixelsInWindowUnits;
using VykTest::ProgramRun;
using VykTest::scriptClick;
using VykTest::scriptShot;

namespace {

constexpr int kTolerance = 12;     // per channel, of 255: rasteriser and 16-bit rounding
constexpr double kRaceClick = 13;  // Race on the track screen; the loading screen comes up with it
constexpr double kTick = 0.017;    // a scripted run's game time a tick
constexpr int kLoadingShots = 40;  // one a tick from the Race click, well past the load

std::string loadingShot(int tick) {
    char name[32];
    std::snprintf(name, sizeof name, "loading_%02d.bmp", tick);
    return name;
}

// The menus as the single-player tests click them: skill and mode Next, the pro-stock class and
// Next, Next on the vehicle screen, Race on the track screen.
std::string menusToTheRace() {
    std::string script = "0.5 focus\n1 key Return down\n1.1 key Return up\n";
    const struct {
        double at;
        int x, y;
    } clicks[] = {{2.5, 600, 466}, {4.5, 600, 496}, {6.5, 200, 304}, {8.5, 600, 466}, {11.0, 600, 544}, {kRaceClick, 600, 545}};
    for (const auto& click : clicks)
        script += scriptClick(click.at, click.x, click.y);
    return script;
}

// The loading screen's dark backing (0.02, 0.03, 0.08).
bool backing(const unsigned char* p) { return p[0] < 14 && p[1] < 16 && p[2] > 12 && p[2] < 30; }
// The progress bar's orange fill (0.9, 0.6, 0.1) and its dark frame (0.15, 0.15, 0.25).
bool fill(const unsigned char* p) { return p[0] > 200 && p[1] > 125 && p[1] < 180 && p[2] < 60; }
bool barFrame(const unsigned char* p) { return p[0] > 28 && p[0] < 50 && p[1] > 28 && p[1] < 50 && p[2] > 54 && p[2] < 76; }

// A shot of the loading screen: its backing fills the corners and the sides (the race has sky,
// stands and asphalt there).
bool isLoadingScreen(const BmpPixels& shot) {
    const auto cornerIsBacking = [&shot](float left, float top) {
        return countPixelsInWindowUnits(shot, left, top, left + 0.05f, top - 0.05f, backing) >= 40 * 30 * 95 / 100;
    };
    return cornerIsBacking(0.0f, 1.0f) && cornerIsBacking(0.95f, 1.0f) && cornerIsBacking(0.0f, 0.6f) &&
           cornerIsBacking(0.95f, 0.6f);
}

// The box [x0, x1) x [y0, y1) of a shot as a BMP of its own, for its golden image.
std::string boxBmp(const BmpPixels& shot, int x0, int y0, int x1, int y1) {
    return VykTest::writeBmp(VykTest::boxOf(shot, x0, y0, x1, y1));
}

// Reaction plus elapsed time of a competitor's slip in the run's slip log: when it crossed the
// finish after the green. Negative when the slip is missing.
double finishTime(const std::string& log, int competitor) {
    const std::string id = "This Competitor's ID: " + std::to_string(competitor) + ";";
    const std::size_t at = log.rfind(id);
    if (at == std::string::npos)
        return -1.0;
    const std::size_t start = log.rfind("----------------------------------------\n", at);
    const std::string slip = log.substr(start == std::string::npos ? 0 : start, at - (start == std::string::npos ? 0 : start));
    const auto value = [&slip](const std::string& label) {
        const std::size_t line = slip.find(label);
        return line == std::string::npos ? -1e9 : std::atof(slip.c_str() + line + label.size());
    };
    return value("Reaction Time:        ") + value("Elapsed Time (E/T):   ");
}

} // namespace

// The load of a match race, shot every tick from the Race click: the loading screen covers the
// whole screen with the track's name and picture, one progress text and the progress bar, whose
// fill grows from the left inside its frame (it was once drawn from the window's left border to
// the frame), and no HUD readout (the race's gear and engine-speed readout was drawn over the
// last loading picture before the race was). The race's first frame brings the HUD. The last
// loading picture is the golden.
TEST(VeltharRaceScreens, TheLoadingScreenCoversTheScreenUntilTheRaceIsDrawn) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = menusToTheRace();
    for (int tick = 0; tick < kLoadingShots; ++tick)
        script += scriptShot(kRaceClick + 0.3 + tick * kTick, shots + loadingShot(tick));
    script += "15 close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    // The load, tick by tick.
    std::vector<BmpPixels> loading;
    std::string lastLoadingShot;
    int firstRaceFrame = -1;
    for (int tick = 0; tick < kLoadingShots && firstRaceFrame < 0; ++tick) {
        const std::string bytes = folder.read(loadingShot(tick));
        const BmpPixels shot = VykTest::readBmp(bytes);
        ASSERT_EQ(shot.width, 800) << loadingShot(tick);
        if (isLoadingScreen(shot)) {
            loading.push_back(shot);
            lastLoadingShot = bytes;
        } else if (!loading.empty()) {
            firstRaceFrame = tick;
            // The race's first frame: the HUD's panel and its yellow engine speed low on the left.
            const auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] < 140; };
            EXPECT_GT(countPixelsInWindowUnits(shot, 0.12f, 0.232f, 0.25f, 0.186f, yellow), 40)
                << "the HUD came up with the race, " << loadingShot(tick);
        }
    }
    ASSERT_GE(loading.size(), 3u) << "the loading screen was shown for a few ticks";
    EXPECT_GE(firstRaceFrame, 0) << "the race followed the load";
    bool partlyFilled = false;
    for (std::size_t i = 0; i < loading.size(); ++i) {
        const BmpPixels& shot = loading[i];
        // No HUD readout where the race's gear, engine speed and speed are shown, left of the bar.
        const auto notBacking = [](const unsigned char* p) { return !backing(p); };
        EXPECT_EQ(countPixelsInWindowUnits(shot, 0.02f, 0.236f, 0.19f, 0.13f, notBacking), 0) << "the HUD readout, loading shot " << i;
        // The track's name in gold above its picture: sky and asphalt, not a flat box.
        const auto gold = [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[2] < 90; };
        const auto sky = [](const unsigned char* p) { return p[2] > 150 && p[2] > p[0] + 40; };
        const auto asphalt = [](const unsigned char* p) { return p[0] > 30 && p[0] < 70 && std::abs(p[0] - p[2]) < 12; };
        EXPECT_GT(countPixelsInWindowUnits(shot, 0.1f, 0.9f, 0.9f, 0.8f, gold), 300) << "the track's name, loading shot " << i;
        EXPECT_GT(countPixelsInWindowUnits(shot, 0.3f, 0.75f, 0.7f, 0.35f, sky), 10000) << "the track's picture, loading shot " << i;
        EXPECT_GT(countPixelsInWindowUnits(shot, 0.3f, 0.75f, 0.7f, 0.35f, asphalt), 2000) << "the track's picture, loading shot " << i;
        // The fill stays inside the bar's frame, x 0.2 to 0.8, and grows from its left end.
        EXPECT_EQ(countPixelsInWindowUnits(shot, 0.0f, 0.18f, 0.2f, 0.14f, fill), 0) << "fill left of the frame, loading shot " << i;
        EXPECT_EQ(countPixelsInWindowUnits(shot, 0.8f, 0.18f, 1.0f, 0.14f, fill), 0) << "fill right of the frame, loading shot " << i;
        const int row = int((1.0f - 0.16f) * 600.0f);
        int lastFill = -1, firstFrame = -1;
        for (int x = 160; x < 640; ++x) {
            if (fill(shot.at(x, row)))
                lastFill = x;
            else if (barFrame(shot.at(x, row)) && firstFrame < 0)
                firstFrame = x;
        }
        if (lastFill >= 0) {
            EXPECT_TRUE(fill(shot.at(162, row))) << "the fill starts at the frame's left end, loading shot " << i;
            EXPECT_TRUE(firstFrame < 0 || firstFrame > lastFill) << "the unfilled frame is right of the fill, loading shot " << i;
        }
        partlyFilled = partlyFilled || (lastFill >= 0 && firstFrame > lastFill);
    }
    EXPECT_TRUE(partlyFilled) << "some tick showed a task part done";
    EXPECT_EQ(VykTest::compareWithGolden(lastLoadingShot, "race_loading", kTolerance), "") << "the last loading picture";
}

// A match race against the class's computer driver, then its results (the time slip with the
// winner's mark over the lane that reached the finish first, by the slip log; the lamps; the
// button bar), Replay on the bar (the replay viewer's bar), and SAVE on the viewer's bar (the
// Save Replay dialog).
TEST(VeltharRaceScreens, ResultsReplayBarAndSaveReplayDialogMatchTheirGoldenImages) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = menusToTheRace() + scriptShot(83, shots + "results.bmp");
    script += scriptClick(84, 358, 431);  // Replay on the results' bar
    script += scriptShot(87, shots + "replay_bar.bmp");
    script += scriptClick(88, 596, 576);  // SAVE on the viewer's bar
    script += scriptShot(90, shots + "save_replay.bmp") + "91 close\n";
    folder.write("script.txt", script);
    // A whole race drawn under its HUD pages takes minutes of wall time on a busy machine.
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    VykTest::expectCleanEnd(run);

    // The results: the winner's mark (a green box behind the name) over the lane that finished
    // first, none over the other; the player races in the left lane.
    const std::string results = folder.read("results.bmp");
    const BmpPixels slip = VykTest::readBmp(results);
    ASSERT_EQ(slip.width, 800) << "no shot of the results";
    const std::string log = folder.read("logs/TimeSlip.txt");
    const double player = finishTime(log, 0), opponent = finishTime(log, 1);
    ASSERT_GT(player, 0.0) << log;
    ASSERT_GT(opponent, 0.0) << log;
    ASSERT_NE(player, opponent) << log;
    const auto mark = [](const unsigned char* p) { return p[1] > 190 && p[0] < 180 && p[2] < 180 && p[1] > p[0] + 40; };
    const int leftMark = countPixelsInWindowUnits(slip, 0.45f, 0.785f, 0.58f, 0.745f, mark);
    const int rightMark = countPixelsInWindowUnits(slip, 0.61f, 0.785f, 0.74f, 0.745f, mark);
    EXPECT_GT(player < opponent ? leftMark : rightMark, 1000) << "the winner's mark; player " << player << " s, opponent " << opponent << " s";
    EXPECT_EQ(player < opponent ? rightMark : leftMark, 0) << "no mark over the loser";
    // Both lanes' green lamps on the overhead tree, right of the slip.
    const auto lamp = [](const unsigned char* p) { return p[1] > 220 && p[0] < 100 && p[2] < 100; };
    EXPECT_GT(countPixelsInWindowUnits(slip, 0.8f, 0.55f, 0.89f, 0.47f, lamp), 800) << "the left lane's green lamp";
    EXPECT_GT(countPixelsInWindowUnits(slip, 0.89f, 0.55f, 0.98f, 0.47f, lamp), 800) << "the right lane's green lamp";
    // The slip's panel and the button bar below it; the race goes on moving around them.
    EXPECT_EQ(VykTest::compareWithGolden(boxBmp(slip, 184, 80, 616, 400), "race_results_slip", kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(boxBmp(slip, 200, 416, 616, 448), "race_results_bar", kTolerance), "");

    // The replay viewer's bar along the bottom, over the replay.
    const BmpPixels replay = VykTest::readBmp(folder.read("replay_bar.bmp"));
    ASSERT_EQ(replay.width, 800) << "no shot of the replay viewer";
    EXPECT_EQ(VykTest::compareWithGolden(boxBmp(replay, 0, 552, 800, 600), "replay_viewer_bar", kTolerance), "");

    // The Save Replay dialog's panel.
    const BmpPixels dialog = VykTest::readBmp(folder.read("save_replay.bmp"));
    ASSERT_EQ(dialog.width, 800) << "no shot of the Save Replay dialog";
    EXPECT_EQ(VykTest::compareWithGolden(boxBmp(dialog, 40, 48, 760, 536), "dialog_save_replay", kTolerance), "");
}

// Escape a moment into the replay of a match race brings the results back over the race as it
// ended: the player's gear and speed read-out (bottom left) shows what it showed under the slip
// before the replay, where it showed the replay's first frames (first gear, 2 mph) with the cars
// back on the line.
TEST(VeltharRaceScreens, EscapeFromTheReplayBringsTheResultsBackOverTheRaceAsItEnded) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = menusToTheRace() + scriptShot(83, shots + "results.bmp");
    script += scriptClick(84, 358, 431);  // Replay on the results' bar
    script += "86.5 key Escape down\n86.6 key Escape up\n" + scriptShot(88, shots + "back.bmp") + "89 close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    VykTest::expectCleanEnd(run);
    const BmpPixels results = VykTest::readBmp(folder.read("results.bmp"));
    const BmpPixels back = VykTest::readBmp(folder.read("back.bmp"));
    ASSERT_EQ(results.width, 800) << "no shot of the results";
    ASSERT_EQ(back.width, 800) << "no shot after the replay";
    EXPECT_EQ(VykTest::differingPixels(results, back, 16, 456, 240, 516), 0) << "the gear and speed read-out";
    // The slip is up again over the race.
    EXPECT_EQ(VykTest::differingPixels(results, back, 200, 96, 600, 360), 0) << "the time slip";
}

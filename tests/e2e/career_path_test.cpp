// A single event headless, from the main menu to the exit question: Single Player leads through
// the skill, game mode, class, vehicle and track screens into the event's first qualifying run
// against the class's computer driver; the results' Next Run opens the standings, whose Continue
// sends the player to the tuning hub between runs. There the tuning-style slider is moved to the
// aggressive end and Stage starts the second run; after it the standings again, where the game
// is saved under a typed name and then loaded back, which runs the loaded event; Escape asks and
// its Yes leaves the race and the screens before it for the main menu, and the exit question ends the game with 0. Then
// what the run wrote: the slips of both runs, the tune race control put on the player's car
// before each run (the debug output names it with the crew chief's efficiency the slider gave),
// and the saved game. The waits leave room for loading, which takes a varying number of ticks.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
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

constexpr std::size_t kCareerSettingsBlock = 102400;  // bytes of settings text and zeros before the season

// The lines of the debug output that report a tune put on the player's car, in order.
std::vector<std::string> appliedTunes(const std::string& standardError) {
    std::vector<std::string> lines;
    std::istringstream in(standardError);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("TuningMainSlidersUseCase::applyTuningToPlayerVehicle: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The crew chief's efficiency a tune line names; -1 when it names none.
double efficiencyOf(const std::string& line) {
    const std::string mark = "efficiency ";
    const std::size_t at = line.find(mark);
    return at == std::string::npos ? -1.0 : std::strtod(line.c_str() + at + mark.size(), nullptr);
}

// Pixels of a shot within the window-pixel box [x0, x1) x [y0, y1) that the test accepts.
template <class Test>
int pixelsWhere(const BmpPixels& shot, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = y0; y < std::min(y1, shot.height); ++y)
        for (int x = x0; x < std::min(x1, shot.width); ++x)
            count += test(shot.at(x, y)[0], shot.at(x, y)[1], shot.at(x, y)[2]) ? 1 : 0;
    return count;
}

} // namespace

TEST(CareerPath, SingleEventRacedTunedBetweenRunsSavedAndLoadedFromTheStandingsExitsWithZero) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // Window pixels of the 800 x 600 screens: Next on the skill and game-mode screens (novice and
    // a single event are the defaults), the pro-stock class and Next, Next on the vehicle screen,
    // Race on the track screen; the results' Next Run at (250, 432); the standings' Continue at
    // (712, 558), Save Game at (368, 558) and Load Game at (512, 558); the tuning-style slider's
    // aggressive end at (740, 240) and the hub's Stage at (712, 549); the save dialog's name field
    // at (380, 423), the file dialogs' first line at (380, 135) and their action at (180, 486).
    std::string script = "0.5 focus\n" + scriptKey(1, "Return");
    script += VykTest::scriptIntoSingleEvent();
    script += scriptShot(85, shots + "results1.bmp") + scriptClick(86, 250, 432);          // the first run is over
    script += scriptShot(89, shots + "standings1.bmp") + scriptClick(90, 712, 558);      // on to the pits
    script += scriptShot(91.8, shots + "hub.bmp");                                       // the tuning hub over the pits
    script += scriptClick(92, 740, 240) + scriptShot(93.5, shots + "hub_aggressive.bmp");  // the slider moved
    script += scriptClick(94, 712, 549);                                                 // Stage
    script += scriptClick(177, 250, 432);                                                // the second run is over
    script += scriptShot(179, shots + "standings2.bmp") + scriptClick(180, 368, 558);    // Save Game
    script += scriptClick(181, 380, 423) + scriptKey(181.5, "C") + scriptKey(181.8, "U") + scriptKey(182.1, "P");
    script += scriptClick(183, 180, 486) + scriptShot(184.5, shots + "saved.bmp");       // saved, the standings back
    script += scriptClick(185, 512, 558) + scriptClick(186.5, 380, 135) + scriptClick(187.5, 180, 486);  // load "cup"
    script += scriptShot(196, shots + "loaded.bmp");                                     // the loaded event runs
    // Escape asks before the race is left, and its Yes leaves for the main menu past the
    // screens that led to the race; there Escape asks whether to exit.
    script += scriptKey(197, "Escape") + scriptShot(198, shots + "leave_question.bmp") + scriptKey(198.5, "Y");
    script += scriptShot(206, shots + "menu.bmp") + scriptKey(206.5, "Escape") + scriptKey(207.5, "Y");
    // No close: only the exit question ends the game, else the run times out.
    folder.write("script.txt", script);
    const std::filesystem::path slipLog = std::filesystem::path(folder.path()) / "logs" / "TimeSlip.txt";
    std::error_code noLog;
    const std::uintmax_t logged = std::filesystem::exists(slipLog) ? std::filesystem::file_size(slipLog, noLog) : 0;

    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path(), {{"VYK_DEBUG_OUTPUT", "1"}});
    ASSERT_FALSE(run.timedOut) << "the game did not end through the exit question";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("Sanitizer"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("runtime error"), std::string::npos) << run.standardError;
    // After the load from the standings every screen stops from the top of the use-case stack:
    // one stopped from below it would pop the screen above in its place, which the game reports.
    EXPECT_EQ(run.standardError.find("UseCase::stop:"), std::string::npos) << run.standardError;

    // The screens of the path: the standings came up over the results, they were whole again
    // once the save dialog had closed, the loaded event ran, and the exit left from the menu.
    const BmpPixels results1 = VykTest::readBmp(folder.read("results1.bmp"));
    ASSERT_GT(results1.width, 0);
    EXPECT_GT(differingPixels(results1, VykTest::readBmp(folder.read("standings1.bmp"))), 100000) << "the standings";
    // Behind the tuning hub the race view draws the pits: where the results' time slip stood (its
    // row names, between the hub's left panel and its middle, 130 x 220 pixels) the pit scene now
    // shows, not the slip left over from the screens before.
    // The pit camera sees the sky above the horizon (some 7,500 pixels of the box) and the
    // pits' grey ground below it (some 17,000); the slip left there was cream.
    constexpr int kSlipBox[4] = {215, 140, 345, 360};
    const BmpPixels hub = VykTest::readBmp(folder.read("hub.bmp"));
    // The hub a novice meets: the run's times and the weather on the left, the tuning style on
    // the right, Exit, Skip Qualifying and Stage along the bottom, nothing over another.
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("hub.bmp"), "career_tuning_hub", 12), "");
    EXPECT_GT(differingPixels(results1, hub, kSlipBox[0], kSlipBox[1], kSlipBox[2], kSlipBox[3]),
              (kSlipBox[2] - kSlipBox[0]) * (kSlipBox[3] - kSlipBox[1]) * 9 / 10)
        << "the pit scene is drawn behind the tuning hub";
    const auto sky = [](int r, int, int b) { return b > r + 30 && b > 150; };
    const auto grey = [](int r, int g, int b) { return std::abs(r - g) < 25 && std::abs(g - b) < 25 && r > 80 && r < 170; };
    EXPECT_GT(pixelsWhere(hub, kSlipBox[0], kSlipBox[1], kSlipBox[2], kSlipBox[3], sky), 3000) << "the sky over the pits";
    EXPECT_GT(pixelsWhere(hub, kSlipBox[0], kSlipBox[1], kSlipBox[2], kSlipBox[3], grey), 8000) << "the pits' ground";
    // Only the pointer and the focused button differ (some 6,000 pixels); the standings left
    // shrunk to nothing by the save differ almost everywhere (some 480,000).
    EXPECT_LT(differingPixels(VykTest::readBmp(folder.read("standings2.bmp")), VykTest::readBmp(folder.read("saved.bmp"))), 30000)
        << "after the save the standings are as before it";
    EXPECT_GT(differingPixels(VykTest::readBmp(folder.read("saved.bmp")), VykTest::readBmp(folder.read("loaded.bmp"))), 100000)
        << "the loaded event runs";
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("menu.bmp"), "main_menu", kTolerance), "") << "Escape left for the main menu";
    // The screens of the event as the player meets them: the first run's time slip with its
    // buttons over the strip (at a fixed game time, which the countdown above it shows), and the
    // standings after it.
    const std::vector<std::pair<const char*, const char*>> goldens = {{"results1", "career_time_slip"},
                                                                      {"standings1", "career_standings"}};
    for (const auto& [shot, golden] : goldens)
        EXPECT_EQ(VykTest::compareWithGolden(folder.read(std::string(shot) + ".bmp"), golden, kTolerance), "") << shot;
    // The hub's tuning-style slider took the click at its aggressive end: its thumb (amber) now
    // stands at the slider's right end, inside the slider's box of x 475 to 757, y 222 to 258.
    const BmpPixels aggressive = VykTest::readBmp(folder.read("hub_aggressive.bmp"));
    const auto amber = [](int r, int g, int b) { return r > 200 && g > 150 && b < 140; };
    EXPECT_GT(pixelsWhere(aggressive, 700, 222, 757, 258, amber), 150) << "the thumb at the aggressive end";
    EXPECT_EQ(pixelsWhere(aggressive, 475, 222, 650, 258, amber), 0) << "no thumb left of it";

    // Two runs of two lanes: a slip for the player (0) against the computer driver (1) and one
    // the other way round, twice.
    const std::string text = folder.read("logs/TimeSlip.txt");
    ASSERT_GT(text.size(), logged);
    const std::string slips = text.substr(logged);
    const auto count = [&slips](const std::string& pair) {
        int n = 0;
        for (std::size_t at = slips.find(pair); at != std::string::npos; at = slips.find(pair, at + 1))
            ++n;
        return n;
    };
    EXPECT_GE(count("This Competitor's ID: 0;\nOpponent ID:          1;"), 2) << slips;
    EXPECT_GE(count("This Competitor's ID: 1;\nOpponent ID:          0;"), 2) << slips;

    // Race control put the crew chief's tune on the player's car before each run: at the style
    // the hub starts with before the first, at the aggressive end the slider was moved to
    // before the second, which the loaded event's run keeps.
    const std::vector<std::string> tunes = appliedTunes(run.standardError);
    ASSERT_GE(tunes.size(), 2u) << run.standardError;
    for (const std::string& line : tunes)
        EXPECT_NE(line.find("the car's tune:"), std::string::npos) << line;
    EXPECT_NEAR(efficiencyOf(tunes[0]), 0.65, 1e-3) << tunes[0];
    EXPECT_GT(efficiencyOf(tunes[1]), 0.9) << tunes[1];

    // The saved game: the settings of the event and the season with its two competitors.
    const std::string saved = folder.read("userdata/Game/cup.gam");
    ASSERT_GE(saved.size(), 16 + kCareerSettingsBlock) << "no saved game";
    EXPECT_EQ(saved.substr(0, 16), "VSFF0100        ");
    const std::string block = saved.substr(16, kCareerSettingsBlock);
    const std::string settings = block.substr(0, block.find('\0'));
    EXPECT_NE(settings.find("<MODE>Single Event</MODE>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<CLASS>Pro Stock Car</CLASS>"), std::string::npos) << settings;
    const std::string season = saved.substr(16 + kCareerSettingsBlock, 8);
    ASSERT_EQ(season.size(), 8u);
    EXPECT_EQ(season.substr(4, 4), std::string("\x02\0\0\0", 4)) << "two competitors";
}

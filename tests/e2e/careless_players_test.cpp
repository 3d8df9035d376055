// Careless players, from the main menu into a single event against the class's computer driver:
// each row plays the keys of a player who does the run wrong (a launch from the brake, the
// throttle held too early as a novice, never moving at all) and checks, by the
// scripted game's time, that race control still ends the race as its rules judge it: the
// computer's lane is raced and timed, every lane ends judged and shown so on the results (won,
// timed, or marked disqualified: fouled, timed out or out of its lane), and the results come up.
// (The novice's early throttle once left the race with no end: the car taken over in reverse
// stood unstaged, the computer stood staged until its car crept out of the beam, and there was
// no slip and no results.)
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"
#include "time_slip_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

using VykTest::ProgramRun;

namespace {

struct Hold {
    double down, up;
    const char* key;
};

struct CarelessCase {
    const char* name;
    bool professional;
    int classY;  // the class's button on the class screen: 304 pro stock, 198 top fuel
    std::vector<Hold> keys;
    double resultsBy;  // game time by which the results must be up
};

class CarelessPlayers : public ::testing::TestWithParam<CarelessCase> {};

TEST_P(CarelessPlayers, TheRaceEndsWithBothLanesJudgedAndTheComputerTimed) {
    const CarelessCase& c = GetParam();
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return");
    if (c.professional)
        script += VykTest::scriptClick(2, 400, 306);
    script += VykTest::scriptIntoSingleEvent(c.classY);
    for (const Hold& hold : c.keys) {
        std::ostringstream line;
        line << hold.down << " key " << hold.key << " down\n" << hold.up << " key " << hold.key << " up\n";
        script += line.str();
    }
    script += VykTest::scriptShot(c.resultsBy, shots + "results.bmp");
    script += std::to_string(c.resultsBy + 1.0) + " close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path(), {{"VYK_DEBUG_OUTPUT", "1"}});
    VykTest::expectCleanEnd(run);

    // The results are up: the slip's cream paper fills the middle of the screen.
    const VykTest::BmpPixels shot = VykTest::readBmp(folder.read("results.bmp"));
    ASSERT_EQ(shot.width, 800) << "no screen shot";
    const auto paper = [](const unsigned char* p) { return p[0] > 215 && p[1] > 210 && p[2] > 190 && p[0] - p[2] > 8; };
    EXPECT_GT(VykTest::countPixels(shot, 200, 90, 600, 390, paper), 90000) << "the results by " << c.resultsBy << " s";

    // What the results showed last: each lane's cells and its mark.
    std::vector<std::string> lanes[2];
    std::string marks;
    std::istringstream traces(run.standardError);
    const std::regex cells("HUDFullResultsUseCase: (LEFT|RIGHT) ([^|]*)\\|(.*)");
    for (std::string line; std::getline(traces, line);) {
        std::smatch m;
        if (std::regex_match(line, m, cells)) {
            lanes[m[1] == "LEFT" ? 0 : 1] = {m[2].str(), m[3].str()};
        } else if (line.rfind("HUDFullResultsUseCase: marks ", 0) == 0) {
            marks = line.substr(29);
        }
    }
    ASSERT_FALSE(marks.empty()) << "the results never showed the race: " << run.standardError;
    const std::smatch judged = [&marks] {
        std::smatch m;
        std::regex_match(marks, m, std::regex("LEFT (WON|DQ|-) RIGHT (WON|DQ|-)"));
        return m;
    }();
    ASSERT_EQ(judged.size(), 3u) << marks;
    // The player races in the left lane against the computer in the right.
    ASSERT_EQ(lanes[1].size(), 2u);
    const std::string computerCells = lanes[1][1];
    EXPECT_EQ(computerCells.find("--.---"), std::string::npos) << "the computer's run timed: " << computerCells;
    EXPECT_NE(judged.str(2), "DQ") << "the computer raced its own lane cleanly";
    // Every lane judged and shown: the winner, or a lane marked disqualified, or one with its time.
    for (int lane = 0; lane < 2; ++lane) {
        const std::string mark = judged.str(lane + 1);
        const bool timed = lanes[lane].size() == 2 && lanes[lane][1].find("--.---") == std::string::npos;
        EXPECT_TRUE(mark != "-" || timed) << (lane == 0 ? "left" : "right") << " lane unjudged: " << marks;
    }

    // The log holds the computer's slip with its run timed, as the results show it.
    std::string computerSlip;
    for (const std::string& slip : VykTest::slipBlocks(folder.read("logs/TimeSlip.txt")))
        if (slip.find("This Competitor's ID: 1;") != std::string::npos)
            computerSlip = slip;
    ASSERT_FALSE(computerSlip.empty()) << "no slip of the computer: " << folder.read("logs/TimeSlip.txt");
    EXPECT_EQ(computerSlip.find("Elapsed Time (E/T):   INVALID"), std::string::npos) << computerSlip;
}

// The key times are the scripted game's: the race begins at 13 s; a novice's computer backs the
// car up from about 44 s and stages it by 58.5 s; a Professional player's first gear and idle
// roll the car to the burnout box by 25.5 s.
INSTANTIATE_TEST_SUITE_P(
    SinglePlayerRace, CarelessPlayers,
    ::testing::Values(
        // A novice holds the throttle while the computer still backs the car up: once took the
        // car over in reverse, where it stood until its lane was timed out, and the race never ended.
        CarelessCase{"novice_pro_stock_throttle_held_in_the_back_up", false, 304, {{44, 76, "Up"}}, 150},
        CarelessCase{"novice_top_fuel_throttle_held_in_the_back_up", false, 198, {{40, 90, "Up"}}, 150},
        // A Professional player stages on the brake and lets go of it with the throttle held,
        // instead of launching from the line lock.
        CarelessCase{"professional_launches_from_the_brake",
                     true,
                     304,
                     {{16, 16.1, "A"},
                      {25.5, 27.5, "Down"},
                      {28, 32.4, "L"},
                      {28.2, 32.2, "Up"},
                      {57.6, 58.8, "Down"},
                      {59, 59.1, "Z"},
                      {59.5, 59.6, "Z"},
                      {63.4, 66, "Down"},
                      {64.8, 64.9, "A"},
                      {65.3, 65.4, "A"},
                      {70.25, 78.2, "Down"},
                      {71.4, 100, "Up"}},
                     150},
        // A Professional player who never moves: the lane is timed out in the pits.
        CarelessCase{"professional_never_stages", true, 304, {}, 190}),
    [](const ::testing::TestParamInfo<CarelessCase>& info) { return std::string(info.param.name); });

} // namespace

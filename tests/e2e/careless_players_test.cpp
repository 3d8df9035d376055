// Careless players, from the main menu into a single event against the class's computer driver,
// in the pro stock and nitro classes, at Professional, at Arcade and as a novice: each row plays the keys of a player who does the run wrong (a launch from the brake, the
// throttle held too early as a novice, never moving at all, no burnout and a launch from past the
// beams, the wheel turned hard at speed, Escape in the middle of the run) and checks, by the
// scripted game's time, that race control still ends the race as its rules judge it: the
// computer's lane is raced and timed, every lane ends judged and shown so on the results (won,
// timed, or marked disqualified: fouled, timed out or out of its lane), and the results come up;
// or, where the player chose to leave the race, that the main menu is up. The strip's staging
// coach asks for the line lock where a pro stock car will not leave the line without it, and
// nowhere else.
// (The novice's early throttle once left the race with no end: the car taken over in reverse
// stood unstaged, the computer stood staged until its car crept out of the beam, and there was
// no slip and no results.)
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"
#include "time_slip_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using VykTest::ProgramRun;

namespace {

using VykTest::TimedKey;

// Where the player's keys lead: the race's results, or the main menu once the player has left
// the race.
enum class Ending { Results, MainMenu };

struct CarelessCase {
    const char* name;
    bool professional;
    int classY;  // the class's button on the class screen: 304 pro stock, 198 top fuel, 252 funny car
    std::vector<TimedKey> keys;
    double resultsBy;  // game time by which the results (or the main menu) must be up
    Ending ending = Ending::Results;
    const char* coachSays = nullptr;  // a text the strip's staging coach must have shown on the way
    bool arcade = false;              // at Arcade skill (neither Professional nor novice)
    double raceAt = 13;               // when Race is pressed (it draws the crew chiefs' tunes)
    // The computer's elapsed time must be below this (its class's figures: nothing of the
    // player's got in its way); 0: not checked.
    double computerEtBelow = 0;
    // The computer's run is timed to the finish; false where the player's car struck it off its
    // run: it is then judged the winner, untimed past where it got.
    bool computerTimed = true;
    // The player's own run is timed to the finish (the lane was never put out on the way).
    bool playerTimed = false;
    // The mark the results give the player's lane ("DQ", "WON"); null: not checked.
    const char* playerMark = nullptr;
    // A Test Run instead of a single event: the player alone in the left lane, the right lane
    // empty (neither judged nor logged).
    bool testRun = false;
};

class CarelessPlayers : public ::testing::TestWithParam<CarelessCase> {};

// Where the results' seven cells of a lane ("--.---" where untimed) and the lane's slip in the
// log differ, each line said; empty where they agree (to the results' thousandth).
std::string shownTimes(const std::string& cells, const std::string& slip) {
    static const char* const kLines[] = {"Reaction Time", "60' Time", "330' Time", "660' Time",
                                         "1000' Time", "Elapsed Time (E/T)", "Speed (MPH)"};
    std::istringstream shown(cells);
    std::string differences;
    for (const char* line : kLines) {
        std::string cell;
        shown >> cell;
        const std::size_t at = slip.find(std::string(line) + ":");
        if (at == std::string::npos) {
            differences += std::string(line) + " not logged; ";
            continue;
        }
        std::istringstream value(slip.substr(at + std::string(line).size() + 1));
        std::string logged;
        value >> logged;
        const bool shownTimed = cell.find("--") == std::string::npos;
        const bool loggedTimed = logged != "INVALID";
        if (shownTimed != loggedTimed || (shownTimed && std::abs(std::stod(cell) - std::stod(logged)) > 0.0011))
            differences += std::string(line) + ": shown " + cell + ", logged " + logged + "; ";
    }
    return differences;
}

TEST_P(CarelessPlayers, TheRaceEndsWithBothLanesJudgedAndTheComputerTimed) {
    const CarelessCase& c = GetParam();
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return");
    if (c.professional)
        script += VykTest::scriptClick(2, 400, 306);
    else if (c.arcade)
        script += VykTest::scriptClick(2, 400, 252);
    if (c.testRun)
        script += VykTest::scriptClick(3, 294, 182);  // Test Run on the game mode screen
    script += VykTest::scriptIntoSingleEvent(c.classY, c.raceAt);
    script += VykTest::scriptKeys(c.keys) + VykTest::scriptShot(c.resultsBy, shots + "results.bmp");
    script += std::to_string(c.resultsBy + 1.0) + " close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path(), {{"VYK_DEBUG_OUTPUT", "1"}});
    VykTest::expectCleanEnd(run);
    // The coach's texts as it showed them; it asks for the line lock only where the car will not
    // leave without it.
    const auto coachSaid = [&run](const std::string& text) {
        return run.standardError.find("HUDStagingIndicatorUseCase: " + text + "\n") != std::string::npos;
    };
    if (c.coachSays != nullptr)
        EXPECT_TRUE(coachSaid(c.coachSays)) << "the coach said \"" << c.coachSays << "\": " << run.standardError;
    else
        EXPECT_FALSE(coachSaid("HOLD LINE LOCK")) << run.standardError;
    if (c.ending == Ending::MainMenu) {
        constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
        EXPECT_EQ(VykTest::compareWithGolden(folder.read("results.bmp"), "main_menu", kTolerance), "")
            << "the main menu by " << c.resultsBy << " s";
        return;
    }

    // The results are up: the slip's cream paper fills the middle of the screen.
    const VykTest::BmpPixels shot = VykTest::readBmp(folder.read("results.bmp"));
    ASSERT_EQ(shot.width, 800) << "no screen shot";
    const auto paper = [](const unsigned char* p) { return p[0] > 215 && p[1] > 210 && p[2] > 190 && p[0] - p[2] > 8; };
    EXPECT_GT(VykTest::countPixels(shot, 200, 90, 600, 390, paper), 90000) << "the results by " << c.resultsBy << " s";

    // What the results showed last: each lane's cells and its mark. Each time they came up they
    // showed the computer's lane judged (won, out, or its run timed): results are not shown
    // before the race has judged it.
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
            const bool computerTimed = lanes[1].size() == 2 && lanes[1][1].find("--.---") == std::string::npos;
            EXPECT_TRUE(c.testRun || computerTimed || !std::regex_search(marks, std::regex("RIGHT -$")))
                << "results shown before the computer's lane was judged: " << marks;
        }
    }
    ASSERT_FALSE(marks.empty()) << "the results never showed the race: " << run.standardError;
    const std::smatch judged = [&marks] {
        std::smatch m;
        std::regex_match(marks, m, std::regex("LEFT (WON|DQ|-) RIGHT (WON|DQ|-)"));
        return m;
    }();
    ASSERT_EQ(judged.size(), 3u) << marks;
    if (c.testRun) {
        // The lone lane judged, and its slip logged once for its one run.
        const bool timed = lanes[0].size() == 2 && lanes[0][1].find("--.---") == std::string::npos;
        EXPECT_TRUE(judged.str(1) != "-" || timed) << "the player's lane unjudged: " << marks;
        if (c.playerMark != nullptr) {
            EXPECT_EQ(judged.str(1), c.playerMark) << "the player's lane: " << marks;
        }
        int slips = 0;
        for (const std::string& slip : VykTest::slipBlocks(folder.read("logs/TimeSlip.txt")))
            slips += slip.find("This Competitor's ID: 0;") != std::string::npos ? 1 : 0;
        EXPECT_EQ(slips, 1) << "the run's slip once: " << folder.read("logs/TimeSlip.txt");
        return;
    }
    // The player races in the left lane against the computer in the right.
    ASSERT_EQ(lanes[1].size(), 2u);
    const std::string computerCells = lanes[1][1];
    if (c.computerTimed)
        EXPECT_EQ(computerCells.find("--.---"), std::string::npos) << "the computer's run timed: " << computerCells;
    else
        EXPECT_EQ(judged.str(2), "WON") << "the computer struck in its own lane wins: " << marks;
    EXPECT_NE(judged.str(2), "DQ") << "the computer raced its own lane cleanly";
    if (c.playerMark != nullptr)
        EXPECT_EQ(judged.str(1), c.playerMark) << "the player's lane: " << marks;
    if (c.playerTimed) {
        ASSERT_EQ(lanes[0].size(), 2u);
        EXPECT_EQ(lanes[0][1].find("--.---"), std::string::npos) << "the player's run timed: " << lanes[0][1];
        EXPECT_NE(judged.str(1), "DQ") << "the player's lane never put out: " << marks;
    }
    // Every lane judged and shown: the winner, or a lane marked disqualified, or one with its time.
    for (int lane = 0; lane < 2; ++lane) {
        const std::string mark = judged.str(lane + 1);
        const bool timed = lanes[lane].size() == 2 && lanes[lane][1].find("--.---") == std::string::npos;
        EXPECT_TRUE(mark != "-" || timed) << (lane == 0 ? "left" : "right") << " lane unjudged: " << marks;
    }

    // The log holds each lane's slip once (the player's is 0, the computer's 1), the computer's
    // with its run timed, each with the times the results show.
    std::string loggedSlips[2];
    int slips[2] = {0, 0};
    for (const std::string& slip : VykTest::slipBlocks(folder.read("logs/TimeSlip.txt")))
        for (int id = 0; id < 2; ++id)
            if (slip.find("This Competitor's ID: " + std::to_string(id) + ";") != std::string::npos) {
                ++slips[id];
                loggedSlips[id] = slip;
            }
    EXPECT_EQ(slips[0], 1) << "the player's slip once: " << folder.read("logs/TimeSlip.txt");
    EXPECT_EQ(slips[1], 1) << "the computer's slip once: " << folder.read("logs/TimeSlip.txt");
    for (int lane = 0; lane < 2; ++lane)
        if (slips[lane] == 1 && lanes[lane].size() == 2)
            EXPECT_EQ(shownTimes(lanes[lane][1], loggedSlips[lane]), "")
                << (lane == 0 ? "the player's" : "the computer's") << " slip logged as the results show it";
    const std::string& computerSlip = loggedSlips[1];
    ASSERT_FALSE(computerSlip.empty()) << "no slip of the computer: " << folder.read("logs/TimeSlip.txt");
    if (!c.computerTimed)
        return;
    EXPECT_EQ(computerSlip.find("Elapsed Time (E/T):   INVALID"), std::string::npos) << computerSlip;
    if (c.computerEtBelow > 0) {
        std::smatch et;
        ASSERT_TRUE(std::regex_search(computerSlip, et, std::regex("Elapsed Time \\(E/T\\): +([0-9.]+)"))) << computerSlip;
        EXPECT_LT(std::stod(et[1].str()), c.computerEtBelow) << "the computer ran its class's figures: " << computerSlip;
    }
}

// The key times are the scripted game's: the race begins at 13 s; a novice's computer backs the
// car up from about 44 s and stages it by 58.5 s (a top-fuel car, taken over by the throttle held,
// leaves on the green near 60.7 s and is past 150 mph by 62 s); a Professional player's first gear
// and idle roll the car to the burnout box by 25.5 s, and without a stop there on through the
// beams, 65 ft past the line by 49 s; a Professional's clean run leaves the line near 78 s and
// passes 330 ft near 81.5 s. A Professional's dragster leaves on its green near 60 s and is at
// about 150 mph by 61.5 s, his funny car leaves near 53 s and is at about 200 mph by 54.5 s;
// without its burnout the idle rolls the dragster from the burnout box into the beams near 44 s,
// the funny car near 46.5 s.
std::vector<TimedKey> plus(std::vector<TimedKey> keys, std::initializer_list<TimedKey> more) {
    keys.insert(keys.end(), more);
    return keys;
}

// The keys up to `time`, all let go by then: a player who leaves the race lets go of the driving
// keys (held on, the throttle key would move the main menu's focus).
std::vector<TimedKey> lettingGoAt(std::vector<TimedKey> keys, double time) {
    std::erase_if(keys, [time](const TimedKey& key) { return key.down >= time; });
    for (TimedKey& key : keys)
        key.up = std::min(key.up, time);
    return keys;
}

// A Professional dragster put in reverse as soon as the tow has let it go (before first gear):
// its idle backs it 28 ft in 4 s, 7 ft past where the strip once ended for race control, and
// the brake stops it there. First gear then rolls it to the burnout box, and it runs as a clean
// run does (professionalDragsterToTheLine), 8 s later: it stops in the box, burns out and rolls
// past the line, backs out of the beams, creeps back in and is held staged on the brake, and is
// launched well after its green has lit.
std::vector<TimedKey> dragsterBackedUpAfterTheTow() {
    return {{15, 15.1, "Z"},     {19, 21, "Down"},     {19.8, 19.9, "A"},   {20.3, 20.4, "A"},
            {33.5, 35.5, "Down"}, {36, 37, "Up"},       {41, 43, "Down"},    {43.5, 43.6, "Z"},
            {44, 44.1, "Z"},     {47.5, 51, "Down"},   {49.5, 49.6, "A"},   {50, 50.1, "A"},
            {54.2, 68.5, "Down"}, {68.5, 74.3, "Up"},  {74.5, 74.6, "P"},   {74.8, 82.5, "Down"}};
}

INSTANTIATE_TEST_SUITE_P(
    SinglePlayerRace, CarelessPlayers,
    ::testing::Values(
        // A novice holds the throttle while the computer still backs the car up: once took the
        // car over in reverse, where it stood until its lane was timed out, and the race never ended.
        CarelessCase{"novice_pro_stock_throttle_held_in_the_back_up", false, 304, {{44, 76, "Up"}}, 150},
        CarelessCase{"novice_top_fuel_throttle_held_in_the_back_up", false, 198, {{40, 90, "Up"}}, 150},
        // A Professional player stages on the brake and lets go of it with the throttle held,
        // instead of launching from the line lock: the clutch never takes up drive, the car crawls
        // on it, and the coach tells the player to hold the line lock.
        CarelessCase{"professional_launches_from_the_brake",
                     true,
                     304,
                     plus(VykTest::professionalProStockToTheBeams(), {{70.25, 78.2, "Down"}, {71.4, 100, "Up"}}),
                     150,
                     Ending::Results,
                     "HOLD LINE LOCK"},
        // A Professional player who never moves: the lane is timed out in the pits.
        CarelessCase{"professional_never_stages", true, 304, {}, 190},
        CarelessCase{"professional_top_fuel_never_stages", true, 198, {}, 140},
        CarelessCase{"professional_funny_car_never_stages", true, 252, {}, 140},
        // A Professional nitro player skips the burnout: first gear and the idle roll the car on
        // from the burnout box, and the brake stops it short of the beams and then staged. Never
        // backed out of the beams after a burnout, the lane is still in its burnout for race
        // control, so the coach asks for reverse; the lane is timed out while the computer stages,
        // and the player's launch from the line at 100 s runs down the strip disqualified beside
        // the computer's run. Lifted, the car rolls on at idle in first gear (60 mph) past the
        // finish, and its run ends as it reaches the sand trap at the end of the shut-down area,
        // where the results come up.
        CarelessCase{"professional_top_fuel_stages_without_a_burnout",
                     true,
                     198,
                     {{16, 16.1, "A"}, {25.5, 27.5, "Down"}, {43.8, 45, "Down"}, {45.9, 100, "Down"}, {100, 106, "Up"}},
                     140,
                     Ending::Results,
                     "REVERSE"},
        CarelessCase{"professional_funny_car_stages_without_a_burnout",
                     true,
                     252,
                     {{16, 16.1, "A"}, {25.5, 27.5, "Down"}, {46.2, 47.5, "Down"}, {50.65, 100, "Down"}, {100, 106, "Up"}},
                     145,
                     Ending::Results,
                     "REVERSE"},
        // A Professional player skips the burnout: the idle rolls the car through the beams and 65 ft
        // past the line, where it is stopped, backed up only to about 40 ft, still past the beams,
        // and driven off from there on the throttle, unstaged. The lane stays in its burnout until
        // the marshal times it out or its car crosses the finish line unstaged; the computer, staged
        // meanwhile, then races and is timed. (The computer once stood staged for good, and there
        // was no slip and no results.)
        CarelessCase{"professional_skips_the_burnout_and_drives_off_unstaged",
                     true,
                     304,
                     {{16, 16.1, "A"},
                      {49, 51, "Down"},
                      {51.5, 51.6, "Z"},
                      {52, 52.1, "Z"},
                      {56.6, 58.5, "Down"},
                      {57.5, 57.6, "A"},
                      {58, 58.1, "A"},
                      {59, 130, "Up"}},
                     160},
        // A disqualified lane never holds the other, whatever its car does after. The Professional
        // skips the burnout, rolls through the beams and 65 ft past the line, backs up only to about
        // 43 ft and drives off from there unstaged, shifting on to 5th and crawling on with the
        // chute out: out as it passes 330 ft, while the computer stands staged; the computer is
        // started alone, raced and timed, and the results come once its run has ended. (It was
        // started only after the crawling car crossed the finish near 280 s, and the results came
        // at 310-320 s.)
        CarelessCase{"professional_skips_the_burnout_and_crawls_off_unstaged",
                     true,
                     304,
                     {{16, 16.1, "A"},
                      {25.5, 27.5, "Down"},
                      {57.6, 58.8, "Down"},
                      {59, 59.1, "Z"},
                      {59.5, 59.6, "Z"},
                      {63.4, 66, "Down"},
                      {64.8, 64.9, "A"},
                      {65.3, 65.4, "A"},
                      {70.25, 71.2, "Down"},
                      {71, 78.2, "L"},
                      {71.4, 86.5, "Up"},
                      {79.4, 79.5, "A"},
                      {80.6, 80.7, "A"},
                      {81.8, 81.9, "A"},
                      {83, 83.1, "A"},
                      {86.7, 86.8, "P"},
                      {86.9, 100, "Down"}},
                     120},
        // Staged, put in reverse on the brake and launched: the lane is timed out while the car
        // creeps at 4 mph; the computer's run is timed and the results come once it has ended.
        CarelessCase{"professional_launches_in_reverse",
                     true,
                     304,
                     plus(VykTest::professionalProStockToTheBeams(),
                          {{70.25, 72.6, "Down"},
                           {71, 78.2, "L"},
                           {71.4, 86.5, "Up"},
                           {71.6, 71.7, "Z"},
                           {72.1, 72.2, "Z"},
                           {79.4, 79.5, "A"},
                           {80.6, 80.7, "A"},
                           {81.8, 81.9, "A"},
                           {83, 83.1, "A"},
                           {86.7, 86.8, "P"},
                           {86.9, 100, "Down"}}),
                     138},
        // A Professional dragster launched from the burnout box without a burnout runs down the
        // strip never staged: out as it passes 330 ft; the computer, pre-staged and waiting for
        // the other lane, stages, is started alone, raced and timed, and wins. (It never got a
        // tree: no slip of its own, "LEFT DQ RIGHT -", no winner.)
        CarelessCase{"professional_top_fuel_launches_from_the_burnout_box",
                     true,
                     198,
                     {{16, 16.1, "A"},
                      {25.5, 27.5, "Down"},
                      {33, 35, "Down"},
                      {35.5, 35.6, "Z"},
                      {36, 36.1, "Z"},
                      {39.5, 43, "Down"},
                      {41.5, 41.6, "A"},
                      {42, 42.1, "A"},
                      {46.9, 60, "Down"},
                      {60, 65.8, "Up"},
                      {66, 66.1, "P"},
                      {66.3, 74, "Down"}},
                     115},
        // An Arcade dragster red-lit: the car leaves the beams before the tree has started, its lane
        // is out, and the computer, staged after it, is started alone and wins; the results come up
        // as the computer crosses the finish line (near 73 s), while the red-lit car still brakes in
        // the shut-down area, and each lane's slip is logged once. (The player's slip was logged
        // three times, once for each edge of the finish-line beam; the results then waited for the
        // computer's car to come to rest, after 82 s.)
        CarelessCase{"arcade_top_fuel_red_light",
                     false,
                     198,
                     {{17.5, 17.6, "A"},
                      {27, 29, "Down"},
                      {29.5, 30.5, "Up"},
                      {33.9, 36.5, "Down"},
                      {37, 37.1, "Z"},
                      {37.5, 37.6, "Z"},
                      {41, 44.5, "Down"},
                      {43, 43.1, "A"},
                      {43.5, 43.6, "A"},
                      {48.65, 63.15, "Down"},
                      {63.15, 68.95, "Up"},
                      {69.15, 69.25, "P"},
                      {69.45, 77.15, "Down"}},
                     81.65,
                     Ending::Results,
                     nullptr,
                     true,
                     14.5},
        // A Professional player who steers off the strip sideways on his way to the burnout box,
        // long before the computer's green: his run is over and his lane out for leaving the
        // strip before his green, while the computer's run is still to come; it stages beside the red-lit lane, is
        // started alone, raced and timed (about 7.06 s), and wins, the results up by 80 s. (No
        // test saw a race that judged the computer's lane there instead, disqualifying it
        // without a run: "LEFT DQ RIGHT DQ".)
        CarelessCase{"professional_leaves_the_strip_sideways_before_the_computers_green",
                     true,
                     304,
                     {{16, 16.1, "A"}, {17, 40, "Left"}},
                     95},
        // A Professional dragster, steered right on its way to the burnout box, drifts at idle across
        // the centre line near the starting line and is out: held where it crossed, it stands beside
        // the computer's lane, and the computer, started alone, runs its class's figures. (Still
        // driven, the car rolled on in the computer's lane, the computer launched into it and
        // crossed the line beside it at 10.62 s and 73.7 mph.)
        CarelessCase{"professional_top_fuel_crosses_the_centre_line_before_the_computer_stages",
                     true,
                     198,
                     {{16, 16.1, "A"}, {17, 21, "Right"}, {22, 30, "Down"}},
                     85,
                     Ending::Results,
                     nullptr,
                     false,
                     13,
                     5.5},
        // Red-lit, then steered across the centre line at 180-210 mph into the computer's car: the
        // red-lit lane is out, and the computer, struck in its own lane and thrown off its run, is
        // not judged for it: it wins. (Both lanes were disqualified, no winner, and the two cars
        // stood frozen one inside the other with the HUD at 238 mph until the player went on.)
        // The red-lit car, still timed, runs on to the finish line and is logged there with the
        // 1000-ft time, E.T. and speed the results show. (Its slip was logged as the race was
        // judged, without them.)
        CarelessCase{"professional_top_fuel_red_light_then_into_the_other_lane",
                     true,
                     198,
                     {{16, 16.1, "A"},
                      {25.5, 27.5, "Down"},
                      {28, 29, "Up"},
                      {33, 35, "Down"},
                      {35.5, 35.6, "Z"},
                      {36, 36.1, "Z"},
                      {39.5, 43, "Down"},
                      {41.5, 41.6, "A"},
                      {42, 42.1, "A"},
                      {46.9, 59.72, "Down"},
                      {59.72, 65.52, "Up"},
                      {61, 61.6, "Right"},
                      {66, 66.1, "P"},
                      {66.3, 74, "Down"}},
                     95,
                     Ending::Results,
                     nullptr,
                     false,
                     13,
                     0,
                     false},
        // A Professional dragster red-lit: the brake let go and the throttle pressed 0.25 s after
        // the ambers, before the green. The computer wins, and the results come up as its car
        // crosses the finish line (near 65 s), the red-lit car, a few feet behind, logged with its
        // time once it crosses. (The results waited for both cars to stop, near 88 s.)
        CarelessCase{"professional_top_fuel_red_light",
                     true,
                     198,
                     plus(lettingGoAt(VykTest::professionalDragsterToTheLine(), 59.75),
                          {{59.75, 65.55, "Up"}, {65.75, 65.85, "P"}, {66.05, 74, "Down"}}),
                     67},
        // A Professional funny car left in neutral, braked, revved and put in reverse before it has
        // been to the line rolls back behind the strip and is out; the computer, started alone,
        // runs its class's figures, and the results come up once it has. (The results came up at
        // once as the car rolled behind the strip, both lanes empty, before the computer had
        // raced: the car backing at under 12 ft/s counted as stopped off the strip.)
        CarelessCase{"professional_funny_car_rolls_back_behind_the_strip_before_its_run",
                     true,
                     252,
                     {{13.2, 13.3, "A"},
                      {22.7, 24.7, "Down"},
                      {25.2, 26.2, "Up"},
                      {31.7, 33.7, "Down"},
                      {34.2, 34.3, "Z"},
                      {34.7, 34.8, "Z"},
                      {38.2, 41.7, "Down"}},
                     75,
                     Ending::Results,
                     nullptr,
                     false,
                     13,
                     5.45},
        // A Professional dragster backed up for four seconds as soon as the tow let it go, then
        // braked and driven on to its burnout and a clean run: it is still on the strip's pavement
        // and its run is timed. (It was put out as it backed past 192.5 ft behind the line, 21 ft
        // behind where the tow let it go: "Track Exit", the player's lane disqualified.)
        CarelessCase{.name = "professional_top_fuel_backs_up_after_the_tow_then_runs",
                     .professional = true,
                     .classY = 198,
                     .keys = dragsterBackedUpAfterTheTow(),
                     .resultsBy = 100,
                     .playerTimed = true},
        // Put in reverse as the tow lets it go and never braked, the dragster rolls back 130 ft off
        // the end of the strip's pavement onto the road behind it and is out; the computer, started
        // alone, runs its class's figures and wins.
        CarelessCase{.name = "professional_top_fuel_rolls_back_off_the_strip_after_the_tow",
                     .professional = true,
                     .classY = 198,
                     .keys = {{15, 15.1, "Z"}},
                     .resultsBy = 90,
                     .computerEtBelow = 5.5,
                     .playerMark = "DQ"},
        // A Professional funny car steered out of its burnout box spins and stops facing up the
        // strip in the computer's lane: out for crossing the centre line, it is set off the strip,
        // and the computer runs its class's figures clear of it. (Its car stood nose to nose with
        // the spun car: no results and no slip by 300 s.)
        CarelessCase{.name = "professional_funny_car_spun_out_of_the_burnout_box",
                     .professional = true,
                     .classY = 252,
                     .keys = {{16, 16.1, "A"}, {16.5, 22, "Up"}, {19, 21, "Right"}, {22, 32, "Down"}},
                     .resultsBy = 80,
                     .computerEtBelow = 5.0,
                     .playerMark = "DQ"},
        // An Arcade funny car run out of its box stands across the computer's lane 760 ft down the
        // strip: out as it passed 330 ft unstaged, it is set off the strip, and the computer runs
        // clear. (The computer's car struck it at speed, shoved it 500 ft and won at 6.986 s.)
        CarelessCase{.name = "arcade_funny_car_out_of_the_box_into_the_computers_path",
                     .professional = false,
                     .classY = 252,
                     .keys = {{14.97, 21.39, "Up"}, {15.49, 15.56, "Down"}, {16.14, 16.21, "A"}, {18.33, 18.5, "A"},
                              {20.4, 24.55, "A"}, {24.65, 24.84, "Down"}, {27.1, 34.45, "Right"}, {32.65, 32.73, "Up"},
                              {36.19, 36.47, "Up"}, {36.51, 36.77, "Down"}, {36.98, 37.17, "Right"}, {37.85, 38.11, "Up"},
                              {42.28, 42.42, "Up"}, {42.68, 42.77, "Up"}, {45.48, 45.69, "A"}, {46.33, 46.59, "A"},
                              {49.13, 84.11, "Z"}, {49.88, 54.82, "Up"}, {55.62, 55.72, "Pause"}, {63.7, 63.8, "Pause"}},
                     .resultsBy = 100,
                     .arcade = true,
                     .computerEtBelow = 5.0,
                     .playerMark = "DQ"},
        // Steered hard at speed, into the wall or across the centre line: the car is held inside the
        // strip's walls, its lane judged, and the computer's run timed. (The novice's dragster steered
        // right crosses into the computer's lane at 250 mph and strikes its car, shoving it over the
        // line: only the first car across is out, where both lanes were disqualified.)
        CarelessCase{"professional_steers_left_at_speed", true, 304, plus(VykTest::professionalProStockRun(), {{82, 84, "Left"}}), 150},
        CarelessCase{"professional_steers_right_at_speed", true, 304, plus(VykTest::professionalProStockRun(), {{82, 84, "Right"}}), 150},
        CarelessCase{"novice_top_fuel_steers_left_at_speed", false, 198, {{40, 90, "Up"}, {62, 64, "Left"}}, 150},
        CarelessCase{"novice_top_fuel_steers_right_at_speed", false, 198, {{40, 90, "Up"}, {62, 64, "Right"}}, 150},
        CarelessCase{"professional_top_fuel_steers_left_at_speed",
                     true,
                     198,
                     plus(VykTest::professionalNitroRun(VykTest::professionalDragsterToTheLine(), VykTest::kDragsterGreen),
                          {{61.5, 62.5, "Left"}}),
                     95},
        CarelessCase{"professional_funny_car_steers_right_at_speed",
                     true,
                     252,
                     plus(VykTest::professionalNitroRun(VykTest::professionalFunnyCarToTheLine(), VykTest::kFunnyCarGreen),
                          {{54.5, 55.5, "Right"}}),
                     85},
        // Escape in the middle of the run asks whether to leave: No goes back to the race, which
        // ends judged as ever; Yes leaves the race for the main menu.
        // An Arcade pro stock Test Run (found by random players, seed 20012): the player red-lights,
        // swerves across the empty lane at speed and leaves the strip beside it, still rolling as the
        // run ends. The next run begins at once with the car where it stands, and waits for it back
        // on the strip. (Ended there and then, it logged and showed a second, empty disqualified slip
        // for a run never driven.)
        CarelessCase{"arcade_test_run_leaves_the_strip_beside_the_empty_lane",
                     false,
                     304,
                     lettingGoAt({{14.1916, 14.2916, "A"}, {23.6916, 25.6916, "Down"}, {23.896, 24.0463, "Right"},
                                  {26.1916, 30.5916, "L"}, {26.3916, 30.3916, "Up"}, {55.7916, 56.9916, "Down"},
                                  {57.1916, 57.2916, "Z"}, {57.6916, 57.7916, "Z"}, {61.5916, 64.1916, "Down"},
                                  {62.9916, 63.0916, "A"}, {63.4916, 63.5916, "A"}, {68.4416, 69.3916, "Down"},
                                  {69.1916, 76.3916, "L"}, {69.5916, 84.6916, "Up"}, {74.505, 74.6982, "Left"},
                                  {77.5916, 77.6916, "A"}, {78.7916, 78.8916, "A"}, {79.9916, 80.0916, "A"},
                                  {80.247, 169.419, "Right"}, {81.1916, 81.2916, "A"}, {84.8916, 84.9916, "P"},
                                  {85.0916, 98.1916, "Down"}},
                                 100),
                     100,
                     Ending::Results,
                     nullptr,
                     true,
                     13,
                     0,
                     true,
                     false,
                     nullptr,
                     true},
        // A Professional dragster Test Run staged on the brake and held there past the green: as
        // the run's time runs out the player is told it is over, the lane timed out, and the slip
        // does not say he won a run he never made. (An empty slip marked WON came at 84 s.)
        CarelessCase{.name = "professional_test_run_waits_on_the_brake_past_the_green",
                     .professional = true,
                     .classY = 198,
                     .keys = {{16, 16.1, "A"}, {25.5, 27.5, "Down"}, {28, 29, "Up"}, {33, 35, "Down"}, {35.5, 35.6, "Z"},
                              {36, 36.1, "Z"}, {39.5, 43, "Down"}, {41.5, 41.6, "A"}, {42, 42.1, "A"}, {46.9, 100, "Down"}},
                     .resultsBy = 95,
                     .playerMark = "DQ",
                     .testRun = true},
        CarelessCase{"professional_escape_mid_run_answered_no",
                     true,
                     304,
                     plus(VykTest::professionalProStockRun(), {{82, 82.1, "Escape"}, {82.6, 82.7, "N"}}),
                     150},
        CarelessCase{"novice_top_fuel_escape_mid_run_answered_no",
                     false,
                     198,
                     {{40, 90, "Up"}, {62, 62.1, "Escape"}, {62.6, 62.7, "N"}},
                     150},
        CarelessCase{"professional_escape_mid_run_answered_yes",
                     true,
                     304,
                     plus(lettingGoAt(VykTest::professionalProStockRun(), 81.9), {{82, 82.1, "Escape"}, {82.6, 82.7, "Y"}}),
                     92,
                     Ending::MainMenu}),
    [](const ::testing::TestParamInfo<CarelessCase>& info) { return std::string(info.param.name); });

} // namespace

// A Professional player's nitro race driven by keys alone from the main menu, in each nitro
// class against the class's computer driver: first gear (A) and the idle roll the car to the
// burnout box, where the brake (Down) stops it; a second of throttle (Up) burns the slicks, and
// the car rolls on through the beams and past the line, where the brake stops it; reverse (Z
// twice) backs it out of the beams, which ends the burnout for the marshal and readies the
// clutch for the launch; first gear (A twice) and the idle creep it back in, and the brake holds
// it staged. It launches on the throttle as the brake is let go just after its lane's green,
// lifts after the finish, puts out the chute (P) and brakes.
//
// The two lanes race different tunes, as race control puts them on the cars: a Professional's
// car races his own tune (here the car file's, untouched), the computer's car its crew chief's
// set-up with a detune drawn at random for each run. Below Professional the player's car races
// his crew chief's tune too, and KeyboardNitroLaunchOnTheComputersTune below holds his launch by
// keys to the computer's on one tune; here the whole program shows what the keys do from the
// menu for a Professional: the car leaves
// on its own lane's green, which lights 0.4 s after the ambers the slip counts from, with no foul
// (keys 0.15 s earlier leave before that green and light the lane's red), and runs its 60 ft as a
// launched car does (staged without a burnout, the clutch is never readied and the launch
// becomes a burnout on the slicks' burnout grip: 60 ft in 1.9 s), its elapsed time in the
// class's band.
// (Reported: a keyboard launch lost 0.41 s to the computer; the player's car was on the car
// file's tune, the computer's on its crew chief's.)
//
// The key times are the scripted game's: the race begins at 13 s; each class's green depends on
// when both cars stage, which the keys below fix.
#include "game_script.h"
#include "linked_run_folder.h"
#include "program_runner.h"
#include "time_slip_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using VykTest::ProgramRun;

namespace KeyboardLaunchTest {

namespace {

struct NitroClass {
    const char* name;
    int classButtonY;                     // window row of its button on the vehicle class screen
    std::vector<VykTest::TimedKey> keys;  // to the car held staged on the brake
    double stagedUntil;                   // the brake let go and the throttle pressed: just after the green
    double sixtyFootBelow;   // s, a launched car of the class
    double elapsedLow, elapsedHigh;  // s, the class's band
};

class KeyboardNitroLaunch : public ::testing::TestWithParam<NitroClass> {};

// The value on a slip's line, "<label>   <value>f;"; -1 when the line is missing.
double slipValue(const std::string& slip, const std::string& label) {
    const std::size_t at = slip.find(label);
    return at == std::string::npos ? -1.0 : std::atof(slip.c_str() + at + label.size());
}

// One lane's slip of the run log and its figures.
struct LaneSlip {
    std::string text;  // empty when the log has none
    double reaction = -1.0, sixty = -1.0, elapsed = -1.0;
};

// The player's (competitor 0) and the computer's slips of the run log, printed side by side.
std::pair<LaneSlip, LaneSlip> laneSlips(const std::string& log, const char* name) {
    LaneSlip player, computer;
    for (const std::string& slip : VykTest::slipBlocks(log))
        (slip.find("This Competitor's ID: 0;") != std::string::npos ? player : computer).text = slip;
    for (LaneSlip* lane : {&player, &computer}) {
        lane->reaction = slipValue(lane->text, "Reaction Time:        ");
        lane->sixty = slipValue(lane->text, "60' Time:             ");
        lane->elapsed = slipValue(lane->text, "Elapsed Time (E/T):   ");
    }
    std::printf("%s: by keys %.3f, 60 ft %.3f s, %.3f s; the computer %.3f, 60 ft %.3f s, %.3f s\n", name,
                player.reaction, player.sixty, player.elapsed, computer.reaction, computer.sixty, computer.elapsed);
    return {player, computer};
}

// A single event raced by keys from the main menu at the skill whose button sits at window row
// skillY on the skill screen (Professional 306, Arcade 252), in the class at classButtonY, Race
// pressed at raceAt; the keys bring the car staged on the brake, and from `go` it runs on the
// throttle. The game's debug output is kept.
ProgramRun raceByKeys(const VykTest::LinkedRunFolder& folder, int skillY, int classButtonY, double raceAt,
                      const std::vector<VykTest::TimedKey>& toTheLine, double go) {
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return") + VykTest::scriptClick(2, 400, skillY);
    script += VykTest::scriptIntoSingleEvent(classButtonY, raceAt);
    script += VykTest::scriptKeys(VykTest::professionalNitroRun(toTheLine, go));
    script += std::to_string(go + 20.0) + " close\n";
    folder.write("script.txt", script);
    return VykTest::runScriptedGame(folder.path(), folder.path(), {{"VYK_DEBUG_OUTPUT", "1"}});
}

// The lanes' marks the full results show last ("LEFT - RIGHT WON"); empty when none.
std::string resultsMarks(const std::string& standardError) {
    std::string marks;
    std::istringstream traces(standardError);
    for (std::string line; std::getline(traces, line);)
        if (line.rfind("HUDFullResultsUseCase: marks ", 0) == 0)
            marks = line.substr(29);
    return marks;
}

} // namespace

TEST_P(KeyboardNitroLaunch, TheProfessionalLaunchesByKeysOnTheGreenAndRunsTheClassesFigures) {
    const NitroClass& c = GetParam();
    VykTest::LinkedRunFolder folder;
    // Professional, then the single event with the class.
    const ProgramRun run = raceByKeys(folder, 306, c.classButtonY, 13, c.keys, c.stagedUntil);
    VykTest::expectCleanEnd(run);

    const auto [lane, rival] = laneSlips(folder.read("logs/TimeSlip.txt"), c.name);
    ASSERT_FALSE(lane.text.empty() || rival.text.empty()) << folder.read("logs/TimeSlip.txt");
    const std::string& player = lane.text;
    const std::string& computer = rival.text;
    const double reaction = lane.reaction, sixty = lane.sixty, elapsed = lane.elapsed;
    // Left on the lane's own green, which lights 0.4 s after the ambers, and soon after it.
    EXPECT_GT(reaction, 0.4) << player;
    EXPECT_LT(reaction, 0.7) << player;
    EXPECT_GT(sixty, 0.0) << player;
    EXPECT_LT(sixty, c.sixtyFootBelow) << "launched, not burning out: " << player;
    EXPECT_GT(elapsed, c.elapsedLow) << player;
    EXPECT_LT(elapsed, c.elapsedHigh) << player;
    EXPECT_EQ(computer.find("Elapsed Time (E/T):   INVALID"), std::string::npos) << "timed: " << computer;

    // The results: the player's lane is no foul, the computer's the winner of its tune.
    const std::string marks = resultsMarks(run.standardError);
    EXPECT_EQ(marks.rfind("LEFT - ", 0), 0u) << "the player's start judged clean: " << marks;
}

// The green comes about 0.4 s after the ambers, which light once both cars have stood staged for
// 0.8 s and the tree's second has run.
INSTANTIATE_TEST_SUITE_P(
    EachNitroClass, KeyboardNitroLaunch,
    ::testing::Values(NitroClass{"dragster", 198, VykTest::professionalDragsterToTheLine(), VykTest::kDragsterGreen, 1.0, 4.14, 5.06},
                      NitroClass{"funny_car", 252, VykTest::professionalFunnyCarToTheLine(), VykTest::kFunnyCarGreen, 1.05, 4.45,
                                 5.45}),
    [](const ::testing::TestParamInfo<NitroClass>& info) { return std::string(info.param.name); });

// An Arcade player's nitro race by keys from the main menu, on the tune the computer's car races.
// Below Professional race control puts the player's crew chief's tune on his car before each run,
// built as the computer's crew chief builds his: the class's base set-up corrected for the day's
// weather, then a detune drawn at random for the run, which the chief's efficiency scales (the
// player's chief stands at the tuning style's middle, 0.65; the computer's at 0.97 and 0.95). The
// game's random generator starts from one seed every run and is drawn on through the menus, so the
// moment Race is pressed decides both chiefs' draws: pressed at 13.5 s for the dragster and at 13 s
// for the funny car, both lanes' cars race one tune, step for step, as the debug output reports them
// (with Race at 13 s the computer's dragster drew one compression step above the player's).
//
// The player's keys are the Professional's, timed for this tune's car, which rolls faster at idle
// than the car file's: first gear and the idle to the burnout box, a second of throttle, the
// brake past the line, reverse out of the beams, first gear and the creep back in, and the brake
// holding it staged just past the line, as shallow as the computer stages (a car staged deeper
// leaves the beam sooner, slower: the dragster staged 1.0 ft deeper ran its 60 ft 0.11 s slower;
// the keys are timed to the car's stops, so a change in how a braked car comes to rest moves the
// staging brake: with its creeping tires held to their braking grip the dragster crept in 0.06 s
// sooner and, braked at 47.65 s, stood past the guard beam and ran its 60 ft 0.06 s slower);
// the brake let go and the throttle pressed just after the lane's green. The run net of reaction
// time, its 60-ft and elapsed times, is the computer's within 0.05 s. (Reported: a Professional's
// keyboard launch lost 0.41 s to the computer; his car raced the car file's tune, the computer's
// its crew chief's.)
namespace {

struct SameTuneClass {
    const char* name;
    int classButtonY;                     // window row of its button on the vehicle class screen
    double raceAt;                        // s: Race pressed on the track screen
    std::vector<VykTest::TimedKey> keys;  // to the car held staged on the brake
    double go;                            // the brake let go and the throttle pressed: just after the green
};

class KeyboardNitroLaunchOnTheComputersTune : public ::testing::TestWithParam<SameTuneClass> {};

// The steps of the tune a debug-output line starting with `start` reports; empty when no line does.
std::string reportedTune(const std::string& standardError, const std::string& start) {
    std::istringstream lines(standardError);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t steps = line.find("the car's tune:");
        if (line.rfind(start, 0) == 0 && steps != std::string::npos)
            return line.substr(steps);
    }
    return "";
}

} // namespace

TEST_P(KeyboardNitroLaunchOnTheComputersTune, TheArcadePlayersLaunchByKeysRunsTheComputersTimes) {
    const SameTuneClass& c = GetParam();
    VykTest::LinkedRunFolder folder;
    // Arcade, then the single event with the class.
    const ProgramRun run = raceByKeys(folder, 252, c.classButtonY, c.raceAt, c.keys, c.go);
    VykTest::expectCleanEnd(run);

    // One tune in both lanes: the player's crew chief's and the computer's, step for step.
    const std::string player = reportedTune(run.standardError, "TuningMainSlidersUseCase::applyTuningToPlayerVehicle: the crew chief's tune");
    const std::string computer = reportedTune(run.standardError, "Competitor::_goToRacingLane: ");
    ASSERT_NE(player, "") << run.standardError;
    ASSERT_NE(computer, "") << run.standardError;
    EXPECT_NE(player.find("compressionRatio="), std::string::npos) << player;
    EXPECT_EQ(player, computer) << "both cars race one tune";

    const auto [keys, rival] = laneSlips(folder.read("logs/TimeSlip.txt"), c.name);
    ASSERT_FALSE(keys.text.empty() || rival.text.empty()) << folder.read("logs/TimeSlip.txt");
    // Left on the lane's own green, which lights 0.4 s after the ambers, and soon after it.
    EXPECT_GT(keys.reaction, 0.4) << keys.text;
    EXPECT_LT(keys.reaction, 0.7) << keys.text;
    for (double t : {keys.sixty, keys.elapsed, rival.sixty, rival.elapsed})
        ASSERT_GT(t, 0.0) << "both runs timed: " << keys.text << rival.text;
    EXPECT_NEAR(keys.sixty, rival.sixty, 0.05) << keys.text << rival.text;
    EXPECT_NEAR(keys.elapsed, rival.elapsed, 0.05) << keys.text << rival.text;
    EXPECT_EQ(resultsMarks(run.standardError).rfind("LEFT - ", 0), 0u) << "the player's start judged clean";
}

INSTANTIATE_TEST_SUITE_P(
    EachNitroClass, KeyboardNitroLaunchOnTheComputersTune,
    ::testing::Values(SameTuneClass{"dragster", 198, 13.5,
                                    {{16.5, 16.6, "A"},   {26, 28, "Down"},     {28.5, 29.5, "Up"},   {32.9, 35.5, "Down"},
                                     {36, 36.1, "Z"},     {36.5, 36.6, "Z"},    {40, 43.5, "Down"},   {42, 42.1, "A"},
                                     {42.5, 42.6, "A"},   {47.5, 60.6, "Down"}},
                                    60.6},
                      SameTuneClass{"funny_car", 252, 13.0,
                                    {{16, 16.1, "A"},     {25.5, 27.5, "Down"}, {28, 29, "Up"},       {34.5, 36.5, "Down"},
                                     {37, 37.1, "Z"},     {37.5, 37.6, "Z"},    {41, 44.5, "Down"},   {43, 43.1, "A"},
                                     {43.5, 43.6, "A"},   {50.8, 54.55, "Down"}},
                                    54.55}),
    [](const ::testing::TestParamInfo<SameTuneClass>& info) { return std::string(info.param.name); });

// Players who drive as the README tells them, from the main menu by keys, below Professional:
// each leaves the line on its own keys and is timed, its lane not disqualified, and the staging
// coach never asks for the line lock. A novice's car staged by the computer is taken over by a tap
// of the throttle (Up) and launched by Up held after the green, in each class. (A novice's pro
// stock car tapped over and then driven on Up once stood with its clutch out: let go on the green
// while the throttle was up, the line lock the clutch launches from was gone, the coach asked for
// that lock, a key a novice is never told about, and the car crawled at 1-3 mph, 60 ft in 12.5 s,
// its lane disqualified, where the same keys in a dragster ran 4.6 s.) An Arcade player burns his
// pro stock car out on L and Up, rolls to the line, backs up and stages as the coach asks, and
// launches in first gear. (The automatic shifter took the car to fifth gear in the burnout; at idle
// it crept at under 1 mph, never reached the line and was disqualified, the coach saying "PULL IT
// FORWARD" all the while.) The keys are those the reports give, as their scripts play them.
namespace {

struct ReadmeRun {
    const char* name;
    int skillY;        // the skill's button on the skill screen: 252 Arcade; 0 the novice the screen starts on
    int classButtonY;  // the class's button on the vehicle class screen
    std::vector<VykTest::TimedKey> keys;
    double closeAt;
    double sixtyFootBelow, elapsedLow, elapsedHigh;  // s: a launched car of the class
};

class KeyboardLaunchAsTheReadmeTells : public ::testing::TestWithParam<ReadmeRun> {};

} // namespace

TEST_P(KeyboardLaunchAsTheReadmeTells, ThePlayersCarLeavesOnItsKeysAndIsTimed) {
    const ReadmeRun& c = GetParam();
    VykTest::LinkedRunFolder folder;
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return");
    if (c.skillY != 0)
        script += VykTest::scriptClick(2, 400, c.skillY);
    script += VykTest::scriptIntoSingleEvent(c.classButtonY) + VykTest::scriptKeys(c.keys);
    folder.write("script.txt", script + std::to_string(c.closeAt) + " close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path(), {{"VYK_DEBUG_OUTPUT", "1"}});
    VykTest::expectCleanEnd(run);

    const auto [player, computer] = laneSlips(folder.read("logs/TimeSlip.txt"), c.name);
    ASSERT_FALSE(player.text.empty() || computer.text.empty()) << folder.read("logs/TimeSlip.txt");
    EXPECT_GT(player.reaction, 0.4) << "left on its own green, no foul: " << player.text;
    EXPECT_GT(player.sixty, 0.0) << player.text;
    EXPECT_LT(player.sixty, c.sixtyFootBelow) << "launched, not crawling: " << player.text;
    EXPECT_GT(player.elapsed, c.elapsedLow) << player.text;
    EXPECT_LT(player.elapsed, c.elapsedHigh) << player.text;
    const std::string marks = resultsMarks(run.standardError);
    EXPECT_TRUE(marks.rfind("LEFT - ", 0) == 0 || marks.rfind("LEFT WON ", 0) == 0) << "the player's lane judged clean: " << marks;
    EXPECT_EQ(run.standardError.find("HUDStagingIndicatorUseCase: HOLD LINE LOCK\n"), std::string::npos) << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    BelowProfessional, KeyboardLaunchAsTheReadmeTells,
    ::testing::Values(
        // Staged by the computer by 58.3 s (the funny car by 49.7 s), tapped over, Up held from
        // just after the lane's green.
        ReadmeRun{"novice_pro_stock_tap_then_up", 0, 304, {{58.3, 58.4, "Up"}, {60.4, 68.4, "Up"}}, 100, 1.3, 6.5, 7.6},
        ReadmeRun{"novice_dragster_tap_then_up", 0, 198, {{58.3, 58.4, "Up"}, {60.4, 68.4, "Up"}}, 100, 1.0, 4.14, 5.06},
        ReadmeRun{"novice_funny_car_tap_then_up", 0, 252, {{49.7, 49.8, "Up"}, {51.5, 57, "Up"}}, 100, 1.05, 4.45, 5.45},
        // First gear and the idle toward the box, stopped short of it, the burnout there on L and
        // Up, the idle to the line, stopped past it, reverse (Z twice) back out of the beams,
        // first gear (A twice) and the idle in, stopped staged, on the lock at full throttle, L
        // let go well after the green; A pressed in the run (left to the automatic shifter), the
        // chute and the brakes after the finish.
        ReadmeRun{"arcade_pro_stock_burnout_then_stage",
                  252,
                  304,
                  {{16, 16.1, "A"},      {25.5, 27.5, "Down"},  {28, 32.4, "L"},      {28.2, 32.2, "Up"},   {61.3, 62.5, "Down"},
                   {62.7, 62.8, "Z"},    {63.2, 63.3, "Z"},     {67.1, 69.7, "Down"}, {68.5, 68.6, "A"},    {69, 69.1, "A"},
                   {73.95, 74.9, "Down"}, {74.7, 81.9, "L"},    {75.1, 90.2, "Up"},   {83.1, 83.2, "A"},    {84.3, 84.4, "A"},
                   {85.5, 85.6, "A"},    {86.7, 86.8, "A"},     {90.4, 90.5, "P"},    {90.6, 103.7, "Down"}},
                  110,
                  1.3,
                  6.5,
                  7.6}),
    [](const ::testing::TestParamInfo<ReadmeRun>& info) { return std::string(info.param.name); });

} // namespace KeyboardLaunchTest

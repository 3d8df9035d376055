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
// set-up with a detune drawn at random for each run, so no single-player race puts both cars on
// one tune. The race test CarRaceKeyboardLaunch holds this launch by keys to the computer's on
// the same tune; here the whole program shows what the keys do from the menu: the car leaves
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

#include <cstdlib>
#include <sstream>
#include <string>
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

} // namespace

TEST_P(KeyboardNitroLaunch, TheProfessionalLaunchesByKeysOnTheGreenAndRunsTheClassesFigures) {
    const NitroClass& c = GetParam();
    VykTest::LinkedRunFolder folder;
    // Professional at (400, 306) on the skill screen, then the single event with the class.
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return") + VykTest::scriptClick(2, 400, 306);
    script += VykTest::scriptIntoSingleEvent(c.classButtonY);
    const double go = c.stagedUntil;
    script += VykTest::scriptKeys(VykTest::professionalNitroRun(c.keys, go));
    script += std::to_string(go + 20.0) + " close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path(), {{"VYK_DEBUG_OUTPUT", "1"}});
    VykTest::expectCleanEnd(run);

    std::string player, computer;
    for (const std::string& slip : VykTest::slipBlocks(folder.read("logs/TimeSlip.txt")))
        (slip.find("This Competitor's ID: 0;") != std::string::npos ? player : computer) = slip;
    ASSERT_FALSE(player.empty()) << folder.read("logs/TimeSlip.txt");
    ASSERT_FALSE(computer.empty()) << folder.read("logs/TimeSlip.txt");
    const double reaction = slipValue(player, "Reaction Time:        ");
    const double sixty = slipValue(player, "60' Time:             ");
    const double elapsed = slipValue(player, "Elapsed Time (E/T):   ");
    std::printf("%s: by keys %.3f, 60 ft %.3f s, %.3f s; the computer %.3f, 60 ft %.3f s, %.3f s\n", c.name, reaction,
                sixty, elapsed, slipValue(computer, "Reaction Time:        "),
                slipValue(computer, "60' Time:             "), slipValue(computer, "Elapsed Time (E/T):   "));
    // Left on the lane's own green, which lights 0.4 s after the ambers, and soon after it.
    EXPECT_GT(reaction, 0.4) << player;
    EXPECT_LT(reaction, 0.7) << player;
    EXPECT_GT(sixty, 0.0) << player;
    EXPECT_LT(sixty, c.sixtyFootBelow) << "launched, not burning out: " << player;
    EXPECT_GT(elapsed, c.elapsedLow) << player;
    EXPECT_LT(elapsed, c.elapsedHigh) << player;
    EXPECT_EQ(computer.find("Elapsed Time (E/T):   INVALID"), std::string::npos) << "timed: " << computer;

    // The results: the player's lane is no foul, the computer's the winner of its tune.
    std::string marks;
    std::istringstream traces(run.standardError);
    for (std::string line; std::getline(traces, line);)
        if (line.rfind("HUDFullResultsUseCase: marks ", 0) == 0)
            marks = line.substr(29);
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

} // namespace KeyboardLaunchTest

// A whole single-player race, headless: Single Player on the main menu leads through the skill,
// game mode, class, vehicle and track screens into a single event against the class's computer
// driver. Race control runs it on the real cars: both cars burn out, stage on the tree, launch
// and cross the finish, each lane's slip goes to logs/TimeSlip.txt, the results' button bar
// comes up and its Exit returns to the main menu, and the player's telemetry goes to
// logs/TM_User.tmf with the player's name and times in its run details; the pits' and results'
// countdown shows the event's time limit running down; the player's run becomes the player's
// record of the track, kept in userdata/PlayerRecords.xml and shown on the records screen the
// main menu opens after the race. A scripted run moves the game a fixed
// step a tick, so the race is the same on any machine.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"
#include "run_details.h"
#include "telemetry/tm_file.h"
#include "time_slip_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using VykTest::ProgramRun;

namespace {

using VykTest::slipBlocks;

// The two slips of a run's log told apart: the player's (competitor 0) and the computer's; both
// empty unless the log holds exactly two slips.
struct LaneSlips {
    std::string player, computer;
};
LaneSlips playerAndComputerSlips(const std::string& log) {
    LaneSlips lanes;
    const std::vector<std::string> slips = slipBlocks(log);
    if (slips.size() != 2)
        return lanes;
    for (const std::string& slip : slips)
        (slip.find("This Competitor's ID: 0;") != std::string::npos ? lanes.player : lanes.computer) = slip;
    return lanes;
}

// The value on a slip's line, "<label>   <value>f;", as a number; -1 when the line is missing.
double slipValue(const std::string& slip, const std::string& label) {
    const std::size_t at = slip.find(label);
    return at == std::string::npos ? -1.0 : std::atof(slip.c_str() + at + label.size());
}

// The slips of a run in which both lanes were timed, each checked to be there and the player's
// to have its reaction, 60 ft, 1000 ft, E/T and speed timed.
LaneSlips timedRunSlips(const std::string& log) {
    EXPECT_EQ(slipBlocks(log).size(), 2u) << log;
    const LaneSlips lanes = playerAndComputerSlips(log);
    EXPECT_FALSE(lanes.player.empty());
    EXPECT_FALSE(lanes.computer.empty());
    for (const char* line : {"Reaction Time:        ", "60' Time:             ", "1000' Time:           ",
                             "Elapsed Time (E/T):   ", "Speed (MPH):          "})
        EXPECT_EQ(lanes.player.find(std::string(line) + "INVALID"), std::string::npos)
            << line << " timed: " << lanes.player;
    return lanes;
}

} // namespace

TEST(SinglePlayerRace, SinglePlayerRacesTheComputerDriverInTwoLanesAndExitsToTheMenu) {
    // A run folder of its own: the player's choices and slips of this run touch no other run.
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // Window pixels of the 800 x 600 screens: Next on the skill and game-mode screens (a single
    // event is the default mode), the pro-stock class and Next, Next on the vehicle screen, Race
    // on the track screen; then, once the race is over, Exit on the results' button bar.
    folder.write("script.txt", "0.5 focus\n1 key Return down\n1.1 key Return up\n"
                               "2.5 mouse 600 466\n2.7 button left down\n2.8 button left up\n"
                               "4.5 mouse 600 496\n4.7 button left down\n4.8 button left up\n"
                               "6.5 mouse 200 304\n6.7 button left down\n6.8 button left up\n"
                               "8.5 mouse 600 466\n8.7 button left down\n8.8 button left up\n"
                               "11 mouse 600 544\n11.2 button left down\n11.3 button left up\n"
                               "13 mouse 600 545\n13.2 button left down\n13.3 button left up\n"
                               "30 screenshot " + shots + "race.bmp\n"
                               "81 screenshot " + shots + "results.bmp\n"
                               "82 mouse 574 432\n82.2 button left down\n82.3 button left up\n"
                               "83 key Y down\n83.1 key Y up\n"
                               "86 screenshot " + shots + "back.bmp\n" +
                               VykTest::scriptClick(87, 400, 240) + VykTest::scriptClick(89, 680, 488) + "91 screenshot " + shots +
                               "records.bmp\n92 close\n");
    const std::filesystem::path slipLog = std::filesystem::path(folder.path()) / "logs" / "TimeSlip.txt";
    std::error_code noLog;
    const std::uintmax_t logged = std::filesystem::exists(slipLog) ? std::filesystem::file_size(slipLog, noLog) : 0;
    // A whole race drawn under its HUD pages takes minutes of wall time on a busy machine.
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path(), {{"VYK_DEBUG_OUTPUT", "1"}});
    VykTest::expectCleanEnd(run);
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    ASSERT_FALSE(folder.read("race.bmp").empty());
    EXPECT_NE(folder.read("results.bmp"), folder.read("race.bmp")) << "the results' bar came up";
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("back.bmp"), "main_menu", kTolerance), "") << "Exit returned to the main menu";

    std::ifstream log(slipLog);
    ASSERT_TRUE(log) << "the race's slips went to " << slipLog;
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_GT(text.size(), logged);
    const std::vector<std::string> slips = slipBlocks(text.substr(logged));
    ASSERT_EQ(slips.size(), 2u) << text.substr(logged);
    // One slip a lane: the player (0) against the computer driver (1) and the other way round,
    // each timed from the light tree to the finish.
    bool player = false, computer = false;
    for (const std::string& slip : slips) {
        player = player || (slip.find("This Competitor's ID: 0;\nOpponent ID:          1;") != std::string::npos);
        computer = computer || (slip.find("This Competitor's ID: 1;\nOpponent ID:          0;") != std::string::npos);
        for (const char* line : {"Reaction Time:        ", "60' Time:             ", "1000' Time:           ", "Elapsed Time (E/T):   ",
                                 "Speed (MPH):          "}) {
            EXPECT_NE(slip.find(line), std::string::npos) << slip;
            EXPECT_EQ(slip.find(std::string(line) + "INVALID"), std::string::npos) << line << " timed: " << slip;
        }
    }
    EXPECT_TRUE(player) << text.substr(logged);
    EXPECT_TRUE(computer) << text.substr(logged);

    // The player's run is the player's pro-stock record of the track raced (the first of the track
    // screen): both its elapsed time and its speed, under the player's name. (Once the race never
    // told the records who ran, so the file kept only its empty element.)
    const std::string records = folder.read("userdata/PlayerRecords.xml");
    EXPECT_NE(records.find("<track name=\"Harbor Flats\">"), std::string::npos) << records;
    std::string playerSlip;
    for (const std::string& slip : slips)
        if (slip.find("This Competitor's ID: 0;") != std::string::npos)
            playerSlip = slip;
    const std::smatch kept = [&records] {
        std::smatch m;
        std::regex_search(records, m, std::regex("<PSELAPSED>\\s*<TIME>([^<]*)</TIME>\\s*<DRIVER>([^<]+)</DRIVER>"));
        return m;
    }();
    ASSERT_EQ(kept.size(), 3u) << records;
    EXPECT_NEAR(std::atof(kept.str(1).c_str()), slipValue(playerSlip, "Elapsed Time (E/T):   "), 0.001) << records << playerSlip;
    EXPECT_NE(records.find("<PSMPH>"), std::string::npos) << records;
    // The records screen, turned from its first track to that one, shows it: the pro-stock box's
    // lower lines, where the player's records stand below the national ones, hold white text; the
    // funny car's, with no record of the player, hold none (the road behind is grey).
    const VykTest::BmpPixels shown = VykTest::readBmp(folder.read("records.bmp"));
    ASSERT_GT(shown.width, 0) << "no shot of the records screen";
    const VykTest::PixelTest white = [](const unsigned char* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
    EXPECT_GT(VykTest::countPixelsInWindowUnits(shown, 0.67f, 0.33f, 0.97f, 0.25f, white), 20) << "the player's records";
    EXPECT_EQ(VykTest::countPixelsInWindowUnits(shown, 0.35f, 0.33f, 0.65f, 0.25f, white), 0) << "no funny-car record";

    // The countdown of a single event's pits and results: the time left of the player's 500 s,
    // counting down, not the "--:--" of a mode without a time limit.
    std::vector<std::string> countdown;
    std::istringstream traces(run.standardError);
    for (std::string line; std::getline(traces, line);)
        if (line.rfind("TimerUseCase: ", 0) == 0)
            countdown.push_back(line.substr(14));
    ASSERT_FALSE(countdown.empty()) << "the countdown page was never shown";
    EXPECT_NE(countdown.back(), "--:--") << "the results' countdown";
    const std::regex clock("([0-9]):([0-5][0-9])");
    int counted = 0;
    for (const std::string& text : countdown)
        if (std::smatch m; std::regex_match(text, m, clock)) {
            EXPECT_LE(std::stoi(m[1]) * 60 + std::stoi(m[2]), 500) << text;
            ++counted;
        }
    EXPECT_GE(counted, 2) << "the countdown moved: " << countdown.back();

    // The player's telemetry, written when the race was left: its run details name the player
    // and hold the player's times (written after the competitors had let go of their cars, they
    // named "Empty" with no times).
    std::ifstream tmf(std::filesystem::path(folder.path()) / "logs" / "TM_User.tmf", std::ios::binary);
    ASSERT_TRUE(tmf) << "the player's telemetry went to logs/TM_User.tmf";
    const std::string tmfBytes((std::istreambuf_iterator<char>(tmf)), std::istreambuf_iterator<char>());
    const std::string driver = VykTest::runDetail(tmfBytes, "Driver");
    EXPECT_NE(driver, "Empty");
    EXPECT_NE(driver, "(missing)");
    for (const char* time : {"Time_RT", "Time_60", "Time_ET", "Time_MPH"}) {
        const std::string value = VykTest::runDetail(tmfBytes, time);
        EXPECT_GT(std::atof(value.c_str()), 0.0) << time << " in the run details: " << value;
    }
}

// The novice's run taken over and driven by keys: the computer brings the player's pro stock car
// through its burnout to the line and holds it staged on its line lock; the player holds the line
// lock (L) and presses the throttle (Up), which hands the car over still locked, lets go of the
// line lock well after the green to launch, presses A four times (a novice's car in the run
// shifts itself, and leaves the key to its automatic shifter), and after the finish lifts,
// puts out the chute (P) and brakes (Down). The player's slip is the player's run, not the computer's: its reaction is
// the late let-go, far outside the computer drivers' window, and the car reached the speed of its
// top gears (first gear alone tops out near 60 mph). (The driving keys once changed nothing: the
// computer drove the player's car and the slips were the same with or without them.)
// The key times are the scripted game's: the car stands staged on its line lock by 58.5 s and the
// tree goes green soon after. Taken over before the computer has set the line lock (the throttle
// pressed the moment the stage lamp lights), the launch assist found the lock off and launched at
// once, so the car rolled through the beams on the amber: the assist stands it on its lock.
TEST(SinglePlayerRace, TheNovicePlayerTakesTheStagedCarOverAndDrivesTheRunByKeys) {
    VykTest::LinkedRunFolder folder;
    // The menus as the test above clicks them: skill (novice) and mode Next, the pro-stock class
    // and Next, Next on the vehicle screen, Race on the track screen.
    std::string script = "0.5 focus\n1 key Return down\n1.1 key Return up\n";
    const struct {
        double at;
        int x, y;
    } clicks[] = {{2.5, 600, 466}, {4.5, 600, 496}, {6.5, 200, 304}, {8.5, 600, 466}, {11.0, 600, 544}, {13.0, 600, 545}};
    for (const auto& click : clicks)
        script += VykTest::scriptClick(click.at, click.x, click.y);
    script += "58.2 key L down\n58.4 key Up down\n60.3 key L up\n";  // take over locked, launch after the green
    for (const double at : {61.7, 63.2, 64.7, 66.2})
        script += VykTest::scriptKey(at, "A");
    script += "73.7 key Up up\n" + VykTest::scriptKey(73.9, "P") + "74.1 key Down down\n85.7 key Down up\n90.7 close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    VykTest::expectCleanEnd(run);

    const auto [player, computer] = timedRunSlips(folder.read("logs/TimeSlip.txt"));
    ASSERT_FALSE(player.empty() || computer.empty());
    const double reaction = slipValue(player, "Reaction Time:        ");
    const double computerReaction = slipValue(computer, "Reaction Time:        ");
    EXPECT_GT(reaction, 0.9) << "the player let go of the line lock well after the green: " << player;
    EXPECT_LT(reaction, 2.5) << player;
    EXPECT_LT(computerReaction, 0.7) << "the computer driver leaves on the green: " << computer;
    EXPECT_GT(slipValue(player, "Elapsed Time (E/T):   "), 5.0) << player;
    EXPECT_LT(slipValue(player, "Elapsed Time (E/T):   "), 9.0) << player;
    EXPECT_GT(slipValue(player, "Speed (MPH):          "), 150.0) << "shifted up through the gears: " << player;
}

// The novice's take-over as the README tells it: from the main menu through the menus (Single
// Player, Novice, a single event, the pro stock car, its vehicle and the first track) into the
// race, the player leaves the keys alone until the car stands staged (by 58.5 s of the scripted
// game, on the line lock the computer set) and then presses the throttle (Up) and holds it. The
// car is the player's from there: it stands on its lock until its lane's green and goes then, with
// no foul, and its run is timed on the player's slip in logs/TimeSlip.txt. Below Professional the
// player's pro stock car shifts itself: the player who presses A in the run (which a car in a
// forward gear leaves to its automatic shifter) and the one who never shifts both run a pro
// stock's time. (The lock the computer had set stayed on after the take-over: the car stood on
// the line past its green and the player's lane got no slip. Later the press that turns the
// automatic shifting on was lost to the next tick's input: the player who never shifted stayed in
// first gear, 8 to 14 s at 60 to 140 mph.)
struct TakeOverCase {
    const char* name;
    bool shifts;
    double minSpeed, maxSpeed, minElapsed, maxElapsed;
};

class NoviceTakeOver : public ::testing::TestWithParam<TakeOverCase> {};

TEST_P(NoviceTakeOver, ThePlayerWhoPressesTheThrottleOnceStagedDrivesTheTimedRun) {
    const TakeOverCase& c = GetParam();
    VykTest::LinkedRunFolder folder;
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return") + VykTest::scriptIntoSingleEvent();
    script += "58.4 key Up down\n";
    if (c.shifts)
        for (const double at : {62.2, 63.7, 65.2, 66.7})
            script += VykTest::scriptKey(at, "A");
    script += "76.2 key Up up\n" + VykTest::scriptKey(76.4, "P") + "76.6 key Down down\n86.2 key Down up\n91.2 close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    VykTest::expectCleanEnd(run);

    std::string player;
    for (const std::string& slip : slipBlocks(folder.read("logs/TimeSlip.txt")))
        if (slip.find("This Competitor's ID: 0;") != std::string::npos)
            player = slip;
    ASSERT_FALSE(player.empty()) << "no slip of the player's run: " << folder.read("logs/TimeSlip.txt");
    for (const char* line : {"Reaction Time:        ", "60' Time:             ", "1000' Time:           ",
                             "Elapsed Time (E/T):   ", "Speed (MPH):          "})
        EXPECT_EQ(player.find(std::string(line) + "INVALID"), std::string::npos) << line << " timed: " << player;
    const double reaction = slipValue(player, "Reaction Time:        ");
    EXPECT_GT(reaction, 0.0) << "left on the green, no foul: " << player;
    EXPECT_LT(reaction, 1.0) << "left on the green, not held: " << player;
    EXPECT_GT(slipValue(player, "Speed (MPH):          "), c.minSpeed) << player;
    EXPECT_LT(slipValue(player, "Speed (MPH):          "), c.maxSpeed) << player;
    EXPECT_GT(slipValue(player, "Elapsed Time (E/T):   "), c.minElapsed) << player;
    EXPECT_LT(slipValue(player, "Elapsed Time (E/T):   "), c.maxElapsed) << player;
}

INSTANTIATE_TEST_SUITE_P(SinglePlayerRace, NoviceTakeOver,
                         ::testing::Values(TakeOverCase{"shifting_up", true, 150.0, 250.0, 5.0, 8.0},
                                           TakeOverCase{"never_shifting", false, 150.0, 250.0, 5.0, 8.0}),
                         [](const ::testing::TestParamInfo<TakeOverCase>& info) { return std::string(info.param.name); });

// A Professional pro stock run driven by keys alone from the main menu, as the race marshal
// wants it: first gear (A) and the idle rolls the car to the burnout box, where the brake (Down)
// stops it; the line lock (L) and the throttle (Up) held for four seconds burn the rear slicks in
// place on the locked front wheels; let go, the idle rolls the car through the beams and past
// the line, the brake stops it there, reverse (Z twice) backs it out of the beams (which ends the
// burnout for the marshal, and readies the automatic clutch for the launch: after the burnout
// only reverse keeps the throttle from burning out again), first gear (A twice) and the idle
// creep it back in, and the brake stops it staged. Staged, it waits on the line lock at full
// throttle, the engine on its staging limiter, and leaves when L is let go after the green,
// shifting up four times; after the finish it lifts, puts out the chute (P) and brakes. Both
// lanes are timed and the player's run is the player's: left after the computer, no foul.
// (The line lock once did not hold the car, so a burnout by keys was a launch that rolled the car
// through the beams, and staging from the idle creep lit it red.) The key times are the
// scripted game's: the race begins at 13 s; the car stands staged by 71 s, and the tree goes
// green near 77.6 s.
namespace {

using VykTest::TimedKey;

// The index of the telemetry's channel `name` (a failure and 0 when it has none).
std::size_t telemetryChannel(const VykTelemetry::KorvexFileDataLoggerTmFile& telemetry, const char* name) {
    for (int c = 0; c < telemetry.getChannelCount(); ++c) {
        VykTelemetry::TmChannelRecord record;
        telemetry.getChannelDefinition(c, record);
        if (std::string(record.name) == name)
            return std::size_t(c);
    }
    ADD_FAILURE() << "no channel " << name;
    return 0;
}

// The script of the Professional pro stock run described above, from the main menu to the close
// at 110 s, with `extra` keys pressed besides.
std::string professionalRunScript(const std::vector<TimedKey>& extra = {}) {
    // Professional at (400, 306) on the skill screen, then the single event with the pro stock car.
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return") + VykTest::scriptClick(2, 400, 306);
    script += VykTest::scriptIntoSingleEvent(304);
    std::vector<TimedKey> keys = VykTest::professionalProStockRun();
    keys.insert(keys.end(), extra.begin(), extra.end());
    return script + VykTest::scriptKeys(keys) + "110 close\n";
}

} // namespace

TEST(SinglePlayerRace, TheProfessionalPlayerBurnsOutStagesAndRacesByKeys) {
    VykTest::LinkedRunFolder folder;
    folder.write("script.txt", professionalRunScript() + VykTest::scriptShot(93, folder.path() + "/shutdown.bmp"));
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    VykTest::expectCleanEnd(run);

    // In the shutdown area, the chute out, the staging coach's chute lamp right of its distance
    // bar shows a green parachute (its unlit lamp there was a dark fuzzy disc in the sky).
    const VykTest::BmpPixels shutdown = VykTest::readBmp(folder.read("shutdown.bmp"));
    ASSERT_EQ(shutdown.width, 800) << "no shot of the shutdown area";
    const VykTest::PixelTest chuteGreen = [](const unsigned char* p) { return p[1] > 170 && p[0] < 120 && p[2] < 120; };
    EXPECT_GT(VykTest::countPixelsInWindowUnits(shutdown, 0.62f, 0.8f, 0.66f, 0.74667f, chuteGreen), 150) << "the chute lamp";

    // The marshal saw the player's car drive through its lane's beams after the burnout, back
    // out of them and stage.
    const std::string beams = folder.read("logs/beamcrossings.txt");
    const std::size_t through = beams.find("Left Lane Pre Stage Beam was Broken by the Left Front Tire");
    const std::size_t backedOut = beams.find("Left Lane Pre Stage Beam was Connected by the Left Front Tire", through);
    const std::size_t upTrack = beams.find("moving Up Track", backedOut);
    const std::size_t staged = beams.find("Stage Light turned ON Left Lane", upTrack);
    EXPECT_NE(through, std::string::npos) << beams;
    EXPECT_NE(upTrack, std::string::npos) << "backed out of the beams";
    EXPECT_NE(staged, std::string::npos) << "staged after backing out";

    ASSERT_EQ(slipBlocks(folder.read("logs/TimeSlip.txt")).size(), 2u);
    const auto [player, computer] = playerAndComputerSlips(folder.read("logs/TimeSlip.txt"));
    ASSERT_FALSE(player.empty());
    ASSERT_FALSE(computer.empty());
    for (const std::string* slip : {&player, &computer})
        for (const char* line : {"Reaction Time:        ", "60' Time:             ", "1000' Time:           ",
                                 "Elapsed Time (E/T):   ", "Speed (MPH):          "})
            EXPECT_EQ(slip->find(std::string(line) + "INVALID"), std::string::npos) << line << " timed: " << *slip;
    const double reaction = slipValue(player, "Reaction Time:        ");
    EXPECT_GT(reaction, slipValue(computer, "Reaction Time:        ")) << "the player let go after the computer left";
    EXPECT_LT(reaction, 1.5) << player;
    EXPECT_GT(slipValue(player, "Elapsed Time (E/T):   "), 6.2) << player;
    EXPECT_LT(slipValue(player, "Elapsed Time (E/T):   "), 7.6) << "in the class's band: " << player;
    EXPECT_GT(slipValue(player, "Speed (MPH):          "), 180.0) << "shifted up through the gears: " << player;
}

// The same run steered into a wall: Left (or Right) held for three seconds from a little past the
// 330 ft mark, at some 150 mph, which turns the car (as sharply as it turns on its wheels at that
// speed) into the left lane's wall (or across the other lane into the right one), and the
// throttle held to 86.5 s. The car comes to the wall
// (on the left more than 55 ft left of the centre line, where the log's cross-track channel,
// measured from the lane's groove, stops at -40 ft), and is turned along it on its wheels: its
// engine never stops while the throttle is held up to the finish line, and from the wall on,
// past the finish where the run is over and the computer driver slows the car, its tires carry
// it (never more than a tenth of a second with all four off the ground), it stays level (its
// pitch within a few degrees) and no reset puts it back on the track (its logged place down the
// strip moves smoothly). The race
// still ends: the computer's slip is written and the game ends cleanly when the script closes
// it. (The car once ran through the wall at 150 to 190 mph onto the grass and tumbled, its
// tachometer reading 0; once held by the wall, it was rolled over by the wall's push at its
// tires and put back on the track 1,000 ft further on; later the wall's impact, pushing along
// a normal that leant with the car in its turn, rolled it toward the wall until it left the
// ground near 1,000 ft, was thrown some 25 ft into the air and came down on its roof; off the
// right side, handed to the computer driver as a car in the burnout box, it was braked in full
// and steered at full lock back toward its lane, and rolled over near 2,000 ft.)
struct SteeredWall {
    const char* key;
    float side;  // -1 the left wall, +1 the right
};

class SteeredIntoTheWall : public ::testing::TestWithParam<SteeredWall> {};

TEST_P(SteeredIntoTheWall, TheProfessionalPlayersCarIsHeldInsideIt) {
    const SteeredWall& wall = GetParam();
    VykTest::LinkedRunFolder folder;
    folder.write("script.txt", professionalRunScript({{82, 85, wall.key}}));
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    VykTest::expectCleanEnd(run);

    const std::string bytes = folder.read("logs/TM_User.tmf");
    std::unique_ptr<VykTelemetry::KorvexFileDataLoggerTmFile> telemetry;
    ASSERT_NO_THROW(telemetry = VykTelemetry::KorvexFileDataLoggerTmFile::fromBytes(bytes.data(), bytes.size()));
    const auto channel = [&](const char* name) { return telemetryChannel(*telemetry, name); };
    const std::size_t across = channel("CrossTrack"), along = channel("Distance"), steering = channel("Steering");
    const std::size_t throttle = channel("Throttle"), engine = channel("EngineRPM"), pitch = channel("Pitch");
    const std::size_t loads[] = {channel("LF_Fn"), channel("RF_Fn"), channel("LR_Fn"), channel("RR_Fn")};
    constexpr float kFinishLine = 1320.0f;  // ft
    std::vector<float> sample(static_cast<std::size_t>(telemetry->getChannelCount()));
    float steeredAt = -1.0f, wallAt = -1.0f, lowestRpm = 1e9f, jumpAlong = 0.0f, previous = 0.0f;
    float lowestPitch = 1e9f, highestPitch = -1e9f;
    int alongTheWall = 0, offTheGround = 0, longestOffTheGround = 0;
    // Off the strip (30 ft from the centre line) the lane's run is over and the player's keys no
    // longer reach the car: the computer driver drives it from there toward the turn-off on the
    // right, and leaves it alone off the left, where the throttle the player held must not stay on.
    constexpr float kStripEdge = 30.0f;  // ft
    int offTheStrip = 0, throttleHeldOffTheStrip = 0;
    for (int i = 0; i < telemetry->getSampleCount(); ++i) {
        telemetry->getSample(i, sample.data());
        const bool beforeTheFinish = sample[along] < kFinishLine;
        if (i > 0)
            jumpAlong = std::max(jumpAlong, std::fabs(sample[along] - previous));
        previous = sample[along];
        if (wall.side * sample[across] > kStripEdge && ++offTheStrip > 4 && sample[throttle] > 0.1f)
            ++throttleHeldOffTheStrip;
        if (steeredAt < 0.0f && wall.side * sample[steering] > 0.5f)
            steeredAt = sample[along];
        if (wallAt < 0.0f && wall.side * sample[across] > 39.9f)
            wallAt = sample[along];
        // The player's throttle, up to the finish line (past it the computer driver works the car).
        if (wallAt >= 0.0f && beforeTheFinish && sample[throttle] > 0.5f)
            lowestRpm = std::min(lowestRpm, sample[engine]);
        // Along the wall and on past the finish, where the run is over and the computer driver
        // slows the car and takes it back across the strip to its turn-off.
        if (wallAt >= 0.0f) {
            alongTheWall += wall.side * sample[across] > 39.9f ? 1 : 0;
            const bool carried = std::any_of(std::begin(loads), std::end(loads), [&](std::size_t c) { return sample[c] > 0.0f; });
            offTheGround = carried ? 0 : offTheGround + 1;
            longestOffTheGround = std::max(longestOffTheGround, offTheGround);
            lowestPitch = std::min(lowestPitch, sample[pitch]);
            highestPitch = std::max(highestPitch, sample[pitch]);
        }
    }
    EXPECT_GT(steeredAt, 330.0f) << "steered after the 330 ft mark";
    EXPECT_LT(steeredAt, 1000.0f);
    EXPECT_GT(wallAt, steeredAt) << "the car came to the wall";
    EXPECT_GT(lowestRpm, 1000.0f) << "its engine turning: the car stayed on its wheels";
    // A sample every 0.025 s: at 200 mph the car moves 7.3 ft down the strip between two.
    EXPECT_LT(jumpAlong, 10.0f) << "no reset moved the car";
    EXPECT_GT(alongTheWall, 40) << "a second or more at the wall";
    EXPECT_LE(longestOffTheGround, 4) << "its tires carry the car along the wall";
    EXPECT_GT(lowestPitch, -3.0f) << "level on its wheels";
    EXPECT_LT(highestPitch, 6.0f) << "level on its wheels";
    EXPECT_GT(offTheStrip, 40) << "the car ran along the wall, off the strip";
    if (wall.side < 0.0f)
        EXPECT_EQ(throttleHeldOffTheStrip, 0) << "the throttle let go once the run was over";

    // The race still ended: the computer's slip is in the log.
    const std::string slips = folder.read("logs/TimeSlip.txt");
    EXPECT_NE(slips.find("This Competitor's ID: 1;"), std::string::npos) << slips;
}

INSTANTIATE_TEST_SUITE_P(SinglePlayerRace, SteeredIntoTheWall,
                         // Right, the car turns across the other lane no sharper than it turns on
                         // its wheels, and leaving the strip 30 ft right of the centre line its run
                         // is over: the computer driver takes it back before it reaches the right
                         // wall (the careless players' table steers it so and sees the race end).
                         ::testing::Values(SteeredWall{"Left", -1.0f}),
                         [](const ::testing::TestParamInfo<SteeredWall>& info) { return std::string(info.param.key); });

namespace {

// An Arcade pro stock run driven by keys from the main menu, the same run as the Professional's
// above with Arcade picked on the skill screen: below Professional the car runs on its crew
// chief's tune and shifts itself. The burnout on the line lock (L) and the throttle (Up) leaves
// the car in first gear (the shifter keeps the gear through a burnout); the player takes it out of
// gear (Z) and puts first back in (A) before the idle rolls it through the beams, which changes
// nothing; from there the keys are the Professional's, a little later for the crew chief's taller
// first gear: stopped past the line,
// backed out of the beams in reverse (Z twice), crept in again in first gear (A twice), stopped
// staged, on the line lock at full throttle, and away when L is let go after the green. No key
// shifts the car after the launch. It shifts itself as its engine passes the shift light, its
// clutch locks up in every gear it drives in, and the run is as quick as the Professional's
// (7.06 s at 191 mph; the crew chief's tune and the shift points make the difference). (The car
// once never shifted itself: the press that turns the automatic shifting on was cleared by the
// next tick's input before the car read it. Shifted by keys on the crew chief's tall gears, the
// clutch never locked: the engine stayed at 7,691 rpm with the clutch slipping from the launch to
// 174 mph in fifth, 7.87 s at 173 mph.) The key times are the scripted game's: the car stands
// staged by 76.9 s and the tree goes green near 77.4 s.
TEST(SinglePlayerRace, TheArcadePlayersCarShiftsItselfAndItsClutchLocksUpInEveryGear) {
    VykTest::LinkedRunFolder folder;
    // Arcade at (400, 252) on the skill screen, then the single event with the pro stock car.
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return") + VykTest::scriptClick(2, 400, 252);
    script += VykTest::scriptIntoSingleEvent(304);
    script += VykTest::scriptKeys({
        {16, 16.1, "A"},        // first gear: the idle rolls the car toward the burnout box
        {25.5, 27.5, "Down"},   // stopped in the box
        {28, 32.4, "L"},        // the burnout: the line lock held ...
        {28.2, 32.2, "Up"},     // ... with the throttle
        {33, 33.1, "Z"},        // out of gear ...
        {33.5, 33.6, "A"},      // ... and first gear again
        {62, 63.2, "Down"},     // rolled through the beams, stopped past the line
        {63.4, 63.5, "Z"},      // neutral ...
        {63.9, 64, "Z"},        // ... reverse: the idle backs the car out of the beams
        {67.8, 71.9, "Down"},   // stopped behind them, and held while ...
        {69.2, 69.3, "A"},      // ... neutral ...
        {69.7, 69.8, "A"},      // ... and first gear go in; then the idle creeps it in
        {75.85, 76.85, "Down"}, // stopped staged
        {76.6, 78.2, "L"},      // on the line lock ...
        {77, 86.5, "Up"},       // ... at full throttle; L let go after the green launches
        {86.7, 86.8, "P"},      // past the finish: the chute ...
        {86.9, 100, "Down"},    // ... and the brakes
    });
    folder.write("script.txt", script + "110 close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    VykTest::expectCleanEnd(run);

    const auto [player, computer] = timedRunSlips(folder.read("logs/TimeSlip.txt"));
    ASSERT_FALSE(player.empty() || computer.empty());
    const double reaction = slipValue(player, "Reaction Time:        ");
    EXPECT_GT(reaction, 0.0) << "no foul: " << player;
    EXPECT_LT(reaction, 1.5) << player;
    EXPECT_GT(slipValue(player, "Elapsed Time (E/T):   "), 6.2) << player;
    EXPECT_LT(slipValue(player, "Elapsed Time (E/T):   "), 7.4) << "as quick as the Professional's run: " << player;
    EXPECT_GT(slipValue(player, "Speed (MPH):          "), 185.0) << player;

    // The player's telemetry down the strip: the gears the car drove in, each with its clutch
    // locked up at some sample (a slip sign of 0).
    const std::string bytes = folder.read("logs/TM_User.tmf");
    std::unique_ptr<VykTelemetry::KorvexFileDataLoggerTmFile> telemetry;
    ASSERT_NO_THROW(telemetry = VykTelemetry::KorvexFileDataLoggerTmFile::fromBytes(bytes.data(), bytes.size()));
    const std::size_t along = telemetryChannel(*telemetry, "Distance"), gear = telemetryChannel(*telemetry, "Gear");
    const std::size_t clutchSlip = telemetryChannel(*telemetry, "ClutchSlip");
    std::vector<float> sample(static_cast<std::size_t>(telemetry->getChannelCount()));
    std::map<long, bool> lockedInGear;  // forward gear: locked up at some sample
    for (int i = 0; i < telemetry->getSampleCount(); ++i) {
        telemetry->getSample(i, sample.data());
        const long g = std::lround(sample[gear]);
        if (sample[along] > 1.0f && sample[along] < 1320.0f && g >= 1)
            lockedInGear[g] = lockedInGear[g] || std::fabs(sample[clutchSlip]) < 0.5f;
    }
    EXPECT_GE(lockedInGear.size(), 3u) << "shifted itself up through its gears";
    for (const auto& [g, locked] : lockedInGear)
        EXPECT_TRUE(locked) << "the clutch locked up in gear " << g;
}

// A single-player event whose results bar's Next Run sends the novice's car back to the pits for
// its next run: the mode picked on the game-mode screen, whether the mode chooses an opponent on a
// screen of its own before the track, when its results are up and when the player presses Next
// Run and then the hub's Stage, and how many lanes race (a slip each a run).
struct NextRunCase {
    const char* mode;
    int modeY;  // the mode's check box on the game-mode screen, window pixels down
    bool opponentScreen;
    double results, nextRun, stage, secondResults;
    std::size_t lanes;
};

// Plays the case from the main menu and checks every step: the results, the pits after Next Run
// (the slip and the bar gone and staying gone, the hub's Stage over the pits), and the next run
// staged from the hub, which launches, finishes and is timed on its slip like the first.
void playTwoRuns(const NextRunCase& run) {
    SCOPED_TRACE(run.mode);
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // Window pixels of the 800 x 600 screens: Next on the skill screen, the mode and Next on the
    // game-mode screen, the pro-stock class and Next, Next on the vehicle screen, Race on the track
    // screen (after Next on the opponent screen, where the mode has one); the results bar's Next
    // Run at (250, 432); the hub's Stage at (712, 548).
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return") + VykTest::scriptClick(2.5, 600, 466);
    script += VykTest::scriptClick(4, 294, run.modeY) + VykTest::scriptClick(4.5, 600, 496) + VykTest::scriptClick(6.5, 200, 304);
    script += VykTest::scriptClick(8.5, 600, 466) + VykTest::scriptClick(11, 600, 544) + VykTest::scriptClick(13, 600, 545);
    if (run.opponentScreen)
        script += VykTest::scriptShot(12.5, shots + "opponent.bmp") + VykTest::scriptClick(15, 600, 545);
    script += VykTest::scriptShot(run.results, shots + "results.bmp") + VykTest::scriptClick(run.nextRun, 250, 432);
    script += VykTest::scriptShot(run.nextRun + 2, shots + "pits.bmp") + VykTest::scriptShot(run.stage - 1, shots + "pits_later.bmp");
    script += VykTest::scriptClick(run.stage, 712, 548) + VykTest::scriptShot(run.secondResults, shots + "results_again.bmp");
    script += std::to_string(run.secondResults + 2) + " close\n";
    folder.write("script.txt", script);
    const ProgramRun game = VykTest::runScriptedGame(folder.path(), folder.path(), {{"VYK_DEBUG_OUTPUT", "1"}});
    EXPECT_FALSE(game.timedOut);
    EXPECT_EQ(game.exitCode, 0) << game.standardError;
    EXPECT_EQ(game.standardError.find("has stopped because of an error"), std::string::npos) << game.standardError;
    EXPECT_EQ(game.standardError.find("Sanitizer"), std::string::npos) << game.standardError;
    // The opponent screen as the player meets it: the car on its turntable, the driver's portrait
    // and name, and the driver's figures one to a line (on one text line they ran together and
    // were cut at the screen's edge).
    if (run.opponentScreen)
        EXPECT_EQ(VykTest::compareWithGolden(folder.read("opponent.bmp"), "screen_opponent_selection", 12), "");

    // The slip's cream paper fills the middle of the results (about 110,000 of the 120,000
    // pixels of its box); the pits show none of it. The hub's Stage button, a strong blue in the
    // lower right corner, is there only in the pits.
    const auto paper = [](const unsigned char* p) { return p[0] > 215 && p[1] > 210 && p[2] > 190 && p[0] - p[2] > 8; };
    const auto stageBlue = [](const unsigned char* p) { return p[2] > 150 && p[2] > p[0] + 60 && p[2] > p[1] + 40; };
    struct Shot {
        const char* name;
        bool results;
    } expected[] = {{"results.bmp", true}, {"pits.bmp", false}, {"pits_later.bmp", false}, {"results_again.bmp", true}};
    for (const Shot& shot : expected) {
        SCOPED_TRACE(shot.name);
        const VykTest::BmpPixels pixels = VykTest::readBmp(folder.read(shot.name));
        ASSERT_EQ(pixels.width, 800) << "no screen shot";
        const int slip = VykTest::countPixels(pixels, 200, 90, 600, 390, paper);
        const int stage = VykTest::countPixels(pixels, 650, 535, 775, 562, stageBlue);
        if (shot.results) {
            EXPECT_GT(slip, 90000) << "the slip of the run";
            EXPECT_LT(stage, 200) << "no hub over the results";
        } else {
            EXPECT_LT(slip, 2000) << "the slip went with Next Run";
            EXPECT_GT(stage, 1500) << "the hub's Stage button over the pits";
        }
    }
    // Race control put the player's tune on the car as it went to the line: for the first run
    // and, after Stage, for the next one.
    std::size_t tunes = 0;
    for (std::size_t at = game.standardError.find("TuningMainSlidersUseCase::applyTuningToPlayerVehicle: "); at != std::string::npos;
         at = game.standardError.find("TuningMainSlidersUseCase::applyTuningToPlayerVehicle: ", at + 1))
        ++tunes;
    EXPECT_EQ(tunes, 2u) << game.standardError;

    // Both runs were raced to the finish and timed: a slip a lane a run in the log, each car's
    // two (the player's, and the computer driver's where it races) each with every line timed
    // and a pro stock's elapsed time. (The next run once stalled on the line: the car staged on
    // its line lock with the staging limiter holding the engine, the tree never came down and
    // the run never ended.)
    const std::vector<std::string> slips = slipBlocks(folder.read("logs/TimeSlip.txt"));
    ASSERT_EQ(slips.size(), 2 * run.lanes) << folder.read("logs/TimeSlip.txt");
    int playerRuns = 0;
    for (const std::string& slip : slips) {
        if (slip.find("This Competitor's ID: 0;") != std::string::npos)
            ++playerRuns;
        for (const char* line : {"Reaction Time:        ", "60' Time:             ", "1000' Time:           ",
                                 "Elapsed Time (E/T):   ", "Speed (MPH):          "})
            EXPECT_EQ(slip.find(std::string(line) + "INVALID"), std::string::npos) << line << " timed: " << slip;
        EXPECT_GT(slipValue(slip, "Elapsed Time (E/T):   "), 5.0) << slip;
        EXPECT_LT(slipValue(slip, "Elapsed Time (E/T):   "), 9.0) << slip;
    }
    EXPECT_EQ(playerRuns, 2);
    // The results pages show the runs' times, not the dashes of an untimed run: every slip's
    // elapsed time, to the thousandth, is on a results page; a lone car has one page a run. (A
    // page's line of an empty lane names nobody and has nothing to show.)
    std::vector<std::string> results;
    std::istringstream traces(game.standardError);
    const std::regex raced("HUDFullResultsUseCase: (LEFT|RIGHT) [^|]+\\|.*");
    for (std::string line; std::getline(traces, line);)
        if (std::regex_match(line, raced))
            results.push_back(line);
    for (const std::string& line : results)
        EXPECT_EQ(line.find("--.---"), std::string::npos) << line;
    if (run.lanes == 1)
        EXPECT_EQ(results.size(), 2u) << game.standardError;
    // The log keeps six digits of the time and the page rounds the whole float to three, so a
    // time that falls on a half thousandth (7.0895 logged, 7.089 shown) agrees within 0.0011.
    for (const std::string& slip : slips) {
        const double elapsed = slipValue(slip, "Elapsed Time (E/T):   ");
        bool shown = false;
        for (const std::string& line : results) {
            std::istringstream cells(line.substr(line.find('|') + 1));
            for (std::string cell; cells >> cell;)
                shown = shown || (cell.find("--") == std::string::npos && std::abs(std::stod(cell) - elapsed) <= 0.0011);
        }
        EXPECT_TRUE(shown) << elapsed << " of " << slip << " on no results page: " << game.standardError;
    }
}

} // namespace

// A test run chosen on the game-mode screen, the novice's car driven through its run by the
// computer; once the results are up, the results bar's Next Run sends the car back to the pits
// (the car's last chute, still counted as out once the car stood in the pits, made race control
// end the next run there at once and bring the results back), the tuning hub comes up over the
// pits, and its Stage sends the car to the line for the next run, where race control puts the
// player's tune on it a second time; that run is raced and timed.
TEST(SinglePlayerRace, NextRunAfterATestRunReturnsToThePitsAndStagesTheNextRun) {
    playTwoRuns({"test run", 182, false, 81, 82, 92, 170, 1});
}

// A match race against the computer driver, its opponent picked on the screen before the track:
// Next Run sends the player's car back to the pits and the computer's car with it, Stage sends
// both to the line, and both cars' next run launches, finishes and is timed. (The next run once
// stood staged with no start: the computer's car sped up as it backed out of its burnout, race
// control never took its lane out of the burnout, the tree was never armed, and after a minute
// the lane was timed out and lit red.)
TEST(SinglePlayerRace, NextRunAfterAMatchRaceRacesBothCarsAgain) {
    playTwoRuns({"match race", 290, true, 86, 87, 97, 178, 2});
}

// A top-fuel single event raced twice from the main menu: after each run the slip comes up over
// the strip behind the car, never over a flat blue empty scene. Results' Next Run at (250, 432),
// the standings' Continue and then the hub's Stage at (712, 548).
TEST(SinglePlayerRace, TheTopFuelSecondRunsSlipStandsOverTheStrip) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return") + VykTest::scriptIntoSingleEvent(198);
    script += VykTest::scriptShot(85, shots + "results.bmp") + VykTest::scriptClick(86, 250, 432);
    script += VykTest::scriptClick(99, 712, 548) + VykTest::scriptClick(104, 712, 548);
    script += VykTest::scriptShot(179, shots + "results_again.bmp") + "181 close\n";
    folder.write("script.txt", script);
    const ProgramRun game = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(game.timedOut);
    EXPECT_EQ(game.exitCode, 0) << game.standardError;

    const auto paper = [](const unsigned char* p) { return p[0] > 215 && p[1] > 210 && p[2] > 190 && p[0] - p[2] > 8; };
    const auto paving = [](const unsigned char* p) {
        return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 20 && p[0] >= 25 && p[0] < 200;
    };
    const auto blue = [](const unsigned char* p) { return p[2] > 150 && p[2] > p[0] + 30; };
    for (const char* name : {"results.bmp", "results_again.bmp"}) {
        SCOPED_TRACE(name);
        const VykTest::BmpPixels shot = VykTest::readBmp(folder.read(name));
        ASSERT_EQ(shot.width, 800) << "no screen shot";
        EXPECT_GT(VykTest::countPixels(shot, 200, 90, 600, 390, paper), 90000) << "the run's slip";
        // Left of the slip, below the horizon: the strip's grey paving, no sky.
        EXPECT_GT(VykTest::countPixels(shot, 0, 90, 180, 450, paving), 30000) << "the strip behind the slip";
        EXPECT_LT(VykTest::countPixels(shot, 0, 90, 180, 450, blue), 2000) << "no flat blue behind the slip";
    }
    // Both runs timed: two slips a lane in the log.
    EXPECT_EQ(slipBlocks(folder.read("logs/TimeSlip.txt")).size(), 4u) << folder.read("logs/TimeSlip.txt");
}

// The exit question stands the race as Pause does. Asked just after the green (Escape at 60 s)
// and answered No 5 s later, the novice's pro stock run and the computer's beside it are timed
// exactly as when nobody asked: the race clock stops with the question, and the tree, the
// marshal's timers, the computer drivers and the cars go on from where they stood. (The clock ran
// on under the question while nothing ticked the race: the player's run came out 8.209 s at
// 174 mph and the computer's 8.245 s, where they run 7.094 and 7.062 s.)
TEST(SinglePlayerRace, TheExitQuestionAnsweredNoLeavesBothRunsAsIfNeverAsked) {
    // The run log of a single event with `asked` in its script.
    const auto slipLogOf = [](const std::string& asked, double closeAt) {
        VykTest::LinkedRunFolder folder;
        std::ostringstream close;
        close << closeAt << " close\n";
        folder.write("script.txt",
                     "0.5 focus\n1 key Return down\n1.1 key Return up\n" + VykTest::scriptIntoSingleEvent() + asked + close.str());
        const ProgramRun run = VykTest::runScriptedGame(folder.path());
        VykTest::expectCleanEnd(run);
        return folder.read("logs/TimeSlip.txt");
    };
    // Each slip without its first line, the wall-clock date it was written.
    const auto undated = [](const std::string& log) {
        std::vector<std::string> slips;
        for (const std::string& slip : slipBlocks(log))
            slips.push_back(slip.substr(std::min(slip.size(), slip.find('\n') + 1)));
        return slips;
    };
    const std::string alone = slipLogOf("", 90);
    const std::string asked = slipLogOf(VykTest::scriptKey(60, "Escape") + VykTest::scriptKey(65, "N"), 95);
    timedRunSlips(alone);
    EXPECT_EQ(undated(asked), undated(alone)) << "asked:\n" << asked << "\nalone:\n" << alone;
}

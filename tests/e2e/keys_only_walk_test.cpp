// The whole game by keys alone, headless: from the main menu Return opens the skill screen,
// where the arrows move the focus and Space takes Novice; Return goes on through the game mode
// to the vehicle class, where the arrows and Space take the pro stock car; Return takes the
// vehicle shown; on the track screen Tab reaches the next-track button and Space shows the
// second track, which Return races. Once the race is over the time slip answers the arrows
// (Replay) and Return, the replay answers P and gives the slip back on Escape, Escape on the
// slip asks to leave and Y leaves for the main menu, whose exit question Y answers. The script
// holds no pointer event. The menu screens are compared with their golden images.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VykTest::ProgramRun;
using VykTest::scriptKey;
using VykTest::scriptShot;

TEST(KeysOnlyWalk, MenuChoicesRaceSlipReplayAndBackToTheMenuByKeysAlone) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n" + scriptKey(1, "Return");                       // Single Player
    script += scriptKey(2.5, "Down") + scriptKey(3, "Up") + scriptKey(3.5, "Space");     // Novice taken by keys
    script += scriptShot(3.8, shots + "skill.bmp") + scriptKey(4, "Return");
    script += scriptShot(5.2, shots + "mode.bmp") + scriptKey(5.5, "Return");            // a single event
    script += scriptKey(7, "Down") + scriptKey(7.5, "Down") + scriptKey(7.7, "Space");   // Pro Stock Car
    script += scriptKey(8, "Return") + scriptKey(10, "Return");                          // the vehicle shown
    script += scriptKey(12, "Tab") + scriptKey(12.5, "Space");                          // >>: the second track
    script += scriptShot(12.8, shots + "track.bmp") + scriptKey(13, "Return");           // Race
    // The slip comes up once the cars have crossed the line and coasted out, after a loading
    // time that varies in ticks: the keys wait well past it.
        script += scriptKey(111, "Right") + scriptKey(112, "Return");                        // Replay
    script += scriptKey(115, "P");                                                      // P on the replay
    script += scriptKey(117, "Escape");                                                  // back on the slip
    script += scriptKey(120, "Escape") + scriptKey(121, "Y") + scriptShot(122, shots + "menu.bmp");  // the slip's back key asks
    script += scriptKey(123, "Escape") + scriptKey(124, "Y");                            // the exit question
    // No close: only the exit question ends the game, else the run times out.
    ASSERT_EQ(script.find("mouse"), std::string::npos);
    ASSERT_EQ(script.find("button"), std::string::npos);
    folder.write("script.txt", script);
    // A whole race drawn under its HUD pages takes minutes of wall time on a busy machine.
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    ASSERT_FALSE(run.timedOut) << "the exit question did not end the game";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("Sanitizer"), std::string::npos) << run.standardError;

    const std::string settings = folder.read("userdata/Settings/SinglePlayer.set");
    for (const char* chosen : {"<SKILL>novice</SKILL>", "<MODE>Single Event</MODE>", "<CLASS>Pro Stock Car</CLASS>",
                               "<TRACK>Cinder Valley</TRACK>"})
        EXPECT_NE(settings.find(chosen), std::string::npos) << chosen << " in " << settings;
    const std::string slips = folder.read("logs/TimeSlip.txt");
    EXPECT_NE(slips.find("This Competitor's ID: 0;"), std::string::npos) << "the race was run: " << slips;

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    // The class and vehicle screens have goldens of their own (the class screens' test); the
    // slip and the replay draw the race's scene behind them, which the cars' content still
    // changes, so they are checked by what the run wrote rather than by a golden.
    const std::vector<std::pair<const char*, const char*>> goldens = {
        {"skill", "keys_skill"}, {"mode", "keys_mode"}, {"track", "keys_second_track"}, {"menu", "main_menu"}};
    for (const auto& [shot, golden] : goldens)
        EXPECT_EQ(VykTest::compareWithGolden(folder.read(std::string(shot) + ".bmp"), golden, kTolerance), "") << shot;
}

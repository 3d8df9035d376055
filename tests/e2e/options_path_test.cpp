// The options path of the built game, headless: main menu, options, game options (a new player
// name), sound options (DEFAULT), controller settings (a key captured for the throttle), back to
// the main menu and out; then the settings, profile and mapping files the run wrote.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using VykTest::ProgramRun;
using VykTest::scriptClick;
using VykTest::scriptKey;
using VykTest::scriptShot;
using VykTest::TemporaryFolder;

namespace {

// A run folder with the fonts, every screen layout and picture, and the defaults profile with
// its mapping files, from which the first run makes the player's profile.
class OptionsFolder : public TemporaryFolder {
public:
    OptionsFolder() {
        namespace fs = std::filesystem;
        const fs::path run(VYK_RUN_DIR);
        for (const char* folder : {"Data/Fonts", "Data/Screens"}) {
            fs::create_directories(fs::path(path()) / folder);
            fs::copy(run / folder, fs::path(path()) / folder, fs::copy_options::recursive);
        }
        fs::create_directories(fs::path(path()) / "userdata");
        for (const char* file : {"settings.cfg", "vid-car.vmp", "vid-camera.vmp"})
            fs::copy_file(run / "userdata" / file, fs::path(path()) / "userdata" / file);
    }
};

} // namespace

TEST(VeltharOptions, RenameSoundDefaultsAndAThrottleKeyReachTheirFiles) {
    OptionsFolder folder;
    std::string script = "0.5 focus\n";
    script += scriptClick(1.5, 400, 465);  // main menu: Options
    script += scriptClick(2.5, 400, 198);  // options: Game
    script += scriptClick(3.5, 480, 135);  // the player name box
    for (int i = 0; i < 8; ++i)  // Backspace the old name away
        script += scriptKey(4.0 + 0.3 * i, "Backspace");
    script += scriptKey(6.5, "Z") + scriptKey(6.8, "O") + scriptKey(7.1, "E");  // unshifted: "zoe"
    script += scriptKey(7.6, "Return");
    script += scriptKey(8.5, "Escape");  // game options stop: the name is stored
    script += scriptClick(9.5, 400, 306);  // options: Sound
    script += scriptClick(10.5, 240, 498);  // sound: DEFAULT
    script += scriptKey(11.5, "Escape");
    script += scriptClick(12.5, 400, 360);  // options: Controllers
    script += scriptClick(13.5, 152, 186);  // controller settings: Throttle
    script += scriptKey(14.5, "B");  // the key captured for the throttle
    script += scriptKey(16, "Escape");  // the input configuration stops: the mappings are written
    script += scriptKey(17, "Escape");  // the options menu stops
    script += scriptKey(18, "Escape") + scriptKey(19, "Y");  // exit
    script += "300 close\n";  // after the wait: only the exit question ends the game in time
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(run.timedOut) << "the game did not end through the exit question";
    ASSERT_EQ(run.exitCode, 0) << run.standardError;

    EXPECT_NE(folder.read("userdata/Settings/SinglePlayer.set").find("<NAME>zoe</NAME>"), std::string::npos)
        << folder.read("userdata/Settings/SinglePlayer.set");
    const std::string sound = folder.read("userdata/Settings/Sound.set");
    EXPECT_NE(sound.find("<MASTERVOLUME>1</MASTERVOLUME>"), std::string::npos) << sound;
    EXPECT_NE(sound.find("<HIGHQUALITY>"), std::string::npos) << sound;
    EXPECT_NE(folder.read("userdata/Settings/Game.set").find("<FFSTRENGTH>"), std::string::npos);
    const std::string car = folder.read("userdata/profile/vid-car.vmp");
    EXPECT_NE(car.find("\"B\""), std::string::npos) << car;
    EXPECT_NE(car.find("Acceleration"), std::string::npos) << car;
    EXPECT_FALSE(folder.read("userdata/profile/vid-camera.vmp").empty());
    EXPECT_FALSE(folder.read("userdata/profile/settings.cfg").empty());
}

// With the profile's mapping file not writable (a folder stands at its temporary name), leaving
// Controllers tells SAVE ERROR over the options menu, which is usable again behind the box. A
// click on Video behind the box opened Video Options, the box came back over it and Return did
// nothing until OK was clicked. The box takes the click (nothing behind it changes), Return
// answers it, and the keys then leave the options menu and answer the exit question.
TEST(VeltharOptions, ASaveErrorOverTheOptionsMenuTakesItsClicksAndReturnAnswersIt) {
    OptionsFolder folder;
    namespace fs = std::filesystem;
    const fs::path profile = fs::path(folder.path()) / "userdata" / "profile";
    fs::create_directories(profile / "vid-car.vmp.~tmp");
    for (const char* file : {"settings.cfg", "vid-car.vmp", "vid-camera.vmp"})
        fs::copy_file(fs::path(folder.path()) / "userdata" / file, profile / file);
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n";
    script += scriptClick(1.5, 400, 465) + scriptClick(2.5, 400, 360);   // main menu: Options; Controllers
    script += scriptKey(4, "Escape") + scriptShot(5, shots + "error.bmp");  // SAVE ERROR
    script += scriptClick(6, 400, 252) + scriptShot(7.5, shots + "clicked.bmp");  // Video, behind the box
    script += scriptKey(8, "Return") + scriptShot(9, shots + "answered.bmp");
    script += scriptKey(10, "Escape") + scriptKey(11, "Escape") + scriptKey(12, "Y");  // options, then exit
    script += "300 close\n";  // after the wait: only the exit question ends the game in time
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(run.timedOut) << "the keys did not reach the exit question";
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("Player profile not saved"), std::string::npos) << run.standardError;
    // The dialogs' box: window units (0.2, 0.7) to (0.8, 0.3) of the 800 x 600 window.
    const VykTest::BmpPixels error = VykTest::readBmp(folder.read("error.bmp"));
    ASSERT_EQ(error.width, 800);
    // Around the box nothing changed (the pointer moved and OK lost its hover inside it).
    const VykTest::BmpPixels clicked = VykTest::readBmp(folder.read("clicked.bmp"));
    EXPECT_LT(VykTest::differingPixels(error, clicked, 0, 0, 800, 180) + VykTest::differingPixels(error, clicked, 0, 420, 800, 600),
              200)
        << "the menu behind the box answered the click";
    EXPECT_GT(VykTest::differingPixels(error, VykTest::readBmp(folder.read("answered.bmp")), 160, 180, 640, 420), 30000)
        << "Return answered the box";
}

// Single Player opens the skill level screen; Professional and NEXT store the level and open the
// game mode, whose NEXT opens the vehicle class screen; Funny Car and NEXT store the class and
// open the player's vehicle screen, whose NEXT stores the funny car shown and opens the track
// screen; BACK there stores the first track. Each BACK leads down to the main menu, which
// answers the exit question.
TEST(VeltharSinglePlayer, SkillClassVehicleAndTrackChosenOnTheSelectionScreensReachTheSettingsFile) {
    OptionsFolder folder;
    namespace fs = std::filesystem;
    const fs::path runFolder(VYK_RUN_DIR);
    for (const char* content : {"Data/Drivers", "Data/Tracks", "userdata/Secrets"}) {
        fs::create_directories(fs::path(folder.path()) / content);
        fs::copy(runFolder / content, fs::path(folder.path()) / content, fs::copy_options::recursive);
    }
    std::string script = "0.5 focus\n";
    script += scriptClick(1.5, 400, 150);  // main menu: Single Player
    script += scriptClick(2.5, 400, 306);  // skill level: Professional
    script += scriptKey(3.5, "Return");  // NEXT: the level is stored, the game mode opens
    script += scriptKey(4.5, "Return");  // game mode NEXT: the vehicle class screen opens
    script += scriptClick(5.5, 200, 252);  // vehicle class: Top Fuel Funny Car
    script += scriptKey(6.5, "Return");  // NEXT: the class is stored, the player's vehicles open
    script += scriptKey(7.5, "Return");  // NEXT: the vehicle is stored, the tracks open
    script += scriptKey(8.5, "Escape");  // BACK: the track shown is stored
    script += scriptKey(9.5, "Escape") + scriptKey(10.5, "Escape");  // vehicles, class
    script += scriptKey(11.5, "Escape") + scriptKey(12.5, "Escape");  // game mode, skill level
    script += scriptKey(13.5, "Escape") + scriptKey(14.5, "Y");  // exit
    script += "300 close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(run.timedOut) << "the game did not end through the exit question";
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string settings = folder.read("userdata/Settings/SinglePlayer.set");
    EXPECT_NE(settings.find("<SKILL>professional</SKILL>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<CLASS>Top Fuel Funny Car</CLASS>"), std::string::npos) << settings;
    const bool funnyCarStored = settings.find("<TFFCGUID>00000040-0202-4d37-BD1C-9FC8B9F5786D</TFFCGUID>") !=
                                    std::string::npos ||
                                settings.find("<TFFCGUID>00000028-0206-4b02-A12E-5B11B624EDC1</TFFCGUID>") !=
                                    std::string::npos;
    EXPECT_TRUE(funnyCarStored) << settings;
    EXPECT_NE(settings.find("<TRACK>Harbor Flats</TRACK>"), std::string::npos) << settings;
}

// Every options page and the main menu's file dialogs as the player reaches them, each compared
// with its golden image: Options, then Game, Video with its Advanced page, Sound, Controllers
// with Camera Controls and Calibration, each left with Escape; back on the menu Load Game and
// View Replay (with no replay saved yet the viewer opens on its load dialog), each cancelled
// with Escape; then the exit question (its own golden is the keys-only walk's).
TEST(VeltharOptions, EveryOptionsPageAndTheMenusFileDialogsMatchTheirGoldenImages) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n";
    script += scriptClick(1.5, 400, 465) + scriptShot(2.5, shots + "options.bmp");                 // main menu: Options
    script += scriptClick(3, 400, 198) + scriptShot(4, shots + "game.bmp") + scriptKey(4.5, "Escape");
    script += scriptClick(5.5, 400, 252) + scriptShot(6.5, shots + "video.bmp");
    script += scriptClick(7, 400, 378) + scriptShot(8, shots + "advanced.bmp");                   // video: Advanced
    script += scriptKey(8.5, "Escape") + scriptKey(9.5, "Escape");
    script += scriptClick(10.5, 400, 306) + scriptShot(11.5, shots + "sound.bmp") + scriptKey(12, "Escape");
    script += scriptClick(13, 400, 360) + scriptShot(14, shots + "controllers.bmp");
    script += scriptClick(14.5, 140, 498) + scriptShot(15.5, shots + "camera.bmp") + scriptKey(16, "Escape");
    script += scriptClick(17, 380, 498) + scriptShot(18, shots + "calibration.bmp") + scriptKey(18.5, "Escape");
    script += scriptKey(19.5, "Escape") + scriptKey(20.5, "Escape");                             // controllers, options
    script += scriptClick(21.5, 400, 330) + scriptShot(22.5, shots + "load_game.bmp") + scriptKey(23, "Escape");
    script += scriptClick(24, 400, 375) + scriptShot(25, shots + "load_replay.bmp") + scriptKey(25.5, "Escape");
    script += scriptKey(26.5, "Escape") + scriptKey(27.5, "Y");
    script += "200 close\n";  // after the wait: only the exit question ends the game in time
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(run.timedOut) << "the game did not end through the exit question";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    const std::vector<std::pair<const char*, const char*>> goldens = {
        {"options", "options_menu"},         {"game", "options_game"},          {"video", "options_video"},
        {"advanced", "options_video_advanced"}, {"sound", "options_sound"},     {"controllers", "options_controllers"},
        {"camera", "options_camera"},        {"calibration", "options_calibration"}, {"load_game", "dialog_load_game"},
        {"load_replay", "dialog_load_replay"}};
    for (const auto& [shot, golden] : goldens)
        EXPECT_EQ(VykTest::compareWithGolden(folder.read(std::string(shot) + ".bmp"), golden, kTolerance), "") << shot;
}

// Each dialog reads the captions its caller gives: the two-button layout read "Yes" and "No" and
// the one-button one "OK" whatever was asked, so "Unable to connect. Retry?" offered Yes and No
// and a statement became a question. A test run's Escape asks before the race is left (N goes
// on racing, Y leaves for the main menu); the locked truck's cover answers that its class is not
// enabled; the log-in with no hub to reach says so on its form (a box then took the keys being
// typed) and its Log In offers Retry and No. Each dialog is matched with its
// golden, the box of the dialog alone where a race runs behind it.
TEST(VeltharDialogs, EachDialogReadsTheCaptionsItsCallerGives) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // The dialogs' box: window units (0.2, 0.7) to (0.8, 0.3) of the 800 x 600 window.
    constexpr int kBox[4] = {160, 180, 640, 420};
    std::string script = "0.5 focus\n1 start DragRaceUseCase\n";
    script += scriptKey(12, "Escape") + scriptShot(13, shots + "leave.bmp") + scriptKey(13.5, "N");
    script += scriptShot(14.5, shots + "racing.bmp") + scriptKey(15, "Escape") + scriptKey(16, "Y");
    script += scriptShot(17.5, shots + "menu.bmp");
    // Single Player, Next on the skill and mode screens, then the truck's greyed cover.
    script += scriptKey(18, "Return") + scriptClick(19.5, 600, 466) + scriptClick(21.5, 600, 496);
    script += scriptClick(23.5, 200, 362) + scriptShot(25, shots + "truck.bmp") + scriptKey(25.5, "Return");
    script += scriptKey(27, "Escape") + scriptKey(28, "Escape") + scriptKey(29, "Escape");  // class, mode, skill
    // Multiplayer: the log-in finds no hub, which the form says on its status line, and Log In
    // asks whether to try again. The box comes up once the hub's name fails to resolve, which
    // takes the machine's own time, so the pointer stays where it clicked, over the box's
    // message, away from its buttons: a pointer moved after the click would meet the box or not
    // by how fast that was, and light a button or leave its focus on No.
    script += scriptKey(30.5, "Down") + scriptKey(31, "Return") + scriptShot(34, shots + "unreached.bmp");
    script += scriptClick(34.5, 400, 318) + scriptShot(36, shots + "connect.bmp");
    script += scriptKey(36.5, "N") + scriptKey(38, "Escape") + scriptKey(39.5, "Escape") + scriptKey(40.5, "Y");
    script += "120 close\n";  // after the wait: only the exit question ends the game in time
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    const std::pair<const char*, const char*> dialogs[] = {
        {"leave", "dialog_leave_race"}, {"truck", "dialog_truck_refused"}, {"connect", "dialog_connect_failed"}};
    for (const auto& [shot, golden] : dialogs) {
        const VykTest::BmpPixels pixels = VykTest::readBmp(folder.read(std::string(shot) + ".bmp"));
        ASSERT_EQ(pixels.width, 800) << shot;
        EXPECT_EQ(VykTest::compareWithGolden(VykTest::writeBmp(VykTest::boxOf(pixels, kBox[0], kBox[1], kBox[2], kBox[3])), golden,
                                             kTolerance),
                  "")
            << shot;
    }
    // No box over the form before Log In was pressed.
    EXPECT_GT(VykTest::differingPixels(VykTest::readBmp(folder.read("unreached.bmp")), VykTest::readBmp(folder.read("connect.bmp")),
                                       kBox[0], kBox[1], kBox[2], kBox[3]),
              20000);
    // N went on racing: the dialog's box shows the race again; Y left for the main menu.
    const VykTest::BmpPixels leave = VykTest::readBmp(folder.read("leave.bmp"));
    EXPECT_GT(VykTest::differingPixels(leave, VykTest::readBmp(folder.read("racing.bmp")), kBox[0], kBox[1], kBox[2], kBox[3]), 50000);
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("menu.bmp"), "main_menu", kTolerance), "") << "Yes left for the main menu";
}

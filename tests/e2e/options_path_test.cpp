// The options path of the built game, headless: main menu, options, game options (a new player
// name), sound options (DEFAULT), controller settings (a key captured for the throttle), back to
// the main menu and out; then the settings, profile and mapping files the run wrote.
#include "program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using VykTest::ProgramRun;
using VykTest::TemporaryFolder;

namespace {

const std::string kOptionsGame = std::string(VYK_RUN_DIR) + "/velthar";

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

std::string press(double at, const std::string& key) {
    std::ostringstream out;
    out << at << " key " << key << " down\n" << at + 0.1 << " key " << key << " up\n";
    return out.str();
}

// A left click at window pixel x, y (the window is 800 x 600; layouts count y from the bottom).
std::string click(double at, int x, int y) {
    std::ostringstream out;
    out << at << " mouse " << x << " " << y << "\n" << at + 0.1 << " button left down\n" << at + 0.2 << " button left up\n";
    return out.str();
}

} // namespace

TEST(VeltharOptions, RenameSoundDefaultsAndAThrottleKeyReachTheirFiles) {
    OptionsFolder folder;
    std::string script = "0.5 focus\n";
    script += click(1.5, 400, 465);   // main menu: Options
    script += click(2.5, 400, 198);   // options: Game
    script += click(3.5, 480, 135);   // the player name box
    for (int i = 0; i < 8; ++i)       // Backspace the old name away
        script += press(4.0 + 0.3 * i, "Backspace");
    script += press(6.5, "Z") + press(6.8, "O") + press(7.1, "E");  // unshifted: "zoe"
    script += press(7.6, "Return");
    script += press(8.5, "Escape");   // game options stop: the name is stored
    script += click(9.5, 400, 306);   // options: Sound
    script += click(10.5, 240, 498); // sound: DEFAULT
    script += press(11.5, "Escape");
    script += click(12.5, 400, 360);  // options: Controllers
    script += click(13.5, 152, 186);  // controller settings: Throttle
    script += press(14.5, "B");       // the key captured for the throttle
    script += press(16, "Escape");    // the input configuration stops: the mappings are written
    script += press(17, "Escape");    // the options menu stops
    script += press(18, "Escape") + press(19, "Y");  // exit
    script += "300 close\n";  // after the wait: only the exit question ends the game in time
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runProgram(kOptionsGame, folder.path(),
                                               {{"VELTHAR_SCRIPT", folder.path() + "/script.txt"},
                                                {"XDG_RUNTIME_DIR", folder.path()},
                                                {"SDL_VIDEODRIVER", "offscreen"},
                                                {"SDL_AUDIODRIVER", "dummy"},
                                                {"ALSOFT_DRIVERS", "null"},
                                                {"LP_NUM_THREADS", "0"}});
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
    script += click(1.5, 400, 150);   // main menu: Single Player
    script += click(2.5, 400, 306);   // skill level: Professional
    script += press(3.5, "Return");   // NEXT: the level is stored, the game mode opens
    script += press(4.5, "Return");   // game mode NEXT: the vehicle class screen opens
    script += click(5.5, 200, 252);   // vehicle class: Top Fuel Funny Car
    script += press(6.5, "Return");   // NEXT: the class is stored, the player's vehicles open
    script += press(7.5, "Return");   // NEXT: the vehicle is stored, the tracks open
    script += press(8.5, "Escape");   // BACK: the track shown is stored
    script += press(9.5, "Escape") + press(10.5, "Escape");  // vehicles, class
    script += press(11.5, "Escape") + press(12.5, "Escape"); // game mode, skill level
    script += press(13.5, "Escape") + press(14.5, "Y");      // exit
    script += "300 close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runProgram(kOptionsGame, folder.path(),
                                               {{"VELTHAR_SCRIPT", folder.path() + "/script.txt"},
                                                {"XDG_RUNTIME_DIR", folder.path()},
                                                {"SDL_VIDEODRIVER", "offscreen"},
                                                {"SDL_AUDIODRIVER", "dummy"},
                                                {"ALSOFT_DRIVERS", "null"},
                                                {"LP_NUM_THREADS", "0"}});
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

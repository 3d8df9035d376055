// Whole-program runs of the built game, headless, driven by a VELTHAR_SCRIPT file.
#include "platform/process/instance_lock.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"
#include "run_details.h"

#include <gtest/gtest.h>

#include <array>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>
#include <thread>

using VykTest::ProgramRun;
using VykTest::RunningProgram;
using VykTest::TemporaryFolder;

namespace {

// The programs are built into the run folder beside their data.
const std::string kGame = std::string(VYK_RUN_DIR) + "/velthar";

// Each run gets its own lock folder, so runs of the suite never meet each other or a player.
std::map<std::string, std::string> environment(const TemporaryFolder& folder, const std::string& script) {
    return {{"VELTHAR_SCRIPT", folder.path() + "/" + script},
            {"XDG_RUNTIME_DIR", folder.path()},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"ALSOFT_DRIVERS", "null"},
            // Software GL draws on the game's own thread, so the CPU measured is the game's.
            {"LP_NUM_THREADS", "0"},
            // Only the frames just before a screen shot make their pixels.
            {"VELTHAR_SCRIPT_SHOT_FRAMES", "1"}};
}

// A run folder with the default font, without which the game does not start, and the main
// menu's layouts, without which the menu ends the game at once.
class GameFolder : public TemporaryFolder {
public:
    GameFolder() {
        std::filesystem::create_directories(path() + "/Data/Fonts");
        std::filesystem::create_directories(path() + "/Data/Screens");
        for (const char* file : {"Data/Fonts/default.font", "Data/Fonts/default.tga", "Data/Fonts/Faces.txt", "Data/Screens/MainMenu.sdf",
                                 "Data/Screens/GeneralError.sdf", "Data/Screens/GeneralMessage.sdf",
                                 "Data/Screens/MenuBackground.tga"}) {
            std::ifstream in(std::string(VYK_RUN_DIR) + "/" + file, std::ios::binary);
            write(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
};

} // namespace

// Escape on the main menu asks whether to exit; Y answers yes and the game ends with 0 long
// before the script would close it.
TEST(Velthar, EscapeThenYesOnTheMainMenuEndsTheGame) {
    GameFolder folder;
    folder.write("script.txt", "0.5 focus\n1.5 key Escape down\n1.6 key Escape up\n2.5 key Y down\n2.6 key Y up\n"
                               "300 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut) << "the game did not end by itself; the script's close comes after the wait";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
}

// The pointer moved onto the menu's Exit button and clicked reaches the menu's state machine: the
// exit question comes up, and N leaves the game running until the script closes it, Y ends it.
TEST(Velthar, ClickOnTheExitButtonAsksToExit) {
    GameFolder folder;
    // Full screen at 800 x 600: the pointer starts at the top-left corner and moves by the
    // motion; (400, 510) pixels puts it on the Exit button's centre (0.5, 0.15).
    folder.write("script.txt", "0.5 focus\n1.5 mouse 400 510\n2 button left down\n2.1 button left up\n"
                               "3 key Y down\n3.1 key Y up\n300 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut) << "the click did not open the exit question";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
}

// The menu walked by keys alone, as a player without a mouse would: Down and Up move the focus
// (Up from the first button wraps to Exit), Return on Exit asks the exit question with the focus
// on No, so a second Return only returns to the menu; Tab, Up and Space ask again, Right moves to
// Yes and Return ends the game with 0 long before the script's close. The menu after Down is
// compared with its golden image: one press moves the focus one place, however slow the ticks
// (a loaded machine once stretched the tenth of a second into a repeat, and every later key then
// missed). The exit question is shot on the way and compared with its golden image too: title,
// message and both labels over an opaque panel, No highlighted; back on the menu the focus is
// drawn where the keys left it (a menu made sensitive again once drew no focus at all).
TEST(Velthar, KeysAloneWalkTheMenuAndAnswerTheExitQuestion) {
    GameFolder folder;
    auto press = [](double at, const char* key) {
        return std::to_string(at) + " key " + key + " down\n" + std::to_string(at + 0.1) + " key " + key + " up\n";
    };
    folder.write("script.txt", "0.5 focus\n" + press(1.5, "Down") + "2.2 screenshot down.bmp\n" +
                                   press(2.5, "Up") + press(3, "Up") + press(3.5, "Return") + "4.5 screenshot dialog.bmp\n" +
                                   press(5, "Return") + "6 screenshot back.bmp\n" + press(6.5, "Tab") + press(7, "Up") +
                                   press(7.5, "Space") + press(8.5, "Right") + press(9, "Return") + "300 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut) << "Yes did not end the game; the script's close comes after the wait";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("down.bmp"), "main_menu_multiplayer_focused", kTolerance), "")
        << "Down moved the focus from Single Player to Multiplayer, one place";
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("dialog.bmp"), "exit_dialog", kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("back.bmp"), "main_menu_after_no", kTolerance), "")
        << "No returned to the menu with the focus drawn where the keys left it, on Exit";
}

// The main menu as the game opens on it, against a golden image kept as 8 x 8 pixel block means
// (tests/fixtures/e2e/main_menu.blocks); each block may differ by a little in each channel.
TEST(Velthar, MainMenuScreenshotMatchesTheGoldenImage) {
    GameFolder folder;
    folder.write("script.txt", "1.5 screenshot menu.bmp\n2 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    const std::string verdict = VykTest::compareWithGolden(folder.read("menu.bmp"), "main_menu", kTolerance);
    EXPECT_EQ(verdict, "");
}

// A scripted close after four seconds, with focus, a repaint and a mode switch on the way, ends
// the game with exit code 0. Whether the loop sleeps between ticks is judged in process by the
// game's own tests, which can tell the loop's time from the frames' drawing.
TEST(Velthar, ScriptedCloseAfterFourSecondsEndsWithZero) {
    GameFolder folder;
    folder.write("script.txt", "# close the window after four seconds\n0.5 focus\n1 paint\n1.5 alt-enter\n4 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_GE(run.seconds, 4.0);
}

// The game clears and presents through the OpenGL renderer every tick and draws the main menu
// over the whole screen; a scripted screen shot of the back buffer shows the menu's background
// picture in its corners: in a 16-bit mode the night sky at the top reads back as red 8, green 8,
// blue 24, the dark ground at the bottom as 8, 16, 16.
TEST(Velthar, ScriptedScreenshotShowsTheMainMenuBackground) {
    GameFolder folder;
    folder.write("script.txt", "0.5 screenshot shot.bmp\n1 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::string shot = folder.read("shot.bmp");
    ASSERT_GT(shot.size(), 54u + 3u) << "no screen shot written";
    EXPECT_EQ(shot.substr(0, 2), "BM");
    auto word = [&shot](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(shot[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(shot[at + 1])) << 8;
    };
    const unsigned width = word(18), height = word(22);
    EXPECT_TRUE((width == 800 && height == 600) || (width == 640 && height == 480)) << width << " x " << height;
    EXPECT_EQ(word(28), 24u) << "bits per pixel";
    EXPECT_EQ(shot.size(), 54u + ((width * 3 + 3) / 4 * 4) * height);
    // The file's rows run bottom-up and its channels blue, green, red.
    const std::pair<std::size_t, std::array<int, 3>> corners[] = {{54, {16, 16, 8}}, {shot.size() - 3, {24, 8, 8}}};
    for (const auto& [at, blueGreenRed] : corners) {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(static_cast<unsigned char>(shot[at + channel]), blueGreenRed[std::size_t(channel)], 6)
                << "channel " << channel << " at " << at;
    }
}

// Alt+Enter switches from the full-screen fallback mode to the windowed mode and back; each
// screen shot has the size of the mode in effect. A screen shot due together with the switch
// is taken after it: the script's order holds however late the loop gets to it.
TEST(Velthar, AltEnterSwitchesToTheWindowedModeAndBack) {
    GameFolder folder;
    folder.write("script.txt", "0.5 screenshot a.bmp\n1 alt-enter\n1 screenshot b.bmp\n1.5 alt-enter\n"
                               "1.5 screenshot c.bmp\n2 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    auto size = [&folder](const char* name) {
        const std::string shot = folder.read(name);
        if (shot.size() < 54)
            return std::string("none");
        auto word = [&shot](std::size_t at) {
            return static_cast<unsigned>(static_cast<unsigned char>(shot[at])) |
                   static_cast<unsigned>(static_cast<unsigned char>(shot[at + 1])) << 8;
        };
        return std::to_string(word(18)) + " x " + std::to_string(word(22));
    };
    EXPECT_EQ(size("a.bmp"), "800 x 600") << "full screen: the first fallback";
    EXPECT_EQ(size("b.bmp"), "640 x 480") << "windowed: the default windowed mode";
    EXPECT_EQ(size("c.bmp"), "800 x 600") << "back to full screen";
}

// The run folder as ./run leaves it: the sample profile and data load without a word.
TEST(Velthar, SampleDataStartsQuietlyFromTheRunFolderAndTakesKeys) {
    const VykTest::LinkedRunFolder folder;
    folder.write("script.txt", "0.5 focus\n1 key Down down\n1.1 key Down up\n2 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
}

TEST(Velthar, UnreadableProfileIsLoggedAndTheGameRunsOnTheFallbackModes) {
    GameFolder folder;
    std::system(("mkdir -p '" + folder.path() + "/userdata/profile'").c_str());
    folder.write("userdata/profile/settings.cfg", "VideoSystem = {\n");
    folder.write("script.txt", "1 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.rfind("Profile userdata\\profile\\settings.cfg ignored: ", 0), 0u)
        << run.standardError;
}

// A profile that does not parse is told over the main menu as it comes up, and the player's
// Return on the note's OK gives the menu back: the menu beneath took the keys while the note
// showed, so that Return also pressed Single Player and the skill screen opened over the note.
TEST(Velthar, ADamagedProfileIsToldOverTheMenuAndItsOkGivesTheMenuBack) {
    const VykTest::LinkedRunFolder folder;
    std::filesystem::create_directories(folder.path() + "/userdata/profile");
    folder.write("userdata/profile/settings.cfg", "VideoSystem = {\n");
    const std::string shots = folder.path() + "/";
    folder.write("script.txt", "0.5 focus\n2 screenshot " + shots + "note.bmp\n2.5 key Return down\n2.6 key Return up\n"
                               "3.5 screenshot " + shots + "menu.bmp\n5 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    const VykTest::BmpPixels note = VykTest::readBmp(folder.read("note.bmp"));
    ASSERT_EQ(note.width, 800) << "no shot of the note";
    EXPECT_EQ(VykTest::compareWithGolden(VykTest::writeBmp(VykTest::boxOf(note, 160, 180, 640, 420)), "dialog_damaged_settings",
                                         kTolerance),
              "");
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("menu.bmp"), "main_menu", kTolerance), "") << "OK gave the menu back";
}

TEST(Velthar, SecondInstanceEndsWithMinusTwoAndTheMessage) {
    GameFolder folder;
    folder.write("first.txt", "# runs until the test closes it\n");
    folder.write("second.txt", "0.1 close\n");
    RunningProgram first(kGame, folder.path(), environment(folder, "first.txt"));
    // Wait until the first runs its loop, having taken the name on its way (start-up is slow
    // under the sanitizers), for as long as it runs.
    while (first.running() && !first.looping())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    {
        VykPlatform::InstanceLock probe;
        EXPECT_EQ(probe.acquire("VORNX"), VykPlatform::InstanceLock::Result::AlreadyRunning);
    }
    unsetenv("XDG_RUNTIME_DIR");
    const ProgramRun second = VykTest::runProgram(kGame, folder.path(), environment(folder, "second.txt"));
    EXPECT_EQ(second.exitCode, 254);  // -2
    EXPECT_EQ(second.standardError,
              "Velthar: A version of the game is currently in use.  Request for multiple instance is denied.\n");
    // SIGTERM reaches the game as its window's close.
    first.signal(SIGTERM);
    const ProgramRun firstRun = first.finish();
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.standardError;
}

TEST(Velthar, ErrorDuringStartUpIsLoggedAndQuibbShowsTheMessage) {
    GameFolder folder;
    folder.write("script.txt", "0.5 focus\n1 jump\n");
    std::system(("mkdir -p '" + folder.path() + "/logs'").c_str());
    folder.write("quibb.ini", "[quibb]\ncaption=Test run\nmessage=The game stopped.\\nSee the log.\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 255);  // -1
    // The title comes from the run folder's Race.ini: the game's name, as quibb.ini has it.
    EXPECT_EQ(folder.read("logs/exceptions.txt"),
              "Velthar v1.0 (Build 365) Dec  4 2003\n"
              "Win32ApplicationImplementation::Win32ApplicationImplementation: VELTHAR_SCRIPT \"" +
                  folder.path() + "/script.txt\" line 2: unknown event \"jump\"\n\n");
    // quibb, started from the game's folder, read ./quibb.ini and, without a display, wrote it here.
    EXPECT_EQ(run.standardError, "Test run: The game stopped.\nSee the log.\n");
}

// A bad or missing main-menu layout, or a data.zip cut inside the member that holds it, once
// ended the game after a moment with exit 0 and nothing logged: each takes the start-up error
// path (the log, quibb, exit -1), and the archive's damage is logged on standard error too.
TEST(Velthar, BadMainMenuLayoutOrCutArchiveEndsWithTheErrorPath) {
    // A stored ZIP member whose local header claims more data than the file holds.
    auto cutArchive = [](const std::string& name, const std::string& data) {
        std::string b;
        auto u16 = [&](unsigned v) { b += char(v & 0xFF), b += char(v >> 8); };
        auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
        u32(0x04034B50), u16(10), u16(0), u16(0), u16(0), u16(0), u32(0);
        u32(unsigned(data.size()) + 1000), u32(unsigned(data.size()) + 1000);
        u16(unsigned(name.size())), u16(0);
        return b + name + data;
    };
    struct Case {
        const char* what;
        std::function<void(GameFolder&)> damage;
        const char* logged;
    } cases[] = {
        {"missing layout", [](GameFolder& f) { std::filesystem::remove(f.path() + "/Data/Screens/MainMenu.sdf"); },
         "Screen layout not found: "},
        {"layout that does not parse", [](GameFolder& f) { f.write("Data/Screens/MainMenu.sdf", "Screen = {\n\x01\x02"); },
         "File: data\\screens\\mainmenu.sdf"},
        {"archive cut inside the layout",
         [&](GameFolder& f) {
             std::filesystem::remove(f.path() + "/Data/Screens/MainMenu.sdf");
             f.write("data.zip", cutArchive("Data/Screens/MainMenu.sdf", "Screen = {"));
         },
         "data.zip: Archive truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        c.damage(folder);
        folder.write("script.txt", "3 close\n");
        std::system(("mkdir -p '" + folder.path() + "/logs'").c_str());
        folder.write("quibb.ini", "[quibb]\ncaption=Q\nmessage=M\n");
        const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
        EXPECT_EQ(run.exitCode, 255);
        const std::string log = folder.read("logs/exceptions.txt") + run.standardError;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(run.standardError.find("Q: M\n"), std::string::npos) << run.standardError;
    }
}

TEST(Velthar, ErrorWithoutALogsFolderStillStartsQuibb) {
    GameFolder folder;
    folder.write("script.txt", "x close\n");
    folder.write("quibb.ini", "[quibb]\ncaption=Q\nmessage=M\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.standardError, "Q: M\n");
}

TEST(Velthar, FirstRunWritesTheDefaultSettingsFilesAndTheNextStartReadsThem) {
    GameFolder folder;
    folder.write("script.txt", "1 close\n");
    const ProgramRun first = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    ASSERT_EQ(first.exitCode, 0) << first.standardError;
    EXPECT_NE(folder.read("Userdata/Settings/Game.set").find("<SHOWTREE>1</SHOWTREE>"), std::string::npos);
    EXPECT_NE(folder.read("Userdata/Settings/Sound.set").find("<HIGHQUALITY>1</HIGHQUALITY>"), std::string::npos);
    EXPECT_NE(folder.read("Userdata/Settings/Video.set").find("<CARDETAIL>Medium</CARDETAIL>"), std::string::npos);

    // The player's choices survive the next start and its shutdown.
    folder.write("Userdata/Settings/Game.set", "<GAMESETTINGS><SHOWTREE>0</SHOWTREE></GAMESETTINGS>");
    folder.write("Userdata/Settings/Video.set", "<VIDEOSETTINGS><CARDETAIL>Ultra</CARDETAIL></VIDEOSETTINGS>");
    const ProgramRun second = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    ASSERT_EQ(second.exitCode, 0) << second.standardError;
    EXPECT_NE(folder.read("Userdata/Settings/Game.set").find("<SHOWTREE>0</SHOWTREE>"), std::string::npos);
    EXPECT_NE(folder.read("Userdata/Settings/Game.set").find("<SHOWGAUGE>1</SHOWGAUGE>"), std::string::npos);
    EXPECT_NE(folder.read("Userdata/Settings/Video.set").find("<CARDETAIL>Ultra</CARDETAIL>"), std::string::npos)
        << "video settings are written at shutdown too";
}

namespace {

// The root mean square of the 16-bit samples of a WAV file's data chunk; -1 when unreadable.
double waveLoudness(const std::string& bytes) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = static_cast<std::uint8_t>(bytes[at + 4]) | static_cast<std::uint8_t>(bytes[at + 5]) << 8 |
                                     static_cast<std::uint8_t>(bytes[at + 6]) << 16 |
                                     static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 7])) << 24;
        if (bytes.compare(at, 4, "data") == 0) {
            const std::size_t end = std::min(bytes.size(), at + 8 + static_cast<std::size_t>(length));
            double sum = 0.0;
            std::size_t count = 0;
            for (std::size_t i = at + 8; i + 1 < end; i += 2, ++count) {
                const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                              static_cast<std::uint8_t>(bytes[i + 1]) << 8);
                sum += static_cast<double>(sample) * sample;
            }
            return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : -1.0;
        }
        at += 8 + length;
    }
    return -1.0;
}

} // namespace

// What the player hears, written by OpenAL's wave driver: the music playlist plays from the
// main menu on.
TEST(Velthar, PlaylistIsHeardThroughTheWaveDriver) {
    const VykTest::LinkedRunFolder folder;
    folder.write("script.txt", "0.5 focus\n3 close\n");
    folder.write("alsoft.conf", "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n[wave]\nfile=" +
                                    folder.path() + "/heard.wav\n");
    auto env = environment(folder, "script.txt");
    env["ALSOFT_DRIVERS"] = "wave";
    env["ALSOFT_CONF"] = folder.path() + "/alsoft.conf";
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), env);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::string heard = folder.read("heard.wav");
    ASSERT_GT(heard.size(), 44u) << "the wave driver wrote nothing";
    EXPECT_GT(waveLoudness(heard), 100.0) << "silence";
}

TEST(Velthar, RunWithoutTheDefaultFontStopsWithItsError) {
    TemporaryFolder folder;
    folder.write("script.txt", "1 close\n");
    std::system(("mkdir -p '" + folder.path() + "/logs'").c_str());
    folder.write("quibb.ini", "[quibb]\ncaption=Q\nmessage=M\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(folder.read("logs/exceptions.txt").find("FontServer::FontServer: Default.font not found!"),
              std::string::npos)
        << folder.read("logs/exceptions.txt");
}

// A test run opened by the script, as a player reaches it: the loading screen builds the track,
// the physics and the player's car, first gear and the throttle take the car down the strip
// under the strip HUD, the brake brings it to rest, the results' button bar comes up and its
// Exit button returns to the main menu, all without an error.
TEST(Velthar, ScriptedTestRunDrivesTheCarDownTheStripAndExitsToTheMenu) {
    GameFolder folder;
    // Its own run folder: whole-game runs of other tests write their own slips and telemetry.
    const VykTest::LinkedRunFolder runFolder;
    const std::string shots = folder.path() + "/";
    // Exit is the bar's fourth button, centred at (0.7175, 0.28) of the 800 x 600 screen.
    folder.write("script.txt", "0.5 focus\n0.8 screenshot " + shots + "menu.bmp\n1 start DragRaceUseCase\n"
                               "7 key A down\n7.1 key A up\n7.5 key Up down\n10 screenshot " + shots + "strip.bmp\n"
                               "12 key Up up\n12.5 key Down down\n22 screenshot " + shots + "results.bmp\n23 key Down up\n"
                               "23.5 mouse 574 432\n23.7 button left down\n23.8 button left up\n"
                               "24.2 screenshot " + shots + "asked.bmp\n24.5 key Y down\n24.6 key Y up\n"
                               "25.5 screenshot " + shots + "back.bmp\n26 close\n");
    // The game runs in the content folder and appends each finished run's slip to its run log.
    const std::filesystem::path slipLog = std::filesystem::path(runFolder.path()) / "logs" / "TimeSlip.txt";
    std::error_code noLog;
    const std::uintmax_t logged = std::filesystem::exists(slipLog) ? std::filesystem::file_size(slipLog, noLog) : 0;
    // The player's telemetry is written when the race ends, to the logs folder under the name
    // race control gives the player's car; a file of an earlier run must not pass for it.
    const std::filesystem::path telemetry = std::filesystem::path(runFolder.path()) / "logs" / "TM_User.tmf";
    const bool earlierTelemetry = std::filesystem::exists(telemetry);
    std::filesystem::file_time_type earlierTime{};
    if (earlierTelemetry)
        earlierTime = std::filesystem::last_write_time(telemetry, noLog);
    const auto started = std::filesystem::file_time_type::clock::now();
    const ProgramRun run = VykTest::runProgram(kGame, runFolder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    const std::string menu = folder.read("menu.bmp");
    const std::string strip = folder.read("strip.bmp");
    ASSERT_FALSE(strip.empty());
    EXPECT_NE(menu, strip) << "the race replaced the menu";
    // The chase camera follows the player's car, drawn in the race scene: its red paint shows in
    // the bottom centre of the view (a car missing from the scene left the grey strip there).
    const VykTest::BmpPixels shot = VykTest::readBmp(strip);
    ASSERT_EQ(shot.width, 800);
    int red = 0;
    for (int y = shot.height / 2; y < shot.height; y += 2)
        for (int x = 250; x < 550; x += 2) {
            const unsigned char* p = shot.at(x, y);
            red += p[0] > 140 && p[1] < 80 && p[2] < 80;
        }
    EXPECT_GT(red, 500) << "the player's red car in the bottom centre";
    EXPECT_NE(folder.read("results.bmp"), strip) << "the results' bar came up";
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("back.bmp"), "main_menu", kTolerance), "")
        << "Exit returned to the main menu";
    std::ifstream log(slipLog);
    ASSERT_TRUE(log) << "the run's slip went to " << slipLog;
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_GT(text.size(), logged);
    const std::string slip = text.substr(logged);
    EXPECT_NE(slip.find("\nElapsed Time (E/T):   "), std::string::npos) << slip;
    EXPECT_EQ(slip.find("Elapsed Time (E/T):   INVALID"), std::string::npos) << "the run reached the finish: " << slip;
    EXPECT_EQ(slip.find("Speed (MPH):          INVALID"), std::string::npos) << slip;
    EXPECT_NE(slip.find("----------------------------------------\n"), std::string::npos) << slip;

    // The run's telemetry: the player's file, written by this run, with its run details naming
    // the player and holding the run's times.
    ASSERT_TRUE(std::filesystem::exists(telemetry)) << "no logs/TM_User.tmf in " << runFolder.path();
    const auto written = std::filesystem::last_write_time(telemetry);
    EXPECT_TRUE(!earlierTelemetry || written > earlierTime) << telemetry << " is an earlier run's";
    EXPECT_GE(written, started - std::chrono::seconds(2)) << telemetry << " is an earlier run's";
    std::ifstream tmf(telemetry, std::ios::binary);
    const std::string tmfBytes((std::istreambuf_iterator<char>(tmf)), std::istreambuf_iterator<char>());
    const std::string driver = VykTest::runDetail(tmfBytes, "Driver");
    EXPECT_NE(driver, "Empty") << "the run details name the player";
    EXPECT_NE(driver, "(missing)");
    const std::string elapsed = VykTest::runDetail(tmfBytes, "Time_ET");
    EXPECT_GT(std::atof(elapsed.c_str()), 0.0) << "the run's elapsed time in the run details: " << elapsed;
    EXPECT_GT(std::atof(VykTest::runDetail(tmfBytes, "Time_60").c_str()), 0.0);
    EXPECT_GT(std::atof(VykTest::runDetail(tmfBytes, "Time_MPH").c_str()), 0.0);
    // The converter reads it as the tool hand-off runs it: from the tool folder, the file given
    // relative to it, the run files written under the data root's class folder.
    std::filesystem::create_directories(folder.path() + "/logs");
    std::filesystem::create_directories(folder.path() + "/Korvex");
    const std::string dataRoot = folder.path() + "/KorvexData/";
    std::filesystem::create_directories(dataRoot + "Tarnwick/ProStock");
    std::filesystem::copy_file(telemetry, folder.path() + "/logs/TM_User.tmf");
    const std::string converter = std::string(VYK_RUN_DIR) + "/tesmar";
    ASSERT_TRUE(std::filesystem::exists(converter)) << "the converter is built beside the game";
    std::map<std::string, std::string> toolEnvironment{{"VYK_KORVEX_DATA", dataRoot}};
    const ProgramRun tesmar =
        VykTest::runProgram(converter, folder.path() + "/Korvex", toolEnvironment, {"..\\logs\\TM_User.tmf", "ProStock", "5", "3"});
    EXPECT_EQ(tesmar.exitCode, 0) << tesmar.standardError;
    std::error_code noRun;
    EXPECT_GT(std::filesystem::file_size(dataRoot + "Tarnwick/ProStock/ProStock_L000.kvx", noRun), 0u)
        << "the converter wrote the run's first lap: " << tesmar.standardError;
}

// REPLAY on the results' bar plays the run just raced; Escape closes the replay and the results
// come back with their bar, whose Exit returns to the main menu.
TEST(Velthar, ReplayAfterATestRunPlaysTheRunAndComesBackToTheResults) {
    const VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // Replay is the bar's second button, centred at (0.4475, 0.28); Exit its fourth.
    folder.write("script.txt", "0.5 focus\n1 start DragRaceUseCase\n7 key A down\n7.1 key A up\n7.5 key Up down\n"
                               "12 key Up up\n12.5 key Down down\n22 screenshot " + shots + "results.bmp\n23 key Down up\n"
                               "23.5 mouse 358 432\n23.7 button left down\n23.8 button left up\n"
                               "26 screenshot " + shots + "replay.bmp\n26.5 key Escape down\n26.6 key Escape up\n"
                               "28 screenshot " + shots + "returned.bmp\n28.5 mouse 574 432\n28.7 button left down\n"
                               "28.8 button left up\n29.2 key Y down\n29.3 key Y up\n30 screenshot " + shots +
                               "back.bmp\n31 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << folder.read("logs/exceptions.txt") << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    const std::string results = folder.read("results.bmp");
    const std::string replay = folder.read("replay.bmp");
    ASSERT_FALSE(replay.empty());
    EXPECT_NE(replay, results) << "the replay viewer replaced the results";
    EXPECT_NE(folder.read("returned.bmp"), replay) << "Escape left the replay";
    // The results came back drawn in their colours: the timer's yellow text at the top (the
    // replay left it insensitive, drawn in no colour).
    const VykTest::BmpPixels returned = VykTest::readBmp(folder.read("returned.bmp"));
    ASSERT_EQ(returned.width, 800);
    int yellow = 0;
    for (int y = 12; y < 48; ++y)
        for (int x = 336; x < 464; ++x) {
            const unsigned char* p = returned.at(x, y);
            yellow += p[0] > 180 && p[1] > 150 && p[2] < 120;
        }
    EXPECT_GT(yellow, 10) << "the timer's text after the replay";
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("back.bmp"), "main_menu", kTolerance), "")
        << "the returned results' Exit went back to the main menu";
}

TEST(Velthar, EscapeInTheMiddleOfARunLeavesTheRaceForTheMainMenu) {
    // The race's own HUD screen holds Escape; a strip page coming up must not take it away. Escape
    // asks first, and Y leaves.
    const VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    folder.write("script.txt", "0.5 focus\n1 start DragRaceUseCase\n7 key A down\n7.1 key A up\n7.5 key Up down\n"
                               "10 screenshot " + shots + "strip.bmp\n10.5 key Escape down\n10.6 key Escape up\n"
                               "11 key Up up\n11.2 key Y down\n11.3 key Y up\n11.5 mouse 574 432\n13 screenshot " + shots +
                               "back.bmp\n14 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << folder.read("logs/exceptions.txt") << run.standardError;
    ASSERT_FALSE(folder.read("strip.bmp").empty());
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    // Back on the menu, the pointer moved off the buttons: none holds the focus and every one is
    // drawn plain, captions too (Single Player's caption once stayed lit on a plain face).
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("back.bmp"), "main_menu_after_race", kTolerance), "")
        << "Escape on the strip returned to the main menu, with its pointer";
    // No yellow caption among the buttons (window pixels; the yellow title is above them).
    const VykTest::BmpPixels back = VykTest::readBmp(folder.read("back.bmp"));
    ASSERT_EQ(back.width, 800);
    const auto yellow = [](const unsigned char* p) { return p[0] > 180 && p[1] > 150 && p[2] < 120; };
    EXPECT_EQ(VykTest::countPixels(back, 280, 130, 520, 530, yellow), 0) << "a caption lit with no button focused";
}

namespace {

// The 16-bit kind of a replay packet's name: h = (h >> 12) ^ (c + 8h) over its signed bytes.
std::uint16_t replayKind(const std::string& name) {
    std::uint32_t h = 0;
    for (char byte : name)
        h = ((h >> 12) ^ std::uint32_t(std::int32_t(static_cast<signed char>(byte)) + 8 * std::int32_t(h))) & 0xFFFFu;
    return std::uint16_t(h);
}

template <class T>
void putLittleEndian(std::string& out, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

// A packet header: time, kind, source, whole size.
std::string replayPacketHeader(std::uint32_t time, const std::string& kind, std::int32_t size) {
    std::string out;
    putLittleEndian(out, time);
    putLittleEndian(out, replayKind(kind));
    putLittleEndian(out, std::int32_t(1));
    putLittleEndian(out, size);
    return out;
}

// A race car's recording, laid out field by field: the time offset (22 bytes) and positional
// packets (286 bytes, one every 1/60 s) of a car at x feet across the strip from y0 down it,
// rolling `step` feet a packet (2: 100 ft/s in third gear; 0: standing).
std::string recordedRun(int packets, float x = 0.0f, float y0 = 0.0f, float step = 2.0f) {
    std::string out = replayPacketHeader(0, "TimeOffsetPacket", 22);
    putLittleEndian(out, 50000.0);  // base time in ticks
    for (int i = 0; i < packets; ++i) {
        out += replayPacketHeader(std::uint32_t(i * 166), "PositionalPacket", 286);
        const float state[21] = {x, y0 + step * float(i), 0.5f, 0.0f, 50.0f * step, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 5000.0f, 1.0f, 0.0f};  // position, velocity, ..., rpm, throttle, brake
        for (float v : state)
            putLittleEndian(out, v);
        putLittleEndian(out, std::int32_t(3));
        out += std::string("\1\1\1\1\1\1\1\1\1\1\1\0", 12);  // running, intact, supercharger, cylinders, chute in
        putLittleEndian(out, 0.0f);                         // damage
        putLittleEndian(out, 1.2f);                         // drive tire radius
        for (int wheel = 0; wheel < 4; ++wheel)
            for (float v : {0.0f, 0.0f, 500.0f, 0.0f, 0.0f, 1.2f, 0.0f, 1.1f})
                putLittleEndian(out, v);
        putLittleEndian(out, std::uint32_t(0));
        out += std::string(32, '\0');
    }
    return out;
}

} // namespace

// A replay a player saved, opened from the main menu: VIEW REPLAY opens the load dialog, the
// replay listed there loads its track and its car and plays under the viewer's button bar, and
// Escape returns to the main menu.
TEST(Velthar, AReplayIsLoadedFromTheMainMenuPlayedAndLeftWithEscape) {
    const VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    const std::filesystem::path replays = std::filesystem::path(folder.path()) / "userdata" / "Replay";
    std::filesystem::create_directories(replays);
    const std::string name = "E2E Replay";
    const auto writeFile = [&](const std::string& suffix, const std::string& bytes) {
        std::ofstream(replays / (name + ".rpl" + suffix), std::ios::binary) << bytes;
    };
    // The header game file: magic, version, eight blanks, the text padded to whole 8-byte blocks.
    std::string text = "Harbor Flats\n0\n0\n5F91383B-0308-4b1b-B451-CEEEF14982AD\n301\n0\n";
    text += std::string(8 - text.size() % 8, '\0');
    writeFile("", "REPL0117        " + text);
    writeFile("t", "");
    writeFile("1", recordedRun(300));
    writeFile("2", "");
    // VIEW REPLAY at (400, 375), the listed replay at (380, 135), Load at (180, 486).
    folder.write("script.txt", "0.5 focus\n1 screenshot " + shots + "menu.bmp\n1.5 mouse 400 375\n2 button left down\n"
                               "2.1 button left up\n3 screenshot " + shots + "dialog.bmp\n3.5 mouse 380 135\n"
                               "4 button left down\n4.1 button left up\n4.5 mouse 180 486\n5 button left down\n"
                               "5.1 button left up\n9 screenshot " + shots + "replay.bmp\n10 key Escape down\n"
                               "10.1 key Escape up\n12 screenshot " + shots + "back.bmp\n13 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;
    const std::string dialog = folder.read("dialog.bmp");
    const std::string replay = folder.read("replay.bmp");
    ASSERT_FALSE(replay.empty());
    // Where the dialog's list stood (rows 150 to 350 of 600), the track scene is drawn instead.
    const auto pixel = [](const std::string& bmp, int x, int y) {
        std::int32_t offset = 0, width = 0, height = 0;
        std::uint16_t bits = 0;
        std::memcpy(&offset, bmp.data() + 10, 4);
        std::memcpy(&width, bmp.data() + 18, 4);
        std::memcpy(&height, bmp.data() + 22, 4);
        std::memcpy(&bits, bmp.data() + 28, 2);
        const int bytes = bits / 8, row = (width * bytes + 3) / 4 * 4;
        const int line = height > 0 ? height - 1 - y : y;
        const std::size_t at = std::size_t(offset) + std::size_t(line) * std::size_t(row) + std::size_t(x * bytes);
        return std::array<int, 3>{std::uint8_t(bmp[at]), std::uint8_t(bmp[at + 1]), std::uint8_t(bmp[at + 2])};
    };
    ASSERT_GT(dialog.size(), 54u);
    int changed = 0, checked = 0;
    for (int y = 150; y < 350; y += 10)
        for (int x = 150; x < 650; x += 10, ++checked) {
            const auto a = pixel(dialog, x, y), b = pixel(replay, x, y);
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
        }
    // Most points change; the strip's dark asphalt under the haze matches the dialog's dark panel
    // at some of them, so not all do. A dialog left over the scene changes almost none.
    EXPECT_GT(changed, checked * 3 / 4) << "the replay's scene replaced the dialog";
    EXPECT_NE(replay, folder.read("menu.bmp"));
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("back.bmp"), "main_menu_after_replay", kTolerance), "")
        << "Escape returned to the main menu, View Replay still focused from its click";
}

// A replay whose part holds fewer records than its header counts (a set left by a kill between
// an older save's renames) is refused from the menu with the reason under the dialog's message,
// and written to the log; the dialog stays open. (It used to play without that car, and a refusal
// left the dialog open with nothing said.)
TEST(Velthar, ARefusedReplaySaysWhyUnderTheLoadError) {
    const VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    const std::filesystem::path replays = std::filesystem::path(folder.path()) / "userdata" / "Replay";
    std::filesystem::create_directories(replays);
    const auto writeFile = [&](const std::string& suffix, const std::string& bytes) {
        std::ofstream(replays / ("Mixed.rpl" + suffix), std::ios::binary) << bytes;
    };
    // The time offset and 300 positions are 301 records; the header counts 302.
    std::string text = "Harbor Flats\n0\n0\n5F91383B-0308-4b1b-B451-CEEEF14982AD\n302\n0\n";
    text += std::string(8 - text.size() % 8, '\0');
    writeFile("", "REPL0117        " + text);
    writeFile("t", "");
    writeFile("1", recordedRun(300));
    writeFile("2", "");
    // VIEW REPLAY at (400, 375), the listed replay at (380, 135), Load at (180, 486).
    folder.write("script.txt", "0.5 focus\n1.5 mouse 400 375\n2 button left down\n2.1 button left up\n"
                               "3.5 mouse 380 135\n4 button left down\n4.1 button left up\n4.5 mouse 180 486\n"
                               "5 button left down\n5.1 button left up\n7 screenshot " + shots + "refused.bmp\n8 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("Replay Mixed.rpl not loaded: Replay part Mixed.rpl1 does not match its header"),
              std::string::npos) << run.standardError;
    ASSERT_FALSE(folder.read("refused.bmp").empty());
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("refused.bmp"), "load_replay_refused", kTolerance), "")
        << "LOAD ERROR, Unable to load Replay file, and the reason under it";
}

// A replay opened first thing after the game starts, before any race built a light tree: its
// tree's lamps play with its car. The car stands staged in the left lane, the pre-stage and stage
// lamps of both lanes light at 0.1 s and the greens at 1 s; the near chase camera behind the
// car sees the tree ahead at its right. (The tree's records were known to the replay reader only
// once a tree had been built, so such a replay lost its lamps and played a dark tree.)
TEST(Velthar, AReplayOpenedBeforeAnyRaceLightsItsTree) {
    const VykTest::LinkedRunFolder folder;
    const std::filesystem::path replays = std::filesystem::path(folder.path()) / "userdata" / "Replay";
    std::filesystem::create_directories(replays);
    // Lamp records: header, then lane, lamp (0 pre-stage, 1 stage, 5 green) and state.
    std::string tree;
    int lampCount = 0;
    for (const auto& [time, lamp] : {std::pair{1000u, 0}, {1000u, 1}, {10000u, 5}})
        for (std::int32_t lane : {0, 1}) {
            tree += replayPacketHeader(time, "LightEventPacket", 23);
            putLittleEndian(tree, lane);
            putLittleEndian(tree, std::int32_t(lamp));
            tree += '\1';
            ++lampCount;
        }
    std::string text = "Harbor Flats\n0\n" + std::to_string(lampCount) + "\n5F91383B-0308-4b1b-B451-CEEEF14982AD\n301\n0\n";
    text += std::string(8 - text.size() % 8, '\0');
    std::ofstream(replays / "Staged.rpl", std::ios::binary) << "REPL0117        " + text;
    std::ofstream(replays / "Staged.rplt", std::ios::binary) << tree;
    std::ofstream(replays / "Staged.rpl1", std::ios::binary) << recordedRun(300, -14.5f, -4.5f, 0.0f);
    // VIEW REPLAY, the replay, Load; the shot three seconds into the playback.
    folder.write("script.txt", "0.5 focus\n1.5 mouse 400 375\n2 button left down\n2.1 button left up\n3.5 mouse 380 135\n"
                               "4 button left down\n4.1 button left up\n4.5 mouse 180 486\n5 button left down\n"
                               "5.1 button left up\n8 screenshot " + folder.path() + "/tree.bmp\n9 close\n");
    const ProgramRun run = VykTest::runProgram(kGame, folder.path(), environment(folder, "script.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const VykTest::BmpPixels shot = VykTest::readBmp(folder.read("tree.bmp"));
    ASSERT_EQ(shot.width, 800);
    const auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] > 90 && p[2] < 210; };
    const auto green = [](const unsigned char* p) { return p[1] > 170 && p[0] < 140 && p[2] < 140; };
    EXPECT_GT(VykTest::countPixels(shot, 400, 0, 800, 300, yellow), 60) << "the pre-stage and stage lamps";
    EXPECT_GT(VykTest::countPixels(shot, 400, 0, 800, 300, green), 100) << "the green lamps";
}

namespace {

// A run folder as LinkedRunFolder makes it, but with its own copy of the content, to damage.
class DamagedRunFolder : public VykTest::LinkedRunFolder {
public:
    DamagedRunFolder() {
        namespace fs = std::filesystem;
        fs::remove(fs::path(path()) / "Data");
        fs::copy(fs::path(VYK_RUN_DIR) / "Data", fs::path(path()) / "Data", fs::copy_options::recursive);
    }
    void cutInHalf(const std::string& name) const {
        const std::string bytes = read(name);
        write(name, bytes.substr(0, bytes.size() / 2));
    }
    void remove(const std::string& name) const { std::filesystem::remove(std::filesystem::path(path()) / name); }
    // The file with its one `written` text changed to `damaged`.
    void change(const std::string& name, const std::string& written, const std::string& damaged) const {
        std::string bytes = read(name);
        const std::size_t at = bytes.find(written);
        if (at != std::string::npos)
            bytes.replace(at, written.size(), damaged);
        write(name, bytes);
    }
};

// A true-colour TGA header claiming size x size pixels, followed by a few bytes of them.
std::string lyingTga(unsigned size) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = bytes[14] = char(size & 0xFF);
    bytes[13] = bytes[15] = char(size >> 8);
    bytes[16] = 24;
    return bytes + std::string(12, '\x40');
}

} // namespace

// An error that ends the game once its sound device plays (here the computer drivers' file is
// damaged, read while the game starts with its device open) ends with the error's code: an audio
// device left open at the process's end made the sound library's clean-up abort it (134).
TEST(Velthar, AnErrorAfterTheSoundDeviceOpenedEndsWithTheErrorsCode) {
    GameFolder folder;
    const DamagedRunFolder run;
    run.write("Data/Ai/AiPers.aip", run.read("Data/Ai/AiPers.aip").substr(0, 40));
    run.write("alsoft.conf", "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n[wave]\nfile=" +
                                 folder.path() + "/heard.wav\n");
    folder.write("script.txt", "0.5 focus\n1 start DragRaceUseCase\n6 close\n");
    auto env = environment(folder, "script.txt");
    env["ALSOFT_DRIVERS"] = "wave";
    env["ALSOFT_CONF"] = run.path() + "/alsoft.conf";
    const ProgramRun result = VykTest::runProgram(kGame, run.path(), env);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 255) << result.standardError;
    EXPECT_EQ(result.standardError.find("not closed"), std::string::npos) << result.standardError;
    EXPECT_FALSE(folder.read("heard.wav").empty()) << "the device was open when the error came";
}

// Damaged or missing content once raced without a word: a car without its rear tires that never
// moved, a car without its body or cockpit, a car body or road texture whose header lies (drawn
// unpainted), a cut track file or a removed one raced on other scenery, a garbage pit layout, and
// a damaged car file called missing, a car file with a dynamics model of 7, numbers no car can
// be (a torque fall-off of 0, a gear without teeth, a dry mass of 1e30) and tire files with a
// grip of "nan" or a stiffness of -1. Each refuses the test run with a
// message naming the file and what is wrong (logged, and shown to the player over the menu),
// and the game goes on: no slip is written and the game ends with 0 when the script closes it.
TEST(Velthar, DamagedContentRefusesTheRaceNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(const DamagedRunFolder&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"rear tire file removed", [](const DamagedRunFolder& f) { f.remove("Data/tires/DragsterRear.tir"); },
         "No tire file tires\\DragsterRear.tir"},
        {"track file cut in half", [](const DamagedRunFolder& f) { f.cutInHalf("Data/Tracks/HarborFlats/HarborFlats.trk"); },
         "No track file for Harbor Flats; Track file Tracks\\HarborFlats\\HarborFlats.trk is damaged: not a whole XML document"},
        {"track file removed", [](const DamagedRunFolder& f) { f.remove("Data/Tracks/HarborFlats/HarborFlats.trk"); },
         "No track file for Harbor Flats"},
        {"pit layout garbage", [](const DamagedRunFolder& f) { f.write("Data/Pits/Detail1_Layout.qmf", std::string(3000, '\x5a')); },
         "Pit layout scene Pits\\Detail1_Layout.qmf is damaged"},
        {"car file cut in half", [](const DamagedRunFolder& f) { f.cutInHalf("Data/cars/Dragster/Dragster.car"); },
         "Car file cars\\Dragster\\Dragster.car is damaged: not a whole XML document"},
        // Numbers the car cannot run on: the game ended with 255 as the race built the car, or
        // mid-run for the tire's.
        {"car file with a dynamics model of 7",
         [](const DamagedRunFolder& f) {
             f.change("Data/cars/Dragster/Dragster.car", "<dynamicsModel>2<", "<dynamicsModel>7<");
         },
         "Car file cars\\Dragster\\Dragster.car is damaged: suspension/dynamicsModel is 7, not one of 0 to 4"},
        {"rear tire file with a grip of nan",
         [](const DamagedRunFolder& f) {
             f.change("Data/tires/DragsterRear.tir", "<mu0Star_X_Accel>3.8<", "<mu0Star_X_Accel>nan<");
         },
         "Tire file tires\\DragsterRear.tir is damaged: forceModel/mu0Star_X_Accel is not a finite number: \"nan\""},
        // A torque fall-off of 0 ended the game with "Divide By Zero" as the car left its torque
        // peak; a reverse gear without teeth as the race built the car; a dry mass of 1e30 raced
        // a slip of hundredths of a second at tens of thousands of miles an hour.
        {"car file with no torque fall-off",
         [](const DamagedRunFolder& f) {
             f.change("Data/cars/Dragster/Dragster.car", "<deltaRPM10>2000<", "<deltaRPM10>0<");
         },
         "Car file cars\\Dragster\\Dragster.car is damaged: engine/torqueModel/deltaRPM10 is 0, not within 1 to 30000"},
        {"car file with a reverse gear of no teeth",
         [](const DamagedRunFolder& f) {
             f.change("Data/cars/Dragster/Dragster.car", "<teeth>12 / 36<", "<teeth>0<");
         },
         "Car file cars\\Dragster\\Dragster.car is damaged: driveTrain/transmission/gears/reverseGear/teeth is not two "
         "tooth counts: \"0\""},
        {"car file with a dry mass of 1e30",
         [](const DamagedRunFolder& f) {
             f.change("Data/cars/Dragster/Dragster.car", "<dryMass>2017<", "<dryMass>1e30<");
         },
         "Car file cars\\Dragster\\Dragster.car is damaged: massProperties/dryMass is 1e+30, not within 1000 to 20000"},
        {"rear tire file with a stiffness of -1",
         [](const DamagedRunFolder& f) {
             f.change("Data/tires/DragsterRear.tir", "<stiffness>7000<", "<stiffness>-1<");
         },
         "Tire file tires\\DragsterRear.tir is damaged: stiffness is -1, not within 1 to 1e+06"},
        {"car model cut in half", [](const DamagedRunFolder& f) { f.cutInHalf("Data/cars/Dragster/Dragster.qmf"); },
         "Car model cars\\dragster\\Dragster.qmf is damaged"},
        {"cockpit scene removed", [](const DamagedRunFolder& f) { f.remove("Data/cars/Dragster/DragsterCockpit.qmf"); },
         "No cockpit model cars\\dragster\\DragsterCockpit.qmf"},
        {"body texture claiming 16384 x 16384", [](const DamagedRunFolder& f) { f.write("Data/cars/Dragster/body.tga", lyingTga(16384)); },
         "body.tga is damaged"},
        {"road texture claiming 30000 x 30000", [](const DamagedRunFolder& f) { f.write("Data/Tracks/HarborFlats/road.tga", lyingTga(30000)); },
         "road.tga is damaged"},
        // A field taken out, a number not read whole, "nan" in the track's weather (which ended
        // the race with the engine's torque not a number) and a damaged sector file (a test run
        // with no tree, no slip and nothing said).
        {"car file without its inertia",
         [](const DamagedRunFolder& f) {
             f.change("Data/cars/Dragster/Dragster.car", "<dryMassMomentOfInertia>3500,250,3600</dryMassMomentOfInertia>", "");
         },
         "Car file cars\\Dragster\\Dragster.car is damaged: massProperties/dryMassMomentOfInertia is missing"},
        {"car file with letters after a number",
         [](const DamagedRunFolder& f) { f.change("Data/cars/Dragster/Dragster.car", "<dryMass>2017<", "<dryMass>2017lb<"); },
         "Car file cars\\Dragster\\Dragster.car is damaged: massProperties/dryMass is not a number: \"2017lb\""},
        {"track weather of nan",
         [](const DamagedRunFolder& f) { f.change("Data/Tracks/HarborFlats/HarborFlats.trk", "<airTemp>78<", "<airTemp>nan<"); },
         "Track file Tracks\\HarborFlats\\HarborFlats.trk is damaged: weather/nominalWeather/airTemp is not a finite "
         "number: \"nan\""},
        {"sector file cut in half", [](const DamagedRunFolder& f) { f.cutInHalf("Data/Tracks/HarborFlats/HarborFlats.sec"); },
         "HarborFlats.sec is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        const DamagedRunFolder run;
        c.damage(run);
        folder.write("script.txt", "0.5 focus\n1 start DragRaceUseCase\n4 screenshot " + folder.path() + "/refused.bmp\n5 close\n");
        const ProgramRun result = VykTest::runProgram(kGame, run.path(), environment(folder, "script.txt"));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        EXPECT_NE(result.standardError.find(c.said), std::string::npos) << result.standardError;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(run.path()) / "logs" / "TimeSlip.txt")) << "no race was run";
        EXPECT_FALSE(folder.read("refused.bmp").empty());
        // Kept once the box is closed, with the field, as every failure told to the player is.
        const std::string kept = run.read("logs/errors.txt");
        EXPECT_NE(kept.find("LOAD ERROR"), std::string::npos) << kept;
        EXPECT_NE(kept.find(c.said), std::string::npos) << kept;
    }
}

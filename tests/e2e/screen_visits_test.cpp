// A screen visited again meets nothing its last visit left behind, headless from the main menu: a
// click in a save dialog's name box after a save by Return only gives the box the keys; the log-in
// form comes back alive after CONNECT FAILED and No; Escape in the replay viewer's load dialog
// (O, load another) goes back to the replay playing, not to the main menu.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

using VykTest::BmpPixels;
using VykTest::ProgramRun;
using VykTest::scriptClick;
using VykTest::scriptKey;
using VykTest::scriptShot;

namespace {

constexpr std::size_t kSettingsBlock = 102400;  // bytes of settings text and zeros before the season

// A saved game of a Test Run at novice skill with an empty season, framed as the store frames it.
std::string savedTestRun() {
    const std::string settings = "<SETTINGS>\n<SKILL>novice</SKILL>\n<MODE>Test Run</MODE>\n<CLASS>Pro Stock Car</CLASS>\n"
                                 "<TRACK>Harbor Flats</TRACK>\n<NAME>Visitor</NAME>\n</SETTINGS>\n";
    std::string season;
    for (int value : {2, 0, 0, 0, 0})  // skill, competitors, slip tables, events, current event
        season += std::string(1, char(value)) + std::string(3, '\0');
    std::string body = settings + std::string(kSettingsBlock - settings.size(), '\0') + season;
    body += std::string(8 - body.size() % 8, '\0');
    return "VSFF0100        " + body;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Light text (every channel above 150) in a box of the shot.
int lightPixels(const BmpPixels& shot, int x0, int y0, int x1, int y1) {
    return VykTest::countPixels(shot, x0, y0, x1, y1, [](const unsigned char* p) { return std::min({p[0], p[1], p[2]}) > 150; });
}

// The main menu's yellow title (VELTHAR) at the top: no dialog or screen over the menu shows it.
bool onMainMenu(const BmpPixels& shot) {
    const auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 140 && p[2] < 110; };
    return shot.width == 800 && VykTest::countPixels(shot, 300, 45, 500, 80, yellow) > 500;
}

// The yellow title of a message box over the screen (OVERWRITE, CONNECT FAILED), in pixels.
int boxTitle(const BmpPixels& shot) {
    const auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 140 && p[2] < 110; };
    return VykTest::countPixels(shot, 250, 195, 550, 225, yellow);
}

} // namespace

// "g1" saved by Return from the main menu's Save Game; the dialog opened again names "g1" in its
// box. Clicks in the box asked to replace g1 with no Save or Return pressed, and the y of "my2"
// typed next answered Yes. Now the keys go to the box, and Return saves the name it shows.
TEST(VeltharScreenVisits, AClickInTheNameBoxAfterASaveByReturnOnlyGivesItTheKeys) {
    VykTest::LinkedRunFolder folder;
    folder.write("userdata/Game/first.gam", savedTestRun());
    const std::string shots = folder.path() + "/";
    // Load Game (400, 330), its first line (380, 135), Load (180, 486); the run, then Escape and
    // Y back to the menu.
    std::string script = "0.5 focus\n" + scriptClick(1.5, 400, 330) + scriptClick(2.5, 380, 135) + scriptClick(3.5, 180, 486);
    script += scriptKey(12.5, "Escape") + scriptKey(13.2, "Y");
    // Save Game (400, 285): "g1" typed into the box that has the keys, and Return.
    script += scriptClick(14.5, 400, 285) + scriptKey(15.5, "G") + scriptKey(15.8, "1") + scriptKey(16.3, "Return");
    // Save Game again: two clicks in the name box (380, 423), "my2" typed, a shot, Return.
    script += scriptClick(17.5, 400, 285) + scriptClick(18.5, 380, 423) + scriptClick(19.2, 380, 423);
    script += scriptKey(20, "M") + scriptKey(20.3, "Y") + scriptKey(20.6, "2") + scriptShot(21.2, shots + "typed.bmp");
    script += scriptKey(21.5, "Return") + scriptShot(22.5, shots + "menu.bmp");
    script += scriptKey(23, "Escape") + scriptKey(24, "Y") + "60 close\n";  // exit
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    VykTest::expectCleanEnd(run);
    const std::set<std::string> expected = {"first.gam", "g1.gam", "g1my2.gam"};
    EXPECT_EQ(filesIn(folder.path() + "/userdata/Game"), expected) << "the keys after the clicks named the second save";
    EXPECT_EQ(folder.read("userdata/Game/g1my2.gam"), folder.read("userdata/Game/g1.gam")) << "both saved the one state";
    EXPECT_TRUE(onMainMenu(VykTest::readBmp(folder.read("menu.bmp")))) << "Return saved and closed the dialog";
    const BmpPixels typed = VykTest::readBmp(folder.read("typed.bmp"));
    EXPECT_FALSE(onMainMenu(typed)) << "the dialog took the keys";
    EXPECT_EQ(boxTitle(typed), 0) << "no question over the dialog";
}

// Multiplayer with a service that refuses at once: the name typed and Log In by Return, CONNECT
// FAILED and No back to the menu; Multiplayer again. The form came up with its labels gone and
// every button greyed, and Escape did nothing. Now it is drawn whole and Escape leaves it.
TEST(VeltharScreenVisits, TheLogInFormComesBackAliveAfterConnectFailedAndNo) {
    VykTest::LinkedRunFolder folder;
    std::filesystem::remove(folder.path() + "/Client.ini");
    folder.write("Client.ini", "Application \"VORNX\"\nCUSTID \"\"\nPASSWD \"\"\nREMPW 0\n"
                               "RootUrl \"https://127.0.0.1:9/user/root\"\nStdOut \"-null\"\nVersion \"1.b1\"\n");
    const std::string shots = folder.path() + "/";
    // Multiplayer (400, 195); "racer" into the name box that has the keys, Return; No (N).
    std::string script = "0.5 focus\n" + scriptClick(1.5, 400, 195);
    script += scriptKey(3, "R") + scriptKey(3.3, "A") + scriptKey(3.6, "C") + scriptKey(3.9, "E") + scriptKey(4.2, "R");
    script += scriptKey(4.6, "Return") + scriptShot(7.5, shots + "failed.bmp") + scriptKey(8, "N");
    script += scriptClick(10, 400, 195) + scriptShot(12, shots + "again.bmp");
    script += scriptKey(13, "Escape") + scriptShot(14, shots + "menu.bmp") + scriptKey(15, "Escape") + scriptKey(16, "Y");
    script += "60 close\n";
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    VykTest::expectCleanEnd(run);
    const BmpPixels failed = VykTest::readBmp(folder.read("failed.bmp"));
    const BmpPixels again = VykTest::readBmp(folder.read("again.bmp"));
    ASSERT_EQ(again.width, 800);
    // The form's labels (Account name, Password) at x 190..340, y 150..240, and Log In's.
    EXPECT_GT(lightPixels(again, 190, 150, 340, 240), 200) << "the labels of the form shown again";
    EXPECT_GT(lightPixels(again, 270, 300, 530, 330), 40) << "Log In drawn sensitive";
    EXPECT_GT(boxTitle(failed), 100) << "CONNECT FAILED was asked";
    EXPECT_TRUE(onMainMenu(VykTest::readBmp(folder.read("menu.bmp")))) << "Escape left the form";
}

// A Test Run's replay saved, then watched from the main menu: O opens the load dialog over it and
// Escape there goes one step back, to the replay playing (it went to the main menu, the replay
// torn down); O and Load then play the replay chosen, and the viewer's Escape goes to the menu.
TEST(VeltharScreenVisits, EscapeInTheReplayViewersLoadDialogGoesBackToTheReplay) {
    VykTest::LinkedRunFolder folder;
    // The run as the saved-replay test drives it; the results' Replay (358, 432), the viewer's
    // SAVE (596, 576), the name field (380, 423), "run" typed and Save (180, 486).
    std::string script = "0.5 focus\n1 start DragRaceUseCase\n7 key A down\n7.1 key A up\n7.5 key Up down\n"
                         "12 key Up up\n12.5 key Down down\n23 key Down up\n";
    script += scriptClick(23.5, 358, 432) + scriptClick(25.5, 596, 576) + scriptClick(27.5, 380, 423);
    script += scriptKey(28.5, "R") + scriptKey(28.9, "U") + scriptKey(29.3, "N") + scriptClick(30.5, 180, 486) + "33 close\n";
    folder.write("script.txt", script);
    const ProgramRun saving = VykTest::runScriptedGame(folder.path());
    ASSERT_EQ(folder.read("userdata/Replay/run.rpl").substr(0, 8), "REPL0117") << saving.standardError;

    const std::string shots = folder.path() + "/";
    // View Replay (400, 375), the replay first in the list (380, 135), Load (180, 486); O, Escape.
    script = "0.5 focus\n" + scriptClick(1.5, 400, 375) + scriptClick(3, 380, 135) + scriptClick(4, 180, 486);
    script += scriptShot(6, shots + "playing.bmp") + scriptKey(7, "O") + scriptShot(8, shots + "dialog.bmp");
    script += scriptKey(9, "Escape") + scriptShot(10.5, shots + "back.bmp");
    // O again, and Load on the replay the dialog selects: it plays in place of the one loaded.
    script += scriptKey(11.5, "O") + scriptClick(12.5, 180, 486) + scriptShot(15, shots + "reloaded.bmp");
    script += scriptKey(16, "Escape") + scriptShot(17.5, shots + "menu.bmp") + scriptKey(18.5, "Escape") + scriptKey(19.5, "Y");
    script += "60 close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    VykTest::expectCleanEnd(run);
    const BmpPixels playing = VykTest::readBmp(folder.read("playing.bmp"));
    const BmpPixels dialog = VykTest::readBmp(folder.read("dialog.bmp"));
    const BmpPixels back = VykTest::readBmp(folder.read("back.bmp"));
    ASSERT_EQ(back.width, 800);
    EXPECT_FALSE(onMainMenu(playing)) << "the replay loaded and played";
    EXPECT_FALSE(onMainMenu(dialog));
    // The shot after Escape in the load dialog is the replay again: the replay's view, whose
    // pixels differ from the load dialog's over most of the window.
    EXPECT_GT(VykTest::differingPixels(dialog, back), 100000) << "the dialog closed";
    const BmpPixels reloaded = VykTest::readBmp(folder.read("reloaded.bmp"));
    EXPECT_FALSE(onMainMenu(reloaded));
    EXPECT_GT(VykTest::differingPixels(dialog, reloaded), 100000) << "Load closed the dialog on the replay loaded again";
    EXPECT_FALSE(onMainMenu(back));
    EXPECT_TRUE(onMainMenu(VykTest::readBmp(folder.read("menu.bmp")))) << "the viewer's Escape";
}

// What the game tells the player, headless from the main menu: every reason of a message box can
// be brought into sight (seven saved games left out of the Load Game list showed two and a half
// reasons with no way to the rest), each damaged file of the player's is told on the menu and
// kept beside as it was, and a save name is taken as typed or refused with its reason, the list
// showing each file's whole name.
#include "golden_image.h"
#include "game_script.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using VykTest::BmpPixels;
using VykTest::ProgramRun;
using VykTest::scriptClick;
using VykTest::scriptKey;
using VykTest::scriptShot;

namespace {

constexpr std::size_t kSettingsBlock = 102400;  // bytes of settings text and zeros before the season

// A saved game as the store frames it, with a test run's settings and an empty novice season.
std::string savedGame(const std::string& version = "0100") {
    const std::string settings = "<SETTINGS>\n<SKILL>novice</SKILL>\n<MODE>Test Run</MODE>\n<CLASS>Pro Stock Car</CLASS>\n"
                                 "<TRACK>Harbor Flats</TRACK>\n<NAME>Loaded</NAME>\n</SETTINGS>\n";
    std::string body = settings + std::string(kSettingsBlock - settings.size(), '\0');
    for (std::uint32_t value : {2u, 0u, 0u, 0u, 0u})  // skill, competitors, slip tables, events, current event
        for (int i = 0; i < 4; ++i)
            body += char((value >> (8 * i)) & 0xFF);
    body += std::string(8 - body.size() % 8, '\0');
    return "VSFF" + version + "        " + body;
}

// The message box's reason lines, in window pixels.
constexpr int kReasonLeft = 170, kReasonTop = 285, kReasonRight = 630, kReasonBottom = 345;

int reasonChange(const std::string& a, const std::string& b) {
    return VykTest::differingPixels(VykTest::readBmp(a), VykTest::readBmp(b), kReasonLeft, kReasonTop, kReasonRight,
                                    kReasonBottom);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The rightmost lit pixel of a list line: how far its text reaches.
int textReach(const BmpPixels& pixels, int top, int bottom) {
    int reach = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned char* p = pixels.at(x, y);
            if (std::min({p[0], p[1], p[2]}) > 180)
                reach = std::max(reach, x);
        }
    return reach;
}

} // namespace

// Load Game with six empty saved games and one of another version beside a good one: the LOAD
// ERROR box opens at the first reason with its scroll bar; End, the wheel and Home move through
// the reasons; the box's failure is kept once in logs/errors.txt naming all seven files.
TEST(VeltharMessages, EveryReasonOfTheLoadErrorCanBeRead) {
    VykTest::LinkedRunFolder folder;
    folder.write("userdata/Game/good.gam", savedGame());
    for (int i = 1; i <= 6; ++i)
        folder.write("userdata/Game/empty" + std::to_string(i) + ".gam", "");
    folder.write("userdata/Game/older.gam", savedGame("0099"));
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n" + scriptClick(1.5, 400, 330);  // main menu: Load Game
    script += scriptShot(3, shots + "first.bmp");
    script += scriptKey(3.5, "End") + scriptShot(4, shots + "end.bmp");
    script += scriptKey(4.5, "Home") + scriptShot(5, shots + "home.bmp");
    script += "5.5 mouse 400 315\n6 wheel -1\n" + scriptShot(6.5, shots + "wheel.bmp");
    script += scriptKey(7, "Down") + scriptShot(7.5, shots + "down.bmp");
    // Home, then the thumb (at the bar's top, x 620) dragged down the bar.
    script += scriptKey(7.7, "Home") + "8 mouse 620 306\n8.1 button left down\n8.3 mouse 620 320\n8.5 mouse 620 335\n";
    script += "8.7 button left up\n" + scriptShot(8.9, shots + "drag.bmp");
    script += scriptKey(9.5, "Return") + scriptKey(10.5, "Escape");  // OK, then the load dialog closes
    script += scriptKey(11.5, "Escape") + scriptKey(12.5, "Y");      // the exit question
    script += "60 close\n";
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    VykTest::expectCleanEnd(run);
    // The reasons differ line from line in a digit or more: a step of one line changes some
    // tens of pixels.
    constexpr int kMoved = 20;
    const std::string first = folder.read("first.bmp");
    EXPECT_GT(reasonChange(first, folder.read("end.bmp")), kMoved) << "End shows the last reasons";
    EXPECT_EQ(reasonChange(first, folder.read("home.bmp")), 0) << "Home shows the first again";
    EXPECT_GT(reasonChange(first, folder.read("wheel.bmp")), kMoved) << "the wheel moves the reasons";
    EXPECT_GT(reasonChange(folder.read("wheel.bmp"), folder.read("down.bmp")), kMoved) << "Down moves them on";
    // The dragged reasons are drawn, moved on from the first: a drag once left the box blank.
    const BmpPixels dragged = VykTest::readBmp(folder.read("drag.bmp"));
    EXPECT_GT(reasonChange(first, folder.read("drag.bmp")), kMoved) << "the drag moves the reasons";
    EXPECT_GT(VykTest::countPixels(dragged, kReasonLeft, kReasonTop, 600, kReasonBottom,
                                   [](const unsigned char* p) { return p[0] > 150; }),
              200)
        << "the reasons are drawn";

    const std::string kept = folder.read("logs/errors.txt");
    EXPECT_EQ(occurrences(kept, "Not every Game file of the folder is listed"), 1u) << kept;
    for (const std::string file : {"empty1.gam", "empty2.gam", "empty3.gam", "empty4.gam", "empty5.gam", "empty6.gam", "older.gam"})
        EXPECT_EQ(occurrences(kept, file), 1u) << file << " in:\n" << kept;
}

// A key map with one block missing its ';' and '}', and a damaged Game.set, SinglePlayer.set,
// Sound.set and PlayerRecords.xml: the main menu's box names each with its cause, each is kept
// beside as .bad byte for byte, and the box is kept in logs/errors.txt.
TEST(VeltharMessages, DamagedFilesOfThePlayerAreToldOnTheMenu) {
    VykTest::LinkedRunFolder folder;
    std::filesystem::create_directories(folder.path() + "/userdata/profile");
    folder.write("userdata/profile/settings.cfg", folder.read("userdata/settings.cfg"));
    std::string keyMap = folder.read("userdata/vid-car.vmp");
    const std::size_t block = keyMap.find("VirtualChannel \"Brake\"");
    ASSERT_NE(block, std::string::npos);
    const std::size_t end = keyMap.find('}', block);
    keyMap.erase(end, 1);
    keyMap.erase(keyMap.rfind(';', end), 1);
    folder.write("userdata/profile/vid-car.vmp", keyMap);
    folder.write("userdata/profile/vid-camera.vmp", folder.read("userdata/vid-camera.vmp"));
    const std::string damagedSettings = "<GAMESETTINGS><SHOWTREE>0</SHOWTREE><broken";
    std::filesystem::create_directories(folder.path() + "/userdata/Settings");
    folder.write("userdata/Settings/Game.set", damagedSettings);
    folder.write("userdata/Settings/Sound.set", "<SOUNDSETTINGS><MASTERVOLUME>1<");
    folder.write("userdata/Settings/SinglePlayer.set", "SPSF01");
    folder.write("userdata/PlayerRecords.xml", "<playerRecords><track name=\"T\">");
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n" + scriptShot(3, shots + "told.bmp");
    script += scriptKey(3.5, "End") + scriptShot(4, shots + "end.bmp");
    script += scriptKey(5, "Return") + scriptShot(6, shots + "menu.bmp");
    script += scriptKey(6.5, "Escape") + scriptKey(7.5, "Y");
    script += "60 close\n";
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    VykTest::expectCleanEnd(run);
    EXPECT_GT(reasonChange(folder.read("told.bmp"), folder.read("end.bmp")), 200) << "the notes scroll";
    EXPECT_GT(reasonChange(folder.read("told.bmp"), folder.read("menu.bmp")), 200) << "Return closed the box";
    const std::string kept = folder.read("logs/errors.txt");
    EXPECT_EQ(occurrences(kept, "Your settings could not be read"), 1u) << kept;
    for (const std::string file : {"profile\\vid-car.vmp was not read", "Settings\\Game.set was not read",
                                   "Settings\\Sound.set was not read", "Settings\\SinglePlayer.set was not read",
                                   "PlayerRecords.xml was not read"})
        EXPECT_EQ(occurrences(kept, file), 1u) << file << " in:\n" << kept;
    EXPECT_EQ(folder.read("userdata/profile/vid-car.vmp.bad"), keyMap);
    EXPECT_EQ(folder.read("userdata/Settings/Game.set.bad"), damagedSettings);
    EXPECT_EQ(folder.read("userdata/Settings/SinglePlayer.set.bad"), "SPSF01");
    EXPECT_EQ(folder.read("userdata/PlayerRecords.xml.bad"), "<playerRecords><track name=\"T\">");
}

// A saved game named with an accented letter is listed by its whole name (written out, wider than
// the letters the font drops) and loads from its line; back on the menu, a save name ending in a
// space is refused with its reason and nothing is written.
TEST(VeltharMessages, NamesAreListedAndSavedAsTyped) {
    VykTest::LinkedRunFolder folder;
    folder.write("userdata/Game/caf\xC3\xA9.gam", savedGame());
    const std::string shots = folder.path() + "/";
    // Main menu: Load Game at y 330, Save Game at 285; the dialogs' first line at (380, 135) and
    // their action button at (180, 486).
    std::string script = "0.5 focus\n" + scriptClick(1.5, 400, 330) + scriptShot(2.5, shots + "list.bmp");
    script += scriptClick(3, 380, 135) + scriptClick(4, 180, 486);           // pick the line, Load
    script += scriptKey(12.5, "Escape") + scriptKey(13.2, "Y");             // the race, then the menu
    script += scriptClick(14.5, 400, 285);                                  // Save Game
    for (int i = 0; i < 8; ++i)
        script += scriptKey(15.5 + 0.3 * i, "Backspace");
    script += scriptKey(18.5, "G") + scriptKey(18.8, "1") + scriptKey(19.1, "0") + scriptKey(19.4, "Space");
    script += scriptKey(20, "Return") + scriptShot(21, shots + "refused.bmp");
    script += scriptKey(21.5, "Return") + scriptKey(22.5, "Escape");       // OK, the save dialog
    script += scriptKey(23.5, "Escape") + scriptKey(24.5, "Y");            // the exit question
    script += "80 close\n";
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    VykTest::expectCleanEnd(run);
    // The first line's text starts at x 129, six pixels a letter: "caf" ended near 147,
    // "caf<U+00E9>" reaches past 200.
    const BmpPixels list = VykTest::readBmp(folder.read("list.bmp"));
    EXPECT_GT(textReach(list, 122, 145), 190) << "the line shows more than the font's three letters";
    const std::string kept = folder.read("logs/errors.txt");
    EXPECT_NE(kept.find("\"g10 \" is not a name a file can be saved under: a name does not begin or end with a space"),
              std::string::npos)
        << kept;
    EXPECT_EQ(kept.find("Unable to load"), std::string::npos) << "the line loaded its own file: " << kept;
    std::vector<std::string> games;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "/userdata/Game"))
        games.push_back(entry.path().filename().string());
    EXPECT_EQ(games, std::vector<std::string>{"caf\xC3\xA9.gam"}) << "nothing saved under another name";
}

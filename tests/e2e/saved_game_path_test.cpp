// A whole game headless, from the main menu: a saved game loaded before any season exists starts
// its race; a game saved after an event's first run and loaded from the main menu of a new game
// races its next run; back on the menu the options are walked (a new player name, the sound defaults, a
// key captured for the throttle); the game is saved over its file (after the question naming it)
// and loaded again, and the exit question ends the game with 0. Then the files the run wrote: the saved game's framing,
// settings block and season body, the settings files and the player's mappings.
#include "golden_image.h"
#include "linked_run_folder.h"
#include "game_script.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

using VykTest::BmpPixels;
using VykTest::ProgramRun;
using VykTest::scriptClick;
using VykTest::scriptKey;
using VykTest::scriptShot;

namespace {

constexpr std::size_t kSettingsBlock = 102400;  // bytes of settings text and zeros before the season

void putLittleEndian(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A season body with no competitors, slips or events, at novice skill.
std::string emptySeason() {
    std::string body;
    for (std::uint32_t value : {2u, 0u, 0u, 0u, 0u})  // skill, competitors, slip tables, events, current event
        putLittleEndian(body, value);
    return body;
}

// A saved game as the store frames it: magic, version, eight blanks, then the settings block and
// the season body, padded with 1 to 8 zero bytes to a whole number of 8-byte blocks.
std::string savedGame(const std::string& settings, const std::string& season) {
    std::string body = settings + std::string(kSettingsBlock - settings.size(), '\0') + season;
    body += std::string(8 - body.size() % 8, '\0');
    return "VSFF0100        " + body;
}

// The painted body of the player's car in the lower middle of the race view: strongly coloured
// pixels, which neither the grey strip nor an unlit (black) car gives.
int carPixels(const BmpPixels& pixels) {
    int count = 0;
    for (int y = 360; y < 600 && y < pixels.height; ++y)
        for (int x = 250; x < 550 && x < pixels.width; ++x) {
            const unsigned char* p = pixels.at(x, y);
            count += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 80 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST(VeltharSavedGame, LoadBeforeAnySeasonRaceOptionsSaveAndLoadAgainWriteTheirFiles) {
    VykTest::LinkedRunFolder folder;
    const std::string loadedSettings = "<SETTINGS>\n<SKILL>novice</SKILL>\n<MODE>Test Run</MODE>\n<CLASS>Pro Stock Car</CLASS>\n"
                                       "<TRACK>Harbor Flats</TRACK>\n<NAME>Loaded</NAME>\n</SETTINGS>\n";
    folder.write("userdata/Game/first.gam", savedGame(loadedSettings, emptySeason()));
    const std::string shots = folder.path() + "/";

    // Main menu (Load Game at y 330, Save Game at 285, Options at 465); the file dialogs' first
    // line at (380, 135) and their action button at (180, 486).
    std::string script = "0.5 focus\n" + scriptShot(1, shots + "menu.bmp");
    script += scriptClick(1.5, 400, 330) + scriptClick(2.5, 380, 135) + scriptClick(3.5, 180, 486);  // load "first"
    script += scriptShot(12, shots + "loaded.bmp") + scriptKey(12.5, "Escape") + scriptKey(13.2, "Y");  // the race, then the menu
    // The options path: Game (a new name), Sound (DEFAULT), Controllers (B for the throttle).
    script += scriptClick(14.5, 400, 465) + scriptClick(15.5, 400, 198) + scriptClick(16.5, 480, 135);
    for (int i = 0; i < 8; ++i)
        script += scriptKey(17.0 + 0.3 * i, "Backspace");
    script += scriptKey(19.5, "Z") + scriptKey(19.8, "O") + scriptKey(20.1, "E") + scriptKey(20.6, "Return");
    script += scriptKey(21.5, "Escape");                                 // game options stop: the name is stored
    script += scriptClick(22.5, 400, 306) + scriptClick(23.5, 240, 498) + scriptKey(24.5, "Escape");  // sound: DEFAULT
    script += scriptClick(25.5, 400, 360) + scriptClick(26.5, 152, 186) + scriptKey(27.5, "B");      // the throttle takes B
    script += scriptKey(29, "Escape") + scriptKey(30, "Escape");             // input configuration, options menu
    // Save over "first", which asks first (Y replaces it), then load it again and leave its race.
    script += scriptClick(31.5, 400, 285) + scriptShot(32.2, shots + "save_dialog.bmp");
    script += scriptClick(32.5, 380, 135) + scriptClick(33.5, 180, 486);
    script += scriptShot(34.2, shots + "overwrite.bmp") + scriptKey(34.5, "Y");
    script += scriptShot(35, shots + "saved.bmp");
    script += scriptClick(35.5, 400, 330) + scriptClick(36.5, 380, 135) + scriptClick(37.5, 180, 486);
    script += scriptShot(46, shots + "again.bmp") + scriptKey(46.5, "Escape") + scriptKey(47.2, "Y");
    script += scriptKey(48.5, "Escape") + scriptKey(49.5, "Y");  // exit
    script += "200 close\n";  // after the wait: only the exit question ends the game in time
    folder.write("script.txt", script);

    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(run.timedOut) << "the game did not end through the exit question";
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;

    // Both loads started the race: the player's car stands on the strip where the menu was.
    const BmpPixels menu = VykTest::readBmp(folder.read("menu.bmp"));
    EXPECT_LT(carPixels(menu), 100);
    EXPECT_GT(carPixels(VykTest::readBmp(folder.read("loaded.bmp"))), 5000) << "the first load's race";
    EXPECT_GT(carPixels(VykTest::readBmp(folder.read("again.bmp"))), 5000) << "the second load's race";
    // The main menu's Save Game dialog, as it opens over the menu.
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("save_dialog.bmp"), "dialog_save_game", kTolerance), "");
    // Saving under a listed name asked, naming the file, before anything was written.
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("overwrite.bmp"), "dialog_overwrite_game", kTolerance), "");
    // The save dialog closed on success and gave the menu back (the second load needs it).
    EXPECT_LT(carPixels(VykTest::readBmp(folder.read("saved.bmp"))), 100);

    // The saved game: header, the settings block with the new name, the season body, padding.
    const std::string saved = folder.read("userdata/Game/first.gam");
    ASSERT_GE(saved.size(), 16 + kSettingsBlock) << "no saved game";
    EXPECT_EQ(saved.substr(0, 16), "VSFF0100        ");
    const std::string block = saved.substr(16, kSettingsBlock);
    const std::string settingsText = block.substr(0, block.find('\0'));
    EXPECT_NE(settingsText.find("<NAME>zoe</NAME>"), std::string::npos) << settingsText;
    EXPECT_NE(settingsText.find("<MODE>Test Run</MODE>"), std::string::npos) << settingsText;
    EXPECT_NE(settingsText.find("<CLASS>Pro Stock Car</CLASS>"), std::string::npos) << settingsText;
    EXPECT_EQ(block.find_first_not_of('\0', settingsText.size()), std::string::npos) << "zeros to the block's end";
    const std::string season = emptySeason();
    EXPECT_EQ(saved.substr(16 + kSettingsBlock, season.size()), season);
    const std::size_t body = kSettingsBlock + season.size();
    EXPECT_EQ(saved.size(), 16 + body + (8 - body % 8)) << "padded with 1 to 8 zero bytes";
    EXPECT_EQ(saved.find_first_not_of('\0', 16 + body), std::string::npos);

    // The settings files and the profile the options and the loads wrote.
    const std::string single = folder.read("userdata/Settings/SinglePlayer.set");
    EXPECT_NE(single.find("<NAME>zoe</NAME>"), std::string::npos) << single;
    EXPECT_NE(single.find("<MODE>Test Run</MODE>"), std::string::npos) << "the loaded game's settings: " << single;
    const std::string sound = folder.read("userdata/Settings/Sound.set");
    EXPECT_NE(sound.find("<MASTERVOLUME>1</MASTERVOLUME>"), std::string::npos) << sound;
    EXPECT_NE(folder.read("userdata/Settings/Game.set").find("<FFSTRENGTH>"), std::string::npos);
    const std::string car = folder.read("userdata/profile/vid-car.vmp");
    EXPECT_NE(car.find("\"B\""), std::string::npos) << car;
    EXPECT_FALSE(folder.read("userdata/profile/vid-camera.vmp").empty());
    EXPECT_FALSE(folder.read("userdata/profile/settings.cfg").empty());
}

namespace {

// Clicks on the standings' Save Game and the save dialog's name field, the name the dialog
// offers (the last one saved) erased and the new one typed, then Save.
std::string saveFromStandings(double at, const std::string& name) {
    std::string script = scriptClick(at, 368, 558) + scriptClick(at + 1, 380, 423);
    for (int i = 0; i < 6; ++i)
        script += scriptKey(at + 1.4 + 0.2 * i, "Backspace");
    for (std::size_t i = 0; i < name.size(); ++i)
        script += scriptKey(at + 2.8 + 0.2 * double(i), std::string(1, char(std::toupper(static_cast<unsigned char>(name[i])))));
    return script + scriptClick(at + 4.2, 180, 486);
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The first game of a fresh run folder: Single Player with the defaults and the pro-stock class
// (the clicks of the career path), the event's first run, the standings, saved under `name`;
// then the window closes. Returns the saved game's bytes.
std::string firstRunSavedAs(const VykTest::LinkedRunFolder& folder, const std::string& name) {
    std::string first = "0.5 focus\n" + scriptKey(1, "Return");
    first += VykTest::scriptIntoSingleEvent();
    first += scriptClick(86, 250, 432) + saveFromStandings(90, name) + "97 close\n";
    folder.write("script.txt", first);
    const ProgramRun played = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(played.timedOut);
    EXPECT_EQ(played.exitCode, 0) << played.standardError;
    return folder.read("userdata/Game/" + name + ".gam");
}

// Load Game on the main menu, the first listed game, Load; the race at 12 s shot as "loaded.bmp",
// the standings after the run.
std::string scriptLoadFirstGame(const std::string& shots) {
    return "0.5 focus\n" + scriptClick(1.5, 400, 330) + scriptClick(2.5, 380, 135) + scriptClick(3.5, 180, 486) +
           scriptShot(12, shots + "loaded.bmp") + scriptClick(86, 250, 432);
}

} // namespace

// Every real saved game failed to load from the main menu ("LOAD ERROR"): its races made their
// timers before any race clock existed. Two games in one run folder, one after the other.
TEST(VeltharSavedGame, AGameSavedBetweenRunsLoadsFromTheMainMenuOfANewGameAndRacesItsNextRun) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    // The first game, its first run saved as "cup".
    const std::string cup = firstRunSavedAs(folder, "cup");
    ASSERT_GT(cup.size(), 16 + kSettingsBlock) << "the first game was not saved";
    const int slipsBefore = countOf(folder.read("logs/TimeSlip.txt"), "This Competitor's ID:");
    EXPECT_EQ(slipsBefore, 2) << "one run of two lanes";

    // The second game: Load Game on the main menu, "cup", and its race; after the run the
    // standings save the game twice.
    std::string second = scriptLoadFirstGame(shots);
    second += saveFromStandings(90, "two") + saveFromStandings(96, "three") + "102 close\n";
    folder.write("script.txt", second);
    const ProgramRun loaded = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(loaded.timedOut);
    ASSERT_EQ(loaded.exitCode, 0) << loaded.standardError;
    EXPECT_EQ(loaded.standardError.find("runtime error"), std::string::npos) << loaded.standardError;
    EXPECT_GT(carPixels(VykTest::readBmp(folder.read("loaded.bmp"))), 5000) << "the loaded game's race, not the load error";

    // The loaded event's next run was raced: two more slips, and a saved game that holds them.
    const std::string slips = folder.read("logs/TimeSlip.txt");
    EXPECT_EQ(countOf(slips, "This Competitor's ID:"), slipsBefore + 2) << slips;
    const std::string two = folder.read("userdata/Game/two.gam");
    ASSERT_GT(two.size(), 16 + kSettingsBlock) << "the loaded game was not saved again";
    EXPECT_TRUE(two.substr(0, 16 + kSettingsBlock) == cup.substr(0, 16 + kSettingsBlock)) << "the same settings";
    EXPECT_TRUE(two != cup) << "the second run is in the saved game";
    EXPECT_TRUE(folder.read("userdata/Game/three.gam") == two) << "saving again gives the same bytes";
}

// A saved season whose event is at a track no longer installed still loads and its next run is
// raced, the first installed track standing in (the event keeps its saved name), where the race
// was refused and the saved season could never be played again. Only with no track installed at
// all is the race refused.
TEST(VeltharSavedGame, AnEventAtATrackNoLongerInstalledIsRacedOnTheFirstInstalledTrack) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string saved = firstRunSavedAs(folder, "cup");
    ASSERT_GT(saved.size(), 16 + kSettingsBlock) << "the first game was not saved";
    const int slipsBefore = countOf(folder.read("logs/TimeSlip.txt"), "This Competitor's ID:");
    // The event's track name in the season body (the settings block before it names the track
    // too) becomes one of the same length that no track has.
    const std::size_t at = saved.find("Harbor Flats", 16 + kSettingsBlock);
    ASSERT_NE(at, std::string::npos) << "the event is not at Harbor Flats";
    ASSERT_EQ(saved.find("Harbor Flats", at + 1), std::string::npos);
    saved.replace(at, 12, "Gone Dragway");
    folder.write("userdata/Game/cup.gam", saved);

    folder.write("script.txt", scriptLoadFirstGame(shots) + "92 close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("No track"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("runtime error"), std::string::npos) << run.standardError;
    EXPECT_GT(carPixels(VykTest::readBmp(folder.read("loaded.bmp"))), 5000) << "the loaded game's race, not the load error";
    const std::string slips = folder.read("logs/TimeSlip.txt");
    EXPECT_EQ(countOf(slips, "This Competitor's ID:"), slipsBefore + 2) << "the loaded event's next run was raced: " << slips;

    // With no track installed at all the same game's race is refused under LOAD ERROR, naming
    // the saved track, and the game goes on: the content folder again, its tracks left out.
    namespace fs = std::filesystem;
    const fs::path data = fs::path(folder.path()) / "Data";
    fs::remove(data);
    fs::create_directories(data / "Tracks");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VYK_RUN_DIR) / "Data"))
        if (entry.path().filename() != "Tracks")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    folder.write("script.txt", scriptLoadFirstGame(shots) + "14 close\n");
    const ProgramRun refused = VykTest::runScriptedGame(folder.path());
    ASSERT_FALSE(refused.timedOut);
    EXPECT_EQ(refused.exitCode, 0) << refused.standardError;
    EXPECT_NE(refused.standardError.find("No track file for Gone Dragway"), std::string::npos) << refused.standardError;
    EXPECT_EQ(countOf(folder.read("logs/TimeSlip.txt"), "This Competitor's ID:"), slipsBefore + 2) << "no race was run";
}

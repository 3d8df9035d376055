#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"

#include "content_test_support.h"

#include "core/damaged_file_notes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using VykContentTest::ContentTest;
using VykContentTest::gameFileBytes;
using VykVORNX::MultiplayerSettings;
using VykVORNX::GameMode;
using VykVORNX::SinglePlayerSettings;

std::string settingsBody(const std::string& children) {
    return "<SETTINGS>" + children + "</SETTINGS>";
}

TEST(SettingsTexts, ConversionTables) {
    using namespace VykVORNX;
    const std::pair<int, const char*> skills[] = {{1, "novice"}, {2, "arcade"}, {3, "professional"}, {5, "error"}, {0, "error"}};
    for (const auto& [n, text] : skills) EXPECT_EQ(skillToText(n), text);
    const std::pair<GameMode, const char*> modes[] = {{GameMode::TestRun, "Test Run"}, {GameMode::SingleEvent, "Single Event"},
                                                      {GameMode::MatchRace, "Match Race"}, {GameMode::Season, "Season"},
                                                      {GameMode(5), ""}};
    for (const auto& [mode, text] : modes) EXPECT_EQ(modeToText(mode), text);
    const std::pair<int, const char*> classes[] = {{1, "Top Fuel Dragster"}, {2, "Top Fuel Funny Car"}, {3, "Pro Stock Car"},
                                                   {4, "Game Secrets"}, {0, "unknown"}};
    for (const auto& [n, text] : classes) EXPECT_EQ(vehicleClassToText(n), text);
    EXPECT_EQ(raceStyleToText(2), "bracket");
    EXPECT_EQ(raceStyleToText(3), "error");
    const std::pair<const char*, int> readClasses[] = {{"Pro Stock Car", 3}, {"pro stock car", 1}, {"Game Secrets", 4}, {"", 1}};
    for (const auto& [text, n] : readClasses) EXPECT_EQ(textToVehicleClass(text), n) << text;
    EXPECT_EQ(textToMode("season"), GameMode::SingleEvent);
    EXPECT_EQ(textToMode(""), GameMode::SingleEvent);
    EXPECT_EQ(textToSkill("Arcade"), 1);
    EXPECT_EQ(textToRaceStyle("bracket"), 2);
}

TEST_F(ContentTest, FreshSinglePlayerSettingsAndTheirSavedBody) {
    SinglePlayerSettings& settings = *SinglePlayerSettings::getSingletonPtr();
    EXPECT_EQ(settings.getSkill(), 1);
    EXPECT_EQ(settings.getMode(), GameMode::SingleEvent);
    EXPECT_EQ(settings.getRaceStyle(), 1);
    EXPECT_EQ(settings.getVehicleClass(), 1);
    EXPECT_EQ(settings.getPlayerName(), "Player");
    EXPECT_EQ(settings.getPlayerVehicleGuid(), "00000004-0101-47a7-B8F2-E66142F4E548");
    EXPECT_EQ(settings.getTrack(), "");
    EXPECT_FALSE(settings.isTruckClassEnabled());
    SinglePlayerSettings::destroySingleton();
    const std::string body =
        "<SETTINGS>\r\n<SKILL>novice</SKILL>\r\n<MODE>Single Event</MODE>\r\n<CHIEF/>\r\n"
        "<CLASS>Top Fuel Dragster</CLASS>\r\n<SECRET>1</SECRET>\r\n"
        "<TFDGUID>00000004-0101-47a7-B8F2-E66142F4E548</TFDGUID>\r\n"
        "<TFFCGUID>00000040-0202-4d37-BD1C-9FC8B9F5786D</TFFCGUID>\r\n"
        "<PSCGUID>00000051-0308-4b40-BE00-64CBF3EC8FAA</PSCGUID>\r\n"
        "<PSTGUID>01010090-040B-46e3-92D1-95A4983C75E5</PSTGUID>\r\n<TRACK/>\r\n"
        "<TFDOPGUID>00000007-0101-474f-A043-1DCB0C8763F3</TFDOPGUID>\r\n"
        "<TFFCOPGUID>00000028-0206-4b02-A12E-5B11B624EDC1</TFFCOPGUID>\r\n"
        "<PSCOPGUID>5F91383B-0308-4b1b-B451-CEEEF14982AD</PSCOPGUID>\r\n"
        "<PSTOPGUID>01010090-040B-46e3-92D1-95A4983C75E5</PSTOPGUID>\r\n<NAME>Player</NAME>\r\n</SETTINGS>\r\n";
    std::string padded = body;
    padded.resize(VykVORNX::GameFileStore::paddedLength(body.size()), '\0');
    EXPECT_EQ(readUserFile("Settings", "SinglePlayer.set"), gameFileBytes("SPSF", "0100", padded));
}

TEST_F(ContentTest, SinglePlayerFileIsReadInAnyOrderAndMissingTextsEmptyTheFields) {
    const std::string body = settingsBody(
        "<NAME> Ann  Lee </NAME><CLASS>Pro Stock Car</CLASS><SKILL>arcade</SKILL><MODE>Season</MODE>"
        "<SECRET>0</SECRET><TRACK>Harbor Flats</TRACK><TFDGUID>X</TFDGUID>");
    VykFilesTest::writeBytes(userFile("Settings", "SinglePlayer.set"), gameFileBytes("SPSF", "0100", body + '\0'));
    SinglePlayerSettings& settings = *SinglePlayerSettings::getSingletonPtr();
    EXPECT_EQ(settings.getPlayerName(), "Ann Lee");
    EXPECT_EQ(settings.getVehicleClass(), 3);
    EXPECT_EQ(settings.getSkill(), 2);
    EXPECT_EQ(settings.getMode(), GameMode::Season);
    EXPECT_FALSE(settings.getSecret());
    EXPECT_EQ(settings.getTrack(), "Harbor Flats");
    EXPECT_EQ(settings.getPlayerVehicleGuid(), "") << "no PSCGUID element: the class's entry is emptied";
    EXPECT_EQ(settings.getCrewChief(), "");
}

TEST_F(ContentTest, SinglePlayerFileWithAWrongHeaderKeepsTheConstructorsValues) {
    VykFilesTest::writeBytes(userFile("Settings", "SinglePlayer.set"),
                             gameFileBytes("MPSF", "0100", settingsBody("<NAME>X</NAME>")));
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getPlayerName(), "Player");
}

// A damaged single player file was replaced by the defaults and said only on standard error:
// each kind of damage keeps the file as it was beside it as .bad and notes it, naming the file,
// for the game's box; a file that is not there is made without a word.
TEST_F(ContentTest, DamagedSinglePlayerFileIsKeptAsBadAndNotedForThePlayer) {
    std::string damagedBody = "<SETTINGS><NAME>Ann</NA\x01";
    damagedBody.resize(VykVORNX::GameFileStore::paddedLength(damagedBody.size()), '\0');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another kind's header", gameFileBytes("MPSF", "0100", settingsBody("<NAME>X</NAME>") + '\0')},
        {"another version", gameFileBytes("SPSF", "0099", settingsBody("<NAME>X</NAME>") + '\0')},
        {"cut short", "SPSF01"},
        {"a body that does not read", gameFileBytes("SPSF", "0100", damagedBody)},
    };
    for (const auto& c : cases) {
        VykApplication::takeDamagedFileNotes();
        VykFilesTest::writeBytes(userFile("Settings", "SinglePlayer.set"), c.bytes);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getPlayerName(), "Player") << c.what;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(readUserFile("Settings", "SinglePlayer.set.bad"), c.bytes) << c.what;
        const std::vector<std::string> notes = VykApplication::takeDamagedFileNotes();
        ASSERT_EQ(notes.size(), 1u) << c.what;
        EXPECT_NE(notes[0].find("Settings\\SinglePlayer.set was not read: "), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find("kept as "), std::string::npos) << notes[0];
        SinglePlayerSettings::destroySingleton();
        std::filesystem::remove(userFile("Settings", "SinglePlayer.set.bad"));
    }
    std::filesystem::remove(userFile("Settings", "SinglePlayer.set"));
    SinglePlayerSettings::getSingletonPtr();
    EXPECT_TRUE(VykApplication::takeDamagedFileNotes().empty()) << "a missing file is no damage";
}

TEST_F(ContentTest, OpponentVehicleFollowsTheOwnClass) {
    SinglePlayerSettings& settings = *SinglePlayerSettings::getSingletonPtr();
    ASSERT_TRUE(settings.setVehicleClass(3));
    EXPECT_EQ(settings.getOpponentVehicleGuid(), "5F91383B-0308-4b1b-B451-CEEEF14982AD");
    EXPECT_EQ(settings.getOpponentClass(), 3);
}

TEST_F(ContentTest, SetVehicleClassStoringClassesOutsideOneToFourIsRefused) {
    SinglePlayerSettings& settings = *SinglePlayerSettings::getSingletonPtr();
    for (int bad : {0, 5, -1, 1000}) {
        EXPECT_FALSE(settings.setVehicleClass(bad)) << bad;
        EXPECT_EQ(settings.getVehicleClass(), 1);
    }
    settings.setPlayerVehicleGuid("kept");  // indexes the table by the class, still in range
    EXPECT_EQ(settings.getPlayerVehicleGuid(), "kept");
}

TEST_F(ContentTest, OpponentSlotUninitialisedIsMinusOne) {
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->opponentSlot, -1);
}

TEST_F(ContentTest, ActiveSessionAnswersFromTheMultiplayerSettings) {
    SinglePlayerSettings& single = *SinglePlayerSettings::getSingletonPtr();
    MultiplayerSettings& online = *MultiplayerSettings::getSingletonPtr();
    online.vehicleClass = 3;
    EXPECT_EQ(single.getVehicleClass(), 1) << "no session: own class";
    online.sessionActive = true;
    const std::pair<int, int> skills[] = {{0, 1}, {1, 2}, {2, 3}, {7, 1}, {-1, 1}};
    for (const auto& [multi, expected] : skills) {
        online.skill = multi;
        EXPECT_EQ(single.getSkill(), expected) << multi;
    }
    online.playerVehicle = "ONLINE-VEHICLE";
    online.track = "Online Strip";
    online.crewChief = "Online Chief";
    online.playerName = "OnlineName";
    single.setPlayerVehicleGuid("LOCAL");
    EXPECT_EQ(single.getPlayerVehicleGuid(), "ONLINE-VEHICLE");
    EXPECT_EQ(single.getVehicleClass(), 3);
    EXPECT_EQ(single.getTrack(), "Online Strip");
    EXPECT_EQ(single.getCrewChief(), "Online Chief");
    EXPECT_EQ(single.getPlayerName(), "OnlineName");
    online.sessionActive = false;
    EXPECT_EQ(single.getPlayerVehicleGuid(), "LOCAL");
}

TEST(PaintId, StepsOfTheGeneratorFromFirstPrinciples) {
    // The generator written out with 64-bit arithmetic, wrapped by hand.
    auto step = [](std::uint64_t x) { return (((x * 214013 + 2531011) & 0xFFFFFFFFull) >> 16) & 0x7FFF; };
    for (std::uint32_t seed : {0u, 1u, 12345u, 1700000000u, 0xFFFFFFFFu}) {
        std::uint64_t x = seed;
        do x = step(x); while (x <= 4096);
        const std::uint32_t expected = static_cast<std::uint32_t>(x * 65536 + step(x));
        const std::uint32_t paint = MultiplayerSettings::makePaintId(seed);
        EXPECT_EQ(paint, expected) << seed;
        EXPECT_GT(paint >> 16, 4096u);
        EXPECT_LE(paint & 0xFFFF, 0x7FFFu);
    }
}

TEST_F(ContentTest, FirstMultiplayerStartAndThePaintIdKeptOrRenewed) {
    MultiplayerSettings& online = *MultiplayerSettings::getSingletonPtr();
    EXPECT_EQ(online.playerName, "Player");
    EXPECT_EQ(online.skill, 2);
    EXPECT_EQ(online.vehicleClass, 1);
    EXPECT_TRUE(online.lobbyEventMode);
    EXPECT_FALSE(online.sessionActive);
    EXPECT_EQ(online.paintId, MultiplayerSettings::makePaintId(12345));
    MultiplayerSettings::destroySingleton();
    std::string body = "<SETTINGS>\r\n<NAME>Player</NAME>\r\n<PAINTID>" + std::to_string(MultiplayerSettings::makePaintId(12345)) +
                       "</PAINTID>\r\n</SETTINGS>\r\n";
    body.resize(VykVORNX::GameFileStore::paddedLength(body.size()), '\0');
    EXPECT_EQ(readUserFile("Settings", "Multiplayer.set"), gameFileBytes("MPSF", "0100", body));

    const std::pair<const char*, std::uint32_t> files[] = {{"0", MultiplayerSettings::makePaintId(12345)},
                                                           {"77", 77u},
                                                           {"x", MultiplayerSettings::makePaintId(12345)}};
    for (const auto& [text, expected] : files) {
        VykFilesTest::writeBytes(userFile("Settings", "Multiplayer.set"),
                                 gameFileBytes("MPSF", "0100", settingsBody(std::string("<PAINTID>") + text + "</PAINTID>")));
        EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->paintId, expected) << text;
        EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->playerName, "") << "a missing NAME empties the name";
        MultiplayerSettings::destroySingleton();
    }
}

TEST_F(ContentTest, RememberedPasswordIsNeverStoredInClear) {
    MultiplayerSettings* online = MultiplayerSettings::getSingletonPtr();
    online->rememberPassword = true;
    online->password = "hunter2";
    MultiplayerSettings::destroySingleton();
    EXPECT_EQ(readUserFile("Settings", "Multiplayer.set").find("hunter2"), std::string::npos);
    EXPECT_EQ(readUserFile("Settings", "Multiplayer.set").find("PASS"), std::string::npos);

    // A file from a build that stored it: not taken in, and gone after the next save.
    VykFilesTest::writeBytes(userFile("Settings", "Multiplayer.set"),
                             gameFileBytes("MPSF", "0100", settingsBody("<NAME>A</NAME><PAINTID>9</PAINTID><PASS>old</PASS>")));
    online = MultiplayerSettings::getSingletonPtr();
    EXPECT_EQ(online->password, "");
    EXPECT_FALSE(online->rememberPassword);
    MultiplayerSettings::destroySingleton();
    EXPECT_EQ(readUserFile("Settings", "Multiplayer.set").find("old"), std::string::npos);
}

} // namespace

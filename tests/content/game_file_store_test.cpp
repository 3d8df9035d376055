/*
 * Checks how the store lays out, enciphers, names, saves, lists and cleans up game files. The
 * first tests work on bytes in memory; the ContentTest ones each get a fresh folder and store, put
 * a file there by saving or by hand, and compare the bytes on disk with what the store reports. A
 * saved game file is magic, version and eight blanks, 16 bytes in all, followed by a body in
 * blocks of eight; plain files have neither header nor padding. Failure shows as false or -1, with
 * the reason in lastError where a test looks at it.
 */
#include "content/game_file_store.h"

#include "content_test_support.h"
#include "files/replay_buffer.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

using VykContentTest::ContentTest;
using VykContentTest::gameFileBytes;
using VykVORNX::GameFileStore;
namespace fs = std::filesystem;

// Two digits make one byte, so 4E becomes 0x4E, and a last digit without a partner is dropped.
// Bytes are appended one by one, so zero bytes in a key count toward its length.
std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

std::string toHex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes: 0xF9 gives 15 and
    // 9, printed as F9.
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Published Blowfish test vectors (ECB, one block): key, plain text, cipher text.
TEST(GameFileCipher, MatchesPublishedBlowfishVectors) {
    struct Vector {
        std::string key, plain, cipher;
    };
    const Vector vectors[] = {
        {fromHex("0000000000000000"), fromHex("0000000000000000"), "4EF997456198DD78"},
        {fromHex("FFFFFFFFFFFFFFFF"), fromHex("FFFFFFFFFFFFFFFF"), "51866FD5B85ECB8A"},
        {fromHex("3000000000000000"), fromHex("1000000000000001"), "7D856F9A613063F2"},
        {fromHex("1111111111111111"), fromHex("1111111111111111"), "2466DD878B963C9D"},
        {fromHex("0123456789ABCDEF"), fromHex("1111111111111111"), "61F9C3802281B096"},
        {fromHex("FEDCBA9876543210"), fromHex("0123456789ABCDEF"), "0ACEAB0FC6A0A28D"},
        {"abcdefghijklmnopqrstuvwxyz", "BLOWFISH", "324ED0FEF413A203"},
    };
    for (const Vector& v : vectors) {
        std::string block = v.plain;
        // The cipher works in place: the block becomes cipher text here and must be plain text
        // again after the second call.
        ASSERT_TRUE(GameFileStore::encipherBody(reinterpret_cast<std::uint8_t*>(block.data()), 8, v.key));
        EXPECT_EQ(toHex(block), v.cipher) << toHex(v.key);
        ASSERT_TRUE(GameFileStore::decipherBody(reinterpret_cast<std::uint8_t*>(block.data()), 8, v.key));
        EXPECT_EQ(block, v.plain);
    }
}

TEST(GameFileCipher, BlocksAreIndependentAndTrailingBytesStay) {
    const std::string key = GameFileStore::buildCipherKey();
    std::string data = "SAMEBLK!SAMEBLK!abc";  // two equal blocks and 3 loose bytes
    // Of the 19 bytes, two blocks of 8 are enciphered and the last 3 are left as they are, without
    // the call failing. Equal blocks give equal cipher text because nothing is carried from one to
    // the next.
    ASSERT_TRUE(GameFileStore::encipherBody(reinterpret_cast<std::uint8_t*>(data.data()), data.size(), key));
    EXPECT_EQ(data.substr(0, 8), data.substr(8, 8));
    EXPECT_NE(data.substr(0, 8), "SAMEBLK!");
    EXPECT_EQ(data.substr(16), "abc");
}

TEST(GameFileCipher, KeyIsEightDecimalSlicesAndTheSettingReplacesIt) {
    const std::string key = GameFileStore::buildCipherKey();
    EXPECT_EQ(key, GameFileStore::buildCipherKey());
    // Eight slices of one to five digits each give these bounds of 8 and 40 characters.
    EXPECT_GE(key.size(), 8u);
    EXPECT_LE(key.size(), 40u);
    EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
    // This needs an environment in which the setting is absent when the test starts.
    EXPECT_EQ(GameFileStore::cipherKey(), key);
    ::setenv(GameFileStore::kKeySetting, "another key text", 1);
    // The built-in key was already asked for above, so this shows that the first answer is not
    // kept once the setting appears.
    EXPECT_EQ(GameFileStore::cipherKey(), "another key text");
    // A setting of the wrong length fell back to the built-in key without a word: the fallback
    // is said, once, naming the setting and never its value.
    const std::string tooLong(57, 'k');
    // The lengths 3 and 57 lie just outside 4 to 56. Two calls per value must print one line
    // between them, and the second bad value is reported in its turn.
    for (const std::string& bad : {std::string("abc"), tooLong}) {
        ::setenv(GameFileStore::kKeySetting, bad.c_str(), 1);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(GameFileStore::cipherKey(), key);
        EXPECT_EQ(GameFileStore::cipherKey(), key);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, std::string("The setting ") + GameFileStore::kKeySetting +
                            " is not 4 to 56 characters long; the built-in game-file key is used\n");
        EXPECT_EQ(said.find(bad), std::string::npos);
    }
    ::unsetenv(GameFileStore::kKeySetting);
}

TEST(GameFileLayout, PaddingTable) {
    const std::pair<std::size_t, std::size_t> table[] = {{1, 8}, {7, 8}, {8, 16}, {13, 16}, {16, 24}, {17, 24}};
    // A length that is already a multiple of 8 gains a whole block, as in 8 to 16, so at least one
    // zero byte follows the payload. Other lengths are rounded up, as in 13 to 16.
    for (const auto& [payload, body] : table) EXPECT_EQ(GameFileStore::paddedLength(payload), body) << payload;
}

TEST_F(ContentTest, SavedFileIsHeaderAndZeroPaddedBody) {
    const std::string payload = "thirteen byte";
    ASSERT_TRUE(store().saveGameFile("a.set", "Settings", "SPSF", "0100", payload.data(), payload.size(), false));
    EXPECT_EQ(readUserFile("Settings", "a.set"), gameFileBytes("SPSF", "0100", payload + std::string(3, '\0')));

    std::vector<std::uint8_t> body;
    // The length returned is that of the padded body, 16, not the 13 bytes saved; the header has
    // no field for the payload's own length.
    EXPECT_EQ(store().loadGameFile("a.set", "Settings", "SPSF", "0100", body, false), 16);
    EXPECT_EQ(std::string(body.begin(), body.end()), payload + std::string(3, '\0'));

    const std::string sixteen = "0123456789abcdef";
    ASSERT_TRUE(store().saveGameFile("b.set", "Settings", "SPSF", "0100", sixteen.data(), 16, false));
    EXPECT_EQ(readUserFile("Settings", "b.set").size(), 16u + 24u);
    EXPECT_EQ(store().loadGameFile("b.set", "Settings", "SPSF", "0100", body, false), 24);
}

TEST_F(ContentTest, EncipheredBodyIsBlowfishOfThePaddedPayload) {
    const std::string payload = "<SECRETLIST></SECRETLIST>";
    ASSERT_TRUE(store().saveGameFile("s.sff", "Secrets", "SCMF", "0010", payload.data(), payload.size(), true));
    const std::string first = readUserFile("Secrets", "s.sff");
    // Only the body is enciphered, and the header stays readable. The second save below must give
    // the same bytes, so the result may depend on nothing that changes between saves.
    EXPECT_EQ(first, gameFileBytes("SCMF", "0010", VykContentTest::encipheredBody(payload)));
    ASSERT_TRUE(store().saveGameFile("s.sff", "Secrets", "SCMF", "0010", payload.data(), payload.size(), true));
    EXPECT_EQ(readUserFile("Secrets", "s.sff"), first);

    char buffer[64] = {};
    // The payload has 25 bytes and is padded to 32. The seven zero bytes at its end let the buffer
    // be read as a C string.
    EXPECT_EQ(store().loadGameFile("s.sff", "Secrets", "SCMF", "0010", buffer, sizeof buffer, true), 32);
    EXPECT_STREQ(buffer, payload.c_str());
    // A capacity below the body copies only that much.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    // The first 4 characters come out readable although a block has 8, so the capacity limits the
    // copy and not the deciphering. No ending zero is added; the fifth byte keeps its x.
    EXPECT_EQ(store().loadGameFile("s.sff", "Secrets", "SCMF", "0010", small, 4, true), 4);
    EXPECT_EQ(std::string(small, 5), "<SECx");
}

TEST_F(ContentTest, HeaderCheckFailures) {
    VykFilesTest::writeBytes(userFile("Game", "case.gam"), gameFileBytes("vsff", "0100", std::string(8, 'x')));
    VykFilesTest::writeBytes(userFile("Game", "blanks.gam"), "VSFF0100XXXXXXXX" + std::string(8, 'y'));
    VykFilesTest::writeBytes(userFile("Game", "short.gam"), "VSFF0100   ");
    VykFilesTest::writeBytes(userFile("Game", "empty.gam"), gameFileBytes("VSFF", "0100", ""));
    std::vector<std::uint8_t> body;

    // The comparison respects case, so vsff does not pass for VSFF.
    EXPECT_EQ(store().loadGameFile("case.gam", "Game", "VSFF", "0100", body, false), -1);
    EXPECT_EQ(store().lastError, "Unable to verify signature in loadGameFile");
    EXPECT_FALSE(store().checkFileHeader(".\\Userdata\\Game\\case.gam", "VSFF", "0100"));
    // Searching backward from position 0 can match only at the very start, so this checks the
    // opening words and leaves the rest of the message open.
    EXPECT_EQ(store().lastError.rfind("Magic or version do not match: ", 0), 0u);
    EXPECT_FALSE(store().checkFileHeader(".\\Userdata\\Game\\none.gam", "VSFF", "0100"));
    EXPECT_EQ(store().lastError.rfind("No such file in verify signature: ", 0), 0u);

    // Bytes 8-15 are never checked.
    EXPECT_EQ(store().loadGameFile("blanks.gam", "Game", "VSFF", "0100", body, false), 8);
    // A header with no body is a valid file of length 0, which callers must keep apart from the -1
    // of a failure.
    EXPECT_EQ(store().loadGameFile("empty.gam", "Game", "VSFF", "0100", body, false), 0);
    EXPECT_EQ(store().loadGameFile("none.gam", "Game", "VSFF", "0100", body, false), -1);
}

TEST_F(ContentTest, FileShorterThanItsHeaderFailsTheCheckInsteadOfGivingANegativeLength) {
    // The file has 11 bytes, so taking the 16-byte header off its size would give -5.
    VykFilesTest::writeBytes(userFile("Game", "short.gam"), "VSFF0100   ");
    std::vector<std::uint8_t> body = {1, 2, 3};
    char buffer[8] = {};
    EXPECT_EQ(store().loadGameFile("short.gam", "Game", "VSFF", "0100", body, false), -1);
    // A failed load leaves the caller's earlier bytes in place.
    EXPECT_EQ(body.size(), 3u);
    EXPECT_EQ(store().loadGameFile("short.gam", "Game", "VSFF", "0100", buffer, sizeof buffer, false), -1);
    EXPECT_EQ(store().lastError, "Unable to verify signature in loadGameFile");
    EXPECT_FALSE(store().checkFileHeader(".\\Userdata\\Game\\short.gam", "VSFF", "0100"));
}

TEST_F(ContentTest, EmptyPayloadWritesTheHeaderAndReportsFailure) {
    EXPECT_FALSE(store().saveGameFile("e.gam", "Game", "VSFF", "0100", "", 0, false));
    // The 16 header bytes are on disk although the call returned false, and no padding block was
    // added.
    EXPECT_EQ(readUserFile("Game", "e.gam"), gameFileBytes("VSFF", "0100", ""));
}

TEST_F(ContentTest, NamesAreCleanedOnSaveAndLoadAlike) {
    const std::string payload = "x";
    ASSERT_TRUE(store().saveGameFile("a/b:c*d.gam", "Game", "VSFF", "0100", payload.data(), 1, false));
    EXPECT_TRUE(fs::exists(userFile("Game", "a_b_c_d.gam")));
    std::vector<std::uint8_t> body;
    // The raw and the cleaned name lead to the same file, so raw names that differ only in
    // replaced characters share one file.
    EXPECT_EQ(store().loadGameFile("a/b:c*d.gam", "Game", "VSFF", "0100", body, false), 8);
    EXPECT_EQ(store().loadGameFile("a_b_c_d.gam", "Game", "VSFF", "0100", body, false), 8);
}

TEST_F(ContentTest, FolderOutsideTheStoreOrDotDotNameIsRefused) {
    const std::string payload = "x";
    const struct {
        const char* name;
        const char* folder;
    } refused[] = {{"..", "Game"}, {"a.gam", "..\\Game"}, {"a.gam", "Data"}, {"a.gam", "Game\\..\\.."},
                   {"a.gam", "c:\\tmp"}, {"a.gam", ""}, {"", "Game"}};
    // Each row spoils either the name or the folder and leaves the other good, so one check cannot
    // stand in for the other. Both ways of saving have to refuse it.
    for (const auto& item : refused) {
        EXPECT_FALSE(store().saveGameFile(item.name, item.folder, "VSFF", "0100", payload.data(), 1, false))
            << item.folder << " " << item.name;
        EXPECT_FALSE(store().savePlainFile(item.name, item.folder, payload.data(), 1)) << item.folder;
    }
    EXPECT_FALSE(fs::exists(_folder.path() / "Data" / "a.gam"));
    // A folder below an accepted one is allowed, blanks included, and it need not exist before the
    // save.
    EXPECT_TRUE(store().saveGameFile("a.gam", "Replay\\Season 1", "REPL", "0117", payload.data(), 1, false));
    EXPECT_TRUE(fs::exists(userFile("Replay/Season 1", "a.gam")));
}

TEST_F(ContentTest, SaveTruncatingTheRealFileIsPreventedByTemporaryAndRename) {
    const std::string first = "first";
    ASSERT_TRUE(store().saveGameFile("keep.gam", "Game", "VSFF", "0100", first.data(), first.size(), false));
    const std::string before = readUserFile("Game", "keep.gam");
    // The temporary file beside the target cannot be made: a folder stands in its place.
    fs::create_directories(userFile("Game", "keep.gam.~tmp"));
    const std::string second = "second and longer";
    // With no place for the temporary file the save stops before it reaches the target, so the
    // earlier contents survive byte for byte.
    EXPECT_FALSE(store().saveGameFile("keep.gam", "Game", "VSFF", "0100", second.data(), second.size(), false));
    EXPECT_EQ(readUserFile("Game", "keep.gam"), before);
    EXPECT_FALSE(store().savePlainFile("keep.gam", "Game", second.data(), second.size()));
    EXPECT_EQ(readUserFile("Game", "keep.gam"), before);
}

// Failed saves (a full disk, a read-only folder) once passed without a word, the settings at
// exit among them: the store's error reaches standard error, naming the file.
TEST_F(ContentTest, FailedSaveIsLoggedWithTheStoresError) {
    fs::create_directories(userFile("Settings", "Game.set.~tmp"));
    const std::string text = "<GAMESETTINGS/>";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store().savePlainFile("Game.set", "Settings", text.data(), text.size()));
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("Game.set not saved: "), std::string::npos) << logged;
    // An empty error text would be found in any string, so the next check is needed to give this
    // one meaning.
    EXPECT_NE(logged.find(store().lastError), std::string::npos) << logged;
    EXPECT_FALSE(store().lastError.empty());
}

// A crash between writing a save's temporary file and renaming it left the temporary file for
// good: start-up removes those in the user-data root and its folders, and nothing else.
TEST_F(ContentTest, StaleTemporaryFilesOfCutSavesAreRemovedAtStart) {
    const std::string text = "<GAMESETTINGS/>";
    ASSERT_TRUE(store().savePlainFile("Game.set", "Settings", text.data(), text.size()));
    VykFilesTest::writeBytes(userFile("Settings", "Game.set.~tmp"), "cut");
    VykFilesTest::writeBytes(userFile("Records", "r.gam.~tmp"), "cut");
    VykFilesTest::writeBytes(_folder.path() / "Userdata" / "top.~tmp", "cut");
    // The name has to end in .~tmp exactly; this one goes on after it and must stay.
    VykFilesTest::writeBytes(userFile("Settings", "keep.~tmpx"), "other");
    // The player's profile (key mappings) is swept too, when named.
    VykFilesTest::writeBytes(userFile("profile", "vid-car.vmp.~tmp"), "cut");
    VykFilesTest::writeBytes(userFile("profile", "vid-car.vmp"), "kept");
    // The four are one each in Settings, Records, the user-data root and the profile folder.
    EXPECT_EQ(store().removeStaleTemporaries({"Userdata\\profile"}), 4);
    EXPECT_FALSE(fs::exists(userFile("profile", "vid-car.vmp.~tmp")));
    EXPECT_EQ(readUserFile("profile", "vid-car.vmp"), "kept");
    EXPECT_FALSE(fs::exists(userFile("Settings", "Game.set.~tmp")));
    EXPECT_FALSE(fs::exists(userFile("Records", "r.gam.~tmp")));
    EXPECT_FALSE(fs::exists(_folder.path() / "Userdata" / "top.~tmp"));
    EXPECT_TRUE(fs::exists(userFile("Settings", "keep.~tmpx")));
    EXPECT_EQ(readUserFile("Settings", "Game.set"), text);
    EXPECT_EQ(store().removeStaleTemporaries(), 0);
}

TEST_F(ContentTest, PlainFilesHoldExactlyTheBytes) {
    const std::string text = "<GAMESETTINGS/>";
    EXPECT_FALSE(store().savePlainFile("Game.set", "Settings", text.data(), 0));
    ASSERT_TRUE(store().savePlainFile("Game.set", "Settings", text.data(), text.size()));
    EXPECT_EQ(readUserFile("Settings", "Game.set"), text);
    std::string read;
    // Here the length is exact, with no padding for the caller to strip.
    EXPECT_EQ(store().loadPlainFile("Game.set", "Settings", read), static_cast<int>(text.size()));
    EXPECT_EQ(read, text);
    EXPECT_EQ(store().loadPlainFile("Sound.set", "Settings", read), -1);
}

TEST_F(ContentTest, ListingChecksHeadersAndCanStayInTheFolder) {
    // Of the four files, BAD.RPL has version 0100 in place of 0117, and other.txt has a good
    // header but the wrong ending. deep.rpl consists of a header alone and still counts.
    VykFilesTest::writeBytes(userFile("Replay", "good.rpl"), gameFileBytes("REPL", "0117", std::string(8, '\0')));
    VykFilesTest::writeBytes(userFile("Replay", "BAD.RPL"), gameFileBytes("REPL", "0100", std::string(8, '\0')));
    VykFilesTest::writeBytes(userFile("Replay/Old", "deep.rpl"), gameFileBytes("REPL", "0117", ""));
    VykFilesTest::writeBytes(userFile("Replay", "other.txt"), gameFileBytes("REPL", "0117", ""));
    auto leaves = [](const std::list<std::string>& paths) {
        std::vector<std::string> names;
        // Without a backslash find_last_of gives npos, and adding 1 wraps to 0, which keeps the
        // whole path.
        for (const std::string& path : paths) names.push_back(path.substr(path.find_last_of('\\') + 1));
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(leaves(store().listGameFiles("Replay", "*.rpl", "REPL", "0117")),
              (std::vector<std::string>{"deep.rpl", "good.rpl"}));
    EXPECT_EQ(leaves(store().listGameFiles("Replay", "*.rpl", "REPL", "0117", true)),
              (std::vector<std::string>{"good.rpl"}));
}

TEST_F(ContentTest, SavePathComesFromRaceIniWithUserdataAsDefault) {
    EXPECT_EQ(store().savePath, "Userdata");
    // The store is dropped so that the next call builds one that sees the new Race.ini; the old
    // one would still hold Userdata.
    GameFileStore::resetInstance();
    VykFilesTest::writeBytes(_folder.path() / "Race.ini", "[Race]\nSavepath=Player One\n");
    EXPECT_EQ(store().savePath, "Player One");
    GameFileStore::resetInstance();
    // A save path that climbs out of the start folder gives way to the default.
    VykFilesTest::writeBytes(_folder.path() / "Race.ini", "[Race]\nSavepath=..\\..\\etc\n");
    EXPECT_EQ(store().savePath, "Userdata");
}

TEST_F(ContentTest, StoreRegistersTheReplayKindsByName) {
    // The kinds are compared with a lookup by name and not with fixed numbers, so the test does
    // not depend on the order of registration.
    EXPECT_EQ(store().timeOffsetPacketKind, VykReplay::ReplayBuffer::typeIdOf("TimeOffsetPacket"));
    EXPECT_EQ(store().positionalPacketKind, VykReplay::ReplayBuffer::typeIdOf("PositionalPacket"));
    EXPECT_EQ(store().positionalPacketNetKind, VykReplay::ReplayBuffer::typeIdOf("PositionalPacketNet"));
    EXPECT_EQ(store().lightEventPacketKind, VykReplay::ReplayBuffer::typeIdOf("LightEventPacket"));
    EXPECT_EQ(store().timeSlipPacketKind, VykReplay::ReplayBuffer::typeIdOf("TimeSlipPacket"));
    EXPECT_NE(VykReplay::ReplayBuffer::findPacketType(store().timeOffsetPacketKind), nullptr);
}

TEST_F(ContentTest, DataGameFileIsReadFromTheDataFolder) {
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Seasons" / "Default.vsf",
                             gameFileBytes("VSFF", "0100", std::string(8, 'z')));
    std::vector<std::uint8_t> body;
    // This test puts nothing under Userdata, so the 8 bytes must come from the Seasons folder
    // below Data.
    EXPECT_EQ(store().loadDataGameFile("Default.vsf", "Seasons", "VSFF", "0100", body, false), 8);
}

} // namespace

/*
 * Runs the secrets manager against list and patch files built in the test's user folder, and
 * checks what is locked, what unlocks it and what reaches the disk. The lists are read when the
 * singleton is created, so a test writes its files first and fetches the manager afterwards. Runs
 * and codes then change the locks, and the player's stored list is read back to see what was
 * saved. Where a test needs to see a second start of the game, it releases the singleton and
 * fetches it again. The patch and developer tests are built only with VYK_DEVELOPER_TOOLS.
 */
#include "content/secrets_manager.h"

#include "content_test_support.h"
#include "core/error.h"

namespace {

using VykContentTest::ContentTest;
using VykContentTest::encipheredBody;
using VykContentTest::gameFileBytes;
using VykVORNX::GameMode;
using VykVORNX::SecretsManager;
namespace fs = std::filesystem;

// Both identifiers begin with 0101, the prefix a GUID needs before it can be locked, so in a test
// that has a list only their entries there decide the result.
const std::string kCar = "01010090-040B-46e3-92D1-95A4983C75E5";
const std::string kBody = "01010091-0101-46e3-92D1-95A4983C75E5";

// The children go in as raw markup, unescaped, so callers pass whole elements. An empty guid still
// yields a GUID element, which the round-trip test uses for an entry that must be dropped.
std::string secret(const std::string& guid, const std::string& children) {
    return "<SECRET><GUID>" + guid + "</GUID>" + children + "</SECRET>";
}

class SecretsTest : public ContentTest {
protected:
    // Call it before the first getSingletonPtr, because a manager that already exists has done its
    // reading.
    void writeList(const std::string& file, const std::string& secrets) {
        VykFilesTest::writeBytes(userFile("Secrets", file),
                                 gameFileBytes("SCMF", "0010", encipheredBody("<SECRETLIST>" + secrets + "</SECRETLIST>")));
    }
    // A patch has the same body as a list but carries the tag SCPF and one fixed name. The manager
    // merges it while it is being created.
    void writePatch(const std::string& secrets) {
        VykFilesTest::writeBytes(userFile("Secrets", "SecretsPatch.spf"),
                                 gameFileBytes("SCPF", "0010", encipheredBody("<SECRETLIST>" + secrets + "</SECRETLIST>")));
    }
    // The player's list as stored, deciphered.
    std::string playerList() {
        std::vector<std::uint8_t> body;
        VykVORNX::getGameFileStore().loadGameFile("PlayerSecrets.sff", "Secrets", "SCMF", "0010", body, true);
        // Going through c_str() ends the text at the first zero byte, so any zero bytes after the
        // list stay out of the exact comparisons.
        return std::string(body.begin(), body.end()).c_str();
    }
};

TEST_F(SecretsTest, WithoutAnyListEverythingIsLocked) {
    const SecretsManager& manager = *SecretsManager::getSingletonPtr();
    EXPECT_TRUE(manager.hasNoSecretList());
    // The literals are wrapped in std::string because a braced list in a range-for needs elements
    // of one type. Even the empty GUID and one without the 0101 prefix count as locked while there
    // is no list.
    for (const std::string& guid : {kCar, std::string("00000004-0101-47a7-B8F2-E66142F4E548"), std::string("")})
        EXPECT_TRUE(manager.isLocked(guid)) << guid;
}

TEST_F(SecretsTest, OnlyListedGuidsBeginning0101CanBeLocked) {
    writeList("SecretsFile.sff", secret(kCar, "<DESCRIPTION>Win it</DESCRIPTION>"));
    const SecretsManager& manager = *SecretsManager::getSingletonPtr();
    EXPECT_FALSE(manager.hasNoSecretList());
    // One row per rule: kCar is listed; "010" is shorter than the prefix; the third has another
    // prefix; kBody has the right prefix but no entry, and with a list present an unlisted GUID is
    // free.
    const std::pair<std::string, bool> table[] = {
        {kCar, true}, {"010", false}, {"0202AAAA-0101-46e3-92D1-95A4983C75E5", false}, {kBody, false}};
    for (const auto& [guid, locked] : table) EXPECT_EQ(manager.isLocked(guid), locked) << guid;
    EXPECT_EQ(manager.getUnlockRequirements(kCar), "Win it");
    // Asking for the requirements of an unlisted GUID throws instead of returning an empty text.
    EXPECT_THROW(manager.getUnlockRequirements(kBody), VykError::Error);
}

TEST_F(SecretsTest, RunsMeetRequirementsExactly) {
    writeList("SecretsFile.sff",
              secret(kCar, "<RUNTIME>6.5</RUNTIME><TRACK>Harbor Flats</TRACK><CLASS>Pro Stock Car</CLASS>"
                           "<MODE>Match Race</MODE><ONLINE>TRUE</ONLINE>"));
    SecretsManager& manager = *SecretsManager::getSingletonPtr();
    // Each failing row misses the requirements in one respect, for example 6.5 is not below 6.5
    // while 6.4 is. The matching run stands last because it unlocks the secret, and the rows
    // before it must meet one that is still locked. Class 3 is the number that answers to the text
    // "Pro Stock Car".
    const struct {
        const char* track;
        GameMode mode;
        int vehicleClass;
        bool online;
        float runtime;
        bool unlocks;
    } runs[] = {
        {"Harbor Flats", GameMode::MatchRace, 3, false, 6.5f, false},   // not strictly below
        {"Harbor Flats", GameMode::MatchRace, 3, false, -0.1f, false},  // negative time
        {"harbor flats", GameMode::MatchRace, 3, false, 6.4f, false},   // exact text
        {"Harbor Flats", GameMode::MatchRace, 1, false, 6.4f, false},
        {"Harbor Flats", GameMode::MatchRace, 3, true, 6.4f, false},    // "TRUE" reads as off-line
        {"Harbor Flats", GameMode::MatchRace, 3, false, 6.4f, true},
    };
    for (const auto& run : runs) {
        EXPECT_EQ(manager.checkUnlocks(run.track, "", run.mode, 3, run.vehicleClass, run.online, run.runtime, true),
                  run.unlocks)
            << run.track << " " << run.runtime;
    }
    EXPECT_FALSE(manager.isLocked(kCar));
}

TEST_F(SecretsTest, SeasonAndSingleEventCountOnlyWithOneRaceInTheSchedule) {
    // A secret without requirements is met by any run that counts, so the refusals below can come
    // only from the mode together with the final false.
    writeList("SecretsFile.sff", secret(kCar, ""));
    SecretsManager& manager = *SecretsManager::getSingletonPtr();
    EXPECT_FALSE(manager.checkUnlocks("T", "", GameMode::Season, 1, 1, false, 5.0f, false));
    EXPECT_FALSE(manager.checkUnlocks("T", "", GameMode::SingleEvent, 1, 1, false, 5.0f, false));
    EXPECT_TRUE(manager.isLocked(kCar));
    // The arguments are those of the two refused calls except for the mode. It has to come last,
    // since it unlocks kCar.
    EXPECT_TRUE(manager.checkUnlocks("T", "", GameMode::MatchRace, 1, 1, false, 5.0f, false)) << "match race: no schedule";
}

TEST_F(SecretsTest, UnlocksEarnedAfterTheLastVehicleSelectionScreenClosedAreSaved) {
    // The code is one way to open the secret, but no run requirement is listed, so the plain test
    // run below earns it.
    writeList("SecretsFile.sff", secret(kCar, "<CHEATCODE>abc</CHEATCODE>"));
    SecretsManager& manager = *SecretsManager::getSingletonPtr();
    ASSERT_TRUE(manager.checkUnlocks("T", "", GameMode::TestRun, 1, 1, false, 5.0f, true));
    // The manager is never released (the game ends): the unlock is on disk already.
    EXPECT_EQ(playerList(), "<SECRETLIST>\r\n<SECRET>\r\n<GUID>" + kCar +
                                "</GUID>\r\n<DESCRIPTION/>\r\n<UNLOCKED>TRUE</UNLOCKED>\r\n</SECRET>\r\n</SECRETLIST>\r\n");
    // The player's list leaves the code out. The exact text above implies this already; the
    // separate check keeps the rule visible if the layout changes.
    EXPECT_EQ(playerList().find("CHEATCODE"), std::string::npos);
}

TEST_F(SecretsTest, PlayerListWinsOverTheShippedOneAndRoundTrips) {
    writeList("SecretsFile.sff", secret(kCar, "<DESCRIPTION>shipped</DESCRIPTION>"));
    writeList("PlayerSecrets.sff",
              secret(kCar, "<DESCRIPTION>first</DESCRIPTION>") +
                  secret(kCar, "<DESCRIPTION>later</DESCRIPTION><UNLOCKED>TRUE</UNLOCKED>") + secret("", "") +
                  secret(kBody, "<OPPONENT>Rex</OPPONENT><SKILL>arcade</SKILL><RUNTIME>7.25</RUNTIME><ONLINE>ONLINE</ONLINE>"));
    // A pointer rather than a reference, because the instance is released below and the variable
    // must then point to its successor.
    SecretsManager* manager = SecretsManager::getSingletonPtr();
    // Four entries come down to two: the second kCar entry replaces the first, and the one with an
    // empty GUID is dropped.
    ASSERT_EQ(manager->getSecrets().size(), 2u);
    EXPECT_EQ(manager->getUnlockRequirements(kCar), "later");
    EXPECT_FALSE(manager->isLocked(kCar));
    // Held as a string of its own, so it can still be compared after the manager it came from is
    // gone.
    const std::string description = manager->getSecrets().at(kBody).describe();
    // The description line appears even when empty, while a missing track, class or mode gives no
    // line. The word ONLINE reads as 1, unlike TRUE in the run test.
    EXPECT_EQ(description, "GUID: " + kBody +
                               "\nUnlocked: 0\nDescription: \nOpponent: Rex\nSkill: arcade\nOnline: 1\nRuntime: 7.25\n");
    // The shipped list has no kBody, so finding it after the restart proves that the player's list
    // was read again.
    SecretsManager::releaseSingleton();
    manager = SecretsManager::getSingletonPtr();
    EXPECT_EQ(manager->getSecrets().at(kBody).describe(), description);
    EXPECT_EQ(manager->getUnlockRequirements(kCar), "later");
}

TEST_F(SecretsTest, SecretBufferWithoutATerminatorIsCutAtItsCapacity) {
    // A list longer than the largest body read: the secret past the cut is not seen.
    const std::string filler = "<DESCRIPTION>" + std::string(SecretsManager::kListCapacity, 'x') + "</DESCRIPTION>";
    // The x's alone fill the capacity, so the kCar entry starts beyond the cut however long the
    // text in front of them is.
    writeList("SecretsFile.sff", secret(kBody, "") + "<PAD>" + filler + "</PAD>" + secret(kCar, ""));
    const SecretsManager& manager = *SecretsManager::getSingletonPtr();
    EXPECT_EQ(manager.getSecrets().count(kCar), 0u);
}

TEST_F(SecretsTest, UnlockWithCodeNeedsTheExactCode) {
    writeList("SecretsFile.sff", secret(kCar, "<CHEATCODE>Open Sesame</CHEATCODE>") + secret(kBody, ""));
    SecretsManager& manager = *SecretsManager::getSingletonPtr();
    EXPECT_FALSE(manager.unlockWithCode(kCar, "open sesame"));
    // Without this rule an empty input would equal the empty code and open the secret.
    EXPECT_FALSE(manager.unlockWithCode(kBody, "")) << "no code: nothing to match";
    EXPECT_TRUE(manager.unlockWithCode(kCar, "Open Sesame"));
    EXPECT_FALSE(manager.isLocked(kCar));
}

#ifdef VYK_DEVELOPER_TOOLS
TEST_F(SecretsTest, PatchReplacesWholeSecretsAndIsDeletedOnceMerged) {
    // The old entry is unlocked on purpose: if the patch were merged element by element, UNLOCKED
    // would survive and kCar would be open below.
    writeList("SecretsFile.sff", secret(kCar, "<DESCRIPTION>old</DESCRIPTION><UNLOCKED>TRUE</UNLOCKED>"));
    writePatch(secret(kCar, "<DESCRIPTION>new</DESCRIPTION><TRACK>T</TRACK>") + secret(kBody, "<UNLOCKED>TRUE</UNLOCKED>"));
    SecretsManager* manager = SecretsManager::getSingletonPtr();
    EXPECT_EQ(manager->getUnlockRequirements(kCar), "new");
    EXPECT_TRUE(manager->isLocked(kCar)) << "the patch omits UNLOCKED";
    EXPECT_FALSE(fs::exists(userFile("Secrets", "SecretsPatch.spf")));
    EXPECT_NE(playerList().find("<DESCRIPTION>new</DESCRIPTION>"), std::string::npos);
    SecretsManager::releaseSingleton();
    // The patch is gone and the shipped list still says "old", so "new" can come only from the
    // player's list saved during the merge.
    EXPECT_EQ(SecretsManager::getSingletonPtr()->getUnlockRequirements(kCar), "new");
}

TEST_F(SecretsTest, PatchDeletedThoughSavingTheMergeFailedIsPrevented) {
    writeList("SecretsFile.sff", secret(kCar, ""));
    writePatch(secret(kBody, ""));
    // A directory under the temporary name keeps the save from creating its file there. The patch
    // must then stay, as it is the only copy of its changes.
    fs::create_directories(userFile("Secrets", "PlayerSecrets.sff.~tmp"));  // the save cannot land
    SecretsManager::getSingletonPtr();
    EXPECT_TRUE(fs::exists(userFile("Secrets", "SecretsPatch.spf")));
    fs::remove(userFile("Secrets", "PlayerSecrets.sff.~tmp"));
}

TEST_F(SecretsTest, DeveloperEntryPoints) {
    writeList("SecretsFile.sff", secret(kCar, "") + secret(kBody, ""));
    // This body is plain text, not enciphered as in writePatch, and the developer entry point
    // still reads it.
    VykFilesTest::writeBytes(userFile("Secrets/Secret Patches", "TFD_03.spf"),
                             gameFileBytes("SCPF", "0010", "<SECRETLIST>" + secret(kCar, "<DESCRIPTION>dev</DESCRIPTION>") + "</SECRETLIST>"));
    SecretsManager& manager = *SecretsManager::getSingletonPtr();
    manager.applyDeveloperPatches();
    EXPECT_EQ(manager.getUnlockRequirements(kCar), "dev");
    EXPECT_TRUE(fs::exists(userFile("Secrets/Secret Patches", "TFD_03.spf"))) << "developer patches are kept";
    manager.unlock(kCar);
    EXPECT_FALSE(manager.isLocked(kCar));
    EXPECT_TRUE(manager.isLocked(kBody));
    manager.unlockAll();
    EXPECT_FALSE(manager.isLocked(kBody));
    // The dump is plain text with bare line feeds, one block per secret in the layout of
    // describe().
    ASSERT_TRUE(manager.dumpState());
    EXPECT_EQ(VykFilesTest::readBytes(_folder.path() / "Logs" / "secretstate.txt"),
              "GUID: " + kCar + "\nUnlocked: 1\nDescription: dev\nGUID: " + kBody + "\nUnlocked: 1\nDescription: \n");
}
#endif

} // namespace

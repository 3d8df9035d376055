// The network clock, the client log, property files and the network properties.
#include "online/online_test_support.h"

#include "online/client_log.h"
#include "online/hub_cipher.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/password_store.h"
#include "online/property_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace VykOnline;

TEST(NetClock, CountsFromItsReference) {
    // A 3 GHz counter whose reference is one hour old.
    const std::int64_t frequency = 3000000000;
    // The counter stands at 3600 * 3,000,000,000 ticks and its reference at 0, so exactly 3600 s
    // have passed. NetMilliseconds() gives that elapsed time alone, while NetTime() adds it to the
    // reference of 1,000,000,000 s.
    SeedNetClock([] { return 3600 * 3000000000LL; }, frequency, 1000000000, 0);
    EXPECT_EQ(NetMilliseconds(), 3600000u);
    EXPECT_EQ(NetTime(1000), (1000000000LL + 3600) * 1000);
    // 7 ms past a second is written unpadded.
    VykTest::Online::seedFixedClock(1000000000LL * 1000 + 7);
    const std::string text = NetTimeText(1000);
    EXPECT_EQ(text.substr(text.size() - 2), ":7");
    // 19 characters of date and time, then a colon and the milliseconds without leading zeros, so
    // the length varies from 21 to 23.
    EXPECT_EQ(text.size(), 19u + 2u);
    // One millisecond before a second boundary shows the earlier second and 999.
    const std::string before = NetTimeTextOf(1000, (1000000000LL + 5) * 1000 - 1);
    const std::string after = NetTimeTextOf(1000, (1000000000LL + 5) * 1000);
    // The second is cut, not rounded: 1,000,000,004,999 ms belongs to second 1,000,000,004 though
    // the next one is 1 ms away. That is why the first 19 characters of the two texts must differ.
    EXPECT_EQ(before.substr(before.size() - 4), ":999");
    EXPECT_EQ(after.substr(after.size() - 2), ":0");
    EXPECT_NE(before.substr(0, 19), after.substr(0, 19));
}

TEST(NetClock, TextsOfReceiveTimesAndTheClockAndDate) {
    // 1,000,000,000 s since 1970: September 2001, whatever the local zone's day.
    VykTest::Online::seedFixedClock(1000000000LL * 1000 + 250);
    // Each flag starts at the opposite of the expected value, so the test passes only if the call
    // writes both.
    bool qpc = false;
    bool tsc = true;
    EXPECT_EQ(GetNetClockInfo(&qpc, &tsc), 1000);
    EXPECT_TRUE(qpc);
    EXPECT_FALSE(tsc);
    EXPECT_EQ(GetNetClockInfo(nullptr, nullptr), 1000);
    // The base is the reference second without the 250 ms, which the fixed clock therefore holds
    // as elapsed time.
    EXPECT_EQ(NetBaseTime(1000), 1000000000LL * 1000);
    const std::string now = NetTimeText(1000);
    EXPECT_EQ(now.substr(now.size() - 4), ":250");
    // A receive time 2,750 ms after the reference is the same second as now plus two, 750 ms.
    const std::string received = NetMillisecondsText(2750);
    EXPECT_EQ(received.substr(received.size() - 4), ":750");
    EXPECT_EQ(std::string(NetBaseMillisecondsText(2750)), received);
    EXPECT_EQ(std::string(NetTimeTextOf(1000, 1000000000LL * 1000 + 2750)), received);
    const std::string clock = NetClockText();
    ASSERT_EQ(clock.size(), 8u);
    // The stamp holds ten characters of date, a separator and eight of time, so the clock starts
    // at index 11.
    EXPECT_EQ(clock, now.substr(11, 8));
    const std::string date = NetDateText();
    ASSERT_EQ(date.size(), 10u);
    // The day, characters 3 and 4, is left unchecked: the moment is shortly before 02:00 UTC, so
    // zones two or more hours behind still show the day before.
    EXPECT_EQ(date.substr(0, 3), "09/");
    EXPECT_EQ(date.substr(5), "/2001");
}

class ClientLog : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        VykTest::Online::seedFixedClock(1000000000LL * 1000 + 58);
    }
    void TearDown() override { VykTest::Online::resetNetworkState(); }
    // A fixture member, so it exists before SetUp and until after TearDown. Relative names such as
    // case.txt land in this folder.
    VykTest::Online::WorkFolder work;
};

TEST_F(ClientLog, TheMaskChoosesTheMessages) {
    struct Case {
        std::uint32_t mask;
        unsigned level;
        bool written;
    };
    // A message is written when every bit of its level is in the mask. Level 3 passes mask 7, but
    // mask 1 covers just one of its two bits and refuses it; level 0 asks for no bit and passes
    // even mask 0.
    const Case cases[] = {{0, 16, false}, {0, 0, true}, {48, 16, true}, {48, 32, true},
                          {48, 0x2000000, false}, {7, 3, true}, {1, 3, false}};
    for (const Case& c : cases) {
        NetManager::gLoggingLevelFlags = c.mask;
        NetManager::gLogFileName = "case.txt";
        LogMessage("line", c.level);
        EXPECT_EQ(work.read("case.txt") == "line\n", c.written) << c.mask << " " << c.level;
        // Without this the line of one row would still be there for the next, and a row that
        // writes nothing would read it.
        ClearLogFile("case.txt");
    }
}

TEST_F(ClientLog, StampedLinesCarryTheNetworkTime) {
    NetManager::gLoggingLevelFlags = 32;
    LogStampedMessage("abc", 32);
    const std::string line = work.read("ClientLog.txt");
    ASSERT_GT(line.size(), 6u);
    EXPECT_EQ(line.substr(0, 4), "abc(");
    EXPECT_EQ(line.substr(line.size() - 5), ":58)\n");
    // Long texts are cut so that the stamp fits the 4,096-byte line.
    LogStampedMessage(std::string(5000, 'x'), 32);
    // 4,095 characters plus a terminating zero fill the 4,096. The text is cut and not the stamp,
    // so the line still ends with its closing bracket; the newline in the file is not part of
    // gLogLine.
    EXPECT_EQ(NetManager::gLogLine.size(), 4095u);
    EXPECT_EQ(NetManager::gLogLine.back(), ')');
}

// Text from the servers reaches the log: no byte of it may steer the terminal that shows the
// log or split one message into two lines.
TEST_F(ClientLog, ServerTextIsWrittenWithItsControlBytesEscaped) {
    NetManager::gLoggingLevelFlags = 8;
    struct Case {
        std::string text;
        std::string written;
    };
    // A few literals need care. The nul row passes its length of 8, since the string would
    // otherwise end at the zero; the csi row is split because \x9b2 would take the 2 as another
    // hex digit. A backslash in the text is doubled, so an escape written by the log can be told
    // from the same four characters sent by a server. In the stray row neither byte forms a whole
    // UTF-8 sequence, so each is escaped by itself.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"red\x1b[31m alert", "red\\x1B[31m alert"},
        {"two\r\nlines", "two\\x0D\\x0Alines"},
        {"tab\tbell\a del\x7f", "tab\\x09bell\\x07 del\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays readable
        {"csi\xc2\x9b" "2J", "csi\\xC2\\x9B2J"},                      // a C1 control, UTF-8 encoded
        {"stray\xff\xc3", "stray\\xFF\\xC3"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) {
        NetManager::gLogFileName = "case.txt";
        LogMessage(c.text, 8);
        EXPECT_EQ(work.read("case.txt"), c.written + "\n") << c.written;
        ClearLogFile("case.txt");
    }
    // The stamped path escapes too, and its stamp follows the escaped text; rfind with position 0
    // tests just the start of the line.
    LogStampedMessage("host says \x1b]0;owned\x07", 8);
    EXPECT_EQ(work.read("case.txt").rfind("host says \\x1B]0;owned\\x07(", 0), 0u);
}

TEST(PropertyValue, ReadsEachForm) {
    struct Case {
        const char* line;
        PropertyValue::Kind kind;
        int count;
        const char* written;
    };
    // The text decides the kind: quotes make texts, one decimal point makes the whole list floats,
    // and plain numbers are integers. A comma inside quotes does not split, so "a,b" counts 1
    // while "a,b","c" counts 2. Floats are written without trailing zeros, 2.0 as 2.
    const Case cases[] = {
        {"REMPW 1", PropertyValue::kIntegers, 1, "REMPW 1"},
        {"Scale 0.5,1.5", PropertyValue::kFloats, 2, "Scale 0.5,1.5"},
        {"Scale 2.0", PropertyValue::kFloats, 1, "Scale 2"},
        {"List 1,2,3", PropertyValue::kIntegers, 3, "List 1,2,3"},
        {"List 1.5,2", PropertyValue::kFloats, 2, "List 1.5,2"},
        {"CUSTID \"\"", PropertyValue::kText, 1, "CUSTID \"\""},
        {"Pair \"a,b\"", PropertyValue::kText, 1, "Pair \"a,b\""},
        {"Pair \"a,b\",\"c\"", PropertyValue::kTexts, 2, "Pair \"a,b\",\"c\""},
    };
    for (const Case& c : cases) {
        PropertyValue value;
        ASSERT_TRUE(value.parseLine(c.line)) << c.line;
        EXPECT_EQ(value.kind(), c.kind) << c.line;
        EXPECT_EQ(value.count(), c.count) << c.line;
        EXPECT_EQ(value.toLine(), c.written) << c.line;
    }
    PropertyValue empty;
    EXPECT_FALSE(empty.parseLine(""));
}

TEST(PropertyValue, EachConstructorGivesItsKindAndCount) {
    struct Case {
        PropertyValue value;
        PropertyValue::Kind kind;
        int count;
        const char* written;
    };
    // The forms with a count and a text, P and Q, take their kind from the text, as a line of a
    // file does.
    const Case cases[] = {
        {PropertyValue(), PropertyValue::kNone, 0, " "},
        {PropertyValue("Bare"), PropertyValue::kNone, 0, "Bare "},
        {PropertyValue("I", 7), PropertyValue::kIntegers, 1, "I 7"},
        {PropertyValue("F", 0.25f), PropertyValue::kFloats, 1, "F 0.25"},
        {PropertyValue("T", std::string("x")), PropertyValue::kText, 1, "T \"x\""},
        {PropertyValue("Is", std::vector<std::int32_t>{1, -2}), PropertyValue::kIntegers, 2, "Is 1,-2"},
        {PropertyValue("Fs", std::vector<float>{1.5f, 2.0f}), PropertyValue::kFloats, 2, "Fs 1.5,2"},
        {PropertyValue("Ts", std::vector<std::string>{"a", "b"}), PropertyValue::kTexts, 2, "Ts \"a\",\"b\""},
        {PropertyValue("P", 2, "3,4"), PropertyValue::kIntegers, 2, "P 3,4"},
        {PropertyValue("Q", 1, "\"text\""), PropertyValue::kText, 1, "Q \"text\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.written;
        EXPECT_EQ(c.value.count(), c.count) << c.written;
        // For the two kNone rows the written text serves as a label in the failure message and is
        // not compared.
        if (c.kind != PropertyValue::kNone)
            EXPECT_EQ(c.value.toLine(), c.written);
    }
    const PropertyValue copy = cases[7].value;
    EXPECT_EQ(copy.textAt(1), "b");
}

TEST(PropertyFile, InsertNeverReplacesAndEraseRemoves) {
    PropertyFile file;
    EXPECT_TRUE(file.insert(PropertyValue("A", 1)));
    // The first value stays, for insert() and insertLine() alike, and the caller learns of the
    // refusal from the result.
    EXPECT_FALSE(file.insert(PropertyValue("A", 2)));
    EXPECT_EQ(file.find("A")->intAt(0), 1);
    EXPECT_FALSE(file.insertLine(""));
    EXPECT_FALSE(file.insertLine("A 3"));
    EXPECT_TRUE(file.insertLine("B \"b\""));
    EXPECT_EQ(file.find("b"), nullptr);  // names match exactly
    EXPECT_TRUE(file.erase("A"));
    EXPECT_FALSE(file.erase("A"));
    EXPECT_EQ(file.size(), 1u);
    VykTest::Online::WorkFolder work;
    EXPECT_FALSE(file.saveAs(work.path() + "/no/such/folder/p.ini"));
    EXPECT_EQ(file.fileName(), "");
}

TEST(PropertyValue, QuotesAndBackslashesInTextsAreEscaped) {
    const PropertyValue value("Name", std::string("say \"hi\" \\o/"));
    // Without the escapes the quote before hi would end the text on reading; the round trip below
    // has to give back the original characters.
    EXPECT_EQ(value.toLine(), "Name \"say \\\"hi\\\" \\\\o/\"");
    PropertyValue read;
    ASSERT_TRUE(read.parseLine(value.toLine()));
    EXPECT_EQ(read.kind(), PropertyValue::kText);
    EXPECT_EQ(read.textAt(0), "say \"hi\" \\o/");
}

TEST(PropertyFile, LoadsSkipsAndSavesInNameOrder) {
    VykTest::Online::WorkFolder work;
    // Two lines name RootUrl and the first wins. A line that starts with #, with // or with a
    // space is skipped, but a single slash is part of a name, so /Slash counts and three
    // properties remain.
    work.write("p.ini", "RootUrl \"first\"\n# comment\n// comment\n skipped\n/Slash 1\nRootUrl \"second\"\r\nLogname \"x\"\n");
    PropertyFile file("p.ini");
    EXPECT_EQ(file.find("RootUrl")->textAt(0), "first");
    EXPECT_NE(file.find("/Slash"), nullptr);
    EXPECT_EQ(file.size(), 3u);
    ASSERT_TRUE(file.save());
    // Names are in byte order, / (0x2F) before L before R, with a newline between lines and none
    // at the end. The comments and the second RootUrl do not survive a save.
    EXPECT_EQ(work.read("p.ini"), "/Slash 1\nLogname \"x\"\nRootUrl \"first\"");
    PropertyFile none;
    EXPECT_FALSE(none.load("absent.ini"));
    ASSERT_TRUE(none.saveAs("empty.ini"));
    EXPECT_EQ(work.read("empty.ini"), "");
}

// A FIFO named as the property file (Client.ini) held the game in the file's open, for the load
// and for the save alike: it is neither read nor written, and stays as it was.
TEST(PropertyFile, AFifoUnderTheNameIsNeitherReadNorWritten) {
    VykTest::Online::WorkFolder work;
    // Opening a FIFO with nothing at the other end blocks, so a regression here would show as a
    // test that hangs rather than fails.
    ASSERT_EQ(::mkfifo("p.ini", 0600), 0);
    PropertyFile file;
    EXPECT_FALSE(file.load("p.ini"));
    file.insert(PropertyValue("CUSTID", std::string("racer")));
    EXPECT_FALSE(file.saveAs("p.ini"));
    struct stat status {};
    ASSERT_EQ(::lstat("p.ini", &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // A regular file is replaced whole.
    work.write("q.ini", "OLD 1\n");
    ASSERT_TRUE(file.saveAs("q.ini"));
    EXPECT_EQ(work.read("q.ini"), "CUSTID \"racer\"");
    EXPECT_EQ(file.lastError(), "");
    // Its temporary taken (a folder under the name): the save fails with the cause for the
    // caller to tell (Client.ini's save once dropped it), and the file stays as it was.
    std::filesystem::create_directory("q.ini." + std::to_string(::getpid()) + ".tmp");
    file.insert(PropertyValue("REMPW", std::int32_t{1}));
    // The new text goes first to a temporary named after the file and the process id. With a
    // folder in its place that step fails before q.ini is touched.
    EXPECT_FALSE(file.save());
    EXPECT_NE(file.lastError(), "");
    EXPECT_EQ(work.read("q.ini"), "CUSTID \"racer\"");
}

TEST(PropertyFile, ALineOverTheLimitIsSkippedAndTheRestStillLoads) {
    VykTest::Online::WorkFolder work;
    work.write("p.ini", "Alpha 1\nLong \"" + std::string(3000, 'x') + "\"\nOmega 2\n");
    PropertyFile file("p.ini");
    // The long line is dropped with its name, and reading picks up again after it, so Omega still
    // arrives.
    EXPECT_EQ(file.find("Long"), nullptr);
    ASSERT_NE(file.find("Omega"), nullptr);
    EXPECT_EQ(file.find("Omega")->intAt(0), 2);
}

class NetProperties : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        NetManager::gNetworkAvailable = true;
    }
    void TearDown() override { VykTest::Online::resetNetworkState(); }
    VykTest::Online::WorkFolder work;
};

TEST_F(NetProperties, AFileHoldingOnlyRempwIsRewrittenWithEveryKey) {
    // LoadProperties() writes the file back. Of these four keys REMPW alone survives; ACCT#,
    // ServerPort and ServerIPAddress are gone, and the other settings appear with their defaults.
    work.write("Client.ini", "REMPW 0\nACCT# 5\nServerPort 7\nServerIPAddress \"h\"\n");
    NetManager::LoadProperties("Client.ini");
    const std::string text = work.read("Client.ini");
    EXPECT_EQ(text,
              "Application \"VORNX\"\nCUSTID \"\"\nLoggingLevelFlags 0\nLogname \"ClientLog.txt\"\nNetworkUpdateRate 100\n"
              "REMPW 0\nRenameLog 0\nRoot2Url \"https://www.velthar.example:8080/online/root\"\n"
              "RootUrl \"https://online.velthar.example:8080/user/root\"\nStdOut \"-null\"\nVersion \"1.b1\"");
    EXPECT_EQ(NetManager::gNetworkUpdateRate, 100);
    // The cookie takes its default without being written to the file; the expected text above has
    // no HubCookie.
    EXPECT_EQ(NetManager::gHubCookie, NetManager::kDefaultHubCookie);
}

TEST_F(NetProperties, TheHubCookieIsASettingWithItsDefault) {
    work.write("Client.ini", "HubCookie \"OtherWord2.0\"\n");
    NetManager::LoadProperties("Client.ini");
    EXPECT_EQ(NetManager::gHubCookie, "OtherWord2.0");
    EXPECT_NE(work.read("Client.ini").find("HubCookie \"OtherWord2.0\""), std::string::npos);
    work.write("Client.ini", "HubCookie \"\"\n");
    NetManager::LoadProperties("Client.ini");
    // An empty value counts as unset and brings back the default, not the word loaded before. The
    // literal is spelled out, so a change of the constant fails here.
    EXPECT_EQ(NetManager::gHubCookie, "VORNXClient1.5");
}

TEST_F(NetProperties, ThePasswordIsNotRememberedByDefault) {
    NetManager::LoadProperties("Client.ini");
    EXPECT_FALSE(NetManager::gRememberPassword);
    EXPECT_NE(work.read("Client.ini").find("REMPW 0"), std::string::npos);
    // An account made on line keeps not remembering it unless the player asks.
    const std::string key = Base64Encode(std::string(24, 'k'));
    // The key has to decode to 24 bytes to be accepted; the last argument is the choice to
    // remember the password.
    ASSERT_TRUE(NetManager::SetProperties("newbie", "pw", key.c_str(), false));
    NetManager::SaveProperties("Client.ini");
    const std::string text = work.read("Client.ini");
    EXPECT_EQ(text.find("PASSWD"), std::string::npos);
    EXPECT_NE(text.find("CUSTID \"newbie\""), std::string::npos);
}

// The remembered password once stood in the clear in Client.ini, which everyone could read.
TEST_F(NetProperties, ARememberedPasswordIsKeptForTheUserAloneAndNeverInClientIni) {
    NetManager::LoadProperties("Client.ini");
    const std::string key = Base64Encode(std::string(24, 'k'));
    ASSERT_TRUE(NetManager::SetProperties("racer1", "secret12", key.c_str(), true));
    NetManager::SaveProperties("Client.ini");
    const std::string settings = work.read("Client.ini");
    EXPECT_EQ(settings.find("secret12"), std::string::npos);
    EXPECT_EQ(settings.find("PASSWD"), std::string::npos);
    EXPECT_NE(settings.find("REMPW 1"), std::string::npos);
    EXPECT_EQ(PasswordStore::filePath(), work.path() + "/config/Velthar/online-password");
    struct stat info {};
    ASSERT_EQ(::stat(PasswordStore::filePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The next start gives it back, to the same player only.
    NetManager::gPassword.clear();
    // gPassword was cleared just above, so the value can come only from what was stored.
    NetManager::LoadProperties("Client.ini");
    EXPECT_EQ(NetManager::gPassword, "secret12");
    EXPECT_FALSE(PasswordStore::load("someone").has_value());
    // With remember switched off the kept password is gone.
    NetManager::gRememberPassword = false;
    NetManager::SaveProperties("Client.ini");
    // Saving with the setting off deletes the store's file, and the load after it ends with an
    // empty gPassword.
    EXPECT_NE(::stat(PasswordStore::filePath().c_str(), &info), 0);
    NetManager::LoadProperties("Client.ini");
    EXPECT_EQ(NetManager::gPassword, "");
}

TEST_F(NetProperties, APasswordAnEarlierVersionLeftInClientIniMovesToTheStore) {
    work.write("Client.ini", "CUSTID \"racer1\"\nPASSWD \"secret12\"\nREMPW 1\n");
    NetManager::LoadProperties("Client.ini");
    EXPECT_EQ(NetManager::gPassword, "secret12");
    // One load does the whole move: the password goes to gPassword and to the store under racer1,
    // and Client.ini is rewritten without it.
    EXPECT_EQ(work.read("Client.ini").find("secret12"), std::string::npos);
    EXPECT_EQ(PasswordStore::load("racer1"), std::optional<std::string>("secret12"));
}

// A session bus is named but no secret store answers there: the secret store's library, loaded
// for the first time here, refuses, and the password goes to the file, given back and forgotten
// from there.
TEST_F(NetProperties, WithABusButNoSecretStoreThePasswordGoesToTheFile) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + work.path() + "/no-bus").c_str(), 1);
    ASSERT_TRUE(PasswordStore::save("racer1", "secret12"));
    struct stat info {};
    EXPECT_EQ(::stat(PasswordStore::filePath().c_str(), &info), 0);
    EXPECT_EQ(PasswordStore::load("racer1"), std::optional<std::string>("secret12"));
    PasswordStore::forget();
    EXPECT_FALSE(PasswordStore::load("racer1").has_value());
    EXPECT_NE(::stat(PasswordStore::filePath().c_str(), &info), 0);
}

TEST_F(NetProperties, AStoredPasswordOthersCanReadIsNotBelieved) {
    ASSERT_TRUE(PasswordStore::save("racer1", "secret12"));
    // The content is still right, so it is the mode alone that makes load() give nothing.
    ASSERT_EQ(::chmod(PasswordStore::filePath().c_str(), 0644), 0);
    EXPECT_FALSE(PasswordStore::load("racer1").has_value());
}

TEST_F(NetProperties, SetPropertiesTakesOnlyATwentyFourByteKey) {
    EXPECT_TRUE(NetManager::SetProperties("abcdefghijklmnopqrst", "p", Base64Encode(std::string(24, 'k')).c_str(), true));
    EXPECT_EQ(NetManager::gCustomerId, "abcdefghijkl");
    EXPECT_FALSE(NetManager::SetProperties("id2", "p2", Base64Encode(std::string(32, 'k')).c_str(), true));
    // The id is stored even though the key is refused for its 32 bytes. After that
    // gAccountKeyValid is false, whatever an earlier call accepted.
    EXPECT_EQ(NetManager::gCustomerId, "id2");
    EXPECT_FALSE(NetManager::gAccountKeyValid);
    EXPECT_FALSE(NetManager::SetProperties("id3", "p3", "EmptyKey", true));
    EXPECT_FALSE(NetManager::SetProperties(nullptr, "p3", "EmptyKey", true));
    // The null id changed nothing: id3 comes from the call before, which was refused for its key.
    EXPECT_EQ(NetManager::gCustomerId, "id3");
}

TEST_F(NetProperties, RootReplyPagesOnAnotherHostAreNotTaken) {
    NetManager::ApplyHubParameter("HubAddress", "hub.example");
    // An address alone is not enough; the hub counts as known once the port has come too.
    EXPECT_FALSE(NetManager::gHubKnown);
    NetManager::ApplyHubParameter("hubport", "5000");
    EXPECT_TRUE(NetManager::gHubKnown);
    NetManager::ApplyHubParameter("HubIPAddress", "10.0.0.1");  // taken once only
    EXPECT_EQ(NetManager::gHubAddress, "hub.example");
    NetManager::ApplyHubParameter("NewAccount", "http://plain.example/account");  // not HTTPS
    EXPECT_EQ(NetManager::gNewAccountUrl, "");
    NetManager::ApplyHubParameter("NewAccount", "https://site.example/account");
    // The refused address left the field empty and did not block a later one.
    EXPECT_EQ(NetManager::gNewAccountUrl, "https://site.example/account");
}

} // namespace

/*
 * Checks the file cipher on its own and through the readers built on it. The fixture class gives
 * each test a temporary folder holding two enciphered files, a fresh file subsystem rooted there
 * and the default key. Texts then travel either straight through encipher and decipher or from
 * disk through readFile and the XML loader. The key and the environment setting it comes from are
 * shared by the whole process, so a reset follows each change of the setting and each test's end.
 */
#include "files/file_cipher.h"

#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/xml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

namespace fs = std::filesystem;
using VykFile::FileCipher;
using VykFile::FileSubsystem;

// The fixtures were made with FileCipher::encipher under the default key, from these texts.
const char* const kGreeting = "Velthar enciphered fixture\nsecond line\n";
const char* const kCar = "<carFile>\r\n<mass>1200</mass>\r\n</carFile>\r\n";

fs::path fixture(const char* name) {
    return fs::path(VYK_FIXTURES_DIR) / "files" / "cipher" / name;
}

class FileCipherTest : public ::testing::Test {
protected:
    // The setting is cleared before the reset, so a value exported in the developer's shell cannot
    // replace the default key the fixtures need.
    void SetUp() override {
        ::unsetenv(FileCipher::kKeySetting);
        FileCipher::resetKey();
        fs::copy(fixture("greeting.txt.e"), _folder.path() / "greeting.txt.e");
        fs::copy(fixture("car.xml.e"), _folder.path() / "car.xml.e");
        FileSubsystem::createSingleton();
        FileSubsystem::getSingletonPtr()->addRoot(FileSubsystem::getSingletonPtr()->getStartDirectory());
    }
    void TearDown() override {
        FileSubsystem::destroySingleton();
        ::unsetenv(FileCipher::kKeySetting);
        FileCipher::resetKey();
    }
    // Built before SetUp and destroyed after TearDown, so the folder outlives the subsystem that
    // reads from it.
    VykFilesTest::TempFolder _folder;
};

TEST_F(FileCipherTest, FixturesDecipherUnderTheDefaultKey) {
    // Enciphering is deterministic, so the stored bytes can be compared directly. A change to the
    // cipher, the padding or the default key fails here and means the fixtures must be made again.
    EXPECT_EQ(VykFilesTest::readBytes(fixture("greeting.txt.e")), FileCipher::encipher(kGreeting));
    std::string text;
    ASSERT_TRUE(FileSubsystem::getSingletonPtr()->readFile("greeting.txt", text, true));
    // The 39 characters were padded with one NUL to 40 bytes. Reading drops the NUL and adds a
    // line feed, so the text ends in two.
    EXPECT_EQ(text, std::string(kGreeting) + "\n");
    VykFile::Xml xml;
    ASSERT_TRUE(xml.loadFile("car.xml", true));
    // Unlike readFile, the loader adds no line feed to the text.
    EXPECT_EQ(xml.getText(), kCar);
    ASSERT_TRUE(xml.findSibling("carFile"));
    ASSERT_TRUE(xml.findChild("mass"));
    EXPECT_EQ(xml.childInt(0), 1200);
}

TEST_F(FileCipherTest, KeySettingReplacesTheDefault) {
    ::setenv(FileCipher::kKeySetting, "000102030405060708090a0b0c0d0e0f1011121314151617", 1);
    FileCipher::resetKey();
    const FileCipher::Key& key = FileCipher::getKey();
    for (std::size_t i = 0; i < key.size(); ++i) {
        EXPECT_EQ(key[i], i);
    }
    std::string text;
    // Nothing in the format reveals a wrong key: the read still succeeds and only the text
    // differs.
    ASSERT_TRUE(FileSubsystem::getSingletonPtr()->readFile("greeting.txt", text, true));
    EXPECT_NE(text, std::string(kGreeting) + "\n");  // another key: unusable text

}

// An invalid key setting used to fall back to the built-in key without a word, so a wrong
// key looked like damaged files. The fallback is reported by the setting's name, never with
// the value (a secret).
TEST_F(FileCipherTest, InvalidKeySettingFallingBackSilently) {
    // A copy, not a reference, because the resets below replace the key that getKey refers to.
    const FileCipher::Key defaultKey = FileCipher::getKey();
    // The sign and the inner space keep the full 48 characters; a strtol-style parser would accept
    // both pairs, so the digits need a strict check.
    for (const char* bad : {"00", "zz0102030405060708090a0b0c0d0e0f1011121314151617",
                            "+f0102030405060708090a0b0c0d0e0f1011121314151617",
                            "0001020304050607 8090a0b0c0d0e0f1011121314151617", ""}) {
        ::setenv(FileCipher::kKeySetting, bad, 1);
        FileCipher::resetKey();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(FileCipher::getKey(), defaultKey) << bad;
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("VELTHAR_FILE_KEY"), std::string::npos) << bad;
        // An empty string is found at position 0 of any text, so the search would fail without a
        // leak.
        if (*bad != '\0') {
            EXPECT_EQ(log.find(bad), std::string::npos) << bad;
        }
    }
    ::setenv(FileCipher::kKeySetting, "0123456789abcdefFEDCBA9876543210aabbccddeeff0011", 1);
    FileCipher::resetKey();
    ::testing::internal::CaptureStderr();
    // Byte 8 comes from characters 16 and 17, "FE", which also shows that upper-case digits are
    // accepted.
    EXPECT_EQ(FileCipher::getKey()[8], 0xFE);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Three-key Triple DES from the published example: keys 0123456789ABCDEF, 23456789ABCDEF01,
// 456789ABCDEF0123 and the plaintext "The qufck brown fox jump" (sic), block by block.
TEST_F(FileCipherTest, PublishedTripleDesExample) {
    FileCipher::setKey({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                        0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01,
                        0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23});
    const std::uint8_t expected[24] = {0xA8, 0x26, 0xFD, 0x8C, 0xE5, 0x3B, 0x85, 0x5F,
                                       0xCC, 0xE2, 0x1C, 0x81, 0x12, 0x25, 0x6F, 0xE6,
                                       0x68, 0xD5, 0xC0, 0x5D, 0xD9, 0xB6, 0xB9, 0x00};
    const std::string plain = "The qufck brown fox jump";
    const std::string cipher = FileCipher::encipher(plain);
    ASSERT_EQ(cipher.size(), 32u);  // a whole block of padding follows
    EXPECT_EQ(cipher.substr(0, 24), std::string(reinterpret_cast<const char*>(expected), 24));
    std::uint8_t back[24];
    // decipher overwrites its buffer, so it gets a copy and the expected bytes stay usable below.
    std::memcpy(back, expected, sizeof back);
    ASSERT_TRUE(FileCipher::decipher(back, sizeof back));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back), 24), plain);
    // Blocks are independent (no chaining): the second block alone deciphers the same.
    std::uint8_t second[8];
    std::memcpy(second, expected + 8, sizeof second);
    ASSERT_TRUE(FileCipher::decipher(second, sizeof second));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second), 8), plain.substr(8, 8));
}

TEST_F(FileCipherTest, RoundTripAndRaggedSizes) {
    // The sizes sit around the 8-byte block: 0 and 7 characters give 8 bytes, 8 give 16, and 1000
    // give 1008.
    for (const std::string& text : {std::string(""), std::string("1234567"), std::string("12345678"),
                                    std::string(1000, 'x')}) {
        std::string cipher = FileCipher::encipher(text);
        ASSERT_EQ(cipher.size() % 8, 0u);
        ASSERT_GT(cipher.size(), text.size());
        ASSERT_TRUE(FileCipher::decipher(reinterpret_cast<std::uint8_t*>(cipher.data()), cipher.size()));
        FileCipher::dropPadding(cipher);
        EXPECT_EQ(cipher, text);
    }
    // One whole block and one byte over: a partial block is refused.
    std::uint8_t ragged[9] = {};
    EXPECT_FALSE(FileCipher::decipher(ragged, sizeof ragged));
}

} // namespace

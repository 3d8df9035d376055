#include "files/file_cipher.h"

#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/xml.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
    VykFilesTest::TempFolder _folder;
};

TEST_F(FileCipherTest, FixturesDecipherUnderTheDefaultKey) {
    EXPECT_EQ(VykFilesTest::readBytes(fixture("greeting.txt.e")), FileCipher::encipher(kGreeting));
    std::string text;
    ASSERT_TRUE(FileSubsystem::getSingletonPtr()->readFile("greeting.txt", text, true));
    EXPECT_EQ(text, std::string(kGreeting) + "\n");
    VykFile::Xml xml;
    ASSERT_TRUE(xml.loadFile("car.xml", true));
    EXPECT_EQ(xml.getText(), kCar);
    ASSERT_TRUE(xml.findSibling("carFile"));
    ASSERT_TRUE(xml.findChild("mass"));
    EXPECT_EQ(xml.childInt(0), 1200);
}

TEST_F(FileCipherTest, KeySettingReplacesTheDefault) {
    const FileCipher::Key defaultKey = FileCipher::getKey();
    ::setenv(FileCipher::kKeySetting, "000102030405060708090a0b0c0d0e0f1011121314151617", 1);
    FileCipher::resetKey();
    const FileCipher::Key& key = FileCipher::getKey();
    for (std::size_t i = 0; i < key.size(); ++i) {
        EXPECT_EQ(key[i], i);
    }
    std::string text;
    ASSERT_TRUE(FileSubsystem::getSingletonPtr()->readFile("greeting.txt", text, true));
    EXPECT_NE(text, std::string(kGreeting) + "\n");  // another key: unusable text

    for (const char* bad : {"00", "zz0102030405060708090a0b0c0d0e0f1011121314151617", ""}) {
        ::setenv(FileCipher::kKeySetting, bad, 1);
        FileCipher::resetKey();
        EXPECT_EQ(FileCipher::getKey(), defaultKey) << bad;
    }
}

TEST_F(FileCipherTest, RoundTripAndRaggedSizes) {
    for (const std::string& text : {std::string(""), std::string("1234567"), std::string("12345678"),
                                    std::string(1000, 'x')}) {
        std::string cipher = FileCipher::encipher(text);
        ASSERT_EQ(cipher.size() % 8, 0u);
        ASSERT_GT(cipher.size(), text.size());
        ASSERT_TRUE(FileCipher::decipher(reinterpret_cast<std::uint8_t*>(cipher.data()), cipher.size()));
        FileCipher::dropPadding(cipher);
        EXPECT_EQ(cipher, text);
    }
    std::uint8_t ragged[9] = {};
    EXPECT_FALSE(FileCipher::decipher(ragged, sizeof ragged));
}

} // namespace

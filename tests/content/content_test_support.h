#pragma once
// A fresh start folder with the game's search roots and a new game-file store for each test;
// the settings singletons are dropped afterwards without writing.

#include "content/game_file_store.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace VykContentTest {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path userFile(const std::string& folder, const std::string& name) const {
        return _folder.path() / "Userdata" / folder / name;
    }
    std::string readUserFile(const std::string& folder, const std::string& name) const {
        return VykFilesTest::readBytes(userFile(folder, name));
    }
    VykVORNX::GameFileStore& store() { return VykVORNX::getGameFileStore(); }

    VykFilesTest::TempFolder _folder;
};

// A game file laid out field by field: magic, version, eight blanks, body.
std::string gameFileBytes(const std::string& magic, const std::string& version, const std::string& body);
// Blowfish over whole blocks with the store's key, for building enciphered fixtures.
std::string encipheredBody(std::string payload);

} // namespace VykContentTest

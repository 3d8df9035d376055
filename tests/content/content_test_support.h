#pragma once
// A fresh start folder with the game's search roots and a new game-file store for each test;
// the settings singletons are dropped afterwards without writing.

#include "content/game_file_store.h"
#include "content/sound_settings.h"
#include "content/video_settings.h"
#include "support/faked_hooks.h"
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
    // What the game's root connects the settings to: fakes unless a test sets its own.
    VykTest::FakedHooks<VykVORNX::EngineSoundHooks> _engineSound{VykVORNX::getEngineSoundHooks()};
    VykTest::FakedHooks<std::function<void(float)>> _uiVolume{VykVORNX::SoundSettings::uiVolumeHook()};
    VykTest::FakedHooks<std::function<void(int, int)>> _detailLevels{VykVORNX::VideoSettings::applyDetailLevelsHook()};
};

// A game file laid out field by field: magic, version, eight blanks, body.
std::string gameFileBytes(const std::string& magic, const std::string& version, const std::string& body);
// Blowfish over whole blocks with the store's key, for building enciphered fixtures.
std::string encipheredBody(std::string payload);

} // namespace VykContentTest

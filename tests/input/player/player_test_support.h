#pragma once
// A fresh start folder with the game's roots, a resource registry that reads settings and
// mapping files, and writers of the small profile and mapping files the player tests read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/game_file_store.h"
#include "content/game_settings.h"
#include "content/sound_settings.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_subsystem.h"
#include "files/scripts/vid_mapping.h"
#include "support/faked_hooks.h"

namespace VykPlayerTest {

class ProfileFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(_folder.path() / "Data");
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(_folder.path().string() + "\\Data");
        files->addRoot(_folder.path().string());
        VykVORNX::GameFileStore::resetInstance();
        _registry = VykResource::ResourceSubsystem::createSingleton();
        _registry->registerLoader(&VykResource::ResourceSubsystem::getProfileList, "cfg");
        _registry->registerLoader(&VykResource::ResourceSubsystem::getVIDMappingDescriptorPtr, "vmp");
    }
    void TearDown() override
    {
        VykResource::ResourceSubsystem::destroySingleton();
        VykVORNX::GameSettings::releaseSingleton();
        VykVORNX::SoundSettings::releaseSingleton();
        VykVORNX::GameFileStore::resetInstance();
        VykFile::FileSubsystem::destroySingleton();
    }

    std::filesystem::path at(const std::string& relative) const { return _folder.path() / relative; }
    void put(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::create_directories(at(relative).parent_path());
        VykFilesTest::writeBytes(at(relative), bytes);
    }
    std::string read(const std::string& relative) const { return VykFilesTest::readBytes(at(relative)); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(at(relative)); }

    VykFilesTest::TempFolder _folder;
    // What the game's root connects the sound settings to: fakes unless a test sets its own.
    VykTest::FakedHooks<VykVORNX::EngineSoundHooks> _engineSound{VykVORNX::getEngineSoundHooks()};
    VykTest::FakedHooks<std::function<void(float)>> _uiVolume{VykVORNX::SoundSettings::uiVolumeHook()};
    VykResource::ResourceSubsystem* _registry = nullptr;
};

// One mapping-file record as the file grammar lays it out.
inline std::string vmpRecord(const std::string& virtualChannel, const std::string& device, const std::string& channel,
                             const std::string& axis)
{
    return "VirtualChannel \"" + virtualChannel + "\" = {\n\tDevice = \"" + device + "\";\n\tChannel = \"" + channel +
           "\";\n\tAxis = \"" + axis + "\";\n\tDeadZone = 0;\n\tThreshold = 1;\n}\n";
}

inline const std::string kVmpHeader =
    "Time = \"NEED TIME OUTPUT - UNKNOWN\";\nDate = \"NEED DATE OUTPUT - UNKNOWN\";\nVersion = \"0.1\";\n"
    "DisplayName = \"UNNAMED INPUT\";\n";

// (virtual channel, device, channel, axis) of every record, in order.
using RecordRow = std::vector<std::string>;
inline std::vector<RecordRow> rows(const VykInput::VIDMapping& mapping)
{
    std::vector<RecordRow> out;
    for (const VykInput::DeviceMapping& m : mapping.entries) out.push_back({m.VirtualChannel, m.Device, m.Channel, m.Axis});
    return out;
}

} // namespace VykPlayerTest

// The resource list: its exclusions and its folder scan.
#include "game/race/resource_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "files/files_test_support.h"
#include "game/race/race_event.h"

#include <cstdint>
#include <vector>

using VykVORNX::ResourceList;

TEST(ResourceList, ExclusionsMatchNameEndingsInAnyCase) {
    const struct {
        const char* name;
        const char* exclusion;
        bool excluded;
    } cases[] = {
        {"tracks\\Sample.trk", "sample.TRK", true},
        {"tracks\\Sample.trk", "Sample", false},
        {"a.trk", "longer than a.trk", false},  // an exclusion longer than the name matches nothing
        {"tracks\\Drag.trk", "", true},
        {"tracks\\Drag.trk", "g.TrK", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceList::endsWithIgnoringCase(c.name, c.exclusion), c.excluded) << c.name << " / " << c.exclusion;
}

// The folder scan behind every track and car list: files found under a directory root are
// acquired by their names from the folder on (a full path names no resource), the folder is
// searched with or without its closing backslash, and a file that gives no resource is skipped
// with its reason when one is asked for.
class ResourceListFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_folder.path() / "Data" / "Tracks");
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory() + "\\Data");
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(
            &VykResource::ResourceSubsystem::loadTrackDescriptor, "trk");
    }
    void TearDown() override {
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    void writeTrack(const std::string& folder, const std::string& text) {
        std::filesystem::create_directories(_folder.path() / "Data" / "Tracks" / folder);
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Tracks" / folder / (folder + ".trk"), text);
    }
    void writeTrackNamed(const std::string& folder, const std::string& displayName) {
        writeTrack(folder, "<trackFile><displayName>" + displayName + "</displayName></trackFile>");
    }

    VykFilesTest::TempFolder _folder;
};

TEST_F(ResourceListFolder, AcquiresTracksByTheirNamesBelowTheRoots) {
    writeTrackNamed("Harbor", "Harbor Flats");
    writeTrackNamed("Cinder", "Cinder Valley");
    writeTrack("Broken", "<notATrack/>");
    for (const char* folder : {"Tracks", "Tracks\\"}) {
        ResourceList list;
        std::vector<std::string> damaged;
        list.loadFolder(folder, "trk", {"cinder.TRK"}, &damaged, "track file");
        ASSERT_EQ(list.size(), 1u) << folder;
        auto* track = list.findTrack("Harbor Flats", false);
        ASSERT_NE(track, nullptr) << folder;
        EXPECT_EQ(track->getName(), "tracks\\harbor\\harbor.trk") << folder;
        EXPECT_EQ(list.findTrack("Nowhere", false), nullptr);
        EXPECT_EQ(list.findTrack("Nowhere", true), track);
        ASSERT_EQ(damaged.size(), 1u) << folder;
        EXPECT_NE(damaged[0].find("roken"), std::string::npos) << damaged[0];
        list.releaseAll();
    }
    VykResource::TrackDescriptor* held = ResourceList::acquireTrack("Cinder Valley", false);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getDisplayName(), "Cinder Valley");
    held->release();
    EXPECT_EQ(ResourceList::acquireTrack("Nowhere", false), nullptr);
}

// A saved event record names its track by display name; reading it takes one reference to the
// installed track of that name. A record whose track is no longer installed holds none, where the
// first track listed stood in and the event raced there under the missing track's name.
TEST_F(ResourceListFolder, AReadEventRecordHoldsTheInstalledTrackOfItsName) {
    writeTrackNamed("Harbor", "Harbor Flats");
    writeTrackNamed("Cinder", "Cinder Valley");
    // The event record laid out by hand: no schedule, the tag "SGER", running, eliminations not
    // started, qualifying sessions 2, round 2, the name and its closing 0.
    auto record = [](const std::string& name) {
        std::vector<std::uint8_t> bytes{0, 'S', 'G', 'E', 'R', 1, 0, 2, 0, 0, 0, 2, 0, 0, 0};
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        return bytes;
    };
    VykResource::TrackDescriptor* cinder = nullptr;
    {
        const std::vector<std::uint8_t> bytes = record("Cinder Valley");
        std::size_t pos = 0;
        VykVORNX::RaceEvent event(nullptr, false, false);
        event.readRecord(bytes.data(), bytes.size(), pos);
        EXPECT_EQ(pos, bytes.size());
        EXPECT_EQ(event.getName(), "Cinder Valley");
        EXPECT_TRUE(event.isRunning());
        EXPECT_EQ(event.getRound(), 2);
        cinder = event.getTrackResource();
        ASSERT_NE(cinder, nullptr);
        EXPECT_EQ(cinder->getDisplayName(), "Cinder Valley");
        EXPECT_EQ(cinder->getRefCount(), 1) << "the event's reference alone; the list gave its own back";
    }
    EXPECT_EQ(cinder->getRefCount(), 0) << "the event gives its track back when it goes";

    const std::vector<std::uint8_t> gone = record("Gone Dragway");
    std::size_t pos = 0;
    VykVORNX::RaceEvent event(nullptr, false, false);
    event.readRecord(gone.data(), gone.size(), pos);
    EXPECT_EQ(event.getName(), "Gone Dragway");
    EXPECT_EQ(event.getTrackResource(), nullptr) << "no other track stands in";

    pos = 0;
    VykVORNX::RaceEvent::skipRecord(gone.data(), gone.size(), pos);
    EXPECT_EQ(pos, gone.size());
}

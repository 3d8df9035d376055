// The resource list: its exclusions and its folder scan.
#include "game/race/resource_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "files/files_test_support.h"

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

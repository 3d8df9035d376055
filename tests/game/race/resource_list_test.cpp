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
#include <iterator>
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

namespace {

// The event record laid out by hand: no schedule, the tag "SGER", running, eliminations not
// started, qualifying sessions 2, round 2, the name and its closing 0.
std::vector<std::uint8_t> eventRecord(const std::string& name) {
    std::vector<std::uint8_t> bytes{0, 'S', 'G', 'E', 'R', 1, 0, 2, 0, 0, 0, 2, 0, 0, 0};
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

} // namespace

// A saved event record names its track by display name; reading it takes one reference to the
// installed track of that name, and to the first track the folder lists when that one is gone, so
// the saved season can still be raced (under the name it was saved with). The folder's own
// references all go back. Only a folder without any track leaves the event holding none.
TEST_F(ResourceListFolder, AReadEventRecordHoldsTheInstalledTrackOfItsName) {
    writeTrackNamed("Harbor", "Harbor Flats");
    writeTrackNamed("Cinder", "Cinder Valley");
    // The tracks in the order the folder lists them; this listing's references keep them alive
    // while the events' references are counted.
    ResourceList listed;
    listed.loadFolder("Tracks\\", "trk", {});
    ASSERT_EQ(listed.size(), 2u);
    auto* first = dynamic_cast<VykResource::TrackDescriptor*>(*listed.begin());
    auto* second = dynamic_cast<VykResource::TrackDescriptor*>(*std::next(listed.begin()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int firstHeld = first->getRefCount();
    const int secondHeld = second->getRefCount();

    const struct {
        std::string name;
        VykResource::TrackDescriptor* held;
    } cases[] = {
        {second->getDisplayName(), second},  // the named track, though another is listed first
        {first->getDisplayName(), first},
        {"Gone Dragway", first},  // no longer installed: the first listed stands in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = eventRecord(c.name);
        std::size_t pos = 0;
        {
            VykVORNX::RaceEvent event(nullptr, false, false);
            event.readRecord(bytes.data(), bytes.size(), pos);
            EXPECT_EQ(pos, bytes.size());
            EXPECT_EQ(event.getName(), c.name) << "the event keeps the name it was saved with";
            EXPECT_TRUE(event.isRunning());
            EXPECT_EQ(event.getRound(), 2);
            EXPECT_EQ(event.getTrackResource(), c.held);
            EXPECT_EQ(first->getRefCount(), firstHeld + (c.held == first ? 1 : 0)) << "one reference, for the event alone";
            EXPECT_EQ(second->getRefCount(), secondHeld + (c.held == second ? 1 : 0)) << "one reference, for the event alone";
        }
        EXPECT_EQ(first->getRefCount(), firstHeld) << "the event gives its track back when it goes";
        EXPECT_EQ(second->getRefCount(), secondHeld);

        pos = 0;
        VykVORNX::RaceEvent::skipRecord(bytes.data(), bytes.size(), pos);
        EXPECT_EQ(pos, bytes.size());
    }
    listed.releaseAll();
}

TEST_F(ResourceListFolder, AnEventReadWhenNoTrackIsInstalledHoldsNone) {
    writeTrack("Broken", "<notATrack/>");
    const std::vector<std::uint8_t> bytes = eventRecord("Gone Dragway");
    std::size_t pos = 0;
    VykVORNX::RaceEvent event(nullptr, false, false);
    event.readRecord(bytes.data(), bytes.size(), pos);
    EXPECT_EQ(pos, bytes.size());
    EXPECT_EQ(event.getName(), "Gone Dragway");
    EXPECT_EQ(event.getTrackResource(), nullptr);
}

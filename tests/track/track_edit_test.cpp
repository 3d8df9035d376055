// The drive-line editor's operations on the track model, and the debug dumps under Logs.

#include "support/error_text.h"
#include "track/course.h"
#include "track/path.h"
#include "track/sector.h"
#include "track/starting_grid.h"
#include "track_world.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using VykVORNX::Track;

namespace {

class TrackEdit : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        // The 3.0 counts only while found is true. A point at y = 50 gets z = 3; at y = 9000 the
        // returned height is ignored.
        analyzer.ground = [](float, float y, bool& found) {
            found = y < 5000.0f;  // no ground far up the strip
            return 3.0f;
        };
    }
};

TEST_F(TrackEdit, AddedDriveLinePointStandsOnTheGroundAtTheEndOfThePath) {
    Track* track = buildTrack();
    VykTrack::Path* path = track->getPath(2);
    // Size and both ends are taken before the insertion, since back() names the new point
    // afterwards.
    const std::size_t before = path->getPoints().size();
    VykTrack::DriveLinePoint* first = path->getPoints().front();
    VykTrack::DriveLinePoint* last = path->getPoints().back();
    // The arguments are x, y, sector id and path id; the height is not passed but looked up from
    // the ground.
    VykTrack::DriveLinePoint* added = track->addDriveLinePoint(5.0f, 50.0f, 1, 2);
    ASSERT_EQ(path->getPoints().size(), before + 1);
    EXPECT_EQ(path->getPoints().back(), added);
    EXPECT_EQ(added->getPosition(), QmPoint3(5.0f, 50.0f, 3.0f));
    EXPECT_EQ(added->getSector(), track->getSector(1, 0));
    // The ring closes through the new point.
    EXPECT_EQ(last->getNext(), added);
    EXPECT_EQ(added->getNext(), first);
    EXPECT_EQ(first->getPrevious(), added);
    // Off the ground the point keeps z = 0.
    EXPECT_EQ(track->addDriveLinePoint(5.0f, 9000.0f, 2, 2)->getPosition().z, 0.0f);
    try {
        track->addDriveLinePoint(0.0f, 0.0f, 3, 0);  // the strip has two sectors
        // Reached only when no error was thrown; without it the catch block would be skipped and
        // the test would pass.
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Track::addDriveLinePoint: Got null sector from id!");
    }
}

TEST_F(TrackEdit, AddedSectorJoinsTheRingAndGroundingLiftsEveryCorner) {
    Track* track = buildTrack();
    VykTrack::Course* course = track->getFirstCourse();
    // Starts at y = 1000, where the strip's second sector ends, and is appended to course 0 with
    // id 7. The ring of two becomes first, second, 7 and back to first.
    VykTrack::Sector* sector = track->addSector(0, 7, TrackTest::straight(1000.0f, 1200.0f));
    ASSERT_EQ(course->getSectors().size(), 3u);
    EXPECT_EQ(sector->id, 7u);
    EXPECT_EQ(course->getSectors()[1]->next, sector);
    EXPECT_EQ(sector->next, course->getSectors()[0]);
    EXPECT_EQ(course->getSectors()[0]->previous, sector);
    // straight() builds its corners with z = 0, and y from 1000 to 1200 lies below the 5000 limit,
    // so a z of 3 can only come from this call.
    track->groundSector(sector);
    for (const QmPoint3* corner : {&sector->leftWallStart, &sector->leftWallEnd, &sector->leftTrackStart,
                                   &sector->leftTrackEnd, &sector->rightTrackStart, &sector->rightTrackEnd,
                                   &sector->rightWallStart, &sector->rightWallEnd})
        EXPECT_EQ(corner->z, 3.0f);
    // The first argument picks the course, and 5 names none here.
    EXPECT_THROW(track->addSector(5, 8, TrackTest::straight(0.0f, 1.0f)), VykError::Error);
}

// Runs in a fresh working folder with a Logs folder, and restores the previous one afterwards.
class TrackDumps : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        // mkdtemp overwrites the X's with a unique suffix, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/trackdumpXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        previous = std::filesystem::current_path();
        // The dumps are given relative names, so the working folder decides where they land. The
        // old one must be saved first for TearDown.
        std::filesystem::current_path(folder);
        std::filesystem::create_directory(folder / "Logs");
    }
    void TearDown() override {
        // Step out before deleting, or the process would be left in a folder that no longer
        // exists.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        TrackTest::TrackWorld::TearDown();
    }
    // A file that cannot be opened reads as an empty string, so a dump that was not written fails
    // the checks on its text.
    static std::string readAll(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
    std::filesystem::path previous;
};

TEST_F(TrackDumps, CourseDumpsAreWrittenUnderLogsByTheirFileName) {
    Track* track = buildTrack();
    // Backslash is an ordinary file name character on POSIX systems, so the dump reaches the Logs
    // folder only if the name is split on it.
    track->getFirstCourse()->fcadTrackWalls(".\\Logs\\Course_TrackWalls.scr");
    const std::string walls = readAll(folder / "Logs" / "Course_TrackWalls.scr");
    // The wall line across the strip's start: y = -200, from x = -40 to 40.
    EXPECT_NE(walls.find("COLOR 8;LINE -40,-200 40,-200"), std::string::npos);
    track->getFirstPath()->fcadPath(".\\Logs\\path.scr", true);
    EXPECT_FALSE(readAll(folder / "Logs" / "path.scr").empty());
}

// A link planted in the logs folder under a dump's name would have redirected the dump onto
// its target; the dump is refused and the target kept.
TEST_F(TrackDumps, DebugDumpFollowingALinkPlantedInLogs) {
    Track* track = buildTrack();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // link is made and the dump runs.
    std::ofstream(folder / "precious.txt") << "keep me\n";
    // The link ends in .gnu though the call below passes a .scr name: the check covers a companion
    // file whose name is derived from the argument.
    std::filesystem::create_symlink(folder / "precious.txt", folder / "Logs" / "StartingGrid_W.gnu");
    EXPECT_EQ(track->getStartingGridPtr()->writeDebugFiles(".\\Logs\\StartingGrid_W.scr", 4), 5);
    EXPECT_EQ(readAll(folder / "precious.txt"), "keep me\n");
    // Here the link bears the very name passed to the dump. The target still holds its first text,
    // so the same comparison serves again.
    std::filesystem::create_symlink(folder / "precious.txt", folder / "Logs" / "Course_Sectors.scr");
    track->getFirstCourse()->fcadCourse(".\\Logs\\Course_Sectors.scr");
    EXPECT_EQ(readAll(folder / "precious.txt"), "keep me\n");
}

} // namespace

// Writing the course list and the drive paths back as sector and driving-path files: what the
// drive-line editor saves reads back as the same sectors and points.

#include "files/file_subsystem.h"
#include "files/scripts/driving_path_data_script.h"
#include "files/scripts/sectors_data_script.h"
#include "track/course.h"
#include "track/path.h"
#include "track_world.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using VykVORNX::Track;

namespace {

// Each test gets its own temporary working folder, so the relative names given to the writers
// resolve inside it and TearDown can delete everything at once.
class TrackFiles : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        char pattern[] = "/tmp/trackfilesXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        VykFile::FileSubsystem::createSingleton();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp; the folder is removed only after the process has
        // left it.
        VykFile::FileSubsystem::destroySingleton();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        TrackTest::TrackWorld::TearDown();
    }
    std::string readAll(const char* name) {
        std::ifstream in(folder / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
    std::filesystem::path previous;
};

TEST_F(TrackFiles, SavedSectorAndPathFilesReadBackAsTheSameModel) {
    Track* track = buildTrack();
    // The two numbers are offsets, not a new position: point 2 keeps y = 40 because the second is
    // 0.
    track->getFirstPath()->movePoint(track->getFirstPath()->getPoints()[2], 7.0f, 0.0f);
    ASSERT_TRUE(track->writeSectorFile("strip.sec"));
    ASSERT_TRUE(track->writeDrivingPathFile("strip.drp"));
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(folder / "strip.sec.~tmp"));

    VykScript::SectorsDataScript sectorScript;
    // Reading back goes through the script parser alone, so the checks see what the file says and
    // not what the track still holds in memory.
    ASSERT_TRUE(sectorScript.parse(readAll("strip.sec")));
    const std::unique_ptr<VykScript::SectorsData> sectorData = sectorScript.getSectorsData();
    ASSERT_NE(sectorData, nullptr);
    EXPECT_EQ(sectorData->displayName, "Course List");
    // Time and date are compared with fixed texts, so a writer using the current clock would fail
    // here.
    EXPECT_EQ(sectorData->time, "09:40:00pm");
    EXPECT_EQ(sectorData->date, "Nov. 7, 2000");
    // The counts are asserted, not just expected, because the lines below index into these lists.
    ASSERT_EQ(sectorData->sectorSets.size(), 1u);
    ASSERT_EQ(sectorData->sectorSets[0].sectors.size(), 2u);
    EXPECT_EQ(sectorData->sectorSets[0].sectors[1].end.leftWall.point.y, 1000.0f);

    VykScript::DrivingPathDataScript pathScript;
    ASSERT_TRUE(pathScript.parse(readAll("strip.drp")));
    const std::unique_ptr<VykScript::DrivingPathData> pathData = pathScript.getDrivingPathData();
    ASSERT_NE(pathData, nullptr);
    EXPECT_EQ(pathData->displayName, "Path List");
    ASSERT_EQ(pathData->paths.size(), 11u);
    ASSERT_EQ(pathData->paths[0].segments.size(), 40u);
    EXPECT_EQ(pathData->paths[0].segments[2].drivingPoint.x, 7.0f);  // the edit is saved
    EXPECT_EQ(pathData->paths[0].segments[2].drivingPoint.y, 40.0f);
}

} // namespace

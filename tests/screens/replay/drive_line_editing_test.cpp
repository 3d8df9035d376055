// The drive-line editor's point editing on a test strip (its first line: 40 points up x = 0,
// 20 ft apart, numbered 0 to 39, over flat ground at 3 ft and two straight sectors): stepping,
// adding and deleting points, typed velocities and positions, the HUD's texts, and saving.
#include "screens/replay/drive_line_editing.h"

#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/scripts/driving_path_data_script.h"
#include "track/course.h"
#include "track/drive_line_point.h"
#include "track/path.h"
#include "track/track_world.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using VykVORNX::DriveLineEditing;

namespace {

class DriveLineEditor : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        analyzer.ground = [](float, float, bool& found) {
            found = true;
            return 3.0f;
        };
        track = buildTrack();
        path = track->getFirstPath();
    }
    DriveLineEditing editing() {
        VykVORNX::Track* t = track;
        return DriveLineEditing(*path, track->getFirstCourse(),
                                [t](float& height, const QmPoint3& from) { return t->getGroundHeight(height, from, 2); });
    }
    VykVORNX::Track* track = nullptr;
    VykTrack::Path* path = nullptr;
};

TEST_F(DriveLineEditor, AnAddedPointStandsHalfwayOnTheGroundAt50FeetASecond) {
    DriveLineEditing edit = editing();
    edit.setPointNumber("3");
    ASSERT_EQ(edit.getCurrentPoint()->getPosition().y, 60.0f);
    ASSERT_TRUE(edit.addPoint());
    VykTrack::DriveLinePoint* added = edit.getCurrentPoint();
    EXPECT_EQ(added->getPosition(), QmPoint3(0.0f, 70.0f, 3.0f));
    EXPECT_EQ(added->getPrevious()->getPosition().y, 60.0f);
    EXPECT_EQ(added->getNext()->getPosition().y, 80.0f);
    EXPECT_EQ(path->getPoints().size(), 41u);
    EXPECT_EQ(edit.numberText(), "40");  // one above the highest
    EXPECT_EQ(edit.velocityText(), "34.0909");
    EXPECT_EQ(edit.sectorIndex(), 0);
    EXPECT_EQ(edit.straightText(), "1");
    EXPECT_EQ(edit.positionText(), "[0,70,3]");
    // Stepping forwards from the last point of the ring reaches the first.
    edit.setPointNumber("40");  // the added point moved the last one along the list
    edit.selectNext();
    EXPECT_EQ(edit.getCurrentPoint(), path->getPoints().front());
    edit.selectPrevious();
    EXPECT_EQ(edit.getCurrentPoint()->getPosition().y, 780.0f);
}

// A line's count plus one once gave an added point the number of a point already there (after a
// deletion); the editor counts from the highest number instead.
TEST_F(DriveLineEditor, AddedPointsNeverRepeatANumber) {
    DriveLineEditing edit = editing();
    edit.setPointNumber("0");
    ASSERT_TRUE(edit.addPoint());  // 40
    ASSERT_TRUE(edit.addPoint());  // 41
    edit.selectPrevious();         // 40
    ASSERT_TRUE(edit.deletePoint());
    ASSERT_TRUE(edit.addPoint());
    std::vector<std::uint32_t> ids;
    for (const VykTrack::DriveLinePoint* p : path->getPoints())
        ids.push_back(p->getId());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a number repeats";
    EXPECT_EQ(edit.numberText(), "42");
}

// Deleting the only point of a line once left the editor on the deleted point.
TEST_F(DriveLineEditor, TheLastPointOfALineIsKept) {
    DriveLineEditing edit = editing();
    while (path->getPoints().size() > 1)
        ASSERT_TRUE(edit.deletePoint());
    VykTrack::DriveLinePoint* last = path->getPoints().front();
    EXPECT_EQ(edit.getCurrentPoint(), last);
    EXPECT_FALSE(edit.deletePoint());
    EXPECT_EQ(edit.getCurrentPoint(), last);
    EXPECT_EQ(path->getPoints().size(), 1u);
}

TEST_F(DriveLineEditor, TypedVelocitiesAreReadWholeAndWithinRange) {
    DriveLineEditing edit = editing();
    ASSERT_TRUE(edit.setVelocity("60"));
    EXPECT_FLOAT_EQ(edit.getCurrentPoint()->getTargetVelocity(), 88.0000076f);
    EXPECT_EQ(edit.velocityText(), "60");
    for (const char* refused : {"", "abc", "60abc", "-5", "1001", "1e9", "nan", "inf", "1e999"}) {
        EXPECT_FALSE(edit.setVelocity(refused)) << refused;
        EXPECT_EQ(edit.velocityText(), "60") << refused;
    }
    EXPECT_TRUE(edit.setVelocity("0"));
}

TEST_F(DriveLineEditor, TypedPositionsOutOfRangeSelectTheFirstPoint) {
    DriveLineEditing edit = editing();
    const struct {
        const char* typed;
        float y;
    } cases[] = {{"3", 60.0f}, {"39", 780.0f}, {"40", 0.0f}, {"-1", 0.0f}, {"99999999999999999999", 0.0f},
                 {"x", 0.0f},  {"3x", 0.0f},    {"", 0.0f}};
    for (const auto& c : cases) {
        edit.setPointNumber("5");
        edit.setPointNumber(c.typed);
        EXPECT_EQ(edit.getCurrentPoint()->getPosition().y, c.y) << c.typed;
    }
}

// The drive-line file was once opened for writing and closed empty; now the lines are written in
// the driving-path form and read back to the same points.
TEST_F(DriveLineEditor, SavingWritesTheLinesTheReaderTakesBack) {
    DriveLineEditing edit = editing();
    edit.setPointNumber("2");
    ASSERT_TRUE(edit.setVelocity("100"));
    ASSERT_TRUE(edit.addPoint());
    VykFilesTest::TempFolder folder;  // the save writes in the start folder
    VykFile::FileSubsystem::createSingleton();
    const std::filesystem::path file = folder.path() / "strip.drp";
    std::vector<VykTrack::Path*> lines;
    for (std::size_t i = 0; track->getPath(i) != nullptr; ++i)
        lines.push_back(track->getPath(i));
    const VykScript::DrivingPathData data = DriveLineEditing::toDrivingPathData(lines, paths);
    try {
        ASSERT_TRUE(DriveLineEditing::saveDrivingPaths(data, "strip.drp"));
    } catch (const VykError::Error& e) {
        FAIL() << e.getMessage();
    }
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty());
    VykScript::DrivingPathDataScript reader;
    ASSERT_TRUE(reader.parse(text));
    const auto read = reader.getDrivingPathData();
    ASSERT_EQ(read->paths.size(), lines.size());
    ASSERT_EQ(read->paths[0].segments.size(), 41u);
    EXPECT_EQ(read->paths[0].segments[3].drivingPoint.y, 50.0f);  // the added point
    // A record without lines has no readable form: the old file stays as it was.
    EXPECT_FALSE(DriveLineEditing::saveDrivingPaths(VykScript::DrivingPathData(), "strip.drp"));
    std::ifstream again(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), text);
    VykFile::FileSubsystem::destroySingleton();
}

} // namespace

/*
 * Checks where a starting grid puts its cars, first as offsets from the grid's start and then as
 * points on a course. Car numbers begin at 1; a negative longitudinal offset lies behind the start
 * and a negative lateral one to the left of the driving direction. Grids are built either from
 * explicit dimensions, which work without a course for offsets, or from a numbered type, which
 * demands one. World positions and the debug files add the course's own origin and heading to the
 * same offsets.
 */
#include "track/starting_grid.h"

#include "core/error.h"
#include "platform/fs/file_system.h"
#include "support/error_text.h"
#include "track/course.h"
#include "track_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using VykVORNX::StartingGrid;
using VykVORNX::StartingGridType;

namespace {

class StartingGridTest : public TrackTest::TrackTestBase {
protected:
    struct Offsets {
        int n;
        float longitudinal, lateral;
    };
    // Compares the offsets of selected cars with the expected rows; a failure prints the car
    // number.
    static void expectOffsets(StartingGrid& grid, std::initializer_list<Offsets> rows) {
        for (const Offsets& row : rows) {
            float longitudinal = 0.0f, lateral = 0.0f;
            grid.computeOffsets(row.n, longitudinal, lateral);
            EXPECT_FLOAT_EQ(longitudinal, row.longitudinal) << row.n;
            EXPECT_FLOAT_EQ(lateral, row.lateral) << row.n;
        }
    }
    // Casts any number, so the tests can also ask for types that the grid must refuse.
    static StartingGridType type(int t) { return static_cast<StartingGridType>(t); }
};

} // namespace

TEST_F(StartingGridTest, DescriptionDefaultsAndPoleRight) {
    // Two cars a row, rows 50 apart and a width of 20 give lateral offsets of half the width, 10
    // either side. Car 3 opens the second row at -50. The seventh argument picks the pole side: 1
    // puts car 1 on the left, 0 on the right.
    StartingGrid grid(0.0f, nullptr, 2, 50.0f, 20.0f, 0, 1, 999, 0.0f);
    expectOffsets(grid, {{1, 0, -10}, {2, 0, 10}, {3, -50, -10}, {4, -50, 10}});
    StartingGrid right(0.0f, nullptr, 2, 50.0f, 20.0f, 0, 0, 999, 0.0f);
    expectOffsets(right, {{1, 0, 10}, {2, 0, -10}});
}

TEST_F(StartingGridTest, TypedGrids) {
    VykScript::SECSectorSet set(1, "Strip", {TrackTest::straight(0.0f, 1000.0f)}, 0);
    VykTrack::Course course(set);
    const float widths[] = {0.0f, 21.0f, 15.0f, 7.5f, 0.0f, 0.0f, 7.5f, 15.0f, 15.0f};
    for (int t = 1; t <= 9; ++t)
        EXPECT_FLOAT_EQ(StartingGrid(type(t), &course, 0.0f).getGridWidth(), widths[t - 1]) << t;
    StartingGrid four(type(2), &course, 0.0f);
    // Car 1 stands half of the 21 ft width to the left, and car 5 opens the second row 3 ft
    // further right. Car 17 fits four rows of four cars followed by one empty row: 5 * 50 = 250
    // back, at the first row's offset again.
    expectOffsets(four, {{1, 0, -10.5f}, {5, -50, -7.5f}, {17, -250, -10.5f}});
    EXPECT_EQ(four.getLastRow(), 4);
    EXPECT_TRUE(four.isLastRowEven());
    StartingGrid single(type(4), &course, 0.0f);
    // One car a row, changing sides each time by half of the 7.5 ft width.
    expectOffsets(single, {{1, 0, -3.75f}, {2, -50, 3.75f}, {3, -100, -3.75f}});
}

TEST_F(StartingGridTest, RefusalsNameTheirFault) {
    VykScript::SECSectorSet set(1, "Strip", {TrackTest::straight(0.0f, 1000.0f)}, 0);
    VykTrack::Course course(set);
    auto text = [](const char* message, const char* method) {
        return VykTest::errorText(VykError::Error(message, "StartingGrid", method));
    };
    // Returns an empty text when nothing is thrown, which matches no expected message and so fails
    // the comparison.
    auto thrown = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const VykError::Error& e) {
            return VykTest::errorText(e);
        }
        return std::string();
    };
    // Both arguments are bad here, and the message names the course, so the course is checked
    // before the type.
    EXPECT_EQ(thrown([&] { StartingGrid(type(10), nullptr, 0.0f); }),
              text("StartingGrid ctor requires valid Course pointer", "StartingGrid(StartingGridType type...)"));
    for (int t : {0, 10, -1})
        EXPECT_EQ(thrown([&] { StartingGrid(type(t), &course, 0.0f); }),
                  text("StartingGrid by-type ctor given unknown StartingGridType", "StartingGrid(StartingGridType type...)"));
    StartingGrid grid(type(3), &course, 0.0f);
    QmPoint3 point;
    float heading = 0.0f;
    for (int n : {0, -3})
        EXPECT_EQ(thrown([&] { grid.getPosition(n, point, heading); }), text("Bad Grid Position", "getPosition"));
}

// A description with zero cars per row or zero block rows would divide by zero; it takes the
// description defaults instead.
TEST_F(StartingGridTest, ZeroCountsInADescriptionTakeTheDefaults) {
    StartingGrid grid(0.0f, nullptr, 0, 50.0f, 20.0f, 0, 1, 0, 0.0f);
    // With two cars a row and 999 rows a block, the first block holds 1998 cars. Car 2000 is
    // therefore the right-hand car in the first row of the second block, 999 rows plus one empty
    // row back: 1000 * 50 = 50000.
    expectOffsets(grid, {{1, 0, -10}, {3, -50, -10}, {2000, -50000, 10}});
}

TEST_F(StartingGridTest, WorldPositionsStandOnTheCourse) {
    VykScript::SECSectorSet set(1, "Strip", {TrackTest::straight(0.0f, 1000.0f)}, 0);
    VykTrack::Course course(set);
    // Track distance 0 now lies at y = 1, so each expected y is one more than its distance: 500 +
    // 1 for car 1 and 450 + 1 for car 4, a row behind.
    course.setTrackDistanceCoordinates(QmPoint3(0.0f, 1.0f, 0.0f));
    StartingGrid grid(type(3), &course, 500.0f);
    QmPoint3 point;
    // Starts away from 0 so that the check below proves the call wrote it.
    float heading = 1.0f;
    EXPECT_EQ(grid.getPosition(1, point, heading), 0);
    EXPECT_NEAR(point.x, -7.5f, 1e-4);
    EXPECT_NEAR(point.y, 501.0f, 1e-3);
    EXPECT_EQ(heading, 0.0f);
    EXPECT_EQ(grid.getPosition(4, point, heading), 0);
    EXPECT_NEAR(point.x, 7.5f, 1e-4);
    EXPECT_NEAR(point.y, 451.0f, 1e-3);
    StartingGrid nowhere(0.0f, nullptr, 2, 50.0f, 20.0f, 0, 1, 999, 0.0f);
    // Without a course the call reports 3 instead of throwing, and clears the point and heading
    // left from the previous call.
    EXPECT_EQ(nowhere.getPosition(1, point, heading), 3);
    EXPECT_EQ(point, QmPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(heading, 0.0f);
}

TEST_F(StartingGridTest, DeveloperDumpWritesPlotsAndDrawing) {
    VykScript::SECSectorSet set(1, "Strip", {TrackTest::straight(0.0f, 2000.0f)}, 0);
    VykTrack::Course course(set);
    course.setTrackDistanceCoordinates(QmPoint3(0.0f, 1.0f, 0.0f));
    StartingGrid grid(type(3), &course, 1000.0f);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vyk_grid_dump";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path home = std::filesystem::current_path();
    // The dump path is relative, so the working directory decides where the files land.
    std::filesystem::current_path(folder);
    EXPECT_EQ(grid.writeDebugFiles(".\\Logs\\StartingGrid_W.scr", 32), 5) << "no Logs folder";
    std::filesystem::create_directories(folder / "Logs");
    EXPECT_EQ(grid.writeDebugFiles(".\\Logs\\StartingGrid_W.scr", 32), 0);
    // Restored before the ASSERT lines, which could leave the test early with the wrong directory
    // set.
    std::filesystem::current_path(home);
    auto lines = [&](const char* name) {
        std::ifstream in(folder / "Logs" / name);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    };
    const auto offsets = lines("StartingGrid_dtxt.gnu");
    ASSERT_EQ(offsets.size(), 32u);
    EXPECT_EQ(offsets[0], "01 0.00 -7.50");
    // Car 32 is the right-hand car of row 16, 15 * 50 = 750 back.
    EXPECT_EQ(offsets[31], "32 -750.00 7.50");
    const auto world = lines("StartingGrid_W.gnu");
    ASSERT_EQ(world.size(), 32u);
    EXPECT_EQ(world[1], "02 7.50 1001.00 0.00  0.00 ");
    const auto drawing = lines("StartingGrid_W.scr");
    ASSERT_EQ(drawing.size(), 2u + 32u * 8u);
    // The first car, heading along +y at (-7.5, 1001): a 16 by 6.67 ft box and an arrowhead.
    EXPECT_EQ(drawing[1], "LSTYLE solid;COLOR 9;LINE -10.8333,1009 -4.16667,1009 ;;");
    EXPECT_EQ(drawing[7], "LSTYLE solid;COLOR 9;LINE -10.8333,1005 -7.5,1009 ;;");
    EXPECT_EQ(drawing[8], "LSTYLE solid;COLOR 9;TEXTM;1;-7.5,1001 ;");
    std::filesystem::remove_all(folder);
}

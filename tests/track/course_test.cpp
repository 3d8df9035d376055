/*
 * Checks the ring of sectors that a Course builds from a sector set: its links, the track
 * distances laid along it, searches by position, the records and dumps written back out, and the
 * debug geometry. The fixture's straights run along +y from zero, so the expected distances can be
 * added up by hand. Tests that look up track distances first call setTrackDistanceCoordinates,
 * which fixes where zero lies. The dump test moves the whole process into a temporary working
 * folder and back again.
 */
#include "track/course.h"

#include "core/error.h"
#include "support/error_text.h"
#include "track_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/scene/qm_tri_shape_data.h"

using TrackTest::straight;
using VykTrack::Course;
using VykTrack::Sector;

namespace {

// Holds the working-folder state for the dump test. enterDumpFolder must run before temporaryFile
// or leaveDumpFolder, because it sets both paths they use.
class CourseTest : public TrackTest::TrackTestBase {
protected:
    // Straights along +y of the given lengths, end to end from y = 0.
    static VykScript::SECSectorSet chain(std::initializer_list<float> lengths) {
        // Id 3, name "Strip" and next set 4 are checked again by the ring and round-trip tests, so
        // changing them here breaks those.
        VykScript::SECSectorSet set(3, "Strip", {}, 4);
        float y = 0.0f;
        for (float length : lengths) {
            // Each straight starts at exactly the float where the last one ended, so no gap opens
            // between them: lengths 100, 200, 300 give 0-100, 100-300 and 300-600.
            set.sectors.push_back(straight(y, y + length));
            y += length;
        }
        return set;
    }
    // A file that can't be opened gives an empty string, so a missing dump shows up as a text
    // mismatch.
    std::string readFile(const std::string& name) {
        std::ifstream in(name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Dumps go to the Logs folder of the working folder, under their file name.
    std::string temporaryFile(const char* name) { return (dumpFolder / "Logs" / name).string(); }
    void enterDumpFolder() {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dumpFolder = std::filesystem::temp_directory_path() / ("vyk_course_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dumpFolder / "Logs");
        // The old working folder has to be saved before the switch, or there would be no way back.
        home = std::filesystem::current_path();
        std::filesystem::current_path(dumpFolder);
    }
    // Steps out of the folder before deleting it, so the process isn't left in a folder that no
    // longer exists. An ASSERT between enter and leave would return early and skip this; the dump
    // test uses only EXPECT there.
    void leaveDumpFolder() {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dumpFolder);
    }
    std::filesystem::path dumpFolder;
    std::filesystem::path home;
};

} // namespace

TEST_F(CourseTest, SectorsFormARingNumberedFromOne) {
    Course course(chain({100.0f, 200.0f, 300.0f}));
    const auto& sectors = course.getSectors();
    ASSERT_EQ(sectors.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sectors[i]->id, i + 1);
        // The modulo closes the ring: for i = 0 the previous sector is index 2, and for i = 2 the
        // next is index 0.
        EXPECT_EQ(sectors[i]->next, sectors[(i + 1) % 3]);
        EXPECT_EQ(sectors[i]->previous, sectors[(i + 2) % 3]);
    }
    EXPECT_TRUE(course.verify());
    EXPECT_EQ(course.getName(), "Strip");
    EXPECT_EQ(course.getId(), 3u);
    EXPECT_EQ(course.getNextId(), 4u);
}

TEST_F(CourseTest, TrackDistancesRunFromTheReferencePoint) {
    Course course(chain({100.0f, 200.0f, 300.0f}));
    course.setTrackDistanceCoordinates(QmPoint3(0.0f, 140.0f, 0.0f));  // 40 ft into the second
    const auto& s = course.getSectors();
    EXPECT_FLOAT_EQ(course.getTrackLength(), 600.0f);
    // The reference at y = 140 lies in the sector from 100 to 300, so that one starts at -40. The
    // rest add up in ring order: -40 + 200 = 160, then 160 + 300 = 460 for the first listed
    // sector.
    EXPECT_FLOAT_EQ(s[1]->startDistance, -40.0f);
    EXPECT_FLOAT_EQ(s[2]->startDistance, 160.0f);
    EXPECT_FLOAT_EQ(s[0]->startDistance, 460.0f);
    for (Sector* sector : s)
        EXPECT_FLOAT_EQ(sector->courseLength, 600.0f);
    EXPECT_NEAR(s[2]->getTrackDistance(QmPoint3(0.0f, 350.0f, 0.0f)), 210.0f, 1e-3);
    // y = 110 is 10 ft into a sector starting at -40, which gives -30; adding the course length of
    // 600 brings it to 570.
    EXPECT_NEAR(s[1]->getTrackDistance(QmPoint3(0.0f, 110.0f, 0.0f)), 570.0f, 1e-3) << "just before the reference";
    // The sector holding the reference owns both ends of the range: 560 to 600 is its stretch
    // before the reference, although its startDistance is -40.
    EXPECT_EQ(course.findSectorByTrackDistance(590.0f, nullptr), s[1]);
    EXPECT_EQ(course.findSectorByTrackDistance(500.0f, nullptr), s[0]);
    EXPECT_EQ(course.findSectorByTrackDistance(200.0f, s[0]), s[2]);

    // Numbering again from the last listed sector: it starts at -a, the others follow in order.
    course.setTrackDistanceCoordinates(QmPoint3(0.0f, 310.0f, 0.0f));
    // y = 310 is 10 ft into the third sector, hence -10; then -10 + 300 = 290 and 290 + 100 = 390.
    EXPECT_FLOAT_EQ(s[2]->startDistance, -10.0f);
    EXPECT_FLOAT_EQ(s[0]->startDistance, 290.0f);
    EXPECT_FLOAT_EQ(s[1]->startDistance, 390.0f);
}

TEST_F(CourseTest, ReferencePointOffTheCourseIsRefused) {
    Course course(chain({100.0f}));
    try {
        // y = 50 is within the sector's length, so only the sideways position misses.
        course.setTrackDistanceCoordinates(QmPoint3(500.0f, 50.0f, 0.0f));
        ADD_FAILURE() << "no error";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), VykTest::errorText(VykError::Error("referencePoint for track distance coordinates is not within any track Sector", "Course", "setTrackDistanceCoordinates")));
    }
    // The refused call leaves the start distance at zero.
    EXPECT_EQ(course.getSectors()[0]->startDistance, 0.0f);
}

TEST_F(CourseTest, EmptySectorSetIsRefused) {
    EXPECT_THROW(Course(VykScript::SECSectorSet(1, "None", {}, 0)), VykError::Error);
}

// Sectors 2, 3 and 5 of five overlap at y = 150; the search from a hint fans out one ahead,
// then one behind, and without a hint takes the first in list order.
TEST_F(CourseTest, FindSectorFansOutFromTheHint) {
    VykScript::SECSectorSet set(1, "Overlap", {}, 0);
    set.sectors = {straight(0, 100), straight(100, 200), straight(100, 200), straight(300, 400), straight(100, 200)};
    Course course(set);
    const auto& s = course.getSectors();
    const QmPoint3 p(0.0f, 150.0f, 0.0f);
    EXPECT_EQ(course.findSector(p, nullptr), s[1]);
    EXPECT_EQ(course.findSector(p, s[2]), s[2]) << "the hint itself";
    // Both neighbours of the hint, s[4] ahead and s[2] behind, contain the point, so this pins
    // which is tried first.
    EXPECT_EQ(course.findSector(p, s[3]), s[4]) << "ahead before behind";
    EXPECT_EQ(course.findSector(p, s[0]), s[1]);
    EXPECT_EQ(course.findSector(QmPoint3(0.0f, 50.0f, 0.0f), s[3]), s[0]) << "the scan wraps behind";
    // y = 250 falls in the gap between 200 and 300, so the full scan ends in null.
    EXPECT_EQ(course.findSector(QmPoint3(0.0f, 250.0f, 0.0f), s[3]), nullptr);
    Course other(chain({100.0f}));
    EXPECT_EQ(course.findSector(p, other.getSectors()[0]), s[1]) << "a foreign hint is ignored";
}

TEST_F(CourseTest, SingleSectorWithAHintThatMissesScansAndFindsNothing) {
    Course course(chain({100.0f}));
    // The only sector is its own neighbour both ways, so the search must stop by itself instead of
    // circling.
    EXPECT_EQ(course.findSector(QmPoint3(0.0f, 150.0f, 0.0f), course.getSectors()[0]), nullptr);
    EXPECT_EQ(course.findSector(QmPoint3(0.0f, 50.0f, 0.0f), course.getSectors()[0]), course.getSectors()[0]);
}

TEST_F(CourseTest, SectorSetRoundTripsThroughTheRecords) {
    const VykScript::SECSectorSet original = chain({100.0f, 250.0f});
    Course course(original);
    VykScript::SECSectorSet back;
    course.toSectorSet(back);
    EXPECT_EQ(back.id, 3u);
    EXPECT_EQ(back.name, "Strip");
    EXPECT_EQ(back.nextSectorSet, 4u);
    ASSERT_EQ(back.sectors.size(), 2u);
    // The second straight ends at 100 + 250 = 350.
    EXPECT_EQ(back.sectors[1].end.leftWall.point.y, 350.0f);
    EXPECT_EQ(back.sectors[1].start.rightTrack.point.x, 20.0f);
}

TEST_F(CourseTest, DebugFilesHoldTheirRecords) {
    Course course(chain({100.0f}));
    course.setTrackDistanceCoordinates(QmPoint3(0.0f, 1.0f, 0.0f));  // the start line itself is outside
    enterDumpFolder();
    const std::string walls = temporaryFile("walls.fcd"), dump = temporaryFile("set.txt"),
                      table = temporaryFile("table.txt"), distance = temporaryFile("td.fcd"),
                      centre = temporaryFile("course.fcd");
    course.writeSectorSet(dump);
    EXPECT_EQ(readFile(dump),
              "SectorSet 0 {\n"
              "\tSector = {\n"
              "\t\tStart = { LW { P( -40,0,0); } LT { P( -20,0,0); } RT { P( 20,0,0); } RW { P( 40,0,0); } };\n"
              "\t\tEnd = { LW { P( -40,100,0); } LT { P( -20,100,0); } RT { P( 20,100,0); } RW { P( 40,100,0); } };\n"
              "\t} // Sector\n"
              "} // SectorSet 0\n");
    course.writeTrackEdgeWallDistances(table);
    // rfind with position 0 can match only at the start, so this checks a prefix. The first row's
    // distance is -1 because the reference lies 1 ft past the start line.
    EXPECT_EQ(readFile(table).rfind("# Test Course by writing out distance from centerline\n# to track edges and sector walls\n# \n# SecID pt TD     LW   LT   RT   RW\n# \n1 0 -1 -40 -20 20 40\n", 0), 0u);
    course.fcadTrackWalls(walls);
    const std::string wallText = readFile(walls);
    EXPECT_EQ(wallText.rfind("ECOFF;COLOR 5;LSTYLE solid;TSPECH 3.5;;\nLSTYLE solid;COLOR 8;LINE -20,0 20,0 ;;\n", 0), 0u);
    EXPECT_EQ(std::count(wallText.begin(), wallText.end(), '\n'), 110);
    course.fcadCourse(centre);
    const std::string centreText = readFile(centre);
    // 4 edge lines, then pieces at 0, 20, 40, 60 (80 + 20 reaches the end): 4 centre lines.
    EXPECT_EQ(std::count(centreText.begin(), centreText.end(), '\n'), 2 + 4 + 4);
    // Pieces are laid from the reference at y = 1, so the one at distance 60 runs from y = 61 to
    // 81.
    EXPECT_NE(centreText.find("LSTYLE solid;COLOR 8;LINE 0,61 0,81 ;;\n"), std::string::npos);
    course.fcadTrackDistance(distance);
    EXPECT_NE(readFile(distance).find("LSTYLE solid;COLOR 1;TEXTM;0;20,1 ;\n"), std::string::npos);
    EXPECT_NE(readFile(distance).find("LSTYLE solid;COLOR 1;LINE -15,1 15,1 ;;\n"), std::string::npos);
    leaveDumpFolder();
}

TEST_F(CourseTest, DrawingNodeShadesStraightsDimAndArcsBright) {
    const float radii[4] = {90.0f, 95.0f, 105.0f, 110.0f};
    VykScript::SECSectorSet set(1, "Mixed", {straight(0, 100), TrackTest::arc(200.0f, 0.0f, 0.0f, 1.0f, radii)}, 0);
    Course course(set);
    QmRef<QmNode> parent = new QmNode();
    course.createGeometry(parent);
    ASSERT_EQ(parent->GetChildCount(), 1u);
    auto* node = static_cast<QmNode*>(parent->GetAt(0));
    // Two shapes per sector, in sector order. The count is asserted first because the lookups
    // below index the children and cast them unchecked.
    ASSERT_EQ(node->GetChildCount(), 4u);
    auto colour = [&](std::uint32_t child) {
        return static_cast<QmTriShapeData*>(static_cast<QmTriShape*>(node->GetAt(child))->ModelData())->GetColors()[0];
    };
    EXPECT_EQ(colour(0), QmRGBA(0.0f, 0.0f, 0.3f, 0.4f));
    EXPECT_EQ(colour(1), QmRGBA(0.3f, 0.0f, 0.0f, 0.4f));
    EXPECT_EQ(colour(2), QmRGBA(0.0f, 0.0f, 1.0f, 0.4f));
    EXPECT_EQ(colour(3), QmRGBA(1.0f, 0.0f, 0.0f, 0.4f));
}

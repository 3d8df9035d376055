// The sample strip as the content builder makes it: its description parses, its course verifies
// with the start line in the first sector, every drive-line point stands on ground, the
// branches link into one network, every traffic-control zone finds its point, and the grid puts
// the two lanes either side of the strip; its scene paves the strip through the shut-down area to
// the sand trap and the turn-off and return road on the side the computer drivers exit to.

#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_tri_shape.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "track/course.h"
#include "track/path.h"
#include "track/starting_grid.h"
#include "track/traffic_control.h"
#include "track_builder/strip_content.h"
#include "track_world.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

using VykVORNX::Track;

namespace {

class SampleStrip : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        VykFile::Xml xml;
        ASSERT_TRUE(xml.parseText(VykTrackBuilder::makeStripDescription().c_str()));
        std::unique_ptr<VykResource::TrackData> data = VykResource::readTrackData(xml);
        ASSERT_NE(data, nullptr);
        trackData = *data;
        sectors = VykTrackBuilder::makeStripSectors();
        paths = VykTrackBuilder::makeStripPaths();
    }
};

TEST_F(SampleStrip, DescriptionNamesTheStripFilesAndItsGrid) {
    EXPECT_EQ(trackData.displayName, "Harbor Flats");  // as the track's .tki file names it
    EXPECT_EQ(trackData.renderQMF, "HarborFlats");
    EXPECT_EQ(trackData.sectorFileName, "HarborFlats");
    EXPECT_EQ(trackData.drivingPathFileName, "HarborFlats");
    ASSERT_EQ(trackData.gates.size(), 1u);
    EXPECT_EQ(trackData.gates[0].type, VykResource::kGateStartFinish);
    EXPECT_EQ(trackData.startingGrid.numVehPerRow, 2);
}

TEST_F(SampleStrip, BuildsIntoOneLinkedNetworkWithEveryZoneFound) {
    Track* track = buildTrack();
    VykTrack::Course* course = track->getFirstCourse();
    ASSERT_NE(course, nullptr);
    EXPECT_TRUE(course->verify());
    EXPECT_EQ(course->getSectors().size(), 7u);
    EXPECT_EQ(track->findSector(0.0f, 0.0f, nullptr, 0), course->getSectors()[0]);
    EXPECT_TRUE(track->getUngroundedPointReport().empty());
    ASSERT_GE(track->getFirstPath()->getPoints().size(), 31u);  // the traffic zones read ring points up to 30
    for (std::size_t i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const VykTrack::Path* branch = track->getPath(i);
        ASSERT_NE(branch, nullptr);
        // Linked at both ends into the main ring, and splined.
        EXPECT_NE(branch->getPoints()[1]->getPrevious(), branch->getPoints()[0]);
        EXPECT_NE(branch->getPoints()[1]->getMainSpline(), nullptr);
    }
    VykVORNX::TrafficControl* traffic = track->getTrafficControl();
    traffic->accessATP(0, 0, 2);  // resolves the zones
    const std::pair<int, int> zones[] = {{1, 1}, {1, 32}, {2, 100}, {2, 103}, {4, 0}, {4, 1},
                                         {7, 0}, {7, 1},  {8, 0},   {9, 0},   {9, 1}};
    for (const auto& [zone, index] : zones)
        EXPECT_NE(traffic->getZonePoint(zone, index), nullptr) << zone << "/" << index;
    // Two lanes either side of the strip's centre, behind the start line.
    const QmPoint3 pole = track->getStartingGridPoint(0);
    const QmPoint3 second = track->getStartingGridPoint(1);
    EXPECT_NEAR(std::fabs(pole.x), 15.0f, 0.01f);  // inside the beams' 31 ft reach
    EXPECT_NEAR(pole.x, -second.x, 0.01f);
    EXPECT_LT(pole.y, 0.0f);
}

// The surface kind of the highest ground quad of the scene under (x, y); empty off the ground.
std::string surfaceUnder(const QmNode& scene, float x, float y) {
    std::string kind;
    float top = -1e9f;
    for (std::uint32_t i = 0; i < scene.GetArrayCount(); ++i) {
        const auto* quad = dynamic_cast<const QmTriShape*>(scene.GetAt(i));
        const auto* tag = quad != nullptr ? dynamic_cast<const QmStringExtraData*>(quad->FirstExtraData()) : nullptr;
        if (tag == nullptr || std::strncmp(tag->Value(), "SurfaceType=", 12) != 0)
            continue;
        const QmPoint3* v = quad->VertexArray();
        const float x0 = std::min(v[0].x, v[2].x), x1 = std::max(v[0].x, v[2].x);
        const float y0 = std::min(v[0].y, v[2].y), y1 = std::max(v[0].y, v[2].y);
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && v[0].z > top) {
            top = v[0].z;
            kind = tag->Value() + 12;
        }
    }
    return kind;
}

bool paved(const std::string& kind) { return kind == "Asphalt" || kind == "Concrete"; }

// The strip's scene and drive lines agree with what the drivers do after the finish: they brake
// down the strip and turn off to the left (the description's exit side) on arcs that begin at
// about y = 2,415 ft, run west and stop on the turn-off road, short of the sand trap at 2,640 ft.
// The scene once ended the pavement at 1,700 ft and the ground at 2,200 ft, with the return road
// on the right: fast cars braked onto the grass and turned off over bare ground.
TEST_F(SampleStrip, PavementRunsToTheSandTrapAndTurnsOffToTheDriversExitSide) {
    EXPECT_TRUE(trackData.dragExitLeft);
    QmRef<QmNode> scene = VykTrackBuilder::makeStripScene();
    for (const float lane : {-15.0f, 15.0f}) {
        for (float y = -300.0f; y < 2640.0f; y += 20.0f)
            ASSERT_TRUE(paved(surfaceUnder(*scene, lane, y))) << lane << ", " << y;
        for (float y = 2650.0f; y < 2850.0f; y += 50.0f)
            EXPECT_EQ(surfaceUnder(*scene, lane, y), "Sand") << lane << ", " << y;
    }
    // Each lane's turn-off arc (centre, radius) and the run west after it, to beyond where the
    // far lane's driver brakes to a stop.
    const struct {
        float cx, cy, r;
    } arcs[] = {{-90.0f, 2422.5f, 82.5f}, {-85.0f, 2415.0f, 100.0f}};
    for (const auto& arc : arcs) {
        for (float a = 0.0f; a <= 0.5f * std::numbers::pi_v<float>; a += 0.05f)
            EXPECT_TRUE(paved(surfaceUnder(*scene, arc.cx + arc.r * std::cos(a), arc.cy + arc.r * std::sin(a)))) << a;
        for (float x = arc.cx; x > -380.0f; x -= 10.0f)
            EXPECT_TRUE(paved(surfaceUnder(*scene, x, arc.cy + arc.r))) << x;
    }
    // The main drive line runs on pavement all round; past the start area it comes back down the
    // exit side, where the cars' zones put the return road (left of x = -131 ft).
    const VykScript::DRPPath& ring = paths.paths.front();
    for (const VykScript::DRPSegment& point : ring.segments) {
        const float x = point.drivingPoint.x, y = point.drivingPoint.y;
        EXPECT_TRUE(paved(surfaceUnder(*scene, x, y))) << x << ", " << y;
        if (y > -192.5f && y < 1320.0f && x != 0.0f)
            EXPECT_LT(x, -131.0f) << y;
    }
}

} // namespace

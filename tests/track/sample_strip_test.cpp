// The sample strip as the content builder makes it: its description parses, its course verifies
// with the start line in the first sector, every drive-line point stands on ground, the
// branches link into one network, every traffic-control zone finds its point, and the grid puts
// the two lanes either side of the strip.

#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "track/course.h"
#include "track/path.h"
#include "track/starting_grid.h"
#include "track/traffic_control.h"
#include "track_builder/strip_content.h"
#include "track_world.h"

#include <cmath>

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
    EXPECT_EQ(course->getSectors().size(), 4u);
    EXPECT_EQ(track->findSector(0.0f, 0.0f, nullptr, 0), course->getSectors()[0]);
    EXPECT_TRUE(track->getUngroundedPointReport().empty());
    ASSERT_EQ(track->getFirstPath()->getPoints().size(), 40u);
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

} // namespace

#pragma once
// A whole track for the track tests: a registry whose loaders hand out an in-memory track
// description, sector file and driving-path file, over a flat ground, and the track singleton
// made from them.

#include "files/resources/driving_path_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "track/authority_to_proceed_token.h"
#include "track/track.h"
#include "track_fixture.h"

#include <memory>

namespace TrackTest {

inline VykScript::DRPSegment segmentAt(float x, float y) {
    VykScript::DRPSegment segment;
    segment.drivingPoint = VykScript::DRPXYZ(x, y, 0.0f);
    segment.leftWall = VykScript::DRPXYZ(x - 30.0f, y, 0.0f);
    segment.rightWall = VykScript::DRPXYZ(x + 30.0f, y, 0.0f);
    return segment;
}

inline VykScript::DRPPath pathOf(std::uint32_t id, std::initializer_list<std::pair<float, float>> points) {
    VykScript::DRPPath path;
    path.id = id;
    for (const auto& [x, y] : points)
        path.segments.push_back(segmentAt(x, y));
    return path;
}

// Main path 0: 40 points up x = 0, y = 20 k. Alternate path i (1 to 10) leaves at main point
// 2i - 1, runs 12 points up x = 30 i and rejoins at main point 2i + 18: every zone of the
// traffic control finds its point.
inline VykScript::DrivingPathData networkOfEleven() {
    VykScript::DrivingPathData data;
    VykScript::DRPPath main;
    for (int k = 0; k < 40; ++k)
        main.segments.push_back(segmentAt(0.0f, 20.0f * static_cast<float>(k)));
    data.paths.push_back(main);
    for (int i = 1; i <= 10; ++i) {
        VykScript::DRPPath alternate;
        alternate.id = static_cast<std::uint32_t>(i);
        const float y0 = 20.0f * static_cast<float>(2 * i - 1);
        const float y1 = 20.0f * static_cast<float>(2 * i + 18);
        alternate.segments.push_back(segmentAt(0.0f, y0));
        for (int m = 1; m <= 12; ++m)
            alternate.segments.push_back(segmentAt(30.0f * static_cast<float>(i), y0 + (y1 - y0) * static_cast<float>(m) / 13.0f));
        alternate.segments.push_back(segmentAt(0.0f, y1));
        data.paths.push_back(alternate);
    }
    return data;
}

// One straight course from y = -200 to 1000 in two sectors; the start line at (0, 0).
inline VykScript::SectorsData stripSectors() {
    VykScript::SECSectorSet set;
    set.sectors = {straight(-200.0f, 400.0f), straight(400.0f, 1000.0f)};
    return VykScript::SectorsData("t", "d", "1.0", "Strip", {set});
}

class TrackWorld : public TrackTestBase {
protected:
    void SetUp() override {
        TrackTestBase::SetUp();
        analyzer.flat();
        VykTrack::AuthorityToProceedToken::s_allClosed = true;
        // The scene reads fixed switches, never the player's video settings file.
        VykVORNX::Track::sceneSwitchesSource = [this] { return switches; };
        registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            return new VykResource::TrackDescriptor("tracks\\strip\\", name, std::make_unique<VykResource::TrackData>(trackData));
        }, "trk");
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            if (!haveSectors)
                return nullptr;
            return new VykResource::SectorsDescriptor("", name, std::make_unique<VykScript::SectorsData>(sectors));
        }, "sec");
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            if (!havePaths)
                return nullptr;
            return new VykResource::DrivingPathDescriptor("", name, std::make_unique<VykScript::DrivingPathData>(paths));
        }, "drp");
        trackData.displayName = "Test Strip";
        trackData.sectorFileName = "strip";
        trackData.drivingPathFileName = "strip";
        VykResource::TDFGate gate;
        gate.first.x = -100.0f;
        gate.second.x = 100.0f;
        trackData.gates = {gate};
        sectors = stripSectors();
        paths = networkOfEleven();
    }
    void TearDown() override {
        VykVORNX::Track::destroySingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        VykTrack::AuthorityToProceedToken::s_allClosed = true;
        VykVORNX::Track::sectorFileChanged = false;
        VykVORNX::Track::drivingPathFileChanged = false;
        VykVORNX::Track::sceneSwitchesSource = nullptr;
        TrackTestBase::TearDown();
    }
    VykResource::TrackDescriptor* acquireDescriptor() {
        return dynamic_cast<VykResource::TrackDescriptor*>(registry->acquire("tracks\\strip\\strip.trk"));
    }
    // The track of the descriptor, the registry keeping the descriptor's own reference.
    VykVORNX::Track* makeTrack() {
        // Each track reads the files as the test has them now.
        registry->markStale("tracks\\strip\\strip.sec");
        registry->markStale("tracks\\strip\\strip.drp");
        registry->markStale("tracks\\strip\\strip.trk");
        VykResource::TrackDescriptor* descriptor = acquireDescriptor();
        VykVORNX::Track* track = VykVORNX::Track::createSingleton(descriptor);
        descriptor->release();
        return track;
    }
    VykVORNX::Track* buildTrack() {
        VykVORNX::Track* track = makeTrack();
        EXPECT_TRUE(track->buildCourseModel());
        EXPECT_TRUE(track->buildDrivePaths());
        return track;
    }

    VykResource::ResourceSubsystem* registry = nullptr;
    VykResource::TrackData trackData;
    VykScript::SectorsData sectors;
    VykScript::DrivingPathData paths;
    VykVORNX::Track::SceneSwitches switches;
    bool haveSectors = true;
    bool havePaths = true;
};

} // namespace TrackTest

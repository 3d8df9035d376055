#pragma once
// The sample strip from the track builder's content over level ground, for tests that run cars
// on it: the collision subsystem with a flat ground analyzer, in-memory loaders for the strip's
// track description, sectors and driving paths, and the track singleton built from them. The
// tests of whole races and of the headless quarter mile share it.

#include "collision/collision_subsystem.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "track/authority_to_proceed_token.h"
#include "track/course.h"
#include "track/track.h"
#include "track_builder/strip_content.h"
#include "track_fixture.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace TrackTest {

// The length of the track's first course, as a race's drafting view reports it; false while
// there is no track or course.
inline bool firstCourseLength(float& length) {
    const VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr();
    const VykTrack::Course* course = track != nullptr ? track->getFirstCourse() : nullptr;
    if (course == nullptr)
        return false;
    length = course->getTrackLength();
    return true;
}

// The collision subsystem holding one analyzer, for as long as this lives.
class AnalyzerInCollisionSubsystem {
public:
    explicit AnalyzerInCollisionSubsystem(VykCollision::CollisionAnalyzer& analyzer) : _analyzer(analyzer) {
        VykCollision::CollisionSubsystem::createSingleton();
        VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(&_analyzer);
    }
    ~AnalyzerInCollisionSubsystem() {
        VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&_analyzer);
        VykCollision::CollisionSubsystem::destroySingleton();
    }
    AnalyzerInCollisionSubsystem(const AnalyzerInCollisionSubsystem&) = delete;
    AnalyzerInCollisionSubsystem& operator=(const AnalyzerInCollisionSubsystem&) = delete;

private:
    VykCollision::CollisionAnalyzer& _analyzer;
};

// The strip's track description, sectors and driving paths through in-memory loaders, and the
// track singleton built from them over whatever ground the collision subsystem holds. The track
// goes when this does, leaving the tokens closed, as a new track finds them.
class SampleStripTrack {
public:
    // Throws std::runtime_error when the strip's content does not make a track.
    explicit SampleStripTrack(VykResource::ResourceSubsystem& registry) {
        VykFile::Xml xml;
        if (!xml.parseText(VykTrackBuilder::makeStripDescription().c_str()))
            throw std::runtime_error("strip description does not parse");
        std::unique_ptr<VykResource::TrackData> data = VykResource::readTrackData(xml);
        if (data == nullptr)
            throw std::runtime_error("strip description is not a track");
        _track = *data;
        _sectors = VykTrackBuilder::makeStripSectors();
        _paths = VykTrackBuilder::makeStripPaths();
        registry.registerLoader([this](const std::string& name) -> VykResource::Resource* {
            return new VykResource::TrackDescriptor("tracks\\HarborFlats\\", name,
                                                    std::make_unique<VykResource::TrackData>(_track));
        }, "trk");
        registry.registerLoader([this](const std::string& name) -> VykResource::Resource* {
            return new VykResource::SectorsDescriptor("", name, std::make_unique<VykScript::SectorsData>(_sectors));
        }, "sec");
        registry.registerLoader([this](const std::string& name) -> VykResource::Resource* {
            return new VykResource::DrivingPathDescriptor("", name,
                                                          std::make_unique<VykScript::DrivingPathData>(_paths));
        }, "drp");
        VykTrack::AuthorityToProceedToken::s_allClosed = true;
        VykVORNX::Track::sceneSwitchesSource = [] { return VykVORNX::Track::SceneSwitches{}; };
        auto* descriptor =
            dynamic_cast<VykResource::TrackDescriptor*>(registry.acquire("tracks\\HarborFlats\\HarborFlats.trk"));
        if (descriptor == nullptr)
            throw std::runtime_error("strip descriptor not made");
        VykVORNX::Track* track = VykVORNX::Track::createSingleton(descriptor);
        descriptor->release();
        if (!track->buildCourseModel() || !track->buildDrivePaths())
            throw std::runtime_error("strip does not build");
    }
    ~SampleStripTrack() {
        VykVORNX::Track::destroySingleton();
        VykVORNX::Track::sceneSwitchesSource = nullptr;
        VykTrack::AuthorityToProceedToken::s_allClosed = true;
    }
    SampleStripTrack(const SampleStripTrack&) = delete;
    SampleStripTrack& operator=(const SampleStripTrack&) = delete;

private:
    VykResource::TrackData _track;
    VykScript::SectorsData _sectors;
    VykScript::DrivingPathData _paths;
};

// The strip over level ground. The members go in reverse order: the track first, then the ground.
class SampleStripWorld {
public:
    // Throws std::runtime_error when the strip's content does not make a track.
    explicit SampleStripWorld(VykResource::ResourceSubsystem& registry) : _strip(registry) {}
    SampleStripWorld(const SampleStripWorld&) = delete;
    SampleStripWorld& operator=(const SampleStripWorld&) = delete;

private:
    static GroundAnalyzer& flattened(GroundAnalyzer& ground) {
        ground.flat();
        return ground;
    }

    GroundAnalyzer _ground;
    AnalyzerInCollisionSubsystem _inSubsystem{flattened(_ground)};
    SampleStripTrack _strip;
};

} // namespace TrackTest

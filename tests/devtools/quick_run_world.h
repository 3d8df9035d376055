#pragma once
// A headless world for the quick-run harness, built the way the quarter-mile rig builds its own:
// the sample dynamics configuration and car files through the resource registry, the sample strip
// from the track builder's content through in-memory loaders over flat ground, a fake master
// clock, and a working folder of its own with a Logs folder and the set-up text as .\Test.txt.

#include "collision/collision_subsystem.h"
#include "core/error.h"
#include "core/time/game_clock.h"
#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "devtools/quick_run_manager.h"
#include "dynamics/motion/vehicle_factory.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "track/authority_to_proceed_token.h"
#include "track/track.h"
#include "track/track_fixture.h"
#include "track/weather_manager.h"
#include "track_builder/strip_content.h"
#include "dynamics/core/environmental_conditions.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace QuickRunTest {

namespace fs = std::filesystem;

// The shipped sample set-up (data/run/Test.txt).
inline std::string sampleSetupText() {
    std::ifstream in(fs::path(VYK_FIXTURES_DIR) / ".." / ".." / "data" / "run" / "Test.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The working folder for the fixture's lifetime.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& setupText) : _previous(fs::current_path()) {
        _folder = fs::temp_directory_path() / ("vyk_quickrun_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder / "Logs");
        fs::create_directories(_folder / "userdata" / "tune");
        if (!setupText.empty())
            std::ofstream(_folder / "Test.txt") << setupText;
        fs::current_path(_folder);
    }
    ~WorkingFolder() {
        fs::current_path(_previous);
        fs::remove_all(_folder);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    const fs::path& path() const { return _folder; }

private:
    fs::path _previous;
    fs::path _folder;
};

// The whole world: made in this order, released in reverse.
class World {
public:
    explicit World(const std::string& setupText) : folder(setupText) {
        // The game's roots: its Data folder, then the run folder (here the working folder).
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.path().string());
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        registry->registerLoader(&VykResource::CarDescriptor::load, "car");
        registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
        VykCollision::CollisionSubsystem::createSingleton();
        VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(&ground);
        ground.flat();
        VykFile::Xml xml;
        if (!xml.parseText(VykTrackBuilder::makeStripDescription().c_str()))
            throw VykError::Error("strip description does not parse", "QuickRunTest", "World");
        std::unique_ptr<VykResource::TrackData> data = VykResource::readTrackData(xml);
        trackData = *data;
        sectors = VykTrackBuilder::makeStripSectors();
        paths = VykTrackBuilder::makeStripPaths();
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            return new VykResource::TrackDescriptor("tracks\\HarborFlats\\", name,
                                                    std::make_unique<VykResource::TrackData>(trackData));
        }, "trk");
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            return new VykResource::SectorsDescriptor("", name, std::make_unique<VykScript::SectorsData>(sectors));
        }, "sec");
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            return new VykResource::DrivingPathDescriptor("", name, std::make_unique<VykScript::DrivingPathData>(paths));
        }, "drp");
        VykTrack::AuthorityToProceedToken::s_allClosed = true;
        VykVORNX::Track::sceneSwitchesSource = [] { return VykVORNX::Track::SceneSwitches{}; };
    }
    ~World() {
        VykVORNX::Track::destroySingleton();
        VykVORNX::Track::sceneSwitchesSource = nullptr;
        VykDynamics::VehicleFactory::release();
        VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&ground);
        VykCollision::CollisionSubsystem::destroySingleton();
        VykVORNX::WeatherManager::destroySingleton();
        VykTrack::EnvironmentalConditions::destroyInstance();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The harness's track: the strip, under the display name it carries.
    VykVORNX::QuickRunManager::World harnessWorld() {
        VykVORNX::QuickRunManager::World world;
        world.findTrack = [this](const std::string& name) -> VykResource::TrackDescriptor* {
            askedVenues.push_back(name);
            auto* descriptor = dynamic_cast<VykResource::TrackDescriptor*>(
                VykResource::ResourceSubsystem::getSingletonPtr()->acquire("tracks\\HarborFlats\\HarborFlats.trk"));
            return descriptor;
        };
        world.buildTrack = [](VykResource::TrackDescriptor* descriptor) {
            VykVORNX::Track* track = VykVORNX::Track::createSingleton(descriptor);
            track->buildCourseModel();
            track->buildDrivePaths();
        };
        return world;
    }

    // The named log of the working folder, line by line ("" when missing).
    std::vector<std::string> logLines(const std::string& name) const {
        std::vector<std::string> lines;
        std::ifstream in(folder.path() / "Logs" / name);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    bool logExists(const std::string& name) const { return fs::exists(folder.path() / "Logs" / name); }

    WorkingFolder folder;  // first: the registry's start folder is the working folder
    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::ClockFixture clocks;
    TrackTest::GroundAnalyzer ground;
    VykResource::TrackData trackData;
    VykScript::SectorsData sectors;
    VykScript::DrivingPathData paths;
    std::vector<std::string> askedVenues;
};

// The numbers of a run line; empty when the line is a '#' line or holds text that is no number.
inline std::vector<double> parseRunLine(const std::string& line) {
    std::vector<double> values;
    if (line.empty() || line[0] == '#')
        return values;
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string field;
    while (in >> field) {
        char* end = nullptr;
        const double value = std::strtod(field.c_str(), &end);
        if (end == field.c_str() || *end != '\0')
            return {};
        values.push_back(value);
    }
    return values;
}

} // namespace QuickRunTest

#include "files/resources/track_descriptor.h"

#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/xml.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using VykResource::ResourceSubsystem;
using VykResource::TrackData;
using VykResource::TrackDescriptor;

std::unique_ptr<TrackData> readText(const char* text) {
    VykFile::Xml xml;
    // Text that is no XML is not caught here: the parser is simply left without a trackFile
    // element, and readTrackData then gives null. An unusable number, by contrast, leaves readText
    // as a VykError::Error.
    xml.parseText(text);
    return VykResource::readTrackData(xml);
}

TEST(TrackData, EmptyTrackFileGivesTheDefaults) {
    const std::unique_ptr<TrackData> data = readText("<trackFile/>");
    ASSERT_TRUE(data);
    // These numbers are what a field left out of a track file means to the race, so changing a
    // default changes every track that relies on it. The default facility ID, 19, is also the
    // highest one the reader accepts.
    EXPECT_EQ(data->displayName, "");
    EXPECT_FLOAT_EQ(data->clippingPlaneDistance, 5200.0f);
    EXPECT_FLOAT_EQ(data->fogPlaneDistance, 0.3f);
    EXPECT_TRUE(data->dragExitLeft);
    // A track without gates still gets one to be timed by: a single start/finish line reaching
    // from x = -100 to x = 100.
    ASSERT_EQ(data->gates.size(), 1u);
    EXPECT_EQ(data->gates[0].type, VykResource::kGateStartFinish);
    EXPECT_FLOAT_EQ(data->gates[0].first.x, -100.0f);
    EXPECT_FLOAT_EQ(data->gates[0].second.x, 100.0f);
    EXPECT_EQ(data->startingGrid.numVehPerRow, 2);
    EXPECT_FLOAT_EQ(data->startingGrid.distanceBetweenRows, 50.0f);
    EXPECT_FLOAT_EQ(data->startingGrid.fullGridWidth, 20.0f);
    EXPECT_TRUE(data->startingGrid.polePositionLeft);
    EXPECT_FALSE(data->startingGrid.staggerEna);
    EXPECT_EQ(data->startingGrid.doubleRowDistanceInterval, 999);
    EXPECT_FLOAT_EQ(data->nominalWeather.airTemp, 70.0f);
    EXPECT_EQ(data->nominalWeather.trackSurfaceFacilityID, 19);
    EXPECT_FLOAT_EQ(data->colour.red, 0.4f);
    EXPECT_FLOAT_EQ(data->point.z, 500000.0f);
}

TEST(TrackData, NoTrackFileGivesNothing) {
    // Null covers both well-formed XML with another root and text that does not parse; neither
    // throws, so a caller has to test the pointer.
    EXPECT_FALSE(readText("<carFile/>"));
    EXPECT_FALSE(readText("not xml"));
}

TEST(TrackData, EmptyValuesKeepTheirDefaults) {
    // An element that is present but empty counts as left out. Were empty text read as zero,
    // dragExitLeft would turn false and airTemp would drop from 70 to 0; an empty gates list
    // likewise still yields the default gate.
    const std::unique_ptr<TrackData> data = readText(
        "<trackFile><dragExitLeft></dragExitLeft><fogPlaneDistance></fogPlaneDistance>"
        "<weather><nominalWeather><airTemp></airTemp></nominalWeather></weather><gates/></trackFile>");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->dragExitLeft);
    EXPECT_FLOAT_EQ(data->fogPlaneDistance, 0.3f);
    EXPECT_FLOAT_EQ(data->nominalWeather.airTemp, 70.0f);
    ASSERT_EQ(data->gates.size(), 1u);
    EXPECT_EQ(data->gates[0].type, VykResource::kGateStartFinish);
}

// A number the race cannot run on refuses the track file naming the field and what it holds:
// "nan" in the weather ended the race with the engine's torque not a number, a grid at 1e30 ft
// or on course -1 gave a run that was never timed, and text that is no whole number ("5abc",
// "0x10", a thousand digits) once read as 5 or 0 with no word.
TEST(TrackData, ANumberTheRaceCannotRunOnRefusesTheFileNamingTheField) {
    // Real fields fail in three ways, each with its own wording: "5abc" is not a number, "nan" and
    // a thousand digits are not finite, and 1e30 is finite but out of range. Whole-number fields,
    // dragExitLeft among them, refuse "2.5", "0x10" and "yes" alike. relHumid is a fraction, so 70
    // meant as a percentage is refused. The text in said is only the start of the message, which
    // lets the thousand-digit case stop after "1000.
    const struct {
        std::string text;
        const char* said;
    } cases[] = {
        {"<weather><nominalWeather><airTemp>nan</airTemp></nominalWeather></weather>",
         "weather/nominalWeather/airTemp is not a finite number: \"nan\""},
        {"<weather><nominalWeather><corrAlt>1e30</corrAlt></nominalWeather></weather>",
         "weather/nominalWeather/corrAlt is 1e+30, not within -2000 to 20000"},
        {"<weather><nominalWeather><relHumid>70</relHumid></nominalWeather></weather>",
         "weather/nominalWeather/relHumid is 70, not within 0 to 1"},
        {"<weather><nominalWeather><trackSurfaceFacilityID>20</trackSurfaceFacilityID></nominalWeather></weather>",
         "weather/nominalWeather/trackSurfaceFacilityID is 20, not within 0 to 19"},
        {"<startingGrid><courseID>-1</courseID></startingGrid>", "startingGrid/courseID is -1, not within 0 to 1000"},
        {"<startingGrid><courseID>0x10</courseID></startingGrid>",
         "startingGrid/courseID is not a whole number: \"0x10\""},
        {"<startingGrid><numVehPerRow>2.5</numVehPerRow></startingGrid>",
         "startingGrid/numVehPerRow is not a whole number: \"2.5\""},
        {"<startingGrid><trackDistanceStart>5abc</trackDistanceStart></startingGrid>",
         "startingGrid/trackDistanceStart is not a number: \"5abc\""},
        {"<clippingPlaneDistance>1" + std::string(999, '0') + "</clippingPlaneDistance>",
         "clippingPlaneDistance is not a finite number: \"1000"},
        {"<clippingPlaneDistance>-1</clippingPlaneDistance>", "clippingPlaneDistance is -1, not within 1 to 1e+06"},
        {"<dragExitLeft>yes</dragExitLeft>", "dragExitLeft is not a whole number: \"yes\""},
    };
    for (const auto& c : cases) {
        try {
            // The joined string is a temporary that lives until the end of this statement, so its
            // c_str() stays valid for the whole read.
            readText(("<trackFile>" + c.text + "</trackFile>").c_str());
            ADD_FAILURE() << c.text << " was read";
        } catch (const VykError::Error& error) {
            // rfind with position 0 can match only at the very start, so this is a "begins with"
            // test; the rest of the message is free to change.
            EXPECT_EQ(error.getMessage().rfind(c.said, 0), 0u) << error.getMessage();
        }
    }
}

// Gives each test its own folder, file subsystem and registry, so files written or loaders
// registered by one test are not seen by the next.
class TrackDescriptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "tracks");
        fs::copy(fs::path(VYK_FIXTURES_DIR) / "files" / "tracks" / "Strip",
                 _folder.path() / "Data" / "tracks" / "Strip");
        // The file subsystem must exist, with its Data root added, before a test acquires
        // anything, because track names such as tracks\strip\strip.trk are relative to that root.
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory() + "\\Data");
        _registry = ResourceSubsystem::createSingleton();
        _registry->registerLoader(&ResourceSubsystem::loadTrackDescriptor, "trk");
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, the registry while the file subsystem still
        // exists. The temporary folder goes last, as a member of the fixture, after TearDown has
        // returned.
        ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    VykFilesTest::TempFolder _folder;
    // Points at the singleton and does not own it; valid only between SetUp and TearDown.
    ResourceSubsystem* _registry = nullptr;
};

TEST_F(TrackDescriptorTest, ReadsTheFixtureThroughTheRegistry) {
    // The name is asked for in mixed case, but the descriptor reports it in lower case, and its
    // path keeps the closing backslash so that file names can be appended directly. The cast gives
    // null both for a failed load and for a resource of another type, so one assertion covers
    // both.
    auto* track = dynamic_cast<TrackDescriptor*>(_registry->acquire("Tracks\\Strip\\Strip.trk"));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getPath(), "tracks\\strip\\");
    EXPECT_EQ(track->getFileName(), "tracks\\strip\\strip.trk");
    const TrackData& data = track->getTrackData();
    // The spaces at both ends are part of the expected value: a display name is not trimmed.
    EXPECT_EQ(data.displayName, " Harbour Strip ");
    EXPECT_EQ(track->getSkyName(), "dusk");
    EXPECT_EQ(track->getEnvMapName(), "chrome");
    EXPECT_FLOAT_EQ(data.clippingPlaneDistance, 3000.5f);
    EXPECT_FALSE(data.dragExitLeft);
    // Gates are expected in this order, and the repeated checkpoints must all be kept. The size is
    // asserted before the loop so that a short list cannot be indexed past its end.
    const int expectedGates[] = {VykResource::kGateRaceStart, VykResource::kGateCheckpoint,
                                 VykResource::kGateRaceEnd, VykResource::kGateCheckpoint,
                                 VykResource::kGateCheckpoint};
    ASSERT_EQ(data.gates.size(), std::size(expectedGates));
    for (std::size_t i = 0; i < data.gates.size(); ++i) {
        EXPECT_EQ(data.gates[i].type, expectedGates[i]) << i;
    }
    EXPECT_FLOAT_EQ(data.startingGrid.trackDistanceStart, 12.5f);
    EXPECT_EQ(data.startingGrid.courseID, 3);
    EXPECT_TRUE(data.startingGrid.staggerEna);
    EXPECT_FALSE(data.startingGrid.polePositionLeft);
    EXPECT_EQ(data.startingGrid.doubleRowDistanceInterval, 4);
    EXPECT_FLOAT_EQ(data.startingGrid.gridLateralBias, -1.25f);
    EXPECT_FLOAT_EQ(data.nominalWeather.airTemp, 85.5f);  // not the stray one outside "weather"
    EXPECT_EQ(data.nominalWeather.trackSurfaceFacilityID, 7);
    track->release();
}

// A track that gives no descriptor is told apart as missing or damaged, with why: a track file
// cut in half once counted as no track at all, and the race went on on other scenery.
TEST_F(TrackDescriptorTest, MissingOrForeignFilesGiveNoDescriptorAndSayWhy) {
    // Three damaged files, each failing at a different stage: cut.trk is not whole XML, car.trk
    // parses but has another root, and hot.trk has the right root but a number that is refused.
    // The nowhere case has no file at all.
    fs::create_directories(_folder.path() / "Data" / "bad");
    VykFilesTest::writeBytes(_folder.path() / "Data" / "bad" / "car.trk", "<carFile/>");
    const std::string whole = VykFilesTest::readBytes(_folder.path() / "Data" / "tracks" / "Strip" / "Strip.trk");
    VykFilesTest::writeBytes(_folder.path() / "Data" / "bad" / "cut.trk", whole.substr(0, whole.size() / 2));
    VykFilesTest::writeBytes(_folder.path() / "Data" / "bad" / "hot.trk",
                             "<trackFile><weather><nominalWeather><airTemp>nan</airTemp></nominalWeather></weather>"
                             "</trackFile>");
    struct Case { const char* name; const char* said; };
    const Case cases[] = {
        {"nowhere\\none.trk", "No track file nowhere\\none.trk"},
        {"bad\\car.trk", "Track file bad\\car.trk is damaged: no trackFile element"},
        {"bad\\cut.trk", "Track file bad\\cut.trk is damaged: not a whole XML document"},
        {"bad\\hot.trk", "Track file bad\\hot.trk is damaged: weather/nominalWeather/airTemp is not a finite number"},
    };
    for (const Case& c : cases) {
        // For hot.trk the error that readTrackData throws does not reach the caller of acquire: it
        // comes back as null, and describeFailure supplies the text. acquireRequired throws an
        // error that begins with the same words, so both routes tell the user the same thing.
        // Asking for the reason must not use it up, since the name is queried again below.
        EXPECT_EQ(_registry->acquire(c.name), nullptr) << c.name;
        EXPECT_EQ(_registry->describeFailure("track file", c.name).rfind(c.said, 0), 0u)
            << _registry->describeFailure("track file", c.name);
        try {
            _registry->acquireRequired("track file", c.name, "Test", "acquire");
            ADD_FAILURE() << c.name << " was acquired";
        } catch (const VykError::Error& error) {
            EXPECT_EQ(error.getMessage().rfind(c.said, 0), 0u) << error.getMessage();
        }
    }
}

// A scene-file resource stand-in: holds one engine object.
class SceneResource : public VykResource::SceneObjectResource {
public:
    explicit SceneResource(const std::string& name) : SceneObjectResource(name), _object(new QmObject) {}
    QmRef<QmObject> getObject() const override { return _object; }
    // Shared by all instances, because loadScene is a plain function with no test object to write
    // to. It outlives a single test, so a test must clear it before relying on its contents.
    static inline std::vector<std::string> requested;
private:
    QmRef<QmObject> _object;
};

VykResource::Resource* loadScene(const std::string& name) {
    // Recorded before the resource is made, so the list holds the names in the order the loader
    // was called.
    SceneResource::requested.push_back(name);
    return new SceneResource(name);
}

VykResource::Resource* loadSectors(const std::string& name) {
    // Empty sector data is enough, as only the name and the reference count are looked at; the
    // sector file itself is not parsed here.
    return new VykResource::SectorsDescriptor(name, name, std::make_unique<VykScript::SectorsData>());
}

VykResource::Resource* loadPaths(const std::string& name) {
    return new VykResource::DrivingPathDescriptor(name, name,
                                                  std::make_unique<VykScript::DrivingPathData>());
}

TEST_F(TrackDescriptorTest, SceneAndDataFileNamesComeFromTheTrackFolder) {
    SceneResource::requested.clear();
    _registry->registerLoader(&loadScene, "qmf");
    _registry->registerLoader(&loadSectors, "sec");
    _registry->registerLoader(&loadPaths, "drp");
    auto* track = dynamic_cast<TrackDescriptor*>(_registry->acquire("tracks\\strip\\strip.trk"));
    ASSERT_NE(track, nullptr);
    QmRef<QmObject> model = track->getTrackModel();
    EXPECT_NE(model.Get(), nullptr);
    EXPECT_NE(track->getVistaModel().Get(), nullptr);
    EXPECT_NE(track->getSkyModel().Get(), nullptr);
    // The list is compared in order, so it follows the calls above: model, vista, sky. The model
    // takes its name from the track's own folder, while vista and sky come from enviros, the sky
    // using the "dusk" that getSkyName returns.
    const std::vector<std::string> expected = {"tracks\\strip\\strip.qmf", "enviros\\harbour.qmf",
                                               "enviros\\dusk.qmf"};
    EXPECT_EQ(SceneResource::requested, expected);
    VykResource::SectorsDescriptor* sectors = track->getSectorsDescriptor();
    ASSERT_NE(sectors, nullptr);
    EXPECT_EQ(sectors->getFileName(), "tracks\\strip\\strip.sec");
    // One reference means the descriptor keeps none for itself: it belongs to the caller, who must
    // release it. The same goes for the driving paths below.
    EXPECT_EQ(sectors->getRefCount(), 1);
    sectors->release();
    VykResource::DrivingPathDescriptor* paths = track->getDrivingPathDescriptor();
    ASSERT_NE(paths, nullptr);
    // Unlike the sector file, the path file is not named after the track; only its folder is.
    EXPECT_EQ(paths->getFileName(), "tracks\\strip\\lanes.drp");
    paths->release();
    track->release();
    // The loader is chosen by extension, so the same function can serve a second one, and a newly
    // loaded resource starts with one reference.
    _registry->registerLoader(&loadPaths, "misc");
    EXPECT_EQ(_registry->acquire("x.misc")->getRefCount(), 1);
}

} // namespace

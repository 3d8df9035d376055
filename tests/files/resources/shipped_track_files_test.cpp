// Every number of every shipped track file (.trk) and sector file (.sec), set in turn to a value
// the race cannot run on, taken out, or written as text that is no whole number, is either
// refused when the file loads (naming the field, as car files are) or read to a track the race
// can time: "nan" in the weather ended the race with the engine's torque not a number, and a
// grid or a sector point at 1e30 ft, a course of -1 or a damaged sector file gave a run with no
// tree, no slip and no results, and nothing said.

#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace {

namespace fs = std::filesystem;
using VykResource::ResourceSubsystem;

const std::string kThousandDigits = "1" + std::string(999, '0');
const char* const kHostile[] = {"nan", "1e30", "-1e30", "-1", "", "5abc", "0x10"};

// The shipped tracks: each folder under the run folder's Tracks holding a track file.
std::vector<std::string> shippedTracks() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VYK_RUN_DIR) / "Data" / "Tracks"))
        if (entry.is_directory() && fs::exists(entry.path() / (entry.path().filename().string() + ".trk")))
            names.push_back(entry.path().filename().string());
    return names;
}

// The run folder's copy of one track, in a folder of its own, with the registry over it; each
// case writes its file and loads it in a fresh registry.
class TrackCopy {
public:
    explicit TrackCopy(const std::string& track) : _track(track) {
        fs::create_directories(_folder.path() / "Data" / "Tracks");
        fs::copy(fs::path(VYK_RUN_DIR) / "Data" / "Tracks" / track, _folder.path() / "Data" / "Tracks" / track);
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory() + "\\Data");
    }
    ~TrackCopy() { VykFile::FileSubsystem::destroySingleton(); }
    TrackCopy(const TrackCopy&) = delete;
    TrackCopy& operator=(const TrackCopy&) = delete;

    fs::path file(const std::string& extension) const {
        return _folder.path() / "Data" / "Tracks" / _track / (_track + extension);
    }
    std::string name(const std::string& extension) const { return "Tracks\\" + _track + "\\" + _track + extension; }

    // The refusal of the file, or "" when it loaded; `check` sees what loaded.
    std::string load(const std::string& extension, const std::function<void(VykResource::Resource&)>& check) const {
        ResourceSubsystem* registry = ResourceSubsystem::createSingleton();
        registry->registerLoader(&ResourceSubsystem::loadTrackDescriptor, "trk");
        registry->registerLoader(&ResourceSubsystem::getSectorsDescriptorPtr, "sec");
        std::string refusal;
        try {
            if (VykResource::Resource* resource = registry->acquire(name(extension))) {
                check(*resource);
                resource->release();
            } else {
                refusal = registry->describeFailure(extension == ".trk" ? "track file" : "sector file", name(extension));
            }
        } catch (const VykError::Error& error) {
            refusal = error.getMessage();
        }
        ResourceSubsystem::destroySingleton();
        return refusal;
    }

private:
    VykFilesTest::TempFolder _folder;
    std::string _track;
};

void expectFinite(const VykResource::TrackData& data) {
    const float numbers[] = {data.clippingPlaneDistance, data.fogPlaneDistance,
                             data.startingGrid.trackDistanceStart, data.startingGrid.distanceBetweenRows,
                             data.startingGrid.fullGridWidth, data.startingGrid.gridLateralBias,
                             data.nominalWeather.airTemp, data.nominalWeather.corrAlt,
                             data.nominalWeather.relHumid, data.nominalWeather.pSun};
    for (const float number : numbers)
        EXPECT_TRUE(std::isfinite(number));
    EXPECT_GE(data.startingGrid.courseID, 0);
    EXPECT_GE(data.startingGrid.numVehPerRow, 1);
}

class ShippedTrackFiles : public testing::TestWithParam<std::string> {};

TEST_P(ShippedTrackFiles, EveryTrackFileNumberRefusedByNameOrReadToATrackTheRaceTimes) {
    const TrackCopy copy(GetParam());
    const std::string shipped = VykFilesTest::readBytes(copy.file(".trk"));
    const auto readsWell = [](VykResource::Resource& resource) {
        expectFinite(dynamic_cast<VykResource::TrackDescriptor&>(resource).getTrackData());
    };
    ASSERT_EQ(copy.load(".trk", readsWell), "");
    // Every element whose text is a number, with its path below trackFile.
    const std::regex leaf(R"(<(\w+)>\s*(-?[0-9.]+)\s*</\1>)");
    const std::regex open(R"(<(\w+)>)");
    int cases = 0;
    for (auto it = std::sregex_iterator(shipped.begin(), shipped.end(), leaf); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        const std::size_t at = static_cast<std::size_t>(match.position(0));
        // The elements open around it: every start tag before it not closed before it.
        std::vector<std::string> around;
        const std::string before = shipped.substr(0, at);
        for (std::size_t tag = before.find('<'); tag != std::string::npos; tag = before.find('<', tag + 1)) {
            const std::size_t end = before.find('>', tag);
            const std::string name = before.substr(tag + 1, end - tag - 1);
            if (name.empty() || name[0] == '?' || name[0] == '!' || name.back() == '/')
                continue;
            if (name[0] == '/') {
                if (!around.empty())
                    around.pop_back();
            } else {
                around.push_back(name);
            }
        }
        std::string path;
        for (std::size_t i = 1; i < around.size(); ++i)
            path += around[i] + "/";
        path += match[1].str();
        std::vector<std::string> values(std::begin(kHostile), std::end(kHostile));
        values.push_back(kThousandDigits);
        values.push_back("(taken out)");
        for (const std::string& value : values) {
            SCOPED_TRACE(GetParam() + ".trk: " + path + " = \"" + value.substr(0, 12) + "\"");
            std::string text = shipped;
            if (value == "(taken out)")
                text.erase(at, static_cast<std::size_t>(match.length(0)));
            else
                text.replace(static_cast<std::size_t>(match.position(2)), static_cast<std::size_t>(match.length(2)),
                             value);
            VykFilesTest::writeBytes(copy.file(".trk"), text);
            const std::string refusal = copy.load(".trk", readsWell);
            if (!refusal.empty())
                EXPECT_NE(refusal.find(copy.name(".trk") + " is damaged: " + path + " "), std::string::npos) << refusal;
            // Text that is no number is never read as one.
            if (value == "nan" || value == "1e30" || value == "-1e30" || value == "5abc" || value == "0x10" ||
                value == kThousandDigits)
                EXPECT_NE(refusal, "") << "read";
            ++cases;
        }
    }
    VykFilesTest::writeBytes(copy.file(".trk"), shipped);
    EXPECT_GT(cases, 0);
}

// The numbers of a sector file: a point's or a radius' number not finite or past the reach of
// any strip refuses the file, as text that is no number does.
TEST_P(ShippedTrackFiles, EverySectorFileNumberRefusedOrReadWithinReachOfTheStrip) {
    const TrackCopy copy(GetParam());
    const std::string shipped = VykFilesTest::readBytes(copy.file(".sec"));
    constexpr float kReach = 1.0e6f;  // ft, the loader's own bound
    const auto readsWell = [&](VykResource::Resource& resource) {
        const auto& data = dynamic_cast<VykResource::SectorsDescriptor&>(resource).getSectorsData();
        ASSERT_FALSE(data.sectorSets.empty());
        for (const auto& set : data.sectorSets)
            for (const auto& sector : set.sectors)
                for (const auto* segment : {&sector.start, &sector.end})
                    for (const auto* edge : {&segment->leftWall, &segment->leftTrack, &segment->rightTrack, &segment->rightWall})
                        for (const float number : {edge->radius, edge->point.x, edge->point.y, edge->point.z})
                            EXPECT_LE(std::fabs(number), kReach);
    };
    ASSERT_EQ(copy.load(".sec", readsWell), "");
    const std::regex number(R"(-?[0-9]+\.[0-9]+)");
    const std::string far = "1" + std::string(30, '0') + ".0";
    const std::string values[] = {"nan", far, "-" + far, "1e30", "5abc", ""};
    int numbers = 0;
    for (auto it = std::sregex_iterator(shipped.begin(), shipped.end(), number); it != std::sregex_iterator(); ++it) {
        if (it->position(0) > 0 && shipped[static_cast<std::size_t>(it->position(0)) - 1] == '"')
            continue;  // a quoted text ("1.0" the version), not a number
        ++numbers;
        for (const std::string& value : values) {
            SCOPED_TRACE(GetParam() + ".sec: number " + std::to_string(numbers) + " = \"" + value.substr(0, 12) + "\"");
            std::string text = shipped;
            text.replace(static_cast<std::size_t>(it->position(0)), static_cast<std::size_t>(it->length(0)), value);
            VykFilesTest::writeBytes(copy.file(".sec"), text);
            const std::string refusal = copy.load(".sec", readsWell);
            if (value != "")
                EXPECT_NE(refusal, "") << "read";
        }
    }
    VykFilesTest::writeBytes(copy.file(".sec"), shipped);
    EXPECT_GT(numbers, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTrackFiles, testing::ValuesIn(shippedTracks()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace

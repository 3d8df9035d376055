#include "files/resources/track_descriptor.h"

#include "files/resources/driving_path_descriptor.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "core/error.h"
#include "files/number_text.h"
#include "files/xml.h"
#include "platform/fs/file_system.h"

#include <cmath>
#include <type_traits>

namespace VykResource {

namespace {

constexpr float kGateEndX = 100.0f;  // ft either side of the track's centre line

struct GateName {
    const char* text;
    int type;
};
constexpr GateName kGateNames[] = {
    {"START_FINISH", kGateStartFinish}, {"RACE_START", kGateRaceStart},
    {"RACE_END", kGateRaceEnd},         {"LAP_START", kGateLapStart},
    {"LAP_END", kGateLapEnd},           {"PIT_START", kGatePitStart},
    {"PIT_END", kGatePitEnd}};

// The type's data compared exactly; anything unknown is a checkpoint.
int gateType(const std::string& text) {
    for (const GateName& name : kGateNames) {
        if (text == name.text) {
            return name.type;
        }
    }
    return kGateCheckpoint;
}

TDFGate makeGate(int type) {
    TDFGate gate;
    gate.type = type;
    gate.first.x = -kGateEndX;
    gate.second.x = kGateEndX;
    return gate;
}

// The values a number of the track file may hold (our own rule: the file's format sets none).
// Each bound sits well outside any strip and any racing day, so a track author's track loads;
// beyond them the race was left without a start, a timed finish or a world to draw: "nan" in the
// weather ended the race with the engine's torque not a number, and a grid at 1e30 ft or on
// course -1 gave a run that was never timed.
struct TrackFieldRange {
    const char* path;  // below trackFile
    double lowest;
    double highest;
};
constexpr double kFarFt = 1.0e6;    // ft, a drawing distance
constexpr double kMileFt = 5280.0;  // ft, a place or a length along or across the strip
constexpr TrackFieldRange kTrackFieldRanges[] = {
    {"clippingPlaneDistance", 1.0, kFarFt},
    {"fogPlaneDistance", 0.0, kFarFt},
    {"dragExitLeft", -2147483647.0, 2147483647.0},  // a flag: any whole number
    {"startingGrid/trackDistanceStart", -kMileFt, kMileFt},
    {"startingGrid/courseID", 0.0, 1000.0},
    {"startingGrid/numVehPerRow", 1.0, 100.0},
    {"startingGrid/distanceBetweenRows", 0.0, kMileFt},
    {"startingGrid/fullGridWidth", 0.0, kMileFt},
    {"startingGrid/staggerEna", -2147483647.0, 2147483647.0},
    {"startingGrid/polePositionLeft", -2147483647.0, 2147483647.0},
    {"startingGrid/doubleRowDistanceInterval", 0.0, 1000000.0},
    {"startingGrid/gridLateralBias", -kMileFt, kMileFt},
    // Degrees Fahrenheit, corrected altitude in ft, fractions, and the surface codes 0 to 19.
    {"weather/nominalWeather/airTemp", -60.0, 160.0},
    {"weather/nominalWeather/corrAlt", -2000.0, 20000.0},
    {"weather/nominalWeather/relHumid", 0.0, 1.0},
    {"weather/nominalWeather/pSun", 0.0, 1.0},
    {"weather/nominalWeather/trackSurfaceFacilityID", 0.0, 19.0},
};

// The field's path below trackFile: the current element's path without the root, and the name.
std::string trackFieldPath(const VykFile::Xml& xml, const char* name) {
    const std::string path = xml.elementPath();
    const std::size_t slash = path.find('/');
    return (slash == std::string::npos ? std::string() : path.substr(slash + 1) + "/") + name;
}

[[noreturn]] void refuseTrackField(const std::string& path, const std::string& why) {
    throw VykError::Error(path + " " + why, "TrackFileReader", "read");
}

// A number read whole, finite and within its range; anything else refuses the file naming the
// field and what it holds.
template <class Number>
void requireTrackNumber(const std::string& path, const std::string& text, Number value, bool read) {
    constexpr std::size_t kShown = 40;  // a damaged file's text may be long: its start says enough
    const std::string shown = "\"" + text.substr(0, kShown) + (text.size() > kShown ? "...\"" : "\"");
    if (!read)
        refuseTrackField(path, std::string("is not ") + (std::is_same_v<Number, int> ? "a whole number" : "a number") +
                                   ": " + shown);
    if (!std::isfinite(static_cast<double>(value)))
        refuseTrackField(path, "is not a finite number: " + shown);
    for (const TrackFieldRange& range : kTrackFieldRanges) {
        if (path != range.path)
            continue;
        if (!(value >= static_cast<float>(range.lowest) && value <= static_cast<float>(range.highest)))
            refuseTrackField(path, "is " + VykFile::shownNumber(value) + ", not within " +
                                       VykFile::shownNumber(range.lowest) + " to " + VykFile::shownNumber(range.highest));
        return;
    }
}

// Each number is looked up from the first child again; absent or empty keeps the value.
void readFloat(VykFile::Xml& xml, const char* name, float& value) {
    if (xml.findChild(name)) {
        const std::string text = xml.getChildText("");
        if (!text.empty()) {
            const bool read = VykFile::readWholeFloat(text, value);
            requireTrackNumber(trackFieldPath(xml, name), text, value, read);
        }
        xml.setCurrent(xml.getParentIndex(), xml.getCurrentIndex(), 0);
    }
}

void readInt(VykFile::Xml& xml, const char* name, int& value) {
    if (xml.findChild(name)) {
        const std::string text = xml.getChildText("");
        if (!text.empty()) {
            const bool read = VykFile::readWholeInt(text, value);
            requireTrackNumber(trackFieldPath(xml, name), text, value, read);
        }
        xml.setCurrent(xml.getParentIndex(), xml.getCurrentIndex(), 0);
    }
}

void readFlag(VykFile::Xml& xml, const char* name, bool& value) {
    int number = value ? 1 : 0;
    readInt(xml, name, number);
    value = number != 0;
}

void rewindChildren(VykFile::Xml& xml) {
    xml.setCurrent(xml.getParentIndex(), xml.getCurrentIndex(), 0);
}

void readGates(VykFile::Xml& xml, std::vector<TDFGate>& gates) {
    if (!xml.findChild("gates")) {
        return;
    }
    xml.descend();
    while (xml.findChild("gate")) {
        xml.descend();
        std::string type;
        xml.readChildText("type", type, "", false);
        gates.push_back(makeGate(gateType(type)));
        xml.ascend();
    }
    xml.ascend();
    rewindChildren(xml);
}

void readStartingGrid(VykFile::Xml& xml, TDFStartingGrid& grid) {
    if (!xml.findChild("startingGrid")) {
        return;
    }
    xml.descend();
    readFloat(xml, "trackDistanceStart", grid.trackDistanceStart);
    readInt(xml, "courseID", grid.courseID);
    readInt(xml, "numVehPerRow", grid.numVehPerRow);
    readFloat(xml, "distanceBetweenRows", grid.distanceBetweenRows);
    readFloat(xml, "fullGridWidth", grid.fullGridWidth);
    readFlag(xml, "staggerEna", grid.staggerEna);
    readFlag(xml, "polePositionLeft", grid.polePositionLeft);
    readInt(xml, "doubleRowDistanceInterval", grid.doubleRowDistanceInterval);
    readFloat(xml, "gridLateralBias", grid.gridLateralBias);
    xml.ascend();
    rewindChildren(xml);
}

void readWeather(VykFile::Xml& xml, TDFNominalWeather& weather) {
    if (!xml.findChild("weather")) {
        return;
    }
    xml.descend();
    if (xml.findChild("nominalWeather")) {
        xml.descend();
        readFloat(xml, "airTemp", weather.airTemp);
        readFloat(xml, "corrAlt", weather.corrAlt);
        readFloat(xml, "relHumid", weather.relHumid);
        readFloat(xml, "pSun", weather.pSun);
        readInt(xml, "trackSurfaceFacilityID", weather.trackSurfaceFacilityID);
        xml.ascend();
    }
    xml.ascend();
    rewindChildren(xml);
}

// Acquires a scene resource, takes its root object and releases the resource at once.
QmRef<QmObject> sceneObject(const std::string& name) {
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    Resource* resource = registry != nullptr ? registry->acquire(name) : nullptr;
    if (resource == nullptr) {
        return nullptr;
    }
    QmRef<QmObject> object;
    if (const auto* scene = dynamic_cast<const SceneObjectResource*>(resource)) {
        object = scene->getObject();
    }
    resource->release();
    return object;
}

// The descriptor of that kind under the name, with one reference for the caller; null when it
// cannot be loaded (or the name's loader makes something else).
template <class Descriptor>
Descriptor* acquireDescriptor(const std::string& name) {
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    Resource* resource = registry != nullptr ? registry->acquire(name) : nullptr;
    if (resource == nullptr) {
        return nullptr;
    }
    auto* descriptor = dynamic_cast<Descriptor*>(resource);
    if (descriptor == nullptr) {
        resource->release();
    }
    return descriptor;
}

} // namespace

std::unique_ptr<TrackData> readTrackData(VykFile::Xml& xml) {
    if (!xml.findSibling("trackFile")) {
        return nullptr;
    }
    rewindChildren(xml);
    auto data = std::make_unique<TrackData>();
    struct TextField {
        const char* name;
        std::string* field;
    };
    const TextField texts[] = {
        {"displayName", &data->displayName}, {"renderQMF", &data->renderQMF},
        {"vistaQMF", &data->vistaQMF},       {"skyQMF", &data->skyQMF},
        {"envMap", &data->envMap},           {"sectorFileName", &data->sectorFileName},
        {"drivingPathFileName", &data->drivingPathFileName}};
    for (const TextField& text : texts) {
        xml.readChildText(text.name, *text.field, *text.field, true);
    }
    readFloat(xml, "clippingPlaneDistance", data->clippingPlaneDistance);
    readFloat(xml, "fogPlaneDistance", data->fogPlaneDistance);
    readFlag(xml, "dragExitLeft", data->dragExitLeft);
    readGates(xml, data->gates);
    if (data->gates.empty()) {
        data->gates.push_back(makeGate(kGateStartFinish));
    }
    readStartingGrid(xml, data->startingGrid);
    readWeather(xml, data->nominalWeather);
    data->colour.red = data->colour.green = data->colour.blue = 0.4f;
    data->colour.alpha = 0.0f;
    data->point.z = 500000.0f;
    return data;
}

Resource* ResourceSubsystem::loadTrackDescriptor(const std::string& name) {
    VykFile::Xml xml;
    // A file cut short does not parse: its reason goes with the refusal, so a damaged track is
    // told apart from one that is not there.
    const bool loaded = xml.loadFile(name, false);
    std::unique_ptr<TrackData> data;
    try {
        data = readTrackData(xml);
    } catch (const VykError::Error& error) {
        // A number the race cannot run on: the track is refused by name with the field.
        noteLoadError(error.getMessage());
        return nullptr;
    }
    if (!data) {
        noteDocumentFailure(loaded, xml.getError(), "trackFile");
        return nullptr;
    }
    const std::size_t slash = name.rfind('\\');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    return new TrackDescriptor(folder, name, std::move(data));
}

TrackDescriptor::TrackDescriptor(std::string path, std::string fileName,
                                 std::unique_ptr<TrackData> data)
    : ResourceDescriptor(std::move(path), std::move(fileName)), _data(std::move(data)) {}

std::string TrackDescriptor::getTrackModelName() const {
    const std::string& path = getPath();
    const std::size_t slash = path.rfind('\\');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + _data->renderQMF + ".qmf";
}

QmRef<QmObject> TrackDescriptor::getTrackModel() const {
    return sceneObject(getTrackModelName());
}

QmRef<QmObject> TrackDescriptor::getVistaModel() const {
    return _data->vistaQMF.empty() ? nullptr : sceneObject("enviros\\" + _data->vistaQMF + ".qmf");
}

QmRef<QmObject> TrackDescriptor::getSkyModel() const {
    if (_data->skyQMF.empty())
        return nullptr;
    // Only the file name counts: a drive, folder or extension in the text is replaced, so the
    // sky is always read from the enviros folder.
    std::string drive, folder, name, extension;
    VykPlatform::splitPath(_data->skyQMF, drive, folder, name, extension);
    return name.empty() ? nullptr : sceneObject("enviros\\" + name + ".qmf");
}

DrivingPathDescriptor* TrackDescriptor::getDrivingPathDescriptor() const {
    return acquireDescriptor<DrivingPathDescriptor>(getPath() + _data->drivingPathFileName + ".drp");
}

SectorsDescriptor* TrackDescriptor::getSectorsDescriptor() const {
    return acquireDescriptor<SectorsDescriptor>(getPath() + _data->sectorFileName + ".sec");
}

} // namespace VykResource

#include "files/resources/track_descriptor.h"

#include "files/resources/driving_path_descriptor.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/xml.h"
#include "platform/fs/file_system.h"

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

// Each number is looked up from the first child again; absent or empty keeps the value.
void readFloat(VykFile::Xml& xml, const char* name, float& value) {
    if (xml.findChild(name)) {
        value = xml.childFloat(value);
        xml.setCurrent(xml.getParentIndex(), xml.getCurrentIndex(), 0);
    }
}

void readInt(VykFile::Xml& xml, const char* name, int& value) {
    if (xml.findChild(name)) {
        value = xml.childInt(value);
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
    std::unique_ptr<TrackData> data = readTrackData(xml);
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

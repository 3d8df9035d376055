#pragma once
// The resource of a track description file (".trk", XML): the parsed TrackData, and access to
// the track's scenes, sectors and driving paths through the registry.

#include "engine/scene/qm_object.h"
#include "files/resources/resource_descriptor.h"
#include "files/resources/track_data.h"

#include <memory>

namespace VykFile {
class Xml;
}

namespace VykResource {

class DrivingPathDescriptor;
class SectorsDescriptor;

// A new TrackData from a loaded document; null without a top-level "trackFile" element.
std::unique_ptr<TrackData> readTrackData(VykFile::Xml& document);

class TrackDescriptor : public ResourceDescriptor {
public:
    // path: the file's folder with its closing '\'; fileName: the registry name.
    TrackDescriptor(std::string path, std::string fileName, std::unique_ptr<TrackData> data);

    const TrackData& getTrackData() const { return *_data; }
    const std::string& getDisplayName() const { return _data->displayName; }
    const std::string& getSkyName() const { return _data->skyQMF; }
    const std::string& getEnvMapName() const { return _data->envMap; }
    const std::string& getVistaName() const { return _data->vistaQMF; }

    // Root objects of the main, vista and sky scene files, or null. The scene resources are
    // released at once; they stay parked in the registry while the object is in use. The sky is
    // "enviros\<file name of skyQMF>.qmf", whatever drive, folder or extension the text carries.
    QmRef<QmObject> getTrackModel() const;
    // The name getTrackModel acquires: the render scene beside the track file.
    std::string getTrackModelName() const;
    QmRef<QmObject> getVistaModel() const;
    QmRef<QmObject> getSkyModel() const;

    // The track's driving-path and sectors descriptors, acquired with one reference for the
    // caller, who releases it; null when they cannot be loaded.
    DrivingPathDescriptor* getDrivingPathDescriptor() const;
    SectorsDescriptor* getSectorsDescriptor() const;

private:
    std::unique_ptr<TrackData> _data;
};

} // namespace VykResource

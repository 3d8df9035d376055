#pragma once
// The track a test's race events are held at, without track files: a descriptor of that display
// name, made once per name for the whole test program. It keeps a reference of its own, so the
// events' references never bring it to zero and no registry ever parks or deletes it.

#include "files/resources/track_data.h"
#include "files/resources/track_descriptor.h"

#include <map>
#include <memory>
#include <string>

namespace VykRaceTest {

inline VykResource::TrackDescriptor* sampleTrack(const std::string& displayName = "Sample Strip") {
    static std::map<std::string, std::unique_ptr<VykResource::TrackDescriptor>> tracks;
    std::unique_ptr<VykResource::TrackDescriptor>& track = tracks[displayName];
    if (track == nullptr) {
        auto data = std::make_unique<VykResource::TrackData>();
        data->displayName = displayName;
        track = std::make_unique<VykResource::TrackDescriptor>("tracks\\sample\\", "tracks\\sample\\sample.trk", std::move(data));
        track->addRef();
    }
    return track.get();
}

} // namespace VykRaceTest

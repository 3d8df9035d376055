// Track description files (.trk) on any text, in memory: the XML document and then the track's
// reader, which gives track data with at least its start-finish gate, nothing, or a refusal
// naming a field whose number the race cannot run on.
#include "core/error.h"
#include "files/resources/track_data.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykFile::Xml document;
    if (!document.parseText(text.c_str())) return 0;
    try {
        const std::unique_ptr<VykResource::TrackData> track = VykResource::readTrackData(document);
        if (track && track->gates.empty()) __builtin_trap();
    } catch (const VykError::Error&) {
    }
    return 0;
}

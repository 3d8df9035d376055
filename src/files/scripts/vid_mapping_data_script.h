#pragma once
// Reader and writer of input mapping files (".vmp"): which physical device channel drives each
// virtual channel.
//
//   Time = "..."; Date = "..."; Version = "..."; DisplayName = "...";
//   VirtualChannel "Steering" = { Device = "Keyboard"; Channel = "Left"; Axis = "DualLow";
//                                 DeadZone = 0; Threshold = 1; }      (DeadZone, Threshold optional)
//
// Syntax errors throw VykError::Error(message, "VIDMappingDataScript", "Parser").

#include "files/scripts/vid_mapping_data.h"
#include "files/scripts/vid_mapping.h"

#include <memory>
#include <string>
#include <vector>

namespace VykScript {

// The header lines a written mapping file carries.
struct VIDMappingHeader {
    std::string time = "NEED TIME OUTPUT - UNKNOWN";
    std::string date = "NEED DATE OUTPUT - UNKNOWN";
    std::string version = "0.1";
    std::string displayName = "UNNAMED INPUT";
};

class VIDMappingDataScript {
public:
    static constexpr const char* kGrammarTag = "VIDMappingDataScript";

    // Reads a whole .vmp text; true on success, false when the parse stack overflowed.
    bool parse(const std::string& text);
    // The record of the last successful parse; the caller takes it over.
    std::unique_ptr<VIDMappingData> getVIDMappingData() { return std::move(_result); }

    // The file text: the four header lines, then seven lines per mapping. Names lose the
    // characters that would end their quoted text; numbers are written so the reader takes them
    // back (see formatUnsignedNumber).
    static std::string formatText(const VIDMappingHeader& header,
                                  const std::vector<VykInput::DeviceMapping>& mappings);

    // Writes the mapping over an existing mapping file (a missing one is not created); the old
    // file stays intact when the write fails. True when written.
    static bool writeFile(const std::string& fileName, const VIDMappingHeader& header,
                          const VykInput::VIDMapping& mapping);

private:
    std::unique_ptr<VIDMappingData> _result;
};

} // namespace VykScript

#pragma once
// The record of an input mapping file (".vmp"): its four header texts and its device mappings
// in file order. Built by VIDMappingDataScript, kept by the input-mapping descriptor.

#include "files/scripts/vid_mapping.h"

#include <string>
#include <vector>

namespace VykScript {

class VIDMappingData {
public:
    VIDMappingData() = default;
    VIDMappingData(std::string time, std::string date, std::string version,
                   std::string displayName, std::vector<VykInput::DeviceMapping> deviceMappings)
        : time(std::move(time)), date(std::move(date)), version(std::move(version)),
          displayName(std::move(displayName)), deviceMappings(std::move(deviceMappings)) {}
    virtual ~VIDMappingData() = default;
    VIDMappingData(const VIDMappingData&) = default;
    VIDMappingData& operator=(const VIDMappingData&) = default;

    std::string time;
    std::string date;
    std::string version;
    std::string displayName;
    std::vector<VykInput::DeviceMapping> deviceMappings;
};

} // namespace VykScript

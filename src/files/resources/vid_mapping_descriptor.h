#pragma once
// The resource of an input mapping file ("vmp"); owns its VIDMappingData.

#include "files/resources/resource_descriptor.h"
#include "files/scripts/vid_mapping_data.h"

#include <memory>

namespace VykResource {

class VIDMappingDescriptor : public ResourceDescriptor {
public:
    VIDMappingDescriptor(std::string path, std::string fileName,
                         std::unique_ptr<VykScript::VIDMappingData> data)
        : ResourceDescriptor(std::move(path), std::move(fileName)), _data(std::move(data)) {}

    const VykScript::VIDMappingData& getVIDMappingData() const { return *_data; }

private:
    std::unique_ptr<VykScript::VIDMappingData> _data;
};

} // namespace VykResource

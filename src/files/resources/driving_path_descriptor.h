#pragma once
// The resource of a driving path file ("drp"); owns its DrivingPathData and writes it back.

#include "files/resources/resource_descriptor.h"
#include "files/scripts/driving_path_data.h"

#include <memory>

namespace VykResource {

class DrivingPathDescriptor : public ResourceDescriptor {
public:
    DrivingPathDescriptor(std::string path, std::string fileName,
                          std::unique_ptr<VykScript::DrivingPathData> data)
        : ResourceDescriptor(std::move(path), std::move(fileName)), _data(std::move(data)) {}

    const VykScript::DrivingPathData& getDrivingPathData() const { return *_data; }

    // Writes the record's text form to the named file, as SectorsDescriptor::writeFile does.
    // False, with the old file untouched, when the record has no readable form (no path, or a
    // path without segments) or the file cannot be written.
    bool writeFile(const std::string& fileName) const;

private:
    std::unique_ptr<VykScript::DrivingPathData> _data;
};

} // namespace VykResource

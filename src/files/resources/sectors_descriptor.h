#pragma once
// The resource of a sector file ("sec"); owns its SectorsData and writes it back.

#include "files/resources/resource_descriptor.h"
#include "files/scripts/sectors_data.h"

#include <memory>

namespace VykResource {

class SectorsDescriptor : public ResourceDescriptor {
public:
    SectorsDescriptor(std::string path, std::string fileName,
                      std::unique_ptr<VykScript::SectorsData> data)
        : ResourceDescriptor(std::move(path), std::move(fileName)), _data(std::move(data)) {}

    const VykScript::SectorsData& getSectorsData() const { return *_data; }

    // Writes the record's text form to the named file through the file subsystem: a temporary
    // file renamed over the old one, inside the data and start folders only. False, with the
    // old file untouched, when the record has no readable form or the file cannot be written.
    bool writeFile(const std::string& fileName) const;

private:
    std::unique_ptr<VykScript::SectorsData> _data;
};

} // namespace VykResource

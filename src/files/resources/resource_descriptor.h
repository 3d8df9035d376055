#pragma once
// A resource read from a data file: profile, team, track, AI personality, dynamics, input
// mapping, sector, driving path, tire, car and screen descriptors derive from it. Each derived
// descriptor owns the record parsed from its file and deletes it in its destructor.

#include "files/resources/resource.h"

#include <string>

namespace VykResource {

class ResourceDescriptor : public Resource {
public:
    // The resource's own name is fileName. What goes into path and fileName is each load
    // function's choice (a track's path is its folder; script descriptors get the registry name
    // twice).
    ResourceDescriptor(std::string path, std::string fileName);

    // fileName without its extension: everything from its last '.' on is cut.
    const std::string& getBaseName() const { return _baseName; }
    const std::string& getPath() const { return _path; }
    const std::string& getFileName() const { return _fileName; }

private:
    std::string _baseName;
    std::string _path;
    std::string _fileName;
};

} // namespace VykResource

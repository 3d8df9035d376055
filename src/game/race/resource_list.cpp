#include "game/race/resource_list.h"

#include "files/file_subsystem.h"
#include "files/resources/resource.h"
#include "files/resources/resource_subsystem.h"

#include <cctype>
#include <memory>

namespace VykVORNX {

bool ResourceList::endsWithIgnoringCase(const std::string& name, const std::string& exclusion) {
    if (exclusion.size() > name.size())
        return false;
    const std::size_t offset = name.size() - exclusion.size();
    for (std::size_t i = 0; i < exclusion.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[offset + i])) != std::tolower(static_cast<unsigned char>(exclusion[i])))
            return false;
    return true;
}

void ResourceList::loadFolder(const std::string& folder, const std::string& extension, const std::vector<std::string>& exclusions) {
    const std::string path = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::getSingletonPtr();
    if (files == nullptr || resources == nullptr)
        return;
    std::unique_ptr<std::list<std::string>> names(files->listFiles(path, extension, true));
    if (names == nullptr)
        return;
    for (const std::string& name : *names) {
        bool excluded = false;
        for (const std::string& exclusion : exclusions)
            excluded = excluded || endsWithIgnoringCase(name, exclusion);
        if (excluded)
            continue;
        if (VykResource::Resource* resource = resources->acquire(name))
            _resources.push_back(resource);
    }
}

void ResourceList::releaseAll() {
    for (VykResource::Resource* resource : _resources)
        resource->release();
    _resources.clear();
}

} // namespace VykVORNX

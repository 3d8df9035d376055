#include "files/resources/profile_descriptor.h"

#include "files/resources/resource_subsystem.h"
#include "files/resources/script_loader_local.h"
#include "files/resources/vid_mapping_descriptor.h"
#include "files/scripts/profile_data_script.h"

#include <iostream>

namespace VykResource {

namespace {

constexpr const char* kMappingExtension = ".vmp";

// A mapping file name from the settings stays inside the profile's folder tree: no absolute
// name, no drive and no ".." component.
bool staysInFolder(const std::string& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("\\/", start);
        if (name.compare(start, end == std::string::npos ? std::string::npos : end - start,
                         "..") == 0)
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

ProfileDescriptor::ProfileDescriptor(std::string path, std::string fileName,
                                     std::unique_ptr<VykScript::ProfileData> data)
    : ResourceDescriptor(std::move(path), std::move(fileName)), _data(std::move(data)) {}

ProfileDescriptor::~ProfileDescriptor() {
    if (_carMapping != nullptr)
        _carMapping->release();
    if (_cameraMapping != nullptr)
        _cameraMapping->release();
}

VykInput::VIDMapping ProfileDescriptor::getCarVIDMapping() {
    return readMapping(_data->inputConfigCarFile, _carMapping);
}

VykInput::VIDMapping ProfileDescriptor::getCameraVIDMapping() {
    return readMapping(_data->inputConfigCameraFile, _cameraMapping);
}

VykInput::VIDMapping ProfileDescriptor::readMapping(const std::string& mappingFile,
                                                    Resource*& held) const {
    VykInput::VIDMapping mapping;
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    if (held == nullptr && registry != nullptr && staysInFolder(mappingFile)) {
        try {
            held = registry->acquire(getPath() + mappingFile + kMappingExtension);
        } catch (const VykError::Error&) {
            // A mapping file that does not parse leaves the player on the default mapping.
            held = nullptr;
        }
    }
    if (held == nullptr)
        return mapping;
    if (const auto* file = dynamic_cast<const VIDMappingDescriptor*>(held)) {
        mapping.entries = file->getVIDMappingData().deviceMappings;
        mapping.dirty = true;
    }
    held->release();
    held = nullptr;
    return mapping;
}

ProfileDescriptor* ProfileDescriptor::acquireProfile(const std::string& name) {
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr)
        return nullptr;
    Resource* resource = nullptr;
    try {
        resource = registry->acquire(name);
    } catch (const VykError::Error& error) {
        std::cerr << "Profile " << name << " ignored: " << error.getDescription() << '\n';
        return nullptr;
    }
    auto* profile = dynamic_cast<ProfileDescriptor*>(resource);
    if (profile == nullptr && resource != nullptr)
        resource->release();
    return profile;
}

Resource* ResourceSubsystem::getProfileList(const std::string& name) {
    const ScriptLoad load{false, false, "ProfileDataScript", "VykResourceSubsystem",
                          "getProfileList"};
    auto data = loadScriptRecord<VykScript::ProfileDataScript>(
        name, load, [](VykScript::ProfileDataScript& s) { return s.parsedProfileData(); });
    if (!data)
        return nullptr;
    // The folder keeps its closing separator; the file name is the bare name.
    const std::size_t split = name.find_last_of("\\/");
    const std::size_t cut = split == std::string::npos ? 0 : split + 1;
    return new ProfileDescriptor(name.substr(0, cut), name.substr(cut), std::move(data));
}

} // namespace VykResource

#pragma once
// The resource of a player settings file (settings.cfg, "cfg"): the parsed ProfileData, which
// the option screens edit in place, and the player's car and camera input mappings, read from
// the .vmp files the settings name beside the settings file.

#include "files/resources/resource_descriptor.h"
#include "files/scripts/profile_data.h"
#include "files/scripts/vid_mapping.h"

#include <memory>
#include <string>
#include <vector>

namespace VykResource {

class VIDMappingDescriptor;

class ProfileDescriptor : public ResourceDescriptor {
public:
    // path: the settings file's folder with its closing '\'; fileName: its bare name.
    ProfileDescriptor(std::string path, std::string fileName,
                      std::unique_ptr<VykScript::ProfileData> data);
    ~ProfileDescriptor() override;

    VykScript::ProfileData& getProfileData() { return *_data; }
    const VykScript::ProfileData& getProfileData() const { return *_data; }

    // The device mappings of <path><inputConfigCarFile>.vmp, marked as filled from the profile
    // (dirty); an empty, unmarked mapping when the file is missing, empty or does not parse,
    // or when the name would leave the profile's folder tree (absolute, drive, "..").
    VykInput::VIDMapping getCarVIDMapping();
    // The same for <path><inputConfigCameraFile>.vmp.
    VykInput::VIDMapping getCameraVIDMapping();

    // Start-up's read of a profile: the registry's resource for the name, or null when it is
    // missing or cannot be parsed; a parse error is logged to the standard error stream
    // instead of ending the game, and noted for the player (takeDamagedNotes).
    static ProfileDescriptor* acquireProfile(const std::string& name);
    // One line for each profile found damaged since the last call, naming it, why it was not
    // read and where it is kept; emptied by the call, so each is told once.
    static std::vector<std::string> takeDamagedNotes();

private:
    VykInput::VIDMapping readMapping(const std::string& mappingFile, Resource*& held) const;

    std::unique_ptr<VykScript::ProfileData> _data;
    Resource* _carMapping = nullptr;     // held only while the car mapping is read
    Resource* _cameraMapping = nullptr;  // the same for the camera mapping
};

} // namespace VykResource

#include "files/resources/profile_descriptor.h"

#include "core/damaged_file_notes.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/script_loader_local.h"
#include "files/resources/vid_mapping_descriptor.h"
#include "files/scripts/profile_data_script.h"
#include "platform/fs/file_system.h"

#include <cstdio>
#include <iostream>
#include <set>
#include <utility>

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

constexpr int kMostAsideNames = 100;  // "<name>.damaged", then "<name>.damaged-2" ...

// The first line of a parse error, its unprintable characters shown as '?': the parser quotes
// the damaged line, whose raw bytes went to the terminal.
std::string printableFirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    return line;
}

// A damaged profile is moved aside under the first free name, before the defaults the game
// goes on with are written over it on the way out; "" when it cannot be.
std::string keepDamagedAside(const std::string& name) {
    if (!VykPlatform::fileExists(name))
        return {};
    for (int n = 1; n <= kMostAsideNames; ++n) {
        const std::string aside = name + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (!VykPlatform::fileExists(aside))
            return VykPlatform::renameFile(name, aside) ? aside : std::string();
    }
    return {};
}

constexpr const char* kBadCopySuffix = ".bad";

// A copy of the file's bytes as <name>.bad; false when it cannot be made.
bool keepBadCopy(const std::string& name) {
    std::FILE* in = VykPlatform::openStream(name, "rb");
    if (in == nullptr)
        return false;
    std::string bytes;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        bytes.append(buffer, got);
    std::fclose(in);
    std::FILE* out = VykPlatform::openStream(name + kBadCopySuffix, "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return VykPlatform::flushAndClose(out) && written;
}

// Told once a run for each key map: the mapping is asked for again and again while the
// player has none of his own.
void noteDamagedMapping(const std::string& name, const std::string& why) {
    static std::set<std::string> told;
    if (!told.insert(name).second)
        return;
    const std::string kept = keepBadCopy(name) ? "; the damaged file is kept as " + name + kBadCopySuffix
                                               : "; no copy of the damaged file could be kept";
    const std::string note = name + " was not read: " + why + "; the default keys are used" + kept;
    std::cerr << "Key map " << note << '\n';
    VykApplication::noteDamagedFile(note);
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
        const std::string name = getPath() + mappingFile + kMappingExtension;
        try {
            held = registry->acquire(name);
        } catch (const VykError::Error& error) {
            // A mapping file that does not parse leaves the player on the default mapping; the
            // player is told, and the file is kept as it was beside it (the defaults are written
            // over it when the controls are next saved).
            held = nullptr;
            noteDamagedMapping(name, printableFirstLine(error.getDescription()));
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
        // Said once: the file is gone from its place when the next reader asks for it.
        const bool present = VykPlatform::fileExists(name);
        const std::string aside = keepDamagedAside(name);
        const std::string why = printableFirstLine(error.getDescription());
        const std::string kept = aside.empty() ? std::string() : "; the damaged file is kept as " + aside;
        std::cerr << "Profile " << name << " ignored: " << why << kept << '\n';
        const std::string note = name + " was not read: " + why + kept;
        if (present)  // a missing profile is made from the template without a word
            VykApplication::noteDamagedFile(note);
        return nullptr;
    }
    auto* profile = dynamic_cast<ProfileDescriptor*>(resource);
    if (profile == nullptr && resource != nullptr)
        resource->release();
    return profile;
}

std::vector<std::string> ProfileDescriptor::takeDamagedNotes() {
    return VykApplication::takeDamagedFileNotes();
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

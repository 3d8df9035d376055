/*
 * Turns a folder listing into acquired resources and looks up tracks among them. loadFolder()
 * lists the files, drops the excluded ones and acquires the rest by their name below the roots.
 * The list has no destructor that gives references back, so a user must call releaseAll(), as
 * acquireTrack() does with its temporary list.
 */
#include "game/race/resource_list.h"

#include "files/file_subsystem.h"
#include "files/resources/resource.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"

#include <cctype>
#include <memory>

namespace VykVORNX {

bool ResourceList::endsWithIgnoringCase(const std::string& name, const std::string& exclusion) {
    // Keeps the subtraction below from wrapping. An empty exclusion passes and matches every name.
    if (exclusion.size() > name.size())
        return false;
    const std::size_t offset = name.size() - exclusion.size();
    // The casts matter: std::tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < exclusion.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[offset + i])) != std::tolower(static_cast<unsigned char>(exclusion[i])))
            return false;
    return true;
}

namespace {

// A directory root's entry is a full path: the resource is named from the folder on (the last
// place the folder starts a path component, as the roots come before it), as the registry keys
// its resources.
std::string nameBelowRoots(const std::string& path, const std::string& folder) {
    if (folder.empty() || folder.size() > path.size())
        return path;
    // Searches from the right, down to and including index 0. For folder "Tracks\" and path
    // "C:\Game\Tracks\a.trk" it stops at index 8 and returns "Tracks\a.trk"; "MyTracks\a.trk" does
    // not match, as no separator comes before the folder.
    for (std::size_t at = path.size() - folder.size() + 1; at-- > 0;)
        if ((at == 0 || path[at - 1] == '\\' || path[at - 1] == '/') &&
            ResourceList::endsWithIgnoringCase(path.substr(0, at + folder.size()), folder))
            return path.substr(at);
    return path;
}

} // namespace

void ResourceList::loadFolder(const std::string& folder, const std::string& extension, const std::vector<std::string>& exclusions,
                              std::vector<std::string>* damaged, const std::string& kind) {
    const std::string path = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::getSingletonPtr();
    // Without either subsystem the list stays as it was, and nothing is added to damaged.
    if (files == nullptr || resources == nullptr)
        return;
    // The listing is owned here and freed on return.
    std::unique_ptr<std::list<std::string>> names(files->listFiles(path, extension, true));
    if (names == nullptr)
        return;
    for (const std::string& listed : *names) {
        bool excluded = false;
        // Exclusions are tested against the name as listed, before any root is cut off.
        for (const std::string& exclusion : exclusions)
            excluded = excluded || endsWithIgnoringCase(listed, exclusion);
        if (excluded)
            continue;
        const std::string name = nameBelowRoots(listed, path);
        // The reference from acquire() passes to the list, so no addRef() is needed.
        if (VykResource::Resource* resource = resources->acquire(name))
            _resources.push_back(resource);
        else if (damaged != nullptr)
            damaged->push_back(resources->describeFailure(kind, name));
    }
}

VykResource::TrackDescriptor* ResourceList::findTrack(const std::string& displayName, bool firstWhenNone) const {
    VykResource::TrackDescriptor* first = nullptr;
    for (VykResource::Resource* resource : _resources) {
        // Resources of other kinds may be in the list and are passed over.
        auto* track = dynamic_cast<VykResource::TrackDescriptor*>(resource);
        if (track == nullptr)
            continue;
        if (track->getDisplayName() == displayName)
            return track;
        // Remembers the fallback while the search for an exact name goes on, so one pass serves
        // both.
        if (first == nullptr)
            first = track;
    }
    return firstWhenNone ? first : nullptr;
}

VykResource::TrackDescriptor* ResourceList::acquireTrack(const std::string& displayName, bool firstWhenNone) {
    ResourceList tracks;
    tracks.loadFolder("Tracks\\", "trk", {});
    VykResource::TrackDescriptor* track = tracks.findTrack(displayName, firstWhenNone);
    // Must come before releaseAll(), which drops the list's own reference to this track.
    if (track != nullptr)
        track->addRef();
    tracks.releaseAll();
    return track;
}

// A resource listed twice is released twice, once per entry. Emptying the list makes a second call
// harmless.
void ResourceList::releaseAll() {
    for (VykResource::Resource* resource : _resources)
        resource->release();
    _resources.clear();
}

} // namespace VykVORNX

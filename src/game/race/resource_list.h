#pragma once
// ResourceList: the loaded resources of one folder's files with one extension, in the order the
// file layer lists them (the race event's tracks, the drag-race screen's and the replay viewer's
// track lists). Each resource in the list holds one reference for the list's user, who releases
// each once when done; the list itself releases nothing.

#include <list>
#include <string>
#include <vector>

namespace VykResource {
class Resource;
class TrackDescriptor;
}

namespace VykVORNX {

class ResourceList {
public:
    using Resources = std::list<VykResource::Resource*>;

    void clear() { _resources.clear(); }
    void append(VykResource::Resource* resource) { _resources.push_back(resource); }
    // Appends the resources of the folder's files with the extension, leaving out every name
    // that ends, in any letter case, in one of the exclusions; a name without a resource is
    // skipped (with `damaged`, why is appended there: the registry's describeFailure with
    // `kind`). A folder without a trailing backslash is searched as if it had one. A file found
    // under a directory root is acquired by its name from the folder on, as the registry names
    // its resources below the roots.
    void loadFolder(const std::string& folder, const std::string& extension, const std::vector<std::string>& exclusions,
                    std::vector<std::string>* damaged = nullptr, const std::string& kind = "file");
    // Releases every resource once and empties the list.
    void releaseAll();

    Resources::const_iterator begin() const { return _resources.begin(); }
    Resources::const_iterator end() const { return _resources.end(); }
    std::size_t size() const { return _resources.size(); }

    // The first listed track descriptor whose display name is `displayName`, else, with
    // `firstWhenNone`, the first listed one; null when there is none. The list keeps its
    // reference: a caller that keeps the track adds one before the list is released.
    VykResource::TrackDescriptor* findTrack(const std::string& displayName, bool firstWhenNone) const;
    // The track folder's tracks ("Tracks\\", extension "trk") looked up as findTrack does, with
    // one reference for the caller; null when there is none.
    static VykResource::TrackDescriptor* acquireTrack(const std::string& displayName, bool firstWhenNone);

    // Whether the name ends in the exclusion, compared without regard to case.
    static bool endsWithIgnoringCase(const std::string& name, const std::string& exclusion);

private:
    Resources _resources;
};

} // namespace VykVORNX

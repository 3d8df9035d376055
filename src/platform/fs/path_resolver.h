#pragma once
// Maps Windows names onto the real, case-sensitive folders: each component is matched against
// its folder's entries ignoring letter case. Folder listings are cached and checked against the
// folder's modification time, so a lookup costs one status call when the name is spelled as on
// disk and a few cached comparisons otherwise. A component that exists nowhere keeps the given
// spelling (so a new file or folder is created as named). Safe to call from any thread.

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace VykPlatform {

class PathResolver {
public:
    static PathResolver& instance();

    // name uses '/' separators and no drive prefix.
    std::string resolve(const std::string& name);
    // Drops every cached listing.
    void clear();

private:
    struct Listing {
        long long modifiedNs = -1;                   // folder mtime when listed, ns
        std::map<std::string, std::string> byLower;  // lower-case name -> first spelling
    };

    // The real spelling of component in folder (absolute), or "" when none matches.
    std::string matchComponent(const std::string& folder, const std::string& component);

    std::mutex _mutex;
    std::unordered_map<std::string, Listing> _listings;  // by absolute folder path
};

} // namespace VykPlatform

/*
 * Finds the on-disk spelling of a path whose letter case may differ. resolve tries the name as
 * given, then corrects only the last component, and walks the whole path only when its folder is
 * not found either. Both routes ask matchComponent, which keeps one lower-cased listing per folder
 * and reads it again when the folder's modification time changes. The listings are shared by all
 * callers under one mutex.
 */
#include "platform/fs/path_resolver.h"

#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VykPlatform {

namespace {

// Only A to Z are folded, whatever the locale; bytes of accented letters pass unchanged and must
// match exactly.
std::string lowerCased(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

long long modifiedNs(const struct stat& status) {
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

std::string currentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

// An empty folder adds no slash, which keeps a relative result relative.
std::string joined(const std::string& folder, const std::string& component) {
    if (folder.empty()) {
        return component;
    }
    return folder.back() == '/' ? folder + component : folder + "/" + component;
}

} // namespace

PathResolver& PathResolver::instance() {
    static PathResolver resolver;
    return resolver;
}

void PathResolver::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _listings.clear();
}

std::string PathResolver::resolve(const std::string& name) {
    struct stat status {};
    if (name.empty() || ::stat(name.c_str(), &status) == 0) {
        return name;  // spelled as on disk (or nothing to resolve)
    }
    // Commonly the folder is spelled right and only the last name is missing or differs.
    const std::size_t lastSlash = name.rfind('/');
    // Names such as "/x" or "dir/" do not fit this shortcut and go through the walk below.
    if (lastSlash != std::string::npos && lastSlash > 0 && lastSlash + 1 < name.size()) {
        const std::string folder = name.substr(0, lastSlash);
        const std::string last = name.substr(lastSlash + 1);
        if (last != "." && last != ".." && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            // Listings are keyed by absolute path, so a relative folder cannot pick up another
            // folder's listing after the current directory changes.
            const std::string absoluteFolder = folder.front() == '/' ? folder : joined(currentFolder(), folder);
            const std::string match = matchComponent(absoluteFolder, last);
            return folder + "/" + (match.empty() ? last : match);
        }
    }
    const bool absolute = name.front() == '/';
    std::string result = absolute ? "/" : "";
    // Two paths grow side by side: result keeps the caller's relative or absolute form, while
    // folder is where to look. In "/run", "Data/Maps" stored as "data/maps" makes result "data"
    // and folder "/run/data" after one step.
    std::string folder = absolute ? "/" : currentFolder();
    bool folderExists = true;
    std::size_t begin = 0;
    while (begin <= name.size()) {
        std::size_t end = name.find('/', begin);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string component = name.substr(begin, end - begin);
        begin = end + 1;
        if (component.empty()) {
            continue;
        }
        std::string spelled = component;
        if (folderExists && component != "." && component != "..") {
            std::string match = matchComponent(folder, component);
            if (match.empty()) {
                folderExists = false;  // nothing below a missing component can exist
            } else {
                spelled = std::move(match);
            }
        }
        result = joined(result, spelled);
        folder = joined(folder, spelled);
    }
    // The walk skips empty components, so a closing slash has to be put back.
    if (!name.empty() && name.back() == '/' && !result.empty() && result.back() != '/') {
        result += '/';
    }
    return result;
}

std::string PathResolver::matchComponent(const std::string& folder, const std::string& component) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return "";
    }
    std::lock_guard<std::mutex> lock(_mutex);
    Listing& listing = _listings[folder];
    // A new listing holds -1 and is therefore filled on first use. Adding, removing or renaming an
    // entry changes the folder's time, which makes the old listing stale.
    if (listing.modifiedNs != modifiedNs(status)) {
        listing.byLower.clear();
        listing.modifiedNs = modifiedNs(status);
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string entryName = entry->d_name;
                auto [it, inserted] = listing.byLower.emplace(lowerCased(entryName), entryName);
                // readdir promises no order, so without this rule the choice between "README" and
                // "Readme" could vary; "README" wins, as 'E' sorts before 'e'.
                if (!inserted && entryName < it->second) {
                    it->second = entryName;  // several spellings: the smallest, every time
                }
            }
            ::closedir(dir);
        }
    }
    auto found = listing.byLower.find(lowerCased(component));
    if (found == listing.byLower.end()) {
        return "";
    }
    // An entry spelled exactly as asked wins over another spelling of the same letters.
    if (found->second != component) {
        struct stat exact {};
        // The listing keeps one spelling per lower-cased name, so the disk is asked about the
        // exact one. lstat also accepts a link that leads nowhere.
        if (::lstat(joined(folder, component).c_str(), &exact) == 0) {
            return component;
        }
    }
    return found->second;
}

} // namespace VykPlatform

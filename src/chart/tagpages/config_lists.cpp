/*
 * Builds the choices for picking a configuration file from directory listings read afresh on each
 * call, so nothing is kept between calls. The flat list matches a wildcard pattern against file
 * names. The tree functions compare extensions instead, and the folder list runs the file list on
 * each candidate folder, so the two agree on what counts as a match. Names are handed out without
 * their extension, and the path function puts folder, name and extension together again.
 */
#include "chart/tagpages/config_lists.h"

#include "platform/fs/file_system.h"

#include <fnmatch.h>
#include <strings.h>

namespace Pellam {

namespace {

// An empty root becomes a single backslash, and a root already ending in one is left alone, so
// callers can append a name directly.
std::string withBackslash(const std::string& root) {
    return !root.empty() && root.back() == '\\' ? root : root + "\\";
}

// Cuts at the last dot, so "a.b.cfg" gives "a.b"; a name without a dot gives the empty string, not
// the name.
std::string stem(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

bool hasExtension(const std::string& name, const std::string& extension) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && strcasecmp(name.c_str() + dot + 1, extension.c_str()) == 0;
}

} // namespace

std::vector<ConfigLine> ConfigListLines(const std::string& root, const std::string& pattern) {
    const std::string base = withBackslash(root);
    // The root itself and its parent are searched too, ahead of the subfolders.
    std::vector<std::string> folders = {".", ".."};
    for (const auto& entry : VykPlatform::listDirectory(base)) {
        if (entry.isDirectory) {
            folders.push_back(entry.name);
        }
    }
    std::vector<ConfigLine> lines;
    for (const std::string& folder : folders) {
        const std::string dir = base + folder + "\\";
        for (const auto& entry : VykPlatform::listDirectory(dir)) {
            if (!entry.isDirectory && fnmatch(pattern.c_str(), entry.name.c_str(), FNM_CASEFOLD) == 0) {
                lines.push_back({folder + "\t" + stem(entry.name), dir + entry.name});
            }
        }
    }
    return lines;
}

std::vector<std::string> ConfigTreeFolders(const std::string& root, const std::string& extension) {
    std::vector<std::string> out;
    const std::string base = withBackslash(root);
    for (const auto& entry : VykPlatform::listDirectory(base)) {
        if (!entry.isDirectory || entry.name.empty() || entry.name[0] == '.') {
            continue;
        }
        // Reads every candidate folder in full just to learn whether it holds a match, so the cost
        // grows with the number of folders.
        if (!ConfigTreeFiles(root, entry.name, extension).empty()) {
            out.push_back(entry.name);
        }
    }
    return out;
}

std::vector<std::string> ConfigTreeFiles(const std::string& root, const std::string& folder,
                                         const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& entry : VykPlatform::listDirectory(withBackslash(root) + folder)) {
        if (!entry.isDirectory && hasExtension(entry.name, extension)) {
            out.push_back(stem(entry.name));
        }
    }
    return out;
}

std::string ConfigTreePath(const std::string& root, const std::string& folder, const std::string& file,
                           const std::string& extension) {
    return withBackslash(root) + folder + "\\" + file + "." + extension;
}

} // namespace Pellam

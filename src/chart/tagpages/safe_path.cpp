/*
 * Builds a path below a folder in two stages: the text of each component is checked first, then
 * the resolved path is compared with the resolved folder, because a link can lead outside even
 * when the names are plain.
 */
#include "chart/tagpages/safe_path.h"

#include "platform/fs/file_system.h"

#include <filesystem>

namespace Pellam {

bool IsPlainComponent(const std::string& name) {
    if (name.empty() || name.size() > kMaxComponent || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') {
            return false;
        }
    }
    return true;
}

std::string JoinUnder(const std::string& folder, const std::vector<std::string>& components) {
    for (const std::string& c : components) {
        if (!IsPlainComponent(c)) {
            return std::string();
        }
    }
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(VykPlatform::toNativePath(folder), error);
    if (error || base.empty()) {
        return std::string();
    }
    std::string windows = folder;
    for (const std::string& c : components) {
        if (!windows.empty() && windows.back() != '\\' && windows.back() != '/') {
            windows += '\\';
        }
        windows += c;
    }
    const std::filesystem::path joined = std::filesystem::weakly_canonical(VykPlatform::toNativePath(windows), error);
    if (error) {
        return std::string();
    }
    const std::string b = base.string();
    const std::string j = joined.string();
    // The character after the prefix must be a separator, or /data/ab would pass as lying under
    // /data/a. The length test comes first so that j[b.size()] exists. A base that already ends in
    // "/" needs no such separator.
    if (j != b && (j.size() <= b.size() || j.compare(0, b.size(), b) != 0 || (b.back() != '/' && j[b.size()] != '/'))) {
        return std::string();
    }
    return j;
}

} // namespace Pellam

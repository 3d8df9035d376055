/*
 * Works on names as text alone, without touching the disk. One function decides whether a name
 * stays below its starting folder, the other folds out parent steps; neither calls the other. The
 * check compares a lower-case copy, while folding keeps the case of the letters.
 */
#include "graphics/content_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace VykQm {

namespace {

std::string lowerWithBackslashes(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

bool isContentNameSafe(const std::string& name) {
    // C file functions stop at a null character, so they would open a different name from the one
    // checked.
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    const std::string path = lowerWithBackslashes(name);
    if (path[0] == '\\' || (path.size() >= 2 && path[1] == ':'))
        return false;
    // Walk the parts: ".." takes one back; climbing above the start is only allowed as the one
    // step to the shared "common" folder.
    int depth = 0;
    bool climbedToCommon = false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (depth > 0) {
                --depth;
                continue;
            }
            // Allowed once, and only with something after the folder: "..\Common\a.tga" passes,
            // "..\Common\" does not. depth stays 0 there, so a further ".." is refused.
            if (climbedToCommon || path.compare(end, 8, "\\common\\") != 0 || end + 8 >= path.size())
                return false;
            climbedToCommon = true;
            start = end + 8;  // past "\common\"
            continue;
        }
        ++depth;
    }
    return true;
}

std::string collapseParentParts(const std::string& name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
        std::string part = name.substr(start, end - start);
        start = end + 1;
        // "a\b\..\c" becomes "a\c". An empty part, as before a leading separator, is not a folder
        // and is kept.
        if (part == ".." && !parts.empty() && parts.back() != ".." && !parts.back().empty())
            parts.pop_back();
        else
            parts.push_back(std::move(part));
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i == 0 ? "" : "\\") + parts[i];
    return out;
}

} // namespace VykQm

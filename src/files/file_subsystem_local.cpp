/*
 * Turns file names into forms that can be compared and checked as text alone, without asking the
 * disk. The containment test compares plain characters, so both names must first go through the
 * lexical key, which settles case, separators and dots.
 */
#include "files/file_subsystem_local.h"

#include <cctype>
#include <vector>

namespace VykFile {

namespace {

// Keeps empty parts, so "\a" gives "" and "a"; lexicalKey needs that first empty part to tell a
// rooted name from a relative one.
std::vector<std::string> components(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

} // namespace

std::string backslashed(const std::string& name) {
    std::string result = name;
    for (char& c : result) {
        if (c == '/') {
            c = '\\';
        }
    }
    return result;
}

std::string openFileForm(const std::string& name) {
    std::string result = backslashed(name);
    if (!result.empty() && result.front() == '.') {
        result.erase(0, 1);
    }
    if (!result.empty() && result.front() == '\\') {
        result.erase(0, 1);
    }
    return result;
}

std::string lowerCasedAscii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

bool isDriveName(const std::string& name) {
    return name.size() >= 2 && name[1] == ':';
}

bool escapesFolder(const std::string& relativeName) {
    int depth = 0;
    for (const std::string& part : components(relativeName)) {
        if (part == "..") {
            // Tested at each step, not on the final depth: "..\a" would end at 0 yet has already
            // left its folder.
            if (--depth < 0) {
                return true;
            }
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return false;
}

std::string lexicalKey(const std::string& name) {
    std::vector<std::string> kept;
    bool first = true;
    for (const std::string& part : components(lowerCasedAscii(name))) {
        const bool isFirst = first;
        first = false;
        if (part == ".." ) {
            // The first component is never popped, so "c:\data\..\x" gives "c:\x" while "c:\.."
            // gives "".
            if (kept.size() <= 1) {
                return "";
            }
            kept.pop_back();
        } else if (part == "." || (part.empty() && !isFirst)) {
            continue;
        } else {
            kept.push_back(part);
        }
    }
    std::string key;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        key += (i == 0 ? "" : "\\") + kept[i];
    }
    return key;
}

bool isWithin(const std::string& childKey, const std::string& folderKey) {
    if (childKey.empty() || folderKey.empty() || childKey.compare(0, folderKey.size(), folderKey) != 0) {
        return false;
    }
    // The prefix must end at a separator: "c:\data2" starts with "c:\data" but its next character
    // is '2', so it lies outside.
    return childKey.size() == folderKey.size() || childKey[folderKey.size()] == '\\';
}

} // namespace VykFile

/*
 * Finds one ini value in a single pass over the text, building no table, so each lookup scans from
 * the start again. The lookup by file path loads the text and hands it to the same scanner. A
 * found value is trimmed, then unquoted, then cut to the buffer size; the default loses only its
 * trailing spaces before the cut.
 */
#include "platform/profile/private_profile.h"

#include "platform/fs/regular_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace VykPlatform {

namespace {

// Counting '\r' as blank lets trim remove what getline leaves of a "\r\n" line end.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter because tolower is undefined for negative char values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string unquote(const std::string& value) {
    // The size test keeps a lone quote from serving as both ends. Only the outer pair goes, so
    // "'a'" in double quotes keeps its single ones.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string cut(std::string text, std::size_t bufferSize) {
    // Handled apart because 0 - 1 would wrap to a huge limit and cut nothing. A size of 4 turns
    // "abcdef" into "abc".
    if (bufferSize == 0)
        return std::string();
    if (text.size() > bufferSize - 1)
        text.resize(bufferSize - 1);
    return text;
}

} // namespace

std::string getPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t bufferSize,
                                    const std::string& filePath) {
    return getProfileStringFromText(section, key, defaultValue, bufferSize, readProfileText(filePath));
}

std::string readProfileText(const std::string& filePath) {
    // Through the one safe open: a FIFO, folder or device at the name reads as no file.
    std::string text;
    VykPlatform::readWholeFile(filePath, text);
    return text;
}

std::string getProfileStringFromText(const std::string& section, const std::string& key,
                                     const std::string& defaultValue, std::size_t bufferSize,
                                     const std::string& contents) {
    std::string fallback = defaultValue;
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.pop_back();

    std::istringstream file(contents);
    const std::string wantedSection = trim(section);
    const std::string wantedKey = trim(key);
    bool inSection = false;
    bool sectionSeen = false;
    std::string line;
    while (std::getline(file, line)) {
        const std::string text = trim(line);
        if (text.empty() || text.front() == ';')
            continue;
        if (text.front() == '[') {
            // Only the first section of a name is searched, as the Windows reader does.
            if (inSection)
                break;
            const std::size_t close = text.find(']');
            // For "[ Main ] x" the ']' is at 7, so six characters from position 1 are taken and
            // trimmed to "Main". Without a ']' the rest of the line is the name.
            const std::string name = trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            inSection = !sectionSeen && equalsIgnoringCase(name, wantedSection);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        // Only the first '=' separates, so "a=b=c" has the key "a" and the value "b=c".
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        // A key with nothing after its '=' counts as found and gives an empty string, not the
        // default.
        if (equalsIgnoringCase(trim(text.substr(0, equals)), wantedKey))
            return cut(unquote(trim(text.substr(equals + 1))), bufferSize);
    }
    return cut(fallback, bufferSize);
}

} // namespace VykPlatform

/*
 * Proposes a run's file name from page values, fetched through the caller's function, and the
 * configuration's place below the data folder. RunFileName takes the first letter from
 * ConfigurationFolder and the digits from RunFileDate, then checks the joined result. The folders
 * are compared as text, without looking at the disk.
 */
#include "chart/viewer/run_file_name.h"

#include "chart/tagpages/safe_path.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>

namespace KorvexChart {

// "3/7/2024" gives "030724" and "3/7" gives "030700". Reading stops at the first part without a
// digit, or at a number not directly followed by a slash.
std::string RunFileDate(const std::string& date) {
    long numbers[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        while (pos < date.size() && std::isspace(static_cast<unsigned char>(date[pos]))) ++pos;
        bool negative = false;
        if (pos < date.size() && (date[pos] == '-' || date[pos] == '+')) negative = date[pos++] == '-';
        if (pos >= date.size() || !std::isdigit(static_cast<unsigned char>(date[pos]))) break;
        long v = 0;
        while (pos < date.size() && std::isdigit(static_cast<unsigned char>(date[pos]))) {
            v = std::min<long>(v * 10 + (date[pos] - '0'), INT_MAX);
            ++pos;
        }
        numbers[i] = negative ? -v : v;
        if (pos >= date.size() || date[pos] != '/') break;
        ++pos;
    }
    numbers[2] %= 100;
    char text[64];
    std::snprintf(text, sizeof text, "%02ld%02ld%02ld", numbers[0], numbers[1], numbers[2]);
    return text;
}

namespace {

// The path with backslashes as slashes, normalised, without a trailing separator.
std::filesystem::path plainPath(std::string text) {
    for (char& c : text)
        if (c == '\\')
            c = '/';
    // Without this a data folder written with a trailing slash would not compare equal to the same
    // folder without one. A lone "/" is kept as the root.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return std::filesystem::path(text).lexically_normal();
}

} // namespace

std::string ConfigurationFolder(const std::string& dataFolder, const std::string& configuration) {
    if (dataFolder.empty() || configuration.empty())
        return std::string();
    const std::filesystem::path folder = plainPath(configuration).parent_path();
    const std::filesystem::path relative = folder.lexically_relative(plainPath(dataFolder));
    const std::string text = relative.generic_string();
    // The relative path is "." for the data folder itself, begins with ".." outside it, and is
    // empty when the two have no common root. Testing for "../" with its slash still admits a
    // folder whose name merely starts with two dots.
    if (text.empty() || text == "." || text == ".." || text.compare(0, 3, "../") == 0)
        return std::string();
    return text;
}

std::string RunFileName(const std::function<std::string(const char*)>& value, const std::string& dataFolder,
                        const std::string& configuration) {
    const std::string dir2 = ConfigurationFolder(dataFolder, configuration);
    const std::string track = value("Track");
    const std::string sled = value("_SledID");
    // substr takes what there is, so an empty folder or a short Track just shortens the name.
    // Folder "A/B", Track "North", sled "7", date "3/7/2024", type "Q" and sequence "2" give
    // "ANor7_030724Q2.kvx".
    std::string name = dir2.substr(0, 1) + track.substr(0, 3);
    if (!sled.empty()) name += sled + "_";
    name += RunFileDate(value("Date")) + value("RaceType") + value("RaceSequence") + ".kvx";
    return Pellam::IsPlainComponent(name) ? name : std::string();
}

} // namespace KorvexChart

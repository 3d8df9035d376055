#include "chart/viewer/run_file_name.h"

#include "chart/tagpages/safe_path.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

namespace KorvexChart {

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

std::string RunFileName(const std::function<std::string(const char*)>& value) {
    const std::string dir2 = value("_Dir2");
    const std::string track = value("Track");
    const std::string sled = value("_SledID");
    std::string name = dir2.substr(0, 1) + track.substr(0, 3);
    if (!sled.empty()) name += sled + "_";
    name += RunFileDate(value("Date")) + value("RaceType") + value("RaceSequence") + ".kvx";
    return Pellam::IsPlainComponent(name) ? name : std::string();
}

} // namespace KorvexChart

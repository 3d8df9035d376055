// Feeds arbitrary text to the script readers. The first byte picks the format, the rest is the
// text. A syntax error is an expected outcome; a crash, a sanitizer report or a writer whose
// output its own reader rejects (or reads back differently) is a finding.

#include "core/error.h"
#include "files/scripts/ai_pers_data_script.h"
#include "files/scripts/driving_path_data_script.h"
#include "files/scripts/dynamics_data_script.h"
#include "files/scripts/font_data_script.h"
#include "files/scripts/profile_data_script.h"
#include "files/scripts/sectors_data_script.h"
#include "files/scripts/team_data_script.h"
#include "files/scripts/vid_mapping_data_script.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "scripts_fuzz: %s\n", what);
    std::abort();
}

// Whether two written texts say the same as far as the formats keep it: equal outside numbers,
// and numbers equal to single precision. The readers build a number digit by digit in single
// precision, as the formats say, so a long number written from a record (32333314248753020928.0)
// may read back a few units in the last place away, and be written again so.
bool sameAsTheFormatKeeps(const std::string& a, const std::string& b) {
    auto startsNumber = [](const std::string& t, std::size_t i) {
        const auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
        return digit(i) || ((t[i] == '-' || t[i] == '+' || t[i] == '.') && (digit(i + 1) || (t[i + 1] == '.' && digit(i + 2))));
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (startsNumber(a, i) && startsNumber(b, j)) {
            char* endA = nullptr;
            char* endB = nullptr;
            const double x = std::strtod(a.c_str() + i, &endA);
            const double y = std::strtod(b.c_str() + j, &endB);
            // A sign or point that only looks like a number's start ("..5") reads as nothing;
            // compare it as text, or the loop would never move on.
            if (endA == a.c_str() + i || endB == b.c_str() + j) {
                if (a[i++] != b[j++]) return false;
                continue;
            }
            const double scale = std::max(std::fabs(x), std::fabs(y));
            if (!(x == y || std::fabs(x - y) <= scale * 1e-5)) return false;
            i = static_cast<std::size_t>(endA - a.c_str());
            j = static_cast<std::size_t>(endB - b.c_str());
            continue;
        }
        if (a[i++] != b[j++]) return false;
    }
    return i == a.size() && j == b.size();
}

// Reads the writer's text of a record back and checks that writing it again gives that text, as
// far as the format keeps it.
template <typename Script, typename Take, typename Format>
void checkRoundTrip(const std::string& text, Take take, Format format) {
    if (text.empty())
        return;
    Script again;
    try {
        if (!again.parse(text))
            finding("written text overflows the reader's stack");
    } catch (const VykError::Error&) {
        finding("written text is rejected by its reader");
    }
    const auto record = take(again);
    if (!record || !sameAsTheFormatKeeps(format(*record), text))
        finding("written text reads back to a different text");
}

void vidMapping(const std::string& text) {
    VykScript::VIDMappingDataScript script;
    if (!script.parse(text))
        return;
    const auto data = script.getVIDMappingData();
    const VykScript::VIDMappingHeader header{data->time, data->date, data->version,
                                             data->displayName};
    auto format = [&header](const VykScript::VIDMappingData& d) {
        return VykScript::VIDMappingDataScript::formatText(header, d.deviceMappings);
    };
    checkRoundTrip<VykScript::VIDMappingDataScript>(
        format(*data), [](auto& s) { return s.getVIDMappingData(); }, format);
}

void profile(const std::string& text) {
    VykScript::ProfileDataScript script;
    if (!script.parse(text))
        return;
    checkRoundTrip<VykScript::ProfileDataScript>(
        VykScript::formatProfileData(*script.parsedProfileData()),
        [](auto& s) { return s.parsedProfileData(); },
        [](const VykScript::ProfileData& d) { return VykScript::formatProfileData(d); });
}

void sectors(const std::string& text) {
    VykScript::SectorsDataScript script;
    if (!script.parse(text))
        return;
    checkRoundTrip<VykScript::SectorsDataScript>(
        VykScript::SectorsDataScript::formatText(*script.getSectorsData()),
        [](auto& s) { return s.getSectorsData(); },
        [](const VykScript::SectorsData& d) { return VykScript::SectorsDataScript::formatText(d); });
}

void drivingPaths(const std::string& text) {
    VykScript::DrivingPathDataScript script;
    if (!script.parse(text))
        return;
    checkRoundTrip<VykScript::DrivingPathDataScript>(
        VykScript::DrivingPathDataScript::formatText(*script.getDrivingPathData()),
        [](auto& s) { return s.getDrivingPathData(); },
        [](const VykScript::DrivingPathData& d) {
            return VykScript::DrivingPathDataScript::formatText(d);
        });
}

template <typename Script>
void readOnly(const std::string& text) {
    Script script;
    script.parse(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (data[0] % 8) {
        case 0: vidMapping(text); break;
        case 1: profile(text); break;
        case 2: sectors(text); break;
        case 3: drivingPaths(text); break;
        case 4: readOnly<VykScript::AiPersDataScript>(text); break;
        case 5: readOnly<VykScript::DynamicsDataScript>(text); break;
        case 6: readOnly<VykScript::FontDataScript>(text); break;
        case 7: {
            VykScript::TeamDataScript script;
            if (script.parse(text))
                script.parsedTeamDescriptor("fuzz.team");
            break;
        }
        }
    } catch (const VykError::Error&) {
        // A syntax error: the expected answer to most inputs.
    }
    return 0;
}

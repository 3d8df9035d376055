/*
 * Turns a test's set-up document into the fields of QuickRunSetup and derives from them what a run
 * needs, such as the car category and the venue. The read helpers each place the document's cursor
 * themselves, so their order does not matter, and an absent element leaves its field as it was.
 * After read, check returns the first reason the set-up cannot be run, or an empty text. The free
 * functions work on plain text and numbers and keep no state.
 */
#include "devtools/quick_run_setup.h"

#include "files/xml.h"

#include <cstdlib>

namespace VykVORNX {

namespace {

// The car categories; the driver kind comes from each car file's dynamics model.
const QuickRunCategory kCategories[] = {
    {"RAIL", "cars\\Dragster\\Dragster.car", 0, 2.6666667f, 0.6382f, false},
    {"FC", "cars\\FunnyCar\\FunnyCar.car", 1, 3.3333333f, 0.7495f, false},
    {"PSC", "cars\\ProStockCar\\ProStockCar.car", 2, 3.75f, 0.7643f, true},
};

// The venue keywords and the facility index each gives (facility names of the weather table).
struct FacilityKeyword {
    const char* keyword;
    int index;
};
const FacilityKeyword kFacilityKeywords[] = {
    {"FOXMERE", 19}, {"DEFAULT", 0}, {"DUNMARSH", 7}, {"REDBANK", 10}, {"GREYHAVEN", 13}, {"FALLOWMERE", 2},
};
// This is also the index of FOXMERE, so an unknown or empty keyword acts like that one, not like
// DEFAULT.
constexpr int kFallbackFacility = 19;

// A text's position is its ParametricType value, so table and enum must keep the same order, with
// PT_FPS_PARAMETRIC last.
const char* const kParametricTexts[] = {
    "NONE", "AI_DETUNING", "REAR_WING", "CWP", "FACILITY_STD_WEATHER", "FACILITY_WEATHER_RANDOM", "AI_CREWCHIEF",
    "AI_CREWCHIEF_PSUN", "AI_CREWCHIEF_PSUN_ALLFAC", "AI_TUNE_CONDITION", "AI_OUT_OF_SIGHT", "LOAD_TUNES",
    "FPS_PARAMETRIC",
};

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The first child of `element` with that name; 0 when none.
int childOf(VykFile::Xml& document, int element, const char* name) {
    if (element == 0)
        return 0;
    document.setCurrent(0, element, 0);
    return document.findChild(name) ? document.getChildIndex() : 0;
}

// An element that is present but empty counts as read and sets an empty text; the number readers
// below keep the old value in that case.
bool readText(VykFile::Xml& document, int element, const char* name, std::string& value) {
    const int child = childOf(document, element, name);
    if (child == 0)
        return false;
    value = trimmed(document.textAt(child, ""));
    return true;
}

// Decimal text in the "C" form; text that is no number keeps the value.
void readFloat(VykFile::Xml& document, int element, const char* name, float& value) {
    std::string text;
    if (!readText(document, element, name, text) || text.empty())
        return;
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    if (end != text.c_str())
        value = read;
}

void readInt(VykFile::Xml& document, int element, const char* name, int& value) {
    std::string text;
    if (!readText(document, element, name, text) || text.empty())
        return;
    char* end = nullptr;
    const long read = std::strtol(text.c_str(), &end, 10);
    // Digits count up to the first other character, so "12.5" gives 12. The range test matters
    // where long is wider than int: a number too large then keeps the old value instead of being
    // cut.
    if (end != text.c_str() && read >= -2147483647L && read <= 2147483647L)
        value = static_cast<int>(read);
}

void readRange(VykFile::Xml& document, int element, const char* name, QuickRunRange& range) {
    const int group = childOf(document, element, name);
    if (group == 0)
        return;
    readFloat(document, group, "min", range.min);
    readFloat(document, group, "max", range.max);
    readInt(document, group, "num", range.num);
}

} // namespace

// Counts i from 0 and clamps at both ends. With min 10, max 20 and num 5, i = 2 gives 10 + 2/4 *
// 10 = 15. The division is reached only when num is at least 3, so the divisor cannot be 0.
float QuickRunRange::interpolate(int i) const {
    if (i <= 0)
        return min;
    if (i >= num - 1)
        return max;
    return min + static_cast<float>(i) / static_cast<float>(num - 1) * (max - min);
}

ParametricType parametricTypeFromText(const std::string& text) {
    for (int kind = 0; kind <= PT_FPS_PARAMETRIC; ++kind)
        if (text == kParametricTexts[kind])
            return static_cast<ParametricType>(kind);
    return PT_NONE;
}

int facilityIndexFromKeyword(const std::string& keyword) {
    for (const FacilityKeyword& entry : kFacilityKeywords)
        if (keyword == entry.keyword)
            return entry.index;
    return kFallbackFacility;
}

// k counts from 1: of 5 runs, run 1 gives 0, run 3 gives 0.5 and run 5 gives 1. A single run gives
// 0 without dividing by zero.
float sunFractionOfRun(int k, int runs) {
    return runs > 1 ? static_cast<float>(k - 1) / static_cast<float>(runs - 1) : 0.0f;
}

// Collects the names of the root's direct children in document order, repeats included, by
// tracking the nesting depth. For a root a holding an empty b and a c with text, the depth is 0 at
// a and 1 at b and c, so the result is b, c.
std::vector<std::string> tuneElementNames(const std::string& text) {
    std::vector<std::string> names;
    int depth = 0;
    for (std::size_t i = text.find('<'); i != std::string::npos && i + 1 < text.size(); i = text.find('<', i + 1)) {
        const char next = text[i + 1];
        if (next == '!' || next == '?') {
            // A comment may itself hold tags, so it is skipped to its own end mark; other
            // declarations end at the next closing bracket.
            const std::size_t end = text.compare(i, 4, "<!--") == 0 ? text.find("-->", i) : text.find('>', i);
            if (end == std::string::npos)
                break;
            i = end;
            continue;
        }
        const std::size_t close = text.find('>', i);
        if (close == std::string::npos)
            break;
        if (next == '/') {
            --depth;
        } else {
            const std::size_t nameEnd = text.find_first_of(" \t\r\n/>", i + 1);
            if (depth == 1)
                names.push_back(text.substr(i + 1, nameEnd - i - 1));
            // A self-closing tag has no end tag to lower the depth again, so it must not raise it.
            if (text[close - 1] != '/')
                ++depth;
        }
        i = close;
    }
    return names;
}

// Accepts a bare file name only: a separator, a colon or two dots in a row refuse it, even in a
// name such as a..b.
bool isPlainTuneFileName(const std::string& name) {
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        return false;
    return name.find("..") == std::string::npos;
}

void QuickRunSetup::read(VykFile::Xml& document) {
    document.setCurrent(0, 0, 0);
    if (!document.findSibling("testSetup")) {
        // Without a testSetup element the other fields keep their values and the test is limited
        // to one run.
        maxRuns = 1;
        return;
    }
    const int root = document.getCurrentIndex();
    readText(document, root, "type", type);
    readRange(document, root, "parametricRangeX", rangeX);
    readRange(document, root, "parametricRangeY", rangeY);
    readRange(document, root, "parametricRangeFPS", rangeFPS);
    if (const int files = childOf(document, root, "tuneFiles")) {
        // The cursor is set once, before the loop, because findChild goes on from the child found
        // last; setting it again inside would return to the first file.
        document.setCurrent(0, files, 0);
        while (document.findChild("file")) {
            const std::string name = trimmed(document.textAt(document.getChildIndex(), ""));
            if (name.empty())
                continue;
            (isPlainTuneFileName(name) ? tuneFiles : refusedTuneFiles).push_back(name);
        }
    }
    readFloat(document, root, "fps", fps);
    readInt(document, root, "oneTimeWrittenTuningSituationsTest_ena", oneTimeWrittenTuningSituations);
    readFloat(document, root, "tMax", tMax);
    readFloat(document, root, "stagedHoldDur_PSC", stagedHoldDurPSC);
    readFloat(document, root, "stagedHoldDur_TF", stagedHoldDurTF);
    readInt(document, root, "maxRuns", maxRuns);
    readInt(document, root, "writeTune", writeTune);
    readInt(document, root, "perfectAITune", perfectAITune);
    std::string kind;
    // An unknown kind sets PT_NONE, while a missing element keeps the kind already set.
    if (readText(document, root, "parametricType", kind))
        parametricType = parametricTypeFromText(kind);
    if (const int chief = childOf(document, root, "AiCrewChief")) {
        readFloat(document, chief, "efficiency", crewChiefEfficiency);
        readFloat(document, chief, "tireSmokeFraction", crewChiefTireSmokeFraction);
    }
    if (const int conditions = childOf(document, root, "conditions")) {
        if (readText(document, conditions, "facility", facility))
            facilityIndex = facilityIndexFromKeyword(facility);
        readInt(document, conditions, "facilityWeatherID", facilityWeatherID);
        readFloat(document, conditions, "trackTemp", trackTemp);
        readFloat(document, conditions, "corrAlt", corrAlt);
        readFloat(document, conditions, "airTemp", airTemp);
        readFloat(document, conditions, "relHumid", relHumid);
    }
}

// An unknown type falls back to the first entry, RAIL.
const QuickRunCategory& QuickRunSetup::category() const {
    for (const QuickRunCategory& entry : kCategories)
        if (type == entry.type)
            return entry;
    return kCategories[0];
}

std::string QuickRunSetup::venueName() const {
    // The two sample strips carry the venues of the keyword table.
    switch (facilityIndex) {
    case 2:
    case 10: return "Cinder Valley";
    default: return "Harbor Flats";
    }
}

// Decides whether check holds facilityWeatherID to the range of facility codes; a new kind that
// uses the code directly belongs in this list.
bool QuickRunSetup::usesFacilityWeatherIDAsWritten() const {
    switch (parametricType) {
    case PT_FACILITY_WEATHER_RANDOM:
    case PT_AI_CREWCHIEF_PSUN:
    case PT_AI_TUNE_CONDITION:
    case PT_LOAD_TUNES:
    case PT_FPS_PARAMETRIC: return true;
    default: return false;
    }
}

std::string QuickRunSetup::check() const {
    if (usesFacilityWeatherIDAsWritten() && (facilityWeatherID < 0 || facilityWeatherID >= kFacilityCodes))
        return "facilityWeatherID " + std::to_string(facilityWeatherID) + " is no facility code (0 to " +
               std::to_string(kFacilityCodes - 1) + ")";
    if (fps <= 0.0f)
        return "fps " + std::to_string(fps) + " is not above 0";
    // Testing the two ends is enough for interpolate, whose values stay between them.
    if (parametricType == PT_FPS_PARAMETRIC && (rangeFPS.min <= 0.0f || rangeFPS.max <= 0.0f))
        return "parametricRangeFPS holds a frame rate that is not above 0";
    return std::string();
}

} // namespace VykVORNX

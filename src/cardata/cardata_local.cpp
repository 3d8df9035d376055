#include "cardata/cardata_local.h"

#include "cardata/cdf_base.h"
#include "core/error.h"

#include <charconv>
#include <cmath>

namespace VykCarData {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

// One "%d" at text[at]: blanks, an optional sign, digits. Advances at past it on success.
bool scanInt(std::string_view text, std::size_t& at, int& out) {
    std::size_t pos = skipBlanks(text, at);
    if (pos < text.size() && text[pos] == '+')
        ++pos;
    int value = 0;
    const char* first = text.data() + pos;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc())
        return false;
    out = value;
    at = static_cast<std::size_t>(result.ptr - text.data());
    return true;
}

// One "%f" at text[at].
bool scanFloat(std::string_view text, std::size_t& at, float& out) {
    std::size_t pos = skipBlanks(text, at);
    if (pos < text.size() && text[pos] == '+' && pos + 1 < text.size() && text[pos + 1] != '-')
        ++pos;
    float value = 0.0f;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    out = value;
    at = static_cast<std::size_t>(result.ptr - text.data());
    return true;
}

bool expect(std::string_view text, std::size_t& at, char c, bool blanksBefore) {
    std::size_t pos = blanksBefore ? skipBlanks(text, at) : at;
    if (pos >= text.size() || text[pos] != c)
        return false;
    at = pos + 1;
    return true;
}

} // namespace

int leadingInt(std::string_view text) {
    std::size_t at = 0;
    int value = 0;
    return scanInt(text, at, value) ? value : 0;
}

float leadingFloat(std::string_view text) {
    std::size_t at = 0;
    float value = 0.0f;
    return scanFloat(text, at, value) ? value : 0.0f;
}

// A pair counts as two only when nothing but blanks follows it: "20 / 21x" is no tooth pair.
int parseTeethPair(std::string_view text, int& a, int& b) {
    std::size_t at = 0;
    if (!scanInt(text, at, a))
        return 0;
    if (!expect(text, at, '/', true) || !scanInt(text, at, b))
        return 1;
    return skipBlanks(text, at) == text.size() ? 2 : 1;
}

int parseIntPair(std::string_view text, int& a, int& b) {
    std::size_t at = 0;
    if (!scanInt(text, at, a))
        return 0;
    if (!expect(text, at, ',', false) || !scanInt(text, at, b))
        return 1;
    return skipBlanks(text, at) == text.size() ? 2 : 1;
}

int parseFloatPair(std::string_view text, float& a, float& b) {
    std::size_t at = 0;
    if (!scanFloat(text, at, a))
        return 0;
    if (!expect(text, at, ',', false) || !scanFloat(text, at, b))
        return 1;
    return skipBlanks(text, at) == text.size() ? 2 : 1;
}

namespace {
// "%f,%f,%f" over a copy of the fallback.
QmPoint3 parsePoint3(std::string_view text, const QmPoint3& fallback) {
    QmPoint3 point = fallback;
    std::size_t at = 0;
    if (scanFloat(text, at, point.x) && expect(text, at, ',', false) && scanFloat(text, at, point.y) &&
        expect(text, at, ',', false))
        scanFloat(text, at, point.z);
    return point;
}
} // namespace

int listItemCount(const std::string& text) {
    int commas = 0;
    for (char c : text)
        commas += c == ',' ? 1 : 0;
    return commas + 1;
}

std::string listItem(const std::string& text, int index) {
    if (index < 0)
        return "";
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            return "";
        start = comma + 1;
    }
    const std::size_t end = text.find(',', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void SectionReader::reset() { doc.setCurrent(doc.getParentIndex(), doc.getCurrentIndex(), 0); }

bool SectionReader::has(const char* name) {
    reset();
    return doc.findChild(name);
}

bool SectionReader::enter(const char* name) { return has(name) && doc.descend(); }

void SectionReader::leave() {
    doc.ascend();
    reset();
}

bool SectionReader::value(CDFBase& record, const char* name, float& number) {
    if (!has(name)) {
        requireDefaultInRange(doc, name, number);
        return false;
    }
    record.readValue(doc, number);
    return true;
}

bool SectionReader::valueIfGiven(CDFBase& record, const char* name, float& number) {
    if (!has(name))
        return false;
    record.readValue(doc, number);
    return true;
}

bool SectionReader::flag(const char* name, bool& field) {
    if (!has(name))
        return false;
    const std::string text = doc.getChildText("");
    int value = 0;
    if (!text.empty() && !readWholeInt(text, value))
        refuseNotANumber(doc, name, text, "a whole number");
    field = value != 0;
    return true;
}

bool SectionReader::integer(const char* name, int& field) {
    if (!has(name)) {
        requireDefaultInRange(doc, name, field);
        return false;
    }
    const std::string text = doc.getChildText("");
    // "nan" or "1e30" in a count is a damaged file, not a 0 or a 1.
    if (!text.empty() && !readWholeInt(text, field))
        refuseNotANumber(doc, name, text, "a whole number");
    requirePlainInRange(doc, name, field);
    return true;
}

bool SectionReader::number(const char* name, float& field) {
    if (!has(name)) {
        requireDefaultInRange(doc, name, field);
        return false;
    }
    const std::string text = doc.getChildText("");
    if (!text.empty()) {
        if (!readWholeFloat(text, field))
            refuseNotANumber(doc, name, text);
        requireFinite(doc, name, text, field);
    }
    requirePlainInRange(doc, name, field);
    return true;
}

bool SectionReader::text(const char* name, std::string& field) {
    if (!has(name))
        return false;
    field = doc.getChildText("");
    return true;
}

bool SectionReader::point(const char* name, QmPoint3& field) {
    if (!has(name)) {
        for (const float component : {field.x, field.y, field.z})
            requireDefaultInRange(doc, name, component);
        return false;
    }
    const std::string text = doc.getChildText("");
    // A point is three numbers: one given alone ("0", "-1"), or none, would leave the rest at
    // the default and put the part somewhere nobody wrote (an empty rear axle's place put it on
    // the front axle's). A number that is not finite is told as such, wherever the text stops.
    const QmPoint3 read = parsePoint3(text, QmPoint3());
    for (const float component : {read.x, read.y, read.z})
        requireFinite(doc, name, text, component);
    std::size_t at = 0;
    QmPoint3 point;
    if (!(scanFloat(text, at, point.x) && expect(text, at, ',', false) && scanFloat(text, at, point.y) &&
          expect(text, at, ',', false) && scanFloat(text, at, point.z) && skipBlanks(text, at) == text.size()))
        refuseNotANumber(doc, name, text, "three numbers");
    field = point;
    for (const float component : {field.x, field.y, field.z})
        requirePlainInRange(doc, name, component);
    return true;
}

std::string SectionReader::attribute(const char* name, const std::string& fallback) const {
    return doc.getAttribute(name, fallback);
}

} // namespace VykCarData

namespace VykCarData {

namespace {
// The path below the root element ("carFile", "tireFile": the file is named beside the field),
// and the root element's name.
std::string pathBelowRoot(const VykFile::Xml& document, const char* name, std::string& root) {
    std::string path = document.elementPath();
    const std::size_t slash = path.find('/');
    root = path.substr(0, slash);
    path = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (name != nullptr)
        path += path.empty() ? std::string(name) : "/" + std::string(name);
    return path;
}
} // namespace

std::string fieldPath(const VykFile::Xml& document, const char* name) {
    std::string root;
    return pathBelowRoot(document, name, root);
}

void refuseField(const VykFile::Xml& document, const char* name, const std::string& why) {
    throw VykError::Error(fieldPath(document, name) + " " + why, "CarFileReader", "read");
}

void refuseNotANumber(const VykFile::Xml& document, const char* name, std::string_view text, const char* kind) {
    constexpr std::size_t kShown = 40;  // a damaged file's text may be long: its start says enough
    const std::string shown(text.substr(0, kShown));
    refuseField(document, name,
                std::string("is not ") + kind + ": \"" + shown + (text.size() > kShown ? "...\"" : "\""));
}


namespace {
enum class Held { kWritten, kAdjustment, kDefault };

void checkRange(const VykFile::Xml& document, const char* name, double value, const char* shownAs, Held held) {
    std::string root;
    const std::string path = pathBelowRoot(document, name, root);
    const FieldRange range = fieldRangeOf(root, path);
    // The fields are floats: a bound is compared as the float it reads as, so that a file
    // holding the bound itself ("0.01") holds a value within it.
    const double lowest = static_cast<float>(range.lowest);
    const double highest = static_cast<float>(range.highest);
    if ((value >= lowest || (held != Held::kAdjustment && range.raisedByReader)) && value <= highest)
        return;
    const std::string shown = shownAs == nullptr ? path : path + "/" + shownAs;
    const std::string within = shownNumber(range.lowest) + " to " + shownNumber(range.highest);
    // A field left out takes its default, which the car must be able to run on as on a written
    // number: a car without its mass, zero-rpm friction or a tire's grip ended the game or ran at
    // thousands of miles an hour.
    if (held == Held::kDefault)
        throw VykError::Error(shown + " is missing (its default " + shownNumber(value) + " is not within " + within + ")",
                              "CarFileReader", "read");
    throw VykError::Error(shown + " is " + shownNumber(value) + ", not within " + within, "CarFileReader", "read");
}
} // namespace

void requireInRange(const VykFile::Xml& document, const char* name, double value, const char* shownAs) {
    checkRange(document, name, value, shownAs, Held::kAdjustment);
}

void requirePlainInRange(const VykFile::Xml& document, const char* name, double value) {
    checkRange(document, name, value, nullptr, Held::kWritten);
}

void requireDefaultInRange(const VykFile::Xml& document, const char* name, double value) {
    checkRange(document, name, value, nullptr, Held::kDefault);
}

void requireFinite(const VykFile::Xml& document, const char* name, std::string_view text, float value) {
    if (std::isfinite(value))
        return;
    constexpr std::size_t kShown = 40;  // a damaged file's text may be long: its start says enough
    const std::string shown(text.substr(0, kShown));
    refuseField(document, name, "is not a finite number: \"" + shown + (text.size() > kShown ? "...\"" : "\""));
}

int truncateToInt(double x) {
    constexpr double kLargest = 2147483520.0;  // below INT_MAX, exactly representable
    if (!(x == x))
        return 0;
    if (x >= kLargest)
        return static_cast<int>(kLargest);
    if (x <= -kLargest)
        return -static_cast<int>(kLargest);
    return static_cast<int>(x);
}

int nearestStep(double x) { return truncateToInt(x + 0.5); }

} // namespace VykCarData

namespace VykCarData {

bool isDataRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace VykCarData

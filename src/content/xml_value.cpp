/*
 * Gives the content code its shared helpers for reading and writing XML values, naming content
 * files below their search roots, and handling identifiers. Named reads go through readText, which
 * starts at the first element of the current level and returns there, so elements may come in any
 * order and one read doesn't disturb the next. Number and switch readers work on that tidied text
 * and fall back to a default or report failure. Identifiers convert between text, fields and
 * bytes, and comparing two texts goes through the parsed form.
 */
#include "content/xml_value.h"

#include "files/file_subsystem.h"
#include "files/xml.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <cstdio>
#include <list>
#include <locale>
#include <memory>
#include <random>
#include <sstream>

namespace VykVORNX {

namespace {

bool isSpaceLike(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// -1 means not a hex digit; scanHex stops on it.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads up to `digits` hex digits at text[at]; stops early at a non-digit. False when no digit.
bool scanHex(const std::string& text, std::size_t& at, int digits, std::uint32_t& value) {
    value = 0;
    int taken = 0;
    while (taken < digits && at < text.size() && hexValue(text[at]) >= 0) {
        // Eight digits fill the 32 bits exactly, so callers may ask for no more than that. Reading
        // "1F-" with a limit of 4 stops at the dash with value 31.
        value = value * 16 + static_cast<std::uint32_t>(hexValue(text[at]));
        ++at;
        ++taken;
    }
    return taken > 0;
}

// The position moves only on a match, so a failed test consumes nothing.
bool expect(const std::string& text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

namespace XmlValue {

std::string normalizeText(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpaceLike(text[first])) ++first;
    while (last > first && isSpaceLike(text[last - 1])) --last;
    // Text made up only of blanks is kept, but the loop below still folds it, so "\t \n" comes out
    // as one space and not as an empty string.
    if (first == last) {
        first = 0;  // nothing else: nothing is removed
        last = text.size();
    }
    std::string result;
    result.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        const char c = isSpaceLike(text[i]) ? ' ' : text[i];
        // Drops a blank that follows one already written: " Red \t\n Car " becomes "Red Car".
        if (c == ' ' && !result.empty() && result.back() == ' ') continue;
        result += c;
    }
    return result;
}

void rewindLevel(VykFile::Xml& document) { document.setCurrent(document.getParentIndex(), 0, 0); }

// Works on the element the document stands at and, unlike readText, leaves the position alone.
std::string elementText(const VykFile::Xml& document) {
    const std::string text = document.getElementText("");
    return text.empty() ? text : normalizeText(text);
}

// A missing element and an empty one both give an empty string, so callers can't tell them apart.
std::string readText(VykFile::Xml& document, const char* name) {
    rewindLevel(document);
    std::string text;
    if (document.findSibling(name)) {
        text = document.getElementText("");
    }
    if (!text.empty()) {
        text = normalizeText(text);
    }
    // Goes back even after a miss, so that the next reader or findSibling loop begins from a known
    // place.
    rewindLevel(document);
    return text;
}

// "1" and "1x" are true and "0" is false; "10", "yes" and an empty text give the default.
bool readBool(VykFile::Xml& document, const char* name, bool defaultValue) {
    const std::string text = readText(document, name);
    if (text.empty()) return defaultValue;
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && (text[at] == '0' || text[at] == '1')) {
        // Stream extraction reads the whole leading number: "10" is not a bool.
        const bool more = at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9';
        if (!more) return text[at] == '1';
    }
    return defaultValue;
}

bool parseFloat(const std::string& text, float& value) {
    std::istringstream stream(text);
    // The classic locale fixes the dot as decimal sign, whatever the global locale is.
    stream.imbue(std::locale::classic());
    // A failed extraction may write zero to its target, so it goes to a local first and the
    // caller's value stays untouched. Text after the number is ignored: "0.5x" reads as 0.5.
    float read = 0.0f;
    if (!(stream >> read)) return false;
    value = read;
    return true;
}

float readFloat(VykFile::Xml& document, const char* name, float defaultValue) {
    const std::string text = readText(document, name);
    float value = defaultValue;
    if (text.empty() || !parseFloat(text, value)) return defaultValue;
    return value;
}

float elementNumber(const VykFile::Xml& document) {
    const std::string text = document.getElementText("");
    const double value = std::strtod(text.c_str(), nullptr);
    // The range test must come before the cast, because converting a double beyond the float range
    // is undefined. Text without a leading number gives 0 from strtod.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return 0.0f;
    return static_cast<float>(value);
}

bool readUnsigned(VykFile::Xml& document, const char* name, std::uint32_t& value) {
    const std::string text = readText(document, name);
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    // A sign is refused along with any other non-digit, so "-1" fails and doesn't wrap to a large
    // number.
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    std::uint64_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
        // Testing after each digit keeps the 64-bit sum far from overflow. 4294967295 passes;
        // 4294967296 fails and leaves value as it was.
        if (number > 0xFFFFFFFFull) return false;  // out of range: extraction fails
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

std::string formatFloat(float value) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // Default stream formatting keeps six significant digits: 0.5 is written as "0.5" and 1234567
    // as "1.23457e+06".
    stream << value;
    return stream.str();
}

void writeText(VykFile::Xml* document, const char* name, const std::string& text) {
    // A null document makes this a no-op, also for writeBool and writeFloat, which end here.
    if (document == nullptr) return;
    document->insertElement(name, text.c_str(), false, false);
}

void writeBool(VykFile::Xml* document, const char* name, bool value) {
    writeText(document, name, value ? "1" : "0");
}

void writeFloat(VykFile::Xml* document, const char* name, float value) {
    writeText(document, name, formatFloat(value));
}

std::string lastComponent(const std::string& value) {
    const std::size_t cut = value.find_last_of("\\/");
    // A value that ends in a separator gives an empty name.
    return cut == std::string::npos ? value : value.substr(cut + 1);
}

std::string resolveRelative(const std::string& contentPath, const std::string& value) {
    const std::string leaf = lastComponent(value);
    // Names that would stand for a folder instead of a file are refused. Since lastComponent has
    // cut everything before them, no value can climb out of the content file's folder.
    if (leaf.empty() || leaf == "." || leaf == "..") return "";
    const std::string below = nameBelowRoots(contentPath);
    const std::size_t cut = below.find_last_of('\\');
    const std::string folder = cut == std::string::npos ? "" : below.substr(0, cut);
    return folder.empty() ? leaf : folder + "\\" + leaf;
}

std::string nameBelowRoots(const std::string& path) {
    const VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    if (files == nullptr) return path;
    auto folded = [](std::string text) {
        for (char& c : text) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Folding is for comparison only. It swaps character for character and keeps the length, so
    // the prefix size also fits the original path and the result keeps its own case and slashes.
    const std::string key = folded(path);
    // Roots are tried in their given order and the first match wins. A path below none of them
    // comes back unchanged, as it does without a file subsystem.
    for (const std::string& root : files->getRoots()) {
        const std::string prefix = folded(root);
        if (!prefix.empty() && prefix.front() != '?' && key.compare(0, prefix.size(), prefix) == 0)
            return path.substr(prefix.size());
    }
    return path;
}

std::vector<std::string> listContentFiles(VykFile::FileSubsystem* files, const std::string& folder,
                                          const std::string& extension) {
    std::vector<std::string> kept;
    if (files == nullptr) return kept;
    // The returned list is owned here and freed on every way out.
    const std::unique_ptr<std::list<std::string>> paths(files->listFiles(folder, extension, false));
    auto hasExtension = [&extension](const std::string& path) {
        // Besides refusing a bare extension, this keeps the index subtraction below from wrapping
        // under zero.
        if (path.size() <= extension.size()) return false;
        for (std::size_t i = 0; i < extension.size(); ++i) {
            const char a = path[path.size() - extension.size() + i];
            if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(extension[i])))
                return false;
        }
        return true;
    };
    for (const std::string& path : *paths) {
        // The ending is checked again on the returned paths, ignoring case: for ".VEH", "a.veh"
        // stays and "a.vehx" is dropped.
        if (hasExtension(path)) kept.push_back(path);
    }
    return kept;
}

bool loadContentDocument(VykFile::Xml& document, const std::string& path, bool preferEnciphered) {
    // The root is asked for only after a successful load; a document that loads but has no root
    // counts as failed.
    return document.loadFile(nameBelowRoots(path), preferEnciphered) && document.hasRootElement();
}

} // namespace XmlValue

std::string Guid::toText() const {
    char text[40];
    // The text has 36 characters and fits the buffer with its terminator. The third group prints
    // in lower case and the others in upper; fromText accepts both.
    std::snprintf(text, sizeof text, "%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned long>(data1), data2, data3, data4[0], data4[1], data4[2], data4[3],
                  data4[4], data4[5], data4[6], data4[7]);
    return text;
}

// Never fails outright: fields read before the first mismatch are kept, and the rest stay as a new
// Guid has them. "2A-101" gives data1 42 and data2 257, as fields may be shorter than their full
// width.
Guid Guid::fromText(const std::string& text) {
    Guid guid;
    std::size_t at = 0;
    std::uint32_t value = 0;
    // Like a scan: each field read until the text stops matching the pattern.
    if (!scanHex(text, at, 8, value)) return guid;
    guid.data1 = value;
    if (!expect(text, at, '-') || !scanHex(text, at, 4, value)) return guid;
    guid.data2 = static_cast<std::uint16_t>(value);
    if (!expect(text, at, '-') || !scanHex(text, at, 4, value)) return guid;
    guid.data3 = static_cast<std::uint16_t>(value);
    if (!expect(text, at, '-')) return guid;
    for (int i = 0; i < 8; ++i) {
        // The last dash stands between the second and third of the eight single bytes.
        if (i == 2 && !expect(text, at, '-')) return guid;
        if (!scanHex(text, at, 2, value)) return guid;
        guid.data4[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    }
    return guid;
}

Guid Guid::generate() {
    std::random_device source;  // non-deterministic, so identifiers differ between runs
    Guid guid;
    guid.data1 = source();
    const std::uint32_t middle = source();
    // One draw serves two fields: 0x12345678 gives data2 0x1234 from the upper half and data3
    // 0x4678 from the low 12 bits plus the version.
    guid.data2 = static_cast<std::uint16_t>(middle >> 16);
    // Version 4 and the variant bits mark a random identifier, so readers can tell its kind.
    guid.data3 = static_cast<std::uint16_t>((middle & 0x0FFF) | 0x4000);
    const std::uint32_t low = source();
    const std::uint32_t high = source();
    for (int i = 0; i < 4; ++i) {
        guid.data4[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(low >> (8 * i));
        guid.data4[static_cast<std::size_t>(i + 4)] = static_cast<std::uint8_t>(high >> (8 * i));
    }
    // Must follow the loop, which would overwrite it. The byte ends up between 0x80 and 0xBF.
    guid.data4[0] = static_cast<std::uint8_t>((guid.data4[0] & 0x3F) | 0x80);
    return guid;
}

bool Guid::isZero() const {
    for (std::uint8_t byte : bytes()) {
        if (byte != 0) return false;
    }
    return true;
}

std::array<std::uint8_t, 16> Guid::bytes() const {
    std::array<std::uint8_t, 16> out{};
    // Highest byte first, so the bytes follow the order of the printed text on any machine:
    // 0x0A0B0C0D becomes 0A, 0B, 0C, 0D.
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(data1 >> (24 - 8 * i));
    out[4] = static_cast<std::uint8_t>(data2 >> 8);
    out[5] = static_cast<std::uint8_t>(data2);
    out[6] = static_cast<std::uint8_t>(data3 >> 8);
    out[7] = static_cast<std::uint8_t>(data3);
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(8 + i)] = data4[static_cast<std::size_t>(i)];
    return out;
}

bool sameGuid(const std::string& a, const std::string& b) {
    // Comparing parsed values makes the case of the hex digits irrelevant.
    return Guid::fromText(a) == Guid::fromText(b);
}

} // namespace VykVORNX

// The cartridge converter's configuration image and notes pages: the image's channel records
// become the run document's channels, the notes pages tag pages with their answers as values.
#include "chart/viewer/korvex_converter.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/rundoc/rt_scaling.h"
#include "chart/tagpages/tag_compiler.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace KorvexChart {

namespace {

// Turns the configuration image into channels of the run document, and the notes area into tag
// pages. The image has to be filled first, by ReadImageFromFile or by the data-file reader.
// DefineChannelsFromImage then clears the run and builds a definition text for each record whose
// type it supports. It must run before any record is converted, because records look up their
// channels by type and because it sets m_bTempNote, which changes how temperature records are
// read. The notes pages depend on m_Notes alone and can be converted separately.
constexpr std::size_t kRecordBase = 40;
constexpr std::size_t kNameBytes = 20;
constexpr std::size_t kUnitAt = 20;
constexpr std::size_t kUnitBytes = 6;
constexpr int kDataTypes = 38;
constexpr std::size_t kScreenBytes = 3140;
constexpr std::size_t kPageBytes = 520;
constexpr std::size_t kLabelBytes = 25;
constexpr int kScreens = 6;
constexpr int kPagesPerScreen = 6;
constexpr int kQuestions = 10;

// Indexed by the data type number. The blank entries 22 to 31 keep UBYTE to SDWORD at 32 to 37, so
// none may be removed. Record conversion finds its channel by these same strings.
const char* const kTypeNames[kDataTypes] = {
    "NONE",  "RPM",   "RATIO",     "VOLTAGE",   "TEMP",   "FUNC",  "COUNT", "RTURNS", "RSUM",  "FSUM",
    "MPH",   "DIST",  "KVEVENT",   "ND13",      "ND14",   "ND15",  "VOLT16", "DATE",  "HWRPM", "HWSECRPM",
    "HWVOLTAGE", "HWTEMP", "", "", "", "", "", "", "", "", "", "",
    "UBYTE", "SBYTE", "UWORD",     "SWORD",     "UDWORD", "SDWORD"};

// The numerator and denominator records of RATIO subtypes 1 to 20; 0 and 21 to 23 give (0,0).
const int kRatioPairs[24][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 2}, {1, 3},
                                {1, 4}, {2, 0}, {2, 1}, {2, 3}, {2, 4}, {3, 0}, {3, 1}, {3, 2},
                                {3, 4}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {0, 0}, {0, 0}, {0, 0}};

// Stops at the first zero byte or after n bytes, so a field that fills its whole width needs no
// terminator.
std::string fixedText(const std::uint8_t* p, std::size_t n) {
    std::size_t k = 0;
    while (k < n && p[k] != 0)
        ++k;
    return std::string(reinterpret_cast<const char*>(p), k);
}

// Builds the bit pattern byte by byte, so the result doesn't depend on the host's byte order: 00
// 00 80 3F gives 1.0. The top byte is widened to unsigned before its shift to keep it out of an
// int's sign bit.
float floatAt(const std::uint8_t* p) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 |
                                                           static_cast<std::uint32_t>(p[3]) << 24));
}

std::string trimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// A record's name as a RATIO's argument: trailing blanks gone, quotes made underscores.
std::string ratioName(const std::uint8_t* record) {
    std::string name = fixedText(record, kNameBytes);
    // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased. The RATIO case relies on that empty result to skip the record.
    name.erase(name.find_last_not_of(' ') + 1);
    for (char& c : name)
        if (c == '\'')
            c = '_';
    return name;
}

std::string scaled(double in1, double out1, double in2, double out2, double low, double high, const char* format,
                   const std::string& unit) {
    return "ScaledBuffer: " + CRtScaling{in1, out1, in2, out2}.TextWithUnit(" ", low, high, format, unit);
}

// Page source takes no tags from a file: '<' and '>' become parentheses.
std::string pageText(std::string text) {
    for (char& c : text)
        if (c == '<')
            c = '(';
        else if (c == '>')
            c = ')';
    return text;
}

} // namespace

const char* KorvexDataTypeName(int type) { return type >= 0 && type < kDataTypes ? kTypeNames[type] : ""; }

// On failure neither pos nor the image changes. The first test keeps the unsigned subtraction from
// wrapping when pos lies past the end.
bool KorvexConverter::ReadImageFromFile(const std::vector<std::uint8_t>& data, std::size_t& pos) {
    if (pos > data.size() || data.size() - pos < kImage)
        return false;
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(pos), data.begin() + static_cast<std::ptrdiff_t>(pos + kImage),
              m_Image.begin());
    pos += kImage;
    return true;
}

void KorvexConverter::DefineChannelsFromImage() {
    m_Run.RemoveAll();
    int unused = 1;
    for (std::size_t k = 0; k < kChannels; ++k) {
        std::uint8_t* r = m_Image.data() + kRecordBase + kRecordBytes * k;
        // Read as signed, so bytes from 0x80 up become negative and end in the default case
        // without a channel, while 38 to 127 are refused below.
        const int type = static_cast<std::int8_t>(r[26]);
        const int subtype = static_cast<std::int8_t>(r[27]);
        if (type >= kDataTypes)
            throw CRtIoError(62, nullptr, "Korvex data type");
        double in1 = floatAt(r + 30), out1 = floatAt(r + 34), in2 = floatAt(r + 38), out2 = floatAt(r + 42);
        const std::string unit = fixedText(r + kUnitAt, kUnitBytes);
        std::string definition;
        std::string arguments = "0.0";
        switch (type) {
        case 1:
            // The line through (0,0) and (1,f) multiplies each value by f, the record's RPM scale.
            definition = scaled(0, 0, 1, floatAt(r + 48), 0, 10000, "%-5.0lf", unit);
            break;
        case 2: {
            if (subtype <= 0 || subtype > 23)
                continue;
            // Subtype 7 selects the pair {1,3}: the name of record 1 is divided by the name of
            // record 3.
            const std::string numerator = ratioName(m_Image.data() + kRecordBase + kRecordBytes * kRatioPairs[subtype][0]);
            const std::string denominator =
                ratioName(m_Image.data() + kRecordBase + kRecordBytes * kRatioPairs[subtype][1]);
            if (numerator.empty() || denominator.empty())
                continue;
            char text[256];
            // The number format is passed as an argument, so it reaches the definition unexpanded.
            // An out2 of 2 gives "[(0,2),%-5.2lf,...": out2 is the upper limit here and also
            // LimitDiv's third argument.
            std::snprintf(text, sizeof text, "Calculation: [(%lg,%lg),%s,%s]", 0.0, out2, "%-5.2lf", unit.c_str());
            definition = text;
            std::snprintf(text, sizeof text, "LimitDiv('%s','%s',%lg)", numerator.c_str(), denominator.c_str(), out2);
            arguments = text;
            break;
        }
        case 3:
        case 16:
            // The record's output points double as the display range.
            definition = scaled(in1, out1, in2, out2, out1, out2, "%-5.2lf", unit);
            break;
        case 4: {
            // Temperatures are shown in degrees Fahrenheit (Latin-1 degree sign).
            std::memset(r + kUnitAt, 0, kUnitBytes);
            r[kUnitAt] = 0xB0;
            r[kUnitAt + 1] = 'F';
            // Two equal inputs or outputs define no line, so the subtype supplies one. Subtype 1
            // gives (0,32) to (255,532), the same 500-degree span that decodingFor uses for data
            // files.
            if (in1 == in2 || out1 == out2) {
                in1 = 0;
                out1 = subtype == 16 ? 0 : 32;
                in2 = subtype == 16 ? 1 : 255;
                out2 = subtype == 1 ? 532 : subtype == 2 ? 282 : subtype == 3 ? 1832 : subtype == 16 ? 1 : 2050;
                if (subtype == 3)
                    m_bTempNote = true;
            }
            // The literal is split because "\xB0F" would be read as a single hex escape.
            definition = scaled(in1, out1, in2, out2, 0, 2000, "%-5.0lf", "\xB0" "F");
            break;
        }
        case 6:
            definition = scaled(0, 0, 1, 1, 0, 70000, "%-5.0lf", unit);
            break;
        case 12:
            definition = scaled(0, 0, 1, 1, 0, 65536, "%-5.0lf", unit);
            break;
        case 17:
            definition = scaled(0, 0, 1, 1, 0, 4294967296.0, "%-5.0lf", unit);
            break;
        default:
            continue;
        }
        std::string name = trimBlanks(fixedText(r, kNameBytes));
        // A RATIO names its channels with quotes made underscores: the channels must match.
        std::replace(name.begin(), name.end(), '\'', '_');
        if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
            name = "_" + name;
        // A blank or already used name is replaced, so a second "Volts" becomes "Unused1" and its
        // record still gets a channel.
        if (name.empty() || m_Run.Channel_ID(name.c_str()) >= 0)
            name = "Unused" + std::to_string(unused++);
        // No timer is given yet; redefineChannel supplies one when a record with a rate arrives.
        m_Run.Op_Add(kTypeNames[type], name.c_str(), definition.c_str(), arguments.c_str(), "", 0, 0, 0.0);
        m_Run.Op_CompileAll_AB();
    }
}

void KorvexConverter::ConvertNotesPages(CTagCompiler& pages) const {
    for (int s = 0; s < kScreens; ++s)
        for (int p = 0; p < kPagesPerScreen; ++p) {
            // The last page, s = 5 and p = 5, starts at 40 + 15700 + 2600 = 18340 and ends at
            // 18860, exactly kNotes.
            const std::uint8_t* page = m_Notes.data() + 40 + kScreenBytes * s + kPageBytes * p;
            bool used = false;
            // Only the first byte of each label decides: a page with a title or answers but no
            // label is skipped. Notes that were never loaded are all zero and give no pages.
            for (int q = 0; q < kQuestions; ++q)
                used = used || page[20 + kLabelBytes * q] != 0;
            if (!used)
                continue;
            std::string text = "<TITLE>" + pageText(fixedText(page, 20)) + "</TITLE>\r\n";
            for (int q = 0; q < kQuestions; ++q) {
                char key[64];
                std::snprintf(key, sizeof key, "_Converted_S%d_P%d_Q%d", s, p, q);
                // The answer is stored under the same key that names the INPUT field below, which
                // ties the two together. Answers start at 270, right after the ten 25-byte labels.
                pages.FormOut_Set(key, fixedText(page + 270 + kLabelBytes * q, kLabelBytes).c_str());
                text += pageText(fixedText(page + 20 + kLabelBytes * q, kLabelBytes)) +
                        "<TAB DLGUNITS=100> <INPUT TYPE=text NAME=" + key + " SIZE=25><BR>\r\n";
            }
            pages.Src_Add(text.c_str());
        }
}

} // namespace KorvexChart

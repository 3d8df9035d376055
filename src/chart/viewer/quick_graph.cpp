/*
 * Turns QuickGraph text into channel and colour entries and back, forms the path for a set's name,
 * and steps the PLAY toggle. Reading runs from ReadQuickGraphList, which loads the whole file,
 * through ParseQuickGraph, which cuts it into lines, to parseLine, which gives one entry or none.
 * Writing formats the whole set in memory before ReplaceWholeFile is called. The parser and the
 * formatter must agree on the quotation marks, the name limit and the order red, green, blue.
 */
#include "chart/viewer/quick_graph.h"

#include "chart/tagpages/safe_path.h"
#include "chart/viewer/file_replace.h"
#include "platform/fs/file_system.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace KorvexChart {

namespace {

// The limit holds in both directions: parseLine refuses a longer name, while QuickGraphText cuts
// it to this length.
constexpr std::size_t kMaxName = 99;
constexpr std::size_t kMaxLine = 199;

void skipBlanks(const std::string& line, std::size_t& at) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
        ++at;
}

// A decimal integer as the C library's scan reads it (optional sign); its low byte is kept.
bool readNumber(const std::string& line, std::size_t& at, int& value) {
    skipBlanks(line, at);
    bool negative = false;
    if (at < line.size() && (line[at] == '-' || line[at] == '+'))
        negative = line[at++] == '-';
    const std::size_t first = at;
    unsigned long long n = 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
        // Masking at each digit keeps n within 32 bits, so a digit string of any length cannot
        // overflow: 4294967297 becomes 1.
        n = (n * 10 + static_cast<unsigned>(line[at] - '0')) & 0xFFFFFFFFull;
        ++at;
    }
    if (at == first)
        return false;
    value = static_cast<int>(negative ? (0x100000000ull - n) & 0xFFFFFFFFull : n);
    return true;
}

bool expect(const std::string& line, std::size_t& at, char c) {
    if (at < line.size() && line[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// "'%[^']', (%d,%d,%d)": the blank matches any run of white space.
bool parseLine(const std::string& line, QuickGraphEntry& entry) {
    std::size_t at = 0;
    if (!expect(line, at, '\''))
        return false;
    const std::size_t close = line.find('\'', at);
    // Refuses an unclosed, empty or overlong name. The name ends at the first quotation mark after
    // the opening one; there is no escape for a mark inside it.
    if (close == std::string::npos || close == at || close - at > kMaxName)
        return false;
    entry.m_Channel = line.substr(at, close - at);
    at = close + 1;
    int rgb[3];
    if (!expect(line, at, ','))
        return false;
    skipBlanks(line, at);
    if (!expect(line, at, '('))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!readNumber(line, at, rgb[i]))
            return false;
        if (i < 2 && !expect(line, at, ','))
            return false;
    }
    // Each number gives only its low byte, so -1 counts as 255 and 256 as 0. (255,128,0) becomes
    // 0x000080FF.
    entry.m_Colour = static_cast<std::uint32_t>(rgb[0] & 0xFF) | (static_cast<std::uint32_t>(rgb[1] & 0xFF) << 8) |
                     (static_cast<std::uint32_t>(rgb[2] & 0xFF) << 16);
    return true;
}

} // namespace

std::vector<QuickGraphEntry> ParseQuickGraph(const std::string& text) {
    std::vector<QuickGraphEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // A longer line is read in pieces of at most 199 characters, as by a bounded line read.
        for (std::size_t piece = start; piece < end; piece += kMaxLine) {
            // A line of 450 characters gives pieces of 199, 199 and 52. Each is parsed alone, so a
            // later piece yields an entry only if it happens to begin with a quotation mark.
            std::string line = text.substr(piece, std::min(kMaxLine, end - piece));
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            QuickGraphEntry entry;
            if (parseLine(line, entry))
                entries.push_back(std::move(entry));
        }
        start = end + 1;
    }
    return entries;
}

std::string QuickGraphText(const std::vector<QuickGraphEntry>& entries) {
    std::string text;
    for (const QuickGraphEntry& e : entries) {
        char line[256];
        // The name is cut before formatting, so the longest line is 117 characters and fits the
        // buffer with room to spare.
        std::snprintf(line, sizeof line, "'%s',\t(%u,%u,%u)\n", e.m_Channel.substr(0, kMaxName).c_str(),
                      e.m_Colour & 0xFF, (e.m_Colour >> 8) & 0xFF, (e.m_Colour >> 16) & 0xFF);
        text += line;
    }
    return text;
}

std::string QuickGraphPath(const std::string& programFolder, const std::string& name) {
    // ReadQuickGraphList answers the empty path returned here with false, without trying to open
    // anything.
    if (!Pellam::IsPlainComponent(name))
        return std::string();
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "QGraphs/" + name + ".qgr";
}

bool ReadQuickGraphList(const std::string& path, std::vector<QuickGraphEntry>& list) {
    list.clear();
    std::FILE* file = path.empty() ? nullptr : VykPlatform::openStream(path, "rb");
    if (file == nullptr)
        return false;
    std::string text;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    std::fclose(file);
    list = ParseQuickGraph(text);
    return true;
}

bool WriteQuickGraph(const std::string& path, const std::vector<QuickGraphEntry>& entries, std::string* why) {
    // Written in place, a full disk cut a saved set short and lost the rest of its channels.
    const std::string cause = ReplaceWholeFile(path, QuickGraphText(entries));
    // The text is set on success too, to empty, so a cause from an earlier call does not linger.
    if (why != nullptr)
        *why = cause;
    return cause.empty();
}

// Ticks 1 to 50 alternate, starting with ClearCharted on a new object; tick 51 recompiles and
// restarts the count. The recompile leaves m_Phase alone, so the alternation goes on where it
// stopped.
PlayToggle::Step PlayToggle::Tick() {
    if (++m_Ticks > kRecompileAfter) {
        m_Ticks = 0;
        return Step::Recompile;
    }
    m_Phase = !m_Phase;
    return m_Phase ? Step::ClearCharted : Step::LoadPlay;
}

} // namespace KorvexChart

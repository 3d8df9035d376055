/*
 * Keeps the chart's colours as packed integers, each with a flag telling whether it is handed out
 * to new entries. SetFile remembers the path and loads the list; NextColour then walks the flagged
 * colours in turn, with m_Next carrying the position between calls. Toggle changes flags in memory
 * only, and Accept writes them to the remembered path once at least one is set. Problems are
 * reported through the message callback, if one was given.
 */
#include "chart/viewer/chart_colors.h"

#include "platform/fs/regular_file.h"

#include "chart/viewer/file_replace.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace KorvexChart {

ChartColorList::ChartColorList(std::function<void(const std::string&)> message)
    : m_Message(std::move(message)) {}

void ChartColorList::say(const std::string& text) const {
    if (m_Message) m_Message(text);
}

void ChartColorList::SetFile(const std::string& path) {
    // Remembered even when loading fails, so a later Write() still goes to this path.
    m_Path = path;
    Load(path);
}

void ChartColorList::Load(const std::string& path) {
    std::string text;
    // An unreadable file leaves the present colours as they are; a readable one without a valid
    // line leaves the list empty, because LoadText() clears it first.
    if (!VykPlatform::readWholeFile(path, text)) {
        say("SelectColorsListBox: Cannot read file: " + path);
        return;
    }
    if (LoadText(text) == 0) say("SelectColorsListBox: No colors were read from file: " + path);
}

int ChartColorList::LoadText(const std::string& text) {
    m_Colours.clear();
    // The old position has no meaning in a new list.
    m_Next = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Lines of at most 99 characters; a longer line is read in pieces.
        std::size_t end = text.find('\n', pos);
        std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        // The rest of a longer line is parsed as a line of its own: 120 characters become pieces
        // of 99 and 21.
        if (stop - pos > 99) stop = pos + 99;
        const std::string line = text.substr(pos, stop - pos);
        pos = stop;
        char flag = 0;
        int r = 0, g = 0, b = 0;
        // The first line that does not fit ends the reading, and the colours before it are kept. A
        // blank line or leading space ends it too, since %c does not skip white space.
        if (std::sscanf(line.c_str(), "%c %d %d %d", &flag, &r, &g, &b) != 4 || (flag != 'Y' && flag != 'N'))
            break;
        // Only the low byte of each number counts, so 256 becomes 0 and -1 becomes 255. The line
        // "Y 255 0 0" gives 0x0000FF plus the flag.
        std::uint32_t colour = (static_cast<std::uint32_t>(r) & 0xFF) | ((static_cast<std::uint32_t>(g) & 0xFF) << 8) |
                               ((static_cast<std::uint32_t>(b) & 0xFF) << 16);
        if (flag == 'Y') colour |= kHandedOut;
        m_Colours.push_back(colour);
    }
    return static_cast<int>(m_Colours.size());
}

std::string ChartColorList::Text() const {
    std::string text;
    for (std::uint32_t c : m_Colours) {
        char line[64];
        // The layout is the one LoadText() reads: %d skips the tabs and padding, so a written list
        // loads back with the same colours and flags.
        std::snprintf(line, sizeof line, "%c\t%3d\t%3d\t%3d\n", (c & kHandedOut) ? 'Y' : 'N',
                      static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
        text += line;
    }
    return text;
}

bool ChartColorList::Write() {
    // Written in place, a full disk cut the list short and the colours after the cut were lost.
    const std::string why = ReplaceWholeFile(m_Path, Text());
    if (!why.empty()) {
        say("SelectColorsListBox: Cannot create file: " + NotWrittenText(m_Path, why));
        return false;
    }
    return true;
}

// Round robin over the enabled colours. With entries on, off, on and m_Next at 0, the calls return
// entry 0, entry 2, then entry 0 again. The result 0 for a list with nothing enabled is also the
// value of black.
std::uint32_t ChartColorList::NextColour() {
    if (CountEnabled() == 0) return 0;
    const int n = static_cast<int>(m_Colours.size());
    // Brings the index back into range before it is used in the modulo walk.
    if (m_Next < 0 || m_Next >= n) m_Next = 0;
    for (int tried = 0; tried < n; ++tried) {
        const int i = (m_Next + tried) % n;
        if (m_Colours[static_cast<std::size_t>(i)] & kHandedOut) {
            m_Next = (i + 1) % n;
            // The mask removes the flag, so callers get a plain colour.
            return m_Colours[static_cast<std::size_t>(i)] & kColourBits;
        }
    }
    return 0;
}

int ChartColorList::CountEnabled() const {
    int count = 0;
    for (std::uint32_t c : m_Colours)
        if (c & kHandedOut) ++count;
    return count;
}

void ChartColorList::Toggle(int i) {
    if (i < 0 || i >= static_cast<int>(m_Colours.size())) return;
    // Flips the flag alone and leaves the colour bits, so toggling twice restores the entry.
    m_Colours[static_cast<std::size_t>(i)] ^= kHandedOut;
}

bool ChartColorList::Accept() {
    if (CountEnabled() == 0) {
        say("You must enable at least one color !");
        return false;
    }
    Write();
    return true;
}

} // namespace KorvexChart

#pragma once
// QuickGraphs: named sets of charted channels with their colours, one text file each in the
// folder "QGraphs" beside the program, one line per channel: "'%s',\t(%d,%d,%d)\n" (the name in
// single quotation marks, then red, green and blue). Reading skips lines that do not give all
// four fields; blanks may stand for the tab. And the PLAY toggle's ticks.
//
// [x] reading and writing the files; names at most 99 characters, lines at most 199
// [x] a set's name typed by the user must be one plain file name: no folder, "..", or drive
// [x] PLAY: every 100 ms alternately clears the charted channels and loads the set "PLAY";
//     every 51st tick recompiles the chart instead

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace KorvexChart {

struct QuickGraphEntry {
    std::string m_Channel;
    std::uint32_t m_Colour = 0;  // 0x00BBGGRR
};

// The entries of a QuickGraph text in file order.
std::vector<QuickGraphEntry> ParseQuickGraph(const std::string& text);
std::string QuickGraphText(const std::vector<QuickGraphEntry>& entries);

// folder/QGraphs/name.qgr; "" when the name is not one plain file name.
std::string QuickGraphPath(const std::string& programFolder, const std::string& name);
// Empties the list and reads the file into it (a missing file leaves it empty); false when the
// file does not open.
bool ReadQuickGraphList(const std::string& path, std::vector<QuickGraphEntry>& list);
// Replaces the file with the entries (through a temporary: a failure leaves the old set whole);
// false, with the system's cause in why, when it cannot be written.
bool WriteQuickGraph(const std::string& path, const std::vector<QuickGraphEntry>& entries, std::string* why = nullptr);

// The PLAY toggle: the caller runs a 100 ms timer while Running() and calls Tick on each.
class PlayToggle {
public:
    enum class Step { Recompile, LoadPlay, ClearCharted };
    static constexpr int kPeriodMs = 100;
    static constexpr int kRecompileAfter = 50;

    // On when off, off when on; the tick count starts again either way.
    void Toggle() {
        m_Ticks = 0;
        m_Running = !m_Running;
    }
    bool Running() const { return m_Running; }
    Step Tick();

private:
    bool m_Running = false;
    bool m_Phase = false;
    int m_Ticks = 0;
};

} // namespace KorvexChart

#pragma once
// The screen size sequence: up to eight presets of the channel and chart panes' shares of the
// main window's height (the log pane takes the rest), stepped through by "Organize Panes" and
// edited row by row in "Edit Screen Size Sequence". The object is also the sequence's store.
//
// [x] settings section "ScreenSequence", values "Enabled_i", "Channels_i", "Chart_i" ("%u");
//     reading stops at the first missing or empty value; fewer than 8 of any gives the defaults
//     50/50, 0/50, 50/0, 30/30 for presets 0-3
// [x] share edits clamped to 0..100, the other share lowered so the two never pass 100
// [x] at least one preset enabled: preset 0 is enabled again, its check box checked with it
//     (a cleared box over an enabled preset would be toggled off by the next click)

#include "chart/tagpages/settings_store.h"

#include <array>
#include <string>

namespace KorvexChart {

class ScreenSequence {
public:
    enum : int { kPresets = 8 };

    explicit ScreenSequence(Pellam::SettingsStore& store);

    // Moves to the next enabled preset; the number of presets tried before it (8 for none).
    int NextPreset();
    int Current() const { return m_Current; }
    int ChannelShare() const { return m_Channels[static_cast<std::size_t>(m_Current)]; }
    int ChartShare() const { return m_Chart[static_cast<std::size_t>(m_Current)]; }

    // What a row of the dialog shows.
    struct Row {
        bool m_Checked = false;     // the check box
        bool m_EditsEnabled = false;
        int m_Channels = 0;
        int m_Chart = 0;
        int m_Log = 0;
    };
    // Dialog start: the rows from the stored sequence, then the at-least-one rule.
    void BeginEdit();
    const Row& RowAt(int i) const { return m_Rows[static_cast<std::size_t>(i)]; }

    // A typed share (any integer text); returns the text the edit shows afterwards.
    std::string EditChannels(int row, const std::string& typed);
    std::string EditChart(int row, const std::string& typed);
    void ToggleEnabled(int row);
    // OK: stores every preset.
    void Save();

    bool Enabled(int i) const { return m_Enabled[static_cast<std::size_t>(i)] != 0; }
    int Channels(int i) const { return m_Channels[static_cast<std::size_t>(i)]; }
    int Chart(int i) const { return m_Chart[static_cast<std::size_t>(i)]; }

private:
    std::string edit(int row, const std::string& typed, bool channels);
    void atLeastOne();
    void refreshRow(int row);

    Pellam::SettingsStore& m_Store;
    std::array<unsigned char, kPresets> m_Enabled{};
    std::array<unsigned char, kPresets> m_Channels{};
    std::array<unsigned char, kPresets> m_Chart{};
    int m_Current = 0;
    std::array<Row, kPresets> m_Rows{};
};

} // namespace KorvexChart

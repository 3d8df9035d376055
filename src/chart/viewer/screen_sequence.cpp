/*
 * Keeps the presets in three parallel arrays and mirrors them in m_Rows for the dialog. The
 * constructor loads the arrays from the settings or falls back on defaults. Edits change the
 * arrays at once and refreshRow carries them to the row, while only Save writes them back to the
 * settings.
 */
#include "chart/viewer/screen_sequence.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace KorvexChart {

namespace {

const char* const kSection = "ScreenSequence";

// Values from index 0 upward until one is missing, empty or not a number; the count read.
int loadArray(Pellam::SettingsStore& store, const char* prefix,
              std::array<unsigned char, ScreenSequence::kPresets>& out) {
    int count = 0;
    for (int i = 0; i < ScreenSequence::kPresets; ++i) {
        std::string text;
        if (!store.Read(kSection, prefix + std::to_string(i), text) || text.empty()) break;
        char* end = nullptr;
        errno = 0;
        const unsigned long v = std::strtoul(text.c_str(), &end, 10);
        // strtoul leaves end at the start when it finds no number. Text after the digits is
        // ignored, so "50x" reads as 50.
        if (end == text.c_str()) break;
        out[static_cast<std::size_t>(i)] = static_cast<unsigned char>(v);
        ++count;
    }
    return count;
}

void saveArray(Pellam::SettingsStore& store, const char* prefix,
               const std::array<unsigned char, ScreenSequence::kPresets>& values) {
    for (int i = 0; i < ScreenSequence::kPresets; ++i)
        store.Write(kSection, prefix + std::to_string(i), std::to_string(values[static_cast<std::size_t>(i)]));
}

} // namespace

ScreenSequence::ScreenSequence(Pellam::SettingsStore& store) : m_Store(store) {
    const int enabled = loadArray(store, "Enabled_", m_Enabled);
    const int channels = loadArray(store, "Channels_", m_Channels);
    const int chart = loadArray(store, "Chart_", m_Chart);
    // One short array is enough to bring in the defaults. They overwrite presets 0 to 3 only; the
    // others keep what was loaded, or zero.
    if (enabled < kPresets || channels < kPresets || chart < kPresets) {
        const unsigned char defaults[4][2] = {{50, 50}, {0, 50}, {50, 0}, {30, 30}};
        for (std::size_t i = 0; i < 4; ++i) {
            m_Enabled[i] = 1;
            m_Channels[i] = defaults[i][0];
            m_Chart[i] = defaults[i][1];
        }
    }
    // Also applies the at-least-one rule, so settings with every preset disabled still leave
    // preset 0 enabled.
    BeginEdit();
}

// The search begins after the current preset and wraps round. If only the current one is enabled
// it is found again last, with 7 returned; if none is, eight steps bring m_Current back to where
// it was.
int ScreenSequence::NextPreset() {
    int tried = 0;
    for (; tried < kPresets; ++tried) {
        m_Current = (m_Current + 1) % kPresets;
        if (Enabled(m_Current)) break;
    }
    return tried;
}

// Leaves m_Checked alone; a caller that changes the enabled state must set it as well.
void ScreenSequence::refreshRow(int row) {
    Row& r = m_Rows[static_cast<std::size_t>(row)];
    r.m_EditsEnabled = Enabled(row);
    r.m_Channels = Channels(row);
    r.m_Chart = Chart(row);
    r.m_Log = 100 - r.m_Channels - r.m_Chart;
}

void ScreenSequence::BeginEdit() {
    for (int i = 0; i < kPresets; ++i) {
        m_Rows[static_cast<std::size_t>(i)].m_Checked = Enabled(i);
        refreshRow(i);
    }
    atLeastOne();
}

void ScreenSequence::atLeastOne() {
    for (int i = 0; i < kPresets; ++i)
        if (Enabled(i)) return;
    m_Enabled[0] = 1;
    m_Rows[0].m_Checked = true;
    refreshRow(0);
}

// With shares of 50 and 50, typing "70" stores 70 and lowers the other to 30; typing "150" stores
// 100 and 0 and returns "100". Lowering a share never raises the other, so the log pane gains the
// difference.
std::string ScreenSequence::edit(int row, const std::string& typed, bool channels) {
    if (row < 0 || row >= kPresets) return typed;
    const std::size_t r = static_cast<std::size_t>(row);
    char* end = nullptr;
    long long v = std::strtoll(typed.c_str(), &end, 10);
    const long long clamped = std::clamp(v, 0LL, 100LL);
    auto& own = channels ? m_Channels : m_Chart;
    auto& other = channels ? m_Chart : m_Channels;
    own[r] = static_cast<unsigned char>(clamped);
    if (clamped + other[r] > 100) other[r] = static_cast<unsigned char>(100 - clamped);
    refreshRow(row);
    // The typed text comes back untouched unless it was clamped, so an emptied edit stays empty
    // while 0 is stored.
    return clamped != v ? std::to_string(clamped) : typed;
}

std::string ScreenSequence::EditChannels(int row, const std::string& typed) { return edit(row, typed, true); }
std::string ScreenSequence::EditChart(int row, const std::string& typed) { return edit(row, typed, false); }

void ScreenSequence::ToggleEnabled(int row) {
    if (row < 0 || row >= kPresets) return;
    const std::size_t r = static_cast<std::size_t>(row);
    m_Enabled[r] = m_Enabled[r] ? 0 : 1;
    m_Rows[r].m_Checked = m_Enabled[r] != 0;
    refreshRow(row);
    // Must follow the toggle: clearing the last enabled preset enables preset 0, and if that was
    // preset 0 itself, its box is checked again at once.
    atLeastOne();
}

void ScreenSequence::Save() {
    saveArray(m_Store, "Enabled_", m_Enabled);
    saveArray(m_Store, "Channels_", m_Channels);
    saveArray(m_Store, "Chart_", m_Chart);
}

} // namespace KorvexChart

// The screen size sequence: defaults, settings values, share editing, the at-least-one rule and
// stepping through enabled presets.
#include "chart/viewer/screen_sequence.h"

#include <gtest/gtest.h>

using namespace KorvexChart;

TEST(ScreenSequence, NewInstallationHasFourDefaultPresets) {
    Pellam::MemorySettingsStore store;
    ScreenSequence seq(store);
    const int expected[8][3] = {{50, 50, 0}, {0, 50, 50}, {50, 0, 50}, {30, 30, 40}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seq.Enabled(i), i < 4) << i;
        if (i >= 4) continue;
        EXPECT_EQ(seq.RowAt(i).m_Channels, expected[i][0]);
        EXPECT_EQ(seq.RowAt(i).m_Chart, expected[i][1]);
        EXPECT_EQ(seq.RowAt(i).m_Log, expected[i][2]);
    }
}

TEST(ScreenSequence, StoredValuesAreReadAndASavedSequenceReadsBack) {
    Pellam::MemorySettingsStore store;
    for (int i = 0; i < 8; ++i) {
        store.Write("ScreenSequence", "Enabled_" + std::to_string(i), i == 5 ? "1" : "0");
        store.Write("ScreenSequence", "Channels_" + std::to_string(i), std::to_string(i * 10));
        store.Write("ScreenSequence", "Chart_" + std::to_string(i), "20");
    }
    ScreenSequence seq(store);
    EXPECT_FALSE(seq.Enabled(0) && seq.Enabled(1));
    EXPECT_TRUE(seq.Enabled(5));
    EXPECT_EQ(seq.Channels(7), 70);
    // A gap at index 3 of one prefix brings the defaults back for presets 0-3.
    store.m_Values.erase({"ScreenSequence", "Chart_3"});
    ScreenSequence reset(store);
    EXPECT_EQ(reset.Channels(3), 30);
    EXPECT_EQ(reset.Chart(3), 30);
    EXPECT_EQ(reset.Channels(7), 70);
    reset.Save();
    EXPECT_EQ(store.m_Values.at({"ScreenSequence", "Chart_3"}), "30");
    EXPECT_EQ(store.m_Values.at({"ScreenSequence", "Enabled_0"}), "1");
}

TEST(ScreenSequence, ShareEditsClampAndLowerTheOtherShare) {
    Pellam::MemorySettingsStore store;
    ScreenSequence seq(store);
    seq.BeginEdit();
    EXPECT_EQ(seq.EditChannels(1, "80"), "80");  // chart 50 -> 20, log 0
    EXPECT_EQ(seq.RowAt(1).m_Chart, 20);
    EXPECT_EQ(seq.RowAt(1).m_Log, 0);
    EXPECT_EQ(seq.EditChart(2, "150"), "100");
    EXPECT_EQ(seq.RowAt(2).m_Channels, 0);
    EXPECT_EQ(seq.EditChannels(3, "-5"), "0");
    EXPECT_EQ(seq.RowAt(3).m_Log, 70);
}

// Unchecking every row re-enabled preset 0 but left its box cleared, so the next click on it
// disabled it again while the box showed it being switched on.
TEST(ScreenSequence, PresetZeroCheckBoxIsCheckedAgainWhenTheAtLeastOneRuleReEnablesIt) {
    Pellam::MemorySettingsStore store;
    ScreenSequence seq(store);
    seq.BeginEdit();
    for (int i = 0; i < 4; ++i) seq.ToggleEnabled(i);
    EXPECT_TRUE(seq.Enabled(0));
    EXPECT_TRUE(seq.RowAt(0).m_Checked);
    EXPECT_TRUE(seq.RowAt(0).m_EditsEnabled);
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(seq.Enabled(i));
}

TEST(ScreenSequence, NextPresetSkipsDisabledPresets) {
    Pellam::MemorySettingsStore store;
    ScreenSequence seq(store);
    seq.ToggleEnabled(1);
    seq.ToggleEnabled(2);
    EXPECT_EQ(seq.NextPreset(), 2);
    EXPECT_EQ(seq.Current(), 3);
    EXPECT_EQ(seq.NextPreset(), 4);
    EXPECT_EQ(seq.Current(), 0);
    EXPECT_EQ(seq.ChannelShare(), 50);
    EXPECT_EQ(seq.NextPreset(), 2);
    EXPECT_EQ(seq.Current(), 3);
}

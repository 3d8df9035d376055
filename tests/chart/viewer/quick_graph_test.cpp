// QuickGraph files and the PLAY toggle's ticks.
#include "chart/viewer/quick_graph.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace KorvexChart;

// Two lines laid out by hand: the name in quotes, a comma, a tab, then red, green and blue.
TEST(QuickGraph, WrittenLinesFieldByField) {
    const std::vector<QuickGraphEntry> entries = {{"EngineRPM", 0x0000FF}, {"Speed", 0x804020}};
    EXPECT_EQ(QuickGraphText(entries), "'EngineRPM',\t(255,0,0)\n'Speed',\t(32,64,128)\n");
}

// Blanks stand for the tab; lines without all four fields are skipped; numbers keep their low
// byte; a name longer than 99 characters or empty is refused.
TEST(QuickGraph, ReadingTable) {
    const std::string text = "'EngineRPM',\t(255,0,0)\n"
                             "'Speed',   (0, 125,255)\r\n"
                             "'Gear', (1,2)\n"
                             "Throttle, (1,2,3)\n"
                             "'', (1,2,3)\n"
                             "'" + std::string(100, 'x') + "', (1,2,3)\n"
                             "'Boost',(256,-1,7)\n";
    const std::vector<QuickGraphEntry> entries = ParseQuickGraph(text);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_Channel, "EngineRPM");
    EXPECT_EQ(entries[0].m_Colour, 0x0000FFu);
    EXPECT_EQ(entries[1].m_Channel, "Speed");
    EXPECT_EQ(entries[1].m_Colour, 0xFF7D00u);
    EXPECT_EQ(entries[2].m_Channel, "Boost");
    EXPECT_EQ(entries[2].m_Colour, 0x07FF00u);
}

// A typed set name is one file in the QuickGraph folder; a name that would leave it is refused.
TEST(QuickGraph, TypedNamesCannotLeaveTheFolder) {
    EXPECT_EQ(QuickGraphPath("/opt/k/", "PLAY"), "/opt/k/QGraphs/PLAY.qgr");
    for (const char* bad : {"../x", "a/b", "..", "", "/etc/passwd", "C:x"})
        EXPECT_EQ(QuickGraphPath("/opt/k/", bad), "") << bad;
    VykTelemetryTest::TempFolder folder;
    std::filesystem::create_directories(folder.path() + "/QGraphs");
    const std::string path = QuickGraphPath(folder.path(), "Set");
    ASSERT_TRUE(WriteQuickGraph(path, {{"Speed", 0x00FF00}}));
    std::vector<QuickGraphEntry> list = {{"old", 1}};
    ASSERT_TRUE(ReadQuickGraphList(path, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_Colour, 0x00FF00u);
    EXPECT_FALSE(ReadQuickGraphList(QuickGraphPath(folder.path(), "Absent"), list));
    EXPECT_TRUE(list.empty());
}

// PLAY: clear, load, clear, ... and every 51st tick a recompile; toggling off and on starts the
// count again but keeps the phase.
TEST(QuickGraph, PlayTicksAlternateAndRecompileEvery51st) {
    PlayToggle play;
    EXPECT_FALSE(play.Running());
    play.Toggle();
    EXPECT_TRUE(play.Running());
    EXPECT_EQ(play.Tick(), PlayToggle::Step::ClearCharted);
    EXPECT_EQ(play.Tick(), PlayToggle::Step::LoadPlay);
    for (int t = 3; t <= 50; ++t)
        play.Tick();
    EXPECT_EQ(play.Tick(), PlayToggle::Step::Recompile);
    EXPECT_EQ(play.Tick(), PlayToggle::Step::ClearCharted);
    play.Toggle();
    EXPECT_FALSE(play.Running());
}

// Text export of the charted data: header and row layout laid out by hand, the row times, the
// interval's range check.
#include "chart/viewer/ascii_export.h"
#include "chart/tagpages/process_launcher.h"
#include "support/file_size_limit.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace KorvexChart;

namespace {

AsciiExportSource twoChannels(double start, double end) {
    AsciiExportSource source;
    source.m_Names = {"RPM", "Speed"};
    source.m_Start = start;
    source.m_End = end;
    source.m_Value = [](int i, double t) {
        char b[32];
        std::snprintf(b, sizeof b, i == 0 ? "%.0f" : "%.2f", i == 0 ? t * 1000.0 : t * 3.0);
        return std::string(b);
    };
    return source;
}

int rows(const std::string& text) {
    int lines = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
    return lines - 1;
}

} // namespace

TEST(AsciiExport, CommaLayoutHeaderAndRowsFieldByField) {
    const std::string text = AsciiExportText(twoChannels(0.0, 2.0), {0.5, ','});
    const std::string expected =
        "Time, RPM,Speed,\r\n"
        "0.0000    , 0,0.00,\r\n"
        "0.5000    , 500,1.50,\r\n"
        "1.0000    , 1000,3.00,\r\n"
        "1.5000    , 1500,4.50,\r\n";
    EXPECT_EQ(text, expected);
}

TEST(AsciiExport, TabDelimiterStartsTheHeaderWithTabAndBlank) {
    const std::string text = AsciiExportText(twoChannels(0.0, 1.0), {0.5, '\t'});
    EXPECT_EQ(text.substr(0, 6), "Time\t ");
    EXPECT_NE(text.find("0.5000    \t 500\t1.50\t\r\n"), std::string::npos);
}

// Summing 0.1 twenty times gives 1.9999999999999998 < 2, which wrote a 21st row "2.0000".
TEST(AsciiExport, ExportTimesAreStartPlusKTimesIntervalSoNoExtraRowNearTheEnd) {
    const std::string text = AsciiExportText(twoChannels(0.0, 2.0), {0.1, ' '});
    EXPECT_EQ(rows(text), 20);
    EXPECT_EQ(text.find("2.0000"), std::string::npos);
    EXPECT_NE(text.find("1.9000"), std::string::npos);
}

TEST(AsciiExport, IntervalRangeIsInclusiveFromOneTenThousandthToTen) {
    struct Case { double interval; bool valid; } cases[] = {
        {0.0, false}, {20.0, false}, {0.0001, true}, {10.0, true}, {0.00009, false}, {-1.0, false}, {0.01, true}};
    for (const Case& c : cases) EXPECT_EQ(AsciiIntervalValid(c.interval), c.valid) << c.interval;
}

TEST(AsciiExport, EmptyPlotRangeIsZeroToFiftyAndFileIsWritten) {
    VykTelemetryTest::TempFolder folder;
    AsciiExportSource source;  // no entries: 0 .. 50
    const std::string path = folder.path() + "/dump";
    ASSERT_TRUE(WriteAsciiExport(path, source, {10.0, ','}));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Time, \r\n0.0000    , \r\n10.0000   , \r\n20.0000   , \r\n30.0000   , \r\n40.0000   , \r\n");
    EXPECT_FALSE(WriteAsciiExport(folder.path() + "/missing/dump", source, {10.0, ','}));
}

// The written file goes to the desktop's program as one argument, whatever characters its name
// holds (a shell would run "$(...)" or split at the blank); a name without extension, or a file
// that cannot be created, opens nothing.
TEST(AsciiExport, WrittenFileOpensByItsPathAsOneArgument) {
    VykTelemetryTest::TempFolder folder;
    KorvexChart::AsciiExportSource source;
    source.m_Names = {"Speed"};
    source.m_Value = [](int, double t) { return std::to_string(t); };
    source.m_End = 0.05;
    struct Case {
        std::string name;
        bool opened;
    } cases[] = {{"run 1;$(touch x).WRI", true}, {"plain", false}, {"dir.d/none", false}};
    std::filesystem::create_directories(folder.path() + "/dir.d");
    for (const Case& c : cases) {
        Pellam::RecordingLauncher launcher;
        const std::string path = folder.path() + "/" + c.name;
        EXPECT_TRUE(KorvexChart::SaveAsciiDataAndOpen(path, source, {0.01, ','}, launcher)) << c.name;
        EXPECT_TRUE(std::filesystem::exists(path));
        if (c.opened)
            EXPECT_EQ(launcher.m_Opened, std::vector<std::string>{path});
        else
            EXPECT_TRUE(launcher.m_Opened.empty()) << c.name;
    }
    Pellam::RecordingLauncher launcher;
    EXPECT_FALSE(KorvexChart::SaveAsciiDataAndOpen(folder.path() + "/absent/KVX.WRI", source, {0.01, ','}, launcher));
    EXPECT_TRUE(launcher.m_Opened.empty());
}

// Saving over an existing file on a full disk (a file-size limit here) keeps the old file whole
// and leaves no partial beside it; the failure says why. A save that fits replaces the file and
// keeps its permissions; a FIFO under the name is refused, not opened.
TEST(AsciiExport, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    VykTelemetryTest::TempFolder folder;
    const std::string path = folder.path() + "/KVX.WRI";
    const std::string old(20000, 'o');
    {
        std::ofstream out(path, std::ios::binary);
        out << old;
    }
    ::chmod(path.c_str(), 0640);
    const AsciiExportSource source = twoChannels(0.0, 50.0);  // 5000 rows, about 130 KB
    const int result = VykTest::runWithFileSizeLimit(16 * 1024, [&] {
        std::string why;
        return !WriteAsciiExport(path, source, {0.01, ','}, &why) && why == "File too large";
    });
    EXPECT_EQ(result, 1);
    auto contents = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(contents(path), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"KVX.WRI"});

    std::string why = "unset";
    ASSERT_TRUE(WriteAsciiExport(path, source, {0.01, ','}, &why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(contents(path), AsciiExportText(source, {0.01, ','}));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    const std::string fifo = folder.path() + "/pipe.WRI";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(WriteAsciiExport(fifo, source, {0.01, ','}, &why));
    EXPECT_EQ(why, "it is not a regular file");
}

// Every file the viewer writes whole, on a full disk and in a locked folder: a QuickGraph set
// saved over in place was cut from 9,600 to 4,096 bytes and its box named only the file.
#include "chart/viewer/chart_colors.h"
#include "chart/viewer/exclusion_list.h"
#include "chart/viewer/file_replace.h"
#include "chart/viewer/quick_graph.h"
#include "support/file_size_limit.h"
#include "support/locked_folder.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace KorvexChart;

namespace {

std::string viewerFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The old file: 800 colour lines of 12 bytes, 9,600 bytes, all switched on (the colour list
// reads it; to the other writers it is just the bytes to keep).
std::string oldColours() {
    std::string text;
    for (int i = 0; i < 800; ++i)
        text += "Y " + std::to_string(100 + i % 100) + " 10 20\n";
    return text;
}

// A writer replaces the file at path with more than 4 KiB of new content and gives what the
// user is told ("" after success).
struct ViewerWriter {
    const char* name;
    const char* file;
    std::function<std::string(const std::string& path)> write;
};

const ViewerWriter kViewerWriters[] = {
    {"QuickGraph set", "QGraphs/Set.qgr",
     [](const std::string& path) {
         std::vector<QuickGraphEntry> entries;
         for (int i = 0; i < 300; ++i)
             entries.push_back({"Channel" + std::to_string(i), 0x102030u});
         std::string why;
         return WriteQuickGraph(path, entries, &why) ? std::string() : NotWrittenText(path, why);
     }},
    {"colour list", "ChartColors.txt",
     [](const std::string& path) {
         std::string told;
         ChartColorList list([&told](const std::string& message) { told += message; });
         list.SetFile(path);
         list.Toggle(0);
         return list.Write() ? std::string() : told;
     }},
    {"key exclusion list", "Exclude.txt",
     [](const std::string& path) {
         ExclusionList list;
         for (int i = 0; i < 1000; ++i)
             list.Insert("Key" + std::to_string(i));
         std::string why;
         return list.Save(path, &why) ? std::string() : NotWrittenText(path, why);
     }},
};

} // namespace

// On a full disk (files may not grow past 4 KiB) and in a locked folder, each writer keeps the
// old file whole, leaves no temporary beside it and tells the file with the system's own cause;
// with room, the file is replaced.
TEST(ViewerWrites, AFailedWriteKeepsTheOldFileAndTellsTheFileAndTheCause) {
    enum class Way { kFullDisk, kLockedFolder, kRoom };
    for (const ViewerWriter& writer : kViewerWriters) {
        for (const Way way : {Way::kFullDisk, Way::kLockedFolder, Way::kRoom}) {
            SCOPED_TRACE(testing::Message() << writer.name << ", way " << int(way));
            VykTelemetryTest::TempFolder folder;
            const std::string path = folder / writer.file;
            const std::string folderOfFile = std::filesystem::path(path).parent_path().string();
            std::filesystem::create_directories(folderOfFile);
            const std::string old = oldColours();
            { std::ofstream(path, std::ios::binary) << old; }
            const std::string cause = std::strerror(way == Way::kFullDisk ? EFBIG : EACCES);
            const auto told = [&] {
                const std::string text = writer.write(path);
                return text.find(path) != std::string::npos && text.find(cause) != std::string::npos;
            };
            if (way == Way::kFullDisk) {
                EXPECT_EQ(VykTest::runWithFileSizeLimit(4096, told), 1);
            } else if (way == Way::kLockedFolder) {
                EXPECT_EQ(VykTest::runInLockedFolder(folderOfFile, told), 1);
            } else {
                EXPECT_EQ(writer.write(path), "");
            }
            const std::string now = viewerFileBytes(path);
            if (way == Way::kRoom)
                EXPECT_TRUE(now != old && now.size() > 4096) << now.size() << " bytes";
            else
                EXPECT_TRUE(now == old) << now.size() << " bytes left of " << old.size();
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folderOfFile))
                names.push_back(entry.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string>{std::filesystem::path(path).filename().string()});
        }
    }
}

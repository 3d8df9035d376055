// A set of files made durable together: the targets change only at Commit, each to its last
// written bytes, and a batch abandoned before it leaves every target as it was.
#include "platform/fs/durable_batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string text(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DurableBatch, TargetsChangeOnlyAtCommitToTheirLastBytes) {
    char pattern[] = "/tmp/vyk_batch_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    std::ofstream(folder / "a.kvx") << "old a";
    const auto write = [&](const char* name, const char* bytes) {
        std::ofstream(folder / name) << bytes;
        return (folder / name).string();
    };
    {
        VykPlatform::DurableBatch abandoned;
        abandoned.Add(write("a.kvx.tmp", "new a"), (folder / "a.kvx").string());
    }
    EXPECT_EQ(text(folder / "a.kvx"), "old a");
    EXPECT_FALSE(fs::exists(folder / "a.kvx.tmp"));

    VykPlatform::DurableBatch batch;
    batch.Add(write("a.kvx.tmp", "first a"), (folder / "a.kvx").string());
    batch.Add(write("b.kvx.tmp", "b"), (folder / "b.kvx").string());
    batch.Add(write("a.kvx.tmp", "second a"), (folder / "a.kvx").string());
    EXPECT_EQ(text(folder / "a.kvx"), "old a");
    EXPECT_FALSE(fs::exists(folder / "b.kvx"));
    EXPECT_TRUE(batch.Commit());
    EXPECT_TRUE(batch.Failed().empty());
    EXPECT_EQ(text(folder / "a.kvx"), "second a");
    EXPECT_EQ(text(folder / "b.kvx"), "b");
    EXPECT_FALSE(fs::exists(folder / "a.kvx.tmp"));

    // A temporary that vanished cannot take its name: reported, the target kept.
    batch.Add((folder / "gone.tmp").string(), (folder / "b.kvx").string());
    EXPECT_FALSE(batch.Commit());
    EXPECT_EQ(batch.Failed(), std::vector<std::string>{(folder / "b.kvx").string()});
    EXPECT_EQ(text(folder / "b.kvx"), "b");
    fs::remove_all(folder);
}

// Every target takes its name as the disk spells it, whatever case the batch was given, while
// the other files of the batch are renamed into the same folder.
TEST(DurableBatch, TargetsSpelledInAnotherCaseReplaceTheFilesOnDisk) {
    char pattern[] = "/tmp/vyk_batch_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    std::ofstream(folder / "Lap_L001.kvx") << "old 1";
    std::ofstream(folder / "Lap_L003.kvx") << "old 3";
    VykPlatform::DurableBatch batch;
    for (int lap = 0; lap < 5; ++lap) {
        const std::string name = "lap_l00" + std::to_string(lap) + ".KVX";
        std::ofstream(folder / (name + ".tmp")) << "new " << lap;
        batch.Add((folder / (name + ".tmp")).string(), (folder / name).string());
    }
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(text(folder / "Lap_L001.kvx"), "new 1");
    EXPECT_EQ(text(folder / "Lap_L003.kvx"), "new 3");
    EXPECT_EQ(text(folder / "lap_l002.KVX"), "new 2");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 5u);  // no second spelling of lap 1 or 3, no temporary left
    fs::remove_all(folder);
}

} // namespace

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

} // namespace

// Files named by other files: only regular files within the caller's size are read; a device,
// a FIFO without a writer, a folder or an oversized file is refused at once.
#include "platform/fs/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using VykPlatform::RegularFileResult;

TEST(RegularFile, OnlyRegularFilesWithinTheCapAreRead) {
    char pattern[] = "/tmp/vyk_regular_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    std::ofstream(folder / "run.kcg", std::ios::binary) << "0123456789";
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_directories(folder / "sub");

    struct Case {
        std::string name;
        long long cap;
        RegularFileResult expected;
    } cases[] = {
        {(folder / "run.kcg").string(), 10, RegularFileResult::kOk},
        {(folder / "run.kcg").string(), 9, RegularFileResult::kTooLarge},
        // Opening a FIFO with no writer would wait for good; reading /dev/zero would never end.
        {(folder / "pipe").string(), 1 << 20, RegularFileResult::kNotRegular},
        {"/dev/zero", 1 << 20, RegularFileResult::kNotRegular},
        {(folder / "sub").string(), 1 << 20, RegularFileResult::kNotRegular},
        {(folder / "missing.kcg").string(), 1 << 20, RegularFileResult::kMissing},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes{1, 2, 3};
        EXPECT_EQ(VykPlatform::readRegularFile(c.name, c.cap, bytes), c.expected) << c.name;
        EXPECT_EQ(bytes.size(), c.expected == RegularFileResult::kOk ? 10u : 0u) << c.name;
        RegularFileResult result = RegularFileResult::kOk;
        long long size = -1;
        std::FILE* stream = VykPlatform::openRegularFile(c.name, c.cap, &result, &size);
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(stream != nullptr, c.expected == RegularFileResult::kOk) << c.name;
        if (stream != nullptr) {
            EXPECT_EQ(size, 10);
            char text[16] = {};
            EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 10u);
            std::fclose(stream);
        }
    }
    EXPECT_STREQ(VykPlatform::describe(RegularFileResult::kNotRegular), "is not a regular file");
    fs::remove_all(folder);
}

// A file holding a secret is believed only when it is the user's alone: a mode that lets others
// read or write it, another owner, or a symbolic link in its place (which could point anywhere)
// is refused, while the same files read as usual under no rule.
TEST(RegularFile, ASecretsFileMustBeTheUsersAlone) {
    char pattern[] = "/tmp/vyk_private_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const auto file = [&](const char* name, mode_t mode) {
        std::ofstream(folder / name, std::ios::binary) << "id";
        EXPECT_EQ(::chmod((folder / name).c_str(), mode), 0);
        return (folder / name).string();
    };
    struct Case {
        std::string path;
        RegularFileResult expected;
    };
    std::vector<Case> cases = {
        {file("own", 0600), RegularFileResult::kOk},
        {file("group-readable", 0640), RegularFileResult::kNotPrivate},
        {file("others-writable", 0602), RegularFileResult::kNotPrivate},
        {(folder / "missing").string(), RegularFileResult::kMissing},
    };
    fs::create_symlink(folder / "own", folder / "link");
    cases.push_back({(folder / "link").string(), RegularFileResult::kMissing});
    // Another owner can be given only by the superuser.
    const std::string foreign = file("foreign", 0600);
    if (::chown(foreign.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) == 0)
        cases.push_back({foreign, RegularFileResult::kNotPrivate});
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes{1};
        EXPECT_EQ(VykPlatform::readNativeRegularFile(c.path, 64, bytes, VykPlatform::RegularFileRule::kPrivate),
                  c.expected)
            << c.path;
        EXPECT_EQ(bytes.size(), c.expected == RegularFileResult::kOk ? 2u : 0u) << c.path;
        if (c.expected != RegularFileResult::kMissing || fs::is_symlink(c.path))
            EXPECT_EQ(VykPlatform::readNativeRegularFile(c.path, 64, bytes, VykPlatform::RegularFileRule::kAny),
                      RegularFileResult::kOk)
                << c.path;
    }
    fs::remove_all(folder);
}

} // namespace

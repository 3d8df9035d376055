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

} // namespace

// Files named by other files: only regular files within the caller's size are read; a device,
// a FIFO without a writer, a folder or an oversized file is refused at once.
#include "platform/fs/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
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

namespace {

// The one safe open of every file read, written in place or appended, in each mode: whatever
// stands at the name other than a regular file (a FIFO, which would hold the open for good, a
// folder, a device, a link leading nowhere) is refused at once with what it is and told to the
// program's listener; a link is followed to read, never to write or append, so nothing it names
// (outside the game, or a file of the player's inside it) is emptied or lengthened.
std::vector<std::pair<std::string, std::string>> g_Refusals;
void keepRefusal(const std::string& path, const std::string& why) { g_Refusals.emplace_back(path, why); }

std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SafeOpen, OnlyARegularFileIsOpenedAndNoLinkWritesOutsideTheGame) {
    char pattern[] = "/tmp/vyk_safe_open_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path top = pattern;
    const fs::path game = top / "run";
    const fs::path outside = top / "elsewhere";
    fs::create_directories(game / "logs");
    fs::create_directories(outside);
    std::ofstream(game / "Points.txt", std::ios::binary) << "points";
    std::ofstream(outside / "precious.txt", std::ios::binary) << "precious";
    ASSERT_EQ(::mkfifo((game / "logs" / "TimeSlip.txt").c_str(), 0600), 0);
    fs::create_directories(game / "logs" / "errors.txt");
    fs::create_symlink(outside / "precious.txt", game / "logs" / "exceptions.txt");
    fs::create_symlink(game / "Points.txt", game / "logs" / "points-link.txt");
    fs::create_symlink(game / "nothing.txt", game / "logs" / "dangling.txt");
    fs::create_symlink("/dev/null", game / "logs" / "device.txt");
    const fs::path previous = fs::current_path();
    fs::current_path(game);
    VykPlatform::setRefusedOpenListener(&keepRefusal);

    const std::string fifo = "is a FIFO, not a regular file";
    const std::string folder = "is a folder, not a regular file";
    const std::string device = "is a device, not a regular file";
    const std::string link = "is a symbolic link (nothing is written through it)";
    const std::string nowhere = "is a link that leads nowhere (not followed)";
    struct Case {
        std::string name;
        const char* mode;
        std::string refusal;  // "" when opened
    } cases[] = {
        {"logs/TimeSlip.txt", "r", fifo},    {"logs/TimeSlip.txt", "ab", fifo},     {"logs/TimeSlip.txt", "w", fifo},
        {"logs/TimeSlip.txt", "r+b", fifo},  {"logs/errors.txt", "a", folder},      {"logs/errors.txt", "rb", folder},
        {"logs/exceptions.txt", "a", link},  {"logs/exceptions.txt", "wb", link},   {"logs/exceptions.txt", "w+b", link},
        {"logs/exceptions.txt", "rb", ""},   {"logs/points-link.txt", "a", link},   {"logs/points-link.txt", "w", link},
        {"logs/points-link.txt", "r", ""},   {"logs/dangling.txt", "w", link},      {"logs/dangling.txt", "r", nowhere},
        {"logs/device.txt", "r", device},    {"logs/device.txt", "a", link},        {"Points.txt", "r", ""},
    };
    for (const Case& c : cases) {
        g_Refusals.clear();
        std::string why;
        bool refused = false;
        std::FILE* stream = VykPlatform::openSafeStream(c.name, c.mode, &why, &refused);
        EXPECT_EQ(stream != nullptr, c.refusal.empty()) << c.name << " " << c.mode;
        EXPECT_EQ(refused, !c.refusal.empty()) << c.name << " " << c.mode;
        if (stream != nullptr)
            std::fclose(stream);
        if (c.refusal.empty()) {
            EXPECT_TRUE(g_Refusals.empty()) << c.name << " " << c.mode;
            continue;
        }
        EXPECT_EQ(why, c.refusal) << c.name << " " << c.mode;
        ASSERT_EQ(g_Refusals.size(), 1u) << c.name << " " << c.mode;
        EXPECT_EQ(g_Refusals[0].first, c.name);
        EXPECT_EQ(g_Refusals[0].second, c.refusal);
    }

    // An append reaches the regular file and a write empties it only once it is known to be
    // one; a missing file is made, and a missing file to read is no refusal.
    std::FILE* append = VykPlatform::openSafeStream("Points.txt", "at");
    ASSERT_NE(append, nullptr);
    std::fputs(" more", append);
    std::fclose(append);
    EXPECT_EQ(textOf(game / "Points.txt"), "points more");
    std::FILE* fresh = VykPlatform::openSafeStream("logs/new.txt", "w");
    ASSERT_NE(fresh, nullptr);
    std::fclose(fresh);
    EXPECT_TRUE(fs::is_regular_file(game / "logs" / "new.txt"));
    g_Refusals.clear();
    std::string why;
    bool refused = true;
    EXPECT_EQ(VykPlatform::openSafeStream("logs/missing.txt", "r", &why, &refused), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(why, std::strerror(ENOENT));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(g_Refusals.empty()) << "a missing file is no refusal";

    EXPECT_EQ(textOf(game / "Points.txt"), "points more") << "nothing written through a link";
    EXPECT_EQ(textOf(outside / "precious.txt"), "precious") << "nothing outside the game changed";
    EXPECT_TRUE(fs::is_fifo(game / "logs" / "TimeSlip.txt"));
    EXPECT_TRUE(fs::is_directory(game / "logs" / "errors.txt"));
    VykPlatform::setRefusedOpenListener(nullptr);
    fs::current_path(previous);
    fs::remove_all(top);
}

} // namespace

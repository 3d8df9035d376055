/*
 * Checks where openLogFile puts a log and what it does to a file already there. The name is
 * resolved against the working folder, so the fixture moves the process into a new temporary
 * folder and each test lays out its own log folder before the call. The results are then read back
 * from disk.
 */
#include "dynamics/core/dynamics_log.h"
#include "platform/fs/file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Runs the test in a fresh working folder and restores the previous one afterwards.
class DynamicsLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/dynlogXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        // Leave the folder before deleting it; otherwise the process would stay in a removed
        // directory and the next SetUp could not read its current path.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    static std::string readAll(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
    std::filesystem::path previous;
};

} // namespace

TEST_F(DynamicsLogTest, LogsAndCapitalisedLogsAreOneFolder) {
    std::filesystem::create_directory(folder / "Logs");
    std::FILE* file = VykDynamics::openLogFile("beamcrossings.txt");
    ASSERT_NE(file, nullptr);
    std::fputs("line\n", file);
    // Closing flushes the buffered text, which the read below depends on.
    std::fclose(file);
    EXPECT_EQ(readAll(folder / "Logs" / "beamcrossings.txt"), "line\n");
}

TEST_F(DynamicsLogTest, OpeningTruncatesAnEarlierLog) {
    std::filesystem::create_directory(folder / "logs");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the log is opened.
    std::ofstream(folder / "logs" / "dump.gnu") << "old contents\n";
    std::FILE* file = VykDynamics::openLogFile("dump.gnu");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(readAll(folder / "logs" / "dump.gnu"), "");
}

TEST_F(DynamicsLogTest, LogNamedByALinkIsRefusedAndItsTargetKept) {
    std::filesystem::create_directory(folder / "logs");
    std::ofstream(folder / "precious.txt") << "keep me\n";
    std::filesystem::create_symlink(folder / "precious.txt", folder / "logs" / "beamcrossings.txt");
    EXPECT_EQ(VykDynamics::openLogFile("beamcrossings.txt"), nullptr);
    // The refusal has to come before any truncation through the link, or this file would be empty.
    EXPECT_EQ(readAll(folder / "precious.txt"), "keep me\n");
}

// Child processes: own working folder, verbatim arguments, bounded waits, and closing with
// SIGTERM then SIGKILL only while the child is ours and unreaped.
#include "platform/process/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using VykPlatform::ChildProcess;

namespace {

std::string probe() { return std::string(PROBE_PATH); }

struct ProbeFolder {
    ProbeFolder() {
        char pattern[] = "/tmp/vyk_child_test_XXXXXX";
        path = mkdtemp(pattern);
        setenv("VYK_PROBE_OUT", "probe.out", 1);  // relative: lands in the child's folder
    }
    ~ProbeFolder() {
        unsetenv("VYK_PROBE_OUT");
        unsetenv("VYK_PROBE_SLEEP_MS");
        std::filesystem::remove_all(path);
    }
    std::string read() const {
        std::ifstream file(path + "/probe.out");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string path;
};

// Counts the fake time waited; each call also yields a little real time.
struct FakeSleeper {
    int total = 0;
    ChildProcess::Sleeper function() {
        return [this](int milliseconds) {
            total += milliseconds;
            ChildProcess::realSleep(1);
        };
    }
};

} // namespace

TEST(ChildProcess, RunsInItsOwnFolderWithVerbatimArguments) {
    ProbeFolder folder;
    const std::string before = std::filesystem::current_path();
    ChildProcess child;
    ASSERT_TRUE(child.start(probe(), {"probe", "two words", "$(id); rm -rf x", "\"quoted\"", ""}, folder.path));
    EXPECT_EQ(child.waitForExit(), 5);  // the probe exits with its argument count
    EXPECT_EQ(folder.read(), "probe\ntwo words\n$(id); rm -rf x\n\"quoted\"\n\n");
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_FALSE(child.isHeld());
    EXPECT_EQ(child.getExitCode(), 5);
}

TEST(ChildProcess, RefusesRelativePathsAndMissingFolders) {
    ProbeFolder folder;
    ChildProcess child;
    EXPECT_FALSE(child.start("argument_probe", {"p"}, folder.path));
    EXPECT_FALSE(child.start(probe(), {"p"}, "relative/folder"));
    EXPECT_FALSE(child.start(probe(), {"p"}, folder.path + "/missing"));
    EXPECT_FALSE(child.start(folder.path + "/no-such-program", {"p"}, folder.path));
    EXPECT_FALSE(child.isHeld());
    EXPECT_EQ(child.waitForExit(), -1);
}

TEST(ChildProcess, PollAndBoundedWait) {
    ProbeFolder folder;
    setenv("VYK_PROBE_SLEEP_MS", "30000", 1);
    ChildProcess child;
    ASSERT_TRUE(child.start(probe(), {"p"}, folder.path));
    FakeSleeper sleeper;
    EXPECT_FALSE(child.waitForEnd(0, sleeper.function()));
    EXPECT_FALSE(child.waitForEnd(50, sleeper.function()));
    EXPECT_EQ(sleeper.total, 50);
    EXPECT_TRUE(child.isHeld());
    EXPECT_TRUE(child.terminate(5000, sleeper.function()));  // the probe ends on SIGTERM
    EXPECT_EQ(child.getExitCode(), 128 + SIGTERM);
    EXPECT_FALSE(child.isHeld());
}

// Once reaped, the id may belong to another process: nothing is signalled any more.
TEST(ChildProcess, ReapedChildIsNeverSignalled) {
    ProbeFolder folder;
    ChildProcess child;
    ASSERT_TRUE(child.start(probe(), {"p"}, folder.path));
    const pid_t id = child.getId();
    EXPECT_EQ(child.waitForExit(), 1);
    EXPECT_EQ(child.getId(), -1);
    FakeSleeper sleeper;
    EXPECT_TRUE(child.terminate(5000, sleeper.function()));
    EXPECT_EQ(sleeper.total, 0);
    EXPECT_NE(id, -1);
    ChildProcess none;
    EXPECT_TRUE(none.terminate(5000, sleeper.function()));
    EXPECT_TRUE(none.waitForEnd(1000, sleeper.function()));
    EXPECT_EQ(sleeper.total, 0);
}

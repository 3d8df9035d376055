/*
 * Checks that a named instance lock admits one holder at a time, and that programs start by
 * absolute path with their arguments untouched. The lock tests share a fixture that points
 * XDG_RUNTIME_DIR at a fresh folder and restores the variable afterwards. Where a child is needed,
 * the probe program runs: its exit code is its argument count, and it obeys VYK_PROBE_ variables
 * set just before the start.
 */
#include "platform/process/instance_lock.h"
#include "platform/process/process_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using VykPlatform::InstanceLock;

namespace {

// A private temporary folder named as XDG_RUNTIME_DIR for the test's life.
class RuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vyk_process_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _folder = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        _hadOld = old != nullptr;
        // Copied before the setenv below, which may invalidate the pointer getenv returned.
        if (_hadOld)
            _old = old;
        setenv("XDG_RUNTIME_DIR", _folder.c_str(), 1);
    }
    void TearDown() override {
        if (_hadOld)
            setenv("XDG_RUNTIME_DIR", _old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::system(("rm -rf '" + _folder + "'").c_str());
    }
    std::string _folder;
    std::string _old;
    // Tells an unset variable from an empty one, so TearDown restores the right state.
    bool _hadOld = false;
};

std::string probePath() { return std::string(PROBE_PATH); }

std::string readAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST_F(RuntimeFolder, SecondHolderOfTheNameIsRefusedUntilTheFirstLetsGo) {
    InstanceLock first;
    InstanceLock second;
    EXPECT_EQ(first.acquire("VORNX"), InstanceLock::Result::Acquired);
    // Both locks live in this one process, so the refusal must hold between objects, not only
    // between processes.
    EXPECT_EQ(second.acquire("VORNX"), InstanceLock::Result::AlreadyRunning);
    EXPECT_EQ(second.acquire("OTHER"), InstanceLock::Result::Acquired);
    first.release();
    EXPECT_EQ(second.acquire("VORNX"), InstanceLock::Result::Acquired);
    EXPECT_EQ(InstanceLock::lockFolder(), _folder);
}

TEST_F(RuntimeFolder, LockFileLinkIsNotFollowed) {
    const std::string target = _folder + "/elsewhere";
    // The link dangles: an open that followed it would create the target, which the lstat below
    // would then find.
    ASSERT_EQ(symlink(target.c_str(), (_folder + "/VORNX.lock").c_str()), 0);
    InstanceLock lock;
    EXPECT_EQ(lock.acquire("VORNX"), InstanceLock::Result::Unavailable);
    struct stat info {};
    EXPECT_NE(lstat(target.c_str(), &info), 0) << "the link's target must not be created";
}

TEST_F(RuntimeFolder, NameCannotLeaveTheLockFolder) {
    InstanceLock lock;
    for (const char* name : {"../VORNX", "a/b", "", ".."})
        EXPECT_EQ(lock.acquire(name), InstanceLock::Result::Unavailable) << name;
}

TEST_F(RuntimeFolder, SharedRuntimeFolderIsNotUsed) {
    // mkdtemp made the folder for its owner alone; mode 0777 lets other users write to it, so the
    // lock folder becomes one named after the effective user id.
    ASSERT_EQ(chmod(_folder.c_str(), 0777), 0);
    EXPECT_EQ(InstanceLock::lockFolder(), "/tmp/velthar-" + std::to_string(geteuid()));
}

TEST_F(RuntimeFolder, StartedProgramDoesNotInheritTheLock) {
    InstanceLock lock;
    ASSERT_EQ(lock.acquire("VORNX"), InstanceLock::Result::Acquired);
    // The probe must outlive the second acquire: while it sleeps, an inherited lock descriptor
    // would keep the lock held after the release.
    setenv("VYK_PROBE_SLEEP_MS", "800", 1);
    const pid_t child = VykPlatform::startProcess(probePath(), {probePath()});
    unsetenv("VYK_PROBE_SLEEP_MS");
    ASSERT_GT(child, 0);
    lock.release();
    InstanceLock again;
    EXPECT_EQ(again.acquire("VORNX"), InstanceLock::Result::Acquired) << "the child kept the lock";
    EXPECT_EQ(VykPlatform::waitForProcess(child), 1);
}

TEST(ProcessStart, ArgumentsArriveVerbatimWithoutAShell) {
    const std::string out = "/tmp/vyk_probe_out_" + std::to_string(getpid());
    setenv("VYK_PROBE_OUT", out.c_str(), 1);
    const pid_t child = VykPlatform::startProcess(probePath(), {"name", "two words", "$(id); rm -rf x", ""});
    unsetenv("VYK_PROBE_OUT");
    ASSERT_GT(child, 0);
    // The empty fourth argument counts too and gives the blank last line of the output.
    EXPECT_EQ(VykPlatform::waitForProcess(child), 4);
    EXPECT_EQ(readAll(out), "name\ntwo words\n$(id); rm -rf x\n\n");
    unlink(out.c_str());
}

TEST(ProcessStart, RelativeOrMissingProgramIsNotStarted) {
    EXPECT_EQ(VykPlatform::startProcess("argument_probe", {"argument_probe"}), -1);
    EXPECT_EQ(VykPlatform::startProcess("./argument_probe", {"x"}), -1);
    // An absolute path that cannot be run also gives -1, not the id of a child that then fails.
    EXPECT_EQ(VykPlatform::startProcess("/nonexistent/quibb", {"quibb"}), -1);
}

TEST(ProcessStart, ProgramPathIsThisTestsFile) {
    const std::string path = VykPlatform::getProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "platform_process_tests");
    EXPECT_EQ(VykPlatform::getProgramFolder() + "platform_process_tests", path);
}

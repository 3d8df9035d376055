/*
 * Calls the program's WinMain inside the test process and checks its result, the exception log and
 * the clean-up around a run. Each test gets its own current folder, because Race.ini and logs are
 * looked up relative to it. To start an exception where the application would be made, a test
 * stores a thrower in s_throw and passes throwing as the makeApplication hook. An exception gives
 * -1 and a second instance -2; otherwise the run's own result comes back.
 */
#include "core/exception_log.h"
#include "support/trapping_divide.h"
#include "core/program_entry.h"
#include "fake_shell.h"
#include "platform/process/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using VykApplication::ProgramHooks;
using VykApplication::WinMain;
using VykTest::callLog;

namespace {

// Runs each test in a fresh temporary folder (with or without logs/), its own lock folder and
// no display, so that message boxes go to standard error.
class Entry : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vyk_entry_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _folder = pattern;
        // Has to be saved before the chdir, as TearDown uses it to find the way back.
        ASSERT_NE(getcwd(_previous, sizeof _previous), nullptr);
        ASSERT_EQ(chdir(_folder.c_str()), 0);
        mkdir((_folder + "/run").c_str(), 0700);
        // With its own lock folder a test cannot collide with a game that the same user has
        // running.
        setenv("XDG_RUNTIME_DIR", (_folder + "/run").c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("VELTHAR_SCRIPT");
        VykApplication::SubsystemFactory::setMaker(&VykTest::FakeFactory::make);
        callLog().clear();
        s_throw = nullptr;
    }
    void TearDown() override {
        // Leaves the folder before it is removed; later tests would otherwise start in a folder
        // that no longer exists.
        ASSERT_EQ(chdir(_previous), 0);
        std::system(("rm -rf '" + _folder + "'").c_str());
    }

    // Gives an empty text when the file does not exist.
    static std::string readLog() {
        std::ifstream file("logs/exceptions.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The name is a local array because argv takes writable characters, and the list ends with
    // null as it does for main.
    static int enter(ProgramHooks hooks) {
        char name[] = "velthar";
        char* argv[] = {name, nullptr};
        return WinMain(1, argv, hooks);
    }

    // s_throw must be set before this hook is used. A thrower that returns leads to the Error
    // below, since there is no application to give back.
    static VykApplication::Application* throwing(const std::string&, const std::string&) {
        s_throw();
        throw VykError::Error("the thrower returned", "Entry", "throwing");
    }

    // Static because the hook receives just the title and label and has no fixture to ask. As a
    // plain function pointer it takes only lambdas that capture nothing.
    static inline void (*s_throw)() = nullptr;
    std::string _folder;
    char _previous[4096];
};


} // namespace

TEST_F(Entry, NoRaceIniGivesTheDefaults) {
    const VykApplication::RaceSettings settings = VykApplication::readRaceSettings();
    EXPECT_EQ(settings.title, "Race");
    EXPECT_EQ(settings.icon, "Race.ico");
    EXPECT_EQ(settings.label, "RACE");
}

TEST_F(Entry, RaceIniInTheCurrentFolderIsRead) {
    // The icon is left out, so its default has to survive next to the two values that are read.
    // The CR before each line feed must not end up in a value.
    std::ofstream("Race.ini") << "[Race]\r\ntitle=Drag Night\r\nlabel=DN\r\n";
    const VykApplication::RaceSettings settings = VykApplication::readRaceSettings();
    EXPECT_EQ(settings.title, "Drag Night");
    EXPECT_EQ(settings.icon, "Race.ico");
    EXPECT_EQ(settings.label, "DN");
}

TEST_F(Entry, ErrorsReachingTheEntryAreLoggedAndGiveMinusOne) {
    // The entry does not make this folder, and without it no log would be written.
    mkdir("logs", 0700);
    struct Case { void (*thrower)(); const char* text; };
    // An Error is logged by its description and a C string by its text; a std::string, like any
    // other type here, gives just the general message.
    const Case cases[] = {
        {[] { throw VykError::Error("You must set the display to at least High Color (16 bit) to play this game in a window",
                                    "Win32Window", "resize"); },
         "Win32Window::resize: You must set the display to at least High Color (16 bit) to play this game in a window"},
        {[] { throw std::string("VykUi::UISubsystem::getSingletonPtr() -- Error: UISubsystem does not exist"); },
         "Unexpected exception!"},
        {[] { throw "a C string"; }, "a C string"},
        {[] { throw 42; }, "Unexpected exception!"},
    };
    std::string expected;
    for (const Case& c : cases) {
        s_throw = c.thrower;
        ProgramHooks hooks;
        hooks.makeApplication = &throwing;
        EXPECT_EQ(enter(hooks), -1) << c.text;
        // Entries are appended, so the expected text grows with each case: a heading line, the
        // message and a blank line.
        expected += std::string("Race v1.0 (Build 365) Dec  4 2003\n") + c.text + "\n\n";
    }
    EXPECT_EQ(readLog(), expected);
}

TEST_F(Entry, FaultReachingTheEntryIsLoggedWithItsReport) {
    mkdir("logs", 0700);
    // A real divide trap and not a C++ throw, so it reaches the log only if the fault is
    // translated on the way.
    s_throw = [] { VykTest::trappingDivide(3, 0); };
    ProgramHooks hooks;
    hooks.makeApplication = &throwing;
    EXPECT_EQ(enter(hooks), -1);
    const std::string log = readLog();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It stops at 0x because the address differs between builds and runs.
    EXPECT_EQ(log.rfind("Race v1.0 (Build 365) Dec  4 2003\nUnexpected exception!\nType: 0xC0000094 INT_DIVIDE_BY_ZERO\n"
                        "Address: 0x",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find("\nModule: "), std::string::npos);
}

TEST_F(Entry, WithoutALogsFolderNothingIsWritten) {
    s_throw = [] { throw VykError::Error("m", "C", "f"); };
    ProgramHooks hooks;
    hooks.makeApplication = &throwing;
    // The result stays -1, so a log that cannot be written does not hide the failure from the
    // caller.
    EXPECT_EQ(enter(hooks), -1);
    struct stat info {};
    EXPECT_NE(stat("logs", &info), 0) << "the folder must not be created";
}

TEST_F(Entry, SecondInstanceIsRefusedWithMinusTwo) {
    // Held until the test ends, playing the instance that is already running. The name has to be
    // the one the entry locks.
    VykPlatform::InstanceLock first;
    ASSERT_EQ(first.acquire("VORNX"), VykPlatform::InstanceLock::Result::Acquired);
    // The lock is tried before the application is made, so this must not run; if it does, the test
    // fails.
    s_throw = [] { FAIL() << "the application must not be made"; };
    ProgramHooks hooks;
    hooks.makeApplication = &throwing;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(enter(hooks), -2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Race: A version of the game is currently in use.  Request for multiple instance is denied.\n");
}

TEST_F(Entry, NormalRunGivesTheRunsResultAndCallsTheHooksInOrder) {
    ProgramHooks hooks;
    hooks.beforeApplication = [] { callLog().push_back("before"); };
    hooks.makeApplication = [](const std::string& title, const std::string& label) -> VykApplication::Application* {
        callLog().push_back("make " + title + " " + label);
        // The entry takes over the application: the test does not delete it, and the exists check
        // below shows that it is gone.
        auto* application = new VykTest::RecordingApplication();
        application->initResult = false;  // the run ends at once with 0
        return application;
    };
    hooks.releaseStaticHolders = [] { callLog().push_back("release holders"); };
    EXPECT_EQ(enter(hooks), 0);
    const std::vector<std::string>& log = callLog();
    // Protects the indexing below. The shell logs calls of its own between making and releasing,
    // so only the first two entries and the last are compared.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "before");
    EXPECT_EQ(log[1], "make Race RACE");
    EXPECT_EQ(log.back(), "release holders");
    EXPECT_FALSE(VykApplication::Application::exists());
    // The instance lock went with the entry.
    VykPlatform::InstanceLock again;
    EXPECT_EQ(again.acquire("VORNX"), VykPlatform::InstanceLock::Result::Acquired);
}

TEST_F(Entry, LogEntriesAreAppended) {
    mkdir("logs", 0700);
    ASSERT_TRUE(VykApplication::appendExceptionLogEntry(VykApplication::getExceptionLogPath(), "T", "one"));
    // Uses the literal path on purpose: both entries land in one file only if getExceptionLogPath
    // names the same one.
    ASSERT_TRUE(VykApplication::appendExceptionLogEntry("./logs/exceptions.txt", "T", "two"));
    EXPECT_EQ(readLog(), "T v1.0 (Build 365) Dec  4 2003\none\n\nT v1.0 (Build 365) Dec  4 2003\ntwo\n\n");
}

/*
 * Feeds window messages to an application shell and checks the results it returns, the state it
 * ends in and the calls it makes on the application and its subsystems. Those calls land in one
 * shared log, which the tests empty between steps so that a comparison covers the latest step
 * alone. Most tests call the window procedure directly, while those that run the whole program
 * post their messages to the pump first and then call run(). Timing tests move a fake clock by
 * hand, so no real waiting is involved.
 */
#include "core/time/master_clock.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "fake_shell.h"
#include "platform/window/os_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace VykPlatform;
using VykApplication::SubsystemFactory;
using VykTest::callLog;
using VykTest::FakeFactory;
using VykTest::RecordingApplication;

namespace {

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the environment must not reach the application built below.
        unsetenv("VELTHAR_SCRIPT");
        SubsystemFactory::setMaker(&FakeFactory::make);
        FakeFactory::soundFails = false;
        callLog().clear();
        application = std::make_unique<RecordingApplication>();
        // Drops whatever construction logged, so a test's first comparison starts from an empty
        // log.
        callLog().clear();
    }
    void TearDown() override {
        application.reset();
        // The flag is static and outlives the fixture, so a test that set it must not pass the
        // failure on.
        FakeFactory::soundFails = false;
    }

    // Bypasses the message pump: the message has been handled by the time this returns, and the
    // result is the window procedure's own.
    std::intptr_t send(unsigned id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
        return application->shell().windowProcedure({id, wParam, lParam});
    }
    // Copies the log and then empties it, so two calls in a row give the entries and then nothing.
    std::vector<std::string> takeLog() {
        std::vector<std::string> log = callLog();
        callLog().clear();
        return log;
    }

    std::unique_ptr<RecordingApplication> application;
};

using Log = std::vector<std::string>;

// Matches whole entries, not parts of them: "shutdownSound" does not count as "shutdown", which
// the failed-init test relies on.
bool contains(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

// Advances the fake time by one tick period each time the idle loop looks for sockets.
class TimeDriver : public SocketNotificationSource {
public:
    // A 60 Hz period is 16.67 ms, so 17 is the smallest whole number of milliseconds that makes a
    // tick due. No notification is added, so the pump gets no socket messages from here.
    void collect(std::vector<SocketNotification>&) override { VykTest::fakeTime().advanceMilliseconds(17); }
};

} // namespace

TEST_F(Shell, MinimiseDeactivatesAndReleasesRestoreReactivatesAndAcquires) {
    // Behaviour table: message -> calls on the application and the input devices.
    struct Row { unsigned id; std::uintptr_t wParam; Log expected; bool activeAfter; };
    // The rows share one shell and each starts in the state the previous row left, so their order
    // matters. "activate" and "deactivate" appear only when the state changes, while "acquire" and
    // "release" are repeated on every message: the second Minimised finds the shell inactive
    // already and logs "release" alone. In the Activate row with 1 << 16, the nonzero high word
    // marks a minimised window and outweighs the Active in the low word.
    const Row rows[] = {
        {WindowMessageId::Size, SizeKind::Restored, {"acquire", "activate"}, true},
        {WindowMessageId::Activate, ActivateKind::Active, {"acquire"}, true},  // only re-acquires
        {WindowMessageId::Size, SizeKind::Minimised, {"deactivate", "release"}, false},
        {WindowMessageId::Size, SizeKind::Minimised, {"release"}, false},
        {WindowMessageId::Activate, ActivateKind::Active | (1u << 16), {"release"}, false},  // minimised
        {WindowMessageId::ActivateApp, 1, {"acquire", "activate"}, true},
        {WindowMessageId::Size, SizeKind::MaxHide, {"deactivate", "release"}, false},
        {WindowMessageId::Size, SizeKind::Maximised, {"acquire", "activate"}, true},
        {WindowMessageId::Activate, ActivateKind::Inactive, {"deactivate", "release"}, false},
        {WindowMessageId::ActivateApp, 0, {"release"}, false},
    };
    int row = 0;
    for (const Row& r : rows) {
        EXPECT_EQ(send(r.id, r.wParam), 0) << row;
        EXPECT_EQ(takeLog(), r.expected) << "row " << row;
        EXPECT_EQ(application->shell().isActive(), r.activeAfter) << "row " << row;
        ++row;
    }
}

TEST_F(Shell, AltEnterTogglesFullScreenButAMenuCommandDoesNot) {
    send(WindowMessageId::Create);
    // The low word is the command and a high word of 1 marks an accelerator key; the same 32771
    // with a high word of 0 is a menu choice and is ignored below.
    send(WindowMessageId::Command, 32771u | (1u << 16));
    EXPECT_EQ(takeLog(), Log{"toggleFullScreen"});
    send(WindowMessageId::Command, 32771u);
    send(WindowMessageId::Command, 32772u | (1u << 16));
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(Shell, SocketMessageSplitsTheLongIntoEventAndError) {
    // The long holds the event in its low word and the error in its high word: 16 + 2 * 65536 =
    // 131088 must come apart as 16 and 2, next to socket 7 from wParam.
    send(WindowMessageId::Socket, 7, makeLong(16, 2));
    EXPECT_EQ(takeLog(), Log{"socket 7 16 2"});
}

TEST_F(Shell, RefusalsDependOnActiveAndFullScreen) {
    VykApplication::Win32ApplicationImplementation& shell = application->shell();
    VykApplication::Win32Window& window = *shell.getWindow();
    EXPECT_EQ(send(WindowMessageId::PowerBroadcast, PowerEvent::QuerySuspend), 0) << "inactive: not refused";
    EXPECT_EQ(send(WindowMessageId::SetCursor), 0);
    // System commands: the answer says whether the shell refused one (and with which result),
    // since a refused screen-saver command and a passed-on one both answer 0.
    struct Row { const char* state; unsigned command; bool refused; std::intptr_t result; };
    // Rows are grouped by state and must stay in this order, because the loop can only move
    // forward from inactive to active to full screen. The full-screen rows run on a shell that is
    // still active, which is why ScreenSave is refused there too.
    const Row rows[] = {
        {"inactive", SystemCommand::ScreenSave, false, 0},
        {"inactive", SystemCommand::MonitorPower, false, 0},
        {"inactive", SystemCommand::MoveWindow, false, 0},
        {"active", SystemCommand::ScreenSave, true, 0},
        {"active", SystemCommand::MonitorPower, true, 0},
        {"active", SystemCommand::MoveWindow, false, 0},  // windowed
        {"active", SystemCommand::ScreenSave + 1, false, 0},
        {"full screen", SystemCommand::SizeWindow, true, 1},
        {"full screen", SystemCommand::MoveWindow, true, 1},
        {"full screen", SystemCommand::Maximise, true, 1},
        {"full screen", SystemCommand::KeyMenu, true, 1},
        {"full screen", SystemCommand::KeyMenu + 1, false, 0},  // exactly the command
        {"full screen", SystemCommand::ScreenSave, true, 0},
    };
    std::string state = "inactive";
    for (const Row& r : rows) {
        // Acts only where the state name changes, so the rows of one group share a single
        // transition.
        if (state != r.state && std::string(r.state) == "active") {
            send(WindowMessageId::Activate, ActivateKind::Active);
        } else if (state != r.state && std::string(r.state) == "full screen") {
            window.show();
            window.resize(640, 480, true);
        }
        state = r.state;
        // Asked directly first, since only this answer carries the refused flag; the same command
        // then goes through the window procedure, which must return the same result.
        const auto answer = shell.onSystemCommand({WindowMessageId::SysCommand, r.command, 0});
        EXPECT_EQ(answer.refused, r.refused) << r.state << ' ' << r.command;
        EXPECT_EQ(answer.result, r.result) << r.state << ' ' << r.command;
        EXPECT_EQ(send(WindowMessageId::SysCommand, r.command), r.result) << r.state << ' ' << r.command;
    }
    // Relies on the last row having left the shell active and full screen.
    EXPECT_EQ(send(WindowMessageId::PowerBroadcast, PowerEvent::QuerySuspend), PowerEvent::QueryDeny);
    EXPECT_EQ(send(WindowMessageId::SetCursor), 1) << "active and full screen: cursor removed";
}

// The idle loop's sleep, against the fake clock: from the last tick (or paint) to the moment a
// 60 Hz clock counting whole milliseconds can tick again (17 ms after it), to the microsecond,
// 0 once due, and a whole period while the clock stands still.
TEST_F(Shell, IdleWaitLastsUntilTheNextTick) {
    VykApplication::Win32ApplicationImplementation& shell = application->shell();
    VykTime::MasterClock& clock = *shell.getMasterClock();
    clock.start();
    // The clock reads whole milliseconds, so a tick at 300 us reads as 0 and the next is due when
    // the reading reaches 17, at 17000 us. That leaves 16700 us, the first wait in the table.
    VykTest::fakeTime().advanceMicroseconds(300);  // the last tick falls inside a millisecond
    send(WindowMessageId::Paint);                   // restarts the clock: counts as a tick
    takeLog();
    struct Row { int advanceMicroseconds; std::int64_t wait; };
    // Advances are relative to the previous row: 5000, then 11000, then 699 bring the time since
    // the paint to 16699 us, with 1 us left.
    const Row rows[] = {{0, 16700}, {5000, 11700}, {11000, 700}, {699, 1}, {1, 0}, {30000, 0}};
    int since = 0;
    for (const Row& r : rows) {
        VykTest::fakeTime().advanceMicroseconds(r.advanceMicroseconds);
        since += r.advanceMicroseconds;
        EXPECT_EQ(shell.microsecondsToNextTick(), r.wait) << since << " us after the tick";
        // A tick succeeds exactly when the wait is 0. The refused ticks in between must not move
        // the due time, or the later waits would be wrong.
        EXPECT_EQ(clock.tick(), r.wait == 0) << since << " us after the tick";
    }
    // The advances add up to 47000 us with the first 300, so the last tick fell on a whole
    // millisecond and the full 17 ms remain.
    EXPECT_EQ(shell.microsecondsToNextTick(), 17000) << "just ticked";
    clock.stop();
    VykTest::fakeTime().advanceMilliseconds(100);
    // One sixtieth of a second rounded to the microsecond; the 100 ms that passed while stopped do
    // not count.
    EXPECT_EQ(shell.microsecondsToNextTick(), 16667);
}

TEST_F(Shell, ActivationSwitchesTheScreenSaverOffUntilDeactivation) {
    // The setting is static rather than part of the fixture, so the test fixes its starting value
    // instead of trusting what ran before.
    OsWindow::setScreenSaverEnabled(true);
    send(WindowMessageId::Activate, ActivateKind::Active);
    EXPECT_FALSE(OsWindow::isScreenSaverEnabled());
    send(WindowMessageId::EnterSizeMove);  // deactivates without restoring it
    EXPECT_FALSE(OsWindow::isScreenSaverEnabled());
    EXPECT_FALSE(application->shell().isActive());
    send(WindowMessageId::ExitSizeMove);  // not minimised: reactivates
    EXPECT_TRUE(application->shell().isActive());
    send(WindowMessageId::Activate, ActivateKind::Inactive);
    EXPECT_TRUE(OsWindow::isScreenSaverEnabled());
}

TEST_F(Shell, EnteringAMenuLoopDeactivatesAndReleases) {
    send(WindowMessageId::ActivateApp, 1);
    takeLog();
    send(WindowMessageId::EnterMenuLoop);
    EXPECT_EQ(takeLog(), (Log{"deactivate", "release"}));
    // Already inactive, so the application is not told again, but the devices are released once
    // more.
    send(WindowMessageId::EnterMenuLoop);
    EXPECT_EQ(takeLog(), Log{"release"});
}

TEST_F(Shell, CloseEndsTheRunWithZeroAfterShutdown) {
    // Posted before run(), so the message is waiting when the loop starts and ends the run.
    application->shell().getMessagePump().post({WindowMessageId::Close, 0, 0});
    EXPECT_EQ(application->run(), 0);
    const Log log = takeLog();
    const Log expected = {"paint", "initializeSound", "initializeInput", "init", "release", "shutdown"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(application->shell().isForwarding());
    EXPECT_EQ(application->shell().getWindow(), nullptr);
}

TEST_F(Shell, FailedInitEndsWithZeroAndShutsSoundDown) {
    application->initResult = false;
    // The exit value is 0 here as well, so only the log tells a failed start from a normal end.
    EXPECT_EQ(application->run(), 0);
    const Log log = takeLog();
    EXPECT_EQ(log.back(), "shutdownSound");
    EXPECT_FALSE(contains(log, "shutdown"));
}

TEST_F(Shell, SoundThatCannotStartIsSwitchedOffAndTheGameRunsOn) {
    // Set after the application was built and still effective, because the flag is not needed
    // until run() starts the sound.
    FakeFactory::soundFails = true;
    application->shell().getMessagePump().post({WindowMessageId::Close, 0, 0});
    EXPECT_EQ(application->run(), 0);
    const Log log = takeLog();
    EXPECT_TRUE(contains(log, "soundOff"));
    EXPECT_TRUE(contains(log, "init"));
}

TEST_F(Shell, PaintStopsTheClockAroundTheApplicationsPaint) {
    VykTime::MasterClock& clock = *application->shell().getMasterClock();
    clock.start();
    send(WindowMessageId::Paint);
    EXPECT_EQ(takeLog(), Log{"paint"});
    EXPECT_FALSE(application->paintSawClockRunning);
    EXPECT_TRUE(clock.isRunning());
}

TEST_F(Shell, TicksRunTheUpdateWithTheRealElapsedStep) {
    TimeDriver driver;
    application->shell().getMessagePump().addSocketSource(&driver);
    std::vector<float> steps;
    application->onUpdate = [&](RecordingApplication& app) {
        // Reads the step inside the update, while it still belongs to the tick that caused it.
        steps.push_back(app.shell().getMasterClock()->getStep());
        if (app.updates == 3)
            app.quit();
    };
    EXPECT_EQ(application->run(), 0);
    // The pump was given the address of a local, and the fixture's application outlives this
    // function.
    application->shell().getMessagePump().removeSocketSource(&driver);
    ASSERT_EQ(steps.size(), 3u);
    for (float step : steps)
        EXPECT_NEAR(step, 0.017f, 1e-6f);
}

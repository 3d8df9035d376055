#include "core/time/master_clock.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "fake_shell.h"
#include "platform/window/window.h"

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
        unsetenv("VELTHAR_SCRIPT");
        SubsystemFactory::setMaker(&FakeFactory::make);
        FakeFactory::soundFails = false;
        callLog().clear();
        application = std::make_unique<RecordingApplication>();
        callLog().clear();
    }
    void TearDown() override {
        application.reset();
        FakeFactory::soundFails = false;
    }

    std::intptr_t send(unsigned id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
        return application->shell().windowProcedure({id, wParam, lParam});
    }
    std::vector<std::string> takeLog() {
        std::vector<std::string> log = callLog();
        callLog().clear();
        return log;
    }

    std::unique_ptr<RecordingApplication> application;
};

using Log = std::vector<std::string>;

bool contains(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

// Advances the fake time by one tick period each time the idle loop looks for sockets.
class TimeDriver : public SocketNotificationSource {
public:
    void collect(std::vector<SocketNotification>&) override { VykTest::fakeTime().advanceMilliseconds(17); }
};

} // namespace

TEST_F(Shell, MinimiseDeactivatesAndReleasesRestoreReactivatesAndAcquires) {
    // Behaviour table: message -> calls on the application and the input devices.
    struct Row { unsigned id; std::uintptr_t wParam; Log expected; bool activeAfter; };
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
    send(WindowMessageId::Command, 32771u | (1u << 16));
    EXPECT_EQ(takeLog(), Log{"toggleFullScreen"});
    send(WindowMessageId::Command, 32771u);
    send(WindowMessageId::Command, 32772u | (1u << 16));
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(Shell, SocketMessageSplitsTheLongIntoEventAndError) {
    send(WindowMessageId::Socket, 7, makeLong(16, 2));
    EXPECT_EQ(takeLog(), Log{"socket 7 16 2"});
}

TEST_F(Shell, RefusalsDependOnActiveAndFullScreen) {
    VykApplication::Win32Window& window = *application->shell().getWindow();
    EXPECT_EQ(send(WindowMessageId::PowerBroadcast, PowerEvent::QuerySuspend), 0) << "inactive: not refused";
    EXPECT_EQ(send(WindowMessageId::SysCommand, SystemCommand::MoveWindow), 0) << "windowed";
    EXPECT_EQ(send(WindowMessageId::SetCursor), 0);
    send(WindowMessageId::Activate, ActivateKind::Active);
    EXPECT_EQ(send(WindowMessageId::PowerBroadcast, PowerEvent::QuerySuspend), PowerEvent::QueryDeny);
    EXPECT_EQ(send(WindowMessageId::SysCommand, SystemCommand::ScreenSave), 0);
    window.show();
    window.resize(640, 480, true);
    for (unsigned command : {SystemCommand::SizeWindow, SystemCommand::MoveWindow, SystemCommand::Maximise,
                             SystemCommand::KeyMenu})
        EXPECT_EQ(send(WindowMessageId::SysCommand, command), 1) << command;
    EXPECT_EQ(send(WindowMessageId::SysCommand, SystemCommand::KeyMenu + 1), 0) << "exactly the command";
    EXPECT_EQ(send(WindowMessageId::SetCursor), 1) << "active and full screen: cursor removed";
}

TEST_F(Shell, ActivationSwitchesTheScreenSaverOffUntilDeactivation) {
    Window::setScreenSaverEnabled(true);
    send(WindowMessageId::Activate, ActivateKind::Active);
    EXPECT_FALSE(Window::isScreenSaverEnabled());
    send(WindowMessageId::EnterSizeMove);  // deactivates without restoring it
    EXPECT_FALSE(Window::isScreenSaverEnabled());
    EXPECT_FALSE(application->shell().isActive());
    send(WindowMessageId::ExitSizeMove);  // not minimised: reactivates
    EXPECT_TRUE(application->shell().isActive());
    send(WindowMessageId::Activate, ActivateKind::Inactive);
    EXPECT_TRUE(Window::isScreenSaverEnabled());
}

TEST_F(Shell, EnteringAMenuLoopDeactivatesAndReleases) {
    send(WindowMessageId::ActivateApp, 1);
    takeLog();
    send(WindowMessageId::EnterMenuLoop);
    EXPECT_EQ(takeLog(), (Log{"deactivate", "release"}));
    send(WindowMessageId::EnterMenuLoop);
    EXPECT_EQ(takeLog(), Log{"release"});
}

TEST_F(Shell, CloseEndsTheRunWithZeroAfterShutdown) {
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
    EXPECT_EQ(application->run(), 0);
    const Log log = takeLog();
    EXPECT_EQ(log.back(), "shutdownSound");
    EXPECT_FALSE(contains(log, "shutdown"));
}

TEST_F(Shell, SoundThatCannotStartIsSwitchedOffAndTheGameRunsOn) {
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
        steps.push_back(app.shell().getMasterClock()->getStep());
        if (app.updates == 3)
            app.quit();
    };
    EXPECT_EQ(application->run(), 0);
    application->shell().getMessagePump().removeSocketSource(&driver);
    ASSERT_EQ(steps.size(), 3u);
    for (float step : steps)
        EXPECT_NEAR(step, 0.017f, 1e-6f);
}

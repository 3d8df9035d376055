#include "core/win32_application_implementation.h"

#include "platform/fs/regular_file.h"

#include "core/application.h"
#include "core/error.h"
#include "core/subsystem_factory.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "core/win32_startup_settings.h"
#include "core/win32_window.h"
#include "platform/window/event_script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace VykApplication {

using VykPlatform::WindowMessage;
namespace Id = VykPlatform::WindowMessageId;

namespace {

constexpr float kScriptedTickSeconds = 0.017f;  // a scripted run's tick: 1/60 s rounded up to whole ms
constexpr const char* kProgressVariable = "VELTHAR_PROGRESS";  // names the file the loop's steps go to
constexpr const char* kUnpacedVariable = "VELTHAR_SCRIPT_UNPACED";  // "1": a script's ticks wait for no real time
constexpr std::uint64_t kStepsPerProgressMark = 30;  // half a second of game time at 60 ticks
constexpr const char* kShotFramesVariable = "VELTHAR_SCRIPT_SHOT_FRAMES";  // "1": pixels only for the shots
// Script time before a screen shot whose frames make their pixels. The back buffer is drawn over,
// never cleared, so a shot shows what a run that drew every frame shows wherever its screen was
// drawn within this time, not only where its own frame draws.
constexpr double kShotLeadSeconds = 0.5;

constexpr unsigned kAcceleratorTableResource = 129;  // the program's one table: Alt+Return

// The window class's procedure: the implementation's while it exists and forwards.
std::intptr_t classWindowProcedure(const WindowMessage& message) {
    if (!ApplicationImplementation::exists())
        return 0;
    auto* shell = dynamic_cast<Win32ApplicationImplementation*>(ApplicationImplementation::_getSingletonPtr());
    return shell != nullptr ? shell->dispatch(message) : 0;
}

ShellSubsystems& shellSubsystems() { return SubsystemFactory::getSingletonPtr()->getShellSubsystems(); }

} // namespace

Win32ApplicationImplementation::Win32ApplicationImplementation() {
    _masterClock = std::make_unique<VykTime::MasterClock>();
    loadScript();
    const Win32StartupSettings& settings = getWin32StartupSettings();
    _window = std::make_unique<Win32Window>(classWindowProcedure, settings.windowTitle, settings.iconFile);
    _pump.setWindow(&_window->getPlatformWindow());

    SubsystemFactory* factory = SubsystemFactory::getSingletonPtr();
    factory->createGraphicsSubsystem();
    factory->createInputSubsystem();
    factory->createSoundSubsystem();
    factory->getShellSubsystems().setWindow(_window.get());
}

Win32ApplicationImplementation::~Win32ApplicationImplementation() {
    try {
        SubsystemFactory* factory = SubsystemFactory::getSingletonPtr();
        factory->destroyInputSubsystem();
        factory->destroyGraphicsSubsystem();
        factory->destroySoundSubsystem();
    } catch (const VykError::Error& error) {
        // A destructor must not throw; the subsystems are gone either way.
        std::fprintf(stderr, "%s\n", error.getDescription().c_str());
    }
    _forwarding = false;
    _window.reset();
    _masterClock.reset();
}

Win32ApplicationImplementation* Win32ApplicationImplementation::getSingletonPtr() {
    return dynamic_cast<Win32ApplicationImplementation*>(ApplicationImplementation::_getSingletonPtr());
}

void Win32ApplicationImplementation::markProgress() {
    if (_progressFile.empty() || _steps++ % kStepsPerProgressMark != 0)
        return;
    // Rewritten in place: a reader only compares it with what it read before.
    if (std::FILE* file = VykPlatform::openSafeStream(_progressFile, "w")) {
        std::fprintf(file, "%llu\n", static_cast<unsigned long long>(_steps));
        std::fclose(file);
    }
}

void Win32ApplicationImplementation::loadScript() {
    if (const char* progress = std::getenv(kProgressVariable))
        _progressFile = progress;
    const char* path = std::getenv(VykPlatform::EventScript::kEnvironmentVariable);
    if (path == nullptr || path[0] == '\0')
        return;
    VykPlatform::EventScript script;
    std::string error;
    if (!script.load(path, error))
        throw VykError::Error(std::string(VykPlatform::EventScript::kEnvironmentVariable) + " " + error,
                              "Win32ApplicationImplementation", "Win32ApplicationImplementation");
    _pump.setScript(script);
    _scripted = true;
    const char* unpaced = std::getenv(kUnpacedVariable);
    _unpaced = unpaced != nullptr && std::string(unpaced) == "1";
    const char* shotFrames = std::getenv(kShotFramesVariable);
    _shotFramesOnly = shotFrames != nullptr && std::string(shotFrames) == "1";
}

bool Win32ApplicationImplementation::framePixelsWanted() const {
    return !_shotFramesOnly || _pump.screenshotWithin(kShotLeadSeconds);
}

int Win32ApplicationImplementation::run() {
    _masterClock->reset();
    _masterClock->start();
    _window->show();

    ShellSubsystems& shell = shellSubsystems();
    try {
        shell.initializeSound();
    } catch (const VykError::Error&) {
        shell.setSoundAvailable(false);  // the game goes on without sound
    }
    shell.initializeInput();

    Application* application = Application::getSingletonPtr();
    if (!application->init()) {
        shell.shutdownSound();
        return 0;
    }

    // Scripted events are timed from the loop's start, however long the set-up took.
    _pump.restartScriptClock();
    _pump.paceScriptByTicks();
    if (_scripted) {
        // A scripted run's ticks each move the game by the first whole millisecond past a
        // minimum period, and the script's times are that game time: the same script meets the
        // same game, tick for tick, however busy the machine (real time only paces the loop).
        _masterClock->setFixedStep(kScriptedTickSeconds);
        // Unpaced, the ticks follow one another as fast as the machine runs them: the same
        // game, tick for tick, in less wall time, for a script that meets nothing outside the
        // game that keeps real time (a network peer, another program).
        if (_unpaced)
            _masterClock->setMinimumTickPeriod(0.0f);
        _scriptSeconds = 0.0;
        _pump.setScriptTimeSource([this] { return _scriptSeconds; });
    }
    int exitCode = 0;
    runMessageLoop(exitCode);

    if (_active) {
        _active = false;
        application->deactivate();
        if (_screenSaverWasOn) {
            VykPlatform::OsWindow::setScreenSaverEnabled(true);
            _screenSaverWasOn = false;
        }
    }
    shell.releaseInputDevices();
    application->shutdown();
    VykTime::TimerFactory::deleteQueuedTimers();
    _forwarding = false;
    _window.reset();
    return exitCode;
}

void Win32ApplicationImplementation::runMessageLoop(int& exitCode) {
    Application* application = Application::getSingletonPtr();
    for (;;) {
        WindowMessage message;
        if (_pump.peek(message)) {
            ++_messagesHandled;
            if (message.id == Id::Quit) {
                exitCode = static_cast<int>(static_cast<std::intptr_t>(message.wParam));
                return;
            }
            if (const auto command = _accelerators.translate(message))
                dispatch(*command);
            else
                dispatch(message);
            continue;
        }
        if (_masterClock->tick()) {
            markProgress();
            if (_scripted)
                _scriptSeconds += kScriptedTickSeconds;
            application->update();
            _pump.tickDone();
            continue;
        }
        // A stopped clock gives no ticks: the script moves on by idle passes instead.
        const bool stopped = !_masterClock->isRunning();
        if (stopped)
            _pump.tickDone();
        // Nothing waits and no tick is due: sleep until it is, instead of polling the clock.
        _pump.wait(std::chrono::microseconds(microsecondsToNextTick()));
        if (stopped) {
            markProgress();
            if (_scripted)
                _scriptSeconds += kScriptedTickSeconds;
        }
    }
}

std::int64_t Win32ApplicationImplementation::microsecondsToNextTick() const {
    if (!_masterClock->isRunning())
        return static_cast<std::int64_t>(std::ceil(_masterClock->getMinimumTickPeriod() * 1e6f));
    return _masterClock->microsecondsToNextTick();
}

void Win32ApplicationImplementation::quit() { _pump.postQuit(0); }

void Win32ApplicationImplementation::activate(bool acquire) {
    if (acquire)
        shellSubsystems().acquireInputDevices();
    if (_active)
        return;
    _active = true;
    Application::getSingletonPtr()->activate();
    if (VykPlatform::OsWindow::isScreenSaverEnabled()) {
        _screenSaverWasOn = true;
        VykPlatform::OsWindow::setScreenSaverEnabled(false);
    }
}

void Win32ApplicationImplementation::deactivate(bool release) {
    if (_active) {
        _active = false;
        Application::getSingletonPtr()->deactivate();
        if (_screenSaverWasOn) {
            VykPlatform::OsWindow::setScreenSaverEnabled(true);
            _screenSaverWasOn = false;
        }
    }
    if (release)
        shellSubsystems().releaseInputDevices();
}

std::intptr_t Win32ApplicationImplementation::dispatch(const WindowMessage& message) {
    return _forwarding ? windowProcedure(message) : 0;
}

std::intptr_t Win32ApplicationImplementation::windowProcedure(const WindowMessage& message) {
    using VykPlatform::highWord;
    using VykPlatform::lowWord;
    switch (message.id) {
    case Id::Create:
        if (getWin32StartupSettings().acceleratorTable == kAcceleratorTableResource)
            _accelerators.add({VykPlatform::KeyCode::Return, true, false, false,
                               getWin32StartupSettings().fullScreenToggleCommand});
        return 0;
    case Id::Move:
        return 0;
    case Id::Size:
        if (message.wParam == VykPlatform::SizeKind::Minimised || message.wParam == VykPlatform::SizeKind::MaxHide)
            deactivate(true);
        else
            activate(true);
        return 0;
    case Id::Activate:
        if (lowWord(static_cast<std::intptr_t>(message.wParam)) == VykPlatform::ActivateKind::Inactive ||
            highWord(static_cast<std::intptr_t>(message.wParam)) != 0)
            deactivate(true);
        else
            activate(true);
        return 0;
    case Id::ActivateApp:
        if (message.wParam != 0)
            activate(true);
        else
            deactivate(true);
        return 0;
    case Id::Paint:
        // The clock stands still while the frame is redrawn, so the redraw costs no game time.
        _masterClock->stop();
        Application::getSingletonPtr()->paint();
        _masterClock->start();
        return 0;
    case Id::Close:
        _pump.postQuit(0);
        return 0;
    case Id::SetCursor:
        if (_active && _window != nullptr && _window->isFullScreen()) {
            _window->setCursorShown(false);
            return 1;
        }
        if (_window != nullptr)
            _window->setCursorShown(true);
        return 0;
    case Id::Command:
        if (highWord(static_cast<std::intptr_t>(message.wParam)) == 1 &&
            lowWord(static_cast<std::intptr_t>(message.wParam)) == getWin32StartupSettings().fullScreenToggleCommand)
            shellSubsystems().toggleFullScreen();
        return 0;
    case Id::SysCommand:
        return onSystemCommand(message).result;
    case Id::EnterMenuLoop:
    case Id::EnterSizeMove:
        if (_active) {
            _active = false;
            Application::getSingletonPtr()->deactivate();
        }
        shellSubsystems().releaseInputDevices();
        return 0;
    case Id::ExitMenuLoop:
    case Id::ExitSizeMove:
        return onMenuLoopExit();
    case Id::PowerBroadcast:
        if (_active && message.wParam == VykPlatform::PowerEvent::QuerySuspend)
            return VykPlatform::PowerEvent::QueryDeny;
        return 0;
    case Id::Socket:
        Application::getSingletonPtr()->socketMessage(message.wParam, lowWord(message.lParam), highWord(message.lParam));
        return 0;
    default:
        return 0;
    }
}

Win32ApplicationImplementation::SystemCommandAnswer Win32ApplicationImplementation::onSystemCommand(
    const WindowMessage& message) {
    namespace Command = VykPlatform::SystemCommand;
    const std::uintptr_t command = message.wParam;
    if (_active && (command == Command::ScreenSave || command == Command::MonitorPower))
        return {true, 0};
    if (_window != nullptr && _window->isFullScreen() &&
        (command == Command::SizeWindow || command == Command::MoveWindow || command == Command::Maximise ||
         command == Command::KeyMenu))
        return {true, 1};
    return {false, 0};  // default handling: nothing more to do on this platform
}

std::intptr_t Win32ApplicationImplementation::onMenuLoopExit() {
    const bool focused = _window != nullptr && _window->getPlatformWindow().hasFocus();
    if (!focused && _window != nullptr && _window->isMinimised())
        deactivate(true);
    else
        activate(true);
    return 0;
}

} // namespace VykApplication

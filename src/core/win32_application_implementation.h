#pragma once
// The platform shell: the window, the master clock, the message loop and the window procedure.
//
// Made by the subsystem factory when the application is built. Its constructor makes the master
// clock and the window and has the factory create the graphics, input and sound subsystems,
// each given the window. run() starts the clock, shows the window, starts sound (an Error there
// switches sound off) and input, calls the application's init and then loops: every waiting
// message first (Alt+Return becomes the full-screen command), then one application update when
// the master clock ticks (at most 60 a second, steps of the real elapsed time); when neither is
// due it sleeps until the next tick is due or a message arrives.
//
// Window procedure (windowProcedure), message by message:
//   Create            load accelerator table 129                                    -> 0
//   Move              nothing                                                      -> 0
//   Size              minimised or MaxHide: deactivate(release); else activate(acquire) -> 0
//   Activate          inactive or minimised: deactivate(release); else activate(acquire) -> 0
//   ActivateApp       1: activate(acquire); 0: deactivate(release)                -> 0
//   Paint             stop the clock, application paint, start the clock           -> default
//   Close             post quit 0                                                  -> 0
//   SetCursor         active and full screen: remove the cursor                    -> 1
//   Command           32771 from an accelerator: graphics toggles full screen      -> 0
//   SysCommand        active and screen save or monitor power: refused             -> 0
//                     full screen and size, move, maximise or key menu: refused     -> 1
//   Enter menu / size-move loop   if active: inactive, application deactivate;
//                                 release the input devices                        -> 0
//   Exit menu / size-move loop    not focused and minimised: deactivate(release);
//                                 else activate(acquire)                           -> 0
//   PowerBroadcast    active and a suspend query: refused                          -> QueryDeny
//   Socket (1025)     application socketMessage(wParam, low, high word of lParam)   -> 0
//   anything else     default handling

#include "core/application_implementation.h"
#include "platform/window/accelerator_table.h"
#include "platform/window/message_pump.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VykTime {
class MasterClock;
}

namespace VykApplication {

class Win32Window;

class Win32ApplicationImplementation : public ApplicationImplementation {
public:
    // Reads the start-up settings and, when VELTHAR_SCRIPT names a file, the scripted window
    // events (an unreadable or bad script throws Error).
    Win32ApplicationImplementation();
    ~Win32ApplicationImplementation() override;

    int run() override;
    void quit() override;

    void activate(bool acquire);
    void deactivate(bool release);
    std::intptr_t windowProcedure(const VykPlatform::WindowMessage& message);
    // Hands a message to the window procedure while forwarding is on, else to default handling.
    std::intptr_t dispatch(const VykPlatform::WindowMessage& message);

    // What the window procedure did with a system command: refused it (with the result the
    // refusal answers) or left it to default handling.
    struct SystemCommandAnswer {
        bool refused = false;
        std::intptr_t result = 0;
    };
    SystemCommandAnswer onSystemCommand(const VykPlatform::WindowMessage& message);

    // How long the idle loop sleeps: the microseconds until the master clock's next tick is
    // due, counted from the last tick or paint (0 once due); a whole tick period while the
    // clock is stopped.
    std::int64_t microsecondsToNextTick() const;

    bool isActive() const { return _active; }
    bool isScripted() const { return _scripted; }
    // Whether the frame about to be drawn must make its pixels: always, but in a scripted run
    // with VELTHAR_SCRIPT_SHOT_FRAMES set to "1", which makes them only for the frames of the
    // half second of script time before each screen shot. The game does the same either way.
    bool framePixelsWanted() const;
    // Window messages the loop has handled since it began (the idle pacing's sign of a user).
    std::uint64_t messagesHandled() const { return _messagesHandled; }
    bool isForwarding() const { return _forwarding; }
    Win32Window* getWindow() const { return _window.get(); }
    VykPlatform::MessagePump& getMessagePump() { return _pump; }
    VykTime::MasterClock* getMasterClock() const { return _masterClock.get(); }

    static Win32ApplicationImplementation* getSingletonPtr();

private:
    void loadScript();
    // Counts a step of the loop (a tick, or an idle pass of a stopped clock) and, every half
    // second of game time, writes the count to the file VELTHAR_PROGRESS names: a test that
    // started the game tells a slow game from a hung one by it, without judging wall time.
    void markProgress();
    void runMessageLoop(int& exitCode);
    std::intptr_t onMenuLoopExit();

    bool _active = false;
    bool _forwarding = true;
    bool _screenSaverWasOn = false;
    VykPlatform::MessagePump _pump;
    VykPlatform::AcceleratorTable _accelerators;
    std::unique_ptr<VykTime::MasterClock> _masterClock;
    bool _scripted = false;       // a script drives this run: game time moves a fixed step a tick
    bool _unpaced = false;        // VELTHAR_SCRIPT_UNPACED: a scripted run's ticks wait for no real time
    bool _shotFramesOnly = false; // VELTHAR_SCRIPT_SHOT_FRAMES: pixels only for the screen shots' frames
    double _scriptSeconds = 0.0;  // the script's time: the fixed steps taken since the loop began
    std::string _progressFile;    // VELTHAR_PROGRESS; empty: no progress marks
    std::uint64_t _steps = 0;     // the loop's steps so far
    std::uint64_t _messagesHandled = 0;
    std::unique_ptr<Win32Window> _window;
};

} // namespace VykApplication

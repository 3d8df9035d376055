#pragma once
// The few operations the platform shell calls on the subsystems that work with its window.
//
// The shell has the factory create the graphics, input and sound subsystems and then drives
// them through this interface: it gives them the window, starts sound (an Error there switches
// sound off) and input, acquires and releases the input devices on activation, toggles full
// screen on the accelerator and shuts sound down when the application's init fails. The game
// layer implements it over the concrete classes, so the core names none of them.

namespace VykApplication {

class Win32Window;

class ShellSubsystems {
public:
    virtual ~ShellSubsystems() = default;

    // Gives the window to the graphics, input and sound subsystems just created.
    virtual void setWindow(Win32Window* window) = 0;
    // Opens the sound driver; throws VykError::Error when it cannot.
    virtual void initializeSound() = 0;
    // The process-wide sound availability flag; while false the game makes no sound.
    virtual void setSoundAvailable(bool available) = 0;
    virtual void shutdownSound() = 0;
    // Opens the input devices; an Error here ends the run.
    virtual void initializeInput() = 0;
    virtual void acquireInputDevices() = 0;
    virtual void releaseInputDevices() = 0;
    // Switches between the full-screen and windowed display modes.
    virtual void toggleFullScreen() = 0;
};

} // namespace VykApplication

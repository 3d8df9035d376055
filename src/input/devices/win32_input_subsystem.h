#pragma once
// The input subsystem over DirectInput (platform/dinput). The subsystem factory's "input" pair
// calls createSingleton and deleteSingleton; the application shell then gives it the game
// window (setWindow), calls initialize once before the game's own start-up, update once per
// tick, acquireAll when the window is activated and unacquireAll when it is deactivated, enters
// a menu or size/move loop, and once at the end of the run.

#include <functional>
#include <memory>

#include "input/devices/input_subsystem.h"
#include "platform/dinput/dinput.h"

namespace VykInput {

class Win32InputSubsystem : public InputSubsystem {
public:
    // Throws "Input subsystem singleton already exists" while one exists.
    static Win32InputSubsystem* createSingleton();
    static void deleteSingleton();

    ~Win32InputSubsystem() override;

    // The window every device cooperates with; before initialize.
    void setWindow(VykDInput::WindowHandle window) { this->window = window; }
    VykDInput::WindowHandle getWindow() const { return window; }
    // How the mice learn whether the game window is full screen (the window's own flag); by
    // default the platform is asked about the window handle.
    void setFullScreenQuery(std::function<bool()> query);

    // Creates DirectInput, wraps every attached keyboard, mouse and joystick, and routes the
    // first mouse and keyboard to the default devices.
    void initialize() override;
    void mapDefaultDevices() override;
    void mapDefaultPointer(InputDevice& mouse) override;
    void mapDefaultKeyboard(InputDevice& keyboard) override;

    void acquireAll();
    void unacquireAll();

private:
    Win32InputSubsystem() = default;
    static int enumDevicesCallback(const VykDInput::DIDEVICEINSTANCE* instance, void* context);
    int memberEnumDevicesCallback(const VykDInput::DIDEVICEINSTANCE& instance);

    std::unique_ptr<VykDInput::DirectInput> directInput;
    VykDInput::WindowHandle window = nullptr;  // not owned
    std::function<bool()> fullScreenQuery;
};

} // namespace VykInput

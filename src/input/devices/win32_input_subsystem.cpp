/*
 * Finds the attached DirectInput devices, wraps them in Win32InputDevice objects and manages the
 * one subsystem instance. initialize drives the work: EnumDevices calls the static callback for
 * each device, which reaches the member callback through the context pointer, and the finished
 * list then feeds mapDefaultDevices. A device gets the window and the full-screen query as it is
 * created, so the window has to be set first, while a query set later is passed on to the devices
 * already there.
 */
#include "input/devices/win32_input_subsystem.h"

#include "core/error.h"
#include "input/devices/win32_input_device.h"

namespace VykInput {

using namespace VykDInput;

Win32InputSubsystem* Win32InputSubsystem::createSingleton()
{
    if (singleton != nullptr) {
        throw VykError::Error("Input subsystem singleton already exists", "Win32InputSubsystem", "createSingleton");
    }
    auto* created = new Win32InputSubsystem();
    singleton = created;
    return created;
}

void Win32InputSubsystem::deleteSingleton()
{
    // The destructor clears singleton when it points to this object, and deleting null does
    // nothing, so a second call has no effect.
    delete singleton;
    singleton = nullptr;
}

Win32InputSubsystem::~Win32InputSubsystem()
{
    directInput.reset();  // the devices keep what they need of it
    if (singleton == this) singleton = nullptr;
}

void Win32InputSubsystem::initialize()
{
    if (FAILED(DirectInputCreateEx(nullptr, DIRECTINPUT_VERSION, &directInput)) || !directInput) {
        throw VykError::Error("Direct input initialization failed", "Win32InputSubsystem", "Win32InputSubsystem");
    }
    // EnumDevices returns only after the callback has run for the last device, so the list is
    // complete before the default devices are picked from it.
    if (directInput->EnumDevices(DI8DEVCLASS_ALL, &Win32InputSubsystem::enumDevicesCallback, this,
                                 DIEDFL_ATTACHEDONLY) != DI_OK) {
        throw VykError::Error("Direct input device enumeration failed", "Win32InputSubsystem", "Win32InputSubsystem");
    }
    mapDefaultDevices();
}

int Win32InputSubsystem::enumDevicesCallback(const DIDEVICEINSTANCE* instance, void* context)
{
    return static_cast<Win32InputSubsystem*>(context)->memberEnumDevicesCallback(*instance);
}

int Win32InputSubsystem::memberEnumDevicesCallback(const DIDEVICEINSTANCE& instance)
{
    std::unique_ptr<DirectInputDevice> device;
    if (FAILED(directInput->CreateDeviceEx(instance.guidInstance, &device)) || !device) {
        throw VykError::Error("Direct input device creation failed", "Win32InputSubsystem",
                              "memberEnumDevicesCallback");
    }
    DIDEVCAPS caps;
    // DirectInput checks dwSize to learn which structure it was given; GetCapabilities fails if it
    // is not set.
    caps.dwSize = kDevCapsSize;
    if (FAILED(device->GetCapabilities(&caps))) {
        throw VykError::Error("Unable to query direct input device capabilities", "Win32InputSubsystem",
                              "memberEnumDevicesCallback");
    }
    // The low byte is the main device type; the subtype in the byte above is masked off. A skipped
    // device is released on return, as the unique_ptr still owns it, and the enumeration goes on.
    if ((caps.dwDevType & 0xFF) == DIDEVTYPE_DEVICE) return DIENUM_CONTINUE;
    auto created = std::make_unique<Win32InputDevice>(instance.tszInstanceName, instance.guidInstance,
                                                      std::move(device), window);
    if (fullScreenQuery) created->setFullScreenQuery(fullScreenQuery);
    devices.push_back(std::move(created));
    return DIENUM_CONTINUE;
}

void Win32InputSubsystem::setFullScreenQuery(std::function<bool()> query)
{
    fullScreenQuery = std::move(query);
    for (const auto& device : devices) {
        // The list holds InputDevice pointers, so the cast picks out the devices that take a query
        // and passes over others.
        if (auto* win32 = dynamic_cast<Win32InputDevice*>(device.get())) win32->setFullScreenQuery(fullScreenQuery);
    }
}

void Win32InputSubsystem::mapDefaultDevices()
{
    bool pointerMapped = false, keyboardMapped = false;
    for (const auto& device : devices) {
        if (!pointerMapped && device->getKind() == kDeviceMouse) {
            mapDefaultPointer(*device);
            pointerMapped = true;
        } else if (!keyboardMapped && device->getKind() == kDeviceKeyboard) {
            mapDefaultKeyboard(*device);
            keyboardMapped = true;
        }
    }
}

void Win32InputSubsystem::mapDefaultPointer(InputDevice& mouse) { pointerDevice->mapDefaultPointer(mouse); }

void Win32InputSubsystem::mapDefaultKeyboard(InputDevice& keyboard) { keyboardDevice->mapDefaultKeyboard(keyboard); }

void Win32InputSubsystem::acquireAll()
{
    for (const auto& device : devices) {
        if (auto* win32 = dynamic_cast<Win32InputDevice*>(device.get())) win32->acquire();
    }
}

void Win32InputSubsystem::unacquireAll()
{
    for (const auto& device : devices) {
        if (auto* win32 = dynamic_cast<Win32InputDevice*>(device.get())) win32->unacquire();
    }
}

} // namespace VykInput

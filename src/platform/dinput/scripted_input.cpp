/*
 * Stands in for the machine's input devices with ones a test describes. Descriptions pile up in
 * the scripted system; the DirectInput made over it enumerates them and builds devices from them
 * on the system's hub, where the test finds the live device again by instance GUID. The system
 * registers itself as the active one for its lifetime. Force feedback has to be attached to a
 * description before the device is created, because it is handed over at creation.
 */
#include "platform/dinput/scripted_input.h"

namespace VykDInput {

namespace {

// Points at the system constructed last; null when none is registered.
ScriptedInputSystem* g_active = nullptr;
constexpr uint32_t kScriptedTag = 0x53435249;  // "SCRI"

class ScriptedDirectInput : public DirectInput {
public:
    explicit ScriptedDirectInput(ScriptedInputSystem& system) : _system(system) {}

    HRESULT EnumDevices(uint32_t devClass, EnumCallback callback, void* context, uint32_t flags) override
    {
        if (callback == nullptr) return DIERR_INVALIDPARAM;
        if (_system.failEnumeration) return DIERR_GENERIC;
        // A copy: the callback may describe further devices.
        const std::vector<DeviceDesc> descs = _system.descriptions();
        for (const DeviceDesc& desc : descs) {
            if ((flags & DIEDFL_ATTACHEDONLY) && !(desc.capsFlags & DIDC_ATTACHED)) continue;
            // The low byte of dwDevType is the device class, the bytes above it hold the subtype,
            // so the mask is needed before comparing.
            if (devClass != DI8DEVCLASS_ALL && (desc.instance.dwDevType & 0xFF) != devClass) continue;
            // Stopping early is a normal end of the enumeration and still answers DI_OK.
            if (callback(&desc.instance, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

    HRESULT CreateDeviceEx(const InputGuid& instance, std::unique_ptr<DirectInputDevice>* out) override
    {
        if (out == nullptr) return DIERR_INVALIDPARAM;
        if (_system.failCreateDevice) return DIERR_GENERIC;
        const DeviceDesc* desc = _system.description(instance);
        if (desc == nullptr) return DIERR_DEVICENOTREG;
        *out = std::make_unique<DirectInputDevice>(_system.hub(), *desc);
        if (desc->forceFeedback) (*out)->setForceFeedback(desc->forceFeedback);
        return DI_OK;
    }

private:
    // Held by reference, so the system must outlive this object.
    ScriptedInputSystem& _system;
};

} // namespace

ScriptedInputSystem* activeScriptedSystem() { return g_active; }

HRESULT createScriptedDirectInput(ScriptedInputSystem& system, std::unique_ptr<DirectInput>* out)
{
    if (system.failCreate) return DIERR_GENERIC;
    *out = std::make_unique<ScriptedDirectInput>(system);
    return DI_OK;
}

ScriptedInputSystem::ScriptedInputSystem() : _hub(std::make_shared<InputHub>())
{
    g_active = this;
}

ScriptedInputSystem::~ScriptedInputSystem()
{
    // The check keeps an older system's destruction from unregistering a newer one.
    if (g_active == this) g_active = nullptr;
}

InputGuid ScriptedInputSystem::addDevice(DeviceDesc desc)
{
    // A description without a GUID gets the tag plus its position counted from 1, so the second
    // device added gets {tag, 2, 0, 0}. Descriptions are not removed, so these numbers do not
    // repeat within one system.
    if (desc.instance.guidInstance == InputGuid{}) {
        desc.instance.guidInstance = InputGuid{{kScriptedTag, uint32_t(_descs.size() + 1), 0, 0}};
    }
    if (desc.instance.tszProductName.empty()) desc.instance.tszProductName = desc.instance.tszInstanceName;
    _descs.push_back(std::move(desc));
    // Read back from the stored copy, since desc has been moved from.
    return _descs.back().instance.guidInstance;
}

InputGuid ScriptedInputSystem::addKeyboard(const std::string& name, bool mediaKeys)
{
    DeviceDesc desc;
    desc.instance.tszInstanceName = name;
    desc.instance.dwDevType = makeDeviceType(DIDEVTYPE_KEYBOARD, DIDEVTYPEKEYBOARD_PCENH);
    desc.objects = keyboardObjects(mediaKeys);
    return addDevice(std::move(desc));
}

InputGuid ScriptedInputSystem::addMouse(const std::string& name, int buttons)
{
    DeviceDesc desc;
    desc.instance.tszInstanceName = name;
    desc.instance.dwDevType = makeDeviceType(DIDEVTYPE_MOUSE, DIDEVTYPEMOUSE_TRADITIONAL);
    desc.objects = mouseObjects(buttons);
    return addDevice(std::move(desc));
}

InputGuid ScriptedInputSystem::addJoystick(const std::string& name, uint32_t subtype, int axes, int buttons, int hats,
                                      bool buffered, bool polledDataFormat)
{
    DeviceDesc desc;
    desc.instance.tszInstanceName = name;
    desc.instance.dwDevType = makeDeviceType(DIDEVTYPE_JOYSTICK, subtype);
    desc.canBuffer = buffered;
    if (polledDataFormat) desc.capsFlags |= DIDC_POLLEDDATAFORMAT;
    // Counts above the joystick layout's 8 axes, 4 hats and 128 buttons are cut off silently.
    for (int a = 0; a < axes && a < 8; ++a) desc.objects.push_back(joystickAxisObject(a, -32768, 32767));
    for (int h = 0; h < hats && h < 4; ++h) desc.objects.push_back(joystickHatObject(h));
    for (int b = 0; b < buttons && b < 128; ++b) desc.objects.push_back(joystickButtonObject(b));
    return addDevice(std::move(desc));
}

DirectInputDevice* ScriptedInputSystem::device(const InputGuid& instance) const
{
    for (DirectInputDevice* d : _hub->devices()) {
        if (d->getInstance().guidInstance == instance) return d;
    }
    return nullptr;
}

// The pointer refers into _descs, so a later addDevice can invalidate it when the vector grows.
DeviceDesc* ScriptedInputSystem::description(const InputGuid& instance)
{
    for (DeviceDesc& d : _descs) {
        if (d.instance.guidInstance == instance) return &d;
    }
    return nullptr;
}

std::shared_ptr<RecordingForceFeedback> ScriptedInputSystem::addForceFeedback(const InputGuid& instance)
{
    DeviceDesc* desc = description(instance);
    if (desc == nullptr) return nullptr;
    auto recorder = std::make_shared<RecordingForceFeedback>();
    // The description and the caller share the recorder. A second call replaces it for devices
    // created later, while existing devices are not touched.
    desc->forceFeedback = recorder;
    return recorder;
}

} // namespace VykDInput

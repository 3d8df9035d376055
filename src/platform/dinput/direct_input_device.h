#pragma once
// IDirectInputDevice7 stand-in: one keyboard, mouse or joystick with DirectInput's acquisition,
// buffering and state semantics. A backend (SDL, or the scripted system of tests) describes the
// device's objects and reports what the hardware does through the report* operations; the game
// side uses the DirectInput-shaped operations.
//
// Acquisition: data is buffered only while acquired. A foreground device loses acquisition when
// the window loses focus (reads then answer DIERR_INPUTLOST) and cannot be acquired until the
// window has focus again. An unplugged device answers DIERR_INPUTLOST, then cannot be acquired.
// Buffer: at most the size set through SetBufferSizeProperty; reports beyond it are dropped and
// the next GetDeviceData answers DI_BUFFEROVERFLOW with the items it kept.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/dinput/dinput_types.h"
#include "platform/dinput/force_feedback.h"

namespace VykDInput {

class InputHub;

// One object (axis, button, key, hat) as the backend describes it.
struct DeviceObjectDesc {
    uint32_t offset = 0;      // in the device's data format
    std::string name;
    uint32_t type = 0;        // DIDFT_* type word
    InputGuid guidType;
    int32_t nativeMin = 0;    // absolute axes: the raw range the backend reports in
    int32_t nativeMax = 0;
};

// What a scripted device refuses, to exercise the callers' error paths.
struct DeviceFaults {
    bool capabilities = false;
    bool dataFormat = false;
    bool cooperativeLevel = false;
    bool bufferSize = false;            // SetBufferSizeProperty fails outright
    std::vector<uint32_t> rangeRefused; // offsets whose range cannot be set
};

struct DeviceDesc {
    DIDEVICEINSTANCE instance;
    uint32_t capsFlags = DIDC_ATTACHED;  // DIDC_POLLEDDATAFORMAT: state changes show after Poll
    bool canBuffer = true;               // false: a polled device (SetBufferSizeProperty answers DI_POLLEDDEVICE)
    std::vector<DeviceObjectDesc> objects;
    DeviceFaults faults;
    std::shared_ptr<ForceFeedbackBackend> forceFeedback;  // scripted devices: what plays the effects
};

class DirectInputDevice {
public:
    DirectInputDevice(std::shared_ptr<InputHub> hub, DeviceDesc desc);
    virtual ~DirectInputDevice();
    DirectInputDevice(const DirectInputDevice&) = delete;
    DirectInputDevice& operator=(const DirectInputDevice&) = delete;

    // --- DirectInput 7 operations ---
    HRESULT GetCapabilities(DIDEVCAPS* caps) const;
    HRESULT SetDataFormat(DataFormat format);
    HRESULT SetCooperativeLevel(WindowHandle window, uint32_t flags);
    HRESULT SetBufferSizeProperty(uint32_t items);                   // DIPROP_BUFFERSIZE, whole device
    HRESULT SetRangeProperty(uint32_t offset, int32_t min, int32_t max); // DIPROP_RANGE by offset
    HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCE* info, uint32_t offset) const; // DIPH_BYOFFSET
    HRESULT Acquire();
    HRESULT Unacquire();
    HRESULT Poll();
    HRESULT GetDeviceState(uint32_t size, void* data);
    HRESULT GetDeviceData(uint32_t itemSize, DIDEVICEOBJECTDATA* items, uint32_t* count, uint32_t flags);

    // --- Force feedback (force_feedback.h): DIERR_UNSUPPORTED on a device without it ---
    HRESULT CreateEffect(EffectType type, const DIEFFECT& effect, std::unique_ptr<DirectInputEffect>* out);
    HRESULT SendForceFeedbackCommand(uint32_t command);

    // --- Beyond DirectInput 7: what force feedback needs ---
    const DIDEVICEINSTANCE& getInstance() const { return _desc.instance; }
    uint32_t getJoystickSubtype() const;      // DIDEVTYPEJOYSTICK_*, 0 for other devices
    HapticHandle getHaptic() const { return _haptic; }
    // The device's effects play through the backend; a device with one reports
    // DIDC_FORCEFEEDBACK.
    void setForceFeedback(std::shared_ptr<ForceFeedbackBackend> backend) { _feedback = std::move(backend); }

    // --- Backend side: what the hardware did ---
    void reportAxis(uint32_t offset, int32_t native);   // absolute axis now at a raw position
    void reportMotion(uint32_t offset, int32_t delta);  // relative axis moved
    void reportButton(uint32_t offset, bool down);      // button or key
    void reportPov(uint32_t offset, uint32_t value);    // hundredths of a degree, or POV_CENTERED
    void reportLost();                                  // acquisition taken away (focus lost)
    void setUnplugged(bool unplugged);
    bool isForeground() const { return (_coopFlags & DISCL_FOREGROUND) != 0; }
    bool isAcquired() const { return _acquired; }

protected:
    void setHaptic(HapticHandle haptic) { _haptic = haptic; }

private:
    struct Object {
        DeviceObjectDesc desc;
        int32_t rangeMin = 0;       // absolute axes: the range values are scaled into
        int32_t rangeMax = 65535;
        int32_t hardware = 0;       // raw: native axis position, button byte, hat value
        int32_t visible = 0;        // what GetDeviceState shows (differs only until Poll)
        int32_t motion = 0;         // relative axes: movement since the last state read
    };

    Object* findObject(uint32_t offset);
    const Object* findObject(uint32_t offset) const;
    int32_t scaled(const Object& object, int32_t raw) const;
    void store(Object& object, int32_t raw, int32_t datum);
    HRESULT readableState() const;
    void fillState(void* data);

    std::shared_ptr<InputHub> _hub;
    DeviceDesc _desc;
    std::vector<Object> _objects;
    DataFormat _format = DataFormat::None;
    WindowHandle _window = nullptr;
    uint32_t _coopFlags = 0;
    uint32_t _bufferSize = 0;
    std::deque<DIDEVICEOBJECTDATA> _buffer;
    bool _overflowed = false;
    bool _acquired = false;
    bool _lost = false;
    bool _unplugged = false;
    HapticHandle _haptic = nullptr;
    std::shared_ptr<ForceFeedbackBackend> _feedback;
    // Acquired with exclusive access; shared with the device's effects, which outlive it safely.
    std::shared_ptr<bool> _exclusive = std::make_shared<bool>(false);
    void updateExclusive() { *_exclusive = _acquired && !_lost && (_coopFlags & DISCL_EXCLUSIVE) != 0; }
};

} // namespace VykDInput

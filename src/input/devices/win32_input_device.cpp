/*
 * Wraps one DirectInput device and turns its input into events on the registered queues. The
 * constructor reads the capabilities, sets the data format, lists the device's objects as
 * channels, sets the cooperative level and then chooses buffered or polled reading before it
 * acquires. From then on poll reads the device by the chosen way, translates data offsets to
 * channel ids through offsetToChannel and appends the same events to each queue. Both ways try
 * once to reacquire a lost device and otherwise leave the queues untouched until a later poll.
 */
#include "input/devices/win32_input_device.h"

#include <cstring>

#include "core/error.h"
#include "input/devices/keyboard_virtual_input_device.h"

namespace VykInput {

using namespace VykDInput;

namespace {

constexpr uint32_t kAxisRange = 10000;          // absolute axes are set to -10000..10000
constexpr int32_t kFallbackRangeMax = 65535;    // when the device refuses the range
constexpr uint32_t kPolledCompareEnd = 48 + 32; // polled mode looks at buttons 0 to 31 only
constexpr int32_t kUnlistedInputId = 166;

// The key codes tried on a keyboard, in order.
const uint8_t kKeyboardOffsets[] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,
    21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,
    41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,
    61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,
    81,  82,  83,  87,  88,  153, 144, 162, 164, 160, 176, 174, 221, 156, 157, 181, 183, 184, 197, 199,
    200, 201, 203, 205, 207, 208, 209, 210, 211, 219, 220};
// Entries are one byte each, so the size is the number of keys. Their order matters too: it
// decides the channel ids that enumerateChannels hands out.
static_assert(sizeof kKeyboardOffsets == 111);

// Offsets into the data format of the device kind. A mouse has three 4-byte axes, then button
// bytes from 12; a joystick has twelve 4-byte axis, slider and hat fields, then button bytes from
// 48. On a keyboard the offset is the key code. Other kinds get no offsets and so no channels.
std::vector<uint32_t> offsetsToTry(int32_t kind)
{
    std::vector<uint32_t> offsets;
    switch (kind) {
    case kDeviceMouse:
        offsets = {0, 4, 8};
        for (uint32_t o = 12; o <= 19; ++o) offsets.push_back(o);
        break;
    case kDeviceJoystick:
        for (uint32_t o = 0; o <= 44; o += 4) offsets.push_back(o);
        for (uint32_t o = 48; o <= 79; ++o) offsets.push_back(o);
        break;
    case kDeviceKeyboard:
        offsets.assign(std::begin(kKeyboardOffsets), std::end(kKeyboardOffsets));
        break;
    default: break;
    }
    return offsets;
}

bool isLoss(HRESULT hr) { return hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED; }

int32_t stateField(const DIJOYSTATE2& state, uint32_t offset)
{
    // From 48 on each button is a single byte; below that each field is a 32-bit value, copied out
    // with memcpy.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&state);
    if (offset >= 48) return bytes[offset];
    int32_t v;
    std::memcpy(&v, bytes + offset, 4);
    return v;
}

void setStateField(DIJOYSTATE2& state, uint32_t offset, int32_t value)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&state);
    if (offset >= 48) bytes[offset] = uint8_t(value);
    else std::memcpy(bytes + offset, &value, 4);
}

} // namespace

int32_t objectKindFromGuid(const InputGuid& guid)
{
    // The position in this table is the returned kind, so reordering it changes the results:
    // GUID_XAxis gives 0, GUID_Button 7.
    const InputGuid* const kinds[] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis, &GUID_RxAxis, &GUID_RyAxis,
                                      &GUID_RzAxis, &GUID_Slider, &GUID_Button, &GUID_Key, &GUID_POV, &GUID_Unknown};
    for (int32_t k = 0; k < int32_t(std::size(kinds)); ++k) {
        if (guid == *kinds[k]) return k;
    }
    return kObjectOther;
}

int32_t channelTypeFromObjectType(uint32_t objectType)
{
    // The low byte holds the object's type; the bits above it hold the instance number and must be
    // masked off for the cases to match.
    switch (objectType & 0xFF) {
    case DIDFT_ABSAXIS: return kChannelAbsoluteAxis;
    case DIDFT_AXIS: return kChannelAxis;
    case DIDFT_BUTTON: return kChannelButton;
    case DIDFT_POV: return kChannelHat;
    case DIDFT_PSHBUTTON: return kChannelPushButton;
    case DIDFT_RELAXIS: return kChannelRelativeAxis;
    case DIDFT_TGLBUTTON: return kChannelToggleButton;
    default: return kChannelOther;
    }
}

// The ranges follow one another without overlap: mouse axes 0 to 2, mouse buttons 3 to 10,
// joystick fields 11 to 22, joystick buttons 23 to 54. Joystick offset 32, for example, gives 11 +
// 32 / 4 = 19.
int32_t inputIdFromOffset(int32_t deviceKind, uint32_t offset)
{
    switch (deviceKind) {
    case kDeviceMouse:
        if (offset == 0 || offset == 4 || offset == 8) return int32_t(offset / 4);
        if (offset >= 12 && offset <= 19) return int32_t(offset - 12 + 3);
        return kUnlistedInputId;
    case kDeviceJoystick:
        if (offset <= 44 && offset % 4 == 0) return int32_t(11 + offset / 4);
        if (offset >= 48 && offset <= 79) return int32_t(23 + offset - 48);
        return kUnlistedInputId;
    case kDeviceKeyboard: {
        const int32_t id = KeyboardVirtualInputDevice::inputIdOfKeyCode(offset);
        return id >= 0 ? id : kUnlistedInputId;
    }
    default: return 0;
    }
}

Win32InputDevice::Win32InputDevice(const std::string& name_, const InputGuid& instanceGuid_,
                                   std::unique_ptr<DirectInputDevice> deviceInterface_, WindowHandle windowHandle_)
    : InputDevice(name_), instanceGuid(instanceGuid_), deviceInterface(std::move(deviceInterface_)),
      windowHandle(windowHandle_), buffer(kBufferItems)
{
    // Capabilities, kind and data format
    DIDEVCAPS caps;
    // DirectInput requires the structure's size to be filled in before the call.
    caps.dwSize = kDevCapsSize;
    if (!deviceInterface || FAILED(deviceInterface->GetCapabilities(&caps))) {
        throw VykError::Error("Unable to query direct input device capabilities", "Win32InputDevice",
                              "Win32InputDevice");
    }
    // Sets kind, which enumerateChannels and the choice of cooperative level below depend on.
    _setTypes(caps.dwDevType);
    DataFormat format = DataFormat::None;
    switch (caps.dwDevType & 0xFF) {
    case DIDEVTYPE_MOUSE:
        // The starting position, so that the first windowed movement is measured from here and not
        // from the screen's corner.
        GetCursorPos(&cursor);
        lastCursorX = cursor.x;
        lastCursorY = cursor.y;
        cursorTracking = true;
        format = c_dfDIMouse2;
        break;
    case DIDEVTYPE_KEYBOARD: format = c_dfDIKeyboard; break;
    case DIDEVTYPE_JOYSTICK: format = c_dfDIJoystick2; break;
    default: break;
    }
    needsPoll = (caps.dwFlags & DIDC_POLLEDDATAFORMAT) != 0;
    OutputDebugStringA("Input Device = " + name + "\n");
    if (FAILED(deviceInterface->SetDataFormat(format))) {
        throw VykError::Error("Unable to set direct input device data format", "Win32InputDevice", "Win32InputDevice");
    }

    // Channels and cooperation with the window
    enumerateChannels();
    uint32_t coop = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
    if (kind == kDeviceKeyboard) coop = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY;
    if (kind == kDeviceJoystick) coop = DISCL_EXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY;
    if (FAILED(deviceInterface->SetCooperativeLevel(windowHandle, coop))) {
        throw VykError::Error("Unable to set direct input device cooperative mode", "Win32InputDevice",
                              "Win32InputDevice");
    }

    // Buffered, or polled when the device cannot buffer
    const HRESULT hr = deviceInterface->SetBufferSizeProperty(kBufferItems);
    // DI_POLLEDDEVICE is a success code, so FAILED would not detect it; the result is compared by
    // value.
    if (hr == DI_POLLEDDEVICE) {
        polledMode = true;
        // The state can only be read from an acquired device. The snapshot is the baseline for
        // pollPolled: a button already down now causes no event until it changes.
        acquire();
        if (FAILED(deviceInterface->GetDeviceState(sizeof snapshot, &snapshot))) snapshot = DIJOYSTATE2{};
    } else if (hr != DI_OK) {
        throw VykError::Error("Unable to set direct input device buffer size", "Win32InputDevice", "Win32InputDevice");
    }
    // Must follow the settings above, because DirectInput refuses a new data format, cooperative
    // level or buffer size while the device is acquired. In polled mode this is a repeat, which
    // has no effect.
    acquire();
}

Win32InputDevice::~Win32InputDevice()
{
    deviceInterface.reset();
    offsetToChannel.clear();
    channels.clear();
    // Drops the pointers only; the queues are not owned here.
    eventQueues.clear();
}

void Win32InputDevice::_setTypes(uint32_t deviceType)
{
    // The device type is in the low byte and the subtype in the next. The offsets keep the
    // subtypes apart: keyboards 0 to 12, mice 13 to 17, joysticks 18 to 24. A subtype outside its
    // range leaves the member as it was.
    const uint32_t sub = (deviceType >> 8) & 0xFF;
    switch (deviceType & 0xFF) {
    case DIDEVTYPE_DEVICE: kind = kDeviceOther; break;
    case DIDEVTYPE_MOUSE:
        kind = kDeviceMouse;
        if (sub >= 1 && sub <= 5) subtype = int32_t(sub) + 12;
        break;
    case DIDEVTYPE_KEYBOARD:
        kind = kDeviceKeyboard;
        if (sub <= 12) subtype = int32_t(sub);
        break;
    case DIDEVTYPE_JOYSTICK:
        kind = kDeviceJoystick;
        if (sub >= 1 && sub <= 7) subtype = int32_t(sub) + 17;
        break;
    default: throw VykError::Error("Unknow direct input device type found", "Win32InputDevice", "_setTypes");
    }
}

void Win32InputDevice::enumerateChannels()
{
    // Ids count only the objects found, so an id equals the position in channels. A mouse with
    // objects at 0, 4 and 12 but none at 8 gets ids 0, 1 and 2.
    int32_t nextChannelId = 0;
    for (uint32_t offset : offsetsToTry(kind)) {
        DIDEVICEOBJECTINSTANCE info;
        info.dwSize = kObjectInstanceSize;
        if (FAILED(deviceInterface->GetObjectInfo(&info, offset))) continue;  // no such object: no id used
        int32_t minimum = 0, maximum = 0;
        // Only absolute axes have a range to set; other objects keep 0 to 0.
        if ((info.dwType & 0xFF) == DIDFT_ABSAXIS) {
            minimum = -int32_t(kAxisRange);
            maximum = int32_t(kAxisRange);
            if (FAILED(deviceInterface->SetRangeProperty(offset, minimum, maximum))) {
                minimum = 0;
                maximum = kFallbackRangeMax;
            }
        }
        channels.push_back(std::make_unique<InputChannelDescriptor>(
            info.tszName, objectKindFromGuid(info.guidType), inputIdFromOffset(kind, offset),
            channelTypeFromObjectType(info.dwType), minimum, maximum, nextChannelId));
        offsetToChannel[offset] = nextChannelId++;
    }
    for (const auto& channel : channels) {
        OutputDebugStringA("Name = " + channel->name + " " + std::to_string(channel->id) + "\n");
    }
}

void Win32InputDevice::acquire()
{
    deviceInterface->Acquire();
    // Set even if Acquire failed, as it does for a foreground device whose window is in the
    // background. poll then keeps running, and its loss handling tries again.
    acquired = true;
    OutputDebugStringA("Acquire() called\n");
}

void Win32InputDevice::unacquire()
{
    deviceInterface->Unacquire();
    // Stops poll at its first test; otherwise its loss handling would take the device back.
    acquired = false;
    OutputDebugStringA("Unacquire() called\n");
}

bool Win32InputDevice::isFullScreen() const
{
    return fullScreenQuery ? fullScreenQuery() : isFullScreenWindow(windowHandle);
}

void Win32InputDevice::poll()
{
    if (!acquired) return;
    // Some devices deliver fresh data only after Poll, even when their input is buffered.
    if (needsPoll) deviceInterface->Poll();
    if (polledMode) pollPolled();
    else pollBuffered();
}

void Win32InputDevice::pollPolled()
{
    // Read the state, acquiring once more if it was lost
    deviceInterface->Poll();
    DIJOYSTATE2 fresh{};
    HRESULT hr = deviceInterface->GetDeviceState(sizeof fresh, &fresh);
    if (isLoss(hr)) {
        if (FAILED(deviceInterface->Acquire())) return;
        hr = deviceInterface->GetDeviceState(sizeof fresh, &fresh);
    }
    // The snapshot is still the old one here, so a change missed now is found by the next
    // successful read.
    if (FAILED(hr)) return;

    // Changed fields of mapped objects become events
    DeviceEventQueue changes;
    // Steps through the 4-byte fields at 0 to 44, then the button bytes at 48 to 79.
    for (uint32_t offset = 0; offset < kPolledCompareEnd; offset += offset < 48 ? 4 : 1) {
        const int32_t now = stateField(fresh, offset);
        if (now == stateField(snapshot, offset)) continue;
        const auto channel = offsetToChannel.find(offset);
        if (channel == offsetToChannel.end()) continue;
        // Carries the new value itself, not the difference from the old one.
        changes.emplace_back(id, channel->second, now);
        setStateField(snapshot, offset, now);
    }
    for (DeviceEventQueue* queue : eventQueues) queue->insert(queue->end(), changes.begin(), changes.end());
}

void Win32InputDevice::pollBuffered()
{
    // Read the buffer; an overflow still delivers what was read
    itemCount = kBufferItems;
    HRESULT hr = deviceInterface->GetDeviceData(kObjectDataSize, buffer.data(), &itemCount, 0);
    if (isLoss(hr)) {
        if (FAILED(deviceInterface->Acquire())) return;
        // The count is both input and output: room in the buffer going in, items read coming out.
        // The failed call may have changed it, so it is set again.
        itemCount = kBufferItems;
        hr = deviceInterface->GetDeviceData(kObjectDataSize, buffer.data(), &itemCount, 0);
        if (hr != DI_OK && hr != DI_BUFFEROVERFLOW) return;
    } else if (hr != DI_OK && hr != DI_BUFFEROVERFLOW) {
        return;
    }

    // A windowed pointer reports the system cursor's movement
    const bool windowedPointer = cursorTracking && !isFullScreen();
    if (windowedPointer) {
        // The cursor's last position becomes the reference: a move from x 400 to x 412 gives
        // cursorMoveX 12.
        lastCursorX = cursor.x;
        lastCursorY = cursor.y;
        GetCursorPos(&cursor);
        cursorMoveX = cursor.x - lastCursorX;
        cursorMoveY = cursor.y - lastCursorY;
    }

    // Every queue gets every item
    for (DeviceEventQueue* queue : eventQueues) {
        int32_t xChannel = -1, yChannel = -1;
        for (uint32_t i = 0; i < itemCount; ++i) {
            const DIDEVICEOBJECTDATA& item = buffer[i];
            const auto channel = offsetToChannel.find(item.dwOfs);
            if (channel == offsetToChannel.end()) continue;
            // X and Y items only mark that the axis moved. The cursor's movement already covers
            // the whole poll, so one event per axis is queued after the loop; one per item would
            // count it several times. Wheel and button items pass through unchanged.
            if (windowedPointer && item.dwOfs == 0) xChannel = channel->second;
            else if (windowedPointer && item.dwOfs == 4) yChannel = channel->second;
            else queue->emplace_back(id, channel->second, int32_t(item.dwData));
        }
        // -1 means the buffer had no item for that axis; 0 is a valid channel id.
        if (xChannel >= 0) queue->emplace_back(id, xChannel, cursorMoveX);
        if (yChannel >= 0) queue->emplace_back(id, yChannel, cursorMoveY);
    }
}

} // namespace VykInput

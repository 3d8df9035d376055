/*
 * Models one input device between a backend that pushes hardware changes in and a game side that
 * pulls them out. Each report finds its object by data offset and goes through a common store
 * step, which updates the object's current value and, while the device is acquired, queues an
 * item. The game side reads either a snapshot in the layout of the chosen data format or the
 * queued items, and both paths first pass the same lost/acquired check. A caller must set the data
 * format before acquiring, and needs a non-zero buffer size before items are queued. Effects share
 * a flag that follows exclusive acquisition.
 */
#include "platform/dinput/direct_input_device.h"

#include <algorithm>
#include <cstring>

#include "platform/dinput/dinput_local.h"

namespace VykDInput {

namespace {

uint32_t lowByte(uint32_t word) { return word & 0xFF; }

// The whole low byte is compared, not a bit, so a type of DIDFT_AXIS (0x03) counts as neither
// absolute nor relative.
bool isAbsoluteAxis(const DeviceObjectDesc& d) { return (d.type & 0xFF) == DIDFT_ABSAXIS; }
bool isRelativeAxis(const DeviceObjectDesc& d) { return (d.type & 0xFF) == DIDFT_RELAXIS; }

uint32_t formatSize(DataFormat format)
{
    switch (format) {
    case DataFormat::Mouse2: return sizeof(DIMOUSESTATE2);
    case DataFormat::Keyboard: return kKeyboardStateSize;
    case DataFormat::Joystick2: return sizeof(DIJOYSTATE2);
    case DataFormat::None: break;
    }
    return 0;
}

// A device type outside these three maps to None, which SetDataFormat refuses, so such a device
// can never be acquired.
DataFormat formatOfType(uint32_t devType)
{
    switch (lowByte(devType)) {
    case DIDEVTYPE_MOUSE: return DataFormat::Mouse2;
    case DIDEVTYPE_KEYBOARD: return DataFormat::Keyboard;
    case DIDEVTYPE_JOYSTICK: return DataFormat::Joystick2;
    default: return DataFormat::None;
    }
}

// Exclusive or of the two bits: setting neither fails, and so does setting both, as 0x03 does for
// DISCL_EXCLUSIVE and DISCL_NONEXCLUSIVE.
bool exactlyOne(uint32_t flags, uint32_t a, uint32_t b) { return ((flags & a) != 0) != ((flags & b) != 0); }

} // namespace

// Gives objects a resting value before any report arrives. Hats start centred because 0 would read
// as a direction, and absolute axes start mid-range: for -32768..32767 that is -32768 + 65535 / 2
// = -1. The hub gets a plain pointer, so the destructor has to take it out again.
DirectInputDevice::DirectInputDevice(std::shared_ptr<InputHub> hub, DeviceDesc desc)
    : _hub(std::move(hub)), _desc(std::move(desc))
{
    for (const DeviceObjectDesc& d : _desc.objects) {
        Object object;
        object.desc = d;
        if ((d.type & 0xFF) == DIDFT_POV) object.hardware = object.visible = int32_t(POV_CENTERED);
        if (isAbsoluteAxis(d)) object.hardware = object.visible = d.nativeMin + (d.nativeMax - d.nativeMin) / 2;
        _objects.push_back(object);
    }
    _hub->add(this);
}

DirectInputDevice::~DirectInputDevice() { _hub->remove(this); }

// Linear search, first match wins. The object list is filled in the constructor and not resized
// afterwards, so the returned pointer stays good for the device's lifetime.
DirectInputDevice::Object* DirectInputDevice::findObject(uint32_t offset)
{
    for (Object& o : _objects) {
        if (o.desc.offset == offset) return &o;
    }
    return nullptr;
}

const DirectInputDevice::Object* DirectInputDevice::findObject(uint32_t offset) const
{
    return const_cast<DirectInputDevice*>(this)->findObject(offset);
}

// The subtype is the second byte of the type word: a wheel, 0x0604, gives 6.
uint32_t DirectInputDevice::getJoystickSubtype() const
{
    if (lowByte(_desc.instance.dwDevType) != DIDEVTYPE_JOYSTICK) return 0;
    return (_desc.instance.dwDevType >> 8) & 0xFF;
}

// The caller fills in dwSize first. The flags are put together on each call, so unplugging the
// device or giving it a feedback backend shows in the next answer.
HRESULT DirectInputDevice::GetCapabilities(DIDEVCAPS* caps) const
{
    if (caps == nullptr || caps->dwSize != kDevCapsSize) return DIERR_INVALIDPARAM;
    if (_desc.faults.capabilities) return DIERR_GENERIC;
    caps->dwFlags = _desc.capsFlags;
    if (_unplugged) caps->dwFlags &= ~DIDC_ATTACHED;
    if (!_desc.canBuffer) caps->dwFlags |= DIDC_POLLEDDEVICE;
    if (_haptic != nullptr || _feedback) caps->dwFlags |= DIDC_FORCEFEEDBACK;
    caps->dwDevType = _desc.instance.dwDevType;
    caps->dwAxes = caps->dwButtons = caps->dwPOVs = 0;
    for (const Object& o : _objects) {
        uint32_t t = o.desc.type & 0xFF;
        if (t & DIDFT_AXIS) ++caps->dwAxes;
        else if (t & DIDFT_BUTTON) ++caps->dwButtons;
        else if (t & DIDFT_POV) ++caps->dwPOVs;
    }
    return DI_OK;
}

HRESULT DirectInputDevice::SetDataFormat(DataFormat format)
{
    if (_acquired) return DIERR_ACQUIRED;
    if (_desc.faults.dataFormat) return DIERR_GENERIC;
    // None is tested on its own because a device of an unknown type also maps to None and would
    // otherwise match it.
    if (format == DataFormat::None || format != formatOfType(_desc.instance.dwDevType)) return DIERR_INVALIDPARAM;
    _format = format;
    return DI_OK;
}

// Allowed while acquired: the new flags then change at once whether existing effects may play.
HRESULT DirectInputDevice::SetCooperativeLevel(WindowHandle window, uint32_t flags)
{
    if (_desc.faults.cooperativeLevel) return DIERR_GENERIC;
    if (!exactlyOne(flags, DISCL_EXCLUSIVE, DISCL_NONEXCLUSIVE) ||
        !exactlyOne(flags, DISCL_FOREGROUND, DISCL_BACKGROUND)) {
        return DIERR_INVALIDPARAM;
    }
    _window = window;
    _coopFlags = flags;
    updateExclusive();
    return DI_OK;
}

HRESULT DirectInputDevice::SetBufferSizeProperty(uint32_t items)
{
    if (_acquired) return DIERR_ACQUIRED;
    if (_desc.faults.bufferSize) return DIERR_GENERIC;
    // DI_POLLEDDEVICE is positive and passes SUCCEEDED, yet the size is not stored. Callers must
    // compare with this code to learn that nothing will be buffered.
    if (!_desc.canBuffer) return DI_POLLEDDEVICE;
    _bufferSize = items;
    return DI_OK;
}

// Also works while acquired. State reads scale with the new range from then on, but items already
// queued keep the values computed with the old one.
HRESULT DirectInputDevice::SetRangeProperty(uint32_t offset, int32_t min, int32_t max)
{
    Object* object = findObject(offset);
    if (object == nullptr) return DIERR_OBJECTNOTFOUND;
    if (!isAbsoluteAxis(object->desc)) return DIERR_UNSUPPORTED;
    if (min >= max) return DIERR_INVALIDPARAM;
    const auto& refused = _desc.faults.rangeRefused;
    if (std::find(refused.begin(), refused.end(), offset) != refused.end()) return DIERR_UNSUPPORTED;
    object->rangeMin = min;
    object->rangeMax = max;
    return DI_OK;
}

HRESULT DirectInputDevice::GetObjectInfo(DIDEVICEOBJECTINSTANCE* info, uint32_t offset) const
{
    if (info == nullptr || info->dwSize != kObjectInstanceSize) return DIERR_INVALIDPARAM;
    const Object* object = findObject(offset);
    if (object == nullptr) return DIERR_OBJECTNOTFOUND;
    info->guidType = object->desc.guidType;
    info->dwOfs = object->desc.offset;
    info->dwType = object->desc.type;
    info->tszName = object->desc.name;
    return DI_OK;
}

HRESULT DirectInputDevice::Acquire()
{
    if (_format == DataFormat::None) return DIERR_INVALIDPARAM;
    if (_unplugged) return DIERR_UNPLUGGED;
    if (isForeground() && !_hub->focused()) return DIERR_OTHERAPPHASPRIO;
    // Acquiring twice leaves the queue and the gathered motion alone; only a real transition
    // clears them below. The failing exits above also leave the lost mark set, so reads go on
    // answering DIERR_INPUTLOST until an acquire succeeds.
    if (_acquired) return DI_NOEFFECT;
    _acquired = true;
    _lost = false;
    _buffer.clear();
    _overflowed = false;
    // Movement left unread from an earlier acquisition must not show up as a jump in the first
    // state read.
    for (Object& o : _objects) o.motion = 0;
    updateExclusive();
    return DI_OK;
}

HRESULT DirectInputDevice::Unacquire()
{
    // A lost device is not acquired but still has something to undo: clearing the mark turns later
    // read errors from DIERR_INPUTLOST into DIERR_NOTACQUIRED.
    if (!_acquired && !_lost) return DI_NOEFFECT;
    _acquired = false;
    _lost = false;
    _buffer.clear();
    updateExclusive();
    return DI_OK;
}

HRESULT DirectInputDevice::readableState() const
{
    // Tested first because losing the device also clears the acquired flag; in the other order the
    // loss would be reported as DIERR_NOTACQUIRED.
    if (_lost) return DIERR_INPUTLOST;
    if (!_acquired) return DIERR_NOTACQUIRED;
    return DI_OK;
}

HRESULT DirectInputDevice::Poll()
{
    HRESULT hr = readableState();
    if (FAILED(hr)) return hr;
    // Without the polled data format, store has already made each value visible, so there is
    // nothing to copy. The answer still counts as success.
    if ((_desc.capsFlags & DIDC_POLLEDDATAFORMAT) == 0) return DI_NOEFFECT;
    for (Object& o : _objects) o.visible = o.hardware;
    return DI_OK;
}

// Maps a raw absolute position into the range set for the axis, clamping readings outside the
// native limits. Other objects pass through unchanged. An empty native range yields rangeMin,
// which also avoids a division by zero. The arithmetic is 64-bit because even 65535 * 65535 does
// not fit in 32 bits.
int32_t DirectInputDevice::scaled(const Object& object, int32_t raw) const
{
    if (!isAbsoluteAxis(object.desc)) return raw;
    const int64_t nMin = object.desc.nativeMin, nMax = object.desc.nativeMax;
    if (nMax <= nMin) return object.rangeMin;
    const int64_t clamped = std::clamp<int64_t>(raw, nMin, nMax);
    const int64_t span = int64_t(object.rangeMax) - object.rangeMin;
    // Round to nearest so both ends of the native range land on both ends of the range.
    const int64_t num = (clamped - nMin) * span * 2 + (nMax - nMin);
    // For native 0..255, range -1000..1000 and raw 128: (128 * 2000 * 2 + 255) / 510 = 1004,
    // giving 4; plain truncation would give 3.
    return int32_t(object.rangeMin + num / ((nMax - nMin) * 2));
}

void DirectInputDevice::fillState(void* data)
{
    switch (_format) {
    case DataFormat::Mouse2: {
        DIMOUSESTATE2 s{};
        for (Object& o : _objects) {
            if (o.desc.offset < 12) {
                int32_t* axis = o.desc.offset == 0 ? &s.lX : o.desc.offset == 4 ? &s.lY : &s.lZ;
                *axis = o.motion;
                // Reading consumes the movement: a second read with no motion in between returns 0
                // for the axis.
                o.motion = 0;
            } else if (o.desc.offset < 20) {
                s.rgbButtons[o.desc.offset - 12] = uint8_t(o.visible);
            }
        }
        std::memcpy(data, &s, sizeof s);
        break;
    }
    case DataFormat::Keyboard: {
        uint8_t keys[kKeyboardStateSize] = {};
        for (const Object& o : _objects) {
            if (o.desc.offset < kKeyboardStateSize) keys[o.desc.offset] = uint8_t(o.visible);
        }
        std::memcpy(data, keys, sizeof keys);
        break;
    }
    case DataFormat::Joystick2: {
        uint8_t bytes[sizeof(DIJOYSTATE2)] = {};
        // Hats the device lacks must read as centred, since the zero fill would mean a hat held at
        // 0 degrees.
        for (uint32_t hat = 0; hat < 4; ++hat) {
            const uint32_t centred = POV_CENTERED;
            std::memcpy(bytes + 32 + 4 * hat, &centred, 4);
        }
        for (const Object& o : _objects) {
            const uint32_t off = o.desc.offset;
            // Axes and sliders (0..31) and hats (32..47) are four-byte values; buttons (48..175)
            // are single bytes. The fields from 176 on stay zero.
            if (off < 48) {
                const int32_t v = scaled(o, o.visible);
                std::memcpy(bytes + off, &v, 4);
            } else if (off < 176) {
                bytes[off] = uint8_t(o.visible);
            }
        }
        std::memcpy(data, bytes, sizeof bytes);
        break;
    }
    case DataFormat::None: break;
    }
}

HRESULT DirectInputDevice::GetDeviceState(uint32_t size, void* data)
{
    // The size must match the format exactly: 20 bytes for the mouse, 256 for the keyboard, 272
    // for the joystick.
    if (data == nullptr || _format == DataFormat::None || size != formatSize(_format)) return DIERR_INVALIDPARAM;
    HRESULT hr = readableState();
    if (FAILED(hr)) return hr;
    fillState(data);
    return DI_OK;
}

// On entry count is the room in items, on success the number delivered, oldest first; on failure
// it is untouched. Delivered items leave the queue. A count of 0, with items null or not, removes
// nothing but still reports and clears the overflow mark.
HRESULT DirectInputDevice::GetDeviceData(uint32_t itemSize, DIDEVICEOBJECTDATA* items, uint32_t* count,
                                         uint32_t flags)
{
    if (itemSize != kObjectDataSize || count == nullptr || (items == nullptr && *count != 0) || flags != 0) {
        return DIERR_INVALIDPARAM;
    }
    if (_format == DataFormat::None) return DIERR_INVALIDPARAM;
    if (!_desc.canBuffer) return DIERR_UNSUPPORTED;
    HRESULT hr = readableState();
    if (FAILED(hr)) return hr;
    const uint32_t n = std::min<uint32_t>(*count, uint32_t(_buffer.size()));
    for (uint32_t i = 0; i < n; ++i) {
        items[i] = _buffer.front();
        _buffer.pop_front();
    }
    *count = n;
    const bool overflowed = _overflowed;
    _overflowed = false;
    return overflowed ? DI_BUFFEROVERFLOW : DI_OK;
}

// The current value is recorded even when unacquired, so held keys and axis positions are right at
// the first read after acquiring. A full queue loses only the item, not the state: with a size of
// 2, a third report updates the object, sets the overflow mark and uses no sequence number.
void DirectInputDevice::store(Object& object, int32_t raw, int32_t datum)
{
    object.hardware = raw;
    if ((_desc.capsFlags & DIDC_POLLEDDATAFORMAT) == 0) object.visible = raw;
    if (!_acquired || !_desc.canBuffer || _bufferSize == 0) return;
    if (_buffer.size() >= _bufferSize) {
        _overflowed = true;  // DirectInput keeps the oldest data and drops what does not fit
        return;
    }
    _buffer.push_back(DIDEVICEOBJECTDATA{object.desc.offset, uint32_t(datum), _hub->timeMs(), _hub->nextSequence()});
}

void DirectInputDevice::reportAxis(uint32_t offset, int32_t native)
{
    Object* object = findObject(offset);
    if (object == nullptr || !isAbsoluteAxis(object->desc)) return;
    // The queued value is scaled at report time, while the state keeps the raw position and scales
    // it when read. Repeated positions are not filtered out and each takes a queue slot.
    store(*object, native, scaled(*object, native));
}

void DirectInputDevice::reportMotion(uint32_t offset, int32_t delta)
{
    Object* object = findObject(offset);
    if (object == nullptr || !isRelativeAxis(object->desc) || delta == 0) return;
    // Movement adds up here regardless of the queue, so a state read gets the full distance even
    // if items were dropped.
    if (_acquired) object->motion += delta;
    store(*object, delta, delta);
}

void DirectInputDevice::reportButton(uint32_t offset, bool down)
{
    Object* object = findObject(offset);
    if (object == nullptr || (object->desc.type & DIDFT_BUTTON) == 0) return;
    const int32_t value = down ? 0x80 : 0;
    // Compared with the hardware value, not the visible one, so a press and release between two
    // polls still queue two items although the polled state shows neither.
    if (object->hardware == value) return;  // key repeat and duplicate reports carry no change
    store(*object, value, value);
}

void DirectInputDevice::reportPov(uint32_t offset, uint32_t value)
{
    Object* object = findObject(offset);
    if (object == nullptr || (object->desc.type & 0xFF) != DIDFT_POV) return;
    if (object->hardware == int32_t(value)) return;
    store(*object, int32_t(value), int32_t(value));
}

// Does nothing on a device that was not acquired, which therefore keeps answering
// DIERR_NOTACQUIRED. Object values survive and no button releases are queued.
void DirectInputDevice::reportLost()
{
    if (!_acquired) return;
    _acquired = false;
    _lost = true;
    _buffer.clear();
    _overflowed = false;
    updateExclusive();
}

// Plugging the device back in only lets Acquire get past its unplugged check; the caller still has
// to acquire again.
void DirectInputDevice::setUnplugged(bool unplugged)
{
    _unplugged = unplugged;
    if (unplugged) reportLost();
}

namespace {

// An effect of the device: answers DIERR_NOTEXCLUSIVEACQUIRED while the device is not acquired
// with exclusive access, as the game's re-acquire rule expects.
class DeviceEffect : public DirectInputEffect {
public:
    // Holds the shared flag instead of the device, so the check needs no live device object. As
    // the flag is read on each call, an effect works again after re-acquisition without being
    // rebuilt.
    DeviceEffect(std::unique_ptr<DirectInputEffect> effect, std::shared_ptr<bool> exclusive)
        : _effect(std::move(effect)), _exclusive(std::move(exclusive))
    {}
    HRESULT SetParameters(const DIEFFECT& effect, uint32_t flags) override
    {
        return *_exclusive ? _effect->SetParameters(effect, flags) : DIERR_NOTEXCLUSIVEACQUIRED;
    }
    HRESULT Start(uint32_t iterations, uint32_t flags) override
    {
        return *_exclusive ? _effect->Start(iterations, flags) : DIERR_NOTEXCLUSIVEACQUIRED;
    }
    HRESULT Stop() override { return *_exclusive ? _effect->Stop() : DIERR_NOTEXCLUSIVEACQUIRED; }
    HRESULT GetEffectStatus(uint32_t* status) override
    {
        return *_exclusive ? _effect->GetEffectStatus(status) : DIERR_NOTEXCLUSIVEACQUIRED;
    }

private:
    std::unique_ptr<DirectInputEffect> _effect;
    std::shared_ptr<bool> _exclusive;
};

} // namespace

// Exclusive acquisition is not needed to create an effect, only to use it. On any failure out
// keeps its old content.
HRESULT DirectInputDevice::CreateEffect(EffectType type, const DIEFFECT& effect, std::unique_ptr<DirectInputEffect>* out)
{
    if (out == nullptr || effect.dwSize != 56 || effect.cAxes != 1) return DIERR_INVALIDPARAM;
    if (!_feedback) return DIERR_UNSUPPORTED;
    std::unique_ptr<DirectInputEffect> made;
    const HRESULT hr = _feedback->createEffect(type, effect, &made);
    if (FAILED(hr)) return hr;
    *out = std::make_unique<DeviceEffect>(std::move(made), _exclusive);
    return hr;
}

HRESULT DirectInputDevice::SendForceFeedbackCommand(uint32_t command)
{
    // Missing support is answered before missing access, so DIERR_NOTEXCLUSIVEACQUIRED tells the
    // caller that acquiring with exclusive access can help.
    if (!_feedback) return DIERR_UNSUPPORTED;
    if (!*_exclusive) return DIERR_NOTEXCLUSIVEACQUIRED;
    return _feedback->sendCommand(command);
}

} // namespace VykDInput

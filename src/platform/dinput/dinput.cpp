/*
 * Holds the backend-independent part of the input layer: object type GUIDs, the hub's device list
 * and focus state, cursor and button-swap state, and descriptions of keyboard, mouse and joystick
 * objects. DirectInputCreateEx chooses the backend, preferring an active scripted system over SDL.
 * The cursor position and swap flag live in file-level globals, written by the setters and read
 * back by GetCursorPos and GetSystemMetrics.
 */
#include "platform/dinput/dinput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/dinput/dinput_key_table.h"
#include "platform/dinput/dinput_local.h"

namespace VykDInput {

namespace {

// Object type GUIDs: a tag word and the kind; nothing outside this layer looks inside them.
constexpr uint32_t kGuidTag = 0x564B4449;  // "VKDI"
// Only the second word varies, so two of these GUIDs are equal exactly when their kinds are.
constexpr InputGuid objectGuid(uint32_t kind) { return InputGuid{{kGuidTag, kind, 0x4F424A54, 0}}; }

POINT g_cursor;
bool g_swapButtons = false;

const char* const kAxisNames[8] = {"X Axis", "Y Axis", "Z Axis", "X Rotation", "Y Rotation", "Z Rotation",
                                   "Slider 0", "Slider 1"};

} // namespace

const InputGuid GUID_XAxis = objectGuid(1);
const InputGuid GUID_YAxis = objectGuid(2);
const InputGuid GUID_ZAxis = objectGuid(3);
const InputGuid GUID_RxAxis = objectGuid(4);
const InputGuid GUID_RyAxis = objectGuid(5);
const InputGuid GUID_RzAxis = objectGuid(6);
const InputGuid GUID_Slider = objectGuid(7);
const InputGuid GUID_Button = objectGuid(8);
const InputGuid GUID_Key = objectGuid(9);
const InputGuid GUID_POV = objectGuid(10);
const InputGuid GUID_Unknown = objectGuid(11);

void InputHub::remove(DirectInputDevice* device)
{
    _devices.erase(std::remove(_devices.begin(), _devices.end(), device), _devices.end());
}

void InputHub::setFocus(bool focused)
{
    _focused = focused;
    if (focused) return;
    // Only losing focus gets here, with _focused already false. reportLost must not add or remove
    // hub devices, since that would invalidate this loop.
    for (DirectInputDevice* device : _devices) {
        if (device->isForeground()) device->reportLost();
    }
}

uint32_t InputHub::timeMs() const
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the value wraps after about 49.7 days. Unsigned
    // subtraction still gives the right interval across the wrap: 5 - 0xFFFFFFFB is 10.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

HRESULT DirectInputCreateEx(InstanceHandle, uint32_t version, std::unique_ptr<DirectInput>* out)
{
    if (out == nullptr || version < DIRECTINPUT_VERSION) return DIERR_INVALIDPARAM;
    if (ScriptedInputSystem* scripted = activeScriptedSystem()) return createScriptedDirectInput(*scripted, out);
    return createSdlDirectInput(out);
}

void setCursorPos(int32_t x, int32_t y) { g_cursor = POINT{x, y}; }

bool GetCursorPos(POINT* point)
{
    if (point == nullptr) return false;
    *point = g_cursor;
    return true;
}

int GetSystemMetrics(int index) { return index == SM_SWAPBUTTON && g_swapButtons ? 1 : 0; }

void setSwapButtons(bool swapped) { g_swapButtons = swapped; }

void OutputDebugStringA(const std::string& text)
{
    // Read once, on the first call; any value turns output on, even "0".
    static const bool enabled = std::getenv("VYK_DEBUG_OUTPUT") != nullptr;
    if (enabled) std::fputs(text.c_str(), stderr);
}

std::vector<DeviceObjectDesc> keyboardObjects(bool withMediaKeys)
{
    std::vector<DeviceObjectDesc> objects;
    for (const KeyboardKey& key : kKeyboardKeys) {
        if (key.media && !withMediaKeys) continue;
        objects.push_back(DeviceObjectDesc{key.code, key.name, DIDFT_PSHBUTTON, GUID_Key, 0, 0});
    }
    return objects;
}

std::vector<DeviceObjectDesc> mouseObjects(int buttons)
{
    std::vector<DeviceObjectDesc> objects = {
        {0, "X Axis", DIDFT_RELAXIS, GUID_XAxis, 0, 0},
        {4, "Y Axis", DIDFT_RELAXIS, GUID_YAxis, 0, 0},
        {8, "Wheel", DIDFT_RELAXIS, GUID_ZAxis, 0, 0},
    };
    // Axes sit at offsets 0, 4 and 8, then buttons take one offset each, 12 to 19 at most. A count
    // of zero or less leaves just the axes.
    for (int b = 0; b < std::min(buttons, 8); ++b) {
        objects.push_back({uint32_t(12 + b), "Button " + std::to_string(b), DIDFT_PSHBUTTON, GUID_Button, 0, 0});
    }
    return objects;
}

DeviceObjectDesc joystickAxisObject(int axis, int32_t nativeMin, int32_t nativeMax)
{
    static const InputGuid* const guids[8] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis, &GUID_RxAxis,
                                         &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
    const int i = std::clamp(axis, 0, 7);
    // Axis 6 gives offset 24 and "Slider 0"; axis 9 is clamped to 7, giving offset 28 and "Slider
    // 1".
    return DeviceObjectDesc{uint32_t(4 * i), kAxisNames[i], DIDFT_ABSAXIS, *guids[i], nativeMin, nativeMax};
}

DeviceObjectDesc joystickHatObject(int hat)
{
    const int i = std::clamp(hat, 0, 3);
    // Hats follow the eight axes (8 * 4 = 32); hat 3 is at 44, just before the buttons at 48.
    return DeviceObjectDesc{uint32_t(32 + 4 * i), "Hat " + std::to_string(i), DIDFT_POV, GUID_POV, 0, 0};
}

DeviceObjectDesc joystickButtonObject(int button)
{
    const int i = std::clamp(button, 0, 127);
    return DeviceObjectDesc{uint32_t(48 + i), "Button " + std::to_string(i), DIDFT_PSHBUTTON, GUID_Button, 0, 0};
}

} // namespace VykDInput

#pragma once
// Constants and records of the DirectInput stand-in (see platform/dinput/dinput.h).

#include <cstdint>
#include <string>

struct SDL_Window;
struct _SDL_Haptic;

namespace VykDInput {

using HRESULT = int32_t;
using WindowHandle = SDL_Window*;     // the game window, or null
using InstanceHandle = void*;         // kept for the call's shape; unused
using HapticHandle = _SDL_Haptic*;    // null when the device has no force feedback

// --- Results ---
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;           // the call changed nothing (e.g. Acquire twice)
constexpr HRESULT DI_BUFFEROVERFLOW = 1;     // data was read, but some was lost before it
constexpr HRESULT DI_POLLEDDEVICE = 2;       // the device cannot buffer; read its state instead
constexpr HRESULT DIERR_GENERIC = -1;
constexpr HRESULT DIERR_INVALIDPARAM = -2;
constexpr HRESULT DIERR_NOTACQUIRED = -3;
constexpr HRESULT DIERR_INPUTLOST = -4;      // acquisition was lost (focus or unplugged)
constexpr HRESULT DIERR_OTHERAPPHASPRIO = -5; // foreground device while the window lacks focus
constexpr HRESULT DIERR_OBJECTNOTFOUND = -6;
constexpr HRESULT DIERR_DEVICENOTREG = -7;
constexpr HRESULT DIERR_UNPLUGGED = -8;
constexpr HRESULT DIERR_UNSUPPORTED = -9;
constexpr HRESULT DIERR_ACQUIRED = -10;      // the call needs the device unacquired

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// --- Device types: low byte the type, second byte the subtype ---
constexpr uint32_t DIDEVTYPE_DEVICE = 1;
constexpr uint32_t DIDEVTYPE_MOUSE = 2;
constexpr uint32_t DIDEVTYPE_KEYBOARD = 3;
constexpr uint32_t DIDEVTYPE_JOYSTICK = 4;
constexpr uint32_t DIDEVTYPEMOUSE_TRADITIONAL = 2;
constexpr uint32_t DIDEVTYPEKEYBOARD_PCENH = 4;
constexpr uint32_t DIDEVTYPEJOYSTICK_UNKNOWN = 1;
constexpr uint32_t DIDEVTYPEJOYSTICK_TRADITIONAL = 2;
constexpr uint32_t DIDEVTYPEJOYSTICK_FLIGHTSTICK = 3;
constexpr uint32_t DIDEVTYPEJOYSTICK_GAMEPAD = 4;
constexpr uint32_t DIDEVTYPEJOYSTICK_RUDDER = 5;
constexpr uint32_t DIDEVTYPEJOYSTICK_WHEEL = 6;
constexpr uint32_t DIDEVTYPEJOYSTICK_HEADTRACKER = 7;
constexpr uint32_t makeDeviceType(uint32_t type, uint32_t subtype) { return type | (subtype << 8); }

// --- Capability flags ---
constexpr uint32_t DIDC_ATTACHED = 0x01;
constexpr uint32_t DIDC_POLLEDDEVICE = 0x02;
constexpr uint32_t DIDC_POLLEDDATAFORMAT = 0x08;
constexpr uint32_t DIDC_FORCEFEEDBACK = 0x100;

// --- Object type word (low byte) ---
constexpr uint32_t DIDFT_RELAXIS = 0x01;
constexpr uint32_t DIDFT_ABSAXIS = 0x02;
constexpr uint32_t DIDFT_AXIS = 0x03;
constexpr uint32_t DIDFT_PSHBUTTON = 0x04;
constexpr uint32_t DIDFT_TGLBUTTON = 0x08;
constexpr uint32_t DIDFT_BUTTON = 0x0C;
constexpr uint32_t DIDFT_POV = 0x10;

// --- Cooperative level ---
constexpr uint32_t DISCL_EXCLUSIVE = 0x01;
constexpr uint32_t DISCL_NONEXCLUSIVE = 0x02;
constexpr uint32_t DISCL_FOREGROUND = 0x04;
constexpr uint32_t DISCL_BACKGROUND = 0x08;
constexpr uint32_t DISCL_NOWINKEY = 0x10;

// --- Enumeration ---
constexpr uint32_t DI8DEVCLASS_ALL = 0;
constexpr uint32_t DIEDFL_ATTACHEDONLY = 0x01;
constexpr int DIENUM_STOP = 0;
constexpr int DIENUM_CONTINUE = 1;

constexpr uint32_t DIRECTINPUT_VERSION = 0x0700;
constexpr uint32_t kDevCapsSize = 44;          // dwSize a caller must give GetCapabilities
constexpr uint32_t kObjectInstanceSize = 316;  // dwSize a caller must give GetObjectInfo
constexpr uint32_t kObjectDataSize = 16;       // item size of GetDeviceData
constexpr uint32_t POV_CENTERED = 0xFFFFFFFFu; // hat value at rest; else hundredths of a degree

// The identifier of an input device or of one of its object kinds (axis, button, key, hat);
// not the content's identifier of cars and teams (VykVORNX::Guid).
struct InputGuid {
    uint32_t words[4] = {0, 0, 0, 0};
    friend bool operator==(const InputGuid&, const InputGuid&) = default;
};

// Object type GUIDs (our own values; only their identity matters).
extern const InputGuid GUID_XAxis, GUID_YAxis, GUID_ZAxis, GUID_RxAxis, GUID_RyAxis, GUID_RzAxis,
    GUID_Slider, GUID_Button, GUID_Key, GUID_POV, GUID_Unknown;

struct DIDEVCAPS {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwDevType = 0;
    uint32_t dwAxes = 0;
    uint32_t dwButtons = 0;
    uint32_t dwPOVs = 0;
};

struct DIDEVICEINSTANCE {
    InputGuid guidInstance;
    InputGuid guidProduct;
    uint32_t dwDevType = 0;
    std::string tszInstanceName;
    std::string tszProductName;
};

struct DIDEVICEOBJECTINSTANCE {
    uint32_t dwSize = 0;
    InputGuid guidType;
    uint32_t dwOfs = 0;
    uint32_t dwType = 0;
    std::string tszName;
};

struct DIDEVICEOBJECTDATA {
    uint32_t dwOfs;
    uint32_t dwData;
    uint32_t dwTimeStamp;  // ms
    uint32_t dwSequence;
};
static_assert(sizeof(DIDEVICEOBJECTDATA) == kObjectDataSize);

struct DIMOUSESTATE2 {
    int32_t lX, lY, lZ;
    uint8_t rgbButtons[8];
};
static_assert(sizeof(DIMOUSESTATE2) == 20);

struct DIJOYSTATE2 {
    int32_t lX, lY, lZ, lRx, lRy, lRz;
    int32_t rglSlider[2];
    uint32_t rgdwPOV[4];
    uint8_t rgbButtons[128];
    int32_t lVX, lVY, lVZ, lVRx, lVRy, lVRz;
    int32_t rglVSlider[2];
    int32_t lAX, lAY, lAZ, lARx, lARy, lARz;
    int32_t rglASlider[2];
    int32_t lFX, lFY, lFZ, lFRx, lFRy, lFRz;
    int32_t rglFSlider[2];
};
static_assert(sizeof(DIJOYSTATE2) == 272);

constexpr uint32_t kKeyboardStateSize = 256;

enum class DataFormat { None, Mouse2, Keyboard, Joystick2 };
constexpr DataFormat c_dfDIMouse2 = DataFormat::Mouse2;
constexpr DataFormat c_dfDIKeyboard = DataFormat::Keyboard;
constexpr DataFormat c_dfDIJoystick2 = DataFormat::Joystick2;

} // namespace VykDInput

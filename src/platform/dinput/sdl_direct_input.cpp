// The SDL2 backend of the DirectInput stand-in.
//
// Contents: 1. key codes of SDL scancodes  2. the hub and its event watch  3. keyboard and mouse
// 4. joysticks and game controllers  5. DirectInput over SDL.
//
// SDL events reach the devices through an event watch, which SDL calls as each event enters its
// queue (from SDL_PumpEvents or SDL_PushEvent), before the window's message pump sees it. So
// events a test or a script pushes take the same path as the hardware's.

#include <SDL.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/dinput/dinput_key_table.h"
#include "platform/dinput/dinput_local.h"

namespace VykDInput {

namespace {

// ---------------------------------------------------------------------------------------------
// 1. Key codes of SDL scancodes
// ---------------------------------------------------------------------------------------------

const std::pair<SDL_Scancode, uint8_t> kScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0}, {SDL_SCANCODE_MUTE, 0xA0}, {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC},
};

// Turns an SDL scancode into a DirectInput key code, with 0 meaning that the key has none.
// SdlKeyboard relies on that 0 to drop the event.
uint8_t keyCodeOf(SDL_Scancode scancode)
{
    // Built once, on the first call, so later key events cost a single array lookup.
    static const std::array<uint8_t, SDL_NUM_SCANCODES> table = [] {
        std::array<uint8_t, SDL_NUM_SCANCODES> t{};
        // Several scancodes may share a code: AUDIOMUTE and MUTE both give 0xA0. Scancodes missing
        // from the list keep the 0 of the initialisation.
        for (const auto& [scancode, code] : kScancodeKeys) t[scancode] = code;
        return t;
    }();
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? table[scancode] : 0;
}

// ---------------------------------------------------------------------------------------------
// 2. The hub and its event watch
// ---------------------------------------------------------------------------------------------

class SdlDevice;

// Connects SDL's event stream to the devices. It starts the SDL subsystems, receives events
// through the watch, keeps focus and cursor up to date and passes the other events to the attached
// devices.
class SdlHub : public InputHub {
public:
    SdlHub();
    ~SdlHub() override;
    SdlHub(const SdlHub&) = delete;
    SdlHub& operator=(const SdlHub&) = delete;

    void attach(SdlDevice* device) { _sdlDevices.push_back(device); }
    // A device has to be removed before it dies, because route calls through these raw pointers.
    void detach(SdlDevice* device) { std::erase(_sdlDevices, device); }
    bool joysticksAvailable() const { return _joysticks; }
    bool hapticsAvailable() const { return _haptics; }

private:
    static int watch(void* self, SDL_Event* event);
    void route(const SDL_Event& event);

    // Not owned; SdlDevice adds itself on construction and removes itself on destruction.
    std::vector<SdlDevice*> _sdlDevices;
    bool _events = false;
    bool _joysticks = false;
    bool _haptics = false;
};

// Base of the devices fed by SDL. Its lifetime is its registration with the hub, and handle
// receives every event route forwards, so a subclass must filter out what does not concern it.
class SdlDevice : public DirectInputDevice {
public:
    SdlDevice(const std::shared_ptr<SdlHub>& hub, DeviceDesc desc)
        : DirectInputDevice(hub, std::move(desc)), _sdlHub(hub.get())
    {
        _sdlHub->attach(this);
    }
    ~SdlDevice() override { _sdlHub->detach(this); }
    virtual void handle(const SDL_Event& event) = 0;

private:
    SdlHub* _sdlHub;
};

SdlHub::SdlHub()
{
    // The three subsystems are started separately and their results kept, so a machine without
    // haptics or joysticks still gets a keyboard and a mouse.
    _events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    // The game controller subsystem brings SDL's joystick subsystem with it, so this one flag
    // covers both kinds of device.
    _joysticks = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    _haptics = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;  // absent on many headless machines
    SDL_AddEventWatch(&SdlHub::watch, this);
}

SdlHub::~SdlHub()
{
    // The watch goes first: SDL holds a raw pointer to this hub and must not call it once
    // destruction has begun.
    SDL_DelEventWatch(&SdlHub::watch, this);
    // SDL counts subsystem starts, so only those that succeeded here are given back; otherwise a
    // start made by other code could be undone.
    if (_haptics) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (_joysticks) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (_events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

int SdlHub::watch(void* self, SDL_Event* event)
{
    // SDL hands back the pointer registered in the constructor; a static function is needed
    // because SDL takes a plain C callback.
    static_cast<SdlHub*>(self)->route(*event);
    // SDL ignores the result of an event watch, so 0 does not drop the event from the queue.
    return 0;
}

void SdlHub::route(const SDL_Event& event)
{
    // Window events end here and do not reach the devices; focus is the one thing taken from them.
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setFocus(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setFocus(false);
        return;
    }
    // The absolute position goes to the shared cursor before the devices see the event. The mouse
    // device then reports the relative movement from the same event.
    if (event.type == SDL_MOUSEMOTION) setCursorPos(event.motion.x, event.motion.y);
    for (SdlDevice* device : _sdlDevices) device->handle(event);
}

// ---------------------------------------------------------------------------------------------
// 3. Keyboard and mouse
// ---------------------------------------------------------------------------------------------

constexpr InputGuid kKeyboardGuid{{0x53444C4B, 1, 0, 0}};  // "SDLK"
constexpr InputGuid kMouseGuid{{0x53444C4D, 1, 0, 0}};     // "SDLM"
// First word of a joystick's instance GUID; the second word is SDL's instance ID. createJoystick
// uses the tag to recognise GUIDs made by joystickInstance.
constexpr uint32_t kJoystickTag = 0x53444C4A;         // "SDLJ"
constexpr int kWheelNotch = 120;                      // DirectInput's wheel units per notch
constexpr int kMouseButtons = 5;

DIDEVICEINSTANCE keyboardInstance()
{
    DIDEVICEINSTANCE i;
    // There is one system keyboard, so the fixed GUID serves as both instance and product, and
    // CreateDeviceEx can compare against it directly.
    i.guidInstance = i.guidProduct = kKeyboardGuid;
    i.dwDevType = makeDeviceType(DIDEVTYPE_KEYBOARD, DIDEVTYPEKEYBOARD_PCENH);
    i.tszInstanceName = i.tszProductName = "Keyboard";
    return i;
}

DIDEVICEINSTANCE mouseInstance()
{
    DIDEVICEINSTANCE i;
    i.guidInstance = i.guidProduct = kMouseGuid;
    i.dwDevType = makeDeviceType(DIDEVTYPE_MOUSE, DIDEVTYPEMOUSE_TRADITIONAL);
    i.tszInstanceName = i.tszProductName = "Mouse";
    return i;
}

class SdlKeyboard : public SdlDevice {
public:
    explicit SdlKeyboard(const std::shared_ptr<SdlHub>& hub)
        : SdlDevice(hub, DeviceDesc{keyboardInstance(), DIDC_ATTACHED, true, keyboardObjects(true), {}, nullptr})
    {}

    void handle(const SDL_Event& e) override
    {
        // SDL repeats the key-down event while a key is held. Skipping repeats leaves one press
        // and one release per keystroke.
        if ((e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) || e.key.repeat) return;
        if (uint8_t code = keyCodeOf(e.key.keysym.scancode)) reportButton(code, e.type == SDL_KEYDOWN);
    }
};

// Reports at the byte offsets of DirectInput's mouse state: X at 0, Y at 4, the wheel at 8 and the
// buttons from 12, one byte per button.
class SdlMouse : public SdlDevice {
public:
    explicit SdlMouse(const std::shared_ptr<SdlHub>& hub)
        : SdlDevice(hub, DeviceDesc{mouseInstance(), DIDC_ATTACHED, true, mouseObjects(kMouseButtons), {}, nullptr})
    {}

    void handle(const SDL_Event& e) override
    {
        switch (e.type) {
        case SDL_MOUSEMOTION:
            reportMotion(0, e.motion.xrel);
            reportMotion(4, e.motion.yrel);
            break;
        case SDL_MOUSEWHEEL: {
            // With flipped (natural) scrolling SDL delivers negated values, and the sign undoes
            // that. A flipped event with y = -1 becomes -1 * -1 * 120 = 120, the same as an
            // ordinary notch with y = 1.
            const int sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            reportMotion(8, sign * e.wheel.y * kWheelNotch);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Buttons past the fifth map to -1 and are dropped. The right button has index 1 and
            // so reports at offset 13.
            if (int button = buttonIndex(e.button.button); button >= 0) {
                reportButton(uint32_t(12 + button), e.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        default: break;
        }
    }

private:
    // DirectInput numbers the buttons left, right, middle; SDL left, middle, right.
    static int buttonIndex(uint8_t sdlButton)
    {
        switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
        }
    }
};

// ---------------------------------------------------------------------------------------------
// 4. Joysticks and game controllers
// ---------------------------------------------------------------------------------------------

uint32_t subtypeOf(int deviceIndex)
{
    // SDL's own classification is used first. For types not listed, a known controller mapping is
    // enough to call the device a gamepad.
    switch (SDL_JoystickGetDeviceType(deviceIndex)) {
    case SDL_JOYSTICK_TYPE_WHEEL: return DIDEVTYPEJOYSTICK_WHEEL;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK: return DIDEVTYPEJOYSTICK_FLIGHTSTICK;
    case SDL_JOYSTICK_TYPE_THROTTLE: return DIDEVTYPEJOYSTICK_RUDDER;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK: return DIDEVTYPEJOYSTICK_TRADITIONAL;
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
    case SDL_JOYSTICK_TYPE_DANCE_PAD:
    case SDL_JOYSTICK_TYPE_GUITAR:
    case SDL_JOYSTICK_TYPE_DRUM_KIT:
    case SDL_JOYSTICK_TYPE_ARCADE_PAD: return DIDEVTYPEJOYSTICK_GAMEPAD;
    default: return SDL_IsGameController(deviceIndex) ? DIDEVTYPEJOYSTICK_GAMEPAD : DIDEVTYPEJOYSTICK_UNKNOWN;
    }
}

std::string joystickName(int deviceIndex)
{
    const char* name = SDL_IsGameController(deviceIndex) ? SDL_GameControllerNameForIndex(deviceIndex)
                                                         : SDL_JoystickNameForIndex(deviceIndex);
    // A controller mapping may lack a usable name, so the joystick's own name is tried next. If
    // that is missing too, the device index makes one, such as "Joystick 2".
    if (name == nullptr || *name == '\0') name = SDL_JoystickNameForIndex(deviceIndex);
    return name != nullptr && *name != '\0' ? name : "Joystick " + std::to_string(deviceIndex);
}

DIDEVICEINSTANCE joystickInstance(int deviceIndex)
{
    DIDEVICEINSTANCE i;
    // Device indices shift when joysticks are plugged in or removed, whereas the instance ID stays
    // the same while a device is connected. The GUID is therefore built from the ID, and
    // deviceIndexOf finds the current index later.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    i.guidInstance = InputGuid{{kJoystickTag, uint32_t(id), 0, 0}};
    const SDL_JoystickGUID product = SDL_JoystickGetDeviceGUID(deviceIndex);
    for (int w = 0; w < 4; ++w) {
        // Packs SDL's 16 GUID bytes into four words, lowest byte first whatever the host's byte
        // order. Bytes 01 02 03 04 give 0x04030201.
        i.guidProduct.words[w] = uint32_t(product.data[4 * w]) | uint32_t(product.data[4 * w + 1]) << 8 |
                                 uint32_t(product.data[4 * w + 2]) << 16 | uint32_t(product.data[4 * w + 3]) << 24;
    }
    i.dwDevType = makeDeviceType(DIDEVTYPE_JOYSTICK, subtypeOf(deviceIndex));
    i.tszInstanceName = i.tszProductName = joystickName(deviceIndex);
    return i;
}

// Finds the index a connected joystick has right now, or -1 when it is gone. The result is good
// only until the device list changes again.
int deviceIndexOf(SDL_JoystickID id)
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
}

// Controller axes in SDL order (left x, left y, right x, right y, left trigger, right trigger)
// to joystick axis slots (X, Y, Z, Rx, Ry, Rz).
constexpr int kControllerAxisSlot[SDL_CONTROLLER_AXIS_MAX] = {0, 1, 3, 4, 2, 5};

// Controller button to DirectInput button, -1 for the d-pad (reported as hat 0).
int controllerButtonIndex(int button)
{
    // SDL numbers A to the right shoulder 0 to 10, the d-pad 11 to 14 and the extra buttons from
    // 15. Subtracting 4 closes the d-pad's gap, so 15 becomes 11.
    if (button <= SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) return button;
    if (button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return -1;
    return button - 4;  // misc, paddles and touchpad follow the shoulders
}

// Converts a hat position to hundredths of a degree, clockwise from up. The centre and impossible
// mixes, such as up with down, give POV_CENTERED.
uint32_t hatAngle(uint8_t hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return POV_CENTERED;
    }
}

// Owns the opened SDL handle and translates its events to offsets of the joystick state: axes at 0
// to 28 in steps of 4, hats from 32 in steps of 4 and buttons from 48, one byte each.
class SdlJoystick : public SdlDevice {
public:
    SdlJoystick(const std::shared_ptr<SdlHub>& hub, DeviceDesc desc, SDL_Joystick* joystick,
                SDL_GameController* controller)
        : SdlDevice(hub, std::move(desc)), _joystick(joystick), _controller(controller),
          _id(SDL_JoystickInstanceID(joystick))
    {
        // SDL answers 1 for a haptic joystick, 0 for none and a negative number on error, so the
        // comparison with 1 keeps errors from counting as support.
        if (hub->hapticsAvailable() && SDL_JoystickIsHaptic(joystick) == 1) {
            // The backend owns the handle: effects the game still holds keep it open.
            setHaptic(SDL_HapticOpenFromJoystick(joystick));
            setForceFeedback(makeSdlHapticFeedback(getHaptic()));
        }
    }

    ~SdlJoystick() override
    {
        // Closing the controller also releases the joystick it opened. Closing _joystick as well
        // would drop a reference this object does not hold.
        if (_controller != nullptr) SDL_GameControllerClose(_controller);
        else SDL_JoystickClose(_joystick);
    }

    void handle(const SDL_Event& e) override
    {
        // SDL sends both joystick and controller events for a mapped controller. Listening to one
        // kind keeps a press from being reported twice, under two different numberings.
        if (_controller != nullptr) handleController(e);
        else handleJoystick(e);
        // Removal is tested for both kinds, because it is taken from the joystick event even when
        // a controller is open.
        if (e.type == SDL_JOYDEVICEREMOVED && e.jdevice.which == _id) setUnplugged(true);
    }

private:
    void handleJoystick(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_JOYAXISMOTION:
            // The limits of 8 axes, 4 hats and 128 buttons keep offsets inside their own block:
            // axis 8 would land on 32, where hat 0 lives. They match the limits in
            // joystickObjects.
            if (e.jaxis.which == _id && e.jaxis.axis < 8) reportAxis(4u * e.jaxis.axis, e.jaxis.value);
            break;
        case SDL_JOYHATMOTION:
            // Hat 1 reports at 32 + 4 = 36, already converted from SDL's bits to an angle.
            if (e.jhat.which == _id && e.jhat.hat < 4) reportPov(32u + 4u * e.jhat.hat, hatAngle(e.jhat.value));
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (e.jbutton.which == _id && e.jbutton.button < 128) {
                reportButton(48u + e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
            }
            break;
        default: break;
        }
    }

    void handleController(const SDL_Event& e)
    {
        if (e.type == SDL_CONTROLLERAXISMOTION && e.caxis.which == _id && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
            // SDL's axis order is rearranged here: right x is SDL axis 2, goes to slot 3 and
            // reports at offset 12.
            reportAxis(4u * uint32_t(kControllerAxisSlot[e.caxis.axis]), e.caxis.value);
            return;
        }
        if ((e.type != SDL_CONTROLLERBUTTONDOWN && e.type != SDL_CONTROLLERBUTTONUP) || e.cbutton.which != _id) return;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Negative means a d-pad button, which continues below as part of the hat.
        const int index = controllerButtonIndex(e.cbutton.button);
        if (index >= 0) {
            reportButton(48u + uint32_t(index), down);
            return;
        }
        // Up, down, left and right become bits 1, 2, 4 and 8, following SDL's order of the d-pad
        // buttons.
        const uint8_t bit = uint8_t(1u << (e.cbutton.button - SDL_CONTROLLER_BUTTON_DPAD_UP));
        // SDL sends one event per d-pad button, but a hat has a single angle, so the held buttons
        // are remembered between events. Up held and then right pressed gives 1 | 8 = 9, reported
        // as 4500; releasing up leaves 8, reported as 9000.
        _dpad = down ? uint8_t(_dpad | bit) : uint8_t(_dpad & ~bit);
        // d-pad bits up, down, left, right as SDL's hat bits up, right, down, left
        const uint8_t hat = uint8_t((_dpad & 1 ? SDL_HAT_UP : 0) | (_dpad & 2 ? SDL_HAT_DOWN : 0) |
                                    (_dpad & 4 ? SDL_HAT_LEFT : 0) | (_dpad & 8 ? SDL_HAT_RIGHT : 0));
        reportPov(32, hatAngle(hat));
    }

    SDL_Joystick* _joystick;
    SDL_GameController* _controller;
    SDL_JoystickID _id;
    // D-pad buttons now held, used in controller mode.
    uint8_t _dpad = 0;
};

// Lists the axes, hat and buttons a controller has, with the same slot and button numbering that
// handleController reports.
std::vector<DeviceObjectDesc> controllerObjects(SDL_GameController* controller)
{
    std::vector<DeviceObjectDesc> objects;
    // Going by slot puts the objects in DirectInput's axis order. The left trigger, SDL axis 4 in
    // slot 2, is therefore listed before right x, SDL axis 2 in slot 3.
    for (int slot = 0; slot < 6; ++slot) {
        for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
            if (kControllerAxisSlot[axis] != slot ||
                !SDL_GameControllerHasAxis(controller, SDL_GameControllerAxis(axis))) {
                continue;
            }
            // SDL's controller triggers rest at 0 and run to 32767, unlike the sticks, which are
            // centred on 0.
            const bool trigger = axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            objects.push_back(joystickAxisObject(slot, trigger ? 0 : -32768, 32767));
        }
    }
    bool dpad = false;
    for (int b = SDL_CONTROLLER_BUTTON_DPAD_UP; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b) {
        // One d-pad button is enough for the controller to get its hat.
        dpad = dpad || SDL_GameControllerHasButton(controller, SDL_GameControllerButton(b));
    }
    if (dpad) objects.push_back(joystickHatObject(0));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const int index = controllerButtonIndex(b);
        // A missing button leaves a gap in the numbering instead of shifting the later ones, so
        // the objects stay in line with the reported offsets.
        if (index >= 0 && SDL_GameControllerHasButton(controller, SDL_GameControllerButton(b))) {
            objects.push_back(joystickButtonObject(index));
        }
    }
    return objects;
}

std::vector<DeviceObjectDesc> joystickObjects(SDL_Joystick* joystick)
{
    std::vector<DeviceObjectDesc> objects;
    // Anything past these limits is left out, just as handleJoystick ignores its events.
    for (int a = 0; a < SDL_JoystickNumAxes(joystick) && a < 8; ++a) {
        objects.push_back(joystickAxisObject(a, -32768, 32767));
    }
    for (int h = 0; h < SDL_JoystickNumHats(joystick) && h < 4; ++h) objects.push_back(joystickHatObject(h));
    for (int b = 0; b < SDL_JoystickNumButtons(joystick) && b < 128; ++b) {
        objects.push_back(joystickButtonObject(b));
    }
    return objects;
}

// ---------------------------------------------------------------------------------------------
// 5. DirectInput over SDL
// ---------------------------------------------------------------------------------------------

class SdlDirectInput : public DirectInput {
public:
    // Starting the hub here starts SDL's subsystems and the event watch; devices created later
    // share it.
    SdlDirectInput() : _hub(std::make_shared<SdlHub>()) {}

    HRESULT EnumDevices(uint32_t devClass, EnumCallback callback, void* context, uint32_t) override
    {
        if (callback == nullptr) return DIERR_INVALIDPARAM;
        // The list is complete before the first callback, so a callback that changes the set of
        // devices does not disturb the loop. Keyboard and mouse are listed without asking SDL
        // whether they are present.
        std::vector<DIDEVICEINSTANCE> found = {keyboardInstance(), mouseInstance()};
        if (_hub->joysticksAvailable()) {
            for (int i = 0; i < SDL_NumJoysticks(); ++i) found.push_back(joystickInstance(i));
        }
        for (const DIDEVICEINSTANCE& instance : found) {
            // The low byte of dwDevType is the device class; the subtype above it must not take
            // part in the comparison.
            if (devClass != DI8DEVCLASS_ALL && (instance.dwDevType & 0xFF) != devClass) continue;
            if (callback(&instance, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

    HRESULT CreateDeviceEx(const InputGuid& instance, std::unique_ptr<DirectInputDevice>* out) override
    {
        if (out == nullptr) return DIERR_INVALIDPARAM;
        // The two fixed GUIDs are checked first; any other GUID is treated as a joystick's.
        if (instance == kKeyboardGuid) *out = std::make_unique<SdlKeyboard>(_hub);
        else if (instance == kMouseGuid) *out = std::make_unique<SdlMouse>(_hub);
        else return createJoystick(instance, out);
        return DI_OK;
    }

private:
    HRESULT createJoystick(const InputGuid& instance, std::unique_ptr<DirectInputDevice>* out)
    {
        if (instance.words[0] != kJoystickTag || !_hub->joysticksAvailable()) return DIERR_DEVICENOTREG;
        // The joystick may have been unplugged since it was enumerated. Its ID is then no longer
        // found, and the caller gets DIERR_DEVICENOTREG.
        const int index = deviceIndexOf(SDL_JoystickID(instance.words[1]));
        if (index < 0) return DIERR_DEVICENOTREG;
        DeviceDesc desc;
        desc.instance = joystickInstance(index);
        SDL_GameController* controller = SDL_IsGameController(index) ? SDL_GameControllerOpen(index) : nullptr;
        // A controller's joystick handle is borrowed from the controller, while SDL_JoystickOpen
        // gives one of our own. SdlJoystick's destructor makes the same distinction when closing.
        SDL_Joystick* joystick =
            controller != nullptr ? SDL_GameControllerGetJoystick(controller) : SDL_JoystickOpen(index);
        if (joystick == nullptr) return DIERR_GENERIC;
        // The choice must agree with the controller pointer passed to SdlJoystick, since that
        // pointer decides which events are handled and how they are numbered.
        desc.objects = controller != nullptr ? controllerObjects(controller) : joystickObjects(joystick);
        *out = std::make_unique<SdlJoystick>(_hub, std::move(desc), joystick, controller);
        return DI_OK;
    }

    std::shared_ptr<SdlHub> _hub;
};

} // namespace

// Reports success even when SDL subsystems fail to start; missing joysticks then show up as a
// shorter enumeration. The pointer out must not be null.
HRESULT createSdlDirectInput(std::unique_ptr<DirectInput>* out)
{
    *out = std::make_unique<SdlDirectInput>();
    return DI_OK;
}

bool isFullScreenWindow(WindowHandle window)
{
    if (window == nullptr) return false;
    // Either flag counts, so a borderless desktop-sized full screen is treated like a real mode
    // change.
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

} // namespace VykDInput

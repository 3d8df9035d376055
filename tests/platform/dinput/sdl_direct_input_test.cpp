// The SDL backend: enumeration, names and events, with events pushed into SDL's queue and
// SDL's virtual joysticks standing in for hardware.

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/dinput/dinput.h"
#include "platform/dinput/sdl_haptic_feedback.h"

using namespace VykDInput;

namespace {

// Gives each test its own DirectInput over SDL's event queue, which the whole process shares. The
// queue is emptied on both sides of a test, so events left by one cannot be read as input by the
// next.
struct SdlBackend : ::testing::Test {
    std::unique_ptr<DirectInput> di;
    std::vector<DIDEVICEINSTANCE> found;

    void SetUp() override
    {
        ASSERT_EQ(DirectInputCreateEx(nullptr, DIRECTINPUT_VERSION, &di), DI_OK);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // The lambda captures nothing; the vector reaches it through the context pointer. Each
    // instance is copied, so the entries outlive the callback, and DIENUM_CONTINUE asks for the
    // next device.
    void enumerate()
    {
        found.clear();
        di->EnumDevices(DI8DEVCLASS_ALL,
                        [](const DIDEVICEINSTANCE* i, void* ctx) {
                            static_cast<std::vector<DIDEVICEINSTANCE>*>(ctx)->push_back(*i);
                            return DIENUM_CONTINUE;
                        },
                        &found, DIEDFL_ATTACHEDONLY);
    }

    // Points into found, so the result dangles after the next enumerate(). The first of several
    // equal names wins, and null means no such device.
    const DIDEVICEINSTANCE* named(const std::string& name) const
    {
        for (const auto& i : found) {
            if (i.tszInstanceName == name) return &i;
        }
        return nullptr;
    }

    // DirectInput refuses a new data format or buffer size on an acquired device, so Acquire comes
    // last. The checks are EXPECT because a fatal ASSERT cannot be used in a function that returns
    // a value.
    std::unique_ptr<DirectInputDevice> open(const DIDEVICEINSTANCE& instance, DataFormat format)
    {
        std::unique_ptr<DirectInputDevice> d;
        EXPECT_EQ(di->CreateDeviceEx(instance.guidInstance, &d), DI_OK);
        EXPECT_EQ(d->SetDataFormat(format), DI_OK);
        EXPECT_EQ(d->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        EXPECT_EQ(d->SetBufferSizeProperty(16), DI_OK);
        EXPECT_EQ(d->Acquire(), DI_OK);
        return d;
    }

    // count goes in as the room available and comes back as the number of items read. Flags of 0
    // also take those items out of the device's buffer, so a second call returns just what came
    // since. A failed read gives an empty vector, the same as a quiet device.
    static std::vector<DIDEVICEOBJECTDATA> read(DirectInputDevice& d)
    {
        std::vector<DIDEVICEOBJECTDATA> items(32);
        uint32_t count = 32;
        if (FAILED(d.GetDeviceData(kObjectDataSize, items.data(), &count, 0))) count = 0;
        items.resize(count);
        return items;
    }

    // Takes the event by value because SDL_PushEvent wants a non-const pointer; SDL copies it into
    // the queue, so the caller may reuse its own.
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
};

TEST_F(SdlBackend, KeyboardAndMouseAreAlwaysThere)
{
    enumerate();
    const DIDEVICEINSTANCE* kb = named("Keyboard");
    const DIDEVICEINSTANCE* mouse = named("Mouse");
    ASSERT_NE(kb, nullptr);
    ASSERT_NE(mouse, nullptr);
    // The low byte of dwDevType is the primary type; the subtype sits in the byte above, so it is
    // masked off here.
    EXPECT_EQ(kb->dwDevType & 0xFF, DIDEVTYPE_KEYBOARD);
    EXPECT_EQ(mouse->dwDevType & 0xFF, DIDEVTYPE_MOUSE);
}

TEST_F(SdlBackend, KeyEventsBecomeKeyCodes)
{
    enumerate();
    auto kb = open(*named("Keyboard"), c_dfDIKeyboard);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_LEFT;
    push(e);
    e.key.repeat = 1;
    push(e);  // auto-repeat is not a new press
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    e.key.keysym.scancode = SDL_SCANCODE_LEFT;
    push(e);
    auto items = read(*kb);
    // Three events went in, but the repeat adds no item: one press and one release remain.
    ASSERT_EQ(items.size(), 2u);
    // On a keyboard the offset is the DirectInput key code, here DIK_LEFT (0xCB). The high bit
    // 0x80 in the data means down, and 0 means up.
    EXPECT_EQ(items[0].dwOfs, 0xCBu);
    EXPECT_EQ(items[0].dwData, 0x80u);
    EXPECT_EQ(items[1].dwData, 0u);
}

TEST_F(SdlBackend, MouseMotionWheelAndButtons)
{
    enumerate();
    auto mouse = open(*named("Mouse"), c_dfDIMouse2);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 40;
    e.motion.y = 30;
    e.motion.xrel = 5;
    e.motion.yrel = -2;
    push(e);
    // SDL_Event is a union, so motion values left in it would be read as fields of the wheel
    // event.
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);
    auto items = read(*mouse);
    // The single motion event becomes two items, one for each axis that moved; with the wheel and
    // the button that makes four, in the order pushed.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].dwOfs, 0u);
    EXPECT_EQ(int32_t(items[0].dwData), 5);
    EXPECT_EQ(items[1].dwOfs, 4u);
    // dwData is unsigned: -2 arrives as 0xFFFFFFFE and the cast brings the sign back.
    EXPECT_EQ(int32_t(items[1].dwData), -2);
    EXPECT_EQ(items[2].dwOfs, 8u);
    // One SDL wheel step is one Windows notch of 120.
    EXPECT_EQ(int32_t(items[2].dwData), 120);
    // Buttons start at offset 12, one byte each, so button 1 is at 13. SDL numbers the right
    // button 3, so taking one from its number would give offset 14 instead.
    EXPECT_EQ(items[3].dwOfs, 13u);  // DirectInput's button 1 is the right button
    POINT p;
    GetCursorPos(&p);
    // The cursor follows the event's absolute position, not the relative 5 and -2 that the device
    // reports.
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 30);
}

TEST_F(SdlBackend, WindowFocusLossLosesTheKeyboard)
{
    enumerate();
    auto kb = open(*named("Keyboard"), c_dfDIKeyboard);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    uint32_t count = 1;
    DIDEVICEOBJECTDATA item;
    // Nothing pumps the queue in between, so this call itself has to notice the focus event. The
    // device was opened with DISCL_FOREGROUND, which ties its acquisition to the focus.
    EXPECT_EQ(kb->GetDeviceData(kObjectDataSize, &item, &count, 0), DIERR_INPUTLOST);
    EXPECT_EQ(kb->Acquire(), DIERR_OTHERAPPHASPRIO);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    // No read comes between the push and this call, so Acquire too must take in waiting focus
    // events before it decides.
    EXPECT_EQ(kb->Acquire(), DI_OK);
}

TEST_F(SdlBackend, VirtualWheelIsAJoystickWithNamedObjects)
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_WHEEL;
    desc.naxes = 2;
    desc.nbuttons = 3;
    desc.nhats = 1;
    desc.name = "Test Wheel";
    // Attached before enumerate() so that the device is there to be found. A negative index means
    // SDL cannot make virtual joysticks here, which skips the test instead of failing it.
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    // A device index can shift as joysticks come and go; the instance id stays with this one.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);

    enumerate();
    const DIDEVICEINSTANCE* wheel = named("Test Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->dwDevType, makeDeviceType(DIDEVTYPE_JOYSTICK, DIDEVTYPEJOYSTICK_WHEEL));
    auto d = open(*wheel, c_dfDIJoystick2);
    // open() returns the device acquired, and the range of an axis can be set just while it is
    // not.
    d->Unacquire();
    ASSERT_EQ(d->SetRangeProperty(0, -10000, 10000), DI_OK);
    d->Acquire();
    EXPECT_EQ(d->getJoystickSubtype(), DIDEVTYPEJOYSTICK_WHEEL);

    DIDEVICEOBJECTINSTANCE info;
    info.dwSize = kObjectInstanceSize;
    // Offsets into DIJOYSTATE2: axes take four bytes each from 0, hats start at 32, and buttons
    // take one byte each from 48, so button 2 is at 50.
    const struct { uint32_t offset; const char* name; } objects[] = {
        {0, "X Axis"}, {4, "Y Axis"}, {32, "Hat 0"}, {48, "Button 0"}, {50, "Button 2"}};
    for (const auto& o : objects) {
        ASSERT_EQ(d->GetObjectInfo(&info, o.offset), DI_OK) << o.name;
        EXPECT_EQ(info.tszName, o.name);
    }
    // Offset 8 is the Z axis, which a wheel with two axes does not have.
    EXPECT_EQ(d->GetObjectInfo(&info, 8), DIERR_OBJECTNOTFOUND);

    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
    // SDL finds by instance id just those joysticks that are open, so a non-null result also shows
    // that the backend opened this one.
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick, 0, 32767);
    SDL_JoystickSetVirtualButton(joystick, 1, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHT);
    // The virtual setters store values; this update turns them into joystick state and events.
    SDL_JoystickUpdate();
    DIJOYSTATE2 s;
    ASSERT_EQ(d->GetDeviceState(sizeof s, &s), DI_OK);
    // Full deflection 32767 lands on the top of the range set above, 10000. Hats count hundredths
    // of a degree clockwise from up, so right is 9000.
    EXPECT_EQ(s.lX, 10000);
    EXPECT_EQ(s.rgbButtons[1], 0x80);
    EXPECT_EQ(s.rgdwPOV[0], 9000u);
    // Reading the state leaves the buffered changes in place, so the same moves can still be read
    // as items.
    EXPECT_FALSE(read(*d).empty());

    SDL_JoystickDetachVirtual(index);
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    uint32_t count = 1;
    DIDEVICEOBJECTDATA item;
    EXPECT_EQ(d->GetDeviceData(kObjectDataSize, &item, &count, 0), DIERR_INPUTLOST);
    // A removed device answers Acquire differently from one that lost the focus, so a caller can
    // tell the two apart.
    EXPECT_EQ(d->Acquire(), DIERR_UNPLUGGED);
}

TEST_F(SdlBackend, VirtualGameControllerHasTheControllerLayout)
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    if (!SDL_IsGameController(index)) {
        // Detached before the skip, or the pad would still be attached during later tests.
        SDL_JoystickDetachVirtual(index);
        GTEST_SKIP() << "SDL made no controller mapping for the virtual pad";
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    enumerate();
    const DIDEVICEINSTANCE* pad = nullptr;
    for (const auto& i : found) {
        // Matched by SDL's instance id, which the backend keeps in the second word of the GUID,
        // not by the device name.
        if (i.guidInstance.words[1] == uint32_t(id)) pad = &i;
    }
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->dwDevType, makeDeviceType(DIDEVTYPE_JOYSTICK, DIDEVTYPEJOYSTICK_GAMEPAD));
    auto d = open(*pad, c_dfDIJoystick2);
    DIDEVICEOBJECTINSTANCE info;
    info.dwSize = kObjectInstanceSize;
    const struct { uint32_t offset; const char* name; } objects[] = {
        {0, "X Axis"}, {8, "Z Axis"}, {12, "X Rotation"}, {20, "Z Rotation"}, {32, "Hat 0"}, {48, "Button 0"}, {58, "Button 10"}};
    for (const auto& o : objects) {
        ASSERT_EQ(d->GetObjectInfo(&info, o.offset), DI_OK) << o.name;
        EXPECT_EQ(info.tszName, o.name);
    }

    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    // The d-pad consists of buttons in SDL but comes out as the hat: left is 270 degrees, 27000. B
    // becomes button 1.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    DIJOYSTATE2 s;
    ASSERT_EQ(d->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.rgbButtons[1], 0x80);
    EXPECT_EQ(s.rgdwPOV[0], 27000u);
    EXPECT_EQ(s.lRz, 65535);  // a trigger pulled fully, in the default range
    SDL_JoystickDetachVirtual(index);
}

} // namespace

namespace {

// Checks the conversion alone, with no haptic device. DirectInput counts levels to 10000 and times
// in microseconds; SDL counts levels to 32767 and times in milliseconds.
TEST(SdlHapticEffect, LevelsTimesAndFormsFollowTheDescription)
{
    DIEFFECT rumble;
    rumble.dwDuration = INFINITE;
    rumble.dwGain = 5000;                 // half gain
    rumble.periodic.dwMagnitude = 6000;   // 0.6 of full
    rumble.periodic.dwPeriod = 333333;    // µs
    const SDL_HapticEffect triangle = sdlHapticEffectOf(EffectType::Triangle, rumble);
    EXPECT_EQ(triangle.type, SDL_HAPTIC_TRIANGLE);
    // INFINITE must be carried over as SDL's own marker; divided like other times it would end
    // after 4294967 ms.
    EXPECT_EQ(triangle.periodic.length, SDL_HAPTIC_INFINITY);
    EXPECT_EQ(triangle.periodic.period, 333);                     // ms
    EXPECT_EQ(triangle.periodic.magnitude, int(0.6 * 0.5 * 32767));  // 9830
    EXPECT_EQ(triangle.periodic.direction.type, SDL_HAPTIC_CARTESIAN);
    EXPECT_EQ(triangle.periodic.direction.dir[0], 1);
    EXPECT_EQ(sdlHapticEffectOf(EffectType::Square, rumble).type, SDL_HAPTIC_SINE);

    DIEFFECT jolt;
    jolt.dwDuration = 500000;
    jolt.constant.lMagnitude = -20000;  // beyond full: held at full, the sign kept
    const SDL_HapticEffect constant = sdlHapticEffectOf(EffectType::ConstantForce, jolt);
    EXPECT_EQ(constant.constant.length, 500u);
    EXPECT_EQ(constant.constant.level, -32767);

    DIEFFECT spring;
    spring.dwDuration = INFINITE;
    spring.condition.lPositiveCoefficient = spring.condition.lNegativeCoefficient = 10000;
    spring.condition.dwPositiveSaturation = 10000;
    spring.condition.lOffset = -5000;
    const SDL_HapticEffect condition = sdlHapticEffectOf(EffectType::Spring, spring);
    EXPECT_EQ(condition.condition.type, SDL_HAPTIC_SPRING);
    EXPECT_EQ(condition.condition.right_coeff[0], 32767);
    EXPECT_EQ(condition.condition.left_coeff[0], 32767);
    EXPECT_EQ(condition.condition.right_sat[0], 32767);
    // The negative saturation was not set and stays 0, which shows that each side is converted
    // from its own field: positive to right, negative to left.
    EXPECT_EQ(condition.condition.left_sat[0], 0);
    // -0.5 * 32767 is -16383.5, cut toward zero.
    EXPECT_EQ(condition.condition.center[0], -16383);
}

} // namespace

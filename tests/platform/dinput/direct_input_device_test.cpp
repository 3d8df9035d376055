// DirectInput device semantics, on scripted devices.

#include <gtest/gtest.h>

#include <vector>

#include "platform/dinput/scripted_input.h"

using namespace VykDInput;

namespace {

// Each test gets a fresh system and DirectInput object. The system is declared first, so it exists
// before SetUp runs and outlives di.
struct ScriptedDevice : ::testing::Test {
    ScriptedInputSystem system;
    std::unique_ptr<DirectInput> di;

    void SetUp() override { ASSERT_EQ(DirectInputCreateEx(nullptr, DIRECTINPUT_VERSION, &di), DI_OK); }

    // Brings a device to the point where Acquire can succeed. The format must come before Acquire,
    // and the buffer size can't be changed once acquired. EXPECT is used since ASSERT needs a
    // function returning void. The buffer result goes unchecked because a polled device answers
    // DI_POLLEDDEVICE.
    std::unique_ptr<DirectInputDevice> create(const InputGuid& guid, DataFormat format, uint32_t buffer = 8)
    {
        std::unique_ptr<DirectInputDevice> d;
        EXPECT_EQ(di->CreateDeviceEx(guid, &d), DI_OK);
        EXPECT_EQ(d->SetDataFormat(format), DI_OK);
        EXPECT_EQ(d->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        d->SetBufferSizeProperty(buffer);
        return d;
    }

    // Takes the buffered items out of the device. The count goes in as the room available and
    // comes back as the number delivered. An overflow is a success code, so its items are kept; a
    // failure gives an empty list, and hr tells the two kinds of empty apart.
    static std::vector<DIDEVICEOBJECTDATA> read(DirectInputDevice& d, HRESULT* hr = nullptr, uint32_t room = 100)
    {
        std::vector<DIDEVICEOBJECTDATA> items(room);
        uint32_t count = room;
        const HRESULT r = d.GetDeviceData(kObjectDataSize, items.data(), &count, 0);
        if (hr) *hr = r;
        items.resize(FAILED(r) ? 0 : count);
        return items;
    }
};

// The press before Acquire still updates the state, which is why the later release of 0x10 counts
// as a change and becomes the first item. A press carries 0x80 and a release 0.
TEST_F(ScriptedDevice, BufferedItemsOnlyWhileAcquired)
{
    auto kb = create(system.addKeyboard(), c_dfDIKeyboard);
    kb->reportButton(0x10, true);  // not acquired: the state changes, nothing is buffered
    ASSERT_EQ(kb->Acquire(), DI_OK);
    kb->reportButton(0x10, false);
    kb->reportButton(0x1E, true);
    kb->reportButton(0x1E, true);  // a repeat carries no change
    HRESULT hr;
    auto items = read(*kb, &hr);
    EXPECT_EQ(hr, DI_OK);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dwOfs, 0x10u);
    EXPECT_EQ(items[0].dwData, 0u);
    EXPECT_EQ(items[1].dwOfs, 0x1Eu);
    EXPECT_EQ(items[1].dwData, 0x80u);
    EXPECT_LT(items[0].dwSequence, items[1].dwSequence);
    // The first read removed both items.
    EXPECT_TRUE(read(*kb).empty());
}

// With room for 3, the motions 1, 2 and 3 stay while 4 and 5 are dropped. Reading reports the
// overflow and clears it, so the second read returns plain DI_OK.
TEST_F(ScriptedDevice, OverflowKeepsOldestAndIsReportedOnce)
{
    auto mouse = create(system.addMouse(), c_dfDIMouse2, 3);
    mouse->Acquire();
    for (int i = 1; i <= 5; ++i) mouse->reportMotion(0, i);
    HRESULT hr;
    auto items = read(*mouse, &hr);
    EXPECT_EQ(hr, DI_BUFFEROVERFLOW);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(int32_t(items[0].dwData), 1);
    EXPECT_EQ(int32_t(items[2].dwData), 3);
    read(*mouse, &hr);
    EXPECT_EQ(hr, DI_OK);
}

// A foreground device loses its acquisition with the focus and can't regain it until the focus
// returns; even then Acquire has to be called again. The key pressed before the loss is discarded.
TEST_F(ScriptedDevice, FocusLossLosesForegroundDeviceUntilFocusReturns)
{
    auto kb = create(system.addKeyboard(), c_dfDIKeyboard);
    ASSERT_EQ(kb->Acquire(), DI_OK);
    kb->reportButton(0x01, true);
    system.setFocus(false);
    HRESULT hr;
    read(*kb, &hr);
    EXPECT_EQ(hr, DIERR_INPUTLOST);
    EXPECT_EQ(kb->Acquire(), DIERR_OTHERAPPHASPRIO);
    system.setFocus(true);
    EXPECT_EQ(kb->Acquire(), DI_OK);
    EXPECT_TRUE(read(*kb, &hr).empty());  // data of the lost period is gone
    EXPECT_EQ(hr, DI_OK);
    EXPECT_EQ(kb->Unacquire(), DI_OK);
    // Giving the device up deliberately reads as not acquired, whereas losing it reads as input
    // lost.
    read(*kb, &hr);
    EXPECT_EQ(hr, DIERR_NOTACQUIRED);
}

TEST_F(ScriptedDevice, UnpluggedDeviceCannotBeAcquired)
{
    const InputGuid pad = system.addJoystick("Pad", DIDEVTYPEJOYSTICK_GAMEPAD, 2, 2, 0);
    auto d = create(pad, c_dfDIJoystick2);
    d->Acquire();
    d->setUnplugged(true);
    HRESULT hr;
    read(*d, &hr);
    EXPECT_EQ(hr, DIERR_INPUTLOST);
    EXPECT_EQ(d->Acquire(), DIERR_UNPLUGGED);
    // Capabilities can be read without acquisition, so a caller can still learn that the device is
    // no longer attached.
    DIDEVCAPS caps;
    caps.dwSize = kDevCapsSize;
    ASSERT_EQ(d->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwFlags & DIDC_ATTACHED, 0u);
}

// Native values from -32768 to 32767 are mapped linearly onto each axis's range. For 16384 the
// distance from the low end is 49152 of 65535, about three quarters: 5000 in -10000..10000 and
// 49152 in 0..65535. X gets its range here and Y keeps the default, so each row checks both.
TEST_F(ScriptedDevice, AbsoluteAxisIsScaledIntoTheRangeSet)
{
    auto d = create(system.addJoystick("Stick", DIDEVTYPEJOYSTICK_TRADITIONAL, 2, 0, 0), c_dfDIJoystick2);
    ASSERT_EQ(d->SetRangeProperty(0, -10000, 10000), DI_OK);
    EXPECT_EQ(d->SetRangeProperty(8, -10000, 10000), DIERR_OBJECTNOTFOUND);  // no Z axis
    d->Acquire();
    const struct { int32_t native; int32_t x; int32_t y; } rows[] = {
        {-32768, -10000, 0}, {32767, 10000, 65535}, {0, 0, 32768}, {16384, 5000, 49152},
    };
    for (const auto& row : rows) {
        // Axes are addressed by their byte offset in DIJOYSTATE2: 0 is lX and 4 is lY.
        d->reportAxis(0, row.native);
        d->reportAxis(4, row.native);
        DIJOYSTATE2 s;
        ASSERT_EQ(d->GetDeviceState(sizeof s, &s), DI_OK);
        EXPECT_EQ(s.lX, row.x) << row.native;
        EXPECT_EQ(s.lY, row.y) << row.native;  // the default range 0..65535
        EXPECT_EQ(s.rgdwPOV[0], POV_CENTERED);
    }
}

// Reports to a polled device stay out of its state until Poll is called, and it offers no buffered
// data at all.
TEST_F(ScriptedDevice, PolledDeviceShowsChangesAfterPoll)
{
    const InputGuid g = system.addJoystick("Polled", DIDEVTYPEJOYSTICK_WHEEL, 1, 4, 1, false, true);
    auto d = create(g, c_dfDIJoystick2);
    EXPECT_EQ(d->SetBufferSizeProperty(100), DI_POLLEDDEVICE);
    d->Acquire();
    // Buttons start at byte 48 of DIJOYSTATE2 and hats at 32, so this is button 3 and the first
    // hat. The hat angle is in hundredths of a degree, 9000 being 90 degrees.
    d->reportButton(48 + 3, true);
    d->reportPov(32, 9000);
    DIJOYSTATE2 s;
    d->GetDeviceState(sizeof s, &s);
    EXPECT_EQ(s.rgbButtons[3], 0);
    EXPECT_EQ(d->Poll(), DI_OK);
    d->GetDeviceState(sizeof s, &s);
    EXPECT_EQ(s.rgbButtons[3], 0x80);
    EXPECT_EQ(s.rgdwPOV[0], 9000u);
    HRESULT hr;
    read(*d, &hr);
    EXPECT_EQ(hr, DIERR_UNSUPPORTED);
    EXPECT_EQ(d->getJoystickSubtype(), DIDEVTYPEJOYSTICK_WHEEL);
    EXPECT_EQ(d->getHaptic(), nullptr);
}

// Mouse axes are relative: motions add up, 3 + 4 = 7, until a state read returns the sum and sets
// it back to zero. Offset 8 is the wheel and 12 the first button.
TEST_F(ScriptedDevice, MouseStateReportsMovementSinceLastRead)
{
    auto m = create(system.addMouse(), c_dfDIMouse2);
    m->Acquire();
    m->reportMotion(0, 3);
    m->reportMotion(0, 4);
    m->reportMotion(8, -120);
    m->reportButton(12, true);
    DIMOUSESTATE2 s;
    ASSERT_EQ(m->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lX, 7);
    EXPECT_EQ(s.lZ, -120);
    EXPECT_EQ(s.rgbButtons[0], 0x80);
    m->GetDeviceState(sizeof s, &s);
    EXPECT_EQ(s.lX, 0);
    // The size has to match the data format that was set, here the mouse's.
    EXPECT_EQ(m->GetDeviceState(sizeof(DIJOYSTATE2), &s), DIERR_INVALIDPARAM);
}

TEST_F(ScriptedDevice, ObjectInfoByOffset)
{
    auto kb = create(system.addKeyboard("Keyboard", false), c_dfDIKeyboard);
    auto m = create(system.addMouse(), c_dfDIMouse2);
    DIDEVICEOBJECTINSTANCE info;
    // The caller states the struct's size in dwSize, and a wrong one is refused before any lookup.
    info.dwSize = 12;
    EXPECT_EQ(kb->GetObjectInfo(&info, 0x10), DIERR_INVALIDPARAM);
    info.dwSize = kObjectInstanceSize;
    ASSERT_EQ(kb->GetObjectInfo(&info, 0xCB), DI_OK);
    EXPECT_EQ(info.tszName, "Left");
    EXPECT_EQ(info.guidType, GUID_Key);
    // The low byte of dwType holds the kind of object, so the rest is masked off.
    EXPECT_EQ(info.dwType & 0xFF, DIDFT_PSHBUTTON);
    EXPECT_EQ(kb->GetObjectInfo(&info, 0x99), DIERR_OBJECTNOTFOUND);  // no media keys
    ASSERT_EQ(m->GetObjectInfo(&info, 8), DI_OK);
    EXPECT_EQ(info.tszName, "Wheel");
    EXPECT_EQ(info.guidType, GUID_ZAxis);
    EXPECT_EQ(info.dwType & 0xFF, DIDFT_RELAXIS);
    // The mouse's buttons take offsets 12 to 16, making 17 the first one past them.
    EXPECT_EQ(m->GetObjectInfo(&info, 17), DIERR_OBJECTNOTFOUND);  // five buttons
}

TEST_F(ScriptedDevice, CallsOutOfOrderAreRefused)
{
    std::unique_ptr<DirectInputDevice> d;
    ASSERT_EQ(di->CreateDeviceEx(system.addKeyboard(), &d), DI_OK);
    EXPECT_EQ(d->Acquire(), DIERR_INVALIDPARAM);             // no data format yet
    // A joystick format doesn't fit a keyboard. This refusal and the next leave the device usable:
    // the right format alone is then enough for Acquire.
    EXPECT_EQ(d->SetDataFormat(c_dfDIJoystick2), DIERR_INVALIDPARAM);
    EXPECT_EQ(d->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    ASSERT_EQ(d->SetDataFormat(c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(d->Acquire(), DI_OK);
    // Acquiring twice is harmless and answers with a success code of its own, so callers comparing
    // with DI_OK must allow for it.
    EXPECT_EQ(d->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(d->SetBufferSizeProperty(10), DIERR_ACQUIRED);
    uint32_t count = 1;
    DIDEVICEOBJECTDATA item;
    // 12 is not the item size the device expects, kObjectDataSize.
    EXPECT_EQ(d->GetDeviceData(12, &item, &count, 0), DIERR_INVALIDPARAM);
    InputGuid unknown{{1, 2, 3, 4}};
    EXPECT_EQ(di->CreateDeviceEx(unknown, &d), DIERR_DEVICENOTREG);
}

// Devices are listed in the order they were added. The class argument narrows the list, and the
// callback's return value decides whether it goes on.
TEST_F(ScriptedDevice, EnumerationFollowsTheDescriptionsAndStops)
{
    system.addKeyboard();
    system.addMouse();
    system.addJoystick("Pad", DIDEVTYPEJOYSTICK_GAMEPAD, 2, 2, 0);
    std::vector<std::string> names;
    // Nothing is captured, so the lambda converts to a plain function pointer; the list travels
    // through the context pointer instead.
    auto collect = [](const DIDEVICEINSTANCE* i, void* ctx) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(i->tszInstanceName);
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(di->EnumDevices(DI8DEVCLASS_ALL, collect, &names, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"Keyboard", "Mouse", "Pad"}));
    names.clear();
    di->EnumDevices(DIDEVTYPE_JOYSTICK, collect, &names, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"Pad"}));
    int calls = 0;
    auto stop = [](const DIDEVICEINSTANCE*, void* ctx) { ++*static_cast<int*>(ctx); return DIENUM_STOP; };
    di->EnumDevices(DI8DEVCLASS_ALL, stop, &calls, 0);
    // Three devices are present, yet DIENUM_STOP ends the listing after the first.
    EXPECT_EQ(calls, 1);
}

// The swap setting is changed through a free function rather than the system object, so the test
// turns it off again for those that follow.
TEST(DInputSystem, CursorAndSwappedButtons)
{
    ScriptedInputSystem system;
    system.setCursor(120, 45);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, 45);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
    setSwapButtons(true);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    setSwapButtons(false);
    EXPECT_FALSE(isFullScreenWindow(nullptr));
}

} // namespace

namespace {

// Creating an effect needs only a device with force feedback, but playing, stopping and sending
// commands need it acquired in exclusive mode. The test takes the wheel through shared access,
// exclusive access and loss, with a plain pad as the contrast.
TEST_F(ScriptedDevice, EffectsPlayOnlyWhileTheDeviceIsAcquiredExclusively)
{
    system.setFocus(true);
    const InputGuid plain = system.addJoystick("Pad", DIDEVTYPEJOYSTICK_GAMEPAD, 2, 2, 0);
    const InputGuid wheel = system.addJoystick("Wheel", DIDEVTYPEJOYSTICK_WHEEL, 2, 2, 0);
    // Only the wheel gets force feedback. The recorder keeps the effect operations, so the test
    // can check them at the end.
    auto recorder = system.addForceFeedback(wheel);

    auto pad = create(plain, c_dfDIJoystick2);
    DIDEVCAPS caps;
    caps.dwSize = kDevCapsSize;
    ASSERT_EQ(pad->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwFlags & DIDC_FORCEFEEDBACK, 0u);
    std::unique_ptr<DirectInputEffect> effect;
    EXPECT_EQ(pad->CreateEffect(EffectType::Spring, DIEFFECT(), &effect), DIERR_UNSUPPORTED);

    auto device = create(wheel, c_dfDIJoystick2);
    ASSERT_EQ(device->GetCapabilities(&caps), DI_OK);
    EXPECT_NE(caps.dwFlags & DIDC_FORCEFEEDBACK, 0u);
    ASSERT_EQ(device->CreateEffect(EffectType::Spring, DIEFFECT(), &effect), DI_OK);
    // Shared access, acquired: effects refuse.
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(effect->Start(1, 0), DIERR_NOTEXCLUSIVEACQUIRED);
    EXPECT_EQ(device->SendForceFeedbackCommand(DISFFC_RESET), DIERR_NOTEXCLUSIVEACQUIRED);
    // The device is released before its cooperative level changes and acquired again afterwards
    // for the exclusive mode to count.
    device->Unacquire();
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(effect->Start(1, 0), DI_OK);
    uint32_t status = 0;
    ASSERT_EQ(effect->GetEffectStatus(&status), DI_OK);
    EXPECT_EQ(status, DIEGES_PLAYING);
    // Focus lost: acquisition goes, and with it the effects' access.
    device->reportLost();
    EXPECT_EQ(effect->Stop(), DIERR_NOTEXCLUSIVEACQUIRED);
    // Destroying the effect still reaches the recorder although access is lost, so its last entry
    // is the release and not the refused stop.
    effect.reset();
    EXPECT_EQ(recorder->calls.back().operation, "release");
}

} // namespace

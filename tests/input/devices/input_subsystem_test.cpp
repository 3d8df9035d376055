// The input subsystem over scripted devices: singleton, enumeration, default keyboard and
// pointer routing, the tick, acquisition.

#include <gtest/gtest.h>

#include "core/error.h"
#include "input/devices/input_test_support.h"
#include "input/devices/win32_input_subsystem.h"

using namespace VykInput;
using VykDInput::InputGuid;
using VykDInput::ScriptedInputSystem;

namespace {

// Runs a Win32InputSubsystem over scripted devices and checks what reaches the default keyboard
// and pointer channels. A test adds devices to `system`, calls start(), reports raw button or
// motion events on a scripted device, runs update(false) as one tick and reads the result with
// key() or pointer(). Devices have to be added before start(), because initialize() enumerates
// them there. The subsystem is a singleton and the swapped-buttons setting is global, so TearDown
// puts both back for the next test.
struct Subsystem : ::testing::Test {
    ScriptedInputSystem system;
    Win32InputSubsystem* input = nullptr;

    // Runs even when an ASSERT ended the test early. Tests that delete the singleton themselves
    // are fine too, because a second deleteSingleton does nothing.
    void TearDown() override
    {
        Win32InputSubsystem::deleteSingleton();
        VykDInput::setSwapButtons(false);
    }

    // Kept apart from SetUp so that each test can describe its devices first. The full screen
    // query is set before initialize() and answers with a constant, so the tests need no window.
    void start()
    {
        input = Win32InputSubsystem::createSingleton();
        input->setFullScreenQuery([] { return true; });
        input->initialize();
    }

    // Finds the channel by name, so a test does not depend on channel numbers. An unknown name
    // returns 0 but also records a failure, so a comparison with 0 cannot hide a misspelt key.
    int32_t key(const char* name) const
    {
        for (const auto& c : input->getKeyboardDevice()->getChannels()) {
            if (c.name == name) return input->getKeyboardDevice()->getChannelValue(c.index);
        }
        ADD_FAILURE() << name;
        return 0;
    }
    int32_t pointer(int channel) const { return input->getPointerDevice()->getChannelValue(channel); }
};

TEST_F(Subsystem, SingletonLifecycle)
{
    EXPECT_EQ(InputSubsystem::getSingletonPtr(), nullptr);
    Win32InputSubsystem* first = Win32InputSubsystem::createSingleton();
    EXPECT_EQ(InputSubsystem::getSingletonPtr(), first);
    // The second creation has to throw. ADD_FAILURE is reached only if it returns, and the check
    // after the block shows that the refused call left the first instance in place.
    try {
        Win32InputSubsystem::createSingleton();
        ADD_FAILURE();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Input subsystem singleton already exists");
        EXPECT_EQ(e.getClassName(), "Win32InputSubsystem");
        EXPECT_EQ(e.getMethodName(), "createSingleton");
    }
    EXPECT_EQ(InputSubsystem::getSingletonPtr(), first);
    Win32InputSubsystem::deleteSingleton();
    EXPECT_EQ(InputSubsystem::getSingletonPtr(), nullptr);
    Win32InputSubsystem::deleteSingleton();  // none: nothing happens
}

TEST_F(Subsystem, InitialisationFailures)
{
    // `spoil` is a plain function pointer, which works because the lambdas in the table capture
    // nothing. `method` is the method name the error has to report.
    struct Row {
        void (*spoil)(ScriptedInputSystem&);
        const char* message;
        const char* method;
    };
    const Row rows[] = {
        {[](ScriptedInputSystem& s) { s.failCreate = true; }, "Direct input initialization failed", "Win32InputSubsystem"},
        {[](ScriptedInputSystem& s) { s.failEnumeration = true; }, "Direct input device enumeration failed",
         "Win32InputSubsystem"},
        {[](ScriptedInputSystem& s) { s.failCreateDevice = true; }, "Direct input device creation failed",
         "memberEnumDevicesCallback"},
        {[](ScriptedInputSystem& s) { s.description(s.descriptions().front().instance.guidInstance)->faults.capabilities = true; },
         "Unable to query direct input device capabilities", "memberEnumDevicesCallback"},
    };
    for (const Row& row : rows) {
        // A new scripted system for each row, since a fault stays set on the system it was given
        // to. The fixture's own `system` has no devices here.
        ScriptedInputSystem scripted;
        // Has to come before spoil(): the last row takes the front description, and the device
        // creation row needs a device to fail on.
        scripted.addKeyboard();
        row.spoil(scripted);
        Win32InputSubsystem* s = Win32InputSubsystem::createSingleton();
        try {
            s->initialize();
            ADD_FAILURE() << row.message;
        } catch (const VykError::Error& e) {
            EXPECT_EQ(e.getMessage(), row.message);
            EXPECT_EQ(e.getClassName(), "Win32InputSubsystem");
            EXPECT_EQ(e.getMethodName(), row.method);
        }
        // A failed initialize() leaves the singleton existing. Without this delete, the next row's
        // createSingleton would throw outside the try block.
        Win32InputSubsystem::deleteSingleton();
    }
}

TEST_F(Subsystem, EnumeratesDevicesAndSkipsPlainDevices)
{
    system.addKeyboard();
    system.addMouse("Mouse");
    VykDInput::DeviceDesc other;
    other.instance.tszInstanceName = "Gadget";
    // The plain device type is the one left out: four devices are described, and three come back
    // in the order they were added.
    other.instance.dwDevType = VykDInput::DIDEVTYPE_DEVICE;
    system.addDevice(other);
    system.addJoystick("Pad", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 2, 4, 0);
    start();
    // ASSERT, because the lines below index the list.
    ASSERT_EQ(input->getDevices().size(), 3u);
    EXPECT_EQ(input->getDevices()[0]->getName(), "Keyboard");
    EXPECT_EQ(input->getDevices()[1]->getName(), "Mouse");
    EXPECT_EQ(input->getDevices()[2]->getName(), "Pad");
    EXPECT_EQ(input->getDevices()[2]->getKind(), kDeviceJoystick);
    const int32_t padId = input->getDevices()[2]->getId();
    EXPECT_EQ(input->findDevice(padId), input->getDevices()[2].get());
    EXPECT_EQ(input->findDevice(padId + 100), nullptr);
    // The default devices are virtual ones held beside the enumerated list, which is why the count
    // above stays at three.
    EXPECT_EQ(input->getKeyboardDevice()->getName(), "Default Keyboard VID");
    EXPECT_EQ(input->getPointerDevice()->getName(), "Default Pointer VID");
}

TEST_F(Subsystem, KeyboardEdgesByTick)
{
    const InputGuid kb = system.addKeyboard("Keyboard", false);  // no media keys: other ids, same routing
    start();
    VykDInput::DirectInputDevice& d = *system.device(kb);
    // tick: what happened before it -> "Q", "Left"
    d.reportButton(0x10, true);
    // Press and release of Q both happen before the first tick, yet neither is lost: each tick
    // takes one edge, so Q reads 1, then -1, then 0.
    d.reportButton(0x10, false);
    d.reportButton(0xCB, true);
    // Left is pressed and held. An edge channel shows the press for one tick and then reads 0, not
    // a steady 1.
    const struct { int q, left; } ticks[] = {{1, 1}, {-1, 0}, {0, 0}};
    for (const auto& t : ticks) {
        input->update(false);
        EXPECT_EQ(key("Q"), t.q);
        EXPECT_EQ(key("Left"), t.left);
    }
    d.reportButton(0xCB, false);
    input->update(false);
    EXPECT_EQ(key("Left"), -1);
}

TEST_F(Subsystem, WithoutKeyboardOrMouseTheDefaultDevicesStayQuiet)
{
    system.addJoystick("Pad", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 2, 4, 0);
    start();
    // A joystick alone feeds neither default device, so neither has a demultiplexor. The tick
    // below still has to run and leave each keyboard channel at 0.
    EXPECT_TRUE(input->getKeyboardDevice()->getDemultiplexors().empty());
    EXPECT_TRUE(input->getPointerDevice()->getDemultiplexors().empty());
    input->update(false);
    for (int i = 0; i < KeyboardVirtualInputDevice::kChannelCount; ++i) {
        EXPECT_EQ(input->getKeyboardDevice()->getChannelValue(i), 0);
    }
}

TEST_F(Subsystem, PointerSumsMovementAndTakesOnlyTheFirstMouse)
{
    const InputGuid first = system.addMouse("Mouse", 8);
    const InputGuid second = system.addMouse("Mouse 2");
    start();
    VykDInput::DirectInputDevice& m = *system.device(first);
    m.reportMotion(0, 3);
    // Motion within one tick adds up: 3 + 4 = 7. The next tick starts from nothing, so the axis
    // reads 0 again.
    m.reportMotion(0, 4);
    m.reportButton(12, true);       // button 0: left
    m.reportButton(12, false);
    m.reportButton(12 + 5, true);   // the sixth button never reaches the device
    // Were the second mouse routed as well, the X axis would read 57 instead of 7.
    system.device(second)->reportMotion(0, 50);
    input->update(false);
    EXPECT_EQ(pointer(PointerVirtualInputDevice::kXAxis), 7);
    EXPECT_EQ(pointer(PointerVirtualInputDevice::kLeftButton), 1);
    input->update(false);
    EXPECT_EQ(pointer(PointerVirtualInputDevice::kXAxis), 0);
    // The click fell within a single tick, so its release comes out one tick later as -1.
    EXPECT_EQ(pointer(PointerVirtualInputDevice::kLeftButton), -1);
    EXPECT_EQ(input->getPointerDevice()->getDemultiplexors().size(), 1u);
}

TEST_F(Subsystem, SwappedButtonsSwapLeftAndRight)
{
    VykDInput::setSwapButtons(true);
    const InputGuid mouse = system.addMouse();
    start();
    // Button n of the scripted mouse is at offset 12 + n. With the swap on, button 0 drives the
    // right channel and button 1 the left, while button 2 stays the middle one.
    system.device(mouse)->reportButton(12, true);  // button 0
    input->update(false);
    EXPECT_EQ(pointer(PointerVirtualInputDevice::kRightButton), 1);
    // The press moves to the other channel; it is not copied to both.
    EXPECT_EQ(pointer(PointerVirtualInputDevice::kLeftButton), 0);
    system.device(mouse)->reportButton(13, true);  // button 1
    system.device(mouse)->reportButton(14, true);  // button 2
    input->update(false);
    EXPECT_EQ(pointer(PointerVirtualInputDevice::kLeftButton), 1);
    EXPECT_EQ(pointer(PointerVirtualInputDevice::kMiddleButton), 1);
}

TEST_F(Subsystem, ReleasedDevicesReadNothingUntilAcquired)
{
    const InputGuid kb = system.addKeyboard();
    start();
    input->unacquireAll();
    // Reported while the device is released, so this press is dropped, not kept for later. Had it
    // been kept, the tick after acquireAll would read 1 and the release would follow a tick later;
    // instead that tick reads -1 at once.
    system.device(kb)->reportButton(0x1E, true);
    input->update(false);
    EXPECT_EQ(key("A"), 0);
    input->acquireAll();
    system.device(kb)->reportButton(0x1E, false);
    input->update(false);
    EXPECT_EQ(key("A"), -1);
}

TEST_F(Subsystem, DeviceLostByFocusComesBackAfterActivation)
{
    const InputGuid kb = system.addKeyboard();
    start();
    system.setFocus(false);   // the window lost focus; the shell then releases the devices
    input->unacquireAll();
    // A tick with no focus and no acquired device has to pass without an error.
    input->update(false);
    system.setFocus(true);    // activation: the shell acquires them again
    // Focus is back before the devices are acquired again. The key is reported after that, so its
    // press arrives as a normal edge on the next tick.
    input->acquireAll();
    system.device(kb)->reportButton(0x39, true);
    input->update(false);
    EXPECT_EQ(key("Space"), 1);
}

} // namespace

// Input devices over scripted DirectInput devices: channels, polling, loss and errors.

#include <gtest/gtest.h>

#include <vector>

#include "core/error.h"
#include "input/devices/input_test_support.h"

using namespace VykInput;
using VykDInput::InputGuid;
using VykDInput::ScriptedInputSystem;
using VykInputTest::makeDevice;

namespace {

// Copies the waiting events out in queue order and empties the queue, so a check made after the
// next poll sees only what that poll added.
std::vector<DeviceEvent> drain(DeviceEventQueue& queue)
{
    std::vector<DeviceEvent> events(queue.begin(), queue.end());
    queue.clear();
    return events;
}

// Looks a channel up by its display name and returns null when there is none. The pointer still
// belongs to the device, so it must not be used after the device is gone.
const InputChannelDescriptor* named(const InputDevice& d, const std::string& name)
{
    for (const auto& c : d.getChannels()) {
        if (c->name == name) return c.get();
    }
    return nullptr;
}

// The two keyboards differ only in the flag for the media keys, 111 channels against 104. It pins
// down the two numbers a channel carries: id is its position in this device's list, while inputId
// stands for the key itself and stays the same on both keyboards.
TEST(Win32InputDevice, KeyboardWithoutMediaKeysKeepsInputIdsButShiftsChannelIds)
{
    ScriptedInputSystem system;
    auto full = makeDevice(system, system.addKeyboard("Keyboard", true));
    auto plain = makeDevice(system, system.addKeyboard("Plain", false));
    EXPECT_EQ(full->getKind(), kDeviceKeyboard);
    EXPECT_EQ(full->getSubtype(), 4);
    ASSERT_EQ(full->getChannels().size(), 111u);
    ASSERT_EQ(plain->getChannels().size(), 104u);
    // Ids are the list index, without gaps from 0, so a channel missing early in the list lowers
    // the id of every later one.
    for (size_t i = 0; i < full->getChannels().size(); ++i) EXPECT_EQ(full->getChannels()[i]->id, int32_t(i));

    const InputChannelDescriptor* a = named(*full, "Left");
    const InputChannelDescriptor* b = named(*plain, "Left");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->inputId, 157);
    EXPECT_EQ(b->inputId, 157);
    EXPECT_EQ(a->id - b->id, 7);  // the seven media keys come before it
    EXPECT_EQ(a->type, kChannelPushButton);
    EXPECT_EQ(a->objectKind, kObjectKey);
    EXPECT_EQ(named(*full, "Escape")->inputId, 55);
    EXPECT_EQ(named(*full, "Right Win Key")->inputId, 165);
}

TEST(Win32InputDevice, MouseAndJoystickDescriptors)
{
    ScriptedInputSystem system;
    auto mouse = makeDevice(system, system.addMouse("Mouse", 5));
    EXPECT_EQ(mouse->getKind(), kDeviceMouse);
    EXPECT_EQ(mouse->getSubtype(), 14);  // traditional mouse, 2 + 12
    ASSERT_EQ(mouse->getChannels().size(), 8u);
    // Three axes come first and take 0 to 2, then the five buttons take 3 to 7, which makes the
    // eight channels.
    const int32_t mouseIds[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(mouse->getChannels()[i]->inputId, mouseIds[i]);
    EXPECT_EQ(mouse->getChannels()[2]->objectKind, kObjectZAxis);
    EXPECT_EQ(mouse->getChannels()[0]->type, kChannelRelativeAxis);

    const InputGuid wheelGuid = system.addJoystick("Wheel", VykDInput::DIDEVTYPEJOYSTICK_WHEEL, 3, 40, 1);
    // Offset 4 is the second 4-byte axis, Y. The refusal has to be in the description before
    // makeDevice, because the ranges are requested while the device is being set up. A refusal
    // does not fail the setup; that axis just keeps 0 to 65535.
    system.description(wheelGuid)->faults.rangeRefused = {4};
    auto wheel = makeDevice(system, wheelGuid);
    EXPECT_EQ(wheel->getKind(), kDeviceJoystick);
    EXPECT_EQ(wheel->getSubtype(), 23);  // wheel, 6 + 17
    EXPECT_EQ(wheel->getDeviceInterface()->getJoystickSubtype(), VykDInput::DIDEVTYPEJOYSTICK_WHEEL);
    // Axes, one hat, then buttons 0 to 31 only: the joystick format's button offsets end there.
    ASSERT_EQ(wheel->getChannels().size(), 3u + 1u + 32u);
    const InputChannelDescriptor& x = *wheel->getChannels()[0];
    const InputChannelDescriptor& y = *wheel->getChannels()[1];
    EXPECT_EQ(x.name, "X Axis");
    EXPECT_EQ(x.inputId, 11);
    EXPECT_EQ(x.type, kChannelAbsoluteAxis);
    EXPECT_EQ(x.minimum, -10000);
    EXPECT_EQ(x.maximum, 10000);
    EXPECT_EQ(y.minimum, 0);      // the device refused the range
    EXPECT_EQ(y.maximum, 65535);
    EXPECT_EQ(wheel->getChannels()[3]->type, kChannelHat);
    // The joystick format has room for eight axes before its first hat, so the hat's number is 11
    // + 8 = 19 even though this wheel has three axes. Four hat slots follow, which puts button 0
    // at 19 + 4 = 23.
    EXPECT_EQ(wheel->getChannels()[3]->inputId, 19);
    EXPECT_EQ(wheel->getChannels()[4]->inputId, 23);
    // Channel 35 is button 31, the last one kept of the 40: 23 + 31 = 54.
    EXPECT_EQ(wheel->getChannels()[35]->inputId, 54);
}

// Each row spoils one setup step of an otherwise working keyboard and expects creation to throw an
// error naming the class and the method that gave up. The type row sets no fault flag: 5 is a
// device type the code does not accept, and that is found in _setTypes, not in the constructor.
TEST(Win32InputDevice, SetupFailuresThrowTheirErrors)
{
    struct Row {
        // A plain function pointer is enough here because the lambdas in the rows capture nothing.
        void (*spoil)(VykDInput::DeviceDesc&);
        const char* message;
        const char* method;
    };
    const Row rows[] = {
        {[](VykDInput::DeviceDesc& d) { d.faults.capabilities = true; },
         "Unable to query direct input device capabilities", "Win32InputDevice"},
        {[](VykDInput::DeviceDesc& d) { d.instance.dwDevType = 5; }, "Unknow direct input device type found", "_setTypes"},
        {[](VykDInput::DeviceDesc& d) { d.faults.dataFormat = true; }, "Unable to set direct input device data format",
         "Win32InputDevice"},
        {[](VykDInput::DeviceDesc& d) { d.faults.cooperativeLevel = true; },
         "Unable to set direct input device cooperative mode", "Win32InputDevice"},
        {[](VykDInput::DeviceDesc& d) { d.faults.bufferSize = true; }, "Unable to set direct input device buffer size",
         "Win32InputDevice"},
    };
    for (const Row& row : rows) {
        // A fresh system for each row keeps one row's fault from reaching the next.
        ScriptedInputSystem system;
        const InputGuid g = system.addKeyboard();
        row.spoil(*system.description(g));
        try {
            makeDevice(system, g);
            // Reached only when makeDevice did not throw. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << row.message;
        } catch (const VykError::Error& e) {
            EXPECT_EQ(e.getMessage(), row.message);
            EXPECT_EQ(e.getClassName(), "Win32InputDevice");
            EXPECT_EQ(e.getMethodName(), row.method);
        }
    }
}

// Reports wait in the DirectInput buffer until poll reads them and hands each one to all the
// registered queues. A press and release between two polls therefore both arrive, oldest first.
TEST(Win32InputDevice, BufferedEventsReachEveryQueueInOrder)
{
    ScriptedInputSystem system;
    const InputGuid g = system.addKeyboard();
    auto kb = makeDevice(system, g);
    EXPECT_TRUE(kb->isAcquired());
    EXPECT_FALSE(kb->isPolledMode());
    DeviceEventQueue first, second;
    kb->addEventQueue(&first);
    kb->addEventQueue(&second);
    system.device(g)->reportButton(0x10, true);   // Q
    system.device(g)->reportButton(0x10, false);
    kb->poll();
    const int32_t q = named(*kb, "Q")->id;
    // Each queue holds its own events: draining the first leaves the two in the second untouched.
    // A pressed key reads 0x80 and a released one 0.
    for (DeviceEventQueue* queue : {&first, &second}) {
        auto events = drain(*queue);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].deviceId, kb->getId());
        EXPECT_EQ(events[0].channelId, q);
        EXPECT_EQ(events[0].value, 0x80);
        EXPECT_EQ(events[1].value, 0);
    }
    // The second queue was drained above, so finding it empty after the next poll shows that
    // removal stopped its delivery while the first queue still gets the event.
    kb->removeEventQueue(&second);
    system.device(g)->reportButton(0x10, true);
    kb->poll();
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(second.empty());
}

TEST(Win32InputDevice, BufferOverflowStillDeliversTheItemsRead)
{
    ScriptedInputSystem system;
    const InputGuid g = system.addMouse();
    auto mouse = makeDevice(system, g);
    // With full screen reported, movement is taken from DirectInput and not from the cursor.
    mouse->setFullScreenQuery([] { return true; });
    DeviceEventQueue queue;
    mouse->addEventQueue(&queue);
    // Offset 8 is the mouse's third axis. The reports are buffered one by one and not added up, so
    // 130 of them are more than the kBufferItems the buffer can hold.
    for (int i = 0; i < 130; ++i) system.device(g)->reportMotion(8, 120);
    mouse->poll();
    EXPECT_EQ(queue.size(), Win32InputDevice::kBufferItems);
    queue.clear();
    mouse->poll();
    EXPECT_TRUE(queue.empty());  // what did not fit is gone
}

// Without buffered data, poll compares the current state with the one it kept from the time before
// and makes an event for each field that differs.
TEST(Win32InputDevice, PolledDeviceReportsOnlyChangedFieldsAndThirtyTwoButtons)
{
    ScriptedInputSystem system;
    const InputGuid g = system.addJoystick("Polled", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 2, 40, 1, false, true);
    auto pad = makeDevice(system, g);
    EXPECT_TRUE(pad->isPolledMode());
    EXPECT_TRUE(pad->getNeedsPoll());
    DeviceEventQueue queue;
    pad->addEventQueue(&queue);
    VykDInput::DirectInputDevice& d = *system.device(g);
    pad->poll();
    EXPECT_TRUE(queue.empty());  // nothing moved since the snapshot

    d.reportAxis(0, 32767);
    // Buttons start at byte 48, after eight axes and four hats of 4 bytes each, so 48 + 5 is
    // button 5. 48 + 35 = 83 lies past the 80 bytes of the format.
    d.reportButton(48 + 5, true);
    d.reportButton(48 + 35, true);  // beyond button 31: never looked at
    d.reportPov(32, 18000);
    pad->poll();
    auto events = drain(queue);
    ASSERT_EQ(events.size(), 3u);
    // Events follow the order of the fields in the state, not of the reports: the hat was reported
    // last but comes before the button. The raw 32767 arrives as 10000, the top of the axis range.
    EXPECT_EQ(events[0].channelId, named(*pad, "X Axis")->id);
    EXPECT_EQ(events[0].value, 10000);
    EXPECT_EQ(events[1].channelId, named(*pad, "Hat 0")->id);
    EXPECT_EQ(events[1].value, 18000);
    EXPECT_EQ(events[2].channelId, named(*pad, "Button 5")->id);
    EXPECT_EQ(events[2].value, 0x80);
    // The button and the hat are still held, but the previous poll already stored them as the
    // known state, so nothing is new.
    pad->poll();
    EXPECT_TRUE(queue.empty());
}

// In a window, the movement value comes from the cursor, but an axis is reported only if
// DirectInput also saw it move since the last poll.
TEST(Win32InputDevice, WindowedMouseReportsCursorMovementOnlyWithDirectInputMovement)
{
    ScriptedInputSystem system;
    system.setCursor(100, 100);
    const InputGuid g = system.addMouse();
    auto mouse = makeDevice(system, g);
    bool fullScreen = false;
    // The lambda captures fullScreen by reference, so setting the variable later switches the mode
    // for the following polls.
    mouse->setFullScreenQuery([&] { return fullScreen; });
    DeviceEventQueue queue;
    mouse->addEventQueue(&queue);
    VykDInput::DirectInputDevice& d = *system.device(g);
    const int32_t x = named(*mouse, "X Axis")->id, y = named(*mouse, "Y Axis")->id;

    d.reportMotion(0, 3);      // DirectInput counts, replaced by the cursor's pixels
    d.reportButton(12, true);
    system.setCursor(110, 95);
    mouse->poll();
    auto events = drain(queue);
    // The cursor went from (100, 100) to (110, 95). X gives 110 - 100 = 10 instead of the 3
    // counts. The change of -5 in Y is dropped, since DirectInput reported no Y movement. The
    // button comes first because cursor movement is added after the buffered items.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].channelId, named(*mouse, "Button 0")->id);
    EXPECT_EQ(events[1].channelId, x);
    EXPECT_EQ(events[1].value, 10);

    system.setCursor(130, 80);  // the cursor moved, DirectInput reported nothing
    mouse->poll();
    EXPECT_TRUE(queue.empty());

    fullScreen = true;
    // In full screen the DirectInput value passes through unchanged, and where the cursor has gone
    // since no longer matters.
    d.reportMotion(4, -7);
    mouse->poll();
    events = drain(queue);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].channelId, y);
    EXPECT_EQ(events[0].value, -7);
}

// Two ways of not being acquired are told apart: after a loss, poll itself tries to acquire the
// device again, but after the application's own unacquire it leaves the device alone until acquire
// is called.
TEST(Win32InputDevice, LostDeviceIsAcquiredAgainOnTheNextPoll)
{
    ScriptedInputSystem system;
    const InputGuid g = system.addKeyboard();
    auto kb = makeDevice(system, g);
    DeviceEventQueue queue;
    kb->addEventQueue(&queue);
    VykDInput::DirectInputDevice& d = *system.device(g);

    system.setFocus(false);    // loses acquisition; re-acquiring fails while unfocused
    d.reportButton(0x1E, true);
    kb->poll();
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(d.isAcquired());

    system.setFocus(true);
    kb->poll();                // acquires again; the lost period's data is gone
    EXPECT_TRUE(d.isAcquired());
    // The press happened while the device was lost, so this release arrives without one. Whoever
    // reads the queue must cope with a release that has no press before it.
    d.reportButton(0x1E, false);
    kb->poll();
    auto events = drain(queue);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, 0);

    kb->unacquire();           // released by the application: polls do nothing
    d.reportButton(0x1E, true);
    kb->poll();
    EXPECT_TRUE(queue.empty());
    kb->acquire();
    // Only this release is delivered; the press reported while the device was released is not made
    // up for.
    d.reportButton(0x1E, false);
    kb->poll();
    EXPECT_EQ(queue.size(), 1u);
}

// A polled device reads the present state and not a list of past changes. A button pressed before
// the device is acquired again therefore shows up in the very poll that acquires it, whereas a
// buffered device loses it.
TEST(Win32InputDevice, PolledDeviceIsAcquiredAgainAfterLoss)
{
    ScriptedInputSystem system;
    const InputGuid g = system.addJoystick("Polled", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 1, 4, 0, false);
    auto pad = makeDevice(system, g);
    DeviceEventQueue queue;
    pad->addEventQueue(&queue);
    VykDInput::DirectInputDevice& d = *system.device(g);
    system.setFocus(false);
    system.setFocus(true);
    d.reportButton(49, true);
    pad->poll();  // the read fails as lost, Acquire succeeds, the second read has the state
    auto events = drain(queue);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].channelId, named(*pad, "Button 1")->id);
}

TEST(Win32InputDevice, DescriptorNumbers)
{
    using namespace VykDInput;
    EXPECT_EQ(objectKindFromGuid(GUID_RzAxis), kObjectRzAxis);
    EXPECT_EQ(objectKindFromGuid(GUID_Unknown), kObjectUnknown);
    EXPECT_EQ(objectKindFromGuid(InputGuid{{9, 9, 9, 9}}), kObjectOther);
    // The kind is in the low bits and the instance number above them, so 0x102 is read as 0x02.
    // The combined masks have results of their own: 0x03 gives 1, neither the 0 of 0x02 nor the 7
    // of 0x01.
    const struct { uint32_t dwType; int32_t type; } types[] = {
        {0x102, 0}, {0x03, 1}, {0x0C, 2}, {0x10, 5}, {0x04, 6}, {0x01, 7}, {0x08, 8}, {0x20, 10}};
    for (const auto& t : types) EXPECT_EQ(channelTypeFromObjectType(t.dwType), t.type) << t.dwType;
    // Mouse buttons start at byte 12, so offset 19 is button 7 and 3 + 7 = 10. Offset 20 is past
    // the last button and gives 166, the answer for an offset that has no input.
    EXPECT_EQ(inputIdFromOffset(kDeviceMouse, 19), 10);
    EXPECT_EQ(inputIdFromOffset(kDeviceMouse, 20), 166);
    // Hats start at byte 32 and take 4 bytes each: (44 - 32) / 4 = 3, and 19 + 3 = 22. Offset 80
    // is the end of the format, 48 + 32.
    EXPECT_EQ(inputIdFromOffset(kDeviceJoystick, 44), 22);
    EXPECT_EQ(inputIdFromOffset(kDeviceJoystick, 80), 166);
    EXPECT_EQ(inputIdFromOffset(kDeviceKeyboard, 0x2A), 98);
    EXPECT_EQ(inputIdFromOffset(kDeviceKeyboard, 0x54), 166);
    EXPECT_EQ(inputIdFromOffset(kDeviceOther, 0), 0);
}

} // namespace

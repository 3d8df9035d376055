// The UI's navigation device "UiControler" and the input pump that feeds the root window.
#include "core/time/master_clock.h"
#include "core/time/master_clock_implementation.h"
#include "input/devices/pointer_virtual_input_device.h"
#include "input/devices/win32_input_subsystem.h"
#include "platform/dinput/dinput_local.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/ui_virtual_input_device.h"
#include "ui/widgets/window.h"
#include "widget_window_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VykUi::NavigationInputEvent;
using VykUi::RootWindow;
using VykUi::UISubsystem;
using VykUi::UiVirtualInputDevice;

namespace {

// A master clock whose system time the test sets, in ms.
class ClockAt {
public:
    void at(std::int64_t milliseconds) { _time.ms = milliseconds; }
    VykTime::MasterClock& clock() { return _clock; }

private:
    struct Time : VykTime::MasterClockImplementation {
        std::int64_t ms = 0;
        std::int64_t getElapsedMilliseconds() const override { return ms; }
        std::int64_t getMilliseconds() const override { return ms; }
        std::int64_t getMicroseconds() const override { return ms * 1000; }
    };
    Time _time;
    VykTime::MasterClock _clock{_time};
};

void hold(UiVirtualInputDevice& device, int channel, bool down) { device.getChannel(channel).intValue = down ? 1 : 0; }

} // namespace

TEST(UiVirtualInputDevice, NamesItsSixChannelsByKind) {
    UiVirtualInputDevice device;
    EXPECT_EQ(device.getName(), "UiControler");
    const char* names[] = {"Up", "Down", "Left", "Right", "Button A", "Button B"};
    const int kinds[] = {VykInput::kSwitch, VykInput::kSwitch, VykInput::kSwitch,
                         VykInput::kSwitch, VykInput::kEdge,   VykInput::kEdge};
    ASSERT_EQ(device.getChannelCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(device.getChannel(i).name, names[i]);
        EXPECT_EQ(device.getChannel(i).index, i);
        EXPECT_EQ(device.getChannel(i).kind, kinds[i]);
    }
    EXPECT_FLOAT_EQ(device.getRepeatInterval(), 0.12f);
}

// Tick by tick at 60 ticks a second: what each tick's navigation answers.
TEST(UiVirtualInputDevice, HeldDirectionRepeatsAfterTheIntervalAndButtonAFiresAtOnce) {
    ClockAt clock;
    UiVirtualInputDevice device;
    struct Row {
        std::int64_t ms;
        bool down, buttonA;
        int expected;
    };
    const Row rows[] = {
        {50, false, false, -1},
        {200, true, false, NavigationInputEvent::kDown},   // more than 0.12 s after the start
        {217, true, false, -1},                              // inside the interval
        {310, true, false, -1},
        {330, true, false, NavigationInputEvent::kDown},
        {347, true, true, NavigationInputEvent::kButtonA},   // inside the interval: fires anyway
        {364, true, true, NavigationInputEvent::kButtonA},   // every tick it is held
        {381, true, false, -1},                              // and it restarted the interval
        {490, true, false, NavigationInputEvent::kDown},
        {600, false, false, -1},
    };
    for (const Row& row : rows) {
        clock.at(row.ms);
        hold(device, NavigationInputEvent::kDown, row.down);
        hold(device, NavigationInputEvent::kButtonA, row.buttonA);
        EXPECT_EQ(device.getNavigation(), row.expected) << row.ms << " ms";
    }
}

// A direction held for a number of ticks, each tick taking the given real time: how often it
// fires. A player's hold is real time, so slow ticks bring the repeat sooner; a scripted run (the
// master clock on a fixed step) holds its keys for game time, and on a loaded machine a 0.1 s
// press once fired twice there, moving the menu's focus two places.
TEST(UiVirtualInputDevice, OnAFixedStepAHeldDirectionRepeatsByGameTimeHoweverSlowTheTicks) {
    struct Row {
        float fixedStep;  // s; 0: the real elapsed time
        int tickMs;       // real time a tick takes
        int heldTicks;
        int fires;
    };
    const Row rows[] = {
        {0.0f, 17, 6, 1},    // a player's 0.1 s press at 60 ticks a second
        {0.0f, 50, 6, 2},    // held 0.3 s on slow ticks: repeated after 0.12 s
        {0.017f, 17, 6, 1},  // a scripted 0.1 s press
        {0.017f, 50, 6, 1},  // the same press on a loaded machine
        {0.017f, 50, 9, 2},  // held 0.153 s of game time: repeated
    };
    for (const Row& row : rows) {
        ClockAt clock;
        clock.clock().setFixedStep(row.fixedStep);
        clock.clock().start();
        UiVirtualInputDevice device;
        std::int64_t ms = 0;
        const auto tick = [&] {
            ms += row.tickMs;
            clock.at(ms);
            ASSERT_TRUE(clock.clock().tick());
        };
        for (int i = 0; i < 20; ++i)  // past the first interval
            tick();
        int fires = 0;
        for (int i = 0; i < row.heldTicks; ++i) {
            tick();
            hold(device, NavigationInputEvent::kDown, true);
            fires += device.getNavigation() == NavigationInputEvent::kDown ? 1 : 0;
        }
        hold(device, NavigationInputEvent::kDown, false);
        tick();
        EXPECT_EQ(device.getNavigation(), -1);
        EXPECT_EQ(fires, row.fires) << "step " << row.fixedStep << " s, " << row.tickMs << " ms a tick, held "
                                    << row.heldTicks << " ticks";
    }
}

TEST(UiVirtualInputDevice, ChannelsHeldTogetherTakeTurns) {
    ClockAt clock;
    UiVirtualInputDevice device;
    device.setRepeatInterval(0.0f);
    hold(device, NavigationInputEvent::kUp, true);
    hold(device, NavigationInputEvent::kDown, true);
    std::vector<int> fired;
    for (int tick = 1; tick <= 4; ++tick) {
        clock.at(tick * 17);
        fired.push_back(device.getNavigation());
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 0, 1}));
    device.getChannel(NavigationInputEvent::kUp).disable();  // a disabled channel reads 0
    clock.at(100);
    EXPECT_EQ(device.getNavigation(), NavigationInputEvent::kDown);
    clock.at(117);
    EXPECT_EQ(device.getNavigation(), NavigationInputEvent::kDown);
}

class InputPump : public ::testing::Test {
protected:
    void TearDown() override {
        UISubsystem::deleteSingleton();  // its device's demultiplexors go before the input devices
        VykInput::Win32InputSubsystem::deleteSingleton();
    }
    VykInput::VirtualInputChannel& key(int index) {
        return VykInput::InputSubsystem::getSingletonPtr()->getKeyboardDevice()->getChannel(index);
    }
    const VykUi::KeyCharacterMap& translator() { return RootWindow::getSingletonPtr()->getKeyTranslator(); }

    ClockAt clock;
};

TEST_F(InputPump, KeysWithAValueReachTheRootWindowsKeyTranslator) {
    VykInput::Win32InputSubsystem::createSingleton();
    UISubsystem* ui = UISubsystem::createSingleton(0);
    key(3).intValue = 1;
    key(105).intValue = -1;
    ui->update(true);  // a repaint reads no input
    EXPECT_EQ(translator().getKeyState(3), 0);
    ui->update(false);
    EXPECT_EQ(translator().getKeyState(3), 1);
    EXPECT_EQ(translator().getKeyState(105), -1);
    EXPECT_TRUE(translator().isKeyDown(3));
    key(3).intValue = 0;  // no event for a key without a value: its state stays
    ui->update(false);
    EXPECT_EQ(translator().getKeyState(3), 1);
}

// One keyboard event used to serve every key of a tick, so the second key arrived already marked
// consumed (and with the first key's pointer request): each key now starts from clean fields.
TEST_F(InputPump, EachKeyOfATickArrivesWithCleanFields) {
    VykInput::Win32InputSubsystem::createSingleton();
    UISubsystem* ui = UISubsystem::createSingleton(0);
    struct Seen {
        int key;
        bool consumed;
        int request;
    };
    struct Consumer : VykUi::Widget {
        using Widget::Widget;
        bool handleInput(VykUi::InputEvent& event, bool) override {
            if (event.kind == VykUi::InputEvent::kKeyboard) {
                seen.push_back({static_cast<VykUi::KeyboardInputEvent&>(event).keyIndex, event.consumed, event.pointerRequest});
                event.consumed = true;
                event.pointerRequest = VykUi::InputEvent::kShowPointer;
            }
            return false;
        }
        std::vector<Seen> seen;
    };
    VykUi::Window* window = ui->createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
    auto* consumer = new Consumer("C", window);
    window->addChild(consumer);
    window->show();
    key(11).intValue = 1;
    key(12).intValue = 1;
    ui->update(false);
    ASSERT_EQ(consumer->seen.size(), 2u);
    EXPECT_EQ(consumer->seen[1].key, 12);
    EXPECT_FALSE(consumer->seen[1].consumed);
    EXPECT_EQ(consumer->seen[1].request, VykUi::InputEvent::kPointerUnchanged);
    ui->destroyWindow(window);
}

TEST_F(InputPump, WithoutAnInputSubsystemOnlyNavigationIsRead) {
    UISubsystem* ui = UISubsystem::createSingleton(0);
    clock.at(500);
    hold(*ui->getUiDevice(), NavigationInputEvent::kRight, true);
    ui->update(false);
    clock.at(517);
    EXPECT_EQ(ui->getUiDevice()->getNavigation(), -1) << "the pump's navigation restarted the interval";
}

// A key held down through the menus (Up, ready for the race) repeats its direction every 0.12 s,
// and a click on Next, from the press to the release, takes about as long: a repeat between them
// took the focus off the button the pointer had pressed, its release pressed nothing, and the
// player's clicks on Next stopped working while the key was held. Tick by tick at a fixed step,
// the pointer moves onto Next, presses and holds it longer than the repeat interval, and
// releases: Next is pressed once; the held key moves the focus again once the button is up.
TEST_F(InputPump, AHeldDirectionNeverTakesTheClickFromTheButtonThePointerPressed) {
    VykInput::Win32InputSubsystem::createSingleton();
    UISubsystem* ui = UISubsystem::createSingleton(0);
    ui->onResolutionChanging();
    ui->onResolutionChanged(800, 600, 32);
    RootWindow::getSingletonPtr()->showPointer();
    VykUiTest::TriggerLog log;
    VykUi::Window* window = ui->createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
    window->setTriggerEventSubscriber(&log);
    const struct {
        const char* name;
        float left, right;
        int trigger;
    } buttons[] = {{"Back", 0.05f, 0.45f, 1}, {"Next", 0.55f, 0.95f, 2}};
    VykUi::PushButton* made[2] = {};
    for (int i = 0; i < 2; ++i) {
        made[i] = new VykUi::PushButton(buttons[i].name, window, false);
        made[i]->_index = i;
        made[i]->setActiveRegion(VykUi::ActiveRegion::box(buttons[i].left, 0.3f, buttons[i].right, 0.15f));
        made[i]->setTrigger(VykUi::kTriggerActivate, buttons[i].trigger);
        window->addChild(made[i]);
    }
    VykUi::PushButton* next = made[1];
    window->show();

    using Channel = VykInput::PointerVirtualInputDevice::Channel;
    VykInput::PointerVirtualInputDevice& mouse = *VykInput::InputSubsystem::getSingletonPtr()->getPointerDevice();
    clock.clock().setFixedStep(0.017f);
    clock.clock().start();
    std::int64_t ms = 0;
    int focusMoves = 0;
    // One tick: the pointer's raw values of this tick, then the pump.
    const auto tick = [&](int motion, int leftButton) {
        ms += 17;
        clock.at(ms);
        ASSERT_TRUE(clock.clock().tick());
        mouse.getChannel(Channel::kXAxis).intValue = motion;
        mouse.getChannel(Channel::kLeftButton).intValue = leftButton;
        VykUi::Widget* before = window->getKeyFocus();
        ui->update(false);
        focusMoves += window->getKeyFocus() != before ? 1 : 0;
    };
    hold(*ui->getUiDevice(), NavigationInputEvent::kUp, true);
    for (int i = 0; i < 20; ++i)  // the key held before the click: the focus moves
        tick(0, 0);
    EXPECT_GT(focusMoves, 0) << "the held key moves the focus";
    VykDInput::setCursorPos(600, 500);  // over Next
    tick(3, 0);
    tick(0, 1);  // pressed
    EXPECT_TRUE(next->isArmed());
    focusMoves = 0;
    for (int i = 0; i < 12; ++i)  // held 0.2 s, longer than the repeat interval
        tick(0, 0);
    EXPECT_EQ(focusMoves, 0) << "the held key waits while the button is down";
    EXPECT_TRUE(next->isArmed());
    tick(0, -1);  // released
    EXPECT_EQ(log.ids, std::vector<int>{2}) << "Next pressed, once";
    for (int i = 0; i < 20; ++i)
        tick(0, 0);
    EXPECT_GT(focusMoves, 0) << "the held key moves the focus again once the button is up";
    EXPECT_EQ(log.ids, std::vector<int>{2});
    ui->destroyWindow(window);
}

TEST(RootWindow, InputReachesTheTranslatorOnlyWhileShownAndAppliesPointerRequests) {
    UISubsystem ui;
    RootWindow* root = RootWindow::getSingletonPtr();
    VykUi::KeyboardInputEvent key(0);
    key.keyIndex = 55;
    key.value = 1;
    EXPECT_FALSE(root->handleInput(key, false)) << "without propagate";
    EXPECT_EQ(root->getKeyTranslator().getKeyState(55), 0);
    EXPECT_TRUE(root->handleInput(key, true));
    EXPECT_TRUE(root->getKeyTranslator().isShiftActive());

    VykUi::KeyboardInputEvent outside(0);
    outside.keyIndex = 111;  // beyond the keyboard's keys: ignored
    outside.value = 1;
    EXPECT_TRUE(root->handleInput(outside, true));

    NavigationInputEvent show(0, NavigationInputEvent::kUp);
    show.pointerRequest = VykUi::InputEvent::kShowPointer;
    root->handleInput(show, true);
    EXPECT_TRUE(root->isPointerVisible());
    NavigationInputEvent hide(0, NavigationInputEvent::kUp);
    hide.pointerRequest = VykUi::InputEvent::kHidePointer;
    root->handleInput(hide, true);
    EXPECT_FALSE(root->isPointerVisible());

    root->hide();
    key.keyIndex = 3;
    EXPECT_FALSE(root->handleInput(key, true));
    EXPECT_EQ(root->getKeyTranslator().getKeyState(3), 0);
}

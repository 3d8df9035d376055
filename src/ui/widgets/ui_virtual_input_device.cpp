#include "ui/widgets/ui_virtual_input_device.h"

#include "core/time/master_clock.h"
#include "ui/widgets/input_event.h"

namespace VykUi {

namespace {

constexpr const char* kDeviceName = "UiControler";
constexpr const char* kChannelNames[UiVirtualInputDevice::kChannelCount] = {"Up",   "Down",     "Left",
                                                                            "Right", "Button A", "Button B"};

// The time a held direction is measured in. A player holds a key for a stretch of real time, so
// repeats count the master clock's system time. A run on a fixed step (a scripted run) times its
// presses and releases in game time, so its repeats count game time too: on real time, a machine
// too busy to keep up 60 ticks a second stretched a 0.1 s press past the interval and one press
// moved the focus two places.
float repeatClockSeconds() {
    const VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
    return clock->getFixedStep() > 0.0f ? clock->getElapsed() : clock->getSystemTime();
}

} // namespace

UiVirtualInputDevice::UiVirtualInputDevice() : VirtualInputDevice(kDeviceName, kChannelCount) {
    for (int i = 0; i < kChannelCount; ++i) {
        const bool button = i >= NavigationInputEvent::kButtonA;
        channels[std::size_t(i)] = VykInput::VirtualInputChannel(kChannelNames[i], i, button ? VykInput::kEdge : VykInput::kSwitch);
    }
}

UiVirtualInputDevice::~UiVirtualInputDevice() = default;

int UiVirtualInputDevice::getNavigation() {
    const float now = repeatClockSeconds();
    for (int step = 0; step < kChannelCount; ++step) {
        const int index = (_nextChannel + step) % kChannelCount;
        if (!(channels[std::size_t(index)].getValue() > 0.0f))
            continue;
        if (index != NavigationInputEvent::kButtonA && !(now - _lastFireTime > _repeatInterval))
            continue;
        _nextChannel = (index + 1) % kChannelCount;
        _lastFireTime = now;
        return index;
    }
    return -1;
}

} // namespace VykUi

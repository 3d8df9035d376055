#include "ui/widgets/ui_virtual_input_device.h"

#include "core/time/master_clock.h"
#include "ui/widgets/input_event.h"

namespace VykUi {

namespace {

constexpr const char* kDeviceName = "UiControler";
constexpr const char* kChannelNames[UiVirtualInputDevice::kChannelCount] = {"Up",   "Down",     "Left",
                                                                            "Right", "Button A", "Button B"};

} // namespace

UiVirtualInputDevice::UiVirtualInputDevice() : VirtualInputDevice(kDeviceName, kChannelCount) {
    for (int i = 0; i < kChannelCount; ++i) {
        const bool button = i >= NavigationInputEvent::kButtonA;
        channels[std::size_t(i)] = VykInput::VirtualInputChannel(kChannelNames[i], i, button ? VykInput::kEdge : VykInput::kSwitch);
    }
}

UiVirtualInputDevice::~UiVirtualInputDevice() = default;

int UiVirtualInputDevice::getNavigation() {
    const float now = VykTime::MasterClock::getSingletonPtr()->getSystemTime();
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

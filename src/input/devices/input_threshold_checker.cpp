/*
 * Decides when a player's input is clear enough to assign by comparing each event with a baseline
 * kept per device channel. The first event of a channel only sets that baseline; later ones are
 * judged by channel type.
 */
#include "input/devices/input_threshold_checker.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "input/devices/input_subsystem.h"

namespace VykInput {

namespace {

constexpr int64_t kRelativeTravel = 200;  // counts a relative axis must move

} // namespace

bool InputThresholdChecker::check(const DeviceEvent& event)
{
    axis.clear();
    const InputSubsystem* input = InputSubsystem::getSingletonPtr();
    const InputDevice* device = input != nullptr ? input->findDevice(event.deviceId) : nullptr;
    const InputChannelDescriptor* descriptor = device != nullptr ? device->findChannel(event.channelId) : nullptr;
    if (descriptor == nullptr || device->getKind() == kDeviceMouse) return false;

    // Widened to 64 bits before multiplying; channel 3 of device 2 gives 131075.
    const int64_t key = int64_t(event.channelId) + int64_t(event.deviceId) * 65536;
    const auto found = baselines.find(key);
    if (found == baselines.end()) {
        baselines.emplace(key, event);
        return false;
    }
    DeviceEvent& baseline = found->second;
    axis = "Full";
    const int64_t b = baseline.value, v = event.value;
    switch (descriptor->type) {
    case kChannelAbsoluteAxis: {
        isButton = false;
        const int64_t range = int64_t(descriptor->maximum) - descriptor->minimum;
        if (std::llabs(v - b) <= int64_t(float(range) * threshold)) return false;
        // With range 0 to 65535 and threshold 0.25, a move must exceed 16383. The centre is 32767
        // and h is 8192, so a baseline of 32767 and a value of 50000 give "(+)". An axis that
        // started near one end stays "Full".
        const int64_t centre = descriptor->minimum + range / 2;
        const int64_t h = int64_t(float(descriptor->maximum - centre) * threshold);
        if (centre - h < b && b < centre + h) {
            if (v > centre + h) axis = "(+)";
            if (v < centre - h) axis = "(-)";
        }
        return true;
    }
    case kChannelButton:
    case kChannelPushButton:
        isButton = true;
        return (b & DeviceEvent::PRESSED_BIT) != 0 && (v & DeviceEvent::PRESSED_BIT) == 0;
    case kChannelRelativeAxis: {
        isButton = false;
        const int64_t sum = b + v;
        using Limits = std::numeric_limits<int32_t>;
        // The baseline becomes a running total, so small movements add up: 120 then 90 makes 210,
        // which passes 200.
        baseline.value = int32_t(std::clamp<int64_t>(sum, Limits::min(), Limits::max()));
        return std::llabs(sum) > kRelativeTravel;
    }
    default: return false;
    }
}

} // namespace VykInput

#pragma once
// Recognises a clear movement or button press while the player assigns a control: the first
// event of each device channel is its baseline, and a later event that moves far enough from
// it (or a button's release after a press) completes the input. Mouse input is never taken.

#include <cstdint>
#include <map>
#include <string>

#include "input/devices/device_event.h"

namespace VykInput {

class InputThresholdChecker {
public:
    // True when the event completes a clear input; axis then holds "Full", "(+)" or "(-)" and
    // isButton tells a button from an axis. Events of unknown devices or channels are not taken.
    bool check(const DeviceEvent& event);

    std::map<int64_t, DeviceEvent> baselines;  // key: channel id + device id * 65536
    std::string axis;
    float threshold = 0.0f;  // fraction of the axis range; the configuration screen sets 0.25
    bool isButton = false;
};

} // namespace VykInput

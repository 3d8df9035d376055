#pragma once
// Writes a fixed table of channels into a virtual input device: the channel at position i gets
// row i's name, kind and range, id i, and the settings every table-built channel shares (rise
// and fall 1.5 per second, enabled, raw value and value 0, dead zone 0, threshold 1, no curve,
// no linked channel, no button state).

#include <span>

#include "input/devices/virtual_input_device.h"

namespace VykVORNX {

struct ChannelRow {
    const char* name;
    int kind;  // VykInput::ChannelKind
    float minimum;
    float maximum;
};

inline void writeChannelTable(VykInput::VirtualInputDevice& device, std::span<const ChannelRow> rows)
{
    for (std::size_t i = 0; i < rows.size() && int(i) < device.getChannelCount(); ++i) {
        const ChannelRow& row = rows[i];
        // A fresh channel carries the shared settings; the copy assignment takes all of it.
        device.getChannel(int(i)) = VykInput::VirtualInputChannel(row.name, int(i), row.kind, row.minimum, row.maximum);
    }
}

} // namespace VykVORNX

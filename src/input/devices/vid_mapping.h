#pragma once
// Device-to-channel mappings as plain values: one DeviceMapping per `.vmp` entry, a VIDMapping
// per file. Header-only on purpose: the script parsers fill these records and the profile writes
// them back without linking the input library.
//
// The stream output writes the seven-line entry text of a `.vmp` file. Names come from the
// system (device and object names) or from a file, so quotes and line breaks are stripped from
// them on output: either would end the quoted text early and leave a file the reader refuses.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace VykInput {

// One mapping entry. The members carry the names of the mapping file's keys.
class DeviceMapping {
public:
    DeviceMapping() = default;
    DeviceMapping(std::string device, std::string channel, std::string virtualChannel,
                  float deadZone, float threshold)
        : Device(std::move(device)), Channel(std::move(channel)),
          VirtualChannel(std::move(virtualChannel)), DeadZone(deadZone), Threshold(threshold) {}
    DeviceMapping(std::string device, std::string channel, std::string axis,
                  std::string virtualChannel, float deadZone, float threshold)
        : Device(std::move(device)), Channel(std::move(channel)), Axis(std::move(axis)),
          VirtualChannel(std::move(virtualChannel)), DeadZone(deadZone), Threshold(threshold) {}
    DeviceMapping(const DeviceMapping&) = default;
    DeviceMapping& operator=(const DeviceMapping&) = default;
    virtual ~DeviceMapping() = default;

    std::string Device;          // input device name, e.g. "Keyboard"
    std::string Channel;         // channel descriptor name, e.g. "X Axis"
    std::string Axis;            // "Full", "DualLow", "DualHigh", "(+)" or "(-)"
    std::string VirtualChannel;  // virtual channel name, e.g. "Steering"
    float DeadZone = 0.0f;       // non-dimensional, fraction of the axis
    float Threshold = 1.0f;      // non-dimensional, shapes the curve's gain
};

// The entries of one mapping file, in file order.
class VIDMapping {
public:
    VIDMapping() = default;
    VIDMapping(const VIDMapping&) = default;
    VIDMapping& operator=(const VIDMapping&) = default;
    virtual ~VIDMapping() = default;

    std::vector<DeviceMapping> getDeviceMappings() const { return entries; }
    void addDeviceMapping(const DeviceMapping& entry) { entries.push_back(entry); }

    // Set when the mapping was filled from the profile's file or extracted from a device;
    // the profile writes back only mappings that have it.
    bool dirty = false;
    std::vector<DeviceMapping> entries;
};

// A name as it may stand between the double quotes of a `.vmp` file.
inline std::string vmpQuotedText(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c != '"' && c != '\n' && c != '\r') out.push_back(c);
    }
    return out;
}

inline std::ostream& operator<<(std::ostream& os, const DeviceMapping& m)
{
    os << "VirtualChannel \"" << vmpQuotedText(m.VirtualChannel) << "\" = {\n";
    os << "\tDevice = \"" << vmpQuotedText(m.Device) << "\";\n";
    os << "\tChannel = \"" << vmpQuotedText(m.Channel) << "\";\n";
    os << "\tAxis = \"" << vmpQuotedText(m.Axis) << "\";\n";
    os << "\tDeadZone = " << m.DeadZone << ";\n";
    os << "\tThreshold = " << m.Threshold << ";\n";
    os << "}\n";
    return os;
}

inline std::ostream& operator<<(std::ostream& os, const VIDMapping& mapping)
{
    for (const DeviceMapping& m : mapping.getDeviceMappings()) os << m;
    return os;
}

} // namespace VykInput

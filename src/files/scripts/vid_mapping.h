#pragma once
// Device-to-channel mappings as plain values: one DeviceMapping per `.vmp` entry, a VIDMapping
// per file. Header-only on purpose: the script parsers fill these records, the profile writes them
// back and the input library's mapper reads them.
//
// The stream output writes the seven-line entry text of a `.vmp` file. Names come from the
// system (device and object names) or from a file, so quotes, line breaks and NUL bytes are
// stripped from them on output: any of them would end the quoted text early and leave a file
// the reader refuses. Numbers are written as the script writers write them (vmpNumberText), so
// a tiny dead zone never comes out in exponent form, which the reader refuses too.

#include <cmath>
#include <cstdio>
#include <cstring>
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
    // The entries become copies of the list's, in its order; the flag stays.
    void setDeviceMappings(const std::vector<DeviceMapping>& list) { entries = list; }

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
        if (c != '"' && c != '\n' && c != '\r' && c != '\0') out.push_back(c);
    }
    return out;
}

namespace VmpNumber {

// The same text as the script layer's unsigned number writer, kept here so that this header
// needs no library: the stream's default form (six significant digits, no trailing zeros)
// whenever it has no exponent; below 0.0001 six fixed decimals with trailing zeros cut; 999999
// at most; 0 for negative, zero and non-finite values.
inline std::string plainText(float value)
{
    constexpr float kLargest = 999999.0f;  // six digits: the general form needs no exponent
    if (!(value > 0.0f) || !std::isfinite(value)) return "0";
    if (value >= kLargest) value = kLargest;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    if (std::strchr(buffer, 'e') == nullptr) return buffer;
    std::snprintf(buffer, sizeof buffer, "%.6f", double(value));
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The value the `.vmp` reader gives a written number: the whole digits left to right, the
// fraction digits right to left, each step rounded to float as the reader does.
inline float readBack(const std::string& text)
{
    std::size_t i = 0;
    float whole = 0.0f;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        whole = float(double(whole) * 10.0 + (text[i] - '0'));
    if (i >= text.size() || text[i] != '.') return whole;
    float fraction = 0.0f;
    for (std::size_t j = text.size(); j > i + 1; --j)
        fraction = float((double(text[j - 1] - '0') + fraction) * 0.1);
    return float(whole + fraction);
}

} // namespace VmpNumber

// A dead zone or threshold as written into a `.vmp` file. The reader's rounding may read a text
// one unit of its last digit apart; writing that value instead settles on a text that reads back
// to itself, so a written file reads and writes again byte for byte.
inline std::string vmpNumberText(float value)
{
    constexpr int kSettleRounds = 8;
    std::string text = VmpNumber::plainText(value);
    for (int round = 0; round < kSettleRounds; ++round) {
        std::string again = VmpNumber::plainText(VmpNumber::readBack(text));
        if (again == text) break;
        text = std::move(again);
    }
    return text;
}

inline std::ostream& operator<<(std::ostream& os, const DeviceMapping& m)
{
    os << "VirtualChannel \"" << vmpQuotedText(m.VirtualChannel) << "\" = {\n";
    os << "\tDevice = \"" << vmpQuotedText(m.Device) << "\";\n";
    os << "\tChannel = \"" << vmpQuotedText(m.Channel) << "\";\n";
    os << "\tAxis = \"" << vmpQuotedText(m.Axis) << "\";\n";
    os << "\tDeadZone = " << vmpNumberText(m.DeadZone) << ";\n";
    os << "\tThreshold = " << vmpNumberText(m.Threshold) << ";\n";
    os << "}\n";
    return os;
}

inline std::ostream& operator<<(std::ostream& os, const VIDMapping& mapping)
{
    for (const DeviceMapping& m : mapping.getDeviceMappings()) os << m;
    return os;
}

} // namespace VykInput

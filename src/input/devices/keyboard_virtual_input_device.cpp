/*
 * Builds one edge channel per row of a fixed key table and routes a physical keyboard to them. The
 * table ties each key's name and DirectInput code to an input identifier, and that identifier is
 * what links a device's descriptor to a channel. Mapping fills a routing table indexed by the
 * device's own channel ids and hands it to a new demultiplexor, which this device then owns.
 */
#include "input/devices/keyboard_virtual_input_device.h"

#include <vector>

#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_device.h"

namespace VykInput {

namespace {

// A row's position matters as well as its contents: it is the channel index, so reordering rows
// renumbers the channels.
struct KeyRow {
    const char* name;
    uint8_t keyCode;  // DirectInput key code, the key's offset in the keyboard data format
    int32_t inputId;
};

// Channel i is row i.
const KeyRow kKeys[KeyboardVirtualInputDevice::kChannelCount] = {
    {"Escape", 0x01, 55},
    {"1", 0x02, 56},
    {"2", 0x03, 57},
    {"3", 0x04, 58},
    {"4", 0x05, 59},
    {"5", 0x06, 60},
    {"6", 0x07, 61},
    {"7", 0x08, 62},
    {"8", 0x09, 63},
    {"9", 0x0A, 64},
    {"0", 0x0B, 65},
    {"A", 0x1E, 84},
    {"B", 0x30, 85},
    {"C", 0x2E, 86},
    {"D", 0x20, 87},
    {"E", 0x12, 72},
    {"F", 0x21, 89},
    {"G", 0x22, 90},
    {"H", 0x23, 91},
    {"I", 0x17, 77},
    {"J", 0x24, 92},
    {"K", 0x25, 93},
    {"L", 0x26, 94},
    {"M", 0x32, 104},
    {"N", 0x31, 103},
    {"O", 0x18, 78},
    {"P", 0x19, 79},
    {"Q", 0x10, 70},
    {"R", 0x13, 73},
    {"S", 0x1F, 88},
    {"T", 0x14, 74},
    {"U", 0x16, 76},
    {"V", 0x2F, 102},
    {"W", 0x11, 71},
    {"X", 0x2D, 101},
    {"Y", 0x15, 75},
    {"Z", 0x2C, 100},
    {"F1", 0x3B, 113},
    {"F2", 0x3C, 114},
    {"F3", 0x3D, 115},
    {"F4", 0x3E, 116},
    {"F5", 0x3F, 117},
    {"F6", 0x40, 118},
    {"F7", 0x41, 119},
    {"F8", 0x42, 120},
    {"F9", 0x43, 121},
    {"F10", 0x44, 122},
    {"F11", 0x57, 138},
    {"F12", 0x58, 139},
    {"Space", 0x39, 111},
    {"'", 0x28, 96},
    {"[", 0x1A, 80},
    {"]", 0x1B, 81},
    {";", 0x27, 95},
    {"~", 0x29, 97},
    {"Left Shift", 0x2A, 98},
    {"\\", 0x2B, 99},
    {"-", 0x0C, 66},
    {"=", 0x0D, 67},
    {"Backspace", 0x0E, 68},
    {"Tab", 0x0F, 69},
    {"Enter", 0x1C, 82},
    {"Left Control", 0x1D, 83},
    {"Right Control", 0x9D, 149},
    {",", 0x33, 105},
    {".", 0x34, 106},
    {"/", 0x35, 107},
    {"Right Shift", 0x36, 108},
    {"Numeric Pad *", 0x37, 109},
    {"Caps Lock", 0x3A, 112},
    {"Numeric Pad 0", 0x52, 136},
    {"Numeric Pad 1", 0x4F, 133},
    {"Numeric Pad 2", 0x50, 134},
    {"Numeric Pad 3", 0x51, 135},
    {"Numeric Pad 4", 0x4B, 129},
    {"Numeric Pad 5", 0x4C, 130},
    {"Numeric Pad 6", 0x4D, 131},
    {"Numeric Pad 7", 0x47, 125},
    {"Numeric Pad 8", 0x48, 126},
    {"Numeric Pad 9", 0x49, 127},
    {"Numeric Pad -", 0x4A, 128},
    {"Numeric Pad +", 0x4E, 132},
    {"Numeric Pad Enter", 0x9C, 148},
    {"Numeric Pad .", 0x53, 137},
    {"Numeric Pad NumLock", 0x45, 123},
    {"Numeric Pad /", 0xB5, 150},
    {"Scroll Lock", 0x46, 124},
    {"Print Screen", 0xB7, 151},
    {"Right Alt", 0xB8, 152},
    {"Left Alt", 0x38, 110},
    {"Next Track", 0x99, 140},
    {"Previous Track", 0x90, 141},
    {"Play\\Pause", 0xA2, 142},
    {"Stop", 0xA4, 143},
    {"Mute", 0xA0, 144},
    {"Volume Up", 0xB0, 145},
    {"Volume Down", 0xAE, 146},
    {"AppMenu", 0xDD, 147},
    {"Pause", 0xC5, 153},
    {"Home", 0xC7, 154},
    {"Up", 0xC8, 155},
    {"Page Up", 0xC9, 156},
    {"Left", 0xCB, 157},
    {"Right", 0xCD, 158},
    {"End", 0xCF, 159},
    {"Down", 0xD0, 160},
    {"Page Down", 0xD1, 161},
    {"Insert", 0xD2, 162},
    {"Delete", 0xD3, 163},
    {"Left Win Key", 0xDB, 164},
    {"Right Win Key", 0xDC, 165},
};

// The table uses each identifier from 55 to 165 exactly once, which makes 111, the channel count.
// Keep these bounds in step with the table, since mapping skips identifiers outside them.
constexpr int32_t kFirstKeyInputId = 55;
constexpr int32_t kLastKeyInputId = 165;

} // namespace

KeyboardVirtualInputDevice::KeyboardVirtualInputDevice() : VirtualInputDevice("Default Keyboard VID", kChannelCount)
{
    // Assigns over channels by index, so the base constructor must already have made kChannelCount
    // of them.
    for (int32_t i = 0; i < kChannelCount; ++i) channels[size_t(i)] = VirtualInputChannel(kKeys[i].name, i, kEdge);
}

int32_t KeyboardVirtualInputDevice::inputIdOfKeyCode(uint32_t keyCode)
{
    // Key code 0x1E, the A key, gives 84, and channelOfInputId(84) then gives channel 11. The
    // comparison uses the full 32-bit code, so values above 255 match no row.
    for (const KeyRow& row : kKeys) {
        if (row.keyCode == keyCode) return row.inputId;
    }
    return -1;
}

int32_t KeyboardVirtualInputDevice::channelOfInputId(int32_t inputId)
{
    // Searches by value because identifiers do not follow row order: row 11 holds 84, while row 15
    // holds 72.
    for (int32_t i = 0; i < kChannelCount; ++i) {
        if (kKeys[i].inputId == inputId) return i;
    }
    return -1;
}

// The keyboard must outlive the demultiplexor made here, which listens to its queue and whose
// records point at its descriptors.
void KeyboardVirtualInputDevice::mapDefaultKeyboard(InputDevice& keyboard)
{
    auto demultiplexor = std::make_unique<DeviceEventDemultiplexor>(&keyboard);
    std::vector<EventProcessingRecord> records(kChannelCount);
    for (const auto& descriptor : keyboard.getChannels()) {
        if (descriptor->inputId < kFirstKeyInputId || descriptor->inputId > kLastKeyInputId) continue;
        const int32_t channel = channelOfInputId(descriptor->inputId);
        // A negative id has to be dropped here, because the cast to size_t below would turn it
        // into a huge index.
        if (channel < 0 || descriptor->id < 0) continue;
        // Records are indexed by the device's channel id, which may exceed the number of keys
        // routed. An id of 120 grows the table to 121 records, and the gaps stay blank and route
        // nothing.
        if (size_t(descriptor->id) >= records.size()) records.resize(size_t(descriptor->id) + 1);
        // The record keeps the address of an element of channels, so that vector must not
        // reallocate while the mapping exists.
        records[size_t(descriptor->id)] = EventProcessingRecord(descriptor.get(), &channels[size_t(channel)]);
    }
    demultiplexor->setRecords(records);
    addDemultiplexor(std::move(demultiplexor));
}

} // namespace VykInput

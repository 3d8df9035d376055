/*
 * Offers a mouse as three relative axes and three edge buttons, and routes a physical mouse to
 * them. Mapping chooses a virtual channel for each device object, honours the system's
 * swapped-button setting, and passes the finished records to a demultiplexor that this device
 * owns.
 */
#include "input/devices/pointer_virtual_input_device.h"

#include <vector>

#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_device.h"
#include "platform/dinput/dinput.h"

namespace VykInput {

namespace {

// Input identifiers of mouse buttons 0 to 2.
constexpr int32_t kButton0 = 3;
constexpr int32_t kButton1 = 4;
constexpr int32_t kButton2 = 5;

// Axes are recognised by object kind and buttons by input identifier; -1 means the object has no
// channel here.
int32_t channelFor(const InputChannelDescriptor& d, bool swapped)
{
    switch (d.objectKind) {
    case kObjectXAxis: return PointerVirtualInputDevice::kXAxis;
    case kObjectYAxis: return PointerVirtualInputDevice::kYAxis;
    case kObjectZAxis: return PointerVirtualInputDevice::kZAxis;
    default: break;
    }
    switch (d.inputId) {
    // With swapping on, button 0 drives Right Button and button 1 drives Left Button; the middle
    // button is unaffected.
    case kButton0: return swapped ? PointerVirtualInputDevice::kRightButton : PointerVirtualInputDevice::kLeftButton;
    case kButton1: return swapped ? PointerVirtualInputDevice::kLeftButton : PointerVirtualInputDevice::kRightButton;
    case kButton2: return PointerVirtualInputDevice::kMiddleButton;
    default: return -1;
    }
}

} // namespace

PointerVirtualInputDevice::PointerVirtualInputDevice() : VirtualInputDevice("Default Pointer VID", kChannelCount)
{
    channels[kXAxis] = VirtualInputChannel("X Axis", kXAxis, kRelative);
    channels[kYAxis] = VirtualInputChannel("Y Axis", kYAxis, kRelative);
    channels[kZAxis] = VirtualInputChannel("Z Axis", kZAxis, kRelative);
    channels[kRightButton] = VirtualInputChannel("Right Button", kRightButton, kEdge);
    channels[kMiddleButton] = VirtualInputChannel("Middle Button", kMiddleButton, kEdge);
    channels[kLeftButton] = VirtualInputChannel("Left Button", kLeftButton, kEdge);
}

void PointerVirtualInputDevice::mapDefaultPointer(InputDevice& mouse)
{
    auto demultiplexor = std::make_unique<DeviceEventDemultiplexor>(&mouse);
    // Read once per mapping, so a later change of the setting does not alter records already made.
    const bool swapped = VykDInput::GetSystemMetrics(VykDInput::SM_SWAPBUTTON) != 0;
    // Events of channels past these records (buttons 3 to 7) are dropped.
    std::vector<EventProcessingRecord> records(kChannelCount);
    for (const auto& descriptor : mouse.getChannels()) {
        const int32_t channel = channelFor(*descriptor, swapped);
        // The table is indexed by device channel id and does not grow here, so the upper bound
        // check keeps the write below inside it.
        if (channel < 0 || descriptor->id < 0 || descriptor->id >= kChannelCount) continue;
        records[size_t(descriptor->id)] = EventProcessingRecord(descriptor.get(), &channels[size_t(channel)]);
    }
    demultiplexor->setRecords(records);
    // Ownership moves to this device, so the local pointer is null afterwards and the records must
    // be set first.
    addDemultiplexor(std::move(demultiplexor));
}

} // namespace VykInput

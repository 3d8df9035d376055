/*
 * Builds the fallback input mappings by matching a device's channels by kind and name. The car
 * default picks one device from the list, turns its axes and buttons into records for the car's
 * virtual channels, and lays these over the records of a mapping file. A control the device lacks
 * yields no record, so the file's entry for it survives the merge. The file decides which virtual
 * channels appear at all: without its records the result is empty, whatever the device offers.
 */
#include "input/player/default_input_mappings.h"

#include <memory>

#include "core/error.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/vid_mapping_descriptor.h"
#include "input/devices/input_device.h"
#include "input/player/car_virtual_input_device.h"

namespace VykVORNX {

namespace {

// Joystick subtypes as the input devices number them (DirectInput's subtype + 17).
constexpr int32_t kJoystickUnknown = 18;
constexpr int32_t kJoystickWheel = 23;

using VykInput::DeviceMapping;
using VykInput::InputChannelDescriptor;
using VykInput::InputDevice;
using VykInput::VIDMapping;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Both tests must hold: the axis kind alone is not enough, and the name needs a capital "Y".
bool isYAxisNamedY(const InputChannelDescriptor& c)
{
    return c.objectKind == VykInput::kObjectYAxis && contains(c.name, "Y");
}

template <class Test>
const InputChannelDescriptor* findChannel(const InputDevice& device, Test test)
{
    // Channel order decides between several matches, and empty slots are passed over. The pointer
    // returned belongs to the device, so it is good only while the device keeps that channel.
    for (const auto& channel : device.getChannels())
        if (channel && test(*channel)) return channel.get();
    return nullptr;
}

const InputChannelDescriptor* firstOfKind(const InputDevice& device, int32_t kind)
{
    return findChannel(device, [kind](const InputChannelDescriptor& c) { return c.objectKind == kind; });
}

// The channel names of the car device, read from a temporary device so the defaults always
// name channels the car has.
struct CarChannelNames {
    std::string steering, acceleration, brake, clutch, upshift, downshift;
    CarChannelNames()
    {
        // The ids used here are row positions in the car's channel table (0 to 3, 6 and 7);
        // reordering that table means changing them too.
        const CarVirtualInputDevice car;
        acceleration = car.getChannel(0).name;
        brake = car.getChannel(1).name;
        steering = car.getChannel(2).name;
        clutch = car.getChannel(3).name;
        upshift = car.getChannel(6).name;
        downshift = car.getChannel(7).name;
    }
};

void add(VIDMapping& mapping, const InputDevice& device, const InputChannelDescriptor* channel, const char* axis,
         const std::string& virtualChannel)
{
    // Callers pass search results straight in, so a null channel is the normal sign that the
    // device lacks the control.
    if (channel == nullptr) return;
    mapping.addDeviceMapping(DeviceMapping(device.getName(), channel->name, axis, virtualChannel, 0.0f, 1.0f));
}

// The first and second buttons, and the channel directly after the second.
struct Buttons {
    const InputChannelDescriptor* first = nullptr;
    const InputChannelDescriptor* second = nullptr;
    // This is whatever sits in the next slot, button or not, and null when that slot is empty or
    // past the end. With buttons at 4 and 6, first is 4, second is 6 and this is slot 7. Callers
    // must check its kind.
    const InputChannelDescriptor* afterSecond = nullptr;
    explicit Buttons(const InputDevice& device)
    {
        const auto& channels = device.getChannels();
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (!channels[i] || channels[i]->objectKind != VykInput::kObjectButton) continue;
            if (first == nullptr) {
                first = channels[i].get();
            } else {
                second = channels[i].get();
                if (i + 1 < channels.size()) afterSecond = channels[i + 1].get();
                break;
            }
        }
    }
};

} // namespace

VIDMapping loadVIDMappingFile(const std::string& path)
{
    VIDMapping mapping;
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr) return mapping;
    VykResource::Resource* resource = nullptr;
    try {
        resource = registry->acquire(path);
    } catch (const VykError::Error&) {
        return mapping;  // a file that does not parse counts as none
    }
    if (resource == nullptr) return mapping;
    // A resource of another type adds no records but still reaches the release below, which pairs
    // with the acquire. The release comes after the loop because the entries are read from the
    // resource.
    if (const auto* file = dynamic_cast<const VykResource::VIDMappingDescriptor*>(resource))
        for (const DeviceMapping& entry : file->getVIDMappingData().deviceMappings) mapping.addDeviceMapping(entry);
    resource->release();
    return mapping;
}

bool isGameController(const InputDevice& device) { return device.getKind() == VykInput::kDeviceJoystick; }

bool isWheel(const InputDevice& device)
{
    if (!isGameController(device)) return false;
    // The subtype or the name "Wheel" is enough alone; "RS" counts only with the unknown subtype,
    // so a gamepad of a known subtype with those letters in its name is not taken for a wheel.
    return device.getSubtype() == kJoystickWheel || contains(device.getName(), "Wheel") ||
           (device.getSubtype() == kJoystickUnknown && contains(device.getName(), "RS"));
}

VIDMapping buildWheelVIDMapping(const InputDevice& device)
{
    const CarChannelNames names;
    VIDMapping mapping;
    add(mapping, device, firstOfKind(device, VykInput::kObjectXAxis), "Full", names.steering);

    const auto throttle = findChannel(device, [](const InputChannelDescriptor& c) {
        return contains(c.name, "Throttle") || contains(c.name, "Accel");
    });
    // Whichever comes first in channel order wins, so a "Brake" channel listed ahead of the Y axis
    // is chosen over it. Where a Y axis was found this cannot be null, since that axis passes the
    // test itself.
    const auto brakeOrY = findChannel(device, [](const InputChannelDescriptor& c) {
        return isYAxisNamedY(c) || contains(c.name, "Brake");
    });
    const auto yAxis = findChannel(device, isYAxisNamedY);
    const auto combined = findChannel(device, [](const InputChannelDescriptor& c) { return contains(c.name, "Combined"); });
    // The order of these cases matters: a separate throttle must be tried before the Y axis, which
    // is then free to be the brake. Otherwise a wheel with both would get acceleration on half of
    // its Y axis.
    if (throttle != nullptr) {
        add(mapping, device, throttle, "Full", names.acceleration);
        add(mapping, device, brakeOrY, "Full", names.brake);
    } else if (yAxis != nullptr) {
        add(mapping, device, yAxis, "(-)", names.acceleration);
        add(mapping, device, brakeOrY, "(+)", names.brake);
    } else if (combined != nullptr) {
        add(mapping, device, combined, "(-)", names.acceleration);
        add(mapping, device, combined, "(+)", names.brake);
    } else {
        add(mapping, device, findChannel(device, [](const InputChannelDescriptor& c) { return contains(c.name, "Brake"); }),
            "Full", names.brake);
    }

    const Buttons buttons(device);
    add(mapping, device, buttons.first, "Full", names.downshift);
    add(mapping, device, buttons.second, "Full", names.upshift);
    // The slot after the second button may hold an axis or another kind of control, which must not
    // work the clutch.
    if (buttons.afterSecond != nullptr && buttons.afterSecond->objectKind == VykInput::kObjectButton)
        add(mapping, device, buttons.afterSecond, "Full", names.clutch);
    return mapping;
}

VIDMapping buildControllerVIDMapping(const InputDevice& device)
{
    const CarChannelNames names;
    VIDMapping mapping;
    // Gear buttons run the opposite way to a wheel's: first up, second down. Without a matching Y
    // axis both pedal records are left out together.
    add(mapping, device, firstOfKind(device, VykInput::kObjectXAxis), "Full", names.steering);
    const auto yAxis = findChannel(device, isYAxisNamedY);
    add(mapping, device, yAxis, "(-)", names.acceleration);
    add(mapping, device, yAxis, "(+)", names.brake);
    const Buttons buttons(device);
    add(mapping, device, buttons.first, "Full", names.upshift);
    add(mapping, device, buttons.second, "Full", names.downshift);
    return mapping;
}

VIDMapping mergeVIDMappings(const VIDMapping& base, const VIDMapping& device)
{
    VIDMapping result;
    for (const DeviceMapping& record : base.entries) {
        const DeviceMapping* chosen = &record;
        // There is no early exit, so the last matching device record wins. If base names one
        // virtual channel twice, both of its records are replaced by that same device record.
        for (const DeviceMapping& candidate : device.entries)
            if (candidate.VirtualChannel == record.VirtualChannel) chosen = &candidate;
        result.addDeviceMapping(*chosen);
    }
    return result;
}

VIDMapping buildDefaultCarVIDMapping(const std::vector<std::unique_ptr<InputDevice>>& devices)
{
    VIDMapping deviceDefaults;
    const InputDevice* wheel = nullptr;
    const InputDevice* controller = nullptr;
    for (const auto& device : devices) {
        if (!device || !isGameController(*device)) continue;
        // The scan runs to the end because a wheel may come after a gamepad: with a gamepad first
        // and a wheel second, controller is the gamepad, wheel is the second device, and the wheel
        // is used.
        if (wheel == nullptr && isWheel(*device)) wheel = device.get();
        if (controller == nullptr) controller = device.get();
    }
    if (wheel != nullptr) deviceDefaults = buildWheelVIDMapping(*wheel);
    else if (controller != nullptr) deviceDefaults = buildControllerVIDMapping(*controller);
    return mergeVIDMappings(loadVIDMappingFile(kDefaultCarMappingFile), deviceDefaults);
}

} // namespace VykVORNX

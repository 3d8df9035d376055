/*
 * Turns mapping entries into routing records on a virtual device, and reads such records back as
 * entries. createMapping blanks the old routing, finds the objects each entry names and hands them
 * to route, which fills the record at the channel's id in that device's demultiplexor and builds
 * the virtual channel's response curve. extractMapping walks the same records the other way.
 * Records point at descriptors and virtual channels without owning them, so both must outlive the
 * routing.
 */
#include "input/devices/vid_mapper.h"

#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_subsystem.h"
#include "input/devices/virtual_input_device.h"

namespace VykInput {

namespace {

const char* const kSteering = "Steering";

bool isWholeAxisWord(const std::string& axis) { return axis == "Full" || axis == "DualLow" || axis == "DualHigh"; }

// The half of the axis an axis word selects: (+) above the centre, (-) below, else neither.
void halfOfAxis(const std::string& axis, float& low, float& high)
{
    // The ends fit the -10000 to 10000 range requested for absolute axes: "(-)" gives low 0 and
    // high -10000.
    low = 0.0f;
    high = axis == "(+)" ? 10000.0f : axis == "(-)" ? -10000.0f : 0.0f;
}

DeviceEventDemultiplexor& demultiplexorFor(VirtualInputDevice& device, InputDevice& input)
{
    if (DeviceEventDemultiplexor* existing = device.findDemultiplexor(input.getId())) return *existing;
    auto created = std::make_unique<DeviceEventDemultiplexor>(&input);
    // Taken before the move: the object stays where it is when its unique_ptr changes hands.
    DeviceEventDemultiplexor& ref = *created;
    device.addDemultiplexor(std::move(created));
    return ref;
}

void route(DeviceEventDemultiplexor& x, const InputChannelDescriptor& p, VirtualInputChannel& c, const DeviceMapping& e)
{
    auto& records = x.getRecords();
    if (p.id < 0) return;
    // Grown before the reference below is taken, since a resize can move the records.
    if (size_t(p.id) >= records.size()) records.resize(size_t(p.id) + 1);
    EventProcessingRecord& r = records[size_t(p.id)];

    if (isWholeAxisWord(e.Axis)) {
        EventProcessingRecord whole(&p, &c);
        whole.axis = e.Axis;
        if (e.Axis == "DualLow") whole.dualLow = c.dual = true;
        if (e.Axis == "DualHigh") whole.dualHigh = c.dual = true;
        // Replaces whatever the record held, a second half included.
        r = whole;
        // Only Steering passes false here and gets the quadratic curve; half-axis entries are
        // linear even for Steering.
        c.buildResponseCurve(e.DeadZone, e.Threshold, c.name != kSteering);
        return;
    }
    // Example: "(-)" to one channel, then "(+)" to another, on the same axis: the first entry
    // fills low 0 and high -10000, the second secondLow 0 and secondHigh 10000.
    if (r.isHalfAxis) {
        // A second half for the same device channel; a third replaces the second.
        if (e.Axis == "(+)" || e.Axis == "(-)") halfOfAxis(e.Axis, r.secondLow, r.secondHigh);
        r.secondAxis = e.Axis;
        c.buildResponseCurve(e.DeadZone, e.Threshold, true);
        r.secondChannel = &c;
        return;
    }
    c.buildResponseCurve(e.DeadZone, e.Threshold, true);
    EventProcessingRecord half(&p, &c);
    half.isHalfAxis = true;
    half.axis = e.Axis;
    halfOfAxis(e.Axis, half.low, half.high);
    r = half;
}

} // namespace

void VIDMapper::createMapping(VirtualInputDevice& device, const VIDMapping& mapping)
{
    // Comes before the null test, so without an input subsystem the device ends up with no
    // routing.
    device.resetMappings();
    const InputSubsystem* input = InputSubsystem::getSingletonPtr();
    if (input == nullptr) return;
    const std::vector<DeviceMapping> entries = mapping.getDeviceMappings();
    for (const DeviceMapping& e : entries) {
        for (const auto& d : input->getDevices()) {
            if (d->getName() != e.Device) continue;
            for (const auto& p : d->getChannels()) {
                if (p->name != e.Channel) continue;
                for (VirtualInputChannel& c : device.getChannels()) {
                    if (c.name == e.VirtualChannel) route(demultiplexorFor(device, *d), *p, c, e);
                }
            }
        }
    }
}

// Virtual channels are matched by address. Entries come out by demultiplexor, then by device
// channel id, which need not be the order they were mapped in.
VIDMapping VIDMapper::extractMapping(const VirtualInputDevice& device)
{
    VIDMapping result;
    DeviceMapping first, second;  // dead zone 0, threshold 1
    for (const auto& x : device.getDemultiplexors()) {
        for (const EventProcessingRecord& r : x->getRecords()) {
            if (r.deviceChannel == nullptr) continue;
            first.Device = second.Device = x->getDevice()->getName();
            first.Channel = second.Channel = r.deviceChannel->name;
            first.Axis = r.axis;
            second.Axis = r.secondAxis;
            bool firstFound = false, secondFound = false;
            for (const VirtualInputChannel& c : device.getChannels()) {
                if (&c == r.channel) {
                    first.VirtualChannel = c.name;
                    firstFound = true;
                }
                if (&c == r.secondChannel) {
                    second.VirtualChannel = c.name;
                    secondFound = true;
                }
            }
            if (firstFound) {
                result.addDeviceMapping(first);
                // Set only along with an entry, so a device without routing yields an empty
                // mapping that is not dirty.
                result.dirty = true;
            }
            if (secondFound) {
                result.addDeviceMapping(second);
                result.dirty = true;
            }
        }
    }
    return result;
}

} // namespace VykInput

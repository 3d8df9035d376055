/*
 * Carries one device's queued readings to the virtual channels bound to its records, once per
 * process() call. A reading's channel id is the index of its record. Ramping runs first because it
 * also clears each channel's updated flag, which then lets a single button reading per channel
 * through. Buttons driving one channel can sit on different devices, so a process-wide list of
 * demultiplexors lets a release find out whether another button still holds it.
 */
#include "input/devices/device_event_demultiplexor.h"

#include <algorithm>
#include <limits>

#include "core/time/master_clock.h"
#include "input/devices/input_device.h"
#include "input/devices/virtual_input_channel.h"

namespace VykInput {

namespace {

constexpr float kAxisSwitchFraction = 0.45f;  // how far from the centre an axis counts as on

std::vector<DeviceEventDemultiplexor*>& allDemultiplexors()
{
    static std::vector<DeviceEventDemultiplexor*> all;
    return all;
}

// s, the tick's step, read at each use.
float step() { return VykTime::MasterClock::getSingletonPtr()->getStep(); }

// Relative movements add up within a tick; a sum past the integer range holds at its end.
int32_t addMovement(int32_t sum, int32_t movement)
{
    const int64_t total = int64_t(sum) + movement;
    using Limits = std::numeric_limits<int32_t>;
    return int32_t(std::clamp<int64_t>(total, Limits::min(), Limits::max()));
}

// Maps the lower half of an axis onto [minimum, maximum], reading the maximum at the axis end
// and the minimum at its centre.
float lowerHalfValue(float raw, float lo, float centre, float minimum, float maximum)
{
    // With lo 0, centre 50 and a range of 0 to 1, a raw 10 gives 0.2 here, and the mirroring below
    // turns it into 0.8.
    const float v = minimum + (raw - lo) * (maximum - minimum) / (centre - lo);
    return maximum + minimum - v;
}

struct AxisFrame {
    float lo, hi, range, centre, half, up, down;
};

AxisFrame axisFrame(const InputChannelDescriptor& d)
{
    AxisFrame f;
    // Taking the smaller and larger bound accepts a descriptor whose limits are swapped. An axis
    // from 0 to 100 gets centre 50, up 72.5 and down 27.5.
    f.lo = float(std::min(d.minimum, d.maximum));
    f.hi = float(std::max(d.minimum, d.maximum));
    f.range = f.hi - f.lo;
    f.centre = f.lo + f.range * 0.5f;
    f.half = f.hi - f.centre;
    f.up = f.centre + kAxisSwitchFraction * f.half;
    f.down = f.centre - kAxisSwitchFraction * f.half;
    return f;
}

// Whether a switch or edge channel is on for this axis position.
bool axisOn(const AxisFrame& f, float raw, bool split, float low, float high)
{
    // The order of low and high names the half a split binding listens to: high above low is the
    // upper half, high below low the lower one.
    if (split) return (raw > f.up && high > low) || (raw < f.down && high < low);
    return raw > kAxisSwitchFraction * f.range;
}

// A device's value takes the place of a press the game made.
void setDigital(VirtualInputChannel& c, bool on)
{
    c.pressPending = false;
    // A switch keeps its 1 or 0 until the next reading, while an edge's 1 or -1 is put back to 0
    // by the next tick's ramp().
    if (c.kind == kSwitch) c.intValue = on ? 1 : 0;
    else if (c.kind == kEdge) c.intValue = on ? 1 : -1;
}

} // namespace

// The device and the global list receive addresses inside this object, so it must not move, and
// the device must outlive it because the destructor calls back into it.
DeviceEventDemultiplexor::DeviceEventDemultiplexor(InputDevice* device_) : device(device_)
{
    allDemultiplexors().push_back(this);
    records.resize(device->getChannels().size());
    device->addEventQueue(&events);
}

DeviceEventDemultiplexor::~DeviceEventDemultiplexor()
{
    std::erase(allDemultiplexors(), this);
    device->removeEventQueue(&events);
}

const std::vector<DeviceEventDemultiplexor*>& DeviceEventDemultiplexor::getAllDemultiplexors()
{
    return allDemultiplexors();
}

void DeviceEventDemultiplexor::process()
{
    // Pass 1: ramps
    for (EventProcessingRecord& record : records) {
        if (record.channel != nullptr) ramp(record);
    }
    // Pass 2: events; a deferred button event keeps its place
    for (auto it = events.begin(); it != events.end();) {
        // A reading stays queued only when its button channel has already changed this tick. A
        // press, a release and a press queued together therefore take three calls, and readers see
        // each one.
        if (apply(*it)) it = events.erase(it);
        else ++it;
    }
}

void DeviceEventDemultiplexor::ramp(EventProcessingRecord& r)
{
    VirtualInputChannel& c = *r.channel;
    // A press the game made that no reader has taken yet stays for its reader.
    const bool pendingPress = c.pressPending && c.intValue != 0;
    // Kinds other than switch and analog last one tick, so their values are cleared before new
    // readings arrive.
    if (c.kind != kSwitch && c.kind != kAnalog && !pendingPress) {
        c.intValue = 0;
        c.setRawValue(0.0f);
        c.pressPending = false;
    }
    c.updated = false;
    // held is set by a button reading and stays set after the release, which is what lets the
    // channel go on falling. Analog channels driven only by an axis never get it, so they keep
    // their last position.
    if (c.kind != kAnalog || !c.held) return;

    const float cur = c.rawValue, lo = c.minimum, hi = c.maximum;
    if (!c.dual) {
        // One button drives the whole range: towards the maximum while pressed, back to the
        // minimum once released. At a rise rate of 2 and a step of 0.05 s it moves 0.1 per tick.
        float v = c.pressed ? cur + c.riseRate * step() : cur - c.fallRate * step();
        if (v > hi) v = hi;
        else if (v < lo) v = lo;
        c.setRawValue(v);
        return;
    }
    // A channel shared by two buttons rests at its centre; each record pushes only towards its own
    // end, and the return to the centre stops there instead of crossing it.
    const float centre = lo + (hi - lo) * 0.5f;
    if (c.pressed) {
        if (r.dualLow && r.dualLowHeld) c.setRawValue(std::max(cur - c.riseRate * step(), lo));
        if (r.dualHigh && r.dualHighHeld) c.setRawValue(std::min(cur + c.riseRate * step(), hi));
    } else if (!r.dualLowHeld && !r.dualHighHeld) {
        float v = cur;
        if (cur < centre) v = std::min(cur + c.fallRate * step(), centre);
        if (cur > centre) v = std::max(cur - c.fallRate * step(), centre);
        c.setRawValue(v);
    }
}

bool DeviceEventDemultiplexor::apply(const DeviceEvent& event)
{
    // Readings for unknown or unbound channels count as handled, otherwise they would stay in the
    // queue for good.
    if (event.channelId < 0 || size_t(event.channelId) >= records.size()) return true;
    EventProcessingRecord& r = records[size_t(event.channelId)];
    if (r.channel == nullptr || r.deviceChannel == nullptr) return true;
    VirtualInputChannel& c = *r.channel;
    switch (r.deviceChannel->type) {
    case kChannelRelativeAxis:
        // The tick's first movement replaces the old value and later ones add to it.
        c.intValue = c.updated ? addMovement(c.intValue, event.value) : event.value;
        c.pressPending = false;
        c.updated = true;
        return true;
    case kChannelAbsoluteAxis:
        applyAxis(r, event.value);
        return true;
    case kChannelButton:
    case kChannelPushButton:
        if (c.updated) return false;
        applyButton(r, event.value);
        c.updated = true;
        return true;
    default: return true;
    }
}

void DeviceEventDemultiplexor::applyAxis(EventProcessingRecord& r, int32_t value)
{
    const AxisFrame f = axisFrame(*r.deviceChannel);
    const float raw = float(value);
    VirtualInputChannel& c = *r.channel;
    VirtualInputChannel* s = r.secondChannel;

    // The first channel
    if (c.kind == kAnalog && r.isHalfAxis) {
        // The minimum stands when the axis is on the other half or exactly at the centre. For an
        // axis from 0 to 100 and a range of 0 to 1, a raw 75 on the upper half gives 0.5.
        float v = c.minimum;
        if (raw > f.centre && r.high > r.low) v = c.minimum + (c.maximum - c.minimum) / f.half * (raw - f.centre);
        else if (raw < f.centre && r.high < r.low) v = lowerHalfValue(raw, f.lo, f.centre, c.minimum, c.maximum);
        if (s != nullptr) {
            // The second channel is brought to rest first; the block further down raises it again
            // if the axis is on its half.
            s->setRawValue(s->minimum);
            c.setRawValue(v);
            s->updated = true;
        } else {
            c.setRawValue(v);
        }
    } else if (c.kind == kAnalog) {
        // With an axis from 0 to 100, a raw 75 gives 0.5 in a range of -1 to 1. In a range of 0 to
        // 1 it gives 0.75, which is then mirrored to 0.25.
        float v = c.minimum + (c.maximum - c.minimum) / f.range * (raw - f.lo);
        // A range that is not negative reads its maximum at the low end of the axis (pedals,
        // sticks pushed forward); mirrored within the range so it stays within it.
        if (c.minimum >= 0.0f) v = c.maximum + c.minimum - v;
        c.setRawValue(v);
    } else {
        setDigital(c, axisOn(f, raw, r.isHalfAxis, r.low, r.high));
    }
    c.updated = true;
    if (s == nullptr) return;

    // The second channel of a split axis
    if (s->kind == kAnalog) {
        if (raw > f.centre && r.secondHigh > r.secondLow) {
            const float w = s->minimum + (s->maximum - s->minimum) / f.half * (raw - f.centre);
            // The axis is on the second channel's half, so the first goes back to its minimum and
            // the two are not driven at once.
            c.setRawValue(c.minimum);
            c.updated = true;
            s->setRawValue(w);
        } else if (raw < f.centre && r.secondHigh < r.secondLow) {
            const float w = lowerHalfValue(raw, f.lo, f.centre, s->minimum, s->maximum);
            c.setRawValue(c.minimum);
            c.updated = true;
            s->setRawValue(w);
        } else {
            s->setRawValue(s->minimum);
        }
    } else {
        // A second channel belongs to a split axis, so the half-axis test is used whatever the
        // record's flag says.
        setDigital(*s, axisOn(f, raw, true, r.secondLow, r.secondHigh));
    }
    s->updated = true;
}

void DeviceEventDemultiplexor::applyButton(EventProcessingRecord& r, int32_t value)
{
    VirtualInputChannel& c = *r.channel;
    const bool pressed = (value & DeviceEvent::PRESSED_BIT) != 0;
    if (c.kind == kSwitch || c.kind == kEdge) {
        setDigital(c, pressed);
        return;
    }
    if (c.kind != kAnalog) return;

    const float lo = c.minimum, hi = c.maximum, centre = lo + (hi - lo) * 0.5f;
    const float cur = c.getValue();
    c.held = true;
    c.pressed = pressed;
    if (!c.dual) return;  // pass 1 of the following ticks ramps it
    // A paired button moves the channel by one step at once. On release it takes one step back
    // towards the centre: from -0.5 with a fall rate of 2 and a step of 0.05 s, the low button's
    // target is -0.4.
    float target = 0.0f;
    if (pressed) {
        if (r.dualLow) {
            target = std::max(cur - c.riseRate * step(), lo);
            r.dualLowHeld = true;
        }
        if (r.dualHigh) {
            target = std::min(cur + c.riseRate * step(), hi);
            r.dualHighHeld = true;
        }
    } else {
        if (r.dualLow) {
            target = std::min(cur + c.fallRate * step(), centre);
            r.dualLowHeld = false;
        }
        if (r.dualHigh) {
            target = std::max(cur - c.fallRate * step(), centre);
            r.dualHighHeld = false;
        }
        // The other button of the pair is still down: it keeps driving the channel, so the
        // release neither snaps the channel to the centre nor stops the held ramp.
        if (heldByAnotherRecord(c)) {
            // pressed was cleared above for this release; without setting it again, ramp() would
            // stop moving the channel for the button still down.
            c.pressed = true;
            return;
        }
    }
    c.setRawValue(target);
}

// Looks through the records of every device. The caller must clear its own held flag first, or the
// search would find the very button being released.
bool DeviceEventDemultiplexor::heldByAnotherRecord(const VirtualInputChannel& channel)
{
    for (const DeviceEventDemultiplexor* demux : allDemultiplexors()) {
        for (const EventProcessingRecord& r : demux->records) {
            if (r.channel == &channel && ((r.dualLow && r.dualLowHeld) || (r.dualHigh && r.dualHighHeld))) {
                return true;
            }
        }
    }
    return false;
}

void DeviceEventDemultiplexor::resetRecords()
{
    for (EventProcessingRecord& r : records) {
        r.dualLow = r.dualHigh = false;
        // The flags live in the channel, so they are cleared through the pointer before the record
        // is overwritten. The number of records stays the same, which keeps channel ids valid as
        // indexes.
        if (r.channel != nullptr) r.channel->pressed = r.channel->held = r.channel->dual = false;
        if (r.secondChannel != nullptr) {
            r.secondChannel->pressed = r.secondChannel->held = r.secondChannel->dual = false;
            r.secondLow = r.secondHigh = 0.0f;
        }
        r = EventProcessingRecord();
    }
}

void DeviceEventDemultiplexor::removeBinding(const VirtualInputChannel* channel)
{
    if (channel == nullptr) return;
    const auto clearButtonFlags = [](VirtualInputChannel* c) {
        if (c != nullptr) c->pressed = c->held = c->dual = false;
    };
    const auto emptySecondPlace = [](EventProcessingRecord& r) {
        r.secondAxis.clear();
        r.secondLow = r.secondHigh = 0.0f;
        r.dualLow = r.dualHigh = false;
        r.secondChannel = nullptr;
    };
    for (EventProcessingRecord& r : records) {
        // Three cases: a channel in second place leaves the first untouched, a first channel with
        // a second behind it is replaced by that one, and a lone channel empties the record.
        if (r.secondChannel == channel) {
            clearButtonFlags(r.secondChannel);
            emptySecondPlace(r);
        } else if (r.channel == channel && r.secondChannel != nullptr) {
            clearButtonFlags(r.secondChannel);
            // The second binding moves up with its own low and high, and the half-axis flag is
            // left as it is, so it goes on reading the same half. The second place may be emptied
            // only after the copy.
            r.axis = r.secondAxis;
            r.low = r.secondLow;
            r.high = r.secondHigh;
            r.channel = r.secondChannel;
            emptySecondPlace(r);
        } else if (r.channel == channel) {
            clearButtonFlags(r.channel);
            r = EventProcessingRecord();
        }
    }
}

void DeviceEventDemultiplexor::setRecords(const std::vector<EventProcessingRecord>& sequence)
{
    // Replaces the records as a whole, so the sequence must be ordered by device channel id; ids
    // past its end are dropped by apply(). Flags left in the old channels are not cleared here,
    // unlike in resetRecords().
    records = sequence;
}

} // namespace VykInput

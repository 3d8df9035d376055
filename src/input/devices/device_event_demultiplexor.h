#pragma once
// Connects one input device to one virtual input device. The device appends its raw events to
// the demultiplexor's queue; once per tick the input subsystem calls process(), which first
// advances button ramps (pass 1) and then applies the queued events (pass 2) through the
// routing record of each event's device channel.
//
// A channel takes at most one button event per tick: a second one waits in the queue for the
// next tick, so a press and release within one tick read as two ticks. Tick by tick, an edge
// channel whose key goes down and up within tick 1:
//
//   tick  queue before      applied       value
//   1     press, release    press         1
//   2     release           release       -1
//   3     -                 -             0
//
// Pass 1 also clears the edge and relative channels it routes, all but a press the game made on
// a channel itself (VirtualInputChannel::press) that no reader has taken yet.
//
// Ramps read the master clock's step; without a master clock a ramp throws its error.
// Owned by its virtual device; must be destroyed before its input device.

#include <list>
#include <vector>

#include "input/devices/device_event.h"
#include "input/devices/event_processing_record.h"

namespace VykInput {

class InputDevice;
class VirtualInputChannel;

class DeviceEventDemultiplexor {
public:
    explicit DeviceEventDemultiplexor(InputDevice* device);
    virtual ~DeviceEventDemultiplexor();
    DeviceEventDemultiplexor(const DeviceEventDemultiplexor&) = delete;
    DeviceEventDemultiplexor& operator=(const DeviceEventDemultiplexor&) = delete;

    virtual void process();

    // Makes every record blank, clearing the button flags of its channels first.
    void resetRecords();
    // Takes a virtual channel's binding out of every record that names it, as the input
    // configuration does when the player removes it: as a second channel its place is emptied;
    // as the first channel of a record with a second, the second moves into first place;
    // otherwise the record becomes blank. The button flags of the channel that leaves its place
    // are cleared.
    void removeBinding(const VirtualInputChannel* channel);
    // Takes the sequence as the routing table; channels beyond it are not routed.
    void setRecords(const std::vector<EventProcessingRecord>& sequence);

    std::vector<EventProcessingRecord>& getRecords() { return records; }  // by channel id
    const std::vector<EventProcessingRecord>& getRecords() const { return records; }
    InputDevice* getDevice() const { return device; }
    const DeviceEventQueue& getEvents() const { return events; }

    // Every live demultiplexor, in creation order.
    static const std::vector<DeviceEventDemultiplexor*>& getAllDemultiplexors();

private:
    void ramp(EventProcessingRecord& record);
    bool apply(const DeviceEvent& event);  // false: the event waits for the next tick
    void applyAxis(EventProcessingRecord& record, int32_t value);
    void applyButton(EventProcessingRecord& record, int32_t value);
    static bool heldByAnotherRecord(const VirtualInputChannel& channel);

    DeviceEventQueue events;
    std::vector<EventProcessingRecord> records;
    InputDevice* device;
};

} // namespace VykInput

#pragma once
// The routing of one device channel inside a demultiplexor: which virtual channel it drives and
// how. Shapes in use:
//
//   shape       made from                       isHalfAxis  low, high             second channel
//   empty       three nulls; a reset            false       0, 0                  none
//   whole axis  "Full", "DualLow", "DualHigh"   false       0, 0                  none
//   half axis   "(+)", "(-)", any other word    true        0,10000 / 0,-10000    from a later entry
//
// Only the sign of high - low is read (positive: the half above the axis centre).
// A value type: it owns its two strings and refers to the descriptor and channels without
// owning them.

#include <string>

namespace VykInput {

class InputChannelDescriptor;
class VirtualInputChannel;

class EventProcessingRecord {
public:
    explicit EventProcessingRecord(const InputChannelDescriptor* deviceChannel_ = nullptr,
                                   VirtualInputChannel* channel_ = nullptr,
                                   VirtualInputChannel* secondChannel_ = nullptr)
        : deviceChannel(deviceChannel_), channel(channel_), secondChannel(secondChannel_) {}
    EventProcessingRecord(const EventProcessingRecord&) = default;
    EventProcessingRecord& operator=(const EventProcessingRecord&) = default;
    virtual ~EventProcessingRecord() = default;

    const InputChannelDescriptor* deviceChannel;  // null: the record routes nothing
    VirtualInputChannel* channel;                 // null: the record routes nothing
    VirtualInputChannel* secondChannel;           // half-axis records only
    bool isHalfAxis = false;   // the axis is divided at its centre between the two channels
    std::string axis;          // the mapping entry's axis word of the first binding
    float low = 0.0f;          // the half the first channel follows (order only)
    float high = 0.0f;
    std::string secondAxis;
    float secondLow = 0.0f;
    float secondHigh = 0.0f;
    bool dualLow = false;      // a button pushes a dual channel toward its minimum
    bool dualHigh = false;     // ... toward its maximum
    bool dualLowHeld = false;  // the lowering button is down
    bool dualHighHeld = false; // the raising button is down
};

} // namespace VykInput

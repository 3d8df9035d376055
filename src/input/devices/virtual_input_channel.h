#pragma once
// One named channel of a virtual input device. What it holds depends on its kind:
//
//   kind          value                                    cleared each tick
//   0 switch      integer 1 while the button is down, 0    no
//   1 edge        integer 1 on press, -1 on release, 0     yes (not a pending press())
//   2 relative    integer sum of the tick's movements      yes
//   3 analog      float through the response curve         no (button ramps move it)
//
// Integer kinds keep intValue, the analog kind floatValue; getValue reads the one of its kind
// as a float, with the linked channel taking over when larger, clamped to [-1, 1].
// The demultiplexors and the mapper write the fields directly.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VykInput {

enum ChannelKind : int32_t { kSwitch = 0, kEdge = 1, kRelative = 2, kAnalog = 3 };

class VirtualInputChannel {
public:
    // The default channel: no name, index -1, kind -1.
    VirtualInputChannel();
    VirtualInputChannel(std::string name, int32_t index, int32_t kind);
    VirtualInputChannel(std::string name, int32_t index, int32_t kind, float minimum, float maximum);
    // Copies everything but the dead zone and threshold, which start over at 0 and 1.
    VirtualInputChannel(const VirtualInputChannel& other);
    VirtualInputChannel& operator=(const VirtualInputChannel& other);  // copies everything
    virtual ~VirtualInputChannel();

    void setRawValue(float x);
    float lookupResponseCurve(float x) const;
    float getValue() const;
    float getLinkedValue() const;
    // The curve of a mapping entry: linear with gain set by the threshold, or the quadratic
    // control mapping; dead zone 1 is taken as 0.99.
    void buildResponseCurve(float deadZone, float threshold, bool linear);
    void clearResponseCurve() { responseCurve.clear(); }
    void enable() { enabled = true; }
    void disable() { enabled = false; }
    void setLinkedChannel(VirtualInputChannel* channel) { linkedChannel = channel; }

    // A press the game makes itself on an edge channel, where a device's press comes through a
    // demultiplexor: the value reads 1 until a reader takes the press by setting it back to 0.
    // The demultiplexors' per-tick clearing leaves it, so a press made after a tick's input has
    // been processed is still there when its reader comes in the next tick; cleared at the start
    // of that tick, it was lost whenever the channel was mapped to a device.
    void press()
    {
        intValue = 1;
        pressPending = true;
    }

    bool isIntegerKind() const { return kind >= kSwitch && kind <= kRelative; }
    // The value of the channel's kind as a float, neither linked nor clamped.
    float ownValue() const { return isIntegerKind() ? float(intValue) : floatValue; }

    float riseRate = 1.5f;   // 1/s, a button ramp away from rest
    float fallRate = 1.5f;   // 1/s, back to rest
    float rawValue = 0.0f;   // the last argument of setRawValue
    bool enabled = true;
    std::string name;
    int32_t index = -1;
    float deadZone = 0.0f;   // non-dimensional
    float threshold = 1.0f;  // non-dimensional
    bool updated = false;    // an event reached the channel this tick
    bool dual = false;       // driven by a "DualLow"/"DualHigh" pair of buttons
    bool pressed = false;    // the last button state applied
    bool held = false;       // a button drives this analog channel; the per-tick ramp runs
    bool pressPending = false;  // a press() that no reader has taken yet
    int32_t kind = -1;       // ChannelKind
    std::vector<std::pair<float, float>> responseCurve;  // (x, y), sorted by x
    float minimum = 0.0f;    // range of an analog channel
    float maximum = 0.0f;
    int32_t intValue = 0;    // kinds 0 to 2
    float floatValue = 0.0f; // kind 3
    VirtualInputChannel* linkedChannel = nullptr;  // not owned
};

} // namespace VykInput

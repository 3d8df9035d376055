#pragma once
// ReplayRecorder: the car's recorder of replay packets, as the car drives it. The replay code
// implements it and installs a maker; a car made while none is installed records nothing.

#include <cstdint>
#include <functional>
#include <memory>

namespace VykReplay {
class ReplayBuffer;
}

namespace VykVORNX {

class VORNCar;

// One car-state update of the remote player of an online race, as the network race hands it on.
struct NetworkCarUpdate {
    std::int64_t timeStamp = 0;  // ms
    std::int16_t slot = 0;
    float position[3] = {};      // ft
    float velocity[2] = {};      // ft/s, x and y
    float acceleration[2] = {};  // ft/s^2, x and y
    float attitude[3] = {};      // rad: about x, about y, heading
    float engineSpeed = 0.0f;    // rpm
    float throttle = 0.0f;
    float brake = 0.0f;
    float damage = 0.0f;
    float tireRadius = 0.0f;  // ft
    float steering = 0.0f;    // rad
    float rearSlip = 0.0f;
    std::uint32_t flags = 0;  // collision corners, impacts, hold
};

class ReplayRecorder {
public:
    static constexpr int kCarSamples = 1;         // mode: car samples
    static constexpr int kNetworkSamples = 2;
    static constexpr int kCarAndNetworkSamples = 3;

    virtual ~ReplayRecorder() = default;
    virtual void setMode(int mode) = 0;
    virtual int getMode() const = 0;
    virtual bool clear() = 0;
    virtual bool startRecording() = 0;
    virtual bool stopRecording() = 0;
    // One positional packet of the car's present state; true when the buffer took it.
    virtual bool recordCarSample(VORNCar& car) = 0;
    // One positional packet of a remote car's update; true when the buffer took it. An update
    // with a non-finite or out-of-range value, a time stamp not later than the last one taken,
    // or another slot than the first one taken since the time line began is refused.
    virtual bool recordNetworkSample(const NetworkCarUpdate& update) = 0;
    // Takes the buffer (a loaded recording); true when it replaced one.
    virtual bool attachBuffer(std::unique_ptr<VykReplay::ReplayBuffer> buffer) = 0;
    virtual VykReplay::ReplayBuffer* getBuffer() = 0;

    using Maker = std::function<std::unique_ptr<ReplayRecorder>(VORNCar&)>;
    static Maker& maker() {
        static Maker installed;
        return installed;
    }
};

} // namespace VykVORNX

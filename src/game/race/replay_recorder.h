#pragma once
// ReplayRecorder: the car's recorder of replay packets, as the car drives it. The replay code
// implements it and installs a maker; a car made while none is installed records nothing.

#include <functional>
#include <memory>

namespace VykReplay {
class ReplayBuffer;
}

namespace VykVORNX {

class VORNCar;

class ReplayRecorder {
public:
    static constexpr int kCarSamples = 1;         // mode: car samples
    static constexpr int kCarAndNetworkSamples = 3;

    virtual ~ReplayRecorder() = default;
    virtual void setMode(int mode) = 0;
    virtual int getMode() const = 0;
    virtual void clear() = 0;
    virtual void startRecording() = 0;
    virtual void stopRecording() = 0;
    // One positional packet of the car's present state.
    virtual void recordCarSample(VORNCar& car) = 0;
    virtual VykReplay::ReplayBuffer* getBuffer() = 0;

    using Maker = std::function<std::unique_ptr<ReplayRecorder>(VORNCar&)>;
    static Maker& maker() {
        static Maker installed;
        return installed;
    }
};

} // namespace VykVORNX

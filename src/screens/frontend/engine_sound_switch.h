#pragma once
// The switch of the synthesized engine sound as the sound options screen uses it: start sets
// the sound settings' high-quality flag to whether the synthesizer started and, when it did,
// gives it the level effects volume x master volume; stop shuts it down when the flag is set and
// clears the flag. The synthesizer is reached through replaceable hooks (tests record the calls);
// by default they drive the engine-sound synthesizer of the sound library.

#include <functional>

namespace VykVORNX {

class EngineSoundSwitch {
public:
    struct Synthesizer {
        std::function<bool()> initialize;         // true when the synthesizer runs afterwards
        std::function<void()> shutdown;
        std::function<void(float)> setMasterVolume;
    };
    // The hooks in use; reset() brings back the engine-sound synthesizer.
    static Synthesizer& synthesizer();
    static void reset();

    // True when the synthesizer runs.
    static bool start();
    static void stop();
};

} // namespace VykVORNX

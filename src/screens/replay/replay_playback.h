#pragma once
// The replay viewer's play head: a position in ticks of 100 us that runs forwards, four times
// as fast, or backwards while playing, and the local time each car is shown at.
//
// Cars that began recording later than the earliest one wait at their first pose until the
// position reaches their offset. Starts are in seconds for recordings of a race and for loaded
// replays alike. A car is never asked for a time before its recording's start: a position
// rewound below 0 shows every car at its first pose.

#include <cstdint>

namespace VykVORNX {

class ReplayPlayback {
public:
    static constexpr float kPositionLimit = 1e9f;
    static constexpr float kTicksPerSecond = 10000.0f;

    // Advances by one step of the replay clock (s); pauses at the start and at the limit.
    void advance(float step);
    // The time a car whose recording began `carStart` seconds after the clock's zero is shown at.
    std::uint32_t carTime(float carStart) const;

    // PLAY: during normal playback restarts from 0 (true when it did, so the tree resets too);
    // then plays forwards at normal speed.
    bool play();
    void togglePause() { playing = !playing; }
    void stopPlayback();

    float position = 0.0f;       // ticks
    float earliestStart = 0.0f;  // s
    bool playing = false;
    bool resumePlaying = true;
    bool fastForward = false;
    bool rewind = false;
};

} // namespace VykVORNX

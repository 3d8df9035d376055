/*
 * Moves the play head in whole ticks, with the flags choosing speed and direction, and turns its
 * position into each car's own recording time.
 */
#include "screens/replay/replay_playback.h"

#include <algorithm>

namespace VykVORNX {

void ReplayPlayback::advance(float step) {
    float dt = step;
    if (fastForward)
        dt *= 4.0f;
    const float ticks = float(std::int64_t(dt * kTicksPerSecond));
    position += rewind ? -ticks : ticks;
    if (position < 0.0f) {
        playing = !playing;
    } else if (position > kPositionLimit) {
        position = kPositionLimit;
        playing = !playing;
    }
}

std::uint32_t ReplayPlayback::carTime(float carStart) const {
    const float offset = carStart - earliestStart;
    const float t = position / kTicksPerSecond;
    // With an offset of 2.5 s, position 10000 gives 10000 - 10000 = 0, and position 40000 gives
    // 40000 - 25000 = 15000.
    const float local = position - float(std::int64_t(std::min(t, offset) * kTicksPerSecond));
    return local <= 0.0f ? 0u : std::uint32_t(std::min(local, kPositionLimit));
}

bool ReplayPlayback::play() {
    // When paused or fast-forwarding, the position is kept and playback goes on from there.
    const bool restart = playing && !fastForward;
    if (restart)
        stopPlayback();
    playing = true;
    fastForward = false;
    rewind = false;
    return restart;
}

void ReplayPlayback::stopPlayback() {
    playing = false;
    position = 0.0f;
    fastForward = false;
    rewind = false;
}

} // namespace VykVORNX

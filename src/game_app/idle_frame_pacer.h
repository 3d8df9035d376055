#pragma once
// IdleFramePacer: whether a tick draws its frame.
//
// A screen of the user interface alone (no camera draws a scene) that nothing has touched for a
// second shows the same picture tick after tick, yet drawing it in software costs most of a
// tick. Such a screen is drawn on one tick in kIdleFrameEvery; a window message (a key, the
// mouse, the focus) or a scene on screen draws every tick again from that tick on. Repaints are
// not paced (the window's paint message always redraws).
//
//   tick  messages so far  scene  ticks since a message  drawn
//   any   changed          any    0                      yes
//   any   unchanged        yes    any                    yes
//   any   unchanged        no     < kIdleTicks           yes
//   any   unchanged        no     >= kIdleTicks          when (ticks since) % kIdleFrameEvery == 0
#include <cstdint>

namespace VykVORNX {

class IdleFramePacer {
public:
    static constexpr int kIdleTicks = 60;      // ticks without a message before pacing: a second
    static constexpr int kIdleFrameEvery = 4;  // paced, one tick in this many draws: 15 a second

    // One tick: messagesSoFar is the shell's count of window messages handled, sceneShown
    // whether a camera draws a scene this tick. True when the tick draws its frame.
    bool drawThisTick(std::uint64_t messagesSoFar, bool sceneShown) {
        if (messagesSoFar != _messages || sceneShown) {
            _messages = messagesSoFar;
            _quietTicks = 0;
            return true;
        }
        ++_quietTicks;
        return _quietTicks < kIdleTicks || _quietTicks % kIdleFrameEvery == 0;
    }

private:
    std::uint64_t _messages = 0;
    std::uint64_t _quietTicks = 0;  // ticks since the last message or scene
};

} // namespace VykVORNX

#pragma once
// IdleFramePacer: whether a tick draws its frame.
//
// A screen that nothing moves shows the same picture tick after tick, yet drawing it in software
// costs most of a tick (a menu's frame about 8 ms, a race's about 13 ms). Such a screen, a menu
// (no camera draws a scene) or a race standing paused, is drawn on one tick in kIdleFrameEvery
// once nothing has touched it for a second. A window message (a key, the mouse, the focus, a
// socket's notice), another screen on top of the screen stack or a scene that moves draws every
// tick again from that tick on. Repaints are not paced (the window's paint message always
// redraws).
//
//   messages so far  top screen  scene moves  ticks since a change  drawn
//   changed          any         any          0                     yes
//   unchanged        changed     any          0                     yes
//   unchanged        unchanged   yes          0                     yes
//   unchanged        unchanged   no           < kIdleTicks          yes
//   unchanged        unchanged   no           >= kIdleTicks         when (ticks since) % kIdleFrameEvery == 0
#include <cstdint>

namespace VykVORNX {

class IdleFramePacer {
public:
    static constexpr int kIdleTicks = 60;       // ticks without a change before pacing: a second
    static constexpr int kIdleFrameEvery = 30;  // paced, one tick in this many draws: 2 a second

    // One tick: messagesSoFar is the shell's count of window messages handled, topScreen the
    // screen on top of the screen stack (only compared), sceneMoves whether a camera draws a
    // scene that is not standing still this tick. True when the tick draws its frame.
    bool drawThisTick(std::uint64_t messagesSoFar, const void* topScreen, bool sceneMoves) {
        if (messagesSoFar != _messages || topScreen != _topScreen || sceneMoves) {
            _messages = messagesSoFar;
            _topScreen = topScreen;
            _quietTicks = 0;
            return true;
        }
        ++_quietTicks;
        return _quietTicks < kIdleTicks || _quietTicks % kIdleFrameEvery == 0;
    }

private:
    std::uint64_t _messages = 0;
    const void* _topScreen = nullptr;
    std::uint64_t _quietTicks = 0;  // ticks since the last change
};

} // namespace VykVORNX

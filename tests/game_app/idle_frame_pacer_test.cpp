// The idle pacing's behaviour table (idle_frame_pacer.h), tick by tick: the tick count is the
// pacer's only clock.
#include "game_app/idle_frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using VykVORNX::IdleFramePacer;

constexpr int kQuiet = IdleFramePacer::kIdleTicks;
constexpr int kEvery = IdleFramePacer::kIdleFrameEvery;

// One tick's inputs, held until changed.
struct Ticks {
    IdleFramePacer pacer;
    std::uint64_t messages = 0;
    const void* top = nullptr;
    bool sceneMoves = false;
    // The string of drawn ('#') and skipped ('.') ticks of `count` ticks.
    std::string run(int count) {
        std::string drawn;
        for (int i = 0; i < count; ++i)
            drawn += pacer.drawThisTick(messages, top, sceneMoves) ? '#' : '.';
        return drawn;
    }
};

// Paced: one tick drawn, then kEvery - 1 skipped, `frames` times.
std::string paced(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i)
        out += '#' + std::string(kEvery - 1, '.');
    return out;
}

TEST(IdleFramePacer, AStillScreenIsDrawnEveryTickForASecondThenOnceInEachPacedPeriod) {
    static_assert(kEvery >= 15, "four frames a second at most once paced");
    Ticks t;
    t.top = &t;  // a screen comes up: a change
    EXPECT_EQ(t.run(kQuiet), std::string(kQuiet, '#')) << "the tick of a change and the quiet second after it";
    EXPECT_EQ(t.run(3 * kEvery), paced(3));
}

TEST(IdleFramePacer, EachKindOfChangeDrawsAtOnceAndStartsTheQuietSecondAgain) {
    int screens[2] = {};
    struct Change {
        const char* what;
        void (*apply)(Ticks&, int*);
    };
    const Change changes[] = {
        {"a window message", [](Ticks& t, int*) { ++t.messages; }},
        {"another screen on top", [](Ticks& t, int* other) { t.top = other; }},
        {"a screen taken off the stack", [](Ticks& t, int*) { t.top = nullptr; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Ticks t;
        t.top = &screens[0];
        t.run(kQuiet + 5);  // paced by now, between two paced frames
        change.apply(t, &screens[1]);
        EXPECT_EQ(t.run(kQuiet), std::string(kQuiet, '#'));
        EXPECT_EQ(t.run(kEvery), paced(1));
    }
}

TEST(IdleFramePacer, AMovingSceneIsDrawnEveryTickAndWhenItStandsStillTheQuietSecondStarts) {
    Ticks t;
    t.sceneMoves = true;
    EXPECT_EQ(t.run(3 * kQuiet), std::string(3 * kQuiet, '#')) << "a race or a replay without input keeps its frame rate";
    t.sceneMoves = false;  // the race paused (by its Pause key, a message of its own as well)
    EXPECT_EQ(t.run(kQuiet - 1), std::string(kQuiet - 1, '#'));
    EXPECT_EQ(t.run(2 * kEvery), paced(2));
}

} // namespace

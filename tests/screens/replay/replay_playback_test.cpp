// The replay viewer's play head: speeds, direction, its stops at the ends, the local time of
// cars that began recording later, and the PLAY, PAUSE and STOP rules.
#include "screens/replay/replay_playback.h"

#include <gtest/gtest.h>

using VykVORNX::ReplayPlayback;

namespace {

TEST(ReplayPlayback, StepsMoveThePositionByTheirTicks) {
    const struct {
        bool fastForward, rewind;
        float start, step, position;
        bool playing;
    } cases[] = {
        {false, false, 0.0f, 0.0166f, 166.0f, true},     // ticks truncated
        {true, false, 0.0f, 0.066f, 2640.0f, true},      // four times
        {false, true, 1000.0f, 0.05f, 500.0f, true},     // backwards
        {true, true, 3000.0f, 0.05f, 1000.0f, true},     // backwards four times
        {false, true, 100.0f, 0.05f, -400.0f, false},    // below the start: paused there
        {false, false, 1e9f - 10.0f, 0.05f, 1e9f, false},  // the limit: paused
    };
    for (const auto& c : cases) {
        ReplayPlayback p;
        p.playing = true;
        p.fastForward = c.fastForward;
        p.rewind = c.rewind;
        p.position = c.start;
        p.advance(c.step);
        EXPECT_FLOAT_EQ(p.position, c.position) << c.start << " " << c.step;
        EXPECT_EQ(p.playing, c.playing) << c.start;
    }
}

// Race cars whose recordings began 2 s apart: the later one stands at its first pose for the
// first 2 s of playback, then runs in step.
TEST(ReplayPlayback, ALaterRecordingWaitsAtItsFirstPose) {
    ReplayPlayback p;
    p.earliestStart = 10.0f;
    const struct {
        float position;
        std::uint32_t first, later;
    } cases[] = {{0.0f, 0, 0}, {5000.0f, 5000, 0}, {20000.0f, 20000, 0}, {25000.0f, 25000, 5000}};
    for (const auto& c : cases) {
        p.position = c.position;
        EXPECT_EQ(p.carTime(10.0f), c.first) << c.position;
        EXPECT_EQ(p.carTime(12.0f), c.later) << c.position;
    }
}

// A position rewound below 0 once reached the cars as a huge unsigned time, which showed every
// car at the end of its run.
TEST(ReplayPlayback, ARewoundNegativePositionShowsTheStartNotTheEnd) {
    ReplayPlayback p;
    p.position = -400.0f;
    EXPECT_EQ(p.carTime(0.0f), 0u);
}

TEST(ReplayPlayback, PlayRestartsOnlyDuringNormalPlayback) {
    ReplayPlayback p;
    p.playing = true;
    p.position = 5000.0f;
    EXPECT_TRUE(p.play());  // restart from 0
    EXPECT_EQ(p.position, 0.0f);
    EXPECT_TRUE(p.playing);
    p.position = 5000.0f;
    p.rewind = true;
    EXPECT_TRUE(p.play());  // rewinding at normal speed restarts too
    EXPECT_EQ(p.position, 0.0f);
    EXPECT_FALSE(p.rewind);
    p.position = 5000.0f;
    p.fastForward = true;
    EXPECT_FALSE(p.play());  // fast-forwarding: continues forwards at normal speed
    EXPECT_EQ(p.position, 5000.0f);
    EXPECT_FALSE(p.fastForward);
    p.togglePause();
    EXPECT_FALSE(p.play());  // paused: continues
    EXPECT_EQ(p.position, 5000.0f);
    p.togglePause();
    p.togglePause();
    EXPECT_TRUE(p.playing);  // PAUSE twice returns to the previous state
    p.stopPlayback();
    EXPECT_FALSE(p.playing);
    EXPECT_EQ(p.position, 0.0f);
}

} // namespace

// The idle pacing's behaviour table (idle_frame_pacer.h), tick by tick.
#include "game_app/idle_frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using VykVORNX::IdleFramePacer;

// Runs ticks with the given message counts and scene flags; the string of drawn ('#') and
// skipped ('.') ticks.
std::string run(IdleFramePacer& pacer, const std::vector<std::uint64_t>& messages, const std::vector<bool>& scene) {
    std::string drawn;
    for (std::size_t i = 0; i < messages.size(); ++i)
        drawn += pacer.drawThisTick(messages[i], scene[i]) ? '#' : '.';
    return drawn;
}

TEST(IdleFramePacer, AScreenLeftAloneIsDrawnOnOneTickInFourAfterASecondAndAnyMessageDrawsAtOnce) {
    constexpr int kQuiet = IdleFramePacer::kIdleTicks;
    const std::vector<bool> noScene(kQuiet, false);
    IdleFramePacer pacer;
    for (const std::uint64_t messages : {1, 2}) {
        // The tick of a message (the count moved) and the quiet ticks of the second after it:
        // every one drawn.
        EXPECT_EQ(run(pacer, std::vector<std::uint64_t>(kQuiet, messages), noScene), std::string(kQuiet, '#'))
            << "after " << messages << " messages";
        // Then one tick in four.
        EXPECT_EQ(run(pacer, std::vector<std::uint64_t>(9, messages), std::vector<bool>(9, false)), "#...#...#");
    }
}

TEST(IdleFramePacer, AShownSceneIsDrawnEveryTickAndRestartsTheQuietSecond) {
    IdleFramePacer pacer;
    const int ticks = 3 * IdleFramePacer::kIdleTicks;
    EXPECT_EQ(run(pacer, std::vector<std::uint64_t>(ticks, 0), std::vector<bool>(ticks, true)), std::string(ticks, '#'))
        << "a race or a replay without input keeps its frame rate";
    EXPECT_EQ(run(pacer, {0, 0}, {false, false}), "##") << "the menu after a scene starts its quiet second again";
}

} // namespace

// The program's list of raced runs, newest first.

#include "game/race/run_result_history.h"
#include "game/race/time_slip.h"

#include <gtest/gtest.h>

namespace {

using namespace VykVORNX;

// Only these three values differ between the slips; the constructor arguments are the same for
// all.
TimeSlip slip(float speed, float elapsed, float reaction) {
    TimeSlip s(0, 0, 1, 2);
    s.speed = speed;
    s.elapsedTime = elapsed;
    s.reactionTime = reaction;
    return s;
}

TEST(RunResultHistory, RunsReadNewestFirstWithTheSlipsValues) {
    // The list belongs to the whole program, so the test empties it before and after itself to
    // keep its runs out of other tests.
    clearRunResults();
    addRunResult(slip(200.0f, 7.5f, 0.4f));
    addRunResult(slip(210.0f, 7.2f, 0.5f));
    addRunResult(slip(220.0f, INVALID_TIME, 0.6f));
    const RunResultHistory& history = RunResultHistory::get();
    ASSERT_EQ(getRunResults().size(), 3u);
    const float speeds[] = {220.0f, 210.0f, 200.0f};
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(history.getRunResult(n)->speed, speeds[n - 1]) << n;
    EXPECT_EQ(history.getRunResult(1)->elapsedTime, INVALID_TIME) << "a disqualified run keeps its marker";
    EXPECT_EQ(history.getRunResult(3)->reactionTime, 0.4f);
    EXPECT_EQ(history.getRunResult(3)->elapsedTime, 7.5f);
    // Run numbers go from 1 to the size of the list. With three runs, 4 and 0 both answer null
    // instead of a neighbouring run.
    EXPECT_EQ(history.getRunResult(4), nullptr);
    EXPECT_EQ(history.getRunResult(0), nullptr);
    clearRunResults();
}

TEST(RunResultHistory, ClearingEmptiesTheListAndAnEmptyListStaysEmpty) {
    clearRunResults();
    // The second call clears a list that is already empty.
    clearRunResults();
    EXPECT_TRUE(getRunResults().empty());
    for (int i = 0; i < 14; ++i)
        addRunResult(slip(static_cast<float>(i), 8.0f, 0.5f));
    EXPECT_EQ(getRunResults().size(), 14u) << "the list keeps every run; a page shows the ten newest";
    // The speeds added are 0 to 13, so number 1 is 13 and number 10 is 13 - 9 = 4.
    EXPECT_EQ(RunResultHistory::get().getRunResult(10)->speed, 4.0f);
    clearRunResults();
    EXPECT_TRUE(getRunResults().empty());
}

} // namespace

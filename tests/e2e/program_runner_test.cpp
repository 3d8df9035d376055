// How the runner tells a program that moves on from a hung one: seen once a second, what the
// program showed of itself and the wall time since it last moved on.
#include "program_runner.h"

#include <gtest/gtest.h>

namespace {

struct Look {
    double at;        // wall seconds since the start
    const char* mark; // the progress file's text
    double cpu;       // CPU seconds used
    bool output;
    bool stalled;
};

void follow(const char* what, std::initializer_list<Look> looks) {
    VykTest::ProgressWatch watch(0.0);
    for (const Look& look : looks)
        EXPECT_EQ(watch.stalled(look.at, look.mark, look.cpu, look.output), look.stalled) << what << " at " << look.at << " s";
}

TEST(ProgressWatch, AProgramIsHungOnlyAfterAWholeStallWithoutProgress) {
    constexpr double kStall = VykTest::kStallSeconds;
    follow("a game whose loop ticks slowly on a busy machine",
           {{1, "", 0.1, false, false}, {kStall - 1, "1\n", 0.1, false, false}, {2 * kStall - 2, "31\n", 0.1, false, false},
            {3 * kStall - 3, "61\n", 0.1, false, false}});
    follow("a game that stops ticking",
           {{1, "1\n", 1.0, false, false}, {kStall, "1\n", 1.0, false, false}, {kStall + 1, "1\n", 1.0, false, true}});
    follow("a game whose loop spins without a tick: its CPU time no longer counts once it ticked",
           {{1, "1\n", 1.0, false, false}, {kStall / 2, "1\n", 50.0, false, false}, {kStall + 1, "1\n", 100.0, false, true}});
    follow("the progress file caught empty while it is rewritten",
           {{1, "1\n", 1.0, false, false}, {kStall / 2, "", 1.0, false, false}, {kStall + 1, "", 1.0, false, true}});
    follow("a program setting up (or without ticks) that uses CPU time",
           {{1, "", 0.1, false, false}, {kStall - 1, "", 5.0, false, false}, {2 * kStall - 2, "", 10.0, false, false}});
    follow("a program without ticks that writes output",
           {{1, "", 0.1, false, false}, {kStall - 1, "", 0.1, true, false}, {2 * kStall - 2, "", 0.1, true, false}});
    follow("a blocked program whose idle threads use a little CPU time",
           {{1, "", 0.1, false, false}, {kStall / 2, "", 0.2, false, false}, {kStall + 1, "", 0.3, false, true}});
    follow("a program gone before the first look",
           {{1, "", -1.0, false, false}, {kStall + 1, "", -1.0, false, true}});
}

} // namespace

// The time slip's text block in the run log.
#include "game/race/time_slip.h"

#include "platform/clock/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

using VykVORNX::INVALID_TIME;
using VykVORNX::TimeSlip;

namespace {

class TimeSlipText : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        VykPlatform::setWallClock(&clock);
    }
    void TearDown() override { VykPlatform::setWallClock(nullptr); }
    VykPlatform::FakeWallClock clock{1797054780};  // Sat Dec 12 05:53:00 2026 UTC
};

TEST_F(TimeSlipText, TheBlockHoldsTheDateAndEveryLabelledValue) {
    TimeSlip slip(3, 1, 7, -1);
    slip.reactionTime = 0.512f;
    slip.time60 = 0.98f;
    slip.elapsedTime = 4.7391234f;
    slip.speed = 301.25f;
    slip.won = true;
    std::ostringstream out;
    slip.write(out);
    slip.write(out);
    const std::string block = "Sat Dec 12,2026 05:53:00\n"
                              "Dial Time:            INVALID TIME (N/A);\n"
                              "Reaction Time:        0.512f;\n"
                              "60' Time:             0.98f;\n"
                              "330' Time:            INVALID TIME (N/A);\n"
                              "660' Time:            INVALID TIME (N/A);\n"
                              "1000' Time:           INVALID TIME (N/A);\n"
                              "Elapsed Time (E/T):   4.73912f;\n"
                              "Speed (MPH):          301.25f;\n"
                              "Last race won:        true;\n"
                              "This Competitor's ID: 7;\n"
                              "Opponent ID:          -1;\n";
    EXPECT_EQ(out.str(), block + block);
}

TEST_F(TimeSlipText, TimesAreWrittenInTheDefaultFormatWithAnF) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.512f, "0.512f"}, {4.7391234f, "4.73912f"}, {301.25f, "301.25f"}, {0.0f, "0f"}, {INVALID_TIME, "INVALID TIME (N/A)"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeSlip::formatTime(c.value), c.text);
}

} // namespace

// The tick count's wrap-safe arithmetic and the 24-character local time.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock/fake_clock.h"
#include "platform/clock/local_time.h"
#include "platform/clock/tick_count.h"

namespace {

using namespace VykPlatform;

TEST(TickCount, DifferencesAndDeadlinesHoldAcrossTheWrap)
{
    FakeClock clock;
    clock.setTickOrigin(0xFFFFFF00u);  // 256 ms before the wrap
    const std::uint32_t start = clock.getTickCount();
    const std::uint32_t deadline = start + 1000u;  // lies past the wrap
    clock.advanceMilliseconds(999);
    EXPECT_FALSE(tickReached(clock.getTickCount(), deadline));
    clock.advanceMilliseconds(1);
    EXPECT_LT(clock.getTickCount(), start);  // the count itself wrapped
    EXPECT_EQ(tickDifference(clock.getTickCount(), start), 1000u);
    EXPECT_TRUE(tickReached(clock.getTickCount(), deadline));
    EXPECT_TRUE(tickReached(deadline + 0x7FFFFFFFu, deadline));
    EXPECT_FALSE(tickReached(deadline - 1u, deadline));
}

class LocalTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        _hadTz = tz != nullptr;
        if (_hadTz) _tz = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override
    {
        if (_hadTz) setenv("TZ", _tz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        setWallClock(nullptr);
    }

private:
    bool _hadTz = false;
    std::string _tz;
};

TEST_F(LocalTime, TwentyFourCharactersFromTheInstalledClock)
{
    const struct {
        std::time_t time;
        const char* text;
    } rows[] = {
        {0, "Thu Jan  1 00:00:00 1970"},
        {1797254412, "Mon Dec 14 13:20:12 2026"},  // 20,801 days and 48,012 s after 1970
        {951782400, "Tue Feb 29 00:00:00 2000"},
    };
    FakeWallClock clock;
    setWallClock(&clock);
    for (const auto& row : rows) {
        clock.set(row.time);
        EXPECT_EQ(localTimeText(), row.text);
        EXPECT_EQ(localTimeText().size(), 24u);
    }
    // A year the form cannot hold gives no text rather than an overrun.
    EXPECT_EQ(localTimeText(std::time_t(253402300800)), "");  // year 10000
    setWallClock(nullptr);
    EXPECT_EQ(localTimeText().size(), 24u);
}

} // namespace

// The credits screen on a master clock the test steps: the text rises, runs out, stands while
// the music fades and the screen closes; and a stream that fails ends the text the same way.

#include "option_screens_test_support.h"

#include "core/time/master_clock.h"
#include "core/time/master_clock_implementation.h"
#include "screens/frontend/credits_use_case.h"
#include "ui/widgets/text_line.h"

#include <cmath>
#include <string>

using VykVORNX::CreditsUseCase;

namespace {

class Credits : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        _clock.start();
    }
    // One frame of the given seconds: the clock (and its timers) advance, then the screens.
    void frame(float seconds) {
        _time.ms += std::llround(double(seconds) * 1000.0);
        _clock.tick();
        update();
    }
    // Frames of half a second until the screen closes; their count, or -1 after the limit.
    int framesUntilClosed(CreditsUseCase* credits, int limit) {
        for (int i = 1; i <= limit; ++i) {
            frame(0.5f);
            if (credits->isStopped())
                return i;
        }
        return -1;
    }
    bool anyLineReads(CreditsUseCase* credits, const std::string& text) {
        for (const VykUi::TextLine* line : credits->getLines())
            if (line->getText() == text)
                return true;
        return false;
    }

    struct Time : VykTime::MasterClockImplementation {
        std::int64_t ms = 0;
        std::int64_t getElapsedMilliseconds() const override { return ms; }
        std::int64_t getMilliseconds() const override { return ms; }
        std::int64_t getMicroseconds() const override { return ms * 1000; }
    };
    Time _time;
    VykTime::MasterClock _clock{_time};
};

} // namespace

TEST_F(Credits, TheTextRisesRunsOutAndTheScreenClosesFiveSecondsLater) {
    writeFile("credits.txt", "First\nSecond\n");
    CreditsUseCase* credits = CreditsUseCase::getInstance();
    credits->start();
    ASSERT_EQ(credits->getLines().size(), 24u);
    frame(0.5f);  // the top line wraps below the others and takes the first text
    EXPECT_TRUE(anyLineReads(credits, "First"));
    int frames = 1;
    while (!credits->isEnding() && frames < 20) {
        frame(0.5f);
        ++frames;
    }
    ASSERT_TRUE(credits->isEnding());
    EXPECT_TRUE(anyLineReads(credits, "Second"));
    const float bottom = credits->getLines().front()->getActiveRegion().bottom;
    frame(0.5f);
    EXPECT_EQ(credits->getLines().front()->getActiveRegion().bottom, bottom) << "the text stands during the fade";
    const int closing = framesUntilClosed(credits, 20);
    EXPECT_GE(closing, 9);
    EXPECT_LE(closing, 11) << "five seconds of half-second frames";
}

TEST_F(Credits, CreditsEndOnAFailedStream) {
    for (const bool longLine : {false, true}) {
        SCOPED_TRACE(longLine ? "a line of 130 characters" : "no credits.txt");
        if (longLine)
            writeFile("credits.txt", std::string(130, 'x') + "\nNever shown\n");
        CreditsUseCase* credits = CreditsUseCase::getInstance();
        credits->start();
        const int closed = framesUntilClosed(credits, 40);
        EXPECT_GT(closed, 0) << "a stream that fails ends the credits";
        EXPECT_FALSE(anyLineReads(credits, "Never shown"));
    }
}

TEST_F(Credits, EscapeClosesTheCreditsAtOnce) {
    writeFile("credits.txt", "Only\n");
    CreditsUseCase* credits = CreditsUseCase::getInstance();
    credits->start();
    frame(0.5f);
    key(0);
    EXPECT_TRUE(credits->isStopped());
    EXPECT_EQ(credits->getScreen(0), nullptr);
    EXPECT_TRUE(credits->getLines().empty());
}

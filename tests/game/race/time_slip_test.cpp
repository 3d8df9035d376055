// The time slip's earliest-time store and its creation values.
#include "game/race/time_slip.h"

#include <gtest/gtest.h>

#include <cstring>

using VykVORNX::INVALID_TIME;
using VykVORNX::TimeSlip;

// The tests pin down how INVALID_TIME marks a time not yet taken: a new slip returns it from the
// getters listed here, setEarliestTime lets a real time replace it, and getFoulMargin returns it
// while either of its two times is missing.
TEST(TimeSlip, StartsWithEveryTimeInvalidAndTheGivenIdentifiers) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &INVALID_TIME, 4);
    // These bits are the largest finite float, so an ordinary time compares as earlier, and unlike
    // NaN the marker equals itself.
    EXPECT_EQ(bits, 0x7F7FFFFFu);
    const TimeSlip slip(2, 5, 7, -1);
    float v = 0.0f;
    for (float* (TimeSlip::*get)(float&) const : {&TimeSlip::getReactionTime, &TimeSlip::getTime60, &TimeSlip::getTime330,
                                                  &TimeSlip::getTime660, &TimeSlip::getTime1000, &TimeSlip::getElapsedTime,
                                                  &TimeSlip::getSpeed, &TimeSlip::getFoulTime}) {
        EXPECT_EQ((slip.*get)(v), &v);
        EXPECT_EQ(v, INVALID_TIME);
    }
    EXPECT_EQ(slip.raceIndex, 2);
    EXPECT_EQ(slip.roundIndex, 5);
    EXPECT_EQ(slip.competitorId, 7);
    EXPECT_EQ(slip.opponentId, -1);
    EXPECT_FALSE(slip.won);
}

TEST(TimeSlip, KeepsTheEarliestTimeAndResetsOnInvalid) {
    float cell = INVALID_TIME;
    TimeSlip::setEarliestTime(cell, 4.8f);
    EXPECT_EQ(cell, 4.8f);
    TimeSlip::setEarliestTime(cell, 4.9f);
    EXPECT_EQ(cell, 4.8f);
    TimeSlip::setEarliestTime(cell, 4.7f);
    EXPECT_EQ(cell, 4.7f);
    // A plain minimum would keep 4.7 here, so the marker has to be stored as a special case.
    TimeSlip::setEarliestTime(cell, INVALID_TIME);
    EXPECT_EQ(cell, INVALID_TIME);
}

TEST(TimeSlip, FoulMarginIsInvalidWhileFoulOrGreenIsUnknown) {
    TimeSlip slip(0, 0, 0, 1);
    slip.foulTime = 10.5f;
    EXPECT_EQ(slip.getFoulMargin(), INVALID_TIME);  // green never lit
    slip.greenTime = 10.0f;
    // Foul time minus green time: 10.5 - 10.0 = 0.5.
    EXPECT_FLOAT_EQ(slip.getFoulMargin(), 0.5f);
    TimeSlip clean(0, 0, 0, 1);
    clean.greenTime = 3.0f;
    EXPECT_EQ(clean.getFoulMargin(), INVALID_TIME);  // no foul
}

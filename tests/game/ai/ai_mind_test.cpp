// The mind: characteristics by kind, rolls against the shared 15-bit generator, the random
// factor against the C-library rand stand-in, presets and level names.
#include "core/math/crt_rand.h"
#include "core/math/pseudo_random_number.h"
#include "game/ai/ai_mind.h"

#include <gtest/gtest.h>

#include <cmath>

using VykAi::AiMind;

TEST(AiMind, StartsAsTheExpertWithEveryPercentageFullAndNoReactionDelay) {
    const AiMind mind;
    EXPECT_EQ(mind.getLevel(), 0);
    // The flag picks the copy that is read: true the current value, false the base.
    EXPECT_EQ(mind.getAccuracy(true), 100);
    EXPECT_EQ(mind.getAggresiveness(false), 100);
    EXPECT_EQ(mind.getReactionTime(true), 0);
    EXPECT_EQ(mind.getRange(VykAi::kAccuracy), 100);
    // Kinds 7 and 0 report 100 as well, so a caller gets a usable divisor from them too.
    EXPECT_EQ(mind.getRange(7), 100);
    EXPECT_EQ(mind.getRange(0), 100);
}

TEST(AiMind, CurrentAndBaseAreWrittenByKindAndOtherKindsAreIgnored) {
    AiMind mind;
    mind.setCharacteristicAndBase(VykAi::kCourage, 40);
    // This has to follow the call that writes both copies; in the other order the current courage
    // would end at 40 and the two could not be told apart.
    mind.setCharacteristic(VykAi::kCourage, 70);
    mind.setCharacteristic(1, 5);
    mind.setCharacteristicAndBase(9, 5);
    EXPECT_EQ(mind.getCourage(true), 70);
    EXPECT_EQ(mind.getCourage(false), 40);
    EXPECT_EQ(mind.getAccuracy(true), 100);
}

TEST(AiMind, LevelOutsideExpertToNoviceIsHeldWithinThem) {
    AiMind mind;
    mind.setLevel(7);
    EXPECT_EQ(mind.getLevel(), 3);
    mind.setLevel(-2);
    EXPECT_EQ(mind.getLevel(), 0);
}

TEST(AiMind, RollsSucceedWhenTheDrawModuloTheRangeIsBelowTheValue) {
    AiMind mind;
    mind.setCharacteristicAndBase(VykAi::kAccuracy, 0);
    mind.setCharacteristicAndBase(VykAi::kAwareness, 100);
    mind.setCharacteristicAndBase(VykAi::kCourage, 50);
    VykMath::setRandomSeed(12345);
    int courage = 0;
    for (int i = 0; i < 200; ++i) {
        // A draw modulo 100 lies in 0 to 99: never below 0, so this roll must fail, and always
        // below 100, so the next must succeed.
        EXPECT_FALSE(mind.rollAccuracy());
        EXPECT_TRUE(mind.rollAwareness());
        courage += mind.rollCourage() ? 1 : 0;
    }
    // The same draws, worked by hand from the shared generator.
    VykMath::setRandomSeed(12345);
    int expected = 0;
    for (int i = 0; i < 200; ++i) {
        // Accuracy and awareness each use up one draw although their outcome is certain; without
        // these two discards the courage draws would fall out of step with the loop above.
        VykMath::randomInteger();
        VykMath::randomInteger();
        expected += VykMath::randomInteger() % 100 < 50 ? 1 : 0;
    }
    EXPECT_EQ(courage, expected);
}

TEST(AiMind, RandomFactorOfACharacteristicAtItsRangeIsOneWithoutDividingByZero) {
    AiMind fresh;
    VykMath::crtSrand(1);
    // Value and range are both 100 here, so the distance is 0 and a remainder by it would be
    // undefined. The factor must be exactly 1, hence no tolerance.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(fresh.randomFactor(kind), 1.0f) << kind;
}

TEST(AiMind, RandomFactorSpreadFollowsTheDistanceToTheRange) {
    struct Case {
        int accuracy;
        // A distance of 1 leaves only remainder 0, so 99 gives exactly 1. A distance of 20 leaves
        // 0 to 19, at most 0.19 either way, and 120 spreads like 80.
        float low, high;
    } cases[] = {{99, 1.0f, 1.0f}, {80, 0.81f, 1.19f}, {120, 0.81f, 1.19f}};
    VykMath::crtSrand(7);
    for (const Case& c : cases) {
        AiMind mind;
        mind.setCharacteristicAndBase(VykAi::kAccuracy, c.accuracy);
        for (int i = 0; i < 300; ++i) {
            const float f = mind.randomFactor(VykAi::kAccuracy);
            EXPECT_GE(f, c.low - 1e-6f) << c.accuracy;
            EXPECT_LE(f, c.high + 1e-6f) << c.accuracy;
        }
    }
    // One draw worked by hand: r = rand % 20, then the sign from the next rand's parity.
    AiMind mind;
    mind.setCharacteristicAndBase(VykAi::kAccuracy, 80);
    VykMath::crtSrand(3);
    const int r = VykMath::crtRand() % 20;
    const float s = VykMath::crtRand() % 2 == 0 ? -1.0f : 1.0f;
    // Seeded again so that the call sees the same two draws. With r = 5 a negative sign gives |-1
    // + 0.05| = 0.95, a positive one 1.05.
    VykMath::crtSrand(3);
    EXPECT_FLOAT_EQ(mind.randomFactor(VykAi::kAccuracy), std::fabs(s + float(r) / 100.0f));
}

TEST(AiMind, PresetsAndLevelNames) {
    AiMind mind;
    mind.applyPreset(11);
    EXPECT_EQ(mind.getLevel(), 3);
    EXPECT_EQ(mind.getAggresiveness(true), 10);
    EXPECT_EQ(mind.getCourage(false), 50);
    // Applied over preset 11 on the same mind, so it must overwrite level 3 and aggressiveness 10.
    mind.applyPreset(14);
    EXPECT_EQ(mind.getLevel(), 0);
    EXPECT_EQ(mind.getAggresiveness(true), 100);
    EXPECT_EQ(mind.getReactionTime(true), 0);
    EXPECT_EQ(AiMind::levelFromName("expert"), 0);
    // Letter case does not matter to the match.
    EXPECT_EQ(AiMind::levelFromName("PRO"), 1);
    EXPECT_EQ(AiMind::levelFromName("Amateur"), 2);
    EXPECT_EQ(AiMind::levelFromName(""), 3);
    EXPECT_EQ(AiMind::levelFromName("Novice"), 3);
}

/*
 * Tests three generators: a 32-bit linear congruential one with a shared state and a singleton, a
 * 15-bit one, and one that follows the C runtime's rand sequence. Callers of the first pass a seed
 * word by reference, and each draw advances it. Shared state and the cached Gaussian partner
 * outlive a test, so tests that depend on them first bring them to a known condition.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/math/crt_rand.h"
#include "core/math/pseudo_random_number.h"

using VykMath::PseudoRandomNumber;

TEST(PseudoRandomNumber, KnownDrawsFromTheInitialSeed) {
    std::uint32_t seed = PseudoRandomNumber::kInitialSeed;
    EXPECT_NEAR(PseudoRandomNumber::next(seed), 0.5482881f, 1e-7f);
    EXPECT_NEAR(PseudoRandomNumber::next(seed), 0.1279703f, 1e-7f);
    EXPECT_NEAR(PseudoRandomNumber::next(seed), 0.6934414f, 1e-7f);
    std::uint32_t expected = PseudoRandomNumber::kInitialSeed;
    for (int i = 0; i < 3; ++i) {
        // One step of the recurrence per draw; unsigned arithmetic wraps modulo 2^32, which is the
        // modulus intended here.
        expected = expected * 1664525u + 1013904223u;
    }
    EXPECT_EQ(seed, expected);
}

TEST(PseudoRandomNumber, AZeroSeedWordContinuesTheSharedState) {
    std::uint32_t seed = 12345;
    PseudoRandomNumber::next(seed);
    const std::uint32_t shared = seed;  // the shared state now equals the word
    std::uint32_t zero = 0;
    // Zero is not used as a seed: it asks for the shared state, which the preceding draw left
    // equal to that draw's word. The advanced state is written back, so the caller's zero becomes
    // an ordinary seed word.
    const float fromZero = PseudoRandomNumber::next(zero);
    std::uint32_t copy = shared;
    EXPECT_EQ(fromZero, PseudoRandomNumber::next(copy));
    EXPECT_EQ(zero, copy);
}

TEST(PseudoRandomNumber, DrawsStayInTheirRanges) {
    std::uint32_t seed = 99;
    std::set<int> dice;
    for (int i = 0; i < 2000; ++i) {
        const float u = PseudoRandomNumber::next(seed);
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        // Both bounds are inclusive, and equal bounds return that one value. With 2000 throws from
        // a fixed seed, every face should turn up.
        const int d = PseudoRandomNumber::nextInteger(seed, 1, 6);
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 6);
        dice.insert(d);
        ASSERT_EQ(PseudoRandomNumber::nextInteger(seed, 4, 4), 4);
    }
    EXPECT_EQ(dice.size(), 6u);
}

TEST(PseudoRandomNumber, GaussianPairsShareOneAcceptedDraw) {
    std::uint32_t seed = 777;
    // Empty the cache left by any earlier test: a call that drew leaves a cached partner.
    std::uint32_t before = seed;
    PseudoRandomNumber::nextGaussian(seed);
    // An unchanged word means the call handed out an old cached partner without drawing. A second
    // call then draws a new pair, so on either path exactly one partner is waiting for the next
    // call to use up.
    if (seed == before) {
        PseudoRandomNumber::nextGaussian(seed);
    }
    PseudoRandomNumber::nextGaussian(seed);  // cached partner: cache now empty

    // Replay the polar method on a copy of the word to know the expected pair.
    std::uint32_t replay = seed;
    float p = 0.0f, q = 0.0f, r = 0.0f;
    // Points on or outside the unit circle are rejected, and so is r = 0, whose logarithm is not
    // finite. The number of draws therefore varies, which is why the words are compared
    // afterwards.
    do {
        p = 2.0f * PseudoRandomNumber::next(replay) - 1.0f;
        q = 2.0f * PseudoRandomNumber::next(replay) - 1.0f;
        r = p * p + q * q;
    } while (r >= 1.0f || r == 0.0f);
    const float f = std::sqrt(-2.0f * std::log(r) / r);

    const float first = PseudoRandomNumber::nextGaussian(seed);
    // The value built from the second draw comes out first; the one from the first draw is cached.
    EXPECT_EQ(first, q * f);
    EXPECT_EQ(seed, replay);
    const float second = PseudoRandomNumber::nextGaussian(seed);
    EXPECT_EQ(second, p * f);
    EXPECT_EQ(seed, replay);  // the partner costs no draw
}

TEST(PseudoRandomNumber, GaussianDrawsAreStandardNormal) {
    std::uint32_t seed = 4242;
    double sum = 0.0;
    double squares = 0.0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double g = PseudoRandomNumber::nextGaussian(seed);
        sum += g;
        squares += g * g;
    }
    // For 20000 draws the standard error of the mean is about 0.007 and that of the mean square
    // about 0.01, so these bounds leave four to five standard errors.
    EXPECT_NEAR(sum / n, 0.0, 0.03);
    EXPECT_NEAR(squares / n, 1.0, 0.05);
}

TEST(PseudoRandomNumber, SingletonLifecycle) {
    PseudoRandomNumber* instance = PseudoRandomNumber::getSingletonPtr();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(PseudoRandomNumber::getSingletonPtr(), instance);
    EXPECT_EQ(instance->seed, PseudoRandomNumber::kInitialSeed);
    try {
        PseudoRandomNumber second;
        FAIL() << "a second instance was made";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Attempt to create second instance of PseudoRandomNumber singleton");
        EXPECT_EQ(e.getMethodName(), "ctor");
    }
    // Copying would also make a second instance, so it throws too.
    EXPECT_THROW(PseudoRandomNumber copy(*instance), VykError::Error);

    // Reseeding writes the given word and the shared state alike; the zero-word draw below shows
    // the latter.
    PseudoRandomNumber::reseed(instance->seed);
    EXPECT_EQ(instance->seed, PseudoRandomNumber::kReseedValue);
    std::uint32_t zero = 0;
    const float fromShared = PseudoRandomNumber::next(zero);
    std::uint32_t expected = PseudoRandomNumber::kReseedValue;
    EXPECT_EQ(fromShared, PseudoRandomNumber::next(expected));

    PseudoRandomNumber::deleteSingleton();
    try {
        PseudoRandomNumber::deleteSingleton();
        FAIL() << "deleted an absent instance";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Attempted delete of empty PRN");
        EXPECT_EQ(e.getMethodName(), "destroy");
    }
    // After deletion the next request builds a new instance with the initial seed. It is deleted
    // again so that none remains for later tests.
    PseudoRandomNumber* fresh = PseudoRandomNumber::getSingletonPtr();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->seed, PseudoRandomNumber::kInitialSeed);
    PseudoRandomNumber::deleteSingleton();
}

TEST(RandomInteger, StateIsTheLastFifteenBitOutput) {
    VykMath::setRandomSeed(0);
    // Each output is the whole state for the next step: 2531011 >> 16 = 38, then (38 * 214013 +
    // 2531011) >> 16 = 162.
    EXPECT_EQ(VykMath::randomInteger(), 38);
    EXPECT_EQ(VykMath::randomInteger(), 162);
    EXPECT_EQ(VykMath::randomInteger(), 567);
    VykMath::setRandomSeed(0);
    // The divisor is the largest output, 32767, so the unit value can reach 1.0 itself, unlike
    // PseudoRandomNumber::next.
    EXPECT_EQ(VykMath::randomUnit(), 38.0f * (1.0f / 32767.0f));
    VykMath::setRandomSeed(-5);  // any 32-bit value seeds it
    const int v = VykMath::randomInteger();
    EXPECT_EQ(v, static_cast<int>(((static_cast<std::uint32_t>(-5) * 214013u + 2531011u) >> 16) & 0x7FFF));
}

TEST(CrtRand, StartsFromSeedOneInAFreshProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-runs the program: untouched state
    // The drawn value travels out as the exit code, which works because 41 fits in the eight bits
    // a process can portably return.
    EXPECT_EXIT(std::exit(VykMath::crtRand()), testing::ExitedWithCode(41), "");
}

TEST(CrtRand, MatchesTheGameLibrarysSequence) {
    // Seed 1 until seeded: 41, 18467, 6334, 26500, 19169, ...
    VykMath::crtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) {
        EXPECT_EQ(VykMath::crtRand(), value);
    }
    // Unlike randomInteger the full 32-bit state carries on: the values differ from there.
    VykMath::crtSrand(0);
    EXPECT_EQ(VykMath::crtRand(), 38);
    EXPECT_NE(VykMath::crtRand(), 162);
    // Puts the generator back to its starting seed, so later tests do not depend on this one.
    VykMath::crtSrand(1);
}

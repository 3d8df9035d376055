#pragma once
// The game's random numbers. Three independent process-wide generators, each reproducing the
// sequence the game's results depend on; all are unsynchronised state of the game thread.
//
// 1. PseudoRandomNumber: seeded uniform, Gaussian and integer draws (a 32-bit linear
//    congruential generator). The draws take a seed word, normally the singleton's: a non-zero
//    word continues from itself, zero continues from the shared state; both end up holding the
//    new state. Every user shares the state, so the order of draws changes every result.
// 2. randomInteger / randomUnit: a 15-bit generator whose state is its last output.
// 3. crtRand (crt_rand.h): the C library rand the game was built against.

#include <cstdint>

namespace VykMath {

class PseudoRandomNumber {
public:
    static constexpr std::uint32_t kInitialSeed = 164331;
    static constexpr std::uint32_t kReseedValue = 1487889896;

    // Registers the singleton; a second instance throws VykError::Error.
    PseudoRandomNumber();
    virtual ~PseudoRandomNumber();
    // Refused at run time (VykError::Error).
    PseudoRandomNumber(const PseudoRandomNumber& other);
    PseudoRandomNumber& operator=(const PseudoRandomNumber& other);

    // The instance, created on first use.
    static PseudoRandomNumber* getSingletonPtr();
    // Destroys the instance; throws VykError::Error when there is none. The shared state and
    // the Gaussian cache survive.
    static void deleteSingleton();

    // Uniform in [0, 1).
    static float next(std::uint32_t& seed);
    // Standard normal (polar method); every second call answers the cached partner.
    static float nextGaussian(std::uint32_t& seed);
    // Uniform integer in [low, high].
    static int nextInteger(std::uint32_t& seed, int low, int high);
    // Sets the shared state and the seed word to kReseedValue.
    static void reseed(std::uint32_t& seed);

    std::uint32_t seed = kInitialSeed;

private:
    static PseudoRandomNumber* _instance;
    static std::uint32_t _state;
    static bool _gaussianCached;
    static float _gaussianCache;
};

// The 15-bit generator; its state starts at 0.
void setRandomSeed(std::int32_t value);
// 0 to 32767.
int randomInteger();
// randomInteger()/32767, from 0 to 1 inclusive.
float randomUnit();

} // namespace VykMath

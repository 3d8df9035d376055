/*
 * Uniform draws advance one shared state word and copy it back to the caller's seed word; Gaussian
 * and integer draws are built on them. The object itself only carries a seed word and guards its
 * own uniqueness, while the generator state is static. A separate small generator at the end has
 * its own state and never touches the first.
 */
#include "core/math/pseudo_random_number.h"

#include <cmath>
#include <cstring>

#include "core/error.h"

namespace VykMath {

namespace {

constexpr std::uint32_t kMultiplier = 1664525;
constexpr std::uint32_t kIncrement = 1013904223;
constexpr std::uint32_t kOneBits = 0x3F800000;     // the float 1.0
constexpr std::uint32_t kMantissaMask = 0x007FFFFF;

constexpr std::uint32_t kSmallMultiplier = 214013;
constexpr std::uint32_t kSmallIncrement = 2531011;
constexpr float kInverse32767 = 1.0f / 32767.0f;

// Holds the full seed until the first draw, then the last 15-bit output.
std::uint32_t smallState = 0;

} // namespace

PseudoRandomNumber* PseudoRandomNumber::_instance = nullptr;
std::uint32_t PseudoRandomNumber::_state = PseudoRandomNumber::kInitialSeed;
bool PseudoRandomNumber::_gaussianCached = false;
float PseudoRandomNumber::_gaussianCache = 0.0f;

PseudoRandomNumber::PseudoRandomNumber() {
    if (_instance != nullptr) {
        throw VykError::Error("Attempt to create second instance of PseudoRandomNumber singleton",
                              "PseudoRandomNumber", "ctor");
    }
    _instance = this;
}

PseudoRandomNumber::~PseudoRandomNumber() {
    // deleteSingleton relies on this to clear the pointer, so that a later getSingletonPtr builds
    // a new instance.
    if (_instance == this) {
        _instance = nullptr;
    }
}

PseudoRandomNumber::PseudoRandomNumber(const PseudoRandomNumber&) {
    throw VykError::Error("Unexpected use of copy constructor", "PseudoRandomNumber", "copy ctor");
}

PseudoRandomNumber& PseudoRandomNumber::operator=(const PseudoRandomNumber&) {
    throw VykError::Error("Unexpected use of operator=", "PseudoRandomNumber", "operator=");
}

PseudoRandomNumber* PseudoRandomNumber::getSingletonPtr() {
    if (_instance == nullptr) {
        _instance = new PseudoRandomNumber();
    }
    return _instance;
}

void PseudoRandomNumber::deleteSingleton() {
    if (_instance == nullptr) {
        throw VykError::Error("Attempted delete of empty PRN", "PseudoRandomNumber", "destroy");
    }
    delete _instance;
}

float PseudoRandomNumber::next(std::uint32_t& seed) {
    // Zero means "continue from the shared state", so a caller can join the common sequence by
    // passing a zeroed word.
    std::uint32_t s = seed != 0 ? seed : _state;
    // Unsigned wrap-around supplies the modulus 2^32. A seed of 1 gives 1015568748, whose low 23
    // bits are 547180, so the draw is 547180 / 8388608, about 0.0652.
    s = s * kMultiplier + kIncrement;
    _state = s;
    seed = s;
    // The low 23 bits become the mantissa of a float in [1, 2).
    const std::uint32_t bits = kOneBits | (s & kMantissaMask);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value - 1.0f;
}

float PseudoRandomNumber::nextGaussian(std::uint32_t& seed) {
    // The cached partner is returned without reading or advancing seed, whichever seed word
    // produced it.
    if (_gaussianCached) {
        _gaussianCached = false;
        return _gaussianCache;
    }
    float p = 0.0f;
    float q = 0.0f;
    float r = 0.0f;
    // Points outside the unit circle are redrawn, and so is r = 0, where the logarithm is
    // infinite. The number of uniform draws used therefore varies from pair to pair.
    do {
        p = 2.0f * next(seed) - 1.0f;
        q = 2.0f * next(seed) - 1.0f;
        r = p * p + q * q;
    } while (!(r < 1.0f) || r == 0.0f);
    // With p = q = 0.5, r is 0.5, the argument about 2.77 and f about 1.665, so both results are
    // about 0.833.
    const float argument = -2.0f * std::log(r) / r;
    const float f = argument > 0.0f ? std::sqrt(argument) : 0.0f;
    _gaussianCache = p * f;
    _gaussianCached = true;
    return q * f;
}

int PseudoRandomNumber::nextInteger(std::uint32_t& seed, int low, int high) {
    const float span = static_cast<float>(high - low + 1);
    // The draw stays below 1, so truncation cannot reach high + 1: for 1 to 6, a draw of 0.5 gives
    // 1 + 3 = 4. high - low + 1 must fit in an int.
    return low + static_cast<int>(next(seed) * span);
}

void PseudoRandomNumber::reseed(std::uint32_t& seed) {
    _state = kReseedValue;
    seed = kReseedValue;
}

void setRandomSeed(std::int32_t value) {
    smallState = static_cast<std::uint32_t>(value);
}

int randomInteger() {
    // From state 0 the sum is 2531011, and shifted by 16 that gives 38. Feeding back only 15 bits
    // means the sequence must repeat within 32768 draws.
    smallState = ((smallState * kSmallMultiplier + kSmallIncrement) >> 16) & 0x7FFF;
    return static_cast<int>(smallState);
}

float randomUnit() {
    return static_cast<float>(randomInteger()) * kInverse32767;
}

} // namespace VykMath

#include "graphics/depth_sorter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace VykParticle {

namespace {
// The key as the number the order compares, for the already-sorted test.
bool keyLess(std::uint32_t a, std::uint32_t b, bool asFloat, bool asSigned) {
    if (asFloat) {
        float fa, fb;
        std::memcpy(&fa, &a, sizeof fa);
        std::memcpy(&fb, &b, sizeof fb);
        return fa < fb;
    }
    return asSigned ? static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b) : a < b;
}
} // namespace

void DepthSorter::resize(std::uint32_t capacity) {
    if (capacity > _capacity) {
        _capacity = capacity;
        _ranks.resize(capacity);
        _scratch.resize(capacity);
    }
}

void DepthSorter::resetRanks() {
    for (std::uint32_t i = 0; i < _lastCount; ++i)
        _ranks[i] = i;
}

const std::vector<std::uint32_t>& DepthSorter::sort(const float* keys, std::uint32_t count) {
    static_assert(sizeof(float) == sizeof(std::uint32_t));
    return sortBits(reinterpret_cast<const std::uint32_t*>(static_cast<const void*>(keys)), count, KeyKind::Float);
}

const std::vector<std::uint32_t>& DepthSorter::sort(const std::uint32_t* keys, std::uint32_t count, bool isSigned) {
    return sortBits(keys, count, isSigned ? KeyKind::Signed : KeyKind::Unsigned);
}

const std::vector<std::uint32_t>& DepthSorter::sortBits(const std::uint32_t* keys, std::uint32_t count, KeyKind kind) {
    // A new count restarts the order; the same count starts from the last one.
    if (count != _lastCount) {
        resize(count);
        _lastCount = count;
        resetRanks();
    }
    ++_sorts;

    // Histograms of the four bytes, and whether the keys already follow the current order.
    std::array<std::array<std::uint32_t, 256>, 4> histograms{};
    const bool asFloat = kind == KeyKind::Float;
    const bool asSigned = kind != KeyKind::Unsigned;
    bool sorted = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t key = keys[i];
        for (int b = 0; b < 4; ++b)
            ++histograms[b][(key >> (8 * b)) & 0xFF];
        if (sorted && i > 0 && keyLess(keys[_ranks[i]], keys[_ranks[i - 1]], asFloat, asSigned))
            sorted = false;
    }
    if (sorted) {
        ++_alreadySorted;
        return _ranks;
    }

    // Four stable scatters, each skipped when every key has the same byte there.
    for (int b = 0; b < 4; ++b) {
        const std::array<std::uint32_t, 256>& histogram = histograms[b];
        const std::uint32_t firstByte = (keys[0] >> (8 * b)) & 0xFF;
        const bool skip = histogram[firstByte] == count;
        const bool signedPass = b == 3 && kind != KeyKind::Unsigned;
        if (skip) {
            // Every key negative: the float order is the reverse of the bit order.
            if (signedPass && asFloat && firstByte >= 128)
                std::reverse(_ranks.begin(), _ranks.begin() + count);
            continue;
        }
        std::array<std::uint32_t, 256> offsets{};
        if (!signedPass) {
            std::uint32_t sum = 0;
            for (int v = 0; v < 256; ++v) {
                offsets[v] = sum;
                sum += histogram[v];
            }
        } else {
            // Negative keys (top byte 128 to 255) go first.
            std::uint32_t negatives = 0;
            for (int v = 128; v < 256; ++v)
                negatives += histogram[v];
            std::uint32_t sum = negatives;
            for (int v = 0; v < 128; ++v) {
                offsets[v] = sum;
                sum += histogram[v];
            }
            if (asFloat) {
                // Larger bit patterns are more negative floats: they go first, and within a
                // top byte the order of the lower bytes is reversed (filled from the back).
                std::uint32_t end = 0;
                for (int v = 255; v >= 128; --v) {
                    end += histogram[v];
                    offsets[v] = end;  // one past the last slot of this byte
                }
            } else {
                sum = 0;
                for (int v = 128; v < 256; ++v) {
                    offsets[v] = sum;
                    sum += histogram[v];
                }
            }
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t rank = _ranks[i];
            const std::uint32_t byte = (keys[rank] >> (8 * b)) & 0xFF;
            if (signedPass && asFloat && byte >= 128)
                _scratch[--offsets[byte]] = rank;
            else
                _scratch[offsets[byte]++] = rank;
        }
        std::swap(_ranks, _scratch);
    }
    return _ranks;
}

} // namespace VykParticle

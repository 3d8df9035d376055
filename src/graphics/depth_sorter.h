#pragma once
// VykParticle::DepthSorter: a least-significant-byte-first radix sort of 32-bit keys that
// gives ranks (indices into the key array) in ascending key order. It keeps the last order:
// keys already in that order end the sort after one pass over them, and equal keys keep their
// previous relative order (the sort is stable), so particles at equal distances do not swap
// from frame to frame. No allocation once the buffers have grown to the largest count.

#include <cstdint>
#include <vector>

namespace VykParticle {

class DepthSorter {
public:
    // Ascending numeric order of floats (negative keys included).
    const std::vector<std::uint32_t>& sort(const float* keys, std::uint32_t count);
    // Ascending order of signed or unsigned integers.
    const std::vector<std::uint32_t>& sort(const std::uint32_t* keys, std::uint32_t count, bool isSigned);

    void resize(std::uint32_t capacity);
    void resetRanks();
    const std::vector<std::uint32_t>& ranks() const { return _ranks; }
    std::uint32_t sortCount() const { return _sorts; }
    std::uint32_t alreadySortedCount() const { return _alreadySorted; }

private:
    enum class KeyKind { Float, Signed, Unsigned };
    const std::vector<std::uint32_t>& sortBits(const std::uint32_t* keys, std::uint32_t count, KeyKind kind);

    std::uint32_t _capacity = 0;
    std::uint32_t _lastCount = 0;
    std::vector<std::uint32_t> _ranks;    // the current order
    std::vector<std::uint32_t> _scratch;  // the next order while a pass scatters
    std::uint32_t _sorts = 0;
    std::uint32_t _alreadySorted = 0;
};

} // namespace VykParticle

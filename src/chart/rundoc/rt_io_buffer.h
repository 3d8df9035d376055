#pragma once
// The sample ring of a buffered channel.
//
// Absolute sample index k counts every sample pushed since the ring was set up (plus any
// starting offset). The ring retains the indexes from Oldest() = count - (wrapped ? capacity :
// position) to count - 1; index k sits in slot k - count + position, plus capacity when
// negative. Invariants, checked when a ring is loaded: 0 <= position < capacity (or both 0),
// position = 0 when a full ring was adopted, count >= retained samples.

#include <cstdint>
#include <vector>

class CMfcArchive;

class CRtIoBuffer {
public:
    // Replaces the ring by n zeroed slots (none for n <= 0), position, count and wrapped reset.
    void Init(int n);
    // Stores the value at the position and advances it, wrapping at the end.
    void Push(double value);
    // Adopts the samples as a full ring: capacity n, position 0, count n, wrapped.
    void SetData(std::vector<float> samples);
    void Release() { Init(0); }

    int Oldest() const { return m_Count - (m_bWrapped ? m_Capacity : m_Position); }
    int Newest() const { return m_Count - 1; }
    bool Empty() const { return m_Capacity == 0 || (!m_bWrapped && m_Position == 0); }
    // The sample of absolute index k, k held within the retained samples; 0 for an empty ring.
    double At(int k) const;
    // The 32 bits of the slot of index k (held as At does).
    std::uint32_t BitsAt(int k) const;

    // Capacity, position, count and wrapped as four 32-bit words, then the samples. A loaded
    // ring must fit the bytes left and keep the invariants, else CRtIoError 2 "Corrupted Data".
    void Serialize(CMfcArchive& ar);

    std::vector<float> m_Samples;
    std::int32_t m_Capacity = 0;
    std::int32_t m_Position = 0;
    std::int32_t m_Count = 0;
    std::int32_t m_bWrapped = 0;

private:
    int slot(int k) const;
};

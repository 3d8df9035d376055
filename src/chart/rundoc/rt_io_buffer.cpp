/*
 * Keeps the most recent float samples in a fixed number of slots and finds them again by absolute
 * index. A ring is filled by Init and then Push, or taken over whole by SetData or a load. At and
 * BitsAt share slot() to turn an index into a slot. Capacity, position, count and the wrapped flag
 * describe the slots only together, so changing one alone relabels or hides samples.
 */
#include "chart/rundoc/rt_io_buffer.h"

#include "chart/rundoc/rt_io_error.h"
#include "platform/fs/large_block.h"
#include "platform/mfc/mfc_archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

void CRtIoBuffer::Init(int n) {
    m_Capacity = std::max(n, 0);
    // Growing reserves a new vector and swaps it in, so old samples that are about to be zeroed
    // are not copied.
    if (m_Samples.capacity() < static_cast<std::size_t>(m_Capacity)) {
        std::vector<float> fresh;
        VykPlatform::ReserveLargeBlock(fresh, static_cast<std::size_t>(m_Capacity));
        m_Samples.swap(fresh);
    }
    m_Samples.assign(static_cast<std::size_t>(m_Capacity), 0.0f);
    m_Position = 0;
    m_Count = 0;
    m_bWrapped = 0;
}

void CRtIoBuffer::Push(double value) {
    if (m_Capacity == 0) {
        return;
    }
    m_Samples[static_cast<std::size_t>(m_Position)] = static_cast<float>(value);
    if (++m_Position >= m_Capacity) {
        m_Position = 0;
        m_bWrapped = 1;
    }
    ++m_Count;
}

void CRtIoBuffer::SetData(std::vector<float> samples) {
    m_Samples = std::move(samples);
    m_Capacity = static_cast<std::int32_t>(m_Samples.size());
    m_Position = 0;
    m_Count = m_Capacity;
    // At position 0 only this flag tells a full ring from an empty one.
    m_bWrapped = m_Capacity > 0 ? 1 : 0;
}

int CRtIoBuffer::slot(int k) const {
    k = std::clamp(k, Oldest(), Newest());
    // With capacity 4 and six pushes, position is 2 and count 6: index 5 gives slot 1, and index 2
    // gives -2, which becomes slot 2.
    int s = k - m_Count + m_Position;
    return s < 0 ? s + m_Capacity : s;
}

double CRtIoBuffer::At(int k) const {
    if (Empty()) {
        return 0.0;
    }
    return m_Samples[static_cast<std::size_t>(slot(k))];
}

std::uint32_t CRtIoBuffer::BitsAt(int k) const {
    if (Empty()) {
        return 0;
    }
    return std::bit_cast<std::uint32_t>(m_Samples[static_cast<std::size_t>(slot(k))]);
}

void CRtIoBuffer::Serialize(CMfcArchive& ar) {
    if (ar.IsStoring()) {
        ar.writeI32(m_Capacity);
        ar.writeI32(m_Position);
        ar.writeI32(m_Count);
        ar.writeI32(m_bWrapped);
        ar.writeF32s(m_Samples.data(), m_Samples.size());
        return;
    }
    std::int32_t capacity = ar.readI32();
    std::int32_t position = ar.readI32();
    std::int32_t count = ar.readI32();
    std::int32_t wrapped = ar.readI32();
    // A ring that breaks its invariants would index outside its slots on the first read.
    bool valid = capacity >= 0 && static_cast<std::uint64_t>(capacity) * 4 <= ar.bytesLeft() &&
                 (wrapped == 0 || wrapped == 1) && position >= 0 &&
                 (capacity == 0 ? position == 0 && wrapped == 0 : position < capacity) &&
                 count >= (wrapped ? capacity : position);
    if (!valid) {
        throw CRtIoError(2, nullptr, "Sample Ring");
    }
    std::vector<float> samples;
    VykPlatform::ReserveLargeBlock(samples, static_cast<std::size_t>(capacity));
    samples.resize(static_cast<std::size_t>(capacity));
    ar.readF32s(samples.data(), samples.size());
    // The members change only after the samples are read, so a throw above leaves the old ring
    // intact.
    m_Samples = std::move(samples);
    m_Capacity = capacity;
    m_Position = position;
    m_Count = count;
    m_bWrapped = wrapped;
}

/*
 * Owns one heap block and appends values to it, moving to a block twice the size when it is full.
 * Growth copies raw bytes, which is why only trivially copyable types are accepted.
 */
#pragma once
// A plain growable array of values (link indices, stored counts): doubles when full.

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T>
class QmValueArray {
    static_assert(std::is_trivially_copyable_v<T>, "QmValueArray holds plain values");

public:
    explicit QmValueArray(std::uint32_t uiCapacity = 1) : m_uiCapacity(uiCapacity) {
        m_pItems = uiCapacity ? new T[uiCapacity]() : nullptr;
    }
    ~QmValueArray() { delete[] m_pItems; }

    // Copying is ruled out because two arrays would then delete the same block.
    QmValueArray(const QmValueArray&) = delete;
    QmValueArray& operator=(const QmValueArray&) = delete;

    void Append(T kValue) {
        if (m_uiCount == m_uiCapacity) {
            // Starting from capacity 0, where no block exists, the sizes run 1, 2, 4, 8.
            const std::uint32_t uiNew = m_uiCapacity ? m_uiCapacity * 2 : 1;
            T* pNew = new T[uiNew]();
            if (m_uiCount) std::memcpy(pNew, m_pItems, m_uiCount * sizeof(T));
            delete[] m_pItems;
            m_pItems = pNew;
            m_uiCapacity = uiNew;
        }
        m_pItems[m_uiCount++] = kValue;
    }

    std::uint32_t Count() const { return m_uiCount; }
    std::uint32_t Capacity() const { return m_uiCapacity; }
    // No range check: i must be below Count().
    T At(std::uint32_t i) const { return m_pItems[i]; }
    // Keeps the block and its capacity, so refilling up to that size allocates nothing.
    void Clear() { m_uiCount = 0; }

private:
    T* m_pItems = nullptr;
    std::uint32_t m_uiCapacity = 0;
    std::uint32_t m_uiCount = 0;
};

#pragma once
// The engine's growable slot array. T is a raw pointer, a QmRef (then every non-null slot holds
// one reference, released on overwrite, clear and destruction) or a plain number.
//
// Slots may be null; usedTop is one past the highest slot set and not cut back, nonNullCount
// counts the non-null slots below it. Reserve is the only reallocation; Add grows by growBy.
// The growth and removal rules decide the order of saved objects, so they are kept exactly.

#include <cstdint>
#include <utility>

template <class T>
class QmTArray {
public:
    QmTArray(std::uint32_t uiCapacity = 1, std::uint32_t uiGrowBy = 1)
        : m_uiCapacity(uiCapacity), m_uiGrowBy(uiGrowBy) {
        m_pItems = uiCapacity ? new T[uiCapacity]() : nullptr;
    }
    virtual ~QmTArray() { delete[] m_pItems; }

    QmTArray(const QmTArray&) = delete;
    QmTArray& operator=(const QmTArray&) = delete;

    std::uint32_t Capacity() const { return m_uiCapacity; }
    std::uint32_t UsedTop() const { return m_uiUsedTop; }
    std::uint32_t NonNullCount() const { return m_uiNonNullCount; }
    std::uint32_t GrowBy() const { return m_uiGrowBy; }
    void SetGrowBy(std::uint32_t uiGrowBy) { m_uiGrowBy = uiGrowBy; }

    // The slot at i, or an empty value past the capacity.
    T ItemAt(std::uint32_t i) const { return i < m_uiCapacity ? m_pItems[i] : T(); }
    // Direct slot access for i below the capacity.
    const T& SlotAt(std::uint32_t i) const { return m_pItems[i]; }

    // Resizes to exactly n slots; slots from n up are cleared first.
    void Reserve(std::uint32_t n) {
        if (n == m_uiCapacity) return;
        for (std::uint32_t i = n; i < m_uiUsedTop; ++i) {
            if (IsSet(m_pItems[i])) --m_uiNonNullCount;
            m_pItems[i] = T();
        }
        if (m_uiUsedTop > n) m_uiUsedTop = n;
        T* pNew = n ? new T[n]() : nullptr;
        const std::uint32_t uiKeep = n < m_uiCapacity ? n : m_uiCapacity;
        for (std::uint32_t i = 0; i < uiKeep; ++i) pNew[i] = std::move(m_pItems[i]);
        delete[] m_pItems;
        m_pItems = pNew;
        m_uiCapacity = n;
    }

    // Sets slot i; ignored at or beyond the capacity.
    void PutAt(std::uint32_t i, T kValue) {
        if (i >= m_uiCapacity) return;
        if (i >= m_uiUsedTop) {
            m_uiUsedTop = i + 1;
            if (IsSet(kValue)) ++m_uiNonNullCount;
        } else if (!IsSet(m_pItems[i]) && IsSet(kValue)) {
            ++m_uiNonNullCount;
        } else if (IsSet(m_pItems[i]) && !IsSet(kValue)) {
            --m_uiNonNullCount;
        }
        m_pItems[i] = std::move(kValue);
    }

    // Appends at usedTop, growing by growBy when full; returns the index used.
    std::uint32_t Add(T kValue) {
        if (m_uiUsedTop >= m_uiCapacity) Reserve(m_uiUsedTop + m_uiGrowBy);
        const std::uint32_t uiIndex = m_uiUsedTop;
        PutAt(uiIndex, std::move(kValue));
        return uiIndex;
    }

    // Clears slot i; the used top goes down one step when i was the last used slot.
    void RemoveAt(std::uint32_t i) {
        if (i >= m_uiUsedTop) return;
        if (IsSet(m_pItems[i])) --m_uiNonNullCount;
        m_pItems[i] = T();
        if (i + 1 == m_uiUsedTop) --m_uiUsedTop;
    }

    void RemoveAll() {
        for (std::uint32_t i = 0; i < m_uiUsedTop; ++i) m_pItems[i] = T();
        m_uiUsedTop = 0;
        m_uiNonNullCount = 0;
    }

    // Index of the first slot below usedTop that is empty, or usedTop when none is.
    std::uint32_t FirstEmpty() const {
        for (std::uint32_t i = 0; i < m_uiUsedTop; ++i) {
            if (!IsSet(m_pItems[i])) return i;
        }
        return m_uiUsedTop;
    }

private:
    static bool IsSet(const T& kValue) { return static_cast<bool>(kValue); }

    T* m_pItems = nullptr;
    std::uint32_t m_uiCapacity = 0;
    std::uint32_t m_uiUsedTop = 0;
    std::uint32_t m_uiNonNullCount = 0;
    std::uint32_t m_uiGrowBy = 1;
};

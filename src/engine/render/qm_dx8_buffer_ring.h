#pragma once
// Buffer rings of the buffer managers: per Direct3D pool (default, managed, system memory) a map
// from (usage << 16 | format) to a ring of five buffer entries handed out in rotation, so that
// a buffer is not written again until four others have been used after it. The default-pool
// rings go before a device reset; the others live with their manager.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/d3d8/d3d8.h"

// One buffer of a ring: what it was made for, the buffer (one reference, owned) and its
// description as reported when it was made.
template <class Buffer, class Desc>
struct QmDX8RingEntry {
    std::uint32_t m_ePool = 0;
    std::uint32_t m_uiUsage = 0;
    std::uint32_t m_uiLength = 0;  // bytes asked for
    std::uint32_t m_eFormat = 0;
    Buffer* m_pkBuffer = nullptr;
    Desc m_kDesc{};

    QmDX8RingEntry() = default;
    QmDX8RingEntry(const QmDX8RingEntry&) = delete;
    QmDX8RingEntry& operator=(const QmDX8RingEntry&) = delete;
    ~QmDX8RingEntry() { ReleaseBuffer(); }
    void ReleaseBuffer() {
        if (m_pkBuffer) m_pkBuffer->Release();
        m_pkBuffer = nullptr;
    }
};

template <class Buffer, class Desc>
struct QmDX8BufferRing {
    static constexpr std::uint8_t ENTRIES = 5;
    std::uint32_t m_uiKey = 0;
    std::uint8_t m_ucPosition = 0;  // the entry used next
    std::array<std::unique_ptr<QmDX8RingEntry<Buffer, Desc>>, ENTRIES> m_apkEntries;
};

template <class Buffer, class Desc>
class QmDX8RingMaps {
public:
    using Ring = QmDX8BufferRing<Buffer, Desc>;
    static constexpr std::uint32_t POOLS = 3;  // D3DPOOL_DEFAULT, D3DPOOL_MANAGED, D3DPOOL_SYSTEMMEM

    // The ring of the key in the pool's map, made on first use; null for another pool.
    Ring* FindRing(std::uint32_t uiUsage, std::uint32_t uiFormat, std::uint32_t uiPool) {
        if (uiPool >= POOLS) return nullptr;
        const std::uint32_t uiKey = uiUsage << 16 | uiFormat;
        std::unique_ptr<Ring>& spRing = m_akRings[uiPool][uiKey];
        if (!spRing) {
            spRing = std::make_unique<Ring>();
            spRing->m_uiKey = uiKey;
        }
        return spRing.get();
    }
    // The next buffer of the ring for (usage, format, pool); the ring keeps the reference. The
    // entry at the ring's position is made on first use, and its buffer made again when it has
    // none or one shorter than the length, by kCreate(length, &desc) -> buffer or null. A failed
    // creation leaves the entry without a buffer and still advances the position, so the next
    // request at that position tries again. Null for another pool or a failed creation.
    template <class CreateFn>
    Buffer* TakeBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFormat, std::uint32_t uiPool,
                       CreateFn&& kCreate) {
        Ring* pkRing = FindRing(uiUsage, uiFormat, uiPool);
        if (!pkRing) return nullptr;
        auto& spEntry = pkRing->m_apkEntries[pkRing->m_ucPosition];
        if (spEntry && spEntry->m_uiLength < uiLength) spEntry->ReleaseBuffer();
        if (!spEntry) {
            spEntry = std::make_unique<QmDX8RingEntry<Buffer, Desc>>();
            spEntry->m_ePool = uiPool;
            spEntry->m_uiUsage = uiUsage;
        }
        if (!spEntry->m_pkBuffer) {
            spEntry->m_pkBuffer = kCreate(uiLength, &spEntry->m_kDesc);
            spEntry->m_uiLength = uiLength;
            spEntry->m_eFormat = uiFormat;
        }
        if (++pkRing->m_ucPosition >= Ring::ENTRIES) pkRing->m_ucPosition = 0;
        return spEntry->m_pkBuffer;
    }
    // Every ring of the pool goes, with its buffers.
    void Empty(std::uint32_t uiPool) {
        if (uiPool < POOLS) m_akRings[uiPool].clear();
    }
    void EmptyAll() {
        for (std::uint32_t i = 0; i < POOLS; ++i) Empty(i);
    }
    std::uint32_t RingCount(std::uint32_t uiPool) const {
        return uiPool < POOLS ? static_cast<std::uint32_t>(m_akRings[uiPool].size()) : 0;
    }

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<Ring>> m_akRings[POOLS];
};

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

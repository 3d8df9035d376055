/*
 * Keeps one byte block with two separate positions: writes append at the size, while reads advance
 * a cursor that never passes the size. A capacity of 0 marks a borrowed block, which Write refuses
 * and the destructor leaves alone. Detaching also ends writing and passes the duty to free the
 * block to the caller, though reading still works.
 */
#include "engine/scene/qm_mem_stream.h"

#include <cstring>

QmMemStream::QmMemStream() : m_pucData(new unsigned char[1024]), m_uiCapacity(1024) {}

QmMemStream::QmMemStream(const void* pData, std::uint32_t uiSize)
    : m_pucData(static_cast<unsigned char*>(const_cast<void*>(pData))), m_uiSize(pData ? uiSize : 0) {}

QmMemStream::~QmMemStream() {
    if (m_uiCapacity && !m_bDetached) delete[] m_pucData;
}

std::uint32_t QmMemStream::Read(void* pBuffer, std::uint32_t uiBytes) {
    const std::uint32_t uiLeft = m_uiSize - m_uiReadPosition;
    if (uiBytes > uiLeft) uiBytes = uiLeft;
    if (uiBytes == 0) return 0;
    std::memcpy(pBuffer, m_pucData + m_uiReadPosition, uiBytes);
    m_uiReadPosition += uiBytes;
    return uiBytes;
}

std::uint32_t QmMemStream::Write(const void* pBuffer, std::uint32_t uiBytes) {
    if (m_uiCapacity == 0 || m_bDetached) return 0;
    if (uiBytes == 0) return 0;
    if (m_uiCapacity - m_uiSize < uiBytes) {
        // The sum is taken in 64 bits so it cannot wrap. With capacity 1024 and size 1000, writing
        // 100 bytes needs 1100 and grows to 2048; writing 3000 needs 4000 and gets exactly that.
        const std::uint64_t uiNeeded = static_cast<std::uint64_t>(m_uiSize) + uiBytes;
        if (uiNeeded > 0xFFFFFFFFu) return 0;
        std::uint64_t uiNew = static_cast<std::uint64_t>(m_uiCapacity) * 2;
        if (uiNew < uiNeeded) uiNew = uiNeeded;
        if (uiNew > 0xFFFFFFFFu) uiNew = uiNeeded;
        unsigned char* pucNew = new unsigned char[uiNew];
        std::memcpy(pucNew, m_pucData, m_uiSize);
        delete[] m_pucData;
        m_pucData = pucNew;
        m_uiCapacity = static_cast<std::uint32_t>(uiNew);
    }
    std::memcpy(m_pucData + m_uiSize, pBuffer, uiBytes);
    m_uiSize += uiBytes;
    return uiBytes;
}

unsigned char* QmMemStream::DetachBuffer() {
    m_bDetached = true;
    return m_pucData;
}

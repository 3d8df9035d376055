#pragma once
// A memory block read or written as a binary stream. Over a caller's block it is read-only and
// borrows the bytes; default-constructed it owns a growable block for writing, which
// DetachBuffer hands to the caller (who frees it with delete[]).

#include "engine/scene/qm_binary_stream.h"

class QmMemStream : public QmBinaryStream {
public:
    QmMemStream();
    QmMemStream(const void* pData, std::uint32_t uiSize);
    ~QmMemStream() override;

    QmMemStream(const QmMemStream&) = delete;
    QmMemStream& operator=(const QmMemStream&) = delete;

    bool IsGood() const override { return true; }
    std::uint32_t Read(void* pBuffer, std::uint32_t uiBytes) override;
    std::uint32_t Write(const void* pBuffer, std::uint32_t uiBytes) override;

    unsigned char* DetachBuffer();
    void SetDetached(bool bDetached) { m_bDetached = bDetached; }

    std::uint32_t Size() const { return m_uiSize; }
    std::uint32_t Capacity() const { return m_uiCapacity; }
    std::uint32_t ReadPosition() const { return m_uiReadPosition; }
    const unsigned char* Data() const { return m_pucData; }

private:
    unsigned char* m_pucData = nullptr;
    std::uint32_t m_uiReadPosition = 0;
    std::uint32_t m_uiSize = 0;
    std::uint32_t m_uiCapacity = 0;  // 0 for a borrowed block
    bool m_bDetached = false;
};

#pragma once
// A buffered C-runtime file as a binary stream. Modes: 0 read ("rb"), 1 write ("wb"), any other
// value append ("ab"). A file that does not open is not good, and every later read, write and
// seek does nothing; a short write while flushing clears good (the waiting bytes are lost).
// Paths in the stored Windows form (backslashes) are converted to the platform's form. The game's
// subclass, VykQm::QmFile, reads through the game's file layer instead.

#include <cstdio>

#include "engine/scene/qm_binary_stream.h"

class QmFile : public QmBinaryStream {
public:
    enum OpenMode { READ_ONLY = 0, WRITE_ONLY = 1, APPEND_ONLY = 2 };

    QmFile(const char* pcPath, int iMode, std::uint32_t uiBufferSize = 10240);
    ~QmFile() override;

    QmFile(const QmFile&) = delete;
    QmFile& operator=(const QmFile&) = delete;

    bool IsGood() const override { return m_bGood; }
    std::uint32_t Read(void* pBuffer, std::uint32_t uiBytes) override;
    std::uint32_t Write(const void* pBuffer, std::uint32_t uiBytes) override;
    // whence 0 from the start, 1 from the current position, 2 from the end.
    virtual void Seek(long lOffset, int iWhence);

    bool Flush();
    std::uint32_t ReadDirect(void* pBuffer, std::uint32_t uiBytes);
    std::uint32_t WriteDirect(const void* pBuffer, std::uint32_t uiBytes);
    // Flushes and closes; the final state of the file (false when a write was lost).
    bool Close();

protected:
    unsigned char* m_pucBuffer = nullptr;
    std::uint32_t m_uiBufferSize = 0;
    std::uint32_t m_uiValidBytes = 0;
    std::uint32_t m_uiPosition = 0;
    std::FILE* m_pkFile = nullptr;
    int m_iMode = READ_ONLY;
    bool m_bGood = false;
};

/*
 * Puts one buffer between the caller and a C file handle, used for reading or for writing
 * according to the mode. When reading, m_uiValidBytes tells how much of the buffer is filled and
 * m_uiPosition how much is used up; when writing, m_uiPosition counts the bytes waiting to go out.
 * Requests too large for the buffer go straight to the handle, and Seek and Close deal with
 * buffered data before they touch it.
 */
#include "engine/scene/qm_file.h"

#include "platform/fs/regular_file.h"

#include <cstring>
#include <string>

#include "engine/scene/qm_system.h"

QmFile::QmFile(const char* pcPath, int iMode, std::uint32_t uiBufferSize) : m_iMode(iMode) {
    const char* pcOpenMode = iMode == READ_ONLY ? "rb" : (iMode == WRITE_ONLY ? "wb" : "ab");
    if (pcPath) {
        const std::string kPath = QmPath::PlatformPath(pcPath);
        m_pkFile = VykPlatform::openSafeStream(kPath, pcOpenMode);
    }
    m_bGood = m_pkFile != nullptr;
    // A buffer size of 0 leaves the file unbuffered: Read and Write then find no room and pass
    // everything directly to the handle.
    if (m_bGood && uiBufferSize) {
        m_pucBuffer = new unsigned char[uiBufferSize];
        m_uiBufferSize = uiBufferSize;
    }
}

QmFile::~QmFile() { Close(); }

bool QmFile::Close() {
    bool bResult = m_bGood;
    if (m_pkFile) {
        // Flush stands first in the condition so that it runs even if the file is already bad. It
        // must come before fclose, or the waiting bytes would never reach the file. A second Close
        // returns false, since m_bGood is cleared below.
        if (m_iMode != READ_ONLY) bResult = Flush() && bResult;
        if (std::fclose(m_pkFile) != 0) bResult = false;
        m_pkFile = nullptr;
    }
    delete[] m_pucBuffer;
    m_pucBuffer = nullptr;
    m_uiBufferSize = 0;
    m_uiValidBytes = 0;
    m_uiPosition = 0;
    m_bGood = false;
    return bResult;
}

bool QmFile::Flush() {
    if (!m_pkFile) return false;
    if (m_iMode == READ_ONLY) {
        m_uiValidBytes = 0;
        m_uiPosition = 0;
        return true;
    }
    if (m_uiPosition) {
        const std::size_t uiWritten = std::fwrite(m_pucBuffer, 1, m_uiPosition, m_pkFile);
        const bool bComplete = uiWritten == m_uiPosition;
        m_uiPosition = 0;
        if (!bComplete) {
            m_bGood = false;
            return false;
        }
    }
    if (std::fflush(m_pkFile) != 0) {
        m_bGood = false;
        return false;
    }
    return true;
}

std::uint32_t QmFile::ReadDirect(void* pBuffer, std::uint32_t uiBytes) {
    if (!m_pkFile) return 0;
    return static_cast<std::uint32_t>(std::fread(pBuffer, 1, uiBytes, m_pkFile));
}

std::uint32_t QmFile::WriteDirect(const void* pBuffer, std::uint32_t uiBytes) {
    if (!m_pkFile) return 0;
    return static_cast<std::uint32_t>(std::fwrite(pBuffer, 1, uiBytes, m_pkFile));
}

std::uint32_t QmFile::Read(void* pBuffer, std::uint32_t uiBytes) {
    if (!m_bGood || uiBytes == 0) return 0;
    unsigned char* pucOut = static_cast<unsigned char*>(pBuffer);
    // When reading, m_uiPosition never passes m_uiValidBytes, so this cannot wrap.
    const std::uint32_t uiAvailable = m_uiValidBytes - m_uiPosition;
    if (uiAvailable >= uiBytes) {
        std::memcpy(pucOut, m_pucBuffer + m_uiPosition, uiBytes);
        m_uiPosition += uiBytes;
        return uiBytes;
    }
    // Hand out what is buffered, then go to the file for the rest.
    if (uiAvailable) std::memcpy(pucOut, m_pucBuffer + m_uiPosition, uiAvailable);
    m_uiValidBytes = 0;
    m_uiPosition = 0;
    const std::uint32_t uiRest = uiBytes - uiAvailable;
    // With a 10240-byte buffer and 100 bytes left in it, a request for 20000 copies those 100 and
    // reads 19900 directly. A request for 300 copies the 100, refills the buffer and takes 200
    // from its start. At the end of the file the sum is simply smaller than uiBytes.
    if (uiRest > m_uiBufferSize) {
        return uiAvailable + ReadDirect(pucOut + uiAvailable, uiRest);
    }
    m_uiValidBytes = ReadDirect(m_pucBuffer, m_uiBufferSize);
    const std::uint32_t uiCopy = uiRest < m_uiValidBytes ? uiRest : m_uiValidBytes;
    std::memcpy(pucOut + uiAvailable, m_pucBuffer, uiCopy);
    m_uiPosition = uiCopy;
    return uiAvailable + uiCopy;
}

std::uint32_t QmFile::Write(const void* pBuffer, std::uint32_t uiBytes) {
    if (!m_bGood || uiBytes == 0) return 0;
    const unsigned char* pucIn = static_cast<const unsigned char*>(pBuffer);
    const std::uint32_t uiSpace = m_uiBufferSize - m_uiPosition;
    if (uiSpace >= uiBytes) {
        if (uiBytes) std::memcpy(m_pucBuffer + m_uiPosition, pucIn, uiBytes);
        m_uiPosition += uiBytes;
        return uiBytes;
    }
    // Fill the buffer, write it out whole, then the rest directly or into the emptied buffer.
    if (uiSpace) std::memcpy(m_pucBuffer + m_uiPosition, pucIn, uiSpace);
    if (m_uiBufferSize && WriteDirect(m_pucBuffer, m_uiBufferSize) != m_uiBufferSize) {
        m_bGood = false;
        m_uiPosition = 0;
        return 0;
    }
    m_uiPosition = 0;
    const std::uint32_t uiRest = uiBytes - uiSpace;
    // With 10000 of 10240 bytes waiting, a write of 500 tops up 240, sends the full buffer and
    // keeps 260 here. A rest as large as the buffer skips it.
    if (uiRest >= m_uiBufferSize) {
        return uiSpace + WriteDirect(pucIn + uiSpace, uiRest);
    }
    std::memcpy(m_pucBuffer, pucIn + uiSpace, uiRest);
    m_uiPosition = uiRest;
    return uiBytes;
}

void QmFile::Seek(long lOffset, int iWhence) {
    if (!m_bGood) return;
    if (iWhence == SEEK_CUR && m_iMode == READ_ONLY) {
        const long lTarget = static_cast<long>(m_uiPosition) + lOffset;
        if (lTarget >= 0 && lTarget < static_cast<long>(m_uiValidBytes)) {
            m_uiPosition = static_cast<std::uint32_t>(lTarget);
            return;
        }
        // The handle stands at the end of the buffered data.
        lOffset += static_cast<long>(m_uiPosition) - static_cast<long>(m_uiValidBytes);
    }
    if (m_iMode != READ_ONLY) {
        // Waiting bytes are written before the handle moves, as they belong to the old position.
        if (!Flush()) return;
    } else {
        m_uiValidBytes = 0;
        m_uiPosition = 0;
    }
    m_bGood = std::fseek(m_pkFile, lOffset, iWhence) == 0;
}

#pragma once
// The engine's abstract binary stream: what the scene stream and the image readers read and
// write through. QmFile (buffered file) and QmMemStream (memory block) implement it; the game
// derives its own file stream that reads from its archives.

#include <cstddef>
#include <cstdint>

class QmBinaryStream {
public:
    virtual ~QmBinaryStream() = default;
    // Open and no error has occurred.
    virtual bool IsGood() const = 0;
    // Number of bytes read (fewer than asked at the end or on an error).
    virtual std::uint32_t Read(void* pBuffer, std::uint32_t uiBytes) = 0;
    // Number of bytes written.
    virtual std::uint32_t Write(const void* pBuffer, std::uint32_t uiBytes) = 0;
};

// Reads one line byte by byte until a line feed (consumed, not kept), a failed read or
// uiSize - 1 stored bytes; carriage returns are dropped; the text is terminated. Returns the
// number of bytes read. A size below 2 stores an empty text and reads nothing.
std::uint32_t ReadLine(QmBinaryStream& kStream, char* pcBuffer, std::uint32_t uiSize);

// Writes the text without its terminator, stopping at the first failed write; returns the
// number of bytes written.
std::uint32_t WriteString(QmBinaryStream& kStream, const char* pcText);

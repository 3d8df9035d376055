#pragma once
// CAviFile: our own reader of AVI video files (RIFF "AVI "), enough to show single frames.
//
// [x] the main header, the first video stream's header (rate, scale, start, length) and
//     format (a bitmap header), frames "##db" and "##dc" of that stream in file order, also
//     inside "rec " lists
// [x] uncompressed frames of 8, 24 and 32 bits and run-length 8-bit frames
// [x] every chunk size, count and offset checked against the file; nesting bounded
// [ ] other codecs and audio: a frame that cannot be decoded is reported, not shown
//
// The whole file is held in memory (bounded), frames are decoded when asked for.

#include "chart/tagpages/dib.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pellam {

class CAviFile {
public:
    static constexpr std::size_t kMaxFileBytes = 256u * 1024 * 1024;

    bool Open(const std::string& path);
    bool OpenMemory(std::vector<unsigned char> bytes);
    bool IsOpen() const { return m_Open; }
    const std::string& Error() const { return m_Error; }

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    std::uint32_t Rate() const { return m_Rate; }
    std::uint32_t Scale() const { return m_Scale; }
    std::int64_t Start() const { return m_Start; }
    std::int64_t Length() const { return m_Length; }
    int FrameCount() const { return static_cast<int>(m_Frames.size()); }
    // The frame number shown at time t (seconds): trunc(rate * t / scale).
    long FrameAtTime(double t) const;
    // Decodes stream frame n (counted from the stream start); false when there is none or it
    // cannot be decoded.
    bool Frame(std::int64_t n, Dib& out) const;

private:
    bool parse();
    bool walk(std::size_t begin, std::size_t end, int depth, bool inMovi);

    std::vector<unsigned char> m_Bytes;
    bool m_Open = false;
    std::string m_Error;
    int m_Width = 0;
    int m_Height = 0;
    std::uint32_t m_Rate = 0;
    std::uint32_t m_Scale = 1;
    std::int64_t m_Start = 0;
    std::int64_t m_Length = 0;
    int m_Stream = -1;         // index of the first video stream
    int m_StreamsSeen = 0;
    bool m_PendingVideo = false;
    std::size_t m_FormatOffset = 0;
    std::size_t m_FormatSize = 0;
    struct Chunk {
        std::size_t offset;
        std::size_t size;
    };
    std::vector<Chunk> m_Frames;
};

} // namespace Pellam

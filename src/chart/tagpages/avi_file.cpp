/*
 * Indexes an AVI file held in memory in one pass, then decodes single frames on request.
 * OpenMemory resets the index and calls parse, which lets walk descend through the nested lists
 * and note the picture size, the first video stream's header, its format and its frame chunks. The
 * index holds offsets into m_Bytes, not copies, so bytes and index must be replaced together.
 * Frame passes the format and one chunk to DecodeDib.
 */
#include "chart/tagpages/avi_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pellam {

namespace {

std::uint32_t riff32(const unsigned char* p) {
    // Assembled byte by byte, lowest first, so neither the host's byte order nor the alignment of
    // p matters.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool is(const unsigned char* p, const char* fourcc) { return std::memcmp(p, fourcc, 4) == 0; }

constexpr int kMaxDepth = 8;

} // namespace

bool CAviFile::Open(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes, kMaxFileBytes)) {
        m_Error = "cannot read the file";
        // The bytes and index of an earlier file stay in place, but Frame refuses while this is
        // false.
        m_Open = false;
        return false;
    }
    return OpenMemory(std::move(bytes));
}

bool CAviFile::OpenMemory(std::vector<unsigned char> bytes) {
    m_Bytes = std::move(bytes);
    m_Frames.clear();
    m_Stream = -1;
    m_StreamsSeen = 0;
    m_PendingVideo = false;
    m_FormatSize = 0;
    m_Open = parse();
    return m_Open;
}

bool CAviFile::parse() {
    const unsigned char* b = m_Bytes.data();
    if (m_Bytes.size() < 12 || !is(b, "RIFF") || !is(b + 8, "AVI ")) {
        m_Error = "not an AVI file";
        return false;
    }
    // The declared size counts from byte 8. Taking the smaller end keeps the walk inside the bytes
    // held when a file is shorter than it claims.
    const std::size_t riffEnd = std::min<std::size_t>(m_Bytes.size(), 8 + static_cast<std::size_t>(riff32(b + 4)));
    if (!walk(12, riffEnd, 0, false)) {
        return false;
    }
    if (m_Stream < 0 || m_FormatSize == 0) {
        m_Error = "no video stream";
        return false;
    }
    if (m_Scale == 0 || m_Width <= 0 || m_Height <= 0) {
        m_Error = "bad stream header";
        return false;
    }
    // The picture (the control's size) and each frame's bitmap must be sizes the frames' data
    // could fill: a 10 KB file declaring 8192 x 8192 pixels is refused, not allocated.
    std::size_t largest = 0;
    for (const Chunk& c : m_Frames) {
        largest = std::max(largest, c.size);
    }
    // With no frames this is 0, so a picture of any size is refused below.
    const std::uint64_t fillable = kMostPixelsPerByte * largest;
    const unsigned char* format = b + m_FormatOffset;
    std::uint64_t formatPixels = 0;
    if (m_FormatSize >= 12 && riff32(format) == 12) {
        // The 12-byte header packs both sizes as 16-bit halves of one word: 0x00F00140 is 320 wide
        // and 240 high.
        formatPixels = static_cast<std::uint64_t>(riff32(format + 4) & 0xFFFF) * (riff32(format + 4) >> 16);
    } else if (m_FormatSize >= 12) {
        const auto fw = static_cast<std::int32_t>(riff32(format + 4));
        const auto fh = static_cast<std::int32_t>(riff32(format + 8));
        // Widened to 64 bits before negating, since the lowest 32-bit value has no positive
        // counterpart. A height of -240 counts as 240.
        formatPixels = static_cast<std::uint64_t>(fw < 0 ? -static_cast<std::int64_t>(fw) : fw) *
                       static_cast<std::uint64_t>(fh < 0 ? -static_cast<std::int64_t>(fh) : fh);
    }
    if (static_cast<std::uint64_t>(m_Width) * static_cast<std::uint64_t>(m_Height) > fillable ||
        formatPixels > fillable) {
        m_Error = "picture larger than its frames can fill";
        return false;
    }
    return true;
}

// Reads the chunks between pos and end, where end must not exceed the size of m_Bytes. inMovi
// passes down to nested lists, so frames in a list inside "movi" are found too.
bool CAviFile::walk(std::size_t pos, std::size_t end, int depth, bool inMovi) {
    if (depth > kMaxDepth) {
        m_Error = "lists nested too deeply";
        return false;
    }
    const unsigned char* b = m_Bytes.data();
    while (pos + 8 <= end) {
        const unsigned char* id = b + pos;
        const std::size_t size = riff32(b + pos + 4);
        const std::size_t body = pos + 8;
        // Compared by subtraction: the loop condition guarantees body <= end, whereas body + size
        // could wrap on a 32-bit size_t.
        if (size > end - body) {
            m_Error = "chunk runs past its list";
            return false;
        }
        if (is(id, "LIST")) {
            if (size < 4) {
                m_Error = "empty list";
                return false;
            }
            const bool movi = is(b + body, "movi");
            if (!walk(body + 4, body + size, depth + 1, inMovi || movi)) {
                return false;
            }
        } else if (is(id, "avih")) {
            if (size < 40) {
                m_Error = "short main header";
                return false;
            }
            m_Width = static_cast<int>(riff32(b + body + 32));
            m_Height = static_cast<int>(riff32(b + body + 36));
        } else if (is(id, "strh")) {
            if (size < 36) {
                m_Error = "short stream header";
                return false;
            }
            m_PendingVideo = false;
            // Later video streams leave m_PendingVideo false, so their "strf" cannot replace the
            // format already noted.
            if (is(b + body, "vids") && m_Stream < 0) {
                m_Stream = m_StreamsSeen;
                m_PendingVideo = true;
                m_Scale = riff32(b + body + 20);
                m_Rate = riff32(b + body + 24);
                m_Start = riff32(b + body + 28);
                m_Length = riff32(b + body + 32);
            }
            // Streams of other kinds count too, because frame ids use the overall stream number:
            // with audio first and video second, the frames are "01db" or "01dc".
            ++m_StreamsSeen;
        } else if (is(id, "strf")) {
            if (m_PendingVideo) {
                m_FormatOffset = body;
                m_FormatSize = size;
                m_PendingVideo = false;
            }
        } else if (inMovi && m_Stream >= 0 && id[0] >= '0' && id[0] <= '9' && id[1] >= '0' &&
                   id[1] <= '9' && (id[0] - '0') * 10 + (id[1] - '0') == m_Stream &&
                   (std::memcmp(id + 2, "db", 2) == 0 || std::memcmp(id + 2, "dc", 2) == 0)) {
            m_Frames.push_back({body, size});
        }
        // Chunks are padded to even length: a size of 5 moves on by 8 + 6 bytes.
        pos = body + size + (size & 1u);
    }
    return true;
}

long CAviFile::FrameAtTime(double t) const {
    if (m_Scale == 0) {
        return 0;
    }
    const double n = static_cast<double>(m_Rate) * t / static_cast<double>(m_Scale);
    // Bounds the value before the cast, as converting an out-of-range double is undefined; NaN
    // also lands here and gives the lower limit. Rate 30000, scale 1001 and t = 1 give 29.97, so
    // frame 29.
    if (!(n > -2e9 && n < 2e9)) {
        return n > 0 ? 2000000000L : -2000000000L;
    }
    return static_cast<long>(std::trunc(n));
}

bool CAviFile::Frame(std::int64_t n, Dib& out) const {
    if (!m_Open || n < 0 || n >= static_cast<std::int64_t>(m_Frames.size())) {
        return false;
    }
    const Chunk& c = m_Frames[static_cast<std::size_t>(n)];
    std::string error;
    return DecodeDib(m_Bytes.data() + m_FormatOffset, m_FormatSize, out, error,
                     m_Bytes.data() + c.offset, c.size);
}

} // namespace Pellam

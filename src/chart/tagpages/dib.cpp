/*
 * Turns bitmap bytes into top-first rows of 32-bit pixels. A file is read whole under a size
 * limit, its 14-byte file header is checked and skipped, and the rest goes to the decoder, which
 * also accepts frames whose pixel data lies apart from the header. The decoder validates header,
 * colour table and data length in that order before it allocates the picture, because each later
 * read relies on the earlier checks. Run-length data is first expanded to palette indices and then
 * coloured; other formats are converted row by row.
 */
#include "chart/tagpages/dib.h"

#include "platform/fs/regular_file.h"

#include <cstdio>
#include <cstring>

namespace Pellam {

namespace {

// Assembles little-endian bytes one at a time, so the pointer needs no alignment. Each byte is
// widened to unsigned before the shift, since a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// 67,108,864 pixels, the area of 8192 x 8192, which takes 256 MB at four bytes a pixel.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

// Expands 8-bit run-length data (compression 1) into palette indices, rows bottom first.
bool decodeRle8(const unsigned char* p, std::size_t n, int width, int height,
                std::vector<unsigned char>& out) {
    // Pixels that the data skips by a delta or an early end of line keep index 0.
    out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    int x = 0;
    int y = 0;
    std::size_t i = 0;
    // Commands come in byte pairs. Data that stops without an end-of-bitmap mark is accepted as
    // finished.
    while (i + 1 < n) {
        const unsigned count = p[i];
        const unsigned value = p[i + 1];
        i += 2;
        if (count > 0) {
            // A run is clipped at the right edge and does not wrap; only an end-of-line or delta
            // command moves to another row.
            for (unsigned k = 0; k < count && x < width && y < height; ++k) {
                out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x++)] =
                    static_cast<unsigned char>(value);
            }
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            if (i + 1 >= n) {
                return false;
            }
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {  // absolute run, padded to a word
            // Here value is 3 to 255 and counts literal indices. They must all be present,
            // although the padding byte after an odd run may be absent at the very end.
            if (i + value > n) {
                return false;
            }
            for (unsigned k = 0; k < value; ++k) {
                if (x < width && y < height) {
                    out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = p[i + k];
                }
                ++x;
            }
            // An odd run carries one extra byte: 3 indices advance i by 4, and 4 indices also by
            // 4.
            i += value + (value & 1u);
        }
    }
    return true;
}

} // namespace

bool DecodeDib(const unsigned char* data, std::size_t size, Dib& out, std::string& error,
               const unsigned char* pixelData, std::size_t pixelBytes) {
    if (size < 12) {
        error = "bitmap header missing";
        return false;
    }
    const std::uint32_t headerSize = u32(data);
    if (headerSize != 12 && headerSize < 40) {
        error = "unknown bitmap header size";
        return false;
    }
    // With this check passed, the fixed fields below, up to offset 35 in the long header, can be
    // read without further tests.
    if (headerSize > size) {
        error = "bitmap header runs past the data";
        return false;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t used = 0;
    if (headerSize == 12) {
        width = u16(data + 4);
        height = u16(data + 6);
        bits = u16(data + 10);
    } else {
        // Read as signed, so a negative height stays negative and is refused below instead of
        // turning into a huge positive number.
        width = static_cast<std::int32_t>(u32(data + 4));
        height = static_cast<std::int32_t>(u32(data + 8));
        bits = u16(data + 14);
        compression = u32(data + 16);
        used = u32(data + 32);
    }
    // The product is taken in 64 bits; two 32-bit sizes cannot overflow it.
    if (width <= 0 || height <= 0 || width * height > kMaxPixels) {
        error = "bitmap size out of range";
        return false;
    }
    if (used > 256) {
        error = "too many colours";
        return false;
    }
    std::uint32_t colours = used;
    // Zero colours used means the full table for the bit depth. At 24 and 32 bits it means no
    // table, but a nonzero count there still moves the start of the pixel data.
    if (colours == 0) {
        colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        error = "unsupported bit count";
        return false;
    }
    const bool rle = compression == 1;
    if ((compression != 0 && !rle) || (rle && bits != 8)) {
        error = "unsupported compression";
        return false;
    }
    // Core headers store three bytes per colour, the longer headers four, of which the last is
    // ignored.
    const std::size_t entry = headerSize == 12 ? 3 : 4;
    const std::size_t tableEnd = headerSize + colours * entry;
    if (tableEnd > size) {
        error = "colour table runs past the data";
        return false;
    }
    // From here on out is being changed, so after a false result its contents must not be used.
    out.palette.clear();
    for (std::uint32_t i = 0; i < colours; ++i) {
        const unsigned char* c = data + headerSize + i * entry;
        out.palette.push_back(static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[0]);
    }
    if (!pixelData) {
        pixelData = data + tableEnd;
        pixelBytes = size - tableEnd;
    }
    // A few hundred bytes of run-length data may declare 8192 x 8192 pixels: the size is held
    // to what the data can paint before a pixel is allocated.
    if (rle && static_cast<std::uint64_t>(width * height) > kMostPixelsPerByte * pixelBytes) {
        error = "bitmap larger than its run-length data can fill";
        return false;
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // Rows are checked against the data before the picture is allocated: a 120-byte file may
    // claim fifty million pixels.
    const std::size_t stride = ((w * bits + 31) / 32) * 4;
    // Rows are padded to four bytes: 10 pixels of 24 bits need 30 bytes and occupy 32.
    if (!rle && stride * h > pixelBytes) {
        error = "pixel rows run past the data";
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(w * h, 0);
    // An index beyond a short colour table gives black instead of reading past the palette.
    const auto colourAt = [&](unsigned index) {
        return index < out.palette.size() ? out.palette[index] : 0u;
    };
    if (rle) {
        std::vector<unsigned char> indices;
        if (!decodeRle8(pixelData, pixelBytes, out.width, out.height, indices)) {
            error = "damaged run-length data";
            return false;
        }
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                // Stored rows run bottom first: with h = 3, stored row 0 lands in picture row 2.
                out.pixels[(h - 1 - y) * w + x] = colourAt(indices[y * w + x]);
            }
        }
        return true;
    }
    for (std::size_t y = 0; y < h; ++y) {
        const unsigned char* row = pixelData + y * stride;
        std::uint32_t* dest = &out.pixels[(h - 1 - y) * w];
        for (std::size_t x = 0; x < w; ++x) {
            switch (bits) {
            // The leftmost pixel is the highest bit: x = 0 shifts by 7, x = 7 by 0.
            case 1: dest[x] = colourAt((row[x / 8] >> (7 - x % 8)) & 1u); break;
            // Even x takes the high half of the byte, odd x the low half; x = 3 reads the low half
            // of byte 1.
            case 4: dest[x] = colourAt((row[x / 2] >> (x % 2 ? 0 : 4)) & 15u); break;
            case 8: dest[x] = colourAt(row[x]); break;
            case 24: dest[x] = static_cast<std::uint32_t>(row[3 * x + 2]) << 16 | static_cast<std::uint32_t>(row[3 * x + 1]) << 8 | row[3 * x]; break;
            default: dest[x] = static_cast<std::uint32_t>(row[4 * x + 2]) << 16 | static_cast<std::uint32_t>(row[4 * x + 1]) << 8 | row[4 * x]; break;
            }
        }
    }
    return true;
}

bool DecodeBmpFile(const std::vector<unsigned char>& file, Dib& out, std::string& error) {
    if (file.size() < 14 || file[0] != 'B' || file[1] != 'M') {
        error = "not a bitmap file";
        return false;
    }
    // Only the "BM" mark of the file header is used. The pixel position comes from the header size
    // and colour table, not from the offset field stored in the file header.
    return DecodeDib(file.data() + 14, file.size() - 14, out, error);
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out, std::size_t maxBytes) {
    // Names come from pages: a device or FIFO is refused rather than read or waited for.
    return VykPlatform::readRegularFile(path, static_cast<long long>(maxBytes), out) == VykPlatform::RegularFileResult::kOk;
}

bool LoadBmpFile(const std::string& path, Dib& out, std::string& error) {
    std::vector<unsigned char> file;
    // A file over 256 MB gives the same "cannot read" as one that cannot be opened.
    if (!ReadWholeFile(path, file, 256u * 1024 * 1024)) {
        error = "cannot read";
        return false;
    }
    return DecodeBmpFile(file, out, error);
}

} // namespace Pellam

#pragma once
// Windows bitmaps (.BMP files and the frames of AVI videos) read into 32-bit pixels.
//
// [x] information headers of 40 or more bytes and 12-byte core headers
// [x] 1, 4 and 8 bits with a colour table, 24 and 32 bits; run-length 8-bit frames
// [x] every field checked against the data: header size 12 or at least 40, colours at most
//     256, width and height above 0, rows times height within the data, and a run-length
//     bitmap no larger than its data can fill (kMostPixelsPerByte)
// [ ] top-down (negative height) bitmaps: not shown, as before
// [ ] 16-bit and bit-field bitmaps, run-length 4-bit: refused
//
// Pixels are 0x00RRGGBB, rows top first.

#include <cstdint>
#include <string>
#include <vector>

namespace Pellam {

// No bitmap encoding read here describes more pixels with one byte: a run-length pair paints
// at most 255 pixels with two bytes, a 1-bit row 8 with one. A picture whose size needs more
// than this many pixels per byte of its data cannot be filled by it and is refused before
// anything is allocated for it.
inline constexpr std::uint64_t kMostPixelsPerByte = 128;

struct Dib {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;       // width * height, top row first
    std::vector<std::uint32_t> palette;      // the colour table, 0x00RRGGBB
};

// Decodes a bitmap that starts with its information or core header (no file header); the
// pixel data follows the colour table unless `pixels` points elsewhere (AVI frames).
bool DecodeDib(const unsigned char* data, std::size_t size, Dib& out, std::string& error,
               const unsigned char* pixels = nullptr, std::size_t pixelBytes = 0);
// A whole .BMP file in memory: the 14-byte file header ("BM"), then the bitmap.
bool DecodeBmpFile(const std::vector<unsigned char>& file, Dib& out, std::string& error);
// Reads a .BMP file by its Windows name.
bool LoadBmpFile(const std::string& path, Dib& out, std::string& error);

// Reads a whole file of at most maxBytes; false when it cannot be read or is larger.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out, std::size_t maxBytes);

} // namespace Pellam

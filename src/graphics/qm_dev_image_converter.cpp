/*
 * Finds and decodes image files by name and builds mipmap chains for textures that lack them.
 * Reading tries the TGA form and then the given name; for each name, readOneName gathers the
 * numbered level files, readChain joins them into one pixel data, and readFile decodes a single
 * file with the first reader that manages it. Converting is a separate path: Convert decompresses
 * the source where needed, has generateMipmapChain filter the levels, and hands the result to the
 * engine's converter. New pixel data are returned without a reference, so the receiver must take
 * one.
 */
#include "graphics/qm_dev_image_converter.h"

#include <cstring>

#include "files/file.h"
#include "files/file_subsystem.h"
#include "graphics/content_name.h"
#include "graphics/qm_game_file.h"
#include "engine/render/qm_pixel_conversion.h"

namespace VykQm {

namespace {

// The result keeps its dot. A dot in a folder name does not count: "data.v2/car" gives "", while
// "data.v2/car.bmp" gives ".bmp".
std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return name.substr(dot);
}

std::string withoutExtension(const std::string& name) {
    return name.substr(0, name.size() - extensionOf(name).size());
}

// The file through the file layer; null when it is not there.
VykFile::File* openGameFile(const std::string& name) {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    return files != nullptr && isContentNameSafe(name) ? files->openFile(name, false) : nullptr;
}

// Tests by getting the file and giving it back; without the release each test would leave a file
// held.
bool gameFileExists(const std::string& name) {
    VykFile::File* file = openGameFile(name);
    if (file == nullptr)
        return false;
    file->release();
    return true;
}

// n & (n - 1) clears the lowest set bit, so one bit alone leaves 0: 512 & 511 is 0, but 600 & 599
// is 592. Zero is ruled out first, as it would pass the test too.
bool isPowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Halvings of a power-of-two size while it exceeds the limit.
std::uint32_t halvingsAbove(std::uint32_t size, std::uint32_t limit) {
    // From 256 with a limit of 16 the size goes 128, 64, 32, 16, which gives 4; a size at or below
    // the limit gives 0.
    std::uint32_t n = 0;
    for (; size > limit; size >>= 1)
        ++n;
    return n;
}
} // namespace

std::string mipLevelName(const std::string& name, int level) {
    return withoutExtension(name) + "_mip" + std::to_string(level) + extensionOf(name);
}

std::string tgaName(const std::string& name) { return withoutExtension(name) + ".tga"; }

QmDevImageConverter::QmDevImageConverter() {
    // The order here is the order in which readers are tried when more than one accepts an
    // extension.
    _readers.push_back(std::make_unique<QmTgaFileReader>());
    _readers.push_back(std::make_unique<QmSgiFileReader>());
    _readers.push_back(std::make_unique<QmDdsFileReader>());
    _readers.push_back(std::make_unique<QmBmpFileReader>());
    _readers.push_back(std::make_unique<QmSceneImageReader>());
}

QmDevImageConverter::~QmDevImageConverter() = default;

bool QmDevImageConverter::ReadImageHeader(const char* fileName, std::uint32_t& width, std::uint32_t& height,
                                          QmPixelFormat& format, bool& mipmapped) {
    if (fileName == nullptr)
        return false;
    for (const std::string& name : {tgaName(fileName), std::string(fileName)}) {
        const std::string extension = extensionOf(name);
        for (const auto& reader : _readers) {
            if (!reader->AcceptsExtension(extension.c_str()))
                continue;
            // Opened anew for each reader, so a reader starts on a fresh file even after another
            // has read part of it and failed.
            VykFile::File* file = openGameFile(name);
            // A missing file ends the readers for this name, and the loop goes on to the next
            // name.
            if (file == nullptr)
                break;
            QmFile stream(file);
            if (stream.IsGood() && reader->ReadInfo(stream, width, height, format, mipmapped))
                return true;
        }
    }
    return false;
}

QmPixelData* QmDevImageConverter::ReadImagePixels(const char* fileName, QmPixelData* reusable) {
    if (fileName == nullptr)
        return nullptr;
    // A TGA that exists but cannot be read counts as absent: the name itself comes next.
    if (QmPixelData* pixels = readOneName(tgaName(fileName), reusable))
        return pixels;
    return readOneName(fileName, reusable);
}

// Decodes the whole image rather than its header, so a file cut short in its pixels is noticed. If
// car.tga is cut but car.bmp reads, the answer is ""; if neither reads and both exist, it is
// "car.tga".
std::string QmDevImageConverter::unreadableFile(const char* fileName) {
    if (fileName == nullptr)
        return std::string();
    if (QmPixelData* pixels = ReadImagePixels(fileName, nullptr)) {
        // The new data carry no reference; taking one here frees them when the scope ends.
        QmRef<QmPixelData> release = pixels;
        return std::string();
    }
    for (const std::string& name : {tgaName(fileName), std::string(fileName)})
        if (gameFileExists(name))
            return name;
    return std::string();
}

QmPixelData* QmDevImageConverter::readOneName(const std::string& name, QmPixelData* reusable) {
    if (!_buildingChain) {
        std::vector<std::string> names = {name};
        // The list's size is the number of the next level: with car.tga alone it is 1, so
        // car_mip1.tga is looked for. The first gap ends the search, so car_mip3.tga is not found
        // without car_mip2.tga.
        while (gameFileExists(mipLevelName(name, static_cast<int>(names.size()))))
            names.push_back(mipLevelName(name, static_cast<int>(names.size())));
        if (names.size() >= 2) {
            _buildingChain = true;
            QmPixelData* chain = readChain(names);
            _buildingChain = false;
            // If the level files do not fit together, the base file is read alone below.
            if (chain != nullptr)
                return chain;
        }
    }
    return readFile(name, reusable);
}

// A file that cannot be opened gives null at once; a reader that fails gives way to the next one
// that accepts the extension.
QmPixelData* QmDevImageConverter::readFile(const std::string& name, QmPixelData* reusable) {
    const std::string extension = extensionOf(name);
    for (const auto& reader : _readers) {
        if (!reader->AcceptsExtension(extension.c_str()))
            continue;
        VykFile::File* file = openGameFile(name);
        if (file == nullptr)
            return nullptr;
        QmFile stream(file);
        if (!stream.IsGood())
            return nullptr;
        if (QmPixelData* pixels = reader->ReadPixels(stream, reusable))
            return pixels;
    }
    return nullptr;
}

QmPixelData* QmDevImageConverter::readChain(const std::vector<std::string>& names) {
    // New pixel data come with no reference yet: owned here until handed out.
    std::unique_ptr<QmPixelData> first(readFile(names[0], nullptr));
    // The base file must hold a single uncompressed level, since the other levels come from their
    // own files.
    if (!first || first->GetNumMipmapLevels() != 1 || first->GetPixelFormat().IsCompressed())
        return nullptr;
    const auto levels = static_cast<std::uint32_t>(names.size());
    auto chain = std::make_unique<QmPixelData>(first->GetWidth(), first->GetHeight(), first->GetPixelFormat(), levels);
    if (chain->GetNumMipmapLevels() != levels)
        return nullptr;  // more files than the size has levels
    chain->SetPalette(first->GetPalette());
    for (std::uint32_t level = 0; level < levels; ++level) {
        std::unique_ptr<QmPixelData> read;
        if (level > 0)
            read.reset(readFile(names[level], nullptr));
        // For a 256 x 128 base, level 1 must be 128 x 64 and level 2 must be 64 x 32. The equal
        // byte sizes also keep the copy below within the chain's level.
        const QmPixelData* part = level == 0 ? first.get() : read.get();
        // Every level must have exactly the size and format the chain expects.
        if (part == nullptr || part->GetPixelFormat() != chain->GetPixelFormat() ||
            part->GetWidth() != chain->GetWidth(level) || part->GetHeight() != chain->GetHeight(level) ||
            part->GetSizeInBytes(0) != chain->GetSizeInBytes(level))
            return nullptr;
        std::memcpy(chain->GetPixels() + chain->GetLevelOffset(level), part->GetPixels(), part->GetSizeInBytes(0));
    }
    return chain.release();
}

QmPixelData* QmDevImageConverter::Convert(QmPixelData* source, const QmPixelFormat& format, QmPixelData* reusable,
                                          bool mipmaps) {
    const int kind = format.GetKind();
    const bool chainable = kind == QmPixelFormat::KIND_RGB || kind == QmPixelFormat::KIND_RGBA ||
                           kind == QmPixelFormat::KIND_BUMP || kind == QmPixelFormat::KIND_BUMP_LUMA;
    // These cases need no chain from here: no source, no mipmaps wanted, a target kind outside the
    // four above, or a source that already has further levels.
    if (source == nullptr || !mipmaps || !chainable || source->GetNumMipmapLevels() >= 2)
        return ::QmDevImageConverter::Convert(source, format, reusable, mipmaps);
    // A compressed source of another kind is decompressed before its chain is built.
    QmRef<QmPixelData> decoded;
    // A raw pointer to either the source or the decompressed copy; decoded holds the copy until
    // the conversion is done.
    const QmPixelData* level0 = source;
    if (source->GetPixelFormat().IsCompressed() && source->GetPixelFormat().GetKind() != kind) {
        decoded = DecodeDxt(*source);
        if (!decoded)
            return nullptr;
        level0 = decoded;
    }
    QmRef<QmPixelData> chain = generateMipmapChain(*level0);
    // With a chain the engine finds its levels and builds none of its own; a size that gives no
    // chain keeps its single level. The engine answers new data or the reusable one, never one
    // of the temporaries held here.
    if (chain)
        return ::QmDevImageConverter::Convert(chain, format, reusable, true);
    return ::QmDevImageConverter::Convert(decoded ? decoded.Get() : source, format, reusable, false);
}

QmPixelData* generateMipmapChain(const QmPixelData& source) {
    // Palettes are expanded: RGB, or RGBA when the palette carries alpha.
    if (source.GetPixelFormat() == QmPixelFormat::INDEXED_8 || source.GetPixelFormat() == QmPixelFormat::INDEXED_ALPHA_8) {
        const QmPixelFormat& working = source.GetPixelFormat() == QmPixelFormat::INDEXED_8 ? QmPixelFormat::COLOR_24
                                                                                          : QmPixelFormat::COLOR_ALPHA_32;
        // A local on the stack: the recursive call copies its pixels into the chain, so nothing
        // returned points into it. The expanded format is not palettised, so the recursion goes
        // one step deep.
        QmPixelData expanded(source.GetWidth(), source.GetHeight(), working, 1);
        if (!QmPixelConversion::ConvertLevels(expanded, source, 0))
            return nullptr;
        return generateMipmapChain(expanded);
    }
    const int kind = source.GetPixelFormat().GetKind();
    const std::uint32_t stride = source.GetPixelStride();
    // The filter below averages single bytes, so each channel must be exactly one byte; in a
    // packed 16-bit pixel it would mix channels.
    if (!((kind == QmPixelFormat::KIND_RGB && stride == 3) || (kind == QmPixelFormat::KIND_RGBA && stride == 4)))
        return nullptr;
    const std::uint32_t width = source.GetWidth(), height = source.GetHeight();
    std::uint32_t n = 0, drop = 0;
    if (isPowerOfTwo(width) && isPowerOfTwo(height)) {
        // The longer side decides the count, and the shorter one may fall below 16: 512 x 32 gives
        // n = 5 and the levels 512 x 32, 256 x 16, 128 x 8, 64 x 4, 32 x 2 and 16 x 1.
        n = std::max(halvingsAbove(width, QmDevImageConverter::kSmallestLevel),
                     halvingsAbove(height, QmDevImageConverter::kSmallestLevel));
        // Counts the levels too large to keep: 4096 x 1024 gives n = 8 and drop = 2, so the result
        // starts at 1024 x 256 and has 8 + 1 - 2 = 7 levels.
        drop = std::max(halvingsAbove(width, QmDevImageConverter::kLargestTexture),
                        halvingsAbove(height, QmDevImageConverter::kLargestTexture));
    }
    // Zero when a side is not a power of two or when neither side exceeds 16.
    if (n == 0)
        return nullptr;
    auto full = std::make_unique<QmPixelData>(width, height, source.GetPixelFormat(), n + 1);
    if (full->GetNumMipmapLevels() != n + 1)
        return nullptr;
    std::memcpy(full->GetPixels(), source.GetPixels(), full->GetSizeInBytes(0));
    // Works from the level just finished, so levels must be built in rising order.
    for (std::uint32_t level = 1; level <= n; ++level) {
        const std::uint32_t pw = full->GetWidth(level - 1), ph = full->GetHeight(level - 1);
        const std::uint32_t w = full->GetWidth(level), h = full->GetHeight(level);
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                unsigned char* out = full->PixelAddress(x, y, level);
                for (std::uint32_t c = 0; c < stride; ++c) {
                    // With a side of 1 there is no second row or column to read, so two pixels are
                    // averaged instead of four.
                    if (pw == 1 || ph == 1) {
                        // A line: pairs along its length.
                        const std::uint32_t ax = pw == 1 ? 0 : 2 * x, ay = pw == 1 ? 2 * y : 0;
                        const std::uint32_t bx = pw == 1 ? 0 : 2 * x + 1, by = pw == 1 ? 2 * y + 1 : 0;
                        out[c] = static_cast<unsigned char>(
                            (full->PixelAddress(ax, ay, level - 1)[c] + full->PixelAddress(bx, by, level - 1)[c]) >> 1);
                    } else {
                        // Four bytes add up to at most 1020, so the sum is kept in an unsigned and
                        // narrowed after the shift. The shift rounds down: 10, 10, 10 and 11 add
                        // up to 41 and give 10.
                        const unsigned sum = full->PixelAddress(2 * x, 2 * y, level - 1)[c] +
                                             full->PixelAddress(2 * x + 1, 2 * y, level - 1)[c] +
                                             full->PixelAddress(2 * x, 2 * y + 1, level - 1)[c] +
                                             full->PixelAddress(2 * x + 1, 2 * y + 1, level - 1)[c];
                        out[c] = static_cast<unsigned char>(sum >> 2);
                    }
                }
            }
        }
    }
    if (drop == 0)
        return full.release();
    // The levels lie one after another, so everything from level drop to the end is copied as one
    // block. The oversized levels were still needed to filter the first one kept.
    auto top = std::make_unique<QmPixelData>(full->GetWidth(drop), full->GetHeight(drop), full->GetPixelFormat(), n + 1 - drop);
    std::memcpy(top->GetPixels(), full->GetPixels() + full->GetLevelOffset(drop), top->GetTotalSizeInBytes());
    return top.release();
}

} // namespace VykQm

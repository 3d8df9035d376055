#pragma once
// VykQm::QmDevImageConverter: the game's image converter, installed as the engine's at start-up;
// a subclass of the engine's full converter ::QmDevImageConverter (the system names both so).
// It keeps the engine's full converter for format choice and conversion, so a texture with alpha
// finds a device format with alpha. Every image is opened through the game's file layer (search roots and data.zip). A TGA form
// of a name is preferred ("car.bmp" reads "car.tga" when that exists); files whose names carry
// "_mip" and a level number (car_mip1.tga, car_mip2.tga, ...) give a texture's further levels,
// each of exactly half the size of the one before. generateMipmapChain builds a chain for a
// texture that asks for mipmaps and has none (levels 1024 down to 16 pixels).
//
// Failures are answered as false or null, as the engine expects; nothing throws.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/qm_dev_image_converter.h"
#include "engine/render/qm_image_converter.h"
#include "engine/render/qm_image_readers.h"

namespace VykQm {

class QmDevImageConverter : public ::QmDevImageConverter {
public:
    static constexpr std::uint32_t kSmallestLevel = 16;   // pixels
    static constexpr std::uint32_t kLargestTexture = 1024;  // pixels

    QmDevImageConverter();
    ~QmDevImageConverter() override;

    QmPixelData* LoadImage(const char* fileName, QmPixelData* reusable) override { return ReadImagePixels(fileName, reusable); }
    // The engine's conversion, but a texture that asks for mipmaps and has one level gets the
    // chain of generateMipmapChain (at most 1024 pixels, down to 16) instead of the engine's own
    // full chain, which would keep a 2048-pixel top level and go on down to 1 pixel.
    QmPixelData* Convert(QmPixelData* source, const QmPixelFormat& format, QmPixelData* reusable,
                         bool mipmaps) override;
    // Header information of the image (TGA form first); false when no reader reads it.
    bool ReadImageHeader(const char* fileName, std::uint32_t& width, std::uint32_t& height, QmPixelFormat& format,
                         bool& mipmapped);
    // The image (TGA form first, then the name), with its "_mip" level files; null on failure.
    QmPixelData* ReadImagePixels(const char* fileName, QmPixelData* reusable);
    // The name of the file that stands for the image but cannot be read (its TGA form first):
    // a header that claims more pixels than the file holds, a cut or foreign file. "" when the
    // image reads, and when no file of either name exists.
    std::string unreadableFile(const char* fileName);

private:
    QmPixelData* readOneName(const std::string& name, QmPixelData* reusable);
    QmPixelData* readFile(const std::string& name, QmPixelData* reusable);
    // One pixel data from a list of level files; null unless every level has the expected size.
    QmPixelData* readChain(const std::vector<std::string>& names);

    std::vector<std::unique_ptr<QmImageFileReader>> _readers;
    bool _buildingChain = false;
};

// The chain of a 24-bit RGB or 32-bit RGBA source (a palettised one is expanded to RGB, or RGBA
// when its palette has alpha) by 2 x 2 box filtering, levels from at most 1024 down to 16 pixels;
// null when the source gives none (a side that is not a power of two, a side of 16 or less,
// another format).
QmPixelData* generateMipmapChain(const QmPixelData& source);

// "name" with "_mip<level>" before its extension.
std::string mipLevelName(const std::string& name, int level);
// "name" with its extension replaced by "tga" (added when there is none).
std::string tgaName(const std::string& name);

} // namespace VykQm

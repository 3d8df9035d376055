// libFuzzer target for the five image readers (scene-file pixel data, TGA, SGI, DDS, BMP). The
// first byte picks the reader; the rest is the file. Any bytes must read or be refused, never
// crash, overrun or leak; an image read must also convert (DXT decoded, mip-maps built, a bump
// map derived) without reading outside its levels. A file too short for the image its header
// claims is refused, so a few bytes never cost the memory of a large image.

#include <cstddef>
#include <cstdint>

#include "engine/render/qm_dev_image_converter.h"
#include "engine/render/qm_image_readers.h"
#include "engine/scene/qm_mem_stream.h"

namespace {
// Images up to 256x256 go through every conversion. Larger ones, up to 1024x1024 (16 MB of
// pixels at most, well inside the run's memory cap), go through the one conversion the first
// byte picks, so the paths of large images are reached without slowing every run.
constexpr std::uint32_t MAX_ALL_CONVERSIONS_PIXELS = 256 * 256;
constexpr std::uint32_t MAX_CONVERTED_PIXELS = 1024 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize) {
    if (uiSize < 1 || uiSize > (1u << 22)) return 0;
    QmSceneImageReader kScene;
    QmTgaFileReader kTga;
    QmSgiFileReader kSgi;
    QmDdsFileReader kDds;
    QmBmpFileReader kBmp;
    QmImageFileReader* apkReaders[] = {&kScene, &kTga, &kSgi, &kDds, &kBmp};
    QmImageFileReader& kReader = *apkReaders[pucData[0] % 5];
    const std::uint32_t uiBytes = static_cast<std::uint32_t>(uiSize - 1);

    {
        QmMemStream kStream(pucData + 1, uiBytes);
        std::uint32_t uiWidth = 0, uiHeight = 0;
        QmPixelFormat kFormat;
        bool bMipmapped = false;
        kReader.ReadInfo(kStream, uiWidth, uiHeight, kFormat, bMipmapped);
    }
    QmMemStream kStream(pucData + 1, uiBytes);
    QmRef<QmPixelData> spImage = kReader.ReadPixels(kStream, nullptr);
    if (!spImage || std::uint64_t(spImage->GetWidth()) * spImage->GetHeight() > MAX_CONVERTED_PIXELS) return 0;

    QmDevImageConverter kConverter;
    const QmPixelFormat* apkFormats[] = {&QmPixelFormat::COLOR_ALPHA_32, &QmDevImageConverter::RGB565,
                                         &QmPixelFormat::BUMP_LUMA_32, &QmPixelFormat::INDEXED_8};
    const bool bAll = std::uint64_t(spImage->GetWidth()) * spImage->GetHeight() <= MAX_ALL_CONVERSIONS_PIXELS;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!bAll && i != std::size_t(pucData[0] / 10) % 4) continue;
        QmRef<QmPixelData> spOut = kConverter.Convert(spImage, *apkFormats[i], nullptr, (pucData[0] / 5) & 1);
    }
    return 0;
}

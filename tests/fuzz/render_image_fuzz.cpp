// libFuzzer target for the five image readers (scene-file pixel data, TGA, SGI, DDS, BMP). The
// first byte picks the reader; the rest is the file. Any bytes must read or be refused, never
// crash, overrun or leak; an image read must also convert (DXT decoded, mip-maps built, a bump
// map derived) without reading outside its levels.

#include <cstddef>
#include <cstdint>

#include "engine/render/qm_dev_image_converter.h"
#include "engine/render/qm_image_readers.h"
#include "engine/scene/qm_mem_stream.h"

namespace {
// Conversions of large images add time but no new paths.
constexpr std::uint32_t MAX_CONVERTED_PIXELS = 256 * 256;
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
    for (const QmPixelFormat* pkFormat : {&QmPixelFormat::COLOR_ALPHA_32, &QmDevImageConverter::RGB565,
                                          &QmPixelFormat::BUMP_LUMA_32, &QmPixelFormat::INDEXED_8}) {
        QmRef<QmPixelData> spOut = kConverter.Convert(spImage, *pkFormat, nullptr, (pucData[0] / 5) & 1);
    }
    return 0;
}

#pragma once
// QmDevImageConverter: the full image converter. It owns the image readers (asked in the order
// .qmf, TGA, SGI, DDS, BMP), converts between palette, colour and bump formats, decompresses DXT
// images, builds mip-map chains and derives bump maps (the routines live in
// qm_pixel_conversion.h). The game installs its own subclass, which replaces QueryImage,
// LoadImage and Convert and keeps the rest.
//
// Every failure is a false or null result. Pixel data answered is new (count 0) or the
// reusable one offered; temporaries made on the way are released.

#include <memory>
#include <vector>

#include "engine/render/qm_image_converter.h"
#include "engine/render/qm_texture.h"

class QmDevImageConverter : public QmImageConverter {
public:
    QmDevImageConverter();
    ~QmDevImageConverter() override;

    bool QueryImage(const char* pcFileName, QmPixelFormat& kFormat, bool& bMipmapped, std::uint32_t& uiWidth,
                    std::uint32_t& uiHeight) override;
    QmPixelData* LoadImage(const char* pcFileName, QmPixelData* pkReusable) override;
    bool CanConvert(const QmPixelFormat& kSource, const QmPixelFormat& kDest) override;
    QmPixelData* Convert(QmPixelData* pkSource, const QmPixelFormat& kFormat, QmPixelData* pkReusable,
                         bool bGenerateMipmaps) override;
    // One level (uiLevel) or all (ALL_LEVELS) of the source into the destination.
    virtual bool ConvertLevels(QmPixelData& kDest, const QmPixelData& kSource, std::uint32_t uiLevel);
    virtual const QmPixelFormat* FindDestinationFormatA(const QmTexture::FormatPrefs& kPrefs, bool bWantAlpha);
    virtual const QmPixelFormat* FindDestinationFormatB(const QmTexture::FormatPrefs& kPrefs, bool bWantAlpha);
    virtual const QmPixelFormat* FindDestinationFormatC(const QmTexture::FormatPrefs& kPrefs, bool bWantAlpha);

    static constexpr std::uint32_t ALL_LEVELS = 0xFFFFFFFFu;

    // Choice 0 answers the pixel data; 1, 2, 3 convert it into the format A, B or C finds.
    QmPixelData* ConvertByChoice(int iChoice, const QmTexture::FormatPrefs& kPrefs, QmPixelData* pkPixelData);
    // One pixel data whose level i is read from file i of the null-terminated list (0 levels:
    // the full chain, returned without reading more).
    QmPixelData* AssembleLevelsFromFiles(const char* const* ppcFileNames, std::uint32_t uiLevels);
    // Multiplies every alpha by uiAlpha / 255 (truncating); false for formats without alpha.
    bool MultiplyAlpha(QmPixelData& kPixelData, std::uint8_t ucAlpha);
    // A KIND_RGB_PLANAR image of the red, green and blue planes, each channel × fScale / 255.
    QmPixelData* SplitColorPlanes(QmPixelData* pkPixelData, float fScale);

    static QmPixelData* DeriveBumpMap(const QmPixelData& kSource, const QmPixelFormat& kDest);
    static QmPixelData* BuildMipChain(QmPixelData& kSource, QmPixelData* pkReusable);
    static QmPixelData* DecodeDxt(const QmPixelData& kSource);

    static const QmPixelFormat XBGR1555;
    static const QmPixelFormat ABGR1555;
    static const QmPixelFormat RGB565;
    static const QmPixelFormat ARGB1555;
    static const QmPixelFormat ARGB4444;
    static const QmPixelFormat XRGB8888;
    static const QmPixelFormat ARGB8888;
    static const QmPixelFormat RGB565_B;
    static const QmPixelFormat ARGB4444_B;

private:
    // Asked in list order.
    std::vector<std::unique_ptr<QmImageFileReader>> m_kReaders;
    std::vector<QmImageFileReader*> m_kReaderOrder;
};

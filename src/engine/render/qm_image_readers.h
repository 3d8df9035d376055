#pragma once
// Image readers: each turns one kind of image file into a QmPixelData. The image converter owns
// them, picks one by the file's extension and hands it a binary stream at the start of the file.
//
// Files are outside input. Every reader checks the sizes, offsets, colour-map indices, runs and
// counts it reads, refuses what it cannot represent, and answers null (ReadPixels) or false
// (ReadInfo) for a bad file without reading or writing outside its buffers. Images are limited
// to MAX_IMAGE_SIDE pixels a side. A short file is read as far as the stream delivers (the rest
// of a new image stays zero).
//
// ReadPixels fills and answers the offered pixel data when it already has the image's level-0
// size and format (and, for DDS, level count); otherwise it answers a new one (count 0).

#include <cstdint>
#include <vector>

#include "engine/render/qm_pixel_data.h"
#include "engine/scene/qm_binary_stream.h"

class QmStream;

class QmImageFileReader {
public:
    static constexpr std::uint32_t MAX_IMAGE_SIDE = 4096;  // pixels

    QmImageFileReader() = default;
    virtual ~QmImageFileReader() = default;
    QmImageFileReader(const QmImageFileReader&) = delete;
    QmImageFileReader& operator=(const QmImageFileReader&) = delete;

    // The extension with its dot, any letter case.
    virtual bool AcceptsExtension(const char* pcExtension) const = 0;
    virtual QmPixelData* ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) = 0;
    virtual bool ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight,
                          QmPixelFormat& kFormat, bool& bMipmapped) = 0;
};

// Pixel data stored as the only object of a scene file.
class QmSceneImageReader : public QmImageFileReader {
public:
    QmSceneImageReader();
    ~QmSceneImageReader() override;
    bool AcceptsExtension(const char* pcExtension) const override;
    QmPixelData* ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) override;
    bool ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight, QmPixelFormat& kFormat,
                  bool& bMipmapped) override;

private:
    QmStream* m_pkStream;
};

class QmTgaFileReader : public QmImageFileReader {
public:
    static constexpr std::uint32_t MAX_COLOR_MAP = 16382;  // first index + entries

    bool AcceptsExtension(const char* pcExtension) const override;
    QmPixelData* ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) override;
    bool ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight, QmPixelFormat& kFormat,
                  bool& bMipmapped) override;

private:
    bool ReadColorMap(QmBinaryStream& kStream);
    // Converts one file pixel into the output; false for an index outside the colour map.
    bool ConvertPixel(const std::uint8_t* pucIn, std::uint8_t* pucOut) const;
    bool ReadRow(QmBinaryStream& kStream, std::uint8_t* pucOut);

    // Header of the last file.
    std::uint8_t m_ucIdLength = 0;
    std::uint8_t m_ucColorMapType = 0;
    std::uint8_t m_ucImageType = 0;
    std::uint16_t m_usFirstEntry = 0;
    std::uint16_t m_usMapLength = 0;
    std::uint8_t m_ucMapEntryBits = 0;
    std::uint16_t m_usWidth = 0;
    std::uint16_t m_usHeight = 0;
    std::uint8_t m_ucPixelBits = 0;
    std::uint8_t m_ucDescriptor = 0;
    // Derived.
    std::uint32_t m_uiFileBytesPerPixel = 0;
    bool m_bColorMapped = false;
    bool m_bRunLength = false;
    bool m_bBottomUp = false;
    bool m_bAlpha = false;
    QmPixelFormat m_kFormat;
    // Colour map entries: red, green, blue, alpha.
    std::vector<std::uint8_t> m_kColorMap;
    std::vector<std::uint8_t> m_kLine;
    // Run-length state, carried from row to row.
    std::uint32_t m_uiPacketLeft = 0;
    bool m_bPacketIsRun = false;
    std::uint8_t m_aucRunValue[4] = {};
};

class QmSgiFileReader : public QmImageFileReader {
public:
    bool AcceptsExtension(const char* pcExtension) const override;
    QmPixelData* ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) override;
    bool ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight, QmPixelFormat& kFormat,
                  bool& bMipmapped) override;

private:
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    std::uint32_t m_uiChannels = 0;
    std::uint32_t m_uiBytesPerChannel = 1;
    bool m_bRunLength = false;
    QmPixelFormat m_kFormat;
};

class QmDdsFileReader : public QmImageFileReader {
public:
    bool AcceptsExtension(const char* pcExtension) const override;
    QmPixelData* ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) override;
    bool ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight, QmPixelFormat& kFormat,
                  bool& bMipmapped) override;

private:
    std::uint32_t m_uiHeight = 0;
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiLevels = 1;
    QmPixelFormat m_kFormat;
};

class QmBmpFileReader : public QmImageFileReader {
public:
    static constexpr std::uint32_t MAX_COLORS = 256;

    bool AcceptsExtension(const char* pcExtension) const override;
    QmPixelData* ReadPixels(QmBinaryStream& kStream, QmPixelData* pkReusable) override;
    bool ReadInfo(QmBinaryStream& kStream, std::uint32_t& uiWidth, std::uint32_t& uiHeight, QmPixelFormat& kFormat,
                  bool& bMipmapped) override;

private:
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    std::uint32_t m_uiBitCount = 0;
    std::uint32_t m_uiColorsUsed = 0;
    std::uint32_t m_uiBitsOffset = 0;
    std::uint32_t m_uiExtraInfoBytes = 0;  // info header beyond 40 bytes
    bool m_bBottomUp = true;
    QmPixelFormat m_kFormat;
};

#pragma once
// QmDX8PixelFormat: an engine pixel format together with the Direct3D format it stands for and
// the index of the renderer's format-table entry it came from. Also the names and bit depths of
// Direct3D formats (diagnostics, display-device lists) and the two rules by which the renderer
// picks a device format for a texture.

#include <cstdint>
#include <functional>

#include "engine/render/qm_pixel_format.h"
#include "engine/render/qm_texture.h"

class QmDX8PixelFormat {
public:
    static constexpr std::uint32_t TABLE_SIZE = 14;

    // The engine's default (palettized, 8 bits), index 0, Direct3D format 0.
    QmDX8PixelFormat() = default;
    QmDX8PixelFormat(const QmPixelFormat& kFormat, std::uint32_t uiIndex);

    void SetFromD3DFormat(std::uint32_t uiD3DFormat);
    // The Direct3D format for the engine format; 0 when there is none.
    std::uint32_t GetD3DFormat() const;

    const QmPixelFormat& GetFormat() const { return m_kFormat; }
    QmPixelFormat* GetFormatPtr() { return &m_kFormat; }
    std::uint32_t GetIndex() const { return m_uiIndex; }
    std::uint32_t GetStoredD3DFormat() const { return m_uiD3DFormat; }

    // "D3DFMT_..." for a known format, "D3DFMT_UNKNOWN" for 0, "UNKNOWN" otherwise.
    static const char* GetFormatName(std::uint32_t uiD3DFormat);
    // Bits per pixel; 0 for unknown and four-character-code formats, -1 for unlisted values.
    static int GetFormatBitDepth(std::uint32_t uiD3DFormat);

    // The engine format of a format-table entry (entries 6 and 7 have none: false).
    static bool TableEntryFormat(std::uint32_t uiIndex, QmPixelFormat& kFormat);

private:
    QmPixelFormat m_kFormat;
    std::uint32_t m_uiIndex = 0;
    std::uint32_t m_uiD3DFormat = 0;
};

// A renderer format table: one format per entry, null where the device refuses it.
using QmDX8FormatTable = QmDX8PixelFormat* const[QmDX8PixelFormat::TABLE_SIZE];

namespace QmDX8FormatChoice {
// The best entry for a texture's preferences alone (layout and alpha format), or null.
QmDX8PixelFormat* ChooseTextureFormat(const QmTexture::FormatPrefs& kPrefs, QmDX8FormatTable& apkTable);

// Whether the image converter can turn pixels of the source format into the destination format.
using CanConvertFn = std::function<bool(const QmPixelFormat& kDest, const QmPixelFormat& kSource)>;

// The first entry the source pixels can be converted into, by the source's kind and the
// preferences, or null.
QmDX8PixelFormat* ChooseSourceTextureFormat(const QmPixelFormat& kSource, const QmTexture::FormatPrefs& kPrefs,
                                            QmDX8FormatTable& apkTable, const CanConvertFn& kCanConvert);
}  // namespace QmDX8FormatChoice

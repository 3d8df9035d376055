#pragma once
// QmPixelData: the pixels of an image with its whole chain of mip-map levels in one buffer,
// its pixel format and (for indexed images) its palette. The revision changes whenever code
// changes the pixels of an uploaded image.

#include <cstdint>

#include "engine/render/qm_palette.h"
#include "engine/render/qm_pixel_format.h"
#include "engine/scene/qm_object.h"

class QmPixelData : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Empty, INDEXED_8, no levels.
    QmPixelData();
    // Levels 0 asks for the full chain (one level when a side is not a power of two).
    QmPixelData(std::uint32_t uiWidth, std::uint32_t uiHeight, const QmPixelFormat& kFormat,
                std::uint32_t uiLevels = 0);
    QmPixelData(const QmPixelData& kOther);
    ~QmPixelData() override;

    QmPixelData& operator=(const QmPixelData&) = delete;

    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    // Address of pixel (x, y) of a level; null for the compressed kinds. Not bounds-checked.
    unsigned char* PixelAddress(std::uint32_t uiX, std::uint32_t uiY, std::uint32_t uiLevel) const;
    static std::uint32_t FullChainLevels(std::uint32_t uiWidth, std::uint32_t uiHeight);

    const QmPixelFormat& GetPixelFormat() const { return m_kFormat; }
    QmPalette* GetPalette() const { return m_spColorTable; }
    void SetPalette(QmPalette* pkPalette) { m_spColorTable = pkPalette; }
    unsigned char* GetPixels() const { return m_pucImage; }
    std::uint32_t GetNumMipmapLevels() const { return m_uiLevelCount; }
    std::uint32_t GetWidth(std::uint32_t uiLevel = 0) const { return uiLevel < m_uiLevelCount ? m_puiLevelWidth[uiLevel] : 0; }
    std::uint32_t GetHeight(std::uint32_t uiLevel = 0) const { return uiLevel < m_uiLevelCount ? m_puiLevelHeight[uiLevel] : 0; }
    std::uint32_t GetLevelOffset(std::uint32_t uiLevel) const { return uiLevel <= m_uiLevelCount ? m_puiLevelOffset[uiLevel] : 0; }
    std::uint32_t GetSizeInBytes(std::uint32_t uiLevel) const {
        return uiLevel < m_uiLevelCount ? m_puiLevelOffset[uiLevel + 1] - m_puiLevelOffset[uiLevel] : 0;
    }
    std::uint32_t GetTotalSizeInBytes() const { return m_puiLevelOffset[m_uiLevelCount]; }
    std::uint32_t GetPixelStride() const { return m_uiBytesPerPixel; }
    std::uint32_t GetRevisionID() const { return m_uiChangeCount; }
    void MarkAsChanged() { ++m_uiChangeCount; }

private:
    void AllocateLevels(std::uint32_t uiLevels);
    void FreeLevels();
    bool ValidLayout() const;

    QmPixelFormat m_kFormat;
    QmRef<QmPalette> m_spColorTable;
    unsigned char* m_pucImage = nullptr;
    std::uint32_t* m_puiLevelWidth = nullptr;
    std::uint32_t* m_puiLevelHeight = nullptr;
    std::uint32_t* m_puiLevelOffset = nullptr;  // levels + 1 entries; the last is the total size
    std::uint32_t m_uiLevelCount = 0;
    std::uint32_t m_uiBytesPerPixel = 1;
    std::uint32_t m_uiChangeCount = 1;
};

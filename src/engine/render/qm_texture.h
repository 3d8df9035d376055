#pragma once
// QmTexture: what a texturing property, a texture effect or a screen texture points at. It
// carries the format preferences that tell a renderer how to store the image, and the chain of
// renderer data (one record per renderer that prepared it). Every texture sits in one global
// list (renderers walk it). Source textures (QmSourceTexture) hold the image itself.

#include <cstdint>

#include "engine/scene/qm_object_net.h"

// One renderer's device copy of a texture; a chain owned from the texture (deleting the head
// deletes the chain).
class QmTextureRendererData {
public:
    QmTextureRendererData() = default;
    virtual ~QmTextureRendererData() { delete m_pkNextRecord; }
    QmTextureRendererData(const QmTextureRendererData&) = delete;
    QmTextureRendererData& operator=(const QmTextureRendererData&) = delete;

    virtual std::uint32_t GetWidth() const { return m_uiWidth; }    // pixels
    virtual std::uint32_t GetHeight() const { return m_uiHeight; }  // pixels

    QmTextureRendererData* m_pkNextRecord = nullptr;
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
};

class QmTexture : public QmObjectNET {
    QM_DECLARE_TYPE_RECORD

public:
    enum PixelLayout {
        LAYOUT_PALETTE8 = 0,
        LAYOUT_COLOR16 = 1,
        LAYOUT_COLOR32 = 2,
        LAYOUT_COMPRESSED = 3,
        LAYOUT_BUMP = 4,
        LAYOUT_DEFAULT = 5
    };
    enum MipmapMode { MIPMAP_OFF = 0, MIPMAP_ON = 1, MIPMAP_DEFAULT = 2 };
    enum AlphaFormat {
        ALPHA_FORMAT_NONE = 0,
        ALPHA_FORMAT_1BIT = 1,
        ALPHA_FORMAT_MULTIBIT = 2,
        ALPHA_FORMAT_DEFAULT = 3
    };

    struct FormatPrefs {
        std::int32_t m_eLayout = LAYOUT_DEFAULT;
        std::int32_t m_eMipmapMode = MIPMAP_DEFAULT;
        std::int32_t m_eAlphaMode = ALPHA_FORMAT_DEFAULT;

        bool operator==(const FormatPrefs& k) const {
            return m_eLayout == k.m_eLayout && m_eMipmapMode == k.m_eMipmapMode && m_eAlphaMode == k.m_eAlphaMode;
        }
    };

    QmTexture();
    ~QmTexture() override;

    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    virtual std::uint32_t GetWidth() const = 0;   // pixels
    virtual std::uint32_t GetHeight() const = 0;  // pixels

    const FormatPrefs& GetFormatPrefs() const { return m_kStoragePrefs; }
    void SetFormatPrefs(const FormatPrefs& kPrefs) { m_kStoragePrefs = kPrefs; }
    QmTextureRendererData* GetRendererData() const { return m_pkDeviceData; }
    // Takes ownership of the chain head.
    void SetRendererData(QmTextureRendererData* pkData) { m_pkDeviceData = pkData; }

    QmTexture* GetListNext() const { return m_pkListNext; }
    static QmTexture* ListHead() { return ms_pkListHead; }

    static const FormatPrefs ms_kStandardPrefs;
    static inline bool ms_bDefaultMipmaps = false;

protected:
    void CopyMembers(QmTexture* pkCopy) const;

    FormatPrefs m_kStoragePrefs;
    QmTextureRendererData* m_pkDeviceData = nullptr;

private:
    QmTexture* m_pkListPrev = nullptr;
    QmTexture* m_pkListNext = nullptr;
    static inline QmTexture* ms_pkListHead = nullptr;
    static inline QmTexture* ms_pkListTail = nullptr;
};

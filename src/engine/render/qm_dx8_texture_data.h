#pragma once
// The DX8 renderer's device data of a texture (one record per renderer in the texture's chain):
// the Direct3D texture made from a source texture's or cube map's image, or the render-target
// texture of a rendered texture or cube map with its target records.
//
// Source data never fail as a whole: an unusable image is shown with the renderer's replacement
// image and a device failure leaves the data without a Direct3D texture. Cube-map and rendered
// data fail as a whole (Create answers null). Records are deleted with their texture's chain or
// by the renderer's purge; a rendered record that is the current render target hands the
// renderer back to its back buffer as it goes.

#include <cstdint>

#include "engine/render/qm_blt_source.h"
#include "engine/render/qm_dx8_pixel_format.h"
#include "engine/render/qm_palette.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/render/qm_texture.h"
#include "platform/d3d8/d3d8.h"

class QmDX8Renderer;
class QmDX8RenderedTextureData;
class QmDX8SourceTextureData;
class QmSourceCubeMap;
class QmSourceTexture;
struct QmDX8TargetData;

// The name of a Direct3D result for debug texts ("UNKNOWN!" for others).
const char* QmDX8ResultName(HRESULT hrResult);

class QmDX8TextureRecord : public QmTextureRendererData {
public:
    QmDX8TextureRecord(QmTexture* pkTexture, QmDX8Renderer* pkRenderer)
        : m_pkOwnerTexture(pkTexture), m_pkOwnerRenderer(pkRenderer) {}

    virtual bool HasDeviceTexture() const = 0;
    const QmDX8PixelFormat& DeviceFormat() const { return m_kDeviceFormat; }
    std::uint32_t LevelCount() const { return m_uiLevels; }
    virtual IDirect3DBaseTexture8* DeviceTexture() const = 0;
    virtual QmDX8RenderedTextureData* AsRenderedRecord() { return nullptr; }
    virtual QmDX8SourceTextureData* AsSourceRecord() { return nullptr; }
    QmTexture* OwnerTexture() const { return m_pkOwnerTexture; }
    QmDX8Renderer* OwnerRenderer() const { return m_pkOwnerRenderer; }

    // The record of this renderer in a texture's chain, or null.
    static QmDX8TextureRecord* Find(const QmTexture* pkTexture, const QmDX8Renderer* pkRenderer);
    // Appends the record at the end of its texture's chain.
    void AppendToOwner();

protected:
    QmTexture* m_pkOwnerTexture;       // not counted
    QmDX8Renderer* m_pkOwnerRenderer;  // not counted
    QmDX8PixelFormat m_kDeviceFormat;
    std::uint32_t m_uiLevels = 0;
};

class QmDX8SourceTextureData : public QmDX8TextureRecord {
public:
    // Never null: a bad image gives the replacement image.
    static QmDX8SourceTextureData* Create(QmSourceTexture* pkTexture, QmDX8Renderer* pkRenderer);
    ~QmDX8SourceTextureData() override;

    bool HasDeviceTexture() const override { return m_pkDeviceTexture != nullptr; }
    IDirect3DBaseTexture8* DeviceTexture() const override { return m_pkDeviceTexture; }
    QmDX8SourceTextureData* AsSourceRecord() override { return this; }
    virtual QmPalette* HeldPalette() const { return m_spHeldPalette; }
    // Uploads again what changed since the last upload (pixel revision or palette).
    virtual void Refresh();

    // Holds the palette when it is another one or has a new revision; null changes nothing.
    bool TrackPalette(QmPalette* pkPalette);
    // Copies one level of converted pixels into a locked surface (row by row when pitches differ).
    static void UploadLevel(const QmPixelData& kPixels, std::uint32_t uiLevel, IDirect3DSurface8* pkSurface);

    bool WithMipmaps() const { return m_bWithMipmaps; }
    std::uint32_t SizeInBytes() const { return m_uiSizeInBytes; }

protected:
    QmDX8SourceTextureData(QmTexture* pkTexture, QmDX8Renderer* pkRenderer)
        : QmDX8TextureRecord(pkTexture, pkRenderer) {}
    // Converted pixels for the data's format (null when the converter refuses).
    QmPixelData* ConvertForDevice(QmPixelData* pkImage) const;

    bool m_bWithMipmaps = false;
    std::uint32_t m_uiSizeInBytes = 0;
    QmRef<QmPalette> m_spHeldPalette;
    std::uint32_t m_uiPaletteChangeCount = 0;
    IDirect3DTexture8* m_pkDeviceTexture = nullptr;
    std::uint32_t m_uiImageChangeCount = 0;

private:
    bool CreateSurf(const QmPixelData& kConverted);
    void CopyDataToSurface(const QmPixelData& kConverted);
};

class QmDX8SourceCubeMapData : public QmDX8SourceTextureData {
public:
    static QmDX8SourceCubeMapData* Create(QmSourceCubeMap* pkCubeMap, QmDX8Renderer* pkRenderer);
    ~QmDX8SourceCubeMapData() override;

    bool HasDeviceTexture() const override { return m_pkDeviceCubeTexture != nullptr; }
    IDirect3DBaseTexture8* DeviceTexture() const override { return m_pkDeviceCubeTexture; }
    void Refresh() override;

private:
    QmDX8SourceCubeMapData(QmTexture* pkTexture, QmDX8Renderer* pkRenderer)
        : QmDX8SourceTextureData(pkTexture, pkRenderer) {}
    bool UploadFace(std::uint32_t uiFace, const QmPixelData& kConverted);

    IDirect3DCubeTexture8* m_pkDeviceCubeTexture = nullptr;
    std::uint32_t m_auiFaceChangeCount[6] = {};
};

class QmDX8RenderedTextureData : public QmDX8TextureRecord {
public:
    static QmDX8RenderedTextureData* Create(QmTexture* pkTexture, QmDX8Renderer* pkRenderer);
    ~QmDX8RenderedTextureData() override;

    bool HasDeviceTexture() const override { return m_pkTargetTexture != nullptr; }
    IDirect3DBaseTexture8* DeviceTexture() const override { return m_pkTargetTexture; }
    QmDX8RenderedTextureData* AsRenderedRecord() override { return this; }
    virtual QmDX8TargetData* TargetRecord() { return m_pkTarget; }

protected:
    QmDX8RenderedTextureData(QmTexture* pkTexture, QmDX8Renderer* pkRenderer)
        : QmDX8TextureRecord(pkTexture, pkRenderer) {}
    // The first render-target entry present in the preference order (0..5 of the table), or null.
    static QmDX8PixelFormat* ChooseTargetFormat(const QmTexture* pkTexture, QmDX8Renderer* pkRenderer, bool bCube);
    // Releases a target record's surfaces and texture.
    static void ReleaseTarget(QmDX8TargetData*& pkTarget);

    IDirect3DBaseTexture8* m_pkTargetTexture = nullptr;
    QmDX8TargetData* m_pkTarget = nullptr;
};

class QmDX8RenderedCubeMapData : public QmDX8RenderedTextureData {
public:
    static QmDX8RenderedCubeMapData* Create(QmTexture* pkTexture, QmDX8Renderer* pkRenderer);
    ~QmDX8RenderedCubeMapData() override;

    QmDX8TargetData* TargetRecord() override { return m_apkFaces[m_uiFace]; }
    void SelectFace(std::uint32_t uiFace) { m_uiFace = uiFace < 6 ? uiFace : m_uiFace; }

private:
    QmDX8RenderedCubeMapData(QmTexture* pkTexture, QmDX8Renderer* pkRenderer)
        : QmDX8RenderedTextureData(pkTexture, pkRenderer) {}

    QmDX8TargetData* m_apkFaces[6] = {};
    std::uint32_t m_uiFace = 0;
};

class QmBltSource;

// The DX8 renderer's data of a blit source: an image surface in the current render target's
// format, filled once from the source image.
class QmDX8BltSourceData : public QmBltSourceRendererData {
public:
    // Null without an image or conversion; a failed surface leaves data without one.
    static QmDX8BltSourceData* Create(QmBltSource* pkSource, QmDX8Renderer* pkRenderer);
    ~QmDX8BltSourceData() override;

    std::uint32_t GetWidth() const override { return m_uiWidth; }
    std::uint32_t GetHeight() const override { return m_uiHeight; }
    bool CreateSurf(const QmPixelData& kPixels, const QmDX8PixelFormat& kFormat);
    IDirect3DSurface8* Surface() const { return m_pkSurface; }
    QmDX8Renderer* OwnerRenderer() const { return m_pkRenderer; }
    QmBltSource* Source() const { return m_pkSource; }
    // This renderer's data in a blit source's chain, or null.
    static QmDX8BltSourceData* Find(const QmBltSource* pkSource, const QmDX8Renderer* pkRenderer);

private:
    QmDX8BltSourceData(QmBltSource* pkSource, QmDX8Renderer* pkRenderer) : m_pkSource(pkSource), m_pkRenderer(pkRenderer) {}

    QmBltSource* m_pkSource;      // not counted
    QmDX8Renderer* m_pkRenderer;  // not counted
    IDirect3DSurface8* m_pkSurface = nullptr;
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
};

#pragma once
// Internals shared by the Direct3D 8 backends. Not for use outside src/platform/d3d8 (tests may
// include it).

#include <cstdint>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace VykD3D8 {

// A surface whose pixels live in memory, rows top to bottom, tightly packed.
class MemorySurface : public IDirect3DSurface8 {
public:
    MemorySurface(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat, std::uint32_t uiUsage,
                  int* piLiveCounter);

    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLocked, const RECT* pRect, std::uint32_t uiFlags) override;
    HRESULT UnlockRect() override;

    std::uint32_t Width() const { return m_uiWidth; }
    std::uint32_t Height() const { return m_uiHeight; }
    std::uint32_t Format() const { return m_uiFormat; }
    std::uint32_t Pitch() const { return m_uiWidth * m_uiBytesPerPixel; }
    std::uint32_t BytesPerPixel() const { return m_uiBytesPerPixel; }
    std::uint8_t* Row(std::uint32_t uiY) { return m_kBytes.data() + std::size_t(uiY) * Pitch(); }
    bool IsLocked() const { return m_bLocked; }
    // Grows at every unlock: the OpenGL device uploads a texture level again when it changed.
    std::uint32_t Revision() const { return m_uiRevision; }
    // Compressed formats: bytes per 4 x 4 block (8 or 16), else 0.
    std::uint32_t BlockBytes() const { return m_uiBlockBytes; }

    // Fills the rectangle (clipped to the surface) with an ARGB colour in the surface's format;
    // formats without a colour layout are left alone.
    void Fill(const D3DRECT& kRect, D3DCOLOR uiColor);

protected:
    ~MemorySurface() override;

private:
    std::uint32_t m_uiWidth;
    std::uint32_t m_uiHeight;
    std::uint32_t m_uiFormat;
    std::uint32_t m_uiUsage;
    std::uint32_t m_uiBytesPerPixel;
    std::uint32_t m_uiBlockBytes = 0;
    std::vector<std::uint8_t> m_kBytes;
    bool m_bLocked = false;
    std::uint32_t m_uiRevision = 0;
    int* m_piLiveCounter;
};

// The levels of a texture or cube texture in memory: faces x levels surfaces (face-major). The
// backend that draws with it may keep its own copy, named by a number, and is told when the
// texture goes.
class TextureLevels {
public:
    // Levels 0: the whole chain. Faces 1 (plain texture) or 6.
    TextureLevels(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiLevels, std::uint32_t uiFaces,
                  std::uint32_t uiUsage, std::uint32_t uiFormat, int* piLiveCounter);
    ~TextureLevels();
    TextureLevels(const TextureLevels&) = delete;
    TextureLevels& operator=(const TextureLevels&) = delete;

    std::uint32_t LevelCount() const { return std::uint32_t(m_kLevels.size() / m_uiFaces); }
    std::uint32_t Faces() const { return m_uiFaces; }
    std::uint32_t Format() const { return m_uiFormat; }
    MemorySurface* Level(std::uint32_t uiFace, std::uint32_t uiLevel) const {
        return m_kLevels[std::size_t(uiFace) * LevelCount() + uiLevel];
    }
    HRESULT Desc(std::uint32_t uiLevel, D3DSURFACE_DESC* pDesc) const;
    HRESULT Surface(std::uint32_t uiFace, std::uint32_t uiLevel, IDirect3DSurface8** ppSurface) const;
    // The sum of the levels' revisions: changes whenever any level was written.
    std::uint32_t Revision() const;

    std::uint32_t m_uiBackendName = 0;
    std::uint32_t m_uiUploadedRevision = ~0u;
    void (*m_pfnOnDelete)(std::uint32_t uiName) = nullptr;

private:
    std::uint32_t m_uiFaces;
    std::uint32_t m_uiFormat;
    std::vector<MemorySurface*> m_kLevels;
    int* m_piLiveCounter;
};

class MemoryTexture : public IDirect3DTexture8 {
public:
    MemoryTexture(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiLevels, std::uint32_t uiUsage,
                  std::uint32_t uiFormat, int* piLiveCounter)
        : m_kLevels(uiWidth, uiHeight, uiLevels, 1, uiUsage, uiFormat, piLiveCounter) {}
    std::uint32_t GetLevelCount() override { return m_kLevels.LevelCount(); }
    std::uint32_t GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(std::uint32_t uiLevel, D3DSURFACE_DESC* pDesc) override { return m_kLevels.Desc(uiLevel, pDesc); }
    HRESULT GetSurfaceLevel(std::uint32_t uiLevel, IDirect3DSurface8** ppSurface) override {
        return m_kLevels.Surface(0, uiLevel, ppSurface);
    }
    TextureLevels& Levels() { return m_kLevels; }

private:
    TextureLevels m_kLevels;
};

class MemoryCubeTexture : public IDirect3DCubeTexture8 {
public:
    MemoryCubeTexture(std::uint32_t uiEdge, std::uint32_t uiLevels, std::uint32_t uiUsage, std::uint32_t uiFormat,
                      int* piLiveCounter)
        : m_kLevels(uiEdge, uiEdge, uiLevels, 6, uiUsage, uiFormat, piLiveCounter) {}
    std::uint32_t GetLevelCount() override { return m_kLevels.LevelCount(); }
    std::uint32_t GetType() override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetLevelDesc(std::uint32_t uiLevel, D3DSURFACE_DESC* pDesc) override { return m_kLevels.Desc(uiLevel, pDesc); }
    HRESULT GetCubeMapSurface(std::uint32_t uiFace, std::uint32_t uiLevel, IDirect3DSurface8** ppSurface) override {
        return m_kLevels.Surface(uiFace, uiLevel, ppSurface);
    }
    TextureLevels& Levels() { return m_kLevels; }

private:
    TextureLevels m_kLevels;
};

// The levels behind a texture of this layer.
inline TextureLevels& LevelsOf(IDirect3DBaseTexture8* pkTexture) {
    return pkTexture->GetType() == D3DRTYPE_CUBETEXTURE ? static_cast<MemoryCubeTexture*>(pkTexture)->Levels()
                                                        : static_cast<MemoryTexture*>(pkTexture)->Levels();
}

// Bytes of a 4 x 4 block of a compressed format (8 or 16), 0 for others.
std::uint32_t CompressedBlockBytes(std::uint32_t uiFormat);

// Copies the rectangles between two memory surfaces of one format, each clipped to both
// surfaces; a null rectangle list copies the whole source to the point (or the origin).
HRESULT CopySurfaceRects(MemorySurface& kSource, const RECT* pRects, std::uint32_t uiCount, MemorySurface& kDest,
                         const POINT* pPoints);

// An ARGB colour as a pixel of the format, for the 32- and 16-bit colour formats.
bool PackColor(D3DCOLOR uiColor, std::uint32_t uiFormat, std::uint32_t& uiPixel);

}  // namespace VykD3D8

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
    std::vector<std::uint8_t> m_kBytes;
    bool m_bLocked = false;
    int* m_piLiveCounter;
};

// Copies the rectangles between two memory surfaces of one format, each clipped to both
// surfaces; a null rectangle list copies the whole source to the point (or the origin).
HRESULT CopySurfaceRects(MemorySurface& kSource, const RECT* pRects, std::uint32_t uiCount, MemorySurface& kDest,
                         const POINT* pPoints);

// An ARGB colour as a pixel of the format, for the 32- and 16-bit colour formats.
bool PackColor(D3DCOLOR uiColor, std::uint32_t uiFormat, std::uint32_t& uiPixel);

}  // namespace VykD3D8

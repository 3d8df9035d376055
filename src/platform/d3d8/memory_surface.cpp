/*
 * Keeps surfaces and textures as plain bytes in memory, with the format arithmetic they need. A
 * surface sizes its store from its format, by pixels or by blocks of 4 x 4, and hands out pointers
 * into it between LockRect and UnlockRect; fills and copies write to the rows directly.
 * TextureLevels builds one such surface for each face and mip level and shares them by reference
 * count. Unlocking raises a surface's revision, and a texture adds these up so that one number
 * shows a change in its levels.
 */
#include <algorithm>
#include <cstring>

#include "platform/d3d8/d3d8_local.h"
#include "platform/d3d8/recording_direct3d8.h"

namespace VykD3D8 {

// Zero marks a known format without a plain size per pixel, such as the compressed ones, and -1 a
// format not in the list. Callers that only need a usable pixel size go through
// FormatBytesPerPixel, which turns both into zero.
int FormatBitDepth(std::uint32_t uiD3DFormat) {
    switch (uiD3DFormat) {
        case D3DFMT_UNKNOWN:
        case D3DFMT_VERTEXDATA:
        case D3DFMT_DXT1:
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
        case D3DFMT_YUY2:
        case D3DFMT_UYVY:
            return 0;
        case D3DFMT_R8G8B8:
            return 24;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_X8L8V8U8:
        case D3DFMT_Q8W8V8U8:
        case D3DFMT_V16U16:
        case D3DFMT_W11V11U10:
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
        case D3DFMT_INDEX32:
            return 32;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8P8:
        case D3DFMT_A8L8:
        case D3DFMT_V8U8:
        case D3DFMT_L6V5U5:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1:
        case D3DFMT_D16:
        case D3DFMT_INDEX16:
            return 16;
        case D3DFMT_R3G3B2:
        case D3DFMT_A8:
        case D3DFMT_P8:
        case D3DFMT_L8:
        case D3DFMT_A4L4:
            return 8;
        default:
            return -1;
    }
}

std::uint32_t FormatBytesPerPixel(std::uint32_t uiFormat) {
    const int iBits = FormatBitDepth(uiFormat);
    return iBits > 0 ? static_cast<std::uint32_t>(iBits) / 8 : 0;
}

// Gives the pixel as a number whose low bytes Fill stores first. 0xFFFF8000 in R5G6B5 becomes 31
// << 11 | 32 << 5 | 0 = 0xFC00. For R8G8B8 the whole colour is returned and the alpha falls away
// because Fill writes three bytes. A format not handled returns false and leaves uiPixel
// untouched.
bool PackColor(D3DCOLOR uiColor, std::uint32_t uiFormat, std::uint32_t& uiPixel) {
    const std::uint32_t a = uiColor >> 24, r = (uiColor >> 16) & 0xFF, g = (uiColor >> 8) & 0xFF, b = uiColor & 0xFF;
    switch (uiFormat) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R8G8B8:
            uiPixel = uiColor;
            return true;
        case D3DFMT_R5G6B5:
            uiPixel = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
            return true;
        // The formats with an unused top bit share the code of those with alpha, so that bit
        // receives the top bit of the colour's alpha.
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            uiPixel = (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            return true;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            uiPixel = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
            return true;
        default:
            return false;
    }
}

MemorySurface::MemorySurface(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat,
                             std::uint32_t uiUsage, int* piLiveCounter)
    : m_uiWidth(uiWidth),
      m_uiHeight(uiHeight),
      m_uiFormat(uiFormat),
      m_uiUsage(uiUsage),
      m_uiBytesPerPixel(FormatBytesPerPixel(uiFormat)),
      m_uiBlockBytes(CompressedBlockBytes(uiFormat)),
      m_piLiveCounter(piLiveCounter) {
    // Sizes are rounded up to whole blocks, since a level smaller than 4 x 4 still takes one: 5 x
    // 5 in DXT1 needs 2 x 2 blocks of 8 bytes, 32 in all.
    if (m_uiBlockBytes)
        m_kBytes.assign(std::size_t((uiWidth + 3) / 4) * ((uiHeight + 3) / 4) * m_uiBlockBytes, 0);
    else
        m_kBytes.assign(std::size_t(uiWidth) * uiHeight * m_uiBytesPerPixel, 0);
    if (m_piLiveCounter) ++*m_piLiveCounter;
}

MemorySurface::~MemorySurface() {
    if (m_piLiveCounter) --*m_piLiveCounter;
}

HRESULT MemorySurface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = D3DSURFACE_DESC{};
    pDesc->Format = m_uiFormat;
    pDesc->Usage = m_uiUsage;
    pDesc->Size = std::uint32_t(m_kBytes.size());
    pDesc->Width = m_uiWidth;
    pDesc->Height = m_uiHeight;
    return D3D_OK;
}

// Lends a pointer into the surface's own bytes, to be used until UnlockRect. A refused call leaves
// the surface unlocked.
HRESULT MemorySurface::LockRect(D3DLOCKED_RECT* pLocked, const RECT* pRect, std::uint32_t /*uiFlags*/) {
    if (!pLocked || m_bLocked) return D3DERR_INVALIDCALL;
    if (m_uiBlockBytes) {
        // Compressed levels lock whole: a row of 4 x 4 blocks per pitch.
        if (pRect) return D3DERR_INVALIDCALL;
        // The pitch is counted in blocks, not pixels: a width of 10 in DXT1 gives 3 blocks of 8
        // bytes, 24.
        pLocked->Pitch = std::int32_t((m_uiWidth + 3) / 4 * m_uiBlockBytes);
        pLocked->pBits = m_kBytes.data();
        m_bLocked = true;
        return D3D_OK;
    }
    if (m_uiBytesPerPixel == 0) return D3DERR_INVALIDCALL;
    RECT kRect{0, 0, std::int32_t(m_uiWidth), std::int32_t(m_uiHeight)};
    if (pRect) {
        // The rectangle must hold at least one pixel and lie wholly inside the surface; it is
        // refused, not clipped.
        if (pRect->left < 0 || pRect->top < 0 || pRect->left >= pRect->right || pRect->top >= pRect->bottom ||
            pRect->right > std::int32_t(m_uiWidth) || pRect->bottom > std::int32_t(m_uiHeight))
            return D3DERR_INVALIDCALL;
        kRect = *pRect;
    }
    pLocked->Pitch = std::int32_t(Pitch());
    // Points at the rectangle's first pixel while the pitch stays that of the whole surface, so
    // adding the pitch reaches the same column one row down.
    pLocked->pBits = Row(std::uint32_t(kRect.top)) + std::size_t(kRect.left) * m_uiBytesPerPixel;
    m_bLocked = true;
    return D3D_OK;
}

// The flags given to LockRect are not kept, so the revision grows after a read-only lock too.
HRESULT MemorySurface::UnlockRect() {
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    m_bLocked = false;
    ++m_uiRevision;
    return D3D_OK;
}

void MemorySurface::Fill(const D3DRECT& kRect, D3DCOLOR uiColor) {
    std::uint32_t uiPixel = 0;
    if (!PackColor(uiColor, m_uiFormat, uiPixel)) return;
    // Clipping to the surface keeps the writes inside its bytes. A rectangle wholly outside ends
    // up with its end at or before its start, and the loops do nothing.
    const std::int32_t x1 = std::max(kRect.x1, 0), y1 = std::max(kRect.y1, 0);
    const std::int32_t x2 = std::min(kRect.x2, std::int32_t(m_uiWidth));
    const std::int32_t y2 = std::min(kRect.y2, std::int32_t(m_uiHeight));
    for (std::int32_t y = y1; y < y2; ++y) {
        std::uint8_t* pucRow = Row(std::uint32_t(y));
        for (std::int32_t x = x1; x < x2; ++x)
            for (std::uint32_t i = 0; i < m_uiBytesPerPixel; ++i)
                pucRow[std::size_t(x) * m_uiBytesPerPixel + i] = std::uint8_t(uiPixel >> (8 * i));
    }
}

// Without rectangles the whole source is copied; without points each rectangle lands at its own
// position. Rectangles are checked one by one as they are reached, so those before a refused one
// have already been copied.
HRESULT CopySurfaceRects(MemorySurface& kSource, const RECT* pRects, std::uint32_t uiCount, MemorySurface& kDest,
                         const POINT* pPoints) {
    // Compressed formats have no bytes per pixel and are refused here as well.
    if (kSource.Format() != kDest.Format() || kSource.BytesPerPixel() == 0) return D3DERR_INVALIDCALL;
    const RECT kWhole{0, 0, std::int32_t(kSource.Width()), std::int32_t(kSource.Height())};
    const std::uint32_t uiRects = pRects ? uiCount : 1;
    for (std::uint32_t i = 0; i < uiRects; ++i) {
        const RECT kRect = pRects ? pRects[i] : kWhole;
        const POINT kAt = pPoints ? pPoints[i] : POINT{kRect.left, kRect.top};
        if (kRect.left < 0 || kRect.top < 0 || kRect.right > kWhole.right || kRect.bottom > kWhole.bottom ||
            kAt.x < 0 || kAt.y < 0)
            return D3DERR_INVALIDCALL;
        // The source rectangle must fit its surface, but the part that would pass the right or
        // bottom edge of the destination is cut off: 64 columns placed at 100 of 128 copy 28.
        const std::int32_t iWidth = std::min(kRect.right - kRect.left, std::int32_t(kDest.Width()) - kAt.x);
        const std::int32_t iHeight = std::min(kRect.bottom - kRect.top, std::int32_t(kDest.Height()) - kAt.y);
        if (iWidth <= 0 || iHeight <= 0) continue;
        const std::uint32_t uiBpp = kSource.BytesPerPixel();
        for (std::int32_t y = 0; y < iHeight; ++y)
            std::memcpy(kDest.Row(std::uint32_t(kAt.y + y)) + std::size_t(kAt.x) * uiBpp,
                        kSource.Row(std::uint32_t(kRect.top + y)) + std::size_t(kRect.left) * uiBpp,
                        std::size_t(iWidth) * uiBpp);
    }
    return D3D_OK;
}

// Zero also serves callers as the answer that the format is not compressed.
std::uint32_t CompressedBlockBytes(std::uint32_t uiFormat) {
    if (uiFormat == D3DFMT_DXT1) return 8;
    if (uiFormat == D3DFMT_DXT2 || uiFormat == D3DFMT_DXT3 || uiFormat == D3DFMT_DXT4 || uiFormat == D3DFMT_DXT5)
        return 16;
    return 0;
}

// --- Textures in memory -------------------------------------------------------------------------

TextureLevels::TextureLevels(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiLevels,
                             std::uint32_t uiFaces, std::uint32_t uiUsage, std::uint32_t uiFormat, int* piLiveCounter)
    : m_uiFaces(uiFaces), m_uiFormat(uiFormat), m_piLiveCounter(piLiveCounter) {
    // Counts the levels down to 1 x 1, the shorter side staying at 1 once it gets there: 64 x 16
    // has 7.
    std::uint32_t uiChain = 1;
    for (std::uint32_t w = uiWidth, h = uiHeight; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++uiChain;
    // Zero asks for the full chain, and a request for more levels than the chain has is cut to it.
    const std::uint32_t uiCount = uiLevels == 0 ? uiChain : std::min(uiLevels, uiChain);
    // Levels are stored face by face, the largest first. Each one raises the live counter itself,
    // so a plain texture with 7 levels counts as 8 objects.
    for (std::uint32_t f = 0; f < uiFaces; ++f) {
        std::uint32_t w = uiWidth, h = uiHeight;
        for (std::uint32_t l = 0; l < uiCount; ++l) {
            m_kLevels.push_back(new MemorySurface(w, h, uiFormat, uiUsage, piLiveCounter));
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    if (m_piLiveCounter) ++*m_piLiveCounter;
}

TextureLevels::~TextureLevels() {
    // A backend's own texture is given up first, and only when a name and a function to delete it
    // were both set.
    if (m_pfnOnDelete && m_uiBackendName) m_pfnOnDelete(m_uiBackendName);
    // This drops the texture's reference alone; a level that a caller got from Surface lives on
    // until that caller releases it.
    for (MemorySurface* pkLevel : m_kLevels) pkLevel->Release();
    if (m_piLiveCounter) --*m_piLiveCounter;
}

HRESULT TextureLevels::Desc(std::uint32_t uiLevel, D3DSURFACE_DESC* pDesc) const {
    if (uiLevel >= LevelCount()) return D3DERR_INVALIDCALL;
    // The first face answers for the others, as the constructor gives all faces the same sizes.
    return Level(0, uiLevel)->GetDesc(pDesc);
}

HRESULT TextureLevels::Surface(std::uint32_t uiFace, std::uint32_t uiLevel, IDirect3DSurface8** ppSurface) const {
    if (!ppSurface) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    if (uiFace >= m_uiFaces || uiLevel >= LevelCount()) return D3DERR_INVALIDCALL;
    MemorySurface* pkLevel = Level(uiFace, uiLevel);
    // The caller receives a reference of its own and must release it.
    pkLevel->AddRef();
    *ppSurface = pkLevel;
    return D3D_OK;
}

std::uint32_t TextureLevels::Revision() const {
    std::uint32_t uiSum = 0;
    for (const MemorySurface* pkLevel : m_kLevels) uiSum += pkLevel->Revision();
    return uiSum;
}

}  // namespace VykD3D8

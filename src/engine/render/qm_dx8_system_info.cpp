/*
 * Asks Direct3D 8 what each adapter and its two device types can present, and answers format and
 * mode queries from the stored results. Construction runs top down: the system makes one adapter
 * record per ordinal, the adapter merges its display modes and then builds the HAL and reference
 * descriptions, and each of those tests the mode formats and their depth/stencil partners. After
 * that the queries read these lists and make no Direct3D calls. Pointers they return point into
 * the lists, so they last until the owning adapter record is deleted, which a new enumeration
 * does.
 */
#include "engine/render/qm_dx8_system_info.h"

#include <cstdlib>

#include "engine/render/qm_dx8_pixel_format.h"

namespace {
// Back-buffer candidates: the frame-buffer selectors 1 to 11 in order.
constexpr std::uint32_t FIRST_BACK_BUFFER_FORMAT = D3DFMT_R8G8B8;
constexpr std::uint32_t LAST_BACK_BUFFER_FORMAT = D3DFMT_X4R4G4B4;
constexpr std::uint32_t DEPTH_CANDIDATES[] = {D3DFMT_D16_LOCKABLE, D3DFMT_D32,     D3DFMT_D15S1,  D3DFMT_D24S8,
                                              D3DFMT_D16,          D3DFMT_D24X8,   D3DFMT_D24X4S4};

// Subtracts the smaller from the larger because the values are unsigned: 15 - 16 would wrap round
// to a huge distance instead of 1.
std::uint32_t Distance(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }
}  // namespace

// --- Display-format records ---------------------------------------------------------------------

QmDX8DisplayFormatEntry::QmDX8DisplayFormatEntry(IDirect3D8* pkD3D, std::uint32_t uiAdapter, std::uint32_t uiDevType,
                                                 std::uint32_t uiFormat)
    : m_uiFormat(uiFormat) {
    for (std::uint32_t uiBack = FIRST_BACK_BUFFER_FORMAT; uiBack <= LAST_BACK_BUFFER_FORMAT; ++uiBack) {
        if (FAILED(pkD3D->CheckDeviceFormat(uiAdapter, uiDevType, uiFormat, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
                                            uiBack)))
            continue;
        // A fresh list for each back-buffer format. A depth format enters it after two tests: the
        // device supports it under this display format, and it can be paired with this back
        // buffer.
        std::vector<std::uint32_t> kKept;
        for (std::uint32_t uiDepth : DEPTH_CANDIDATES) {
            if (SUCCEEDED(pkD3D->CheckDeviceFormat(uiAdapter, uiDevType, uiFormat, D3DUSAGE_DEPTHSTENCIL,
                                                   D3DRTYPE_SURFACE, uiDepth)) &&
                SUCCEEDED(pkD3D->CheckDepthStencilMatch(uiAdapter, uiDevType, uiFormat, uiBack, uiDepth)))
                kKept.push_back(uiDepth);
        }
        // Back buffers without a partner are left out, so a later search for them ends with 0,
        // just as for a format that was never accepted.
        if (!kKept.empty()) m_kDepthStencil.emplace_back(uiBack, std::move(kKept));
    }
}

std::uint32_t QmDX8DisplayFormatEntry::ClosestDepthStencilFormat(std::uint32_t uiRenderTargetFormat,
                                                                 std::uint32_t uiDepthBits,
                                                                 std::uint32_t uiStencilBits) const {
    for (const auto& [uiBack, kList] : m_kDepthStencil) {
        if (uiBack != uiRenderTargetFormat) continue;
        // The search starts from 0 depth and 0 stencil bits, so a candidate must be at least as
        // close to the wish as no bits at all. With a stencil wish of 0, formats that carry
        // stencil bits therefore never pass.
        std::uint32_t uiBestDepth = 0, uiBestStencil = 0, uiBest = 0;
        // For a wish of 24/8 with all seven candidates present, D16_LOCKABLE is taken first, D32
        // replaces it (8 bits off either way), D15S1 fails on depth, and D24S8 matches exactly.
        // The later ones are worse in depth or stencil, so D24S8 is returned.
        for (std::uint32_t uiCandidate : kList) {
            std::uint32_t uiDepth = 0, uiStencil = 0;
            QmDX8DeviceInfo::GetDepthStencilBits(uiCandidate, uiDepth, uiStencil);
            // Not worse in either count replaces: among equals the later candidate wins.
            if (Distance(uiDepth, uiDepthBits) <= Distance(uiBestDepth, uiDepthBits) &&
                Distance(uiStencil, uiStencilBits) <= Distance(uiBestStencil, uiStencilBits)) {
                uiBestDepth = uiDepth;
                uiBestStencil = uiStencil;
                uiBest = uiCandidate;
            }
        }
        return uiBest;
    }
    return 0;
}

// --- Device descriptions ------------------------------------------------------------------------

QmDX8DeviceInfo::QmDX8DeviceInfo(IDirect3D8* pkD3D, std::uint32_t uiAdapter, std::uint32_t uiDevType,
                                 std::uint32_t uiDesktopFormat)
    : m_uiDevType(uiDevType) {
    if (FAILED(pkD3D->GetDeviceCaps(uiAdapter, uiDevType, &m_kCaps))) {
        m_kCaps = D3DCAPS8{};  // device type 0: invalid
    } else {
        const std::uint32_t uiModes = pkD3D->GetAdapterModeCount(uiAdapter);
        for (std::uint32_t i = 0; i < uiModes; ++i) {
            D3DDISPLAYMODE kMode;
            if (FAILED(pkD3D->EnumAdapterModes(uiAdapter, i, &kMode))) continue;
            // Full screen uses the mode's format for both display and back buffer. The windowed
            // test below keeps the desktop format as the display format and tries the mode's
            // format as the back buffer.
            const bool bFull =
                SUCCEEDED(pkD3D->CheckDeviceType(uiAdapter, uiDevType, kMode.Format, kMode.Format, 0));
            const bool bWindowed =
                SUCCEEDED(pkD3D->CheckDeviceType(uiAdapter, uiDevType, uiDesktopFormat, kMode.Format, 1)) &&
                (m_kCaps.Caps2 & D3DCAPS2_CANRENDERWINDOWED);
            // Modes repeat a format for many sizes and rates. The flags depend on the format
            // alone, so the first accepted mode settles them and the costly partner tests run once
            // per format.
            if ((bFull || bWindowed) && !FindDisplayFormat(kMode.Format)) {
                m_kFormats.emplace_back(pkD3D, uiAdapter, uiDevType, kMode.Format);
                m_kFormats.back().m_bWindowed = bWindowed;
                m_kFormats.back().m_bFullScreen = bFull;
            }
        }
    }
    // The desktop format may be missing from the list, as when the caps call failed and no mode
    // was examined; windowed rendering is then reported as impossible.
    const QmDX8DisplayFormatEntry* pkDesktop = FindDisplayFormat(uiDesktopFormat);
    m_bCanRenderWindowed = pkDesktop && pkDesktop->m_bWindowed;
}

const QmDX8DisplayFormatEntry* QmDX8DeviceInfo::FindDisplayFormat(std::uint32_t uiFormat) const {
    for (const QmDX8DisplayFormatEntry& kEntry : m_kFormats)
        if (kEntry.m_uiFormat == uiFormat) return &kEntry;
    return nullptr;
}

std::uint32_t QmDX8DeviceInfo::ChooseFrameBufferFormat(bool bWindowed, int iBitDepth) const {
    // The bit depth counts for full screen only, as a window takes the first windowed entry. That
    // first fitting entry decides: when its format lies outside the selector range the answer is 0
    // and later entries are not tried.
    for (const QmDX8DisplayFormatEntry& kEntry : m_kFormats) {
        const bool bFits = bWindowed ? kEntry.m_bWindowed
                                     : kEntry.m_bFullScreen &&
                                           QmDX8PixelFormat::GetFormatBitDepth(kEntry.m_uiFormat) == iBitDepth;
        if (!bFits) continue;
        if (kEntry.m_uiFormat < FIRST_BACK_BUFFER_FORMAT || kEntry.m_uiFormat > LAST_BACK_BUFFER_FORMAT) return 0;
        // D3DFMT_X8R8G8B8 is 22 and the range starts at 20, so it becomes selector 3; 0 stays free
        // to mean none.
        return kEntry.m_uiFormat - FIRST_BACK_BUFFER_FORMAT + 1;
    }
    return 0;
}

std::uint32_t QmDX8DeviceInfo::FindDepthStencilFormat(std::uint32_t uiDisplayFormat,
                                                      std::uint32_t uiRenderTargetFormat, std::uint32_t uiDepthBits,
                                                      std::uint32_t uiStencilWish) const {
    const QmDX8DisplayFormatEntry* pkEntry = FindDisplayFormat(uiDisplayFormat);
    if (!pkEntry) return 0;
    // A stencil wish of 0 keeps the requested depth with no stencil. A wish of 1 asks for 15/1 up
    // to 16 depth bits and 24/1 above, and other wishes ask for 24/8 whatever depth was given.
    std::uint32_t uiDepth = uiDepthBits, uiStencil = 0;
    if (uiStencilWish == 1) {
        uiStencil = 1;
        uiDepth = uiDepthBits <= 16 ? 15 : 24;
    } else if (uiStencilWish != 0) {
        uiDepth = 24;
        uiStencil = 8;
    }
    return pkEntry->ClosestDepthStencilFormat(uiRenderTargetFormat, uiDepth, uiStencil);
}

void QmDX8DeviceInfo::GetDepthStencilBits(std::uint32_t uiFormat, std::uint32_t& uiDepth, std::uint32_t& uiStencil) {
    uiDepth = 0;
    uiStencil = 0;
    switch (uiFormat) {
        case D3DFMT_D16_LOCKABLE: uiDepth = 16; break;
        case D3DFMT_D32: uiDepth = 32; break;
        case D3DFMT_D15S1: uiDepth = 15; uiStencil = 1; break;
        case D3DFMT_D24S8: uiDepth = 24; uiStencil = 8; break;
        case D3DFMT_D16: uiDepth = 16; break;
        case D3DFMT_D24X8: uiDepth = 24; break;
        case D3DFMT_D24X4S4: uiDepth = 24; uiStencil = 4; break;
        default: break;
    }
}

// --- Adapters -----------------------------------------------------------------------------------

QmDX8AdapterInfo::QmDX8AdapterInfo(IDirect3D8* pkD3D, std::uint32_t uiOrdinal) : m_uiOrdinal(uiOrdinal) {
    pkD3D->GetAdapterIdentifier(uiOrdinal, D3DENUM_NO_WHQL_LEVEL, &m_kIdentifier);
    D3DDISPLAYMODE kDesktop;
    pkD3D->GetAdapterDisplayMode(uiOrdinal, &kDesktop);
    const std::uint32_t uiModes = pkD3D->GetAdapterModeCount(uiOrdinal);
    for (std::uint32_t i = 0; i < uiModes; ++i) {
        D3DDISPLAYMODE kMode;
        if (FAILED(pkD3D->EnumAdapterModes(uiOrdinal, i, &kMode))) continue;
        QmDX8ModeInfo* pkSame = nullptr;
        for (QmDX8ModeInfo& kInfo : m_kModes)
            if (kInfo.m_uiFormat == kMode.Format && kInfo.m_uiWidth == kMode.Width && kInfo.m_uiHeight == kMode.Height)
                pkSame = &kInfo;
        // Modes that differ only in refresh rate share one record: the same size and format at 60,
        // 75 and 85 Hz gives one entry with three rates. A rate of 0 is kept only when it comes
        // with the first of them.
        if (pkSame) {
            if (kMode.RefreshRate != 0) pkSame->m_kRefreshRates.push_back(kMode.RefreshRate);
        } else {
            m_kModes.push_back({kMode.Width, kMode.Height, QmDX8PixelFormat::GetFormatBitDepth(kMode.Format),
                                kMode.Format, {kMode.RefreshRate}});
        }
    }
    m_pkHal = new QmDX8DeviceInfo(pkD3D, uiOrdinal, D3DDEVTYPE_HAL, kDesktop.Format);
    m_pkRef = new QmDX8DeviceInfo(pkD3D, uiOrdinal, D3DDEVTYPE_REF, kDesktop.Format);
}

QmDX8AdapterInfo::~QmDX8AdapterInfo() {
    delete m_pkHal;
    delete m_pkRef;
}

const QmDX8ModeInfo* QmDX8AdapterInfo::FindMode(std::uint32_t uiFormat, std::uint32_t uiWidth, std::uint32_t uiHeight,
                                                std::uint32_t& uiRefreshRate) const {
    for (const QmDX8ModeInfo& kMode : m_kModes) {
        if (kMode.m_uiFormat != uiFormat || kMode.m_uiWidth != uiWidth || kMode.m_uiHeight != uiHeight) continue;
        if (uiRefreshRate != 0 && uiRefreshRate != D3DPRESENT_RATE_UNLIMITED && !kMode.m_kRefreshRates.empty()) {
            std::uint32_t uiBest = kMode.m_kRefreshRates.front();
            // The strict comparison keeps the earlier rate on a tie: with 60, 75 and 85 listed, a
            // request for 80 becomes 75.
            for (std::uint32_t uiRate : kMode.m_kRefreshRates)
                if (Distance(uiRate, uiRefreshRate) < Distance(uiBest, uiRefreshRate)) uiBest = uiRate;
            uiRefreshRate = uiBest;
        }
        return &kMode;
    }
    return nullptr;
}

// --- The system ---------------------------------------------------------------------------------

QmDX8SystemInfo::QmDX8SystemInfo(IDirect3D8* pkD3D) { Enumerate(pkD3D); }

QmDX8SystemInfo::~QmDX8SystemInfo() { Clear(); }

void QmDX8SystemInfo::Clear() {
    for (QmDX8AdapterInfo* pkAdapter : m_kAdapters) delete pkAdapter;
    m_kAdapters.clear();
}

std::uint32_t QmDX8SystemInfo::Enumerate(IDirect3D8* pkD3D) {
    // The old records go first, even when the Direct3D object is null, so adapter pointers handed
    // out earlier are dead after this call.
    Clear();
    if (!pkD3D) return 0;
    const std::uint32_t uiCount = pkD3D->GetAdapterCount();
    for (std::uint32_t i = 0; i < uiCount; ++i) m_kAdapters.push_back(new QmDX8AdapterInfo(pkD3D, i));
    return uiCount;
}

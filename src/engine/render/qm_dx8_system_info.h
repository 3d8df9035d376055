#pragma once
// What each adapter can do, built once from the Direct3D object before a device is created:
// QmDX8SystemInfo (all adapters) holds QmDX8AdapterInfo (identity, display modes, the HAL and
// reference device descriptions); QmDX8DeviceInfo holds the device caps and one
// QmDX8DisplayFormatEntry per display format the device can present, with the depth/stencil
// formats that go with each back-buffer format. Calls that fail leave out what they would add.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/d3d8/d3d8.h"

class QmDX8AdapterInfo;

struct QmDX8ModeInfo {
    std::uint32_t m_uiWidth = 0;   // pixels
    std::uint32_t m_uiHeight = 0;  // pixels
    int m_iBitsPerPixel = 0;
    std::uint32_t m_uiFormat = 0;
    std::vector<std::uint32_t> m_kRefreshRates;  // Hz, in enumeration order
};

class QmDX8DisplayFormatEntry {
public:
    QmDX8DisplayFormatEntry(IDirect3D8* pkD3D, std::uint32_t uiAdapter, std::uint32_t uiDevType,
                            std::uint32_t uiFormat);

    // The depth/stencil format of the back-buffer format's list closest to the wish; 0 for none.
    std::uint32_t ClosestDepthStencilFormat(std::uint32_t uiRenderTargetFormat, std::uint32_t uiDepthBits,
                                            std::uint32_t uiStencilBits) const;

    std::uint32_t m_uiFormat;
    bool m_bWindowed = false;
    bool m_bFullScreen = false;
    // Back-buffer format to its depth/stencil partners, in candidate order.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> m_kDepthStencil;
};

class QmDX8DeviceInfo {
public:
    QmDX8DeviceInfo(IDirect3D8* pkD3D, std::uint32_t uiAdapter, std::uint32_t uiDevType,
                    std::uint32_t uiDesktopFormat);

    bool IsValid() const { return m_kCaps.DeviceType != 0; }
    const D3DCAPS8& GetCaps() const { return m_kCaps; }
    std::uint32_t GetDeviceType() const { return m_uiDevType; }
    bool CanRenderWindowed() const { return m_bCanRenderWindowed; }
    const std::vector<QmDX8DisplayFormatEntry>& GetDisplayFormats() const { return m_kFormats; }
    const QmDX8DisplayFormatEntry* FindDisplayFormat(std::uint32_t uiFormat) const;

    // A frame-buffer format selector 1 to 11, or 0 when none fits.
    std::uint32_t ChooseFrameBufferFormat(bool bWindowed, int iBitDepth) const;
    // A Direct3D depth/stencil format, or 0.
    std::uint32_t FindDepthStencilFormat(std::uint32_t uiDisplayFormat, std::uint32_t uiRenderTargetFormat,
                                         std::uint32_t uiDepthBits, std::uint32_t uiStencilWish) const;

    static void GetDepthStencilBits(std::uint32_t uiFormat, std::uint32_t& uiDepth, std::uint32_t& uiStencil);

private:
    std::uint32_t m_uiDevType;
    D3DCAPS8 m_kCaps;
    std::vector<QmDX8DisplayFormatEntry> m_kFormats;
    bool m_bCanRenderWindowed = false;
};

class QmDX8AdapterInfo {
public:
    QmDX8AdapterInfo(IDirect3D8* pkD3D, std::uint32_t uiOrdinal);
    QmDX8AdapterInfo(const QmDX8AdapterInfo&) = delete;
    QmDX8AdapterInfo& operator=(const QmDX8AdapterInfo&) = delete;

    // The mode of that format and size, or null; a requested rate other than 0 and 0x7FFFFFFF is
    // replaced by the closest rate of the mode (the first of equally close ones).
    const QmDX8ModeInfo* FindMode(std::uint32_t uiFormat, std::uint32_t uiWidth, std::uint32_t uiHeight,
                                  std::uint32_t& uiRefreshRate) const;

    std::uint32_t GetOrdinal() const { return m_uiOrdinal; }
    const D3DADAPTER_IDENTIFIER8& GetIdentifier() const { return m_kIdentifier; }
    const std::vector<QmDX8ModeInfo>& GetModes() const { return m_kModes; }
    const QmDX8DeviceInfo& GetHalDevice() const { return *m_pkHal; }
    const QmDX8DeviceInfo& GetRefDevice() const { return *m_pkRef; }
    // HAL for type 1, reference otherwise.
    const QmDX8DeviceInfo& GetDevice(std::uint32_t uiDevType) const {
        return uiDevType == D3DDEVTYPE_HAL ? *m_pkHal : *m_pkRef;
    }
    ~QmDX8AdapterInfo();

private:
    std::uint32_t m_uiOrdinal;
    D3DADAPTER_IDENTIFIER8 m_kIdentifier;
    std::vector<QmDX8ModeInfo> m_kModes;
    QmDX8DeviceInfo* m_pkHal = nullptr;
    QmDX8DeviceInfo* m_pkRef = nullptr;
};

class QmDX8SystemInfo {
public:
    explicit QmDX8SystemInfo(IDirect3D8* pkD3D);
    ~QmDX8SystemInfo();
    QmDX8SystemInfo(const QmDX8SystemInfo&) = delete;
    QmDX8SystemInfo& operator=(const QmDX8SystemInfo&) = delete;

    // Builds every adapter description again for the current adapter count; answers the count.
    std::uint32_t Enumerate(IDirect3D8* pkD3D);

    std::uint32_t GetAdapterCount() const { return std::uint32_t(m_kAdapters.size()); }
    // Null past the end.
    const QmDX8AdapterInfo* GetAdapter(std::uint32_t uiOrdinal) const {
        return uiOrdinal < m_kAdapters.size() ? m_kAdapters[uiOrdinal] : nullptr;
    }

private:
    void Clear();
    std::vector<QmDX8AdapterInfo*> m_kAdapters;
};

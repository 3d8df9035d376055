// Creation, presentation parameters, caps, format tables, Recreate and teardown of the DX8
// renderer. The frame operations are in qm_dx8_renderer_frame.cpp.
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_geometry_path.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/qm_dx8_diagnostics.h"
#include "engine/render/qm_dx8_stage_settings.h"
#include "engine/render/qm_dx8_texture_pipeline_manager.h"

// Brings a Direct3D 8 device into being, resets it and takes it apart again, for a renderer that
// shares one Direct3D object with its fellow renderers through static members. Creation runs from
// loading the library, through choosing presentation parameters and trying devices, to reading
// caps, building the format tables and setting up the geometry and texture managers.
// m_kPresentParams links the steps: parameter selection fills it, the device is created or reset
// with it, and the format tables and flags are derived from it. A reset first lets go of what
// lives in the device and rebuilds it afterwards in dependency order. Teardown releases the
// device's dependents first, then the device, then the renderer's share of Direct3D.
QM_IMPLEMENT_TYPE_RECORD(QmDX8Renderer, QmRenderer)

namespace {

// Handed to Direct3DCreate8 by both functions that create an object; a null answer is treated as
// Direct3D not being available.
constexpr std::uint32_t DIRECT3D_VERSION_ARG = 220;
// Serves as the table's last index, as the mark of the reference device and as the end of the
// fall-back loop, so the reference device has to stay the last selector.
constexpr std::uint32_t MAX_SELECTOR = QMDX8_DEVICE_REF_SWVP;
constexpr std::uint32_t MAX_BACK_BUFFERS = 3;

// Device type and behaviour flags by QmDX8DeviceSelector.
constexpr std::uint32_t SELECTOR_TABLE[MAX_SELECTOR + 1][2] = {
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE},
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING},
    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING}};

// The frame buffer format arguments are selectors from 1 to 11, not Direct3D values. They map onto
// consecutive formats starting at D3DFMT_R8G8B8, which is 20: selector 4 gives 20 + 4 - 1 = 23,
// D3DFMT_R5G6B5. Depth formats have no such mapping and are passed on as Direct3D values.
std::uint32_t FrameBufferSelectorToFormat(std::uint32_t uiSelector) {
    return uiSelector >= 1 && uiSelector <= 11 ? D3DFMT_R8G8B8 + uiSelector - 1 : D3DFMT_UNKNOWN;
}

// Turns a plain count into Direct3D's interval flags, which are bits and not counts: 3 becomes
// D3DPRESENT_INTERVAL_THREE, the bit 0x4. The bit form lets the result be tested against the
// device's PresentationIntervals mask. Values above 4 give the default interval.
std::uint32_t PresentationIntervalOf(std::uint32_t uiValue) {
    switch (uiValue) {
        case 0: return D3DPRESENT_INTERVAL_IMMEDIATE;
        case 1: return D3DPRESENT_INTERVAL_ONE;
        case 2: return D3DPRESENT_INTERVAL_TWO;
        case 3: return D3DPRESENT_INTERVAL_THREE;
        case 4: return D3DPRESENT_INTERVAL_FOUR;
        default: return D3DPRESENT_INTERVAL_DEFAULT;
    }
}

// The format is built at run time and must hold exactly one %s and no other conversion. Text
// beyond 255 characters is cut off.
std::string Formatted(const char* pcFormat, const char* pcArgument) {
    char acText[256];
    std::snprintf(acText, sizeof(acText), pcFormat, pcArgument);
    return acText;
}

}  // namespace

// --- Loading Direct3D ---------------------------------------------------------------------------

void QmDX8Renderer::SetLastError(const char* pcText) {
    // strncpy writes no terminator when the text fills the space it is given, so the last byte is
    // set separately. A text longer than 255 characters is truncated.
    std::strncpy(ms_acLastError, pcText, sizeof(ms_acLastError) - 1);
    ms_acLastError[sizeof(ms_acLastError) - 1] = '\0';
}

// Does its work once: while the shared object exists, further calls return at once. After a
// failure the object stays null, so the next call tries again with whatever was already loaded.
bool QmDX8Renderer::LoadDirect3D() {
    if (ms_pkD3D) return true;
    if (!ms_pfnCreate) {
        // The module handle is kept apart from the entry point. If the library loads but the
        // function is not found, a later try reuses the handle and does not raise the library's
        // load count, which ReleaseDirect3D lowers only once.
        if (!ms_hModule) ms_hModule = LoadLibraryA("D3D8.DLL");
        if (ms_hModule) ms_pfnCreate = GetProcAddress(ms_hModule, "Direct3DCreate8");
    }
    if (ms_pfnCreate) ms_pkD3D = static_cast<IDirect3D8*>(ms_pfnCreate(DIRECT3D_VERSION_ARG));
    QmDX8Diagnostics::Info(ms_pkD3D ? "Create D3D8 instance...SUCCESSFUL\n" : "Create D3D8 instance...FAILED\n");
    return ms_pkD3D != nullptr;
}

// Checks only that the library loads and exports the creation function. No Direct3D object is
// made, so true does not promise that creating one will succeed. The library stays loaded for
// later calls.
bool QmDX8Renderer::IsDirect3DAvailable() {
    if (ms_pfnCreate) return true;
    if (!ms_hModule) ms_hModule = LoadLibraryA("D3D8.DLL");
    if (ms_hModule) ms_pfnCreate = GetProcAddress(ms_hModule, "Direct3DCreate8");
    return ms_pfnCreate != nullptr;
}

// The object made here has no counted user yet, so a ReleaseDirect3D before any renderer exists
// takes it away again.
int QmDX8Renderer::CreateDirect3D() { return LoadDirect3D() ? 0 : -1; }

void QmDX8Renderer::ReleaseDirect3D() {
    // The shared object is counted by its renderers: one renderer's end must not pull it from
    // under another that still draws with it.
    if (ms_uiD3DUsers != 0) return;
    // The object goes before the library, because its code lives in D3D8.DLL and Release must
    // still be able to run.
    if (ms_pkD3D) ms_pkD3D->Release();
    ms_pkD3D = nullptr;
    if (ms_hModule) FreeLibrary(ms_hModule);
    ms_hModule = nullptr;
    // The function pointer points into the freed library. Clearing it makes the next load look the
    // function up again.
    ms_pfnCreate = nullptr;
}

bool QmDX8Renderer::GetDeviceTypeAndBehavior(std::uint32_t uiSelector, std::uint32_t& uiDevType,
                                             std::uint32_t& uiBehavior) {
    // An out-of-range selector leaves both outputs untouched. Selector 2, for example, yields the
    // HAL device with mixed vertex processing.
    if (uiSelector > MAX_SELECTOR) return false;
    uiDevType = SELECTOR_TABLE[uiSelector][0];
    uiBehavior = SELECTOR_TABLE[uiSelector][1];
    return true;
}

// Works on a Direct3D object of its own, so it neither needs nor changes the shared one or its
// user count, and can be called before any renderer exists.
QmDX8SystemInfo* QmDX8Renderer::CreateSystemDesc() {
    if (!IsDirect3DAvailable()) return nullptr;
    IDirect3D8* pkD3D = static_cast<IDirect3D8*>(ms_pfnCreate(DIRECT3D_VERSION_ARG));
    if (!pkD3D) return nullptr;
    QmDX8SystemInfo* pkInfo = new QmDX8SystemInfo(pkD3D);
    pkD3D->Release();
    return pkInfo;
}

// --- Construction and creation ------------------------------------------------------------------

QmDX8Renderer::QmDX8Renderer() {
    // With row vectors this gives x' = 2x - z, y' = 2y - z, z' = z and w' = z. After the divide by
    // w, a point at depth 1 with x and y from 0 to 1 covers the range -1 to 1: (0.25, 0.5, 1)
    // lands at (-0.5, 0).
    m_kScreenProjection.m[0][0] = 2.0f;
    m_kScreenProjection.m[1][1] = 2.0f;
    m_kScreenProjection.m[2][0] = -1.0f;
    m_kScreenProjection.m[2][1] = -1.0f;
    m_kScreenProjection.m[2][2] = 1.0f;
    m_kScreenProjection.m[2][3] = 1.0f;
    for (int i = 0; i < 4; ++i) m_kView.m[i][i] = 1.0f;
}

QmDX8Renderer* QmDX8Renderer::Create(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiUseFlags,
                                     HWND hDeviceWindow, HWND hFocusWindow, std::uint32_t uiAdapter,
                                     std::uint32_t uiDeviceSelector, std::uint32_t uiFrameBufferFormat,
                                     std::uint32_t uiDepthStencilFormat, std::uint32_t uiPresentationInterval,
                                     std::uint32_t uiSwapEffect, std::uint32_t uiFrameBufferMode,
                                     std::uint32_t uiBackBufferCount, std::uint32_t uiRefreshRate) {
    // Direct3D. The last-error text describes this creation only.
    ms_acLastError[0] = '\0';
    if (!LoadDirect3D()) {
        SetLastError("Creation failed: Could not initialize DirectX8");
        QmDX8Diagnostics::Error("QmDX8Renderer::Create> Invalid device ID specified - FAILING\n");
        return nullptr;
    }
    // The renderer and its system description; from here it counts as a user of Direct3D.
    QmDX8Renderer* pkRenderer = new QmDX8Renderer();
    // Counted before any step that can fail. The flag tells the destructor to take the count back,
    // so a renderer discarded halfway still balances it.
    ++ms_uiD3DUsers;
    pkRenderer->m_bCountedUser = true;
    pkRenderer->m_pkSystemInfo = new QmDX8SystemInfo(ms_pkD3D);
    pkRenderer->m_hDeviceWindow = hDeviceWindow;
    pkRenderer->m_hFocusWindow = hFocusWindow;
    pkRenderer->m_uiAdapter = uiAdapter;
    // CreateDeviceWithFallbacks reads these by position: index 2 holds the use flags, and all ten
    // go to SelectPresentationParameters in this order, so the two places must change together.
    const std::uint32_t auiArgs[10] = {uiWidth,        uiHeight,          uiUseFlags,        uiFrameBufferFormat,
                                       uiDepthStencilFormat, uiPresentationInterval, uiSwapEffect, uiFrameBufferMode,
                                       uiBackBufferCount,    uiRefreshRate};
    if (!pkRenderer->CreateDeviceWithFallbacks(uiDeviceSelector, auiArgs)) {
        // A new renderer has a count of 0. The reference raises it to 1 and drops it again at the
        // end of the scope, which runs the destructor on whatever had been built.
        QmRef<QmDX8Renderer> spDiscard(pkRenderer);  // destroys the partly built renderer
        return nullptr;
    }
    // Still at count 0: the caller has to take a counted reference to keep it.
    return pkRenderer;
}

// On false the renderer may be partly built, even with a live device. Nothing is undone here;
// Create discards the renderer and its destructor cleans up.
bool QmDX8Renderer::CreateDeviceWithFallbacks(std::uint32_t uiSelector, const std::uint32_t (&auiArgs)[10]) {
    // Device type and behaviour.
    if (!GetDeviceTypeAndBehavior(uiSelector, m_uiDevType, m_uiBehavior)) {
        SetLastError("Creation failed: Invalid 3D device type");
        QmDX8Diagnostics::Error("QmDX8Renderer::Create> Invalid device ID specified - FAILING\n");
        return false;
    }
    if (auiArgs[2] & USE_MULTITHREADED) m_uiBehavior |= D3DCREATE_MULTITHREADED;
    // Adapter and device description.
    m_pkAdapterInfo = m_pkSystemInfo->GetAdapter(m_uiAdapter);
    // A wrong adapter or device type ends creation at once, since falling back changes only the
    // kind of vertex processing and could not cure either.
    if (!m_pkAdapterInfo) {
        SetLastError("Creation failed: Invalid Adapter");
        QmDX8Diagnostics::Error("QmDX8Renderer::Create> Invalid Adapter specified - FAILING\n");
        return false;
    }
    m_pkDeviceInfo = &m_pkAdapterInfo->GetDevice(m_uiDevType);
    if (!m_pkDeviceInfo->IsValid()) {
        SetLastError("Creation failed: Invalid 3D device type");
        QmDX8Diagnostics::Error("QmDX8Renderer::Create> Invalid device ID specified - FAILING\n");
        return false;
    }
    // Try the selector, then each weaker vertex-processing kind of the hardware device.
    HRESULT hr = E_FAIL;
    // Starting at selector 1, the rounds try 1, 2 and 3, and stepping to 4 ends the loop in
    // failure. Starting at 4 gives a single round. Each round selects the presentation parameters
    // afresh, because a failed CreateDevice may have altered them.
    for (;;) {
        QmDX8Diagnostics::Info("QmDX8Renderer::Create> Attempting to create rendering device\n");
        m_pkDeviceInfo = &m_pkAdapterInfo->GetDevice(m_uiDevType);
        if (!m_pkDeviceInfo->IsValid()) {
            SetLastError("Creation failed: Requested device not valid");
            QmDX8Diagnostics::Warning("QmDX8Renderer::Create> No device of specified type \n");
        } else if (SelectPresentationParameters(auiArgs[0], auiArgs[1], auiArgs[2], auiArgs[3], auiArgs[4],
                                                auiArgs[5], auiArgs[6], auiArgs[7], auiArgs[8], auiArgs[9])) {
            // CreateDevice can lower BackBufferCount to what the device manages and still fail.
            // The count is remembered to notice that: if 3 were asked and 2 came back, the same
            // device kind is tried once more with 2 before a weaker one.
            const std::uint32_t uiCount = m_kPresentParams.BackBufferCount;
            hr = ms_pkD3D->CreateDevice(m_uiAdapter, m_uiDevType, m_hFocusWindow, m_uiBehavior, &m_kPresentParams,
                                        &m_pkDevice);
            if (SUCCEEDED(hr)) break;
            if (m_kPresentParams.BackBufferCount != uiCount) {
                QmDX8Diagnostics::Warning(
                    "QmDX8Renderer::Create> Specified number of backbuffers was invalid - trying fewer backbuffers\n");
                hr = ms_pkD3D->CreateDevice(m_uiAdapter, m_uiDevType, m_hFocusWindow, m_uiBehavior,
                                            &m_kPresentParams, &m_pkDevice);
                if (SUCCEEDED(hr)) break;
            }
        }
        // Fall back: the reference device never does; the hardware one never falls to it.
        if (uiSelector == MAX_SELECTOR) {
            SetLastError("Creation failed: Could not create reference device");
            QmDX8Diagnostics::Error("QmDX8Renderer::Create> Could not create requested reference device - FAILING\n");
            return false;
        }
        if (++uiSelector == MAX_SELECTOR) {
            // Every kind failed. Unless this creation already said why, say so in the last-error
            // text too, rather than leaving the text of an earlier creation there.
            if (ms_acLastError[0] == '\0') SetLastError("Creation failed: Could not create hardware device");
            QmDX8Diagnostics::Error("QmDX8Renderer::Create> Could not create hardware device of any type - FAILING\n");
            return false;
        }
        QmDX8Diagnostics::Warning(
            "QmDX8Renderer::Create> Could not create device of desired type - trying next-lower device type\n");
        GetDeviceTypeAndBehavior(uiSelector, m_uiDevType, m_uiBehavior);
    }
    // A device must have come back.
    if (!m_pkDevice) {
        SetLastError("Creation failed: Could not create hardware device");
        QmDX8Diagnostics::Error("QmDX8Renderer::Create> Could not create device of any type - FAILING\n");
        return false;
    }
    // Back buffer, caps.
    DescribeBackBuffer("Create");
    // The device already exists at this point, so hardware can be turned down after a successful
    // CreateDevice. The destructor then releases the device.
    if (!InitializeFromDeviceCaps()) return false;
    if (!m_pkDeviceInfo->IsValid()) {
        SetLastError("Creation failed: Could not query device caps");
        QmDX8Diagnostics::Error("QmDX8Renderer::Create> Could not query device caps - FAILING\n");
        return false;
    }
    // The 16-bit depth class.
    const std::uint32_t uiDepthFormat = m_kPresentParams.AutoDepthStencilFormat;
    // This member is static, so the renderer created last sets it for all of them. D15S1 counts as
    // 16-bit and, when the depth buffer is enabled, sets the stencil flag as well.
    ms_b16BitDepth = uiDepthFormat == D3DFMT_D16_LOCKABLE || uiDepthFormat == D3DFMT_D15S1 || uiDepthFormat == D3DFMT_D16;
    // Geometry drawing managers.
    D3DCAPS8 kDeviceCaps;
    // These caps come from the device just made, while InitializeFromDeviceCaps uses those
    // recorded in the system description.
    m_pkDevice->GetDeviceCaps(&kDeviceCaps);
    // m_uiFlags has to be filled in by InitializeFromDeviceCaps before this, as the stencil bit is
    // taken from it.
    m_pkGeometry = new QmDX8GeometryPath(m_pkDevice, kDeviceCaps, ms_b16BitDepth, (m_uiFlags & QMDX8_FLAG_STENCIL) != 0);
    // The initial camera.
    const QmPoint3 kOrigin(0.0f, 0.0f, 0.0f), kX(1.0f, 0.0f, 0.0f), kY(0.0f, 1.0f, 0.0f), kZ(0.0f, 0.0f, 1.0f);
    // The camera sits at the origin looking along +X, with +Y up and +Z to the right.
    QmCamera::Frustum kFrustum;
    kFrustum.m_fLeft = -1.0f;
    kFrustum.m_fRight = 1.0f;
    kFrustum.m_fTop = 1.0f;
    kFrustum.m_fBottom = -1.0f;
    kFrustum.m_fNear = 0.1f;
    kFrustum.m_fFar = 1.0f;
    const QmCamera::Viewport kViewport;  // 0, 1, 1, 0
    SetCameraView(kOrigin, kX, kY, kZ, kFrustum, kViewport);
    // Texture defaults.
    InitializeTextureDefaults();
    // The texture binder and, last, the texture pipeline manager, which drawing then goes through.
    m_spTextureBinder = new QmDX8TextureBinder(this);
    // The pipeline manager is given the geometry path's state cache and the texture binder, so
    // both must exist first. The geometry path then receives the pipeline in turn.
    m_spPipeline = QmDX8TexturePipelineManager::Create(this, kDeviceCaps, m_pkGeometry->m_spStates, m_spTextureBinder);
    m_pkGeometry->SetPipeline(m_spPipeline);
    if (m_kPresentParams.MultiSampleType != D3DMULTISAMPLE_NONE) m_pkGeometry->m_spStates->SetAntialiasing(true);
    return true;
}

// Fills m_kPresentParams without touching the device; m_pkAdapterInfo and m_pkDeviceInfo must
// already be set. The structure is overwritten before the full-screen mode is checked, so a false
// return can leave it changed, and a caller that has a working device must save it first.
bool QmDX8Renderer::SelectPresentationParameters(std::uint32_t uiWidth, std::uint32_t uiHeight,
                                                 std::uint32_t uiUseFlags, std::uint32_t uiFrameBufferFormat,
                                                 std::uint32_t uiDepthStencilFormat,
                                                 std::uint32_t uiPresentationInterval, std::uint32_t uiSwapEffect,
                                                 std::uint32_t uiFrameBufferMode, std::uint32_t uiBackBufferCount,
                                                 std::uint32_t uiRefreshRate) {
    const bool bWindowed = (uiUseFlags & USE_FULLSCREEN) == 0;
    const int iDepth = (uiUseFlags & USE_16BIT_BUFFERS) ? 16 : 32;
    // A format of 0 asks for an automatic choice. The answer is again a selector, so chosen and
    // given formats both go through FrameBufferSelectorToFormat.
    if (uiFrameBufferFormat == 0) {
        uiFrameBufferFormat = m_pkDeviceInfo->ChooseFrameBufferFormat(bWindowed, iDepth);
        if (uiFrameBufferFormat == 0) {
            SetLastError("Creation failed: Could not find desired framebuffer format");
            QmDX8Diagnostics::Warning("QmDX8Renderer::Create> No matching framebuffer format available\n");
            return false;
        }
    }
    const std::uint32_t uiBackFormat = FrameBufferSelectorToFormat(uiFrameBufferFormat);
    if (uiDepthStencilFormat == 0) {
        // The stencil wish is passed as the masked bit itself, 0 or 8, not as a bool.
        uiDepthStencilFormat = m_pkDeviceInfo->FindDepthStencilFormat(uiBackFormat, uiBackFormat, std::uint32_t(iDepth),
                                                                      uiUseFlags & USE_STENCIL);
        if (uiDepthStencilFormat == 0) {
            SetLastError("Creation failed: Could not find desired depth/stencil format");
            QmDX8Diagnostics::Warning("QmDX8Renderer::Create> No matching depth/stencil format available\n");
            return false;
        }
    }
    // One mode number covers exclusive cases: 1 asks for a lockable back buffer, and 2 to 16 are
    // sample counts equal to Direct3D's multisample values. The rest, such as 0 or 17, mean
    // neither.
    const bool bAntialiased = uiFrameBufferMode >= 2 && uiFrameBufferMode <= 16;
    D3DPRESENT_PARAMETERS& kParams = m_kPresentParams;
    kParams = D3DPRESENT_PARAMETERS{};
    kParams.BackBufferWidth = uiWidth;
    kParams.BackBufferHeight = uiHeight;
    kParams.BackBufferFormat = uiBackFormat;
    kParams.MultiSampleType = bAntialiased ? uiFrameBufferMode : D3DMULTISAMPLE_NONE;
    kParams.AutoDepthStencilFormat = uiDepthStencilFormat;
    kParams.BackBufferCount = uiBackBufferCount;
    kParams.Windowed = bWindowed ? 1 : 0;
    kParams.EnableAutoDepthStencil = (uiUseFlags & USE_NO_DEPTH_BUFFER) ? 0 : 1;
    // Direct3D allows multisampling only with the discard swap effect, so an antialiased mode
    // overrides the requested one. Otherwise 2 to 4 (flip, copy, copy with vertical sync) pass
    // through and other values become discard.
    kParams.SwapEffect = (!bAntialiased && uiSwapEffect >= 2 && uiSwapEffect <= 4) ? uiSwapEffect
                                                                                   : D3DSWAPEFFECT_DISCARD;
    kParams.Flags = uiFrameBufferMode == 1 ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    kParams.hDeviceWindow = m_hDeviceWindow;
    kParams.FullScreen_RefreshRateInHz = uiRefreshRate == 0xFFFFFFFFu ? D3DPRESENT_RATE_UNLIMITED : uiRefreshRate;
    kParams.FullScreen_PresentationInterval = PresentationIntervalOf(uiPresentationInterval);
    // Antialiasing the device refuses is switched off.
    if (FAILED(ms_pkD3D->CheckDeviceMultiSampleType(m_uiAdapter, m_uiDevType, kParams.BackBufferFormat,
                                                    kParams.Windowed, kParams.MultiSampleType))) {
        QmDX8Diagnostics::Warning("QmDX8Renderer::Create> Could not support requested antialiasing mode - disabling\n");
        // The swap effect was settled earlier, so it stays at discard even though antialiasing is
        // now off.
        kParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    }
    // Back-buffer count 1 to 3.
    if (kParams.BackBufferCount == 0) kParams.BackBufferCount = 1;
    // A request for 0 back buffers becomes 1 and a request for 5 becomes 3.
    if (kParams.BackBufferCount > MAX_BACK_BUFFERS) kParams.BackBufferCount = MAX_BACK_BUFFERS;
    // Refresh rate and presentation interval.
    if (bWindowed) {
        // Direct3D 8 accepts only a zero refresh rate and the default interval for a windowed
        // device, so both requests are dropped here.
        kParams.FullScreen_RefreshRateInHz = 0;
        kParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    } else {
        // FindMode takes the rate by reference and may replace it. The copy shows afterwards
        // whether the requested rate was met; a different rate is only a warning, while no
        // matching mode at all is a failure.
        const std::uint32_t uiAsked = kParams.FullScreen_RefreshRateInHz;
        if (!m_pkAdapterInfo->FindMode(kParams.BackBufferFormat, uiWidth, uiHeight,
                                       kParams.FullScreen_RefreshRateInHz)) {
            SetLastError("Creation failed: Could not match desired fullscreen mode");
            QmDX8Diagnostics::Warning("QmDX8Renderer::Create> Could not find matching fullscreen display mode\n");
            return false;
        }
        if (kParams.FullScreen_RefreshRateInHz != uiAsked)
            QmDX8Diagnostics::Warning(
                "QmDX8Renderer::Create> Could not match requested fullscreen refresh rate - using closest\n");
        const std::uint32_t uiInterval = kParams.FullScreen_PresentationInterval;
        // The default interval is 0 and has no bit in the caps mask, so it is let through
        // separately. If the mask lacks the bit for TWO, for instance, a request for TWO falls to
        // ONE.
        if ((uiInterval & m_pkDeviceInfo->GetCaps().PresentationIntervals) == 0 && uiInterval != 0)
            kParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    }
    return true;
}

// Overwrites the back buffer record without releasing its old contents, so those must be gone
// already. At creation the record is empty; Recreate releases the surfaces and deletes the format
// first.
void QmDX8Renderer::DescribeBackBuffer(const char* pcOperation) {
    m_kBackBuffer = QmDX8TargetData{};
    const std::string kPrefix = std::string("QmDX8Renderer::") + pcOperation;
    // GetRenderTarget adds a reference to the surface, as GetDepthStencilSurface does below.
    // ReleaseBackBuffer gives both back.
    m_pkDevice->GetRenderTarget(&m_kBackBuffer.m_pkColor);
    D3DSURFACE_DESC kDesc;
    if (m_kBackBuffer.m_pkColor && SUCCEEDED(m_kBackBuffer.m_pkColor->GetDesc(&kDesc))) {
        m_kBackBuffer.m_pkFormat = new QmDX8PixelFormat();
        // Format and size are read from the surface itself, so the record shows what the device
        // really made and not what was asked for.
        m_kBackBuffer.m_pkFormat->SetFromD3DFormat(kDesc.Format);
        m_kBackBuffer.m_uiWidth = kDesc.Width;
        m_kBackBuffer.m_uiHeight = kDesc.Height;
        QmDX8Diagnostics::Info(
            Formatted((kPrefix + "> Using %s backbuffer format\n").c_str(), QmDX8PixelFormat::GetFormatName(kDesc.Format)));
    }
    // Fails when the device has no depth buffer, as with USE_NO_DEPTH_BUFFER; a null surface then
    // stands for none.
    if (FAILED(m_pkDevice->GetDepthStencilSurface(&m_kBackBuffer.m_pkDepthStencil)))
        m_kBackBuffer.m_pkDepthStencil = nullptr;
    QmDX8Diagnostics::Info(Formatted((kPrefix + "> Using %s depth/stencil format\n").c_str(),
                                     QmDX8PixelFormat::GetFormatName(m_kPresentParams.AutoDepthStencilFormat)));
    // Also puts drawing back on the back buffer after a reset, whatever target was current before.
    m_pkCurrentTarget = &m_kBackBuffer;
}

bool QmDX8Renderer::InitializeFromDeviceCaps() {
    if (!m_pkDeviceInfo->IsValid()) {
        SetLastError("Creation failed: Could not query device caps");
        QmDX8Diagnostics::Error("QmDX8Renderer::Create> Could not query device caps - FAILING\n");
        return false;
    }
    const D3DCAPS8& kCaps = m_pkDeviceInfo->GetCaps();
    // At least two blend stages and two simultaneous textures are needed; a device that reports 1
    // for either is refused.
    if (kCaps.MaxTextureBlendStages <= 1 || kCaps.MaxSimultaneousTextures <= 1) {
        SetLastError("Creation failed: Device does not support single-pass multi-texture");
        QmDX8Diagnostics::Error(
            "QmDX8Renderer::Create> Device does not support single-pass multi-texture - FAILING\n");
        return false;
    }
    // Starts from the base bits and adds what the device offers: a D24S8 depth buffer on a device
    // with W-buffer support gives 0x6D | 0x80 | 0x100 = 0x1ED.
    m_uiFlags = QMDX8_FLAGS_BASE;
    const std::uint32_t uiDepth = m_kPresentParams.AutoDepthStencilFormat;
    // The stencil bit needs both an enabled depth buffer and a format with stencil bits, because a
    // format is recorded even when the buffer is switched off.
    if (m_kPresentParams.EnableAutoDepthStencil &&
        (uiDepth == D3DFMT_D15S1 || uiDepth == D3DFMT_D24S8 || uiDepth == D3DFMT_D24X4S4))
        m_uiFlags |= QMDX8_FLAG_STENCIL;
    if (kCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER) m_uiFlags |= QMDX8_FLAG_WBUFFER;
    if (kCaps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) m_uiFlags |= QMDX8_FLAG_SQUARE_TEXTURES;
    m_uiMaxBlendMatrices = kCaps.MaxVertexBlendMatrices;
    m_bMipmapCubeMaps = (kCaps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0;
    return true;
}

// --- Texture format tables ----------------------------------------------------------------------

void QmDX8Renderer::FillTextureFormatTable(TableKind eTable) {
    // Can be run again after a reset: each old entry is deleted before its slot is refilled.
    // Pointers taken from the table earlier are dead afterwards, including m_apkDefaultFormat
    // until CreateDefaultTextures sets it again.
    const bool bCube = eTable == TABLE_CUBE || eTable == TABLE_RENDER_TARGET_CUBE;
    const bool bTarget = eTable == TABLE_RENDER_TARGET || eTable == TABLE_RENDER_TARGET_CUBE;
    for (std::uint32_t i = 0; i < QmDX8PixelFormat::TABLE_SIZE; ++i) {
        delete m_aapkFormats[eTable][i];
        m_aapkFormats[eTable][i] = nullptr;
        QmPixelFormat kFormat;
        if (!QmDX8PixelFormat::TableEntryFormat(i, kFormat)) continue;
        QmDX8PixelFormat* pkFormat = new QmDX8PixelFormat(kFormat, i);
        // Support is asked relative to the back buffer format, so the presentation parameters must
        // be final by now, and another back buffer format can change the table.
        if (SUCCEEDED(ms_pkD3D->CheckDeviceFormat(m_uiAdapter, m_uiDevType, m_kPresentParams.BackBufferFormat,
                                                  bTarget ? D3DUSAGE_RENDERTARGET : 0,
                                                  bCube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE,
                                                  pkFormat->GetStoredD3DFormat())))
            m_aapkFormats[eTable][i] = pkFormat;
        else
            delete pkFormat;
    }
}

void QmDX8Renderer::CreateDefaultTextures() {
    for (int iTable = 0; iTable < 4; ++iTable) {
        m_apkDefaultFormat[iTable] = nullptr;
        // The order is one of preference: entry 1 if the device took it, then 0, 2, 4, 3 and 5.
        // The default points into the table and owns nothing. With none of the six available it
        // stays null and no texture is made.
        for (int iEntry : {1, 0, 2, 4, 3, 5}) {
            if (m_aapkFormats[iTable][iEntry]) {
                m_apkDefaultFormat[iTable] = m_aapkFormats[iTable][iEntry];
                break;
            }
        }
        if (!m_apkDefaultFormat[iTable]) continue;
        QmPixelData* pkWhite = new QmPixelData(4, 4, m_apkDefaultFormat[iTable]->GetFormat(), 1);
        std::memset(pkWhite->GetPixels(), 0xFF, pkWhite->GetTotalSizeInBytes());
        m_aspDefaultTexture[iTable] = pkWhite;
    }
}

void QmDX8Renderer::InitializeTextureDefaults() {
    // The tables come first, since both the default textures and the depth formats below are
    // derived from their entries.
    for (TableKind eTable : {TABLE_TEXTURE, TABLE_RENDER_TARGET, TABLE_CUBE, TABLE_RENDER_TARGET_CUBE})
        FillTextureFormatTable(eTable);
    CreateDefaultTextures();
    const std::uint32_t uiBack = m_kPresentParams.BackBufferFormat;
    for (std::uint32_t i = 0; i < QmDX8PixelFormat::TABLE_SIZE; ++i) {
        const QmDX8PixelFormat* pkFormat = m_aapkFormats[TABLE_RENDER_TARGET][i];
        // Holds, for each render target entry, a depth format that goes with it, or 0 where the
        // device refuses that entry as a target.
        m_auiDepthFormats[i] =
            pkFormat ? m_pkDeviceInfo->FindDepthStencilFormat(uiBack, pkFormat->GetStoredD3DFormat(), 32, 2) : 0;
    }
}

// --- Recreate -----------------------------------------------------------------------------------

void QmDX8Renderer::ReleaseBackBuffer() {
    // Leaves m_pkFormat alone; both callers delete it themselves. The pointers are cleared, so a
    // second call releases nothing.
    if (m_kBackBuffer.m_pkColor) m_kBackBuffer.m_pkColor->Release();
    if (m_kBackBuffer.m_pkDepthStencil) m_kBackBuffer.m_pkDepthStencil->Release();
    m_kBackBuffer.m_pkColor = nullptr;
    m_kBackBuffer.m_pkDepthStencil = nullptr;
}

// Reset fails while resources in the device's default memory or references to its surfaces are
// still held, so everything of that kind goes before the call and is rebuilt after it.
bool QmDX8Renderer::Recreate() {
    if (!m_pkDevice) return false;
    // Blit surfaces hold pixels in the old target format, which the reset may change: they
    // are dropped and rebuilt in the new format when next blitted, never copied mismatched.
    DropAllBltSourceData();
    ReleaseBackBuffer();
    // Textures drawn into live in the device's memory, which a reset takes away: their data go
    // now and are made again after it, while the textures stay known.
    const std::vector<QmTexture*> kRendered = m_kRenderedTextures;
    const std::vector<QmTexture*> kRenderedCubes = m_kRenderedCubeMaps;
    // The loops walk copies of the lists, so they do not depend on what dropping a record does to
    // the members. The same copies drive the rebuilding below.
    for (QmTexture* pkTexture : kRendered) DropOwnRecord(pkTexture);
    for (QmTexture* pkTexture : kRenderedCubes) DropOwnRecord(pkTexture);
    delete m_kBackBuffer.m_pkFormat;
    m_kBackBuffer.m_pkFormat = nullptr;
    if (m_pkGeometry) m_pkGeometry->BeforeReset();
    if (FAILED(m_pkDevice->Reset(&m_kPresentParams))) {
        // The textures stay known for the next reset that succeeds.
        m_kRenderedTextures = kRendered;
        m_kRenderedCubeMaps = kRenderedCubes;
        return false;
    }
    if (m_pkGeometry) m_pkGeometry->AfterReset();
    DescribeBackBuffer("Recreate");
    InitializeTextureDefaults();
    // Comes after InitializeTextureDefaults, so that the rendered textures are prepared against
    // the new format tables and not the old ones.
    for (QmTexture* pkTexture : kRendered) PrepareRenderedTexture(pkTexture);
    for (QmTexture* pkTexture : kRenderedCubes) PrepareRenderedCubeMap(pkTexture);
    // A reset returns the device's states to their defaults, so what had been set on it before no
    // longer holds. Antialiasing is likewise switched on again just below.
    if (m_spPipeline) m_spPipeline->ResetDeviceState();
    if (m_kPresentParams.MultiSampleType != D3DMULTISAMPLE_NONE && m_pkGeometry)
        m_pkGeometry->m_spStates->SetAntialiasing(true);
    return true;
}

// Returns false even when the old parameters work again: the answer is about the requested change,
// not about whether the device is usable.
bool QmDX8Renderer::RestoreAfterFailedRecreate(const D3DPRESENT_PARAMETERS& kSaved, HWND hSavedWindow) {
    QmDX8Diagnostics::Warning(
        "QmDX8Renderer::Recreate> Could not reset device to desired parameters - trying to recover original values\n");
    m_kPresentParams = kSaved;
    m_hDeviceWindow = hSavedWindow;
    if (!Recreate())
        QmDX8Diagnostics::Error("QmDX8Renderer::Rereate> Could not recover original presentation parameters\n");
    return false;
}

bool QmDX8Renderer::Recreate(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiUseFlags,
                             HWND hDeviceWindow, std::uint32_t uiFrameBufferFormat,
                             std::uint32_t uiDepthStencilFormat, std::uint32_t uiPresentationInterval,
                             std::uint32_t uiSwapEffect, std::uint32_t uiFrameBufferMode,
                             std::uint32_t uiBackBufferCount, std::uint32_t uiRefreshRate) {
    const D3DPRESENT_PARAMETERS kSaved = m_kPresentParams;
    const HWND hSavedWindow = m_hDeviceWindow;
    // A null window keeps the current one.
    if (hDeviceWindow) m_hDeviceWindow = hDeviceWindow;
    if (!SelectPresentationParameters(uiWidth, uiHeight, uiUseFlags, uiFrameBufferFormat, uiDepthStencilFormat,
                                      uiPresentationInterval, uiSwapEffect, uiFrameBufferMode, uiBackBufferCount,
                                      uiRefreshRate)) {
        // Selection failed before the device was touched, so putting the old values back is enough
        // and no reset is needed.
        m_kPresentParams = kSaved;
        m_hDeviceWindow = hSavedWindow;
        return false;
    }
    if (Recreate()) return true;
    return RestoreAfterFailedRecreate(kSaved, hSavedWindow);
}

// Changes only the size and keeps the other settled parameters. No display mode is looked up here,
// so a full-screen size the adapter lacks shows up as a failed reset, and the old size is then
// restored.
bool QmDX8Renderer::Recreate(std::uint32_t uiWidth, std::uint32_t uiHeight) {
    const D3DPRESENT_PARAMETERS kSaved = m_kPresentParams;
    m_kPresentParams.BackBufferWidth = uiWidth;
    m_kPresentParams.BackBufferHeight = uiHeight;
    if (Recreate()) return true;
    return RestoreAfterFailedRecreate(kSaved, m_hDeviceWindow);
}

bool QmDX8Renderer::CheckDeviceState() {
    if (!m_pkDevice) return false;
    const HRESULT hr = m_pkDevice->TestCooperativeLevel();
    // A lost device cannot be reset until it reports D3DERR_DEVICENOTRESET. While it still reports
    // D3DERR_DEVICELOST the answer is false, and the caller has to ask again later.
    if (hr == D3DERR_DEVICENOTRESET) return Recreate();
    return hr != D3DERR_DEVICELOST;
}

// --- Teardown -----------------------------------------------------------------------------------

QmDX8Renderer::~QmDX8Renderer() {
    for (auto& apkTable : m_aapkFormats)
        for (QmDX8PixelFormat*& pkFormat : apkTable) {
            delete pkFormat;
            pkFormat = nullptr;
        }
    SetCurrentPropertyState(nullptr);
    SetCurrentEffectState(nullptr);
    m_kPendingRepacks.clear();  // their data may go now, while the buffers still exist
    // Texture records and blit data hold device resources, so they go while the device and its
    // managers still exist.
    DropAllRecords();
    DropAllBltSourceData();
    // The geometry path lets go of the pipeline before the renderer drops its own reference, and
    // is deleted only after the pipeline and binder references are gone.
    if (m_pkGeometry) m_pkGeometry->SetPipeline(nullptr);
    m_spPipeline = nullptr;
    m_spTextureBinder = nullptr;
    delete m_pkGeometry;
    m_pkGeometry = nullptr;
    ReleaseBackBuffer();
    delete m_kBackBuffer.m_pkFormat;
    m_kBackBuffer.m_pkFormat = nullptr;
    // Released after the objects made from it, including the back buffer surfaces, have been let
    // go.
    if (m_pkDevice) m_pkDevice->Release();
    m_pkDevice = nullptr;
    delete m_pkSystemInfo;
    m_pkSystemInfo = nullptr;
    if (m_bCountedUser) {
        --ms_uiD3DUsers;
        // Does nothing while other renderers are counted. The last one releases the shared object
        // and unloads the library, which is why the device has to be gone before this.
        ReleaseDirect3D();
    }
    for (QmRef<QmPixelData>& spTexture : m_aspDefaultTexture) spTexture = nullptr;
}

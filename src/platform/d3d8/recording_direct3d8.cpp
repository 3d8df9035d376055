/*
 * Implements Direct3D 8 and its device without a graphics card, turning calls into lines of text
 * and answering them from a shared RecordingScript. The script holds the adapters on offer, the
 * faults to inject, the log and a count of live objects. RecordingDirect3D8 answers queries from
 * the adapters and creates a RecordingDevice on the same script. Device calls go through Record,
 * which logs the line and may return a fault before the call takes effect. Draws and states end
 * there, while surfaces, buffers and textures are really made in memory, where they can be locked,
 * filled and copied.
 */
#include "platform/d3d8/recording_direct3d8.h"

#include <cstdio>
#include <cstring>

#include "platform/d3d8/d3d8_local.h"
#include "platform/d3d8/memory_buffer.h"

namespace VykD3D8 {

namespace {

// Takes 64 bits so that signed and unsigned 32-bit values both print as they are: -1 as -1,
// 0xFFFFFFFF as 4294967295.
std::string Dec(std::int64_t iValue) { return std::to_string(iValue); }

// Prints up to six significant digits without trailing zeros, so 1.0f reads 1 and 0.5f reads 0.5.
// Text compared with the log must follow this form.
std::string Flt(float fValue) {
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%g", double(fValue));
    return acText;
}

// A device that keeps no pipeline state beyond its caps, its render target with depth surface and
// the scene flag; lights and material go to the script. Methods that check a pointer before
// calling Record leave no line in the log when that pointer is null.
class RecordingDevice : public IDirect3DDevice8 {
public:
    RecordingDevice(std::shared_ptr<RecordingScript> spScript, const D3DCAPS8& kCaps,
                    const D3DPRESENT_PARAMETERS& kParams)
        : m_spScript(std::move(spScript)), m_kCaps(kCaps) {
        // The device counts as one live object and its surfaces add themselves: with a depth
        // buffer a new device raises the count by 3.
        ++m_spScript->m_iLiveObjects;
        MakeSurfaces(kParams);
    }

    HRESULT TestCooperativeLevel() override {
        const HRESULT hr = m_spScript->Record("TestCooperativeLevel");
        // An injected fault comes before the level set in the script, which a successful Reset
        // puts back to D3D_OK.
        return FAILED(hr) ? hr : m_spScript->m_hrCooperativeLevel;
    }
    HRESULT GetDeviceCaps(D3DCAPS8* pCaps) override {
        if (!pCaps) return D3DERR_INVALIDCALL;
        *pCaps = m_kCaps;
        return D3D_OK;
    }
    // Goes from the log to the faults, the lost state and the held surfaces before anything is
    // touched, so a refused reset leaves the old surfaces in place.
    HRESULT Reset(D3DPRESENT_PARAMETERS* pParams) override {
        if (!pParams) return D3DERR_INVALIDCALL;
        HRESULT hr = m_spScript->Record("Reset " + Dec(pParams->BackBufferWidth) + " " +
                                        Dec(pParams->BackBufferHeight) + " " + Dec(pParams->BackBufferFormat) + " " +
                                        Dec(pParams->AutoDepthStencilFormat));
        if (FAILED(hr)) return hr;
        // While the script says the device is lost, a reset fails; the script has to move to
        // another level before one can succeed.
        if (m_spScript->m_hrCooperativeLevel == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;
        // A reset needs every surface of the old back buffer given back first.
        if (HeldOutside(m_pkBack, m_pkTarget) || HeldOutside(m_pkDepth, m_pkTargetDepth)) {
            // The comma drops what Record returns, so the answer is D3DERR_INVALIDCALL whatever
            // the faults say. The line also starts with Reset, so a search for that prefix finds
            // the attempt and the refusal.
            return m_spScript->Record("Reset refused: back-buffer surfaces still held"), D3DERR_INVALIDCALL;
        }
        // The old surfaces must go first: MakeSurfaces overwrites the pointers without releasing
        // them, and relies on null depth pointers when the new parameters ask for no depth buffer.
        ReleaseSurfaces();
        MakeSurfaces(*pParams);
        m_spScript->m_hrCooperativeLevel = D3D_OK;
        return D3D_OK;
    }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return m_spScript->Record("Present"); }
    // Hands out a counted reference that the caller must release. Until then Reset is refused if
    // the surface is the device's own back buffer. The call is not logged.
    HRESULT GetRenderTarget(IDirect3DSurface8** ppSurface) override {
        if (!ppSurface) return D3DERR_INVALIDCALL;
        *ppSurface = m_pkTarget;
        m_pkTarget->AddRef();
        return D3D_OK;
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** ppSurface) override {
        if (!ppSurface) return D3DERR_INVALIDCALL;
        *ppSurface = m_pkTargetDepth;
        // With no depth surface bound the caller gets null and D3DERR_NOTAVAILABLE, so there is no
        // reference to release.
        if (!m_pkTargetDepth) return D3DERR_NOTAVAILABLE;
        m_pkTargetDepth->AddRef();
        return D3D_OK;
    }
    // A null colour surface keeps the current target, whereas a null depth surface unbinds the
    // depth buffer. The word texture in the log stands for anything but the back buffer, null
    // included.
    HRESULT SetRenderTarget(IDirect3DSurface8* pColor, IDirect3DSurface8* pDepth) override {
        HRESULT hr = m_spScript->Record(std::string("SetRenderTarget ") + (pColor == m_pkBack ? "back" : "texture") +
                                        (pDepth ? " depth" : " none"));
        if (FAILED(hr)) return hr;
        if (pColor) {
            // Counting the new surface before releasing the old one matters when both are the
            // same: the other order could destroy it in between.
            pColor->AddRef();
            m_pkTarget->Release();
            // The cast requires surfaces made by this backend.
            m_pkTarget = static_cast<MemorySurface*>(pColor);
        }
        if (pDepth) pDepth->AddRef();
        if (m_pkTargetDepth) m_pkTargetDepth->Release();
        m_pkTargetDepth = static_cast<MemorySurface*>(pDepth);
        return D3D_OK;
    }
    HRESULT BeginScene() override {
        HRESULT hr = m_spScript->Record("BeginScene");
        if (FAILED(hr)) return hr;
        // Scenes do not nest. The call is already in the log at this point, so an unpaired
        // BeginScene can be seen there along with its failure.
        if (m_bInScene) return D3DERR_INVALIDCALL;
        m_bInScene = true;
        return D3D_OK;
    }
    HRESULT EndScene() override {
        HRESULT hr = m_spScript->Record("EndScene");
        if (FAILED(hr)) return hr;
        if (!m_bInScene) return D3DERR_INVALIDCALL;
        m_bInScene = false;
        return D3D_OK;
    }
    HRESULT Clear(std::uint32_t uiCount, const D3DRECT* pRects, std::uint32_t uiFlags, D3DCOLOR uiColor, float fZ,
                  std::uint32_t uiStencil) override {
        // A clear of the whole target to opaque blue at depth 1 reads: Clear 0 0x1 0xff0000ff 1 0.
        std::string kLine = "Clear " + Dec(uiCount);
        for (std::uint32_t i = 0; pRects && i < uiCount; ++i)
            kLine += " (" + Dec(pRects[i].x1) + "," + Dec(pRects[i].y1) + "," + Dec(pRects[i].x2) + "," +
                     Dec(pRects[i].y2) + ")";
        kLine += " " + LogHex(uiFlags) + " " + LogHex(uiColor) + " " + Flt(fZ) + " " + Dec(uiStencil);
        HRESULT hr = m_spScript->Record(kLine);
        if (FAILED(hr)) return hr;
        // Only the colour target is really filled; depth and stencil values appear in the log and
        // nowhere else.
        if (uiFlags & D3DCLEAR_TARGET) {
            const D3DRECT kWhole{0, 0, std::int32_t(m_pkTarget->Width()), std::int32_t(m_pkTarget->Height())};
            // No rectangles means the whole target. Given rectangles are clipped by Fill, and the
            // viewport plays no part as it is not kept.
            if (!pRects || uiCount == 0) m_pkTarget->Fill(kWhole, uiColor);
            for (std::uint32_t i = 0; pRects && i < uiCount; ++i) m_pkTarget->Fill(pRects[i], uiColor);
        }
        return D3D_OK;
    }
    HRESULT SetViewport(const D3DVIEWPORT8* p) override {
        if (!p) return D3DERR_INVALIDCALL;
        return m_spScript->Record("SetViewport " + Dec(p->X) + " " + Dec(p->Y) + " " + Dec(p->Width) + " " +
                                  Dec(p->Height) + " " + Flt(p->MinZ) + " " + Flt(p->MaxZ));
    }
    HRESULT SetTransform(std::uint32_t uiState, const D3DMATRIX* pMatrix) override {
        if (!pMatrix) return D3DERR_INVALIDCALL;
        std::string kLine = "SetTransform ";
        kLine += Dec(uiState);
        // The values follow row by row on the same line, after the number of the transform.
        for (const auto& kRow : pMatrix->m)
            for (float f : kRow) {
                kLine += ' ';
                kLine += Flt(f);
            }
        return m_spScript->Record(kLine);
    }
    HRESULT SetRenderState(std::uint32_t uiState, std::uint32_t uiValue) override {
        // States that carry a float show its bits: 1.0f reads 0x3f800000.
        return m_spScript->Record("SetRenderState " + Dec(uiState) + " " + LogHex(uiValue));
    }
    HRESULT SetTextureStageState(std::uint32_t uiStage, std::uint32_t uiType, std::uint32_t uiValue) override {
        return m_spScript->Record("SetTextureStageState " + Dec(uiStage) + " " + Dec(uiType) + " " + LogHex(uiValue));
    }
    HRESULT SetTexture(std::uint32_t uiStage, IDirect3DBaseTexture8* pTexture) override {
        // Tells only whether a texture was given, not which one. The device takes no reference to
        // it.
        return m_spScript->Record("SetTexture " + Dec(uiStage) + (pTexture ? " texture" : " null"));
    }
    HRESULT SetStreamSource(std::uint32_t uiStream, IDirect3DVertexBuffer8* pBuffer, std::uint32_t uiStride) override {
        // The name carries the number from the buffer's creation line, so vb3 here is the vb3 that
        // its Lock and Unlock lines mention. The cast requires a buffer made by
        // CreateMemoryVertexBuffer.
        const std::string kName =
            pBuffer ? "vb" + Dec(static_cast<MemoryVertexBuffer*>(pBuffer)->Bytes().Id()) : std::string("null");
        return m_spScript->Record("SetStreamSource " + Dec(uiStream) + " " + kName + " " + Dec(uiStride));
    }
    HRESULT SetIndices(IDirect3DIndexBuffer8* pBuffer, std::uint32_t uiBase) override {
        const std::string kName =
            pBuffer ? "ib" + Dec(static_cast<MemoryIndexBuffer*>(pBuffer)->Bytes().Id()) : std::string("null");
        return m_spScript->Record("SetIndices " + kName + " " + Dec(uiBase));
    }
    HRESULT CreateVertexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFVF,
                               std::uint32_t uiPool, IDirect3DVertexBuffer8** ppBuffer) override {
        if (!ppBuffer) return D3DERR_INVALIDCALL;
        *ppBuffer = nullptr;
        // The lambda captures by reference, which holds because CreateLoggedBuffer runs it before
        // returning. The format is logged in hex here and in decimal for index buffers.
        return CreateLoggedBuffer("CreateVertexBuffer vb", uiLength, uiUsage, LogHex(uiFVF), uiPool, [&](std::uint32_t uiId) {
            return CreateMemoryVertexBuffer(uiLength, uiUsage, uiFVF, uiPool, uiId, BufferLog(),
                                            &m_spScript->m_iLiveObjects, ppBuffer);
        });
    }
    HRESULT CreateIndexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFormat,
                              std::uint32_t uiPool, IDirect3DIndexBuffer8** ppBuffer) override {
        if (!ppBuffer) return D3DERR_INVALIDCALL;
        *ppBuffer = nullptr;
        return CreateLoggedBuffer("CreateIndexBuffer ib", uiLength, uiUsage, Dec(uiFormat), uiPool, [&](std::uint32_t uiId) {
            return CreateMemoryIndexBuffer(uiLength, uiUsage, uiFormat, uiPool, uiId, BufferLog(),
                                           &m_spScript->m_iLiveObjects, ppBuffer);
        });
    }
    // Numbers the next buffer and logs its creation ("CreateVertexBuffer vb3 1000 0x8 0x112 1");
    // unless the script fails that call, make builds the buffer under the number.
    template <class Make>
    HRESULT CreateLoggedBuffer(const char* pcCallAndKind, std::uint32_t uiLength, std::uint32_t uiUsage,
                               const std::string& kFormat, std::uint32_t uiPool, Make make) {
        // The number is used up even when the creation then fails. Vertex and index buffers share
        // the count, and so do all devices of one script: vb1, ib2, vb3.
        const std::uint32_t uiId = ++m_spScript->m_uiBuffersMade;
        const HRESULT hr = m_spScript->Record(pcCallAndKind + Dec(uiId) + " " + Dec(uiLength) + " " + LogHex(uiUsage) +
                                             " " + kFormat + " " + Dec(uiPool));
        if (FAILED(hr)) return hr;
        return make(uiId);
    }
    HRESULT SetVertexShader(std::uint32_t uiHandle) override {
        return m_spScript->Record("SetVertexShader " + LogHex(uiHandle));
    }
    HRESULT SetPixelShader(std::uint32_t uiHandle) override { return m_spScript->Record("SetPixelShader " + LogHex(uiHandle)); }
    // Handles count up from 0x10000 (above every vertex format); logged with the declaration's
    // token count and whether a function was given.
    HRESULT CreateVertexShader(const std::uint32_t* puiDeclaration, const std::uint32_t* puiFunction,
                               std::uint32_t* puiHandle, std::uint32_t uiUsage) override {
        if (!puiDeclaration || !puiHandle) return D3DERR_INVALIDCALL;
        // Counts the closing 0xFFFFFFFF too, so three tokens and the end give 4. The declaration
        // must have that end, as nothing else stops the loop.
        std::uint32_t uiTokens = 1;
        while (puiDeclaration[uiTokens - 1] != 0xFFFFFFFFu) ++uiTokens;
        const HRESULT hr = m_spScript->Record("CreateVertexShader " + Dec(uiTokens) + (puiFunction ? " function " : " fixed ") +
                                              LogHex(uiUsage));
        *puiHandle = FAILED(hr) ? 0 : 0x10000 + ++m_uiShadersMade;
        return hr;
    }
    // Pixel shaders are numbered from 0x20000 with the same counter as vertex shaders: a first
    // vertex shader gets 0x10001 and a pixel shader after it 0x20002. A failed call gives handle 0
    // and does not advance the counter.
    HRESULT CreatePixelShader(const std::uint32_t* puiFunction, std::uint32_t* puiHandle) override {
        if (!puiFunction || !puiHandle) return D3DERR_INVALIDCALL;
        const HRESULT hr = m_spScript->Record("CreatePixelShader");
        *puiHandle = FAILED(hr) ? 0 : 0x20000 + ++m_uiShadersMade;
        return hr;
    }
    HRESULT SetLight(std::uint32_t uiIndex, const D3DLIGHT8* pLight) override {
        if (!pLight) return D3DERR_INVALIDCALL;
        // Stored before Record is asked, so the script holds the new light even when a fault makes
        // the call fail. The log line has only the index and type; the other values are read from
        // here.
        m_spScript->m_kLights[uiIndex] = *pLight;
        return m_spScript->Record("SetLight " + Dec(uiIndex) + " " + Dec(pLight->Type));
    }
    HRESULT LightEnable(std::uint32_t uiIndex, bool bEnable) override {
        return m_spScript->Record("LightEnable " + Dec(uiIndex) + " " + Dec(bEnable ? 1 : 0));
    }
    HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) override {
        if (!pMaterial) return D3DERR_INVALIDCALL;
        // The log line shows no values, so the script's copy is the place to look them up. Like a
        // light, it is replaced even if the call is made to fail.
        m_spScript->m_kMaterial = *pMaterial;
        return m_spScript->Record("SetMaterial");
    }
    // Nothing is drawn and no stream or index buffer is looked at; the arguments are logged as
    // they came.
    HRESULT DrawPrimitive(std::uint32_t uiType, std::uint32_t uiStart, std::uint32_t uiCount) override {
        return m_spScript->Record("DrawPrimitive " + Dec(uiType) + " " + Dec(uiStart) + " " + Dec(uiCount));
    }
    HRESULT DrawIndexedPrimitive(std::uint32_t uiType, std::uint32_t uiMinIndex, std::uint32_t uiNumVertices,
                                 std::uint32_t uiStartIndex, std::uint32_t uiCount) override {
        return m_spScript->Record("DrawIndexedPrimitive " + Dec(uiType) + " " + Dec(uiMinIndex) + " " +
                                  Dec(uiNumVertices) + " " + Dec(uiStartIndex) + " " + Dec(uiCount));
    }
    HRESULT CreateImageSurface(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat,
                               IDirect3DSurface8** ppSurface) override {
        if (!ppSurface) return D3DERR_INVALIDCALL;
        *ppSurface = nullptr;
        HRESULT hr = m_spScript->Record("CreateImageSurface " + Dec(uiWidth) + " " + Dec(uiHeight) + " " +
                                        Dec(uiFormat));
        if (FAILED(hr)) return hr;
        // Compressed formats have no bytes per pixel, so an image surface cannot have one,
        // although a texture can.
        if (FormatBytesPerPixel(uiFormat) == 0 || uiWidth == 0 || uiHeight == 0) return D3DERR_INVALIDCALL;
        *ppSurface = new MemorySurface(uiWidth, uiHeight, uiFormat, 0, &m_spScript->m_iLiveObjects);
        return D3D_OK;
    }
    HRESULT CopyRects(IDirect3DSurface8* pSource, const RECT* pRects, std::uint32_t uiCount, IDirect3DSurface8* pDest,
                      const POINT* pPoints) override {
        // The destination point follows its rectangle, as in CopyRects 1 (0,0,64,32)@(8,8). With
        // no rectangles only the count is logged, while the copy takes the whole source.
        std::string kLine = "CopyRects " + Dec(uiCount);
        for (std::uint32_t i = 0; pRects && i < uiCount; ++i) {
            kLine += " (" + Dec(pRects[i].left) + "," + Dec(pRects[i].top) + "," + Dec(pRects[i].right) + "," +
                     Dec(pRects[i].bottom) + ")";
            if (pPoints) kLine += "@(" + Dec(pPoints[i].x) + "," + Dec(pPoints[i].y) + ")";
        }
        HRESULT hr = m_spScript->Record(kLine);
        if (FAILED(hr)) return hr;
        // Null surfaces are refused after logging, so the attempt stays visible.
        if (!pSource || !pDest) return D3DERR_INVALIDCALL;
        return CopySurfaceRects(*static_cast<MemorySurface*>(pSource), pRects, uiCount,
                                *static_cast<MemorySurface*>(pDest), pPoints);
    }

    HRESULT CreateTexture(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiLevels, std::uint32_t uiUsage,
                          std::uint32_t uiFormat, std::uint32_t uiPool, IDirect3DTexture8** ppTexture) override {
        if (!ppTexture) return D3DERR_INVALIDCALL;
        *ppTexture = nullptr;
        HRESULT hr = m_spScript->Record("CreateTexture " + Dec(uiWidth) + " " + Dec(uiHeight) + " " + Dec(uiLevels) +
                                        " " + LogHex(uiUsage) + " " + Dec(uiFormat) + " " + Dec(uiPool));
        if (FAILED(hr)) return hr;
        if (!Creatable(uiWidth, uiHeight, uiFormat)) return D3DERR_INVALIDCALL;
        *ppTexture = new MemoryTexture(uiWidth, uiHeight, uiLevels, uiUsage, uiFormat, &m_spScript->m_iLiveObjects);
        return D3D_OK;
    }
    HRESULT CreateCubeTexture(std::uint32_t uiEdge, std::uint32_t uiLevels, std::uint32_t uiUsage,
                              std::uint32_t uiFormat, std::uint32_t uiPool, IDirect3DCubeTexture8** ppTexture) override {
        if (!ppTexture) return D3DERR_INVALIDCALL;
        *ppTexture = nullptr;
        HRESULT hr = m_spScript->Record("CreateCubeTexture " + Dec(uiEdge) + " " + Dec(uiLevels) + " " +
                                        LogHex(uiUsage) + " " + Dec(uiFormat) + " " + Dec(uiPool));
        if (FAILED(hr)) return hr;
        // The edge stands for width and height, as cube faces are square.
        if (!Creatable(uiEdge, uiEdge, uiFormat)) return D3DERR_INVALIDCALL;
        *ppTexture = new MemoryCubeTexture(uiEdge, uiLevels, uiUsage, uiFormat, &m_spScript->m_iLiveObjects);
        return D3D_OK;
    }
    HRESULT CreateDepthStencilSurface(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat,
                                      std::uint32_t uiMultiSample, IDirect3DSurface8** ppSurface) override {
        if (!ppSurface) return D3DERR_INVALIDCALL;
        *ppSurface = nullptr;
        HRESULT hr = m_spScript->Record("CreateDepthStencilSurface " + Dec(uiWidth) + " " + Dec(uiHeight) + " " +
                                        Dec(uiFormat) + " " + Dec(uiMultiSample));
        if (FAILED(hr)) return hr;
        // Only the size is checked; the sample type goes no further than the log.
        if (uiWidth == 0 || uiHeight == 0) return D3DERR_INVALIDCALL;
        *ppSurface = new MemorySurface(uiWidth, uiHeight, uiFormat, D3DUSAGE_DEPTHSTENCIL, &m_spScript->m_iLiveObjects);
        return D3D_OK;
    }
    HRESULT ValidateDevice(std::uint32_t* puiPasses) override {
        HRESULT hr = m_spScript->Record("ValidateDevice");
        if (FAILED(hr)) return hr;
        // The pointer is checked after the log here, so even a call with null leaves a line.
        if (!puiPasses) return D3DERR_INVALIDCALL;
        *puiPasses = m_spScript->m_uiValidatePasses;
        return D3D_OK;
    }

protected:
    // Protected, so code outside the class hierarchy cannot delete a device directly. The script
    // is still held while the body runs, since members go after it.
    ~RecordingDevice() override {
        ReleaseSurfaces();
        --m_spScript->m_iLiveObjects;
    }

private:
    std::uint32_t m_uiShadersMade = 0;
    // Accepts formats sized by pixels and those sized by blocks; with neither, a level would have
    // no bytes.
    static bool Creatable(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat) {
        return uiWidth != 0 && uiHeight != 0 && (FormatBytesPerPixel(uiFormat) != 0 || CompressedBlockBytes(uiFormat));
    }
    // The returned function holds the script itself, not the device. A buffer that outlives its
    // device can therefore still log its locks, and the live counter it points into stays valid as
    // long as the buffer does.
    BufferCallLog BufferLog() {
        std::shared_ptr<RecordingScript> spScript = m_spScript;
        return [spScript](const std::string& kLine) { return spScript->Record(kLine); };
    }
    // The back buffer starts as the render target too and so carries two references from the
    // device, one for each pointer; the depth surface likewise. HeldOutside depends on these
    // numbers.
    void MakeSurfaces(const D3DPRESENT_PARAMETERS& kParams) {
        m_pkBack = new MemorySurface(kParams.BackBufferWidth, kParams.BackBufferHeight, kParams.BackBufferFormat,
                                     D3DUSAGE_RENDERTARGET, &m_spScript->m_iLiveObjects);
        m_pkTarget = m_pkBack;
        m_pkBack->AddRef();
        if (kParams.EnableAutoDepthStencil) {
            m_pkDepth = new MemorySurface(kParams.BackBufferWidth, kParams.BackBufferHeight,
                                          kParams.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                          &m_spScript->m_iLiveObjects);
            m_pkTargetDepth = m_pkDepth;
            m_pkDepth->AddRef();
        }
    }
    // True when someone besides the device holds the surface.
    static bool HeldOutside(MemorySurface* pkSurface, MemorySurface* pkCurrent) {
        if (!pkSurface) return false;
        // AddRef returns the count with the new reference, so one less is the count before. A back
        // buffer that is the current target has 2 from the device; a caller still holding it from
        // GetRenderTarget makes 3, and 3 > 2 means held. When another target is bound, 1 is the
        // device's share.
        const std::uint32_t uiRefs = pkSurface->AddRef() - 1;
        pkSurface->Release();
        return uiRefs > (pkSurface == pkCurrent ? 2u : 1u);
    }
    // Gives back one reference for each pointer set, so a surface that is both back buffer and
    // target is released twice. The pointers are cleared so that a second call does nothing.
    void ReleaseSurfaces() {
        if (m_pkTarget) m_pkTarget->Release();
        if (m_pkTargetDepth) m_pkTargetDepth->Release();
        if (m_pkBack) m_pkBack->Release();
        if (m_pkDepth) m_pkDepth->Release();
        m_pkTarget = m_pkTargetDepth = m_pkBack = m_pkDepth = nullptr;
    }

    // Surfaces and textures keep only a plain pointer to the script's live counter, so the script
    // must be kept alive until the last of them is gone.
    std::shared_ptr<RecordingScript> m_spScript;
    // Copied when the device is created; changes to the script's adapters after that do not reach
    // it.
    D3DCAPS8 m_kCaps;
    MemorySurface* m_pkBack = nullptr;
    MemorySurface* m_pkDepth = nullptr;
    MemorySurface* m_pkTarget = nullptr;       // the current render target (counted)
    MemorySurface* m_pkTargetDepth = nullptr;  // its depth/stencil surface (counted)
    bool m_bInScene = false;
};

// Answers for the adapters listed in the script. Queries ask for an injected fault first and look
// at their arguments afterwards, so a fault also hits a call with a bad adapter number.
class RecordingDirect3D8 : public IDirect3D8 {
public:
    explicit RecordingDirect3D8(std::shared_ptr<RecordingScript> spScript) : m_spScript(std::move(spScript)) {
        ++m_spScript->m_iLiveObjects;
    }

    std::uint32_t GetAdapterCount() override { return std::uint32_t(m_spScript->m_kAdapters.size()); }
    HRESULT GetAdapterIdentifier(std::uint32_t uiAdapter, std::uint32_t uiFlags,
                                 D3DADAPTER_IDENTIFIER8* pIdentifier) override {
        HRESULT hr = Query("GetAdapterIdentifier " + Dec(uiAdapter) + " " + LogHex(uiFlags));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        if (!pkAdapter || !pIdentifier) return D3DERR_INVALIDCALL;
        *pIdentifier = pkAdapter->m_kIdentifier;
        return D3D_OK;
    }
    std::uint32_t GetAdapterModeCount(std::uint32_t uiAdapter) override {
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        // Counts the modes of all formats together, matching the index EnumAdapterModes takes; an
        // unknown adapter has none.
        return pkAdapter ? std::uint32_t(pkAdapter->m_kModes.size()) : 0;
    }
    HRESULT EnumAdapterModes(std::uint32_t uiAdapter, std::uint32_t uiMode, D3DDISPLAYMODE* pMode) override {
        HRESULT hr = Query("EnumAdapterModes " + Dec(uiAdapter) + " " + Dec(uiMode));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        if (!pkAdapter || !pMode || uiMode >= pkAdapter->m_kModes.size()) return D3DERR_INVALIDCALL;
        *pMode = pkAdapter->m_kModes[uiMode];
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(std::uint32_t uiAdapter, D3DDISPLAYMODE* pMode) override {
        HRESULT hr = Query("GetAdapterDisplayMode " + Dec(uiAdapter));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        if (!pkAdapter || !pMode) return D3DERR_INVALIDCALL;
        *pMode = pkAdapter->m_kDesktop;
        return D3D_OK;
    }
    HRESULT CheckDeviceType(std::uint32_t uiAdapter, std::uint32_t uiDevType, std::uint32_t uiDisplay,
                            std::uint32_t uiBack, std::int32_t iWindowed) override {
        HRESULT hr = Query("CheckDeviceType " + Dec(uiAdapter) + " " + Dec(uiDevType) + " " + Dec(uiDisplay) + " " +
                           Dec(uiBack) + " " + Dec(iWindowed));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        // A missing adapter or device type is an invalid call, while a combination the adapter
        // does not support is answered with D3DERR_NOTAVAILABLE below.
        if (!pkAdapter || !Caps(*pkAdapter, uiDevType)) return D3DERR_INVALIDCALL;
        // A window must use the desktop's format for the display, and its back buffer format comes
        // from a set of its own. Full screen needs the same format for both. On the standard
        // adapter a full-screen pair of R5G6B5 passes, but a window with that display format does
        // not, since the desktop is X8R8G8B8.
        const bool bOk = iWindowed ? (uiDisplay == pkAdapter->m_kDesktop.Format &&
                                      pkAdapter->m_kWindowedFormats.count(uiBack))
                                   : (uiDisplay == uiBack && pkAdapter->m_kFullScreenFormats.count(uiBack));
        return bOk ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceFormat(std::uint32_t uiAdapter, std::uint32_t uiDevType, std::uint32_t uiAdapterFormat,
                              std::uint32_t uiUsage, std::uint32_t uiType, std::uint32_t uiFormat) override {
        HRESULT hr = Query("CheckDeviceFormat " + Dec(uiAdapter) + " " + Dec(uiDevType) + " " +
                           Dec(uiAdapterFormat) + " " + LogHex(uiUsage) + " " + Dec(uiType) + " " + Dec(uiFormat));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        if (!pkAdapter || !Caps(*pkAdapter, uiDevType)) return D3DERR_INVALIDCALL;
        // The usage picks the set: depth/stencil goes before render target, and anything else asks
        // for textures. The adapter format and resource type are logged but do not change the
        // answer.
        const std::set<std::uint32_t>& kSet = (uiUsage & D3DUSAGE_DEPTHSTENCIL) ? pkAdapter->m_kDepthFormats
                                              : (uiUsage & D3DUSAGE_RENDERTARGET) ? pkAdapter->m_kRenderTargetFormats
                                                                                  : pkAdapter->m_kTextureFormats;
        return kSet.count(uiFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(std::uint32_t uiAdapter, std::uint32_t uiDevType, std::uint32_t uiFormat,
                                       std::int32_t iWindowed, std::uint32_t uiType) override {
        HRESULT hr = Query("CheckDeviceMultiSampleType " + Dec(uiAdapter) + " " + Dec(uiDevType) + " " +
                           Dec(uiFormat) + " " + Dec(iWindowed) + " " + Dec(uiType));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        if (!pkAdapter) return D3DERR_INVALIDCALL;
        // The sample type alone decides, whatever the surface format or window mode.
        return pkAdapter->m_kMultiSampleTypes.count(uiType) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(std::uint32_t uiAdapter, std::uint32_t uiDevType, std::uint32_t uiAdapterFormat,
                                   std::uint32_t uiTarget, std::uint32_t uiDepth) override {
        HRESULT hr = Query("CheckDepthStencilMatch " + Dec(uiAdapter) + " " + Dec(uiDevType) + " " +
                           Dec(uiAdapterFormat) + " " + Dec(uiTarget) + " " + Dec(uiDepth));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        if (!pkAdapter) return D3DERR_INVALIDCALL;
        // Looks at the depth format only; the target's format is logged but not compared.
        return pkAdapter->m_kDepthFormats.count(uiDepth) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(std::uint32_t uiAdapter, std::uint32_t uiDevType, D3DCAPS8* pCaps) override {
        HRESULT hr = Query("GetDeviceCaps " + Dec(uiAdapter) + " " + Dec(uiDevType));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        const D3DCAPS8* pkCaps = pkAdapter ? Caps(*pkAdapter, uiDevType) : nullptr;
        // Answers D3DERR_NOTAVAILABLE for a null pointer too, where the neighbouring queries give
        // D3DERR_INVALIDCALL.
        if (!pkCaps || !pCaps) return D3DERR_NOTAVAILABLE;
        *pCaps = *pkCaps;
        return D3D_OK;
    }
    HRESULT CreateDevice(std::uint32_t uiAdapter, std::uint32_t uiDevType, HWND /*hFocus*/, std::uint32_t uiBehavior,
                         D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice8** ppDevice) override {
        if (!pParams || !ppDevice) return D3DERR_INVALIDCALL;
        *ppDevice = nullptr;
        // Uses Record, not Query, so device creation is logged even when queries are not.
        HRESULT hr = m_spScript->Record("CreateDevice " + Dec(uiAdapter) + " " + Dec(uiDevType) + " " +
                                        LogHex(uiBehavior) + " " + Dec(pParams->BackBufferCount));
        if (FAILED(hr)) return hr;
        const RecordingAdapter* pkAdapter = Adapter(uiAdapter);
        const D3DCAPS8* pkCaps = pkAdapter ? Caps(*pkAdapter, uiDevType) : nullptr;
        if (!pkCaps) return D3DERR_NOTAVAILABLE;
        // Writes the highest allowed count back before failing, so the caller can try again with
        // the same parameters: asking for 3 where 2 are allowed fails and leaves 2, which the next
        // call accepts.
        if (pParams->BackBufferCount > m_spScript->m_uiMaxBackBuffers) {
            pParams->BackBufferCount = m_spScript->m_uiMaxBackBuffers;
            return D3DERR_INVALIDCALL;
        }
        // Success with a null device, when the script asks for it; callers have to check the
        // pointer as well as the result.
        if (m_spScript->m_bCreateReturnsNoDevice) return D3D_OK;
        *ppDevice = new RecordingDevice(m_spScript, *pkCaps, *pParams);
        return D3D_OK;
    }

protected:
    ~RecordingDirect3D8() override { --m_spScript->m_iLiveObjects; }

private:
    // Returns null for a number out of range. The pointer leads into the script's own list, so it
    // must not be kept across a change to that list.
    const RecordingAdapter* Adapter(std::uint32_t uiAdapter) const {
        return uiAdapter < m_spScript->m_kAdapters.size() ? &m_spScript->m_kAdapters[uiAdapter] : nullptr;
    }
    // Null means the adapter lacks that device type, which callers treat as unsupported. Types
    // other than HAL and REF are absent on every adapter.
    static const D3DCAPS8* Caps(const RecordingAdapter& kAdapter, std::uint32_t uiDevType) {
        if (uiDevType == D3DDEVTYPE_HAL) return kAdapter.m_kHalCaps ? &*kAdapter.m_kHalCaps : nullptr;
        if (uiDevType == D3DDEVTYPE_REF) return kAdapter.m_kRefCaps ? &*kAdapter.m_kRefCaps : nullptr;
        return nullptr;
    }
    // Queries fail by injection like any call but are logged only on request.
    HRESULT Query(std::string kLine) {
        if (m_spScript->m_bLogQueries) return m_spScript->Record(std::move(kLine));
        // Matches and uses up faults exactly as Record does, only without a log entry. The two
        // loops must stay alike, or switching the query log on would change which calls fail.
        for (RecordingFault& kFault : m_spScript->m_kFaults) {
            if (kFault.m_iCount != 0 && kLine.compare(0, kFault.m_kPrefix.size(), kFault.m_kPrefix) == 0) {
                if (kFault.m_iCount > 0) --kFault.m_iCount;
                return kFault.m_hrResult;
            }
        }
        return D3D_OK;
    }

    std::shared_ptr<RecordingScript> m_spScript;
};

}  // namespace

// Looks for the first fault that still has a count and whose prefix starts the line; faults after
// it are not used up. A count of 2 fails two calls and then lets them pass, a negative count fails
// them for good, and 0 is skipped. The line is logged whether or not the call fails.
HRESULT RecordingScript::Record(std::string kLine) {
    HRESULT hr = D3D_OK;
    for (RecordingFault& kFault : m_kFaults) {
        // The prefix is compared as plain text, so SetTexture also matches SetTextureStageState
        // lines. A space after the name limits it to the one call.
        if (kFault.m_iCount != 0 && kLine.compare(0, kFault.m_kPrefix.size(), kFault.m_kPrefix) == 0) {
            if (kFault.m_iCount > 0) --kFault.m_iCount;
            hr = kFault.m_hrResult;
            break;
        }
    }
    // Must come after the loop, as moving the line away leaves nothing dependable to compare.
    m_kLog.push_back(std::move(kLine));
    return hr;
}

// Returns copies of the matching lines in call order, by the same prefix rule as the faults.
std::vector<std::string> RecordingScript::Calls(const std::string& kPrefix) const {
    std::vector<std::string> kOut;
    for (const std::string& kLine : m_kLog)
        if (kLine.compare(0, kPrefix.size(), kPrefix) == 0) kOut.push_back(kLine);
    return kOut;
}

D3DCAPS8 RecordingScript::StandardCaps(std::uint32_t uiDeviceType) { return DeviceCaps(uiDeviceType); }

// Builds a fresh adapter by value, so a caller can change its modes, formats or caps before
// putting it into a script.
RecordingAdapter RecordingScript::StandardAdapter() {
    RecordingAdapter kAdapter;
    std::strcpy(kAdapter.m_kIdentifier.Driver, "recording");
    std::strcpy(kAdapter.m_kIdentifier.Description, "Recording Adapter");
    kAdapter.m_kDesktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // Makes 2 x 3 x 3 = 18 modes, grouped by format, then size, then rate. Mode 0 is 640 x 480 at
    // 60 in X8R8G8B8, and the R5G6B5 modes start at 9. Reordering the loops would change what an
    // index means.
    for (std::uint32_t uiFormat : {std::uint32_t(D3DFMT_X8R8G8B8), std::uint32_t(D3DFMT_R5G6B5)})
        for (auto [w, h] : {std::pair{640u, 480u}, std::pair{800u, 600u}, std::pair{1024u, 768u}})
            for (std::uint32_t uiRate : {60u, 72u, 85u}) kAdapter.m_kModes.push_back({w, h, uiRate, uiFormat});
    kAdapter.m_kHalCaps = StandardCaps(D3DDEVTYPE_HAL);
    kAdapter.m_kRefCaps = StandardCaps(D3DDEVTYPE_REF);
    kAdapter.m_kTextureFormats = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5,
                                  D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_DXT1,     D3DFMT_DXT3,
                                  D3DFMT_DXT5,     D3DFMT_V8U8,     D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8};
    // The sets are independent of each other: X1R5G5B5 can be rendered to here but is not offered
    // as a full-screen format.
    kAdapter.m_kRenderTargetFormats = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5};
    kAdapter.m_kDepthFormats = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32};
    kAdapter.m_kFullScreenFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    // The same format as the desktop set above, so a window whose display and back buffer both use
    // X8R8G8B8 is accepted.
    kAdapter.m_kWindowedFormats = {D3DFMT_X8R8G8B8};
    return kAdapter;
}

// The script is shared, so a caller that keeps its own pointer can read the log and change faults
// while the object is in use.
IDirect3D8* CreateRecordingDirect3D8(std::shared_ptr<RecordingScript> spScript) {
    return new RecordingDirect3D8(std::move(spScript));
}

}  // namespace VykD3D8

#pragma once
// Direct3D 8 stand-in: the interfaces the engine renderer was written against, linked directly.
// The library "D3D8.DLL" is never loaded from disk: LoadLibraryA of that name always succeeds and
// Direct3DCreate8 creates the Direct3D object of the installed backend.
//
// Backends:
//   OpenGL 2.1 compatibility profile in the SDL2 window (gl_direct3d8.h), the default;
//   the recording device (recording_direct3d8.h): scriptable caps, adapters, modes and formats,
//   injected failures and lost devices, and a call log, for the renderer's own logic.
//
// [x] IDirect3D8: adapters, identifiers, display modes, device types, format and depth/stencil
//     checks, multisample check, caps, CreateDevice
// [x] IDirect3DDevice8: cooperative level, Reset, Present, render target and depth/stencil
//     surfaces, BeginScene/EndScene, Clear, viewport, transforms, render and texture-stage states,
//     texture, stream and index bindings, CopyRects, vertex and index buffers, fixed-function
//     vertex formats, lights, materials, DrawPrimitive and DrawIndexedPrimitive
// [x] IDirect3DSurface8: GetDesc, LockRect/UnlockRect
// [x] Textures and cube textures in memory (levels as lockable surfaces), depth/stencil
//     surfaces, ValidateDevice
// [x] Not of Direct3D: frames whose pixels are skipped (SetPixelsSkipped)
// [ ] Vertex shaders, pixel shaders, volumes, palettes' device entries, state blocks, gamma ramps
//
// Objects are reference counted (AddRef/Release; the last Release deletes). Results are HRESULTs:
// negative values fail. Everything runs on the game's one thread.

#include <cstdint>
#include <functional>

#include "platform/d3d8/d3d8_draw_types.h"
#include "platform/d3d8/d3d8_texture_types.h"
#include "platform/d3d8/d3d8_types.h"

class IDirect3DDevice8;

// Reference counting shared by every object of the layer.
class D3D8Unknown {
public:
    D3D8Unknown() = default;
    D3D8Unknown(const D3D8Unknown&) = delete;
    D3D8Unknown& operator=(const D3D8Unknown&) = delete;

    std::uint32_t AddRef() { return ++m_uiRefs; }
    std::uint32_t Release() {
        const std::uint32_t uiLeft = --m_uiRefs;
        if (uiLeft == 0) delete this;
        return uiLeft;
    }

protected:
    virtual ~D3D8Unknown() = default;

private:
    std::uint32_t m_uiRefs = 1;
};

class IDirect3DSurface8 : public D3D8Unknown {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
    // pRect null locks the whole surface.
    virtual HRESULT LockRect(D3DLOCKED_RECT* pLocked, const RECT* pRect, std::uint32_t uiFlags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

// Textures: a chain of levels (and six faces for cube maps), each a lockable surface. The
// surfaces handed out come AddRef'd.
class IDirect3DBaseTexture8 : public D3D8Unknown {
public:
    virtual std::uint32_t GetLevelCount() = 0;
    // D3DRTYPE_TEXTURE or D3DRTYPE_CUBETEXTURE.
    virtual std::uint32_t GetType() = 0;
};
class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
public:
    virtual HRESULT GetLevelDesc(std::uint32_t uiLevel, D3DSURFACE_DESC* pDesc) = 0;
    virtual HRESULT GetSurfaceLevel(std::uint32_t uiLevel, IDirect3DSurface8** ppSurface) = 0;
};
class IDirect3DCubeTexture8 : public IDirect3DBaseTexture8 {
public:
    virtual HRESULT GetLevelDesc(std::uint32_t uiLevel, D3DSURFACE_DESC* pDesc) = 0;
    virtual HRESULT GetCubeMapSurface(std::uint32_t uiFace, std::uint32_t uiLevel, IDirect3DSurface8** ppSurface) = 0;
};

// Vertex and index buffers keep their bytes in memory in both backends. Lock hands out the
// bytes from the offset (size 0: to the end); a range outside the buffer fails.
class IDirect3DVertexBuffer8 : public D3D8Unknown {
public:
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
    virtual HRESULT Lock(std::uint32_t uiOffset, std::uint32_t uiSize, std::uint8_t** ppData,
                         std::uint32_t uiFlags) = 0;
    virtual HRESULT Unlock() = 0;
};
class IDirect3DIndexBuffer8 : public D3D8Unknown {
public:
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
    virtual HRESULT Lock(std::uint32_t uiOffset, std::uint32_t uiSize, std::uint8_t** ppData,
                         std::uint32_t uiFlags) = 0;
    virtual HRESULT Unlock() = 0;
};

class IDirect3D8 : public D3D8Unknown {
public:
    virtual std::uint32_t GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(std::uint32_t uiAdapter, std::uint32_t uiFlags,
                                         D3DADAPTER_IDENTIFIER8* pIdentifier) = 0;
    virtual std::uint32_t GetAdapterModeCount(std::uint32_t uiAdapter) = 0;
    virtual HRESULT EnumAdapterModes(std::uint32_t uiAdapter, std::uint32_t uiMode, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(std::uint32_t uiAdapter, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT CheckDeviceType(std::uint32_t uiAdapter, std::uint32_t uiDevType, std::uint32_t uiDisplayFormat,
                                    std::uint32_t uiBackBufferFormat, std::int32_t iWindowed) = 0;
    virtual HRESULT CheckDeviceFormat(std::uint32_t uiAdapter, std::uint32_t uiDevType, std::uint32_t uiAdapterFormat,
                                      std::uint32_t uiUsage, std::uint32_t uiResourceType,
                                      std::uint32_t uiCheckFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(std::uint32_t uiAdapter, std::uint32_t uiDevType,
                                               std::uint32_t uiSurfaceFormat, std::int32_t iWindowed,
                                               std::uint32_t uiMultiSampleType) = 0;
    virtual HRESULT CheckDepthStencilMatch(std::uint32_t uiAdapter, std::uint32_t uiDevType,
                                           std::uint32_t uiAdapterFormat, std::uint32_t uiRenderTargetFormat,
                                           std::uint32_t uiDepthStencilFormat) = 0;
    virtual HRESULT GetDeviceCaps(std::uint32_t uiAdapter, std::uint32_t uiDevType, D3DCAPS8* pCaps) = 0;
    // May change pParams->BackBufferCount when the count asked for cannot be had.
    virtual HRESULT CreateDevice(std::uint32_t uiAdapter, std::uint32_t uiDevType, HWND hFocusWindow,
                                 std::uint32_t uiBehaviorFlags, D3DPRESENT_PARAMETERS* pParams,
                                 IDirect3DDevice8** ppDevice) = 0;
};

class IDirect3DDevice8 : public D3D8Unknown {
public:
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS8* pCaps) = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pParams) = 0;
    virtual HRESULT Present(const RECT* pSource, const RECT* pDest, HWND hOverride, const void* pDirty) = 0;
    // The surfaces come AddRef'd.
    virtual HRESULT GetRenderTarget(IDirect3DSurface8** ppSurface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface8** ppSurface) = 0;
    virtual HRESULT SetRenderTarget(IDirect3DSurface8* pColor, IDirect3DSurface8* pDepthStencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(std::uint32_t uiCount, const D3DRECT* pRects, std::uint32_t uiFlags, D3DCOLOR uiColor,
                          float fZ, std::uint32_t uiStencil) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT8* pViewport) = 0;
    virtual HRESULT SetTransform(std::uint32_t uiState, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT SetRenderState(std::uint32_t uiState, std::uint32_t uiValue) = 0;
    virtual HRESULT SetTextureStageState(std::uint32_t uiStage, std::uint32_t uiType, std::uint32_t uiValue) = 0;
    virtual HRESULT SetTexture(std::uint32_t uiStage, IDirect3DBaseTexture8* pTexture) = 0;
    virtual HRESULT SetStreamSource(std::uint32_t uiStream, IDirect3DVertexBuffer8* pBuffer,
                                    std::uint32_t uiStride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer8* pBuffer, std::uint32_t uiBaseVertex) = 0;
    // An off-screen surface in system memory (blit sources).
    virtual HRESULT CreateImageSurface(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat,
                                       IDirect3DSurface8** ppSurface) = 0;
    // Copies rectangles of one surface into another at the given points (no stretching).
    virtual HRESULT CopyRects(IDirect3DSurface8* pSource, const RECT* pRects, std::uint32_t uiCount,
                              IDirect3DSurface8* pDest, const POINT* pPoints) = 0;

    // --- Textures ---
    // Levels 0 makes the whole chain down to 1 x 1.
    virtual HRESULT CreateTexture(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiLevels,
                                  std::uint32_t uiUsage, std::uint32_t uiFormat, std::uint32_t uiPool,
                                  IDirect3DTexture8** ppTexture) = 0;
    virtual HRESULT CreateCubeTexture(std::uint32_t uiEdge, std::uint32_t uiLevels, std::uint32_t uiUsage,
                                      std::uint32_t uiFormat, std::uint32_t uiPool,
                                      IDirect3DCubeTexture8** ppTexture) = 0;
    virtual HRESULT CreateDepthStencilSurface(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiFormat,
                                              std::uint32_t uiMultiSample, IDirect3DSurface8** ppSurface) = 0;
    // The passes the current texture-stage set-up needs (1 when the device can draw it).
    virtual HRESULT ValidateDevice(std::uint32_t* puiPasses) = 0;

    // --- Geometry drawing ---
    virtual HRESULT CreateVertexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFVF,
                                       std::uint32_t uiPool, IDirect3DVertexBuffer8** ppBuffer) = 0;
    // Only D3DFMT_INDEX16 is made.
    virtual HRESULT CreateIndexBuffer(std::uint32_t uiLength, std::uint32_t uiUsage, std::uint32_t uiFormat,
                                      std::uint32_t uiPool, IDirect3DIndexBuffer8** ppBuffer) = 0;
    // A fixed-function vertex shader is a flexible vertex format.
    virtual HRESULT SetVertexShader(std::uint32_t uiHandle) = 0;
    virtual HRESULT SetPixelShader(std::uint32_t uiHandle) = 0;
    // A vertex shader from a declaration token stream (ended by 0xFFFFFFFF) and function tokens
    // (null: fixed-function processing with the declaration); a pixel shader from its tokens.
    virtual HRESULT CreateVertexShader(const std::uint32_t* puiDeclaration, const std::uint32_t* puiFunction,
                                       std::uint32_t* puiHandle, std::uint32_t uiUsage) = 0;
    virtual HRESULT CreatePixelShader(const std::uint32_t* puiFunction, std::uint32_t* puiHandle) = 0;
    virtual HRESULT SetLight(std::uint32_t uiIndex, const D3DLIGHT8* pLight) = 0;
    virtual HRESULT LightEnable(std::uint32_t uiIndex, bool bEnable) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) = 0;
    // Vertices from stream 0 starting at uiStartVertex.
    virtual HRESULT DrawPrimitive(std::uint32_t uiType, std::uint32_t uiStartVertex,
                                  std::uint32_t uiPrimitiveCount) = 0;
    // Indices of the bound index buffer from uiStartIndex, each offset by the base vertex given
    // to SetIndices.
    virtual HRESULT DrawIndexedPrimitive(std::uint32_t uiType, std::uint32_t uiMinIndex, std::uint32_t uiNumVertices,
                                         std::uint32_t uiStartIndex, std::uint32_t uiPrimitiveCount) = 0;

    // --- Not of Direct3D ---
    // While set, the device makes no pixels: Clear, copies onto the back buffer, the draws and
    // Present check their arguments and answer as always but leave the target as it was; states,
    // buffers and textures are kept as always. A scripted run sets it for the frames no screen
    // shot reads, which then cost no rasterising. A device without pixels ignores it.
    virtual void SetPixelsSkipped(bool /*bSkipped*/) {}
};

// --- Loading ------------------------------------------------------------------------------------
using HMODULE = void*;
using FARPROC = void* (*)(std::uint32_t);  // Direct3DCreate8's shape, type-erased to the caller

// "D3D8.DLL" (any case) always loads; other names do not. FreeLibrary counts the loads.
HMODULE LoadLibraryA(const char* pcName);
bool FreeLibrary(HMODULE hModule);
// "Direct3DCreate8" of the D3D8 module; null for another name.
FARPROC GetProcAddress(HMODULE hModule, const char* pcName);

// Creates the installed backend's Direct3D object; null for another SDK version or when the
// backend cannot start.
IDirect3D8* Direct3DCreate8(std::uint32_t uiSdkVersion);

namespace VykD3D8 {
// The backend Direct3DCreate8 uses; an empty function restores the OpenGL backend.
using Factory = std::function<IDirect3D8*()>;
void InstallFactory(Factory kFactory);
// Loads of D3D8.DLL not yet freed (tests of the renderer's load/unload balance).
int LoadedModuleCount();
// The OpenGL backend's Direct3D object.
IDirect3D8* CreateGLDirect3D8();
}  // namespace VykD3D8

#pragma once
// Values and records of our Direct3D 8 stand-in: result codes, formats, device types, caps bits,
// presentation parameters, adapter identifiers, display modes and the small geometric records the
// renderer hands to a device. Only what the renderer uses is declared; the numbers are the ones
// the renderer's tables and stored settings rely on.

#include <cstdint>

#include "platform/window/point.h"

using HRESULT = std::int32_t;
using HWND = void*;  // our window: the SDL_Window* of platform/window, or any token for the recording device
using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// --- Result codes -------------------------------------------------------------------------------
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);

constexpr std::uint32_t D3D_SDK_VERSION = 220;

// --- Formats ------------------------------------------------------------------------------------
constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
           std::uint32_t(std::uint8_t(d)) << 24;
}

enum D3DFORMAT : std::uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_W11V11U10 = 65,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D16 = 80,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_UYVY = MakeFourCC('U', 'Y', 'V', 'Y'),
    D3DFMT_YUY2 = MakeFourCC('Y', 'U', 'Y', '2'),
    D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

enum D3DDEVTYPE : std::uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

enum D3DRESOURCETYPE : std::uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7
};

// Usage bits.
constexpr std::uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr std::uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr std::uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr std::uint32_t D3DUSAGE_DYNAMIC = 0x200;

enum D3DMULTISAMPLE_TYPE : std::uint32_t { D3DMULTISAMPLE_NONE = 0 };

enum D3DSWAPEFFECT : std::uint32_t {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4
};

// Behaviour flags of CreateDevice.
constexpr std::uint32_t D3DCREATE_MULTITHREADED = 0x04;
constexpr std::uint32_t D3DCREATE_PUREDEVICE = 0x10;
constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr std::uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

constexpr std::uint32_t D3DENUM_NO_WHQL_LEVEL = 0x2;
constexpr std::uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;

// Presentation intervals.
constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr std::uint32_t D3DPRESENT_INTERVAL_TWO = 2;
constexpr std::uint32_t D3DPRESENT_INTERVAL_THREE = 4;
constexpr std::uint32_t D3DPRESENT_INTERVAL_FOUR = 8;
constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr std::uint32_t D3DPRESENT_RATE_UNLIMITED = 0x7FFFFFFF;

// Clear flags.
constexpr std::uint32_t D3DCLEAR_TARGET = 1;
constexpr std::uint32_t D3DCLEAR_ZBUFFER = 2;
constexpr std::uint32_t D3DCLEAR_STENCIL = 4;

// Lock flags.
constexpr std::uint32_t D3DLOCK_READONLY = 0x10;

// Caps bits the renderer reads.
constexpr std::uint32_t D3DCAPS2_CANRENDERWINDOWED = 0x80000;
constexpr std::uint32_t D3DDEVCAPS_SEPARATETEXTUREMEMORIES = 0x4000;
constexpr std::uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr std::uint32_t D3DPRASTERCAPS_FOG_VERTEX = 0x80;
constexpr std::uint32_t D3DPRASTERCAPS_FOG_TABLE = 0x100;
constexpr std::uint32_t D3DPRASTERCAPS_WBUFFER = 0x40000;
constexpr std::uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x20;
constexpr std::uint32_t D3DPTEXTURECAPS_CUBEMAP = 0x800;
constexpr std::uint32_t D3DPTEXTURECAPS_MIPCUBEMAP = 0x10000;

// Transform states.
enum D3DTRANSFORMSTATETYPE : std::uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_WORLD = 256
};
// The blend matrix i of vertex blending (the world matrix is the first).
constexpr std::uint32_t D3DTS_WORLDMATRIX(std::uint32_t i) { return D3DTS_WORLD + i; }

// --- Records ------------------------------------------------------------------------------------
struct D3DCAPS8 {
    std::uint32_t DeviceType = 0;  // 0 when the caps could not be read
    std::uint32_t AdapterOrdinal = 0;
    std::uint32_t Caps = 0;
    std::uint32_t Caps2 = 0;
    std::uint32_t Caps3 = 0;
    std::uint32_t PresentationIntervals = 0;
    std::uint32_t CursorCaps = 0;
    std::uint32_t DevCaps = 0;
    std::uint32_t PrimitiveMiscCaps = 0;
    std::uint32_t RasterCaps = 0;
    std::uint32_t ZCmpCaps = 0;
    std::uint32_t SrcBlendCaps = 0;
    std::uint32_t DestBlendCaps = 0;
    std::uint32_t AlphaCmpCaps = 0;
    std::uint32_t ShadeCaps = 0;
    std::uint32_t TextureCaps = 0;
    std::uint32_t TextureFilterCaps = 0;
    std::uint32_t CubeTextureFilterCaps = 0;
    std::uint32_t VolumeTextureFilterCaps = 0;
    std::uint32_t TextureAddressCaps = 0;
    std::uint32_t VolumeTextureAddressCaps = 0;
    std::uint32_t LineCaps = 0;
    std::uint32_t MaxTextureWidth = 0;
    std::uint32_t MaxTextureHeight = 0;
    std::uint32_t MaxVolumeExtent = 0;
    std::uint32_t MaxTextureRepeat = 0;
    std::uint32_t MaxTextureAspectRatio = 0;
    std::uint32_t MaxAnisotropy = 0;
    float MaxVertexW = 0.0f;
    float GuardBandLeft = 0.0f;
    float GuardBandTop = 0.0f;
    float GuardBandRight = 0.0f;
    float GuardBandBottom = 0.0f;
    float ExtentsAdjust = 0.0f;
    std::uint32_t StencilCaps = 0;
    std::uint32_t FVFCaps = 0;
    std::uint32_t TextureOpCaps = 0;
    std::uint32_t MaxTextureBlendStages = 0;
    std::uint32_t MaxSimultaneousTextures = 0;
    std::uint32_t VertexProcessingCaps = 0;
    std::uint32_t MaxActiveLights = 0;
    std::uint32_t MaxUserClipPlanes = 0;
    std::uint32_t MaxVertexBlendMatrices = 0;
    std::uint32_t MaxVertexBlendMatrixIndex = 0;
    float MaxPointSize = 0.0f;
    std::uint32_t MaxPrimitiveCount = 0;
    std::uint32_t MaxVertexIndex = 0;
    std::uint32_t MaxStreams = 0;
    std::uint32_t MaxStreamStride = 0;
    std::uint32_t VertexShaderVersion = 0;
    std::uint32_t MaxVertexShaderConst = 0;
    std::uint32_t PixelShaderVersion = 0;
    float MaxPixelShaderValue = 0.0f;
};

// The presentation parameters: 13 words.
struct D3DPRESENT_PARAMETERS {
    std::uint32_t BackBufferWidth = 0;
    std::uint32_t BackBufferHeight = 0;
    std::uint32_t BackBufferFormat = D3DFMT_UNKNOWN;
    std::uint32_t BackBufferCount = 0;
    std::uint32_t MultiSampleType = D3DMULTISAMPLE_NONE;
    std::uint32_t SwapEffect = 0;
    HWND hDeviceWindow = nullptr;
    std::int32_t Windowed = 0;
    std::int32_t EnableAutoDepthStencil = 0;
    std::uint32_t AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    std::uint32_t Flags = 0;
    std::uint32_t FullScreen_RefreshRateInHz = 0;
    std::uint32_t FullScreen_PresentationInterval = 0;

    bool operator==(const D3DPRESENT_PARAMETERS&) const = default;
};

struct D3DGUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
};

constexpr unsigned MAX_DEVICE_IDENTIFIER_STRING = 512;

struct D3DADAPTER_IDENTIFIER8 {
    char Driver[MAX_DEVICE_IDENTIFIER_STRING] = {};
    char Description[MAX_DEVICE_IDENTIFIER_STRING] = {};
    std::int64_t DriverVersion = 0;
    std::uint32_t VendorId = 0;
    std::uint32_t DeviceId = 0;
    std::uint32_t SubSysId = 0;
    std::uint32_t Revision = 0;
    D3DGUID DeviceIdentifier;
    std::uint32_t WHQLLevel = 0;
};

struct D3DDISPLAYMODE {
    std::uint32_t Width = 0;        // pixels
    std::uint32_t Height = 0;       // pixels
    std::uint32_t RefreshRate = 0;  // Hz, 0 the adapter default
    std::uint32_t Format = D3DFMT_UNKNOWN;
};

struct D3DSURFACE_DESC {
    std::uint32_t Format = D3DFMT_UNKNOWN;
    std::uint32_t Type = D3DRTYPE_SURFACE;
    std::uint32_t Usage = 0;
    std::uint32_t Pool = 0;
    std::uint32_t Size = 0;  // bytes
    std::uint32_t MultiSampleType = 0;
    std::uint32_t Width = 0;   // pixels
    std::uint32_t Height = 0;  // pixels
};

struct D3DLOCKED_RECT {
    std::int32_t Pitch = 0;  // bytes per row
    void* pBits = nullptr;
};

// Bounds: left/top inclusive, right/bottom exclusive.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct D3DRECT {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
};

struct D3DVIEWPORT8 {
    std::uint32_t X = 0;
    std::uint32_t Y = 0;
    std::uint32_t Width = 0;   // pixels
    std::uint32_t Height = 0;  // pixels
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};

// Row-vector layout: a point p transforms as p * M.
struct D3DMATRIX {
    float m[4][4] = {};
};

namespace VykD3D8 {
// The blend stages (and textures at once) our device runs: the OpenGL backend's combiner stages.
constexpr std::uint32_t DEVICE_TEXTURE_STAGES = 4;
// The capabilities our device reports for a device type: the OpenGL backend's, which the
// recording device reports as well, so the renderer's logic is tested on what players run.
D3DCAPS8 DeviceCaps(std::uint32_t uiDeviceType);

// Bits per pixel of a format: 0 for compressed, video and unknown-kind formats, -1 for a value
// that names no format.
int FormatBitDepth(std::uint32_t uiD3DFormat);
}  // namespace VykD3D8

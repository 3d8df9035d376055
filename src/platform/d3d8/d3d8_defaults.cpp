// Direct3D 8's default render states and texture-stage states, and the capabilities our device
// reports.
#include <cstring>

#include "platform/d3d8/d3d8_draw_types.h"
#include "platform/d3d8/d3d8_texture_types.h"
#include "platform/d3d8/d3d8_types.h"

namespace VykD3D8 {

namespace {

constexpr std::uint32_t NOT_A_STATE = 0x7FFFFFFF;

std::uint32_t FloatBits(float f) {
    std::uint32_t ui;
    std::memcpy(&ui, &f, sizeof(ui));
    return ui;
}

struct StateDefault {
    std::uint32_t m_uiState;
    std::uint32_t m_uiValue;
};

}  // namespace

std::uint32_t DefaultRenderStateValue(std::uint32_t uiState) {
    static const StateDefault s_akDefaults[] = {
        {7, 0},  {8, 3},  {9, 2},  {10, 0}, {14, 1}, {15, 0}, {16, 1}, {19, 2}, {20, 1}, {22, 3}, {23, 4}, {24, 0},
        {25, 8}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {34, 0}, {35, 0}, {36, FloatBits(0.0f)},
        {37, FloatBits(1.0f)}, {38, FloatBits(1.0f)}, {40, 0}, {47, 0}, {48, 0}, {52, 0}, {53, 1}, {54, 1},
        {55, 1}, {56, 8}, {57, 0}, {58, 0xFFFFFFFF}, {59, 0xFFFFFFFF}, {60, 0xFFFFFFFF}, {128, 0}, {129, 0},
        {130, 0}, {131, 0}, {132, 0}, {133, 0}, {134, 0}, {135, 0}, {136, 1}, {137, 1}, {139, 0}, {140, 0},
        {141, 1}, {142, 1}, {143, 0}, {145, 1}, {146, 2}, {147, 0}, {148, 0}, {151, 0}, {152, 0}, {153, 1},
        {154, FloatBits(1.0f)}, {155, FloatBits(1.0f)}, {156, 0}, {157, 0}, {158, FloatBits(1.0f)},
        {159, FloatBits(0.0f)}, {160, FloatBits(0.0f)}, {161, 1}, {162, 0xFFFFFFFF}, {163, 0},
        {164, FloatBits(1.0f)}, {165, 0}, {166, FloatBits(64.0f)}, {167, 0}, {168, 0xF}, {170, FloatBits(0.0f)},
        {171, 1}, {172, 1}, {173, 1}};
    for (const StateDefault& k : s_akDefaults) {
        if (k.m_uiState == uiState) return k.m_uiValue;
    }
    return NOT_A_STATE;
}

std::uint32_t DefaultTextureStageStateValue(std::uint32_t uiType) {
    // Types 1..28: colour op modulate, args texture and current; alpha op select arg 1, args
    // texture and current; bump matrix 0; coordinate index 0; wrap addressing; border 0; point
    // filters, no mip filter; lod bias and top level 0; anisotropy 1; luminance 0; no texture
    // transform; argument 0 and result current.
    static const std::uint32_t s_auiDefaults[29] = {0, 4, 2, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0,
                                                     1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    return uiType < 29 ? s_auiDefaults[uiType] : 0;
}

D3DCAPS8 DeviceCaps(std::uint32_t uiDeviceType) {
    // The texture operations the backend's combiner stages carry out (GLTextureStages); each
    // operation's cap bit is 1 << (operation - 1). Bump mapping is not among them.
    static constexpr std::uint32_t s_auiOps[] = {D3DTOP_DISABLE,     D3DTOP_SELECTARG1,        D3DTOP_SELECTARG2,
                                                 D3DTOP_MODULATE,    D3DTOP_MODULATE2X,        D3DTOP_MODULATE4X,
                                                 D3DTOP_ADD,         D3DTOP_ADDSIGNED,         D3DTOP_SUBTRACT,
                                                 D3DTOP_BLENDDIFFUSEALPHA, D3DTOP_BLENDTEXTUREALPHA, D3DTOP_BLENDCURRENTALPHA};
    std::uint32_t uiOps = 0;
    for (std::uint32_t uiOp : s_auiOps)
        uiOps |= 1u << (uiOp - 1);
    D3DCAPS8 kCaps;
    kCaps.DeviceType = uiDeviceType;
    kCaps.Caps2 = D3DCAPS2_CANRENDERWINDOWED;
    kCaps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    kCaps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    kCaps.RasterCaps = D3DPRASTERCAPS_FOG_VERTEX | D3DPRASTERCAPS_FOG_TABLE;
    kCaps.TextureCaps = D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    kCaps.MaxTextureWidth = 2048;
    kCaps.MaxTextureHeight = 2048;
    kCaps.TextureOpCaps = uiOps;
    kCaps.MaxTextureBlendStages = DEVICE_TEXTURE_STAGES;
    kCaps.MaxSimultaneousTextures = DEVICE_TEXTURE_STAGES;
    kCaps.MaxActiveLights = 8;
    kCaps.MaxVertexBlendMatrices = 0;  // no hardware vertex blending
    kCaps.MaxPrimitiveCount = 0xFFFFF;
    kCaps.MaxVertexIndex = 0xFFFFF;
    kCaps.MaxStreams = 1;
    kCaps.MaxStreamStride = 255;
    return kCaps;
}

}  // namespace VykD3D8

/*
 * Supplies the numbers that pass as plain 32-bit values through SetTextureStageState and
 * SetRenderState, so they must match Direct3D 8's own. A stage-state type selects the setting, and
 * the operation, argument, filter and address values below are what it is set to. The defaults
 * table and DeviceCaps depend on the same numbering.
 */
#pragma once
// Direct3D 8 stand-in: the constants of texturing (texture-stage states, operations, arguments,
// filters, addressing, coordinate sources and transform flags) and the wrap render states.

#include <cstdint>

// These values index the 29-entry table in DefaultTextureStageStateValue, so renumbering one would
// fetch another state's default: D3DTSS_ADDRESSU, 13, reads 1, which is D3DTADDRESS_WRAP.
enum D3DTEXTURESTAGESTATETYPE : std::uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_ADDRESSW = 25
};

// DeviceCaps turns an operation into its capability bit with 1 << (operation - 1), so values start
// at 1; D3DTOP_MODULATE, 4, gives 0x8.
enum D3DTEXTUREOP : std::uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_SUBTRACT = 10,
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23
};

// Stage arguments.
constexpr std::uint32_t D3DTA_DIFFUSE = 0;
constexpr std::uint32_t D3DTA_CURRENT = 1;
constexpr std::uint32_t D3DTA_TEXTURE = 2;
constexpr std::uint32_t D3DTA_TFACTOR = 3;
// Separates the source from the modifier bits: 0x12 is the complement of the texture, and 0x12 &
// 0x0F gives 2, D3DTA_TEXTURE.
constexpr std::uint32_t D3DTA_SELECTMASK = 0x0F;
constexpr std::uint32_t D3DTA_COMPLEMENT = 0x10;      // modifier: 1 - argument
constexpr std::uint32_t D3DTA_ALPHAREPLICATE = 0x20;  // modifier: the alpha in every channel

enum D3DTEXTUREFILTERTYPE : std::uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum D3DTEXTUREADDRESS : std::uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };

// Texture-coordinate sources (D3DTSS_TEXCOORDINDEX high word).
constexpr std::uint32_t D3DTSS_TCI_PASSTHRU = 0x00000;
constexpr std::uint32_t D3DTSS_TCI_CAMERASPACENORMAL = 0x10000;
constexpr std::uint32_t D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;
constexpr std::uint32_t D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000;

// Texture transform flags.
constexpr std::uint32_t D3DTTFF_DISABLE = 0;
constexpr std::uint32_t D3DTTFF_COUNT2 = 2;
constexpr std::uint32_t D3DTTFF_COUNT3 = 3;
// A flag combined with a count: 256 | 3 = 259 divides the coordinates by the third one.
constexpr std::uint32_t D3DTTFF_PROJECTED = 256;

// Caps bits of texturing.
constexpr std::uint32_t D3DPTEXTURECAPS_PROJECTED = 0x400;
constexpr std::uint32_t D3DPTADDRESSCAPS_INDEPENDENTUV = 0x10;
// Follows the operation's number: 1 << (22 - 1) = 0x200000.
constexpr std::uint32_t D3DTEXOPCAPS_BUMPENVMAP = 0x200000;
constexpr std::uint32_t D3DTEXOPCAPS_BUMPENVMAPLUMINANCE = 0x400000;

// Cube faces in Direct3D order.
enum D3DCUBEMAP_FACES : std::uint32_t {
    // TextureLevels stores surfaces face by face, so with 4 levels, face 3 level 2 is entry 3 * 4
    // + 2 = 14.
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5
};

// Render states of texturing.
constexpr std::uint32_t D3DRS_WRAP0 = 128;
constexpr std::uint32_t D3DRS_WRAP1 = 129;

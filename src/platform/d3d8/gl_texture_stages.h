#pragma once
// The texture stages of the OpenGL backend: bound textures (uploaded from their memory levels
// when they change), stage operations on OpenGL's texture-environment combiners, filters,
// addressing, coordinate sets, camera-space coordinate generation and texture transforms. Not
// for use outside src/platform/d3d8.
//
// [x] 32- and 16-bit colour formats, plain and cube textures with their mip-maps
// [x] SELECTARG1/2, MODULATE(2X, 4X), ADD, ADDSIGNED, SUBTRACT, BLEND{DIFFUSE,TEXTURE,CURRENT}ALPHA;
//     arguments diffuse, current, texture, texture factor, with complement and alpha replicate
// [ ] Bump-environment operations (the stage passes the current colour on), compressed and
//     palettized formats (reported unsupported)

#include <cstdint>

#include "platform/d3d8/d3d8.h"

namespace VykD3D8 {

class GLTextureStages {
public:
    static constexpr std::uint32_t STAGES = DEVICE_TEXTURE_STAGES;

    // What the stages were told: the textures (not counted here), stage states, texture
    // transforms and the texture factor.
    struct Settings {
        IDirect3DBaseTexture8* apkTextures[STAGES] = {};
        std::uint32_t aauiStates[STAGES][32] = {};
        D3DMATRIX akTransforms[STAGES];
        std::uint32_t uiFactor = 0xFFFFFFFFu;
        bool operator==(const Settings& kOther) const;
    };

    GLTextureStages();
    ~GLTextureStages();
    GLTextureStages(const GLTextureStages&) = delete;
    GLTextureStages& operator=(const GLTextureStages&) = delete;

    HRESULT SetTexture(std::uint32_t uiStage, IDirect3DBaseTexture8* pkTexture);
    HRESULT SetState(std::uint32_t uiStage, std::uint32_t uiType, std::uint32_t uiValue);
    void SetTransform(std::uint32_t uiStage, const D3DMATRIX& kMatrix);
    void SetTextureFactor(std::uint32_t uiFactor) { m_kSettings.uiFactor = uiFactor; }
    const Settings& Current() const { return m_kSettings; }
    // Before a draw: every stage up to the first disabled one, with the vertex's texture sets
    // starting at the offset of each vertex of the stream (its address in memory, or its offset
    // in the bound buffer object). The same as Bind, then PointCoordinates.
    void Apply(std::uintptr_t uVertices, std::uint32_t uiStride, std::uint32_t uiSetOffset, std::uint32_t uiSets);
    // The stages' textures (uploaded when they changed), operations, filters, coordinate
    // generation and transforms, without the coordinates of the vertices.
    void Bind();
    // The coordinate sets of the stages the last Bind set up, as they were then, read from the
    // vertices as for Apply.
    void PointCoordinates(std::uintptr_t uVertices, std::uint32_t uiStride, std::uint32_t uiSetOffset,
                          std::uint32_t uiSets);
    // True when a stage in use makes its coordinates from camera-space positions or normals.
    bool GeneratesCoordinates() const;
    // True when the stages' alpha is zero wherever the diffuse alpha is: each stage's alpha is
    // the diffuse or current alpha, or a product with it.
    bool AlphaZeroWithDiffuse() const;
    // After the draw: the coordinate arrays off.
    void Finish();
    // The device was reset: states back to their defaults, textures unbound.
    void Reset();

private:
    void BindStage(std::uint32_t uiStage);
    void Combiner(std::uint32_t uiStage);
    std::uint32_t WhiteTexture();
    std::uint32_t StagesInUse() const;

    Settings m_kSettings;  // its textures counted
    std::uint32_t m_uiWhite = 0;  // a 1 x 1 white texture for stages that combine without one
    // The stages Bind set up and where each takes its coordinates from (D3DTSS_TEXCOORDINDEX),
    // which the coordinates pointed at later follow even when the settings changed since.
    std::uint32_t m_uiUnitsUsed = 0;
    std::uint32_t m_auiBoundCoordinates[STAGES] = {};
    // Units whose texture matrix in the context is not the identity a new context gives them.
    bool m_abTransformLoaded[STAGES] = {};
};

}  // namespace VykD3D8

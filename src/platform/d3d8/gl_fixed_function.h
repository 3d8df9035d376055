#pragma once
// The fixed-function drawing of the OpenGL backend: render states, lights, material, vertex
// streams in flexible vertex formats and the draw calls, on an OpenGL 2.1 compatibility context.
// Not for use outside src/platform/d3d8.
//
// [x] Positions (transformed and pre-transformed), normals, diffuse colours, texture sets
//     through the texture stages (gl_texture_stages.h)
// [x] Lighting (directional, point, spot; ambient; material colour sources), linear fog, alpha
//     blend and test, depth test, write and function, culling, fill and shade modes
// [x] Small unlit triangle-list draws under the same states gathered into one (gl_draw_batch.h)
// [ ] Blend weights (skinned vertices draw unblended), specular colours

#include <cstdint>
#include <map>
#include <memory>

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/gl_draw_batch.h"
#include "platform/d3d8/gl_texture_stages.h"

namespace VykD3D8 {

class MemoryBufferBytes;

class GLFixedFunction {
public:
    GLFixedFunction();
    ~GLFixedFunction();
    GLFixedFunction(const GLFixedFunction&) = delete;
    GLFixedFunction& operator=(const GLFixedFunction&) = delete;

    void SetRenderState(std::uint32_t uiState, std::uint32_t uiValue);
    void SetStreamSource(IDirect3DVertexBuffer8* pBuffer, std::uint32_t uiStride);
    void SetIndices(IDirect3DIndexBuffer8* pBuffer, std::uint32_t uiBaseVertex);
    void SetVertexShader(std::uint32_t uiFVF) { m_uiFVF = uiFVF; }
    void SetLight(std::uint32_t uiIndex, const D3DLIGHT8& kLight) { m_kLights[uiIndex] = kLight; }
    void LightEnable(std::uint32_t uiIndex, bool bEnable);
    void SetMaterial(const D3DMATERIAL8& kMaterial) { m_kMaterial = kMaterial; }
    // The world, view and projection matrices (D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION), loaded
    // into the context when a draw needs them; the view also places the lights.
    void SetTransform(std::uint32_t uiState, const D3DMATRIX& kMatrix);
    // Draws with the target size mapping pre-transformed vertices. A small unlit triangle list
    // may wait in the batch for the draws that follow it under the same states.
    HRESULT Draw(std::uint32_t uiType, std::uint32_t uiStartVertex, std::uint32_t uiPrimitiveCount, bool bIndexed,
                 std::uint32_t uiStartIndex, std::uint32_t uiTargetWidth, std::uint32_t uiTargetHeight);
    // Draws what waits in the batch. The device calls it before anything else it does in the
    // context (clears, viewports, read-backs, copies, presents) and at the end of a scene.
    void FlushBatch();
    void Reset();
    GLTextureStages& Stages() { return m_kStages; }
    // While set, Draw checks its arguments and draws nothing (IDirect3DDevice8::SetPixelsSkipped).
    void SetPixelsSkipped(bool bSkipped) {
        FlushBatch();
        m_bPixelsSkipped = bSkipped;
    }
    bool PixelsSkipped() const { return m_bPixelsSkipped; }

private:
    void ApplyStates(bool bPreTransformed, bool bHasNormals, bool bHasColors);
    void ApplyLights(const D3DMATRIX& kView);
    void LoadMatrices(const D3DMATRIX& kWorld, const D3DMATRIX& kView, const D3DMATRIX& kProjection);
    bool LeavesFrameUnchanged(bool bPreTransformed, const std::uint8_t* pucColors, const std::uint8_t* pucIndices,
                              std::uint32_t uiFirst, std::uint32_t uiVertices) const;
    std::uintptr_t Resident(MemoryBufferBytes& kBytes, std::uint32_t uiTarget);
    // The vertex arrays of the stream's format at uBase (an offset in the bound buffer object or
    // an address), and the stages' coordinate sets in them.
    void PointArrays(std::uintptr_t uBase, std::uint32_t uiFVF, std::uint32_t uiStride);
    void EndArrays();
    bool Batchable(std::uint32_t uiType, const std::uint8_t* pucIndices, std::uint32_t uiFirst,
                   std::uint32_t uiVertices) const;
    bool JoinsBatch() const;
    void BeginBatch();
    void EndBatch();  // forgets the waiting draws

    std::uint32_t m_auiStates[256] = {};
    IDirect3DVertexBuffer8* m_pkStream = nullptr;  // counted
    std::uint32_t m_uiStride = 0;
    IDirect3DIndexBuffer8* m_pkIndices = nullptr;  // counted
    std::uint32_t m_uiBaseVertex = 0;
    std::uint32_t m_uiFVF = 0;
    std::map<std::uint32_t, D3DLIGHT8> m_kLights;
    std::map<std::uint32_t, bool> m_kEnabled;
    D3DMATERIAL8 m_kMaterial;
    GLTextureStages m_kStages;
    // The lights the context holds and the view they were placed under (count ~0: not known).
    // Placing them again unchanged would still mark the driver's lighting state changed.
    static constexpr std::uint32_t LIGHT_SLOTS = 8;
    D3DLIGHT8 m_akPlacedLights[LIGHT_SLOTS];
    D3DMATRIX m_kPlacedView;
    std::uint32_t m_uiPlacedLights = ~0u;
    bool m_bPixelsSkipped = false;
    D3DMATRIX m_kWorld = IdentityMatrix();
    D3DMATRIX m_kView = IdentityMatrix();
    D3DMATRIX m_kProjection = IdentityMatrix();
    // The model-view and projection the context holds (not known before the first draw).
    D3DMATRIX m_kLoadedModelView;
    D3DMATRIX m_kLoadedProjection;
    bool m_bMatricesLoaded = false;
    // Draws waiting to be drawn as one, and what they were made under: the states and stages
    // the context was set up with for the first of them, its vertex format, view and projection,
    // and its textures (counted while they wait) with their revisions.
    GLDrawBatch m_kBatch;
    std::uint32_t m_auiBatchStates[256] = {};
    GLTextureStages::Settings m_kBatchStages;
    std::uint32_t m_uiBatchFVF = 0;
    std::uint32_t m_uiBatchStride = 0;
    D3DMATRIX m_kBatchView;
    D3DMATRIX m_kBatchProjection;
    std::uint32_t m_auiBatchTextureRevisions[GLTextureStages::STAGES] = {};
    std::uint32_t m_auiBatchBuffers[2] = {0, 0};  // buffer objects of its vertices and indices
    // Alive as long as this device: the buffer objects made in its context know it by this.
    std::shared_ptr<const int> m_spContextToken = std::make_shared<const int>(0);
};

}  // namespace VykD3D8

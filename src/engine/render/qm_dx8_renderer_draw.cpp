// Geometry drawing of the DX8 renderer: shapes, strips, particles and lines.
//
// Contents: world transform; packing a shape's record; drawing a whole geometry through the
// texture pipeline's passes; particles (camera-facing quads in the streaming group, split so
// that no call addresses past 16-bit indices); lines; purge notifications.
#include <algorithm>
#include <cstring>

#include "engine/render/qm_dx8_color_local.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_texture_pipeline_manager.h"
#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_renderer_specific_property.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_light.h"
#include "engine/scene/qm_lines_data.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_particles_data.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_tri_strip_data.h"
#include "engine/scene/qm_tri_strips_data.h"
#include "engine/scene/qm_triangles_data.h"
#include "engine/scene/qm_vertex_color_property.h"

namespace {

// Direct3D 8 vertex formats carry at most eight texture coordinate sets, so larger counts are
// clamped to this before the passes are configured.
constexpr std::uint32_t MAX_TEXTURE_SETS = 8;
// Position 12, normal 12, colour 4 and one coordinate pair 8 make 36. DrawParticleRun writes the
// fields in this order with matching strides, so the formats and that code must change together.
constexpr std::uint32_t PARTICLE_FVF_NORMALS = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 36 bytes
constexpr std::uint32_t PARTICLE_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;                         // 24 bytes

QmTexturingProperty* TexturingOf(QmPropertyState* pkState) {
    return pkState ? static_cast<QmTexturingProperty*>(pkState->GetAt(QmProperty::TEXTURING)) : nullptr;
}

// The renderer-specific data of this renderer (type code 7) in the state, or null.
QmDX8PlannerData* TexturingSpecificOf(QmPropertyState* pkState) {
    auto* pkSpecific =
        pkState ? static_cast<QmRendererSpecificProperty*>(pkState->GetAt(QmProperty::RENDERER_SPECIFIC)) : nullptr;
    // static_cast checks nothing at run time, so the kind has to match before the data is treated
    // as this renderer's type.
    if (!pkSpecific || !pkSpecific->GetData() || pkSpecific->GetData()->RendererKind() != 7) return nullptr;
    return static_cast<QmDX8PlannerData*>(pkSpecific->GetData());
}

QmVertexColorProperty* VertexColorOf(QmPropertyState* pkState) {
    return pkState ? static_cast<QmVertexColorProperty*>(pkState->GetAt(QmProperty::VERTEX_COLOR)) : nullptr;
}

}  // namespace

// --- Shared steps -------------------------------------------------------------------------------

namespace {

// The engine transform (rotation M, translation T, uniform scale s) in Direct3D's row-vector
// layout: rows s·M^T, then T.
D3DMATRIX ToD3DMatrix(const QmXform& kXform) {
    const QmMatrix3x3& M = kXform.m_kRotate;
    const float s = kXform.m_fScale;
    // Zero initialisation leaves the fourth column of the first three rows at 0, which an affine
    // transform needs; only the last diagonal element is then set to 1.
    D3DMATRIX kMatrix{};
    for (int iRow = 0; iRow < 3; ++iRow) {
        // The indices are swapped to transpose the rotation. For a quarter turn about z with
        // M(1,0) = 1 and scale 2, the element at row 0, column 1 becomes 2.
        for (int iCol = 0; iCol < 3; ++iCol) kMatrix.m[iRow][iCol] = s * M(iCol, iRow);
    }
    kMatrix.m[3][0] = kXform.m_kTranslate.x;
    kMatrix.m[3][1] = kXform.m_kTranslate.y;
    kMatrix.m[3][2] = kXform.m_kTranslate.z;
    kMatrix.m[3][3] = 1.0f;
    return kMatrix;
}

// D3DRS_VERTEXBLEND by weights per vertex: the device blends n - 1 given weights and the implied
// last; one bone still blends one weight (its own, against a second matrix weighted 0).
std::uint32_t VertexBlendFor(std::uint32_t uiBones) {
    static constexpr std::uint32_t s_auiBlend[5] = {0, 1, 1, 2, 3};
    // The clamp keeps the index inside the five entries: 3 bones give 2, 4 give 3, and 7 are read
    // as 4 and also give 3. Zero bones turn blending off.
    return s_auiBlend[std::min(uiBones, 4u)];
}

}  // namespace

void QmDX8Renderer::SetWorldTransform(const QmXform& kWorld, const QmBoundSphere& kBound) {
    const QmMatrix3x3& M = kWorld.m_kRotate;
    const D3DMATRIX kMatrix = ToD3DMatrix(kWorld);
    m_pkDevice->SetTransform(D3DTS_WORLD, &kMatrix);
    // The matrix goes straight to the device, so the state manager has to be told separately that
    // the world transform is no longer the one it last saw.
    m_pkGeometry->m_spStates->WorldTransformChanged();
    m_pkGeometry->m_kBound = kBound;
    // Billboards face the camera in the object's own frame.
    m_pkGeometry->m_kModelRight = M.TransposeTimes(m_kCameraRight);
    // Only the rotation is undone, not the scale. Quads built from these vectors in object space
    // therefore face the camera once the world matrix is applied, and grow with the object's
    // scale.
    m_pkGeometry->m_kModelUp = M.TransposeTimes(m_kCameraUp);
}

// The light manager gets the current effects together with the texturing and vertex colour
// properties; either property is passed as null when there is no property state.
void QmDX8Renderer::SetUpLights(std::uint32_t uiObjectBits) {
    if (uiObjectBits & QMDX8_PASS_NO_LIGHTS) return;
    QmPropertyState* pkState = GetCurrentPropertyState();
    m_pkGeometry->m_spLights->SetState(GetCurrentEffectState(), TexturingOf(pkState), VertexColorOf(pkState));
}

// Refreshes the record's vertex, index and primitive counts before packing and returns the indices
// to pack, or null for geometry without any. The data must be triangle-based, because it is cast
// to that type unchecked; particles and lines do not come through here.
const std::uint16_t* QmDX8Renderer::PrepareCounts(QmDX8DrawableBuffers* R, QmGeometryData* pkData) {
    R->m_uiVertexCount = pkData->ActiveVertexCount();
    const std::uint16_t* pusIndices = R->m_pusIndices;
    auto* pkShape = QmDynamicCast<QmTriShapeData>(pkData);
    // A shape's own triangle list takes the place of the pointer stored in the record.
    if (pkShape) pusIndices = pkShape->GetTriList();
    // Only the active triangles: a refilled dynamic block (a particle mesh, a text mesh) keeps
    // stale or unfilled triangles past them, which index vertices that were not packed.
    const std::uint32_t uiTriangles = static_cast<QmTriBasedGeomData*>(pkData)->ActiveTriangleCount();
    // A list needs three indices per triangle. Strips need two more than their triangles each:
    // strips of 5 and 4 indices hold 3 + 2 triangles, and 5 + 2 * 2 gives back 9 indices.
    R->m_uiIndexCount = R->m_ePrimitiveType == D3DPT_TRIANGLELIST ? 3 * uiTriangles
                                                                   : R->m_uiPrimitiveCount + 2 * R->m_uiStripCount;
    // Geometry outside these cases keeps the primitive count already in its record, which is the
    // figure the strip formula above starts from.
    if (pkShape || R->m_ePrimitiveType == D3DPT_TRIANGLELIST || QmDynamicCast<QmTriStripData>(pkData))
        R->m_uiPrimitiveCount = uiTriangles;
    return pusIndices;
}

// Fills the index buffer when there is none yet or the geometry changed, and hands the old buffer
// in so that it can be reused. The result says whether the record can be drawn, not whether
// anything was copied.
bool QmDX8Renderer::PackIndices(QmDX8DrawableBuffers* R, const std::uint16_t* pusIndices, bool bChanged) {
    if (pusIndices && R->m_uiIndexCount && (!R->m_pkIndexBuffer || bChanged)) {
        R->m_pkIndexBuffer = m_pkGeometry->m_spIndices->PackBuffer(pusIndices, R->m_uiIndexCount, R->m_pkIndexBuffer,
                                                                   R->m_uiIndexBufferSize);
    }
    // Geometry that has no indices also counts as success, since IssueDraw then draws straight
    // from the vertices. Failure means that indices were needed and no buffer came back.
    return R->m_pkIndexBuffer != nullptr || !pusIndices || !R->m_uiIndexCount;
}

// True when the record has vertices in device buffers for this frame.
bool QmDX8Renderer::PackDrawable(QmDX8DrawableBuffers* R, QmGeometryData* pkData, QmSkinInstance* pkSkin) {
    // Counts and index source.
    const bool bChanged = pkData->GetChangedFlags() != 0;
    const std::uint16_t* pusIndices = PrepareCounts(R, pkData);
    // Vertices: again when changed or skinned, else kept. A declaration in the state's
    // renderer-specific data packs them when it has a shader; else the vertex format does.
    QmDX8VSDeclaration* pkDeclaration = nullptr;
    const QmDX8VertexDataSource* pkSource = nullptr;
    if (auto* pkSpecific = TexturingSpecificOf(GetCurrentPropertyState())) {
        pkDeclaration = pkSpecific->Declaration();
        pkSource = pkSpecific->DataSource();
    }
    std::uint32_t uiShader = 0, uiStride = 0;
    // The layout query also fills uiShader and uiStride, but only its success matters here: it
    // chooses the packing path for this call.
    const bool bDeclared = pkDeclaration && pkDeclaration->GetStreamLayout(uiShader, uiStride, 0);
    const auto Pack = [&](bool bFullFill, QmDX8VertexSpan* pkExisting) {
        // Both paths return the span that now holds the vertices, which may differ from the one
        // passed in. The full-fill flag reaches only the vertex format path.
        return bDeclared ? pkDeclaration->PackStream(pkData, pkSkin, nullptr, pkSource, pkExisting, 0, nullptr)
                         : m_pkGeometry->m_spVertices->PackGeometry(pkData, pkSkin, bFullFill, pkExisting);
    };
    QmDX8VertexSpan* pkChunk = R->m_pkChunk;
    if (pkChunk) {
        // A skin that arrives here is blended in software, and its bones can move without the
        // geometry's changed flags being set, so it is packed at each call. Unchanged geometry
        // without a skin keeps its span and costs no copy.
        if (bChanged || pkSkin) pkChunk = Pack(false, R->m_pkChunk);
    } else {
        R->m_uiFlags = 0;
        R->m_uiBaseVertex = 0;
        pkChunk = Pack(true, nullptr);
    }
    // The record is left as it was and the changed flags stay set, so the next draw tries the
    // packing again.
    if (!pkChunk) return false;
    // A different span replaces the record's.
    if (pkChunk != R->m_pkChunk) {
        // ReleaseChunk is given the record, not the span, so it has to run while the record still
        // points at the old one.
        if (R->m_pkChunk) m_pkGeometry->m_spGroups->ReleaseChunk(R);
        R->m_pkChunk = pkChunk;
    }
    // Indices, again when the geometry changed (the buffer is reused while it fits).
    if (!PackIndices(R, pusIndices, bChanged)) return false;
    // Static geometry is packed until it changes again.
    if (!R->m_pkGroup->IsDynamic()) pkData->SetChangedFlags(0);
    return true;
}

// Draws what BindStreams has bound. Geometry without an index buffer goes out in one call from its
// base vertex; indexed geometry goes out as one call per strip, or a single call for a list.
void QmDX8Renderer::IssueDraw(const QmDX8DrawableBuffers* R) {
    if (!R->m_pkIndexBuffer) {
        m_pkDevice->DrawPrimitive(R->m_ePrimitiveType, R->m_uiBaseVertex, R->m_uiPrimitiveCount);
        return;
    }
    std::uint32_t uiStart = 0;
    // A list has no strips, and the minimum of one still gives it its single trip through the
    // loop.
    const std::uint32_t uiStrips = std::max(1u, R->m_uiStripCount);
    for (std::uint32_t i = 0; i < uiStrips; ++i) {
        const std::uint32_t uiLength = R->m_pusStripLengths ? R->m_pusStripLengths[i] : 0;
        const std::uint32_t uiCount = R->m_pusStripLengths ? (uiLength >= 2 ? uiLength - 2 : 0) : R->m_uiPrimitiveCount;
        if (uiCount) m_pkDevice->DrawIndexedPrimitive(R->m_ePrimitiveType, 0, R->m_uiVertexCount, uiStart, uiCount);
        // The next strip starts after this one's indices. Lengths 5 and 4 draw 3 triangles from
        // index 0, then 2 triangles from index 5; a strip of length 2 draws nothing but still
        // moves the start by 2.
        uiStart += uiCount + 2;
    }
}

// The record must already have a span, because its vertex buffer is read without a test.
void QmDX8Renderer::BindStreams(const QmDX8DrawableBuffers* R, IDirect3DIndexBuffer8* pkIndices) {
    m_pkDevice->SetStreamSource(0, R->m_pkChunk->m_pkVB, R->m_uiVertexStride);
    // The device adds the base vertex to each index, so indices can stay relative to the
    // geometry's own first vertex: with base 100, index 3 reads vertex 103. This is why the
    // indexed calls pass 0 as their minimum index.
    if (pkIndices) m_pkDevice->SetIndices(pkIndices, R->m_uiBaseVertex);
}

// --- Whole geometry -----------------------------------------------------------------------------

void QmDX8Renderer::DrawShape(QmGeometryData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                              const QmBoundSphere& kBound) {
    // Nothing may be drawn outside a frame, and geometry with no active vertices is dropped before
    // any record is made for it.
    if (!m_bInFrame || !m_pkGeometry || !pkData || pkData->ActiveVertexCount() == 0) return;
    m_pkGeometry->m_spGroups->AddGeometry(m_pkGeometry->m_pkDefaultGroup, pkData, pkSkin);
    if (QmSkinPartition* pkSet = DrawnPartitions(pkSkin)) {
        DrawPartitions(pkData, pkSkin, pkSet, kWorld, kBound);
        return;
    }
    auto* R = static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData());
    if (!R) return;
    const bool bPacked = R->m_pkChunk != nullptr;
    // Once packed, the vertex format tells what the device will really receive; before that, the
    // source arrays are the only evidence.
    const bool bNormals = bPacked ? (R->m_uiFVF & D3DFVF_NORMAL) != 0 : pkData->GetNormals() != nullptr;
    const std::uint32_t uiSets = std::min<std::uint32_t>(pkData->GetTextureSets(), MAX_TEXTURE_SETS);
    // The lambda captures by reference, which holds because DrawPasses runs it before returning
    // and does not keep it. Packing is put off until a pass asks for it.
    DrawPasses(R, pkData, pkSkin, bNormals, uiSets, kWorld, kBound, [&]() { return PackDrawable(R, pkData, pkSkin); });
}

// Begins the object, applies the property state and plans the passes, in that order. The returned
// bits hold for the whole object, unlike those of SetupPass, and the caller must end the object
// with EndObject.
std::uint32_t QmDX8Renderer::StartObject(bool bNormals, QmGeometryData* pkData, QmSkinInstance* pkSkin,
                                         const QmXform& kWorld, const QmBoundSphere& kBound, std::uint32_t uiSets) {
    QmDX8TexturePipeline* pkPipeline = m_pkGeometry->Pipeline();
    QmPropertyState* pkState = GetCurrentPropertyState();
    pkPipeline->BeginObject(pkState, GetCurrentEffectState(), bNormals, pkData, pkSkin, kWorld, kBound);
    m_pkGeometry->m_spStates->ApplyPropertyState(pkState);
    return pkPipeline->ConfigurePasses(uiSets);
}

void QmDX8Renderer::DrawPasses(QmDX8DrawableBuffers* R, QmGeometryData* pkData, QmSkinInstance* pkSkin, bool bNormals,
                               std::uint32_t uiSets, const QmXform& kWorld, const QmBoundSphere& kBound,
                               const std::function<bool()>& kPack) {
    // Object start and pass plan.
    QmDX8TexturePipeline* pkPipeline = m_pkGeometry->Pipeline();
    const std::uint32_t uiObject = StartObject(bNormals, pkData, pkSkin, kWorld, kBound, uiSets);
    // Blending off, world transform, lights and material.
    m_pkGeometry->m_spStates->SetRenderState(D3DRS_VERTEXBLEND, 0);
    // The pipeline can report that the world transform is already set, in which case setting it
    // again would overwrite its choice.
    if (!(uiObject & QMDX8_PASS_WORLD_SET)) SetWorldTransform(kWorld, kBound);
    SetUpLights(uiObject);
    // Passes.
    if (!(uiObject & QMDX8_PASS_SKIP)) {
        bool bFirst = true;
        std::uint32_t uiPass = 0;
        do {
            uiPass = pkPipeline->SetupPass();
            // Here continue goes to the loop test, not to the top, so the pass after a skipped one
            // is still reached and bFirst stays true for it.
            if (uiPass & QMDX8_PASS_SKIP) continue;
            // Packing comes before the bindings below because it fills in the span and index
            // buffer they use. A failure breaks out of the loop rather than returning, so
            // EndObject still runs.
            if (bFirst && !(uiPass & QMDX8_PASS_NO_PACK) && !kPack()) break;
            bFirst = false;
            // A pass can ask for no packing, and then the record may never have been given a span.
            if (!R->m_pkChunk) break;
            if (!(uiPass & QMDX8_PASS_NO_PIXEL_SHADER)) m_pkGeometry->m_spStates->SetPixelShader(pkPipeline->GetPassPixelShader());
            if (!(uiPass & QMDX8_PASS_NO_STREAMS)) BindStreams(R, R->m_pkIndexBuffer);
            if (!(uiPass & QMDX8_PASS_NO_VERTEX_SHADER)) m_pkGeometry->m_spStates->SetVertexShader(R->m_uiFVF);
            if (!(uiPass & QMDX8_PASS_NO_OBJECT_SETUP)) pkPipeline->SetupObjectPass();
            IssueDraw(R);
        } while (uiPass & QMDX8_PASS_MORE);
    }
    // Object end.
    pkPipeline->EndObject();
}

// --- Hardware skinning --------------------------------------------------------------------------

QmSkinPartition* QmDX8Renderer::DrawnPartitions(QmSkinInstance* pkSkin) const {
    if (!m_pkGeometry->m_spGroups->IsHardwareSkinned(pkSkin) || !pkSkin->GetSkinData()) return nullptr;
    QmSkinPartition* pkSet = pkSkin->GetSkinData()->GetPartition();
    // The first partition's record stands for the whole set. Null sends the caller down the
    // whole-geometry path, where the skin is blended in software.
    return pkSet && pkSet->GetPartitionCount() && pkSet->GetPartitions()[0].m_pvRendererData ? pkSet : nullptr;
}

// Brings one partition's buffers up to date and reports whether it can be drawn. It leaves the
// changed flags alone, because the partitions of one geometry share them.
bool QmDX8Renderer::PackPartition(QmGeometryData* pkData, QmSkinPartition::Partition& kPartition) {
    auto* R = static_cast<QmDX8DrawableBuffers*>(kPartition.m_pvRendererData);
    if (!R) return false;
    // Partitions are cut from the bind pose: their vertices are packed once and again only
    // when the geometry changes; the bones move them on the device.
    R->m_uiIndexCount = kPartition.IndexCount();
    if (!R->m_pkChunk || (pkData->GetChangedFlags() != 0 && kPartition.m_pusVertexMap)) {
        QmDX8VertexSpan* pkChunk = m_pkGeometry->m_spVertices->PackSkinPartition(pkData, &kPartition, R->m_pkChunk);
        if (!pkChunk) return false;
        if (pkChunk != R->m_pkChunk) {
            if (R->m_pkChunk) m_pkGeometry->m_spGroups->ReleaseChunk(R);
            R->m_pkChunk = pkChunk;
        }
    }
    // Indices are passed as unchanged because a partition's own index list does not follow the
    // geometry's vertex changes; the buffer is filled once and kept.
    PackIndices(R, R->m_pusIndices, false);
    // This is stricter than the result of PackIndices, which also accepts a record without
    // indices; DrawPartitionPass draws indexed partitions only.
    return R->m_pkIndexBuffer != nullptr;
}

void QmDX8Renderer::SetBoneMatrices(QmSkinInstance* pkSkin, const QmSkinPartition::Partition& kPartition,
                                    const QmXform& kWorld) {
    // The transform the software blend applies, so both paths place the skin alike: into the
    // bone's space, with the bone through the world, back to the skin's bind-time model space
    // (relative to the root parent), then the geometry's own world transform.
    const QmSkinData* pkSkinData = pkSkin->GetSkinData();
    QmXform kInverseRoot;
    if (pkSkin->GetRootParent()) pkSkin->GetRootParent()->GetWorldTransform().Invert(kInverseRoot);
    // This part is the same for each bone, so it is multiplied out once before the loop.
    const QmXform kToModel = kWorld * (pkSkinData->GetRootParentToSkin() * kInverseRoot);
    for (std::uint32_t j = 0; j < kPartition.m_usBones && j < QmDX8BufferGroupManager::MAX_BLEND_BONES; ++j) {
        // The slot within the partition is translated to the skin's bone number. With a bone list
        // of 4 and 9, slot 1 loads bone 9 into world matrix 1; without a list the two numbers are
        // equal.
        const std::uint32_t uiBone = kPartition.m_pusBones ? kPartition.m_pusBones[j] : j;
        const QmAVObject* pkBone = uiBone < pkSkin->GetBoneCount() ? pkSkin->GetBone(uiBone) : nullptr;
        if (!pkBone) continue;
        // Products apply from right to left: skin to bone, bone to world, then the shared part
        // built above.
        const QmXform kBone = kToModel * (pkBone->GetWorldTransform() * pkSkinData->GetBones()[uiBone].m_kSkinToBone);
        const D3DMATRIX kMatrix = ToD3DMatrix(kBone);
        m_pkDevice->SetTransform(D3DTS_WORLDMATRIX(j), &kMatrix);
    }
    // World matrix 0 is the ordinary world transform in Direct3D, so loading the bones has
    // replaced it and the state manager must know.
    m_pkGeometry->m_spStates->WorldTransformChanged();
    // The camera vectors follow the geometry's own rotation, not a bone's, as in
    // SetWorldTransform.
    m_pkGeometry->m_kModelRight = kWorld.m_kRotate.TransposeTimes(m_kCameraRight);
    m_pkGeometry->m_kModelUp = kWorld.m_kRotate.TransposeTimes(m_kCameraUp);
}

void QmDX8Renderer::DrawPartitionPass(QmSkinInstance* pkSkin, QmSkinPartition::Partition& kPartition,
                                      const QmXform& kWorld, std::uint32_t uiPass) {
    auto* R = static_cast<QmDX8DrawableBuffers*>(kPartition.m_pvRendererData);
    // Packing is attempted in one pass only, so a partition whose packing failed has to be passed
    // over here in the later passes as well.
    if (!R || !R->m_pkChunk || !R->m_pkIndexBuffer) return;
    QmDX8TexturePipeline* pkPipeline = m_pkGeometry->Pipeline();
    // The blend mode is set per partition, since partitions of one skin can use different numbers
    // of bones per vertex.
    if (!(uiPass & QMDX8_PASS_NO_VERTEX_BLEND))
        m_pkGeometry->m_spStates->SetRenderState(D3DRS_VERTEXBLEND,
                                                 VertexBlendFor(QmDX8VertexBufferManager::BlendBones(kPartition)));
    if (!(uiPass & QMDX8_PASS_WORLD_SET)) SetBoneMatrices(pkSkin, kPartition, kWorld);
    if (!(uiPass & QMDX8_PASS_NO_VERTEX_SHADER)) m_pkGeometry->m_spStates->SetVertexShader(R->m_uiFVF);
    if (!(uiPass & QMDX8_PASS_NO_OBJECT_SETUP)) pkPipeline->SetupObjectPass();
    if (!(uiPass & QMDX8_PASS_NO_STREAMS)) BindStreams(R, R->m_pkIndexBuffer);
    IssueDraw(R);
}

void QmDX8Renderer::DrawPartitions(QmGeometryData* pkData, QmSkinInstance* pkSkin, QmSkinPartition* pkSet,
                                   const QmXform& kWorld, const QmBoundSphere& kBound) {
    // The object is begun and set up once; no world transform at this level.
    QmDX8TexturePipeline* pkPipeline = m_pkGeometry->Pipeline();
    // The normals are judged from the geometry, because the partitions' records have not
    // necessarily been packed yet.
    const std::uint32_t uiObject = StartObject(pkData->GetNormals() != nullptr, pkData, pkSkin, kWorld, kBound,
                                               std::min<std::uint32_t>(pkData->GetTextureSets(), MAX_TEXTURE_SETS));
    // SetWorldTransform normally records the bound, but it is not called on this path and
    // SetBoneMatrices does not do it.
    m_pkGeometry->m_kBound = kBound;
    SetUpLights(uiObject);
    if (!(uiObject & QMDX8_PASS_SKIP)) {
        bool bFirst = true;
        std::uint32_t uiPass = 0;
        do {
            uiPass = pkPipeline->SetupPass();
            if (uiPass & QMDX8_PASS_SKIP) continue;
            // The partitions share one pixel shader, so it is set once per pass, ahead of the loop
            // over them.
            if (!(uiPass & QMDX8_PASS_NO_PIXEL_SHADER)) m_pkGeometry->m_spStates->SetPixelShader(pkPipeline->GetPassPixelShader());
            for (std::uint32_t i = 0; i < pkSet->GetPartitionCount(); ++i) {
                QmSkinPartition::Partition& kPartition = pkSet->GetPartitions()[i];
                // A partition that cannot be packed is left out while the others are still drawn.
                if (bFirst && !(uiPass & QMDX8_PASS_NO_PACK) && !PackPartition(pkData, kPartition)) continue;
                DrawPartitionPass(pkSkin, kPartition, kWorld, uiPass);
            }
            bFirst = false;
        } while (uiPass & QMDX8_PASS_MORE);
    }
    // The flags are cleared only after the loop, since PackPartition tests them for each partition
    // and an earlier reset would leave the later ones with old vertices. If the geometry also has
    // a record of its own, they stay set so that PackDrawable can still see the change.
    if (!pkData->GetRendererData()) pkData->SetChangedFlags(0);
    pkPipeline->EndObject();
}

void QmDX8Renderer::DropSkinPartitionData(QmSkinPartition* pkPartition) {
    if (m_pkGeometry && pkPartition) m_pkGeometry->m_spGroups->ReleasePartitions(pkPartition);
}

void QmDX8Renderer::DrawTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                 const QmBoundSphere& kBound) {
    DrawShape(pkData, pkSkin, kWorld, kBound);
}

void QmDX8Renderer::DrawTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                  const QmBoundSphere& kBound) {
    DrawShape(pkData, pkSkin, kWorld, kBound);
}

// Passing a null skin means that the vertices are packed without blending.
void QmDX8Renderer::DrawTriangles(QmTrianglesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) {
    DrawShape(pkData, nullptr, kWorld, kBound);
}

void QmDX8Renderer::DrawTriStrip(QmTriStripData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) {
    DrawShape(pkData, nullptr, kWorld, kBound);
}

// --- Particles ----------------------------------------------------------------------------------

void QmDX8Renderer::DrawParticles(QmParticlesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) {
    // Registered with the streaming group.
    if (!m_bInFrame || !m_pkGeometry || !pkData || pkData->GetActiveCount() == 0) return;
    QmDX8BufferGroup* pkGroup = m_pkGeometry->DynamicGroup();
    m_pkGeometry->m_spGroups->AddGeometry(pkGroup, pkData, nullptr);
    auto* R = static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData());
    // DrawParticleRun allocates its vertices from the record's group, so a record that belongs to
    // another group is turned away.
    if (!R || R->m_pkGroup != pkGroup) return;
    // Transform, states, one pass.
    SetWorldTransform(kWorld, kBound);
    const bool bNormals = pkData->GetNormals() != nullptr;
    QmDX8TexturePipeline* pkPipeline = m_pkGeometry->Pipeline();
    // One texture set is requested, matching the single coordinate pair in both particle formats.
    const std::uint32_t uiObject = StartObject(bNormals, pkData, nullptr, kWorld, kBound, 1);
    m_pkGeometry->m_spStates->SetRenderState(D3DRS_VERTEXBLEND, 0);
    SetUpLights(uiObject);
    const std::uint32_t uiPass = pkPipeline->SetupPass();
    if (!(uiObject & QMDX8_PASS_SKIP) && !(uiPass & QMDX8_PASS_SKIP)) {
        // Object setup is done once for all runs, as they differ only in their vertices.
        pkPipeline->SetupObjectPass();
        // Quads, at most as many per call as 16-bit indices can address.
        const std::uint32_t uiTotal = pkData->GetActiveCount();
        // With a limit of L quads and 2L + 5 particles, the runs hold L, L and 5. Each run gets
        // its own vertices, so its indices start again from 0.
        for (std::uint32_t uiFirst = 0; uiFirst < uiTotal; uiFirst += QmDX8IndexBufferManager::MAX_QUADS)
            DrawParticleRun(pkData, R, uiFirst, std::min(uiTotal - uiFirst, QmDX8IndexBufferManager::MAX_QUADS));
    }
    // Every begun object is ended, so the pipeline's per-object state never leaks into the next draw.
    pkPipeline->EndObject();
}

// Builds and draws one run of camera-facing quads. It needs the model-space camera vectors left by
// SetWorldTransform, and uiCount within the quad limit. A failed allocation or lock drops this run
// alone.
void QmDX8Renderer::DrawParticleRun(QmParticlesData* pkData, QmDX8DrawableBuffers* R, std::uint32_t uiFirst,
                                    std::uint32_t uiCount) {
    IDirect3DIndexBuffer8* pkQuads = m_pkGeometry->m_spIndices->ResizeTempPointConnectivity(uiCount);
    if (!pkQuads) return;
    const bool bNormals = pkData->GetNormals() != nullptr;
    R->m_ePrimitiveType = D3DPT_TRIANGLELIST;
    // Each particle takes four vertices and two triangles, so 10 particles make 40 vertices and 20
    // triangles.
    R->m_uiVertexCount = 4 * uiCount;
    R->m_uiPrimitiveCount = 2 * uiCount;
    R->m_uiFVF = bNormals ? PARTICLE_FVF_NORMALS : PARTICLE_FVF;
    R->m_uiVertexStride = bNormals ? 36 : 24;
    // The allocation is given only the record, so the counts, format and stride are written to it
    // first.
    QmDX8VertexSpan* pkChunk = R->m_pkGroup->AllocateChunk(R);
    if (!pkChunk) return;
    R->m_pkChunk = pkChunk;
    std::uint8_t* puc = QmDX8VertexBufferManager::LockChunk(pkChunk->m_pkVB, pkChunk->m_uiOffset, pkChunk->m_uiSize,
                                                           pkChunk->m_uiLockFlags);
    if (!puc) return;
    // Corners P -/+ z·A and P -/+ z·B, with A = r(U + Rt) and B = r(U - Rt).
    const float r = pkData->GetRadius();
    const QmPoint3 U = m_pkGeometry->m_kModelUp, Rt = m_pkGeometry->m_kModelRight;
    const QmPoint3 A = (U + Rt) * r, B = (U - Rt) * r;
    static constexpr float s_aafUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    const QmPoint3* pkCentres = pkData->GetVertices();
    const QmPoint3* pkNormals = pkData->GetNormals();
    const QmRGBA* pkColors = pkData->GetColors();
    const float* pfSizes = pkData->GetSizes();
    for (std::uint32_t q = 0; q < uiCount; ++q) {
        const std::uint32_t i = uiFirst + q;
        const QmPoint3& P = pkCentres[i];
        // The size scales the shared radius per particle; without a size array each quad reaches r
        // from its centre along both axes.
        const float z = pfSizes ? pfSizes[i] : 1.0f;
        // The corners run around the quad in the order of the texture table. With P at the origin,
        // r and z of 1, U = (0,1) and Rt = (1,0), they are (-1,-1), (1,-1), (1,1) and (-1,1).
        const QmPoint3 akCorner[4] = {P - A * z, P - B * z, P + A * z, P + B * z};
        // Particles without colours are drawn opaque white, since the vertex format carries a
        // colour field either way.
        const std::uint32_t uiColor = pkColors ? QmDX8VertexColorWord(pkColors[i]) : 0xFFFFFFFFu;
        for (int c = 0; c < 4; ++c) {
            // With a stride of 24, corner 1 of the third quad (q = 2) is vertex 9 and starts at
            // byte 216.
            std::uint8_t* pucVertex = puc + (4 * q + c) * R->m_uiVertexStride;
            std::memcpy(pucVertex, &akCorner[c], 12);
            std::uint32_t uiOffset = 12;
            if (bNormals) {
                // The four corners repeat their particle's one normal.
                std::memcpy(pucVertex + uiOffset, &pkNormals[i], 12);
                uiOffset += 12;
            }
            std::memcpy(pucVertex + uiOffset, &uiColor, 4);
            std::memcpy(pucVertex + uiOffset + 4, s_aafUV[c], 8);
        }
    }
    // The vertices must be unlocked before the device draws from them.
    if (!QmDX8VertexBufferManager::UnlockChunk(pkChunk->m_pkVB)) return;
    BindStreams(R, pkQuads);
    m_pkGeometry->m_spStates->SetVertexShader(R->m_uiFVF);
    // Handle 0 selects the fixed-function texture stages in place of a pixel shader.
    m_pkGeometry->m_spStates->SetPixelShader(0);
    m_pkDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4 * uiCount, 0, 2 * uiCount);
}

// --- Lines --------------------------------------------------------------------------------------

void QmDX8Renderer::DrawLines(QmLinesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) {
    if (!m_bInFrame || !m_pkGeometry || !pkData || pkData->ActiveVertexCount() == 0) return;
    QmDX8BufferGroup* pkGroup = m_pkGeometry->DynamicGroup();
    m_pkGeometry->m_spGroups->AddGeometry(pkGroup, pkData, nullptr);
    auto* R = static_cast<QmDX8DrawableBuffers*>(pkData->GetRendererData());
    if (!R || R->m_pkGroup != pkGroup) return;
    SetWorldTransform(kWorld, kBound);
    // Connectivity from the flags.
    const std::uint32_t N = pkData->ActiveVertexCount();
    std::uint32_t uiIndexCount = 0;
    // Also writes the index count, which decides both the early return below and the number of
    // lines drawn.
    IDirect3DIndexBuffer8* pkLines = m_pkGeometry->m_spIndices->ResizeTempLineConnectivity(N, pkData->GetFlags(), uiIndexCount);
    if (!pkLines || uiIndexCount == 0) return;
    // Position, colour and one texture set, as present.
    const QmPoint2D* pkUV = pkData->TextureSet(0);
    const QmRGBA* pkColors = pkData->GetColors();
    R->m_uiFVF = D3DFVF_XYZ | (pkColors ? D3DFVF_DIFFUSE : 0) | (pkUV ? D3DFVF_TEX1 : 0);
    // The stride must match the format on the line before: 12 bytes for positions alone, 16 with
    // colours, 24 with colours and coordinates.
    R->m_uiVertexStride = 12 + (pkColors ? 4 : 0) + (pkUV ? 8 : 0);
    R->m_uiVertexCount = N;
    QmDX8VertexSpan* pkChunk = R->m_pkGroup->AllocateChunk(R);
    if (!pkChunk) return;
    R->m_pkChunk = pkChunk;
    std::uint8_t* puc = QmDX8VertexBufferManager::LockChunk(pkChunk->m_pkVB, pkChunk->m_uiOffset, pkChunk->m_uiSize,
                                                           pkChunk->m_uiLockFlags);
    if (!puc) return;
    const QmPoint3* pkPositions = pkData->GetVertices();
    for (std::uint32_t v = 0; v < N; ++v) {
        std::uint8_t* pucVertex = puc + v * R->m_uiVertexStride;
        std::memcpy(pucVertex, &pkPositions[v], 12);
        // The offset moves only past fields that are present, so coordinates start at byte 16
        // after a colour and at byte 12 without one.
        std::uint32_t uiOffset = 12;
        if (pkColors) {
            const std::uint32_t uiColor = QmDX8VertexColorWord(pkColors[v]);
            std::memcpy(pucVertex + uiOffset, &uiColor, 4);
            uiOffset += 4;
        }
        if (pkUV) std::memcpy(pucVertex + uiOffset, &pkUV[v], 8);
    }
    if (!QmDX8VertexBufferManager::UnlockChunk(pkChunk->m_pkVB)) return;
    // One pass; the lines carry one texture set when they have coordinates.
    QmDX8TexturePipeline* pkPipeline = m_pkGeometry->Pipeline();
    // The object is begun after the last early return, so from here the code always reaches
    // EndObject.
    const std::uint32_t uiObject = StartObject(false, pkData, nullptr, kWorld, kBound, pkUV ? 1 : 0);
    m_pkGeometry->m_spStates->SetRenderState(D3DRS_VERTEXBLEND, 0);
    SetUpLights(uiObject);
    const std::uint32_t uiPass = pkPipeline->SetupPass();
    if (!(uiObject & QMDX8_PASS_SKIP) && !(uiPass & QMDX8_PASS_SKIP)) {
        BindStreams(R, pkLines);
        m_pkGeometry->m_spStates->SetVertexShader(R->m_uiFVF);
        m_pkGeometry->m_spStates->SetPixelShader(0);
        pkPipeline->SetupObjectPass();
        // A line list takes two indices per segment, so 6 indices draw 3 lines.
        m_pkDevice->DrawIndexedPrimitive(D3DPT_LINELIST, 0, N, 0, uiIndexCount / 2);
    }
    pkPipeline->EndObject();
}

// --- Purge notifications ------------------------------------------------------------------------

void QmDX8Renderer::DropGeometryData(QmGeometryData* pkData) {
    // Geometry without a record was never registered here, so there is nothing to remove.
    if (m_pkGeometry && pkData && pkData->GetRendererData()) m_pkGeometry->m_spGroups->RemoveGeometry(pkData, nullptr);
}

void QmDX8Renderer::DropMaterialData(QmMaterialProperty* pkMaterial) {
    if (m_pkGeometry && pkMaterial) m_pkGeometry->m_spStates->DropMaterialData(pkMaterial);
}

// Called from the effect's destructor: only lights the table knows are looked up, by address.
void QmDX8Renderer::DropEffectData(QmDynamicEffect* pkEffect) {
    if (m_pkGeometry && pkEffect) m_pkGeometry->m_spLights->RemoveLight(pkEffect);
}

// Batches of the DX8 renderer: shapes collected between frames' draws and drawn together under
// one property and effect state, the object set up once and every entry drawn in each pass.
#include <algorithm>

#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_tri_strips_data.h"

// Geometry is queued in m_kBatch with its skin, transform and bound, and DrawBatch later runs the
// texture pipeline's passes once over the whole queue instead of once per shape. Both Batch
// methods feed AppendBatchEntry, which registers the geometry with the default group and chooses
// between partition entries and a whole entry. States given to SetBatchState wait in two members
// until DrawBatch makes them current; a null one leaves the current state in force. DrawBatch
// packs the entries in the first pass that is not skipped, then empties the queue, drops the held
// states and restores the earlier ones.
void QmDX8Renderer::SetBatchState(QmPropertyState* pkProperties, QmDynamicEffectState* pkEffects) {
    m_spBatchProperties = pkProperties;
    m_spBatchEffects = pkEffects;
}

void QmDX8Renderer::BatchTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                  const QmBoundSphere& kBound) {
    AppendBatchEntry(pkData, pkSkin, kWorld, kBound);
}

void QmDX8Renderer::BatchTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                   const QmBoundSphere& kBound) {
    AppendBatchEntry(pkData, pkSkin, kWorld, kBound);
}

// A hardware-skinned geometry gives one entry per partition; any other one whole entry (a skin
// without enough blend matrices is blended in software when packed).
void QmDX8Renderer::AppendBatchEntry(QmGeometryData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                     const QmBoundSphere& kBound) {
    // The geometry path is tested first because DrawnPartitions below dereferences m_pkGeometry
    // without a test of its own.
    if (!m_bInFrame || !m_pkGeometry || !pkData || pkData->ActiveVertexCount() == 0) return;
    // Registration precedes the two lookups below, which read the records hung on the partitions
    // and on the geometry.
    m_pkGeometry->m_spGroups->AddGeometry(m_pkGeometry->m_pkDefaultGroup, pkData, pkSkin);
    if (QmSkinPartition* pkSet = DrawnPartitions(pkSkin)) {
        // A set of three partitions queues three entries that share the geometry, transform and
        // bound and differ in the partition pointer.
        for (std::uint32_t i = 0; i < pkSet->GetPartitionCount(); ++i)
            m_kBatch.push_back(BatchEntry{pkData, pkSkin, kWorld, kBound, &pkSet->GetPartitions()[i], pkSet});
        return;
    }
    if (!pkData->GetRendererData()) return;
    m_kBatch.push_back(BatchEntry{pkData, pkSkin, kWorld, kBound, nullptr, nullptr});
}

void QmDX8Renderer::DrawBatch() {
    if (m_kBatch.empty() || !m_pkGeometry) return;
    // The batch's states (or the current ones) are current for the whole batch.
    QmRef<QmPropertyState> spSavedProperties = GetCurrentPropertyState();
    QmRef<QmDynamicEffectState> spSavedEffects = GetCurrentEffectState();
    if (m_spBatchProperties) SetCurrentPropertyState(m_spBatchProperties);
    if (m_spBatchEffects) SetCurrentEffectState(m_spBatchEffects);
    QmPropertyState* pkState = GetCurrentPropertyState();
    // The first entry decides normals and texture sets; the object is set up once with it.
    const BatchEntry& kFirst = m_kBatch.front();
    auto* R0 = static_cast<QmDX8DrawableBuffers*>(kFirst.m_spData->GetRendererData());
    // A packed record answers from its vertex format, since that is what the device will read; an
    // unpacked one answers from the source arrays.
    const bool bNormals = R0 && R0->m_pkChunk ? (R0->m_uiFVF & D3DFVF_NORMAL) != 0 : kFirst.m_spData->GetNormals() != nullptr;
    const std::uint32_t uiSets = std::min<std::uint32_t>(kFirst.m_spData->GetTextureSets(), 8);
    QmDX8TexturePipeline* pkPipeline = m_pkGeometry->Pipeline();
    pkPipeline->BeginObject(pkState, GetCurrentEffectState(), bNormals, kFirst.m_spData, kFirst.m_spSkin,
                            kFirst.m_kWorld, kFirst.m_kBound);
    m_pkGeometry->m_spStates->ApplyPropertyState(pkState);
    const std::uint32_t uiObject = pkPipeline->ConfigurePasses(uiSets);
    m_pkGeometry->m_spStates->SetRenderState(D3DRS_VERTEXBLEND, 0);
    if (!(uiObject & QMDX8_PASS_WORLD_SET)) SetWorldTransform(kFirst.m_kWorld, kFirst.m_kBound);
    SetUpLights(uiObject);
    if (!(uiObject & QMDX8_PASS_SKIP)) {
        bool bFirstPass = true;
        std::uint32_t uiPass = 0;
        do {
            uiPass = pkPipeline->SetupPass();
            // In a do-while, continue jumps to the loop test, so a skipped pass leaves bFirstPass
            // true and packing waits for the first pass that draws.
            if (uiPass & QMDX8_PASS_SKIP) continue;
            for (const BatchEntry& kEntry : m_kBatch) {
                if (kEntry.m_pkPartition) {
                    if (bFirstPass && !(uiPass & QMDX8_PASS_NO_PACK) && !PackPartition(kEntry.m_spData, *kEntry.m_pkPartition))
                        continue;
                    m_pkGeometry->m_kBound = kEntry.m_kBound;
                    if (!(uiPass & QMDX8_PASS_NO_PIXEL_SHADER))
                        m_pkGeometry->m_spStates->SetPixelShader(pkPipeline->GetPassPixelShader());
                    DrawPartitionPass(kEntry.m_spSkin, *kEntry.m_pkPartition, kEntry.m_kWorld, uiPass);
                    continue;
                }
                auto* R = static_cast<QmDX8DrawableBuffers*>(kEntry.m_spData->GetRendererData());
                if (!R) continue;
                if (bFirstPass && !(uiPass & QMDX8_PASS_NO_PACK) && !PackDrawable(R, kEntry.m_spData, kEntry.m_spSkin))
                    continue;
                // Packing is not tried again after the first drawn pass, so an entry left without
                // a span is caught here in the later ones.
                if (!R->m_pkChunk) continue;
                // The object was begun with the first entry's placement, so each whole entry has
                // to load its own before it is drawn.
                SetWorldTransform(kEntry.m_kWorld, kEntry.m_kBound);
                if (!(uiPass & QMDX8_PASS_NO_PIXEL_SHADER))
                    m_pkGeometry->m_spStates->SetPixelShader(pkPipeline->GetPassPixelShader());
                if (!(uiPass & QMDX8_PASS_NO_STREAMS)) BindStreams(R, R->m_pkIndexBuffer);
                if (!(uiPass & QMDX8_PASS_NO_VERTEX_SHADER)) m_pkGeometry->m_spStates->SetVertexShader(R->m_uiFVF);
                if (!(uiPass & QMDX8_PASS_NO_OBJECT_SETUP)) pkPipeline->SetupObjectPass();
                // A whole entry after a partition draws unblended.
                m_pkGeometry->m_spStates->SetRenderState(D3DRS_VERTEXBLEND, 0);
                IssueDraw(R);
            }
            bFirstPass = false;
        } while (uiPass & QMDX8_PASS_MORE);
    }
    pkPipeline->EndObject();
    m_spBatchProperties = nullptr;
    m_spBatchEffects = nullptr;
    m_kBatch.clear();
    // The saved states return after EndObject, so the object ends under the same states it was
    // begun with.
    SetCurrentPropertyState(spSavedProperties);
    SetCurrentEffectState(spSavedEffects);
}

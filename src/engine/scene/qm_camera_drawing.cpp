// QmCamera: drawing through the renderer.

#include "engine/scene/qm_accumulator.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_renderer.h"

// The scene is culled and drawn between OpenFrame and CloseFrame, and the screen items come last
// so that they lie over it.
void QmCamera::RenderScene() {
    // Held for the whole draw: culling callbacks may change the camera's renderer.
    QmRef<QmRenderer> spRenderer = m_spRenderer;
    if (!spRenderer) return;
    spRenderer->SetCameraView(GetWorldLocation(), m_kWorldDir, m_kWorldUp, m_kWorldRight, m_kFrustum, m_kPort);
    spRenderer->OpenFrame(this);
    QmRef<QmAVObject> spScene = m_spScene;
    // Without a scene root, or with one that has no world bound, culling is skipped, but the frame
    // is still opened, the screen items drawn and the frame closed.
    if (spScene && spScene->HasWorldBound()) {
        QmRef<QmAccumulator> spAccumulator = spRenderer->GetAccumulator();
        // A busy accumulator (another camera's draw) is bypassed: this draw goes out at once.
        if (spAccumulator && !spAccumulator->BeginCollecting(this)) spRenderer->SetAccumulator(nullptr);
        spScene->CullAndDraw(this);
        // The accumulator is asked for again rather than taken from spAccumulator: after a refused
        // BeginCollecting the renderer has none set, so the other camera's collection is not ended
        // here. The next line puts the bypassed one back.
        if (QmAccumulator* pkActive = spRenderer->GetAccumulator()) pkActive->EndCollecting();
        spRenderer->SetAccumulator(spAccumulator);
    }
    RenderScreenPolygons();
    RenderScreenTextures();
    spRenderer->CloseFrame();
}

void QmCamera::AttachScreenPolygon(QmScreenPolygon* pkPolygon) {
    if (pkPolygon) m_kScreenPolygons.emplace_back(pkPolygon);
}

void QmCamera::AttachScreenTexture(QmScreenTexture* pkTexture) {
    if (pkTexture) m_kScreenTextures.emplace_back(pkTexture);
}

void QmCamera::DetachScreenPolygon(QmScreenPolygon* pkPolygon) {
    for (QmRef<QmScreenPolygon>& spSlot : m_kScreenPolygons)
        if (spSlot.Get() == pkPolygon) {
            // Emptied, not erased, so later items keep their indices: detaching the middle one of
            // three leaves a count of 3 and a null at index 1.
            spSlot = nullptr;
            return;
        }
}

void QmCamera::DetachScreenTexture(QmScreenTexture* pkTexture) {
    for (QmRef<QmScreenTexture>& spSlot : m_kScreenTextures)
        if (spSlot.Get() == pkTexture) {
            spSlot = nullptr;
            return;
        }
}

void QmCamera::RenderScreenPolygons() {
    QmRef<QmRenderer> spRenderer = m_spRenderer;
    if (!spRenderer) return;
    // An index with the size read on each pass stays valid if a draw attaches an item and the
    // vector reallocates; an iterator would not.
    for (std::size_t i = 0; i < m_kScreenPolygons.size(); ++i) {
        QmRef<QmScreenPolygon> spPolygon = m_kScreenPolygons[i];  // a draw may detach it
        if (spPolygon) spPolygon->Draw(spRenderer);
    }
}

void QmCamera::RenderScreenTextures() {
    QmRef<QmRenderer> spRenderer = m_spRenderer;
    if (!spRenderer) return;
    for (std::size_t i = 0; i < m_kScreenTextures.size(); ++i) {
        QmRef<QmScreenTexture> spTexture = m_kScreenTextures[i];
        if (spTexture) spRenderer->DrawScreenTexture(spTexture);
    }
}

void QmCamera::ClearViewport(unsigned int uiFlags) {
    if (m_spRenderer) m_spRenderer->ClearTarget(&m_kPort, uiFlags);
}

void QmCamera::PresentFrame() {
    if (m_spRenderer) m_spRenderer->PresentFrame();
}

void QmCamera::SendActivePlanesToRenderer() {
    if (!m_spRenderer) return;
    const QmPlane* apkPlanes[MAX_PLANES];
    std::uint32_t uiListed = 0;
    std::uint32_t uiFrustum = 0;
    std::uint32_t uiFrustumMask = 0;
    for (std::uint32_t i = 0; i < m_uiPlaneCount && i < MAX_PLANES; ++i) {
        // Word i / 32, bit i % 32: plane 37 is bit 5 of word 1.
        if (m_auiPlaneMask[i >> 5] & (1u << (i & 31))) continue;
        apkPlanes[uiListed++] = &m_kPlanes[i];
        if (i < 6) {
            ++uiFrustum;
            uiFrustumMask |= 1u << i;
        }
    }
    // With the six frustum planes and mask bits 0 and 2 set, four pointers go out, with a count of
    // 4 and a mask of 0x3A. The pointer array is local and ends with this method.
    m_spRenderer->SetFrustumPlanes(apkPlanes, uiListed, uiFrustum, uiFrustumMask);
}

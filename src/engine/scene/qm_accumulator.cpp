/*
 * Collects geometry while a camera draws and plays it back in sorted order. BeginCollecting binds
 * the camera, RegisterObject answers false when the geometry is not taken, and EndCollecting
 * sorts, draws and clears. The camera pointer doubles as the collecting flag, so geometry is taken
 * only between the first and the last of these calls. The alpha variant only adds a filter in
 * front of the shared TakeObject.
 */
#include "engine/scene/qm_accumulator.h"

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmAccumulator, QmObject)
QM_IMPLEMENT_TYPE_RECORD(QmClusterAccumulator, QmAccumulator)
QM_IMPLEMENT_CREATE_FUNCTION(QmClusterAccumulator)
QM_IMPLEMENT_TYPE_RECORD(QmAlphaAccumulator, QmClusterAccumulator)
QM_IMPLEMENT_CREATE_FUNCTION(QmAlphaAccumulator)

namespace {
constexpr unsigned int ALPHA_BLEND_BIT = 0;
constexpr unsigned int ALPHA_NO_SORT_BIT = 13;
}  // namespace

bool QmAccumulator::BeginCollecting(QmCamera* pkCamera) {
    if (m_pkCamera) return false;
    m_pkCamera = pkCamera;
    return true;
}

// --- Cluster accumulator -----------------------------------------------------------------------

QmClusterAccumulator::QmClusterAccumulator(bool bIgnoreRadius) : m_kSorter(bIgnoreRadius) {}

QmClusterAccumulator::~QmClusterAccumulator() = default;

QmObject* QmClusterAccumulator::MakeDuplicate() { return new QmClusterAccumulator(false); }

bool QmClusterAccumulator::BeginCollecting(QmCamera* pkCamera) {
    // A refused call must leave the sorter alone, or it would project the geometry already
    // collected with the wrong camera.
    if (!QmAccumulator::BeginCollecting(pkCamera)) return false;
    m_kSorter.SetCamera(pkCamera);
    return true;
}

bool QmClusterAccumulator::TakeObject(QmGeometry* pkGeometry) {
    // Outside a camera's draw nobody would ever draw or release what is taken: refuse, and the
    // geometry draws at once.
    if (!m_pkCamera || !pkGeometry) return false;
    const std::uint32_t* puiMask = m_pkCamera->PlaneMask();
    std::uint32_t* puiSaved = pkGeometry->PlaneMaskStore();
    // Copied now because the draw comes later, when the camera's mask may hold other values.
    for (int i = 0; i < 4; ++i) puiSaved[i] = puiMask[i];
    m_kObjects.Append(pkGeometry);
    return true;
}

bool QmClusterAccumulator::RegisterObject(QmGeometry* pkGeometry) { return TakeObject(pkGeometry); }

void QmClusterAccumulator::EndCollecting() {
    QmCamera* pkCamera = m_pkCamera;
    if (!pkCamera) return;
    m_kSorter.Sort(m_kObjects);
    if (QmRenderer* pkRenderer = pkCamera->GetRenderer()) {
        m_kSorter.BeginIteration();
        std::uint32_t* puiMask = pkCamera->PlaneMask();
        while (QmGeometry* pkGeometry = m_kSorter.Next()) {
            std::uint32_t auiKept[4];
            for (int i = 0; i < 4; ++i) {
                // Each draw sees the mask saved when its geometry was taken, and the camera gets
                // its own mask back afterwards.
                auiKept[i] = puiMask[i];
                puiMask[i] = pkGeometry->PlaneMaskStore()[i];
            }
            pkRenderer->DrawDeferred(pkCamera, pkGeometry);
            for (int i = 0; i < 4; ++i) puiMask[i] = auiKept[i];
        }
    }
    // The cleanup also runs without a renderer, in which case the collected geometry is dropped
    // undrawn. The base call comes last, so m_pkCamera stays set during the draws and a nested
    // BeginCollecting is refused.
    m_kSorter.EndIteration();
    m_kObjects.RemoveAll();
    m_kSorter.SetCamera(nullptr);
    QmAccumulator::EndCollecting();
}

// --- Alpha accumulator -------------------------------------------------------------------------

QmAlphaAccumulator::QmAlphaAccumulator() : QmClusterAccumulator(false) {}

QmObject* QmAlphaAccumulator::MakeDuplicate() {
    QmAlphaAccumulator* pkCopy = new QmAlphaAccumulator;
    pkCopy->m_bHonorNoSort = m_bHonorNoSort;
    return pkCopy;
}

bool QmAlphaAccumulator::RegisterObject(QmGeometry* pkGeometry) {
    if (!m_pkCamera) return false;
    QmRenderer* pkRenderer = m_pkCamera->GetRenderer();
    // A missing renderer, property state or alpha property counts as not blended, and the geometry
    // is declined.
    QmPropertyState* pkState = pkRenderer ? pkRenderer->GetCurrentPropertyState() : nullptr;
    const QmProperty* pkAlpha = pkState ? pkState->GetAt(QmProperty::ALPHA) : nullptr;
    if (!pkAlpha || !pkAlpha->GetFlagBit(ALPHA_BLEND_BIT)) return false;
    if (m_bHonorNoSort && pkAlpha->GetFlagBit(ALPHA_NO_SORT_BIT)) return false;
    return TakeObject(pkGeometry);
}

/*
 * Turns particle data blocks into drawable geometry, with one shared draw path for the plain and
 * the auto-normal kinds. World vertices and normals are cached and recomputed only when their
 * dirty flags are set. DrawParticles hands over the states, lets the renderer accumulate the
 * object instead, and otherwise runs the controllers, adjusts normals if asked and submits the
 * block. The subclasses differ mainly in the data type they create and in whether normals are
 * turned.
 */
#include "engine/scene/qm_particles.h"

#include "engine/scene/qm_batch_transform.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_lines.h"
#include "engine/scene/qm_renderer.h"

QM_IMPLEMENT_TYPE_RECORD(QmParticles, QmGeometry)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticles)
QM_IMPLEMENT_TYPE_RECORD(QmAutoNormalParticles, QmParticles)
QM_IMPLEMENT_CREATE_FUNCTION(QmAutoNormalParticles)
QM_IMPLEMENT_TYPE_RECORD(QmRotatingParticles, QmParticles)
QM_IMPLEMENT_CREATE_FUNCTION(QmRotatingParticles)

// --- QmParticles -------------------------------------------------------------------------------

QmParticles::QmParticles(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor)
    : QmGeometry(new QmParticlesData(usVertices, pkVertex, pkNormal, pkColor)) {}

QmParticles::QmParticles(QmParticlesData* pkData) : QmGeometry(pkData) {}

QmParticles::QmParticles() = default;

// ParticlesData relies on this type through an unchecked static_cast. Each subclass overrides the
// method to name its own block type.
const QmTypeRecord& QmParticles::ModelDataRecord() const { return QmParticlesData::ms_kTypeRecord; }

QmObject* QmParticles::MakeDuplicate() {
    // Every subclass repeats this pattern because the copy must be built as its own type. The
    // emitter pointer is not carried over, so a copy has none until SetEmitter is called.
    QmParticles* pkCopy = new QmParticles;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmParticles::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmGeometry::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmParticles"));
}

void QmParticles::UpdateWorldVertices() {
    if (!m_pkWorldVertices || !m_bWorldVerticesDirty || !m_spModelData) return;
    // Every particle, live or not.
    if (const QmPoint3* pkModel = m_spModelData->GetVertices()) {
        QmBatchTransform::PointsRoutine()(m_spModelData->GetVertexCount(), pkModel, m_pkWorldVertices, m_kWorld);
    }
    // The flag is cleared even when the block has no positions, so the work is not retried until
    // something sets it again. Normals follow the same rule.
    m_bWorldVerticesDirty = false;
}

void QmParticles::UpdateWorldNormals() {
    if (!m_pkWorldNormals || !m_bWorldNormalsDirty || !m_spModelData) return;
    if (const QmPoint3* pkModel = m_spModelData->GetNormals()) {
        QmBatchTransform::VectorsRoutine()(m_spModelData->GetVertexCount(), pkModel, m_pkWorldNormals, m_kWorld);
    }
    m_bWorldNormalsDirty = false;
}

// The state is filtered before it is stored, so drawing never sees the parent's unfiltered state.
void QmParticles::PushEffectState(QmDynamicEffectState* pkState) { m_spEffectState = QmLightsOnlyEffectState(pkState); }

void QmParticles::RefitWorldBound() {
    if (!m_spModelData) return;
    m_kWorldBound.Transform(m_spModelData->GetBound(), m_kWorld);
    // Moves the centre by the offset from this object to the emitter and leaves the radius alone.
    // With the object at x = 10, the emitter at x = 12 and a transformed centre at x = 11, the
    // centre ends at x = 13.
    if (m_pkEmitter) m_kWorldBound.m_kCenter += m_pkEmitter->GetWorldTranslate() - m_kWorld.m_kTranslate;
}

void QmParticles::DrawParticles(QmCamera* pkCamera, bool bAutoNormal) {
    QmRenderer* pkRenderer = pkCamera ? pkCamera->GetRenderer() : nullptr;
    // A non-null renderer also implies a non-null camera, which the code below relies on.
    if (!pkRenderer || !m_spModelData) return;
    HandStatesTo(pkRenderer);
    // When the renderer takes the object for later, this pass ends before controllers run or
    // normals change.
    if (pkRenderer->AccumulateObject(this)) return;
    // Controllers run before the normals are written, so in auto-normal mode the camera-facing
    // values overwrite any normals a controller has set.
    for (QmTimeController* pk = FirstController(); pk; pk = pk->GetNext()) pk->ApplyBeforeDraw();
    if (bAutoNormal) {
        if (QmPoint3* pkNormals = m_spModelData->GetNormals()) {
            const QmPoint3 kToCamera = -pkCamera->GetWorldDirection();
            // All particles get the same normal, including those that are not live. A camera
            // looking along (0, 0, -1) gives (0, 0, 1).
            for (std::uint32_t i = 0; i < m_spModelData->GetVertexCount(); ++i) pkNormals[i] = kToCamera;
            // The shared data block was edited in place, so the change must be flagged before it
            // is submitted.
            m_spModelData->MarkChanged(QmGeometryData::NORMAL_MASK);
        }
    }
    pkCamera->SendActivePlanesToRenderer();
    pkRenderer->DrawParticles(ParticlesData(), m_kWorld, m_kWorldBound);
}

void QmParticles::DrawVisible(QmCamera* pkCamera) { DrawParticles(pkCamera, false); }

// --- Auto-normal and rotating particles --------------------------------------------------------

QmAutoNormalParticles::QmAutoNormalParticles(std::uint16_t usVertices, QmPoint3* pkVertex, QmRGBA* pkColor)
    : QmParticles(new QmAutoNormalParticlesData(usVertices, pkVertex, pkColor)) {}

QmAutoNormalParticles::QmAutoNormalParticles(QmAutoNormalParticlesData* pkData) : QmParticles(pkData) {}

QmAutoNormalParticles::QmAutoNormalParticles() = default;

const QmTypeRecord& QmAutoNormalParticles::ModelDataRecord() const {
    return QmAutoNormalParticlesData::ms_kTypeRecord;
}

QmObject* QmAutoNormalParticles::MakeDuplicate() {
    // The default constructor makes no data block; CopyMembers supplies the contents.
    QmAutoNormalParticles* pkCopy = new QmAutoNormalParticles;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmAutoNormalParticles::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmParticles::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmAutoNormalParticles"));
}

QmRotatingParticles::QmRotatingParticles(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal,
                                         QmRGBA* pkColor)
    : QmParticles(new QmRotatingParticlesData(usVertices, pkVertex, pkNormal, pkColor)) {}

QmRotatingParticles::QmRotatingParticles(QmRotatingParticlesData* pkData) : QmParticles(pkData) {}

QmRotatingParticles::QmRotatingParticles() = default;

const QmTypeRecord& QmRotatingParticles::ModelDataRecord() const { return QmRotatingParticlesData::ms_kTypeRecord; }

QmObject* QmRotatingParticles::MakeDuplicate() {
    QmRotatingParticles* pkCopy = new QmRotatingParticles;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmRotatingParticles::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmParticles::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmRotatingParticles"));
}

/*
 * Ties a shared vertex block to one place in the scene: it caches world-space copies, fits the
 * world bound and prepares the renderer for a draw. UpdateWorldTransform marks the world copies
 * dirty, and the UpdateWorld methods later refill those that exist and clear the mark. BeginDraw
 * is the common start of a draw: it hands over the states pushed down earlier and returns the
 * renderer only if drawing should go on now. Loading takes two passes, LoadFromStream reading the
 * references and LinkRefs resolving them in the same order.
 */
#include "engine/scene/qm_geometry.h"

#include "engine/scene/qm_batch_transform.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmGeometry, QmAVObject)

QmGeometry::QmGeometry(QmGeometryData* pkData) : m_spModelData(pkData) {}

QmGeometry::QmGeometry() = default;

QmGeometry::~QmGeometry() {
    m_spModelData = nullptr;
    // The world copies are raw arrays owned by this object alone, so they need an explicit delete;
    // the counted references just let go of their targets.
    delete[] m_pkWorldVertices;
    delete[] m_pkWorldNormals;
    m_spSkinInstance = nullptr;
    m_spEffectState = nullptr;
    m_spPropertyState = nullptr;
}

const QmTypeRecord& QmGeometry::ModelDataRecord() const { return QmGeometryData::ms_kTypeRecord; }

void QmGeometry::SetSkinInstance(QmSkinInstance* pkSkin) { m_spSkinInstance = pkSkin; }

// This and the next three accessors hand out the block's own pointer, so a write through it shows
// in every geometry sharing the block. A geometry without a block gives null.
QmPoint3* QmGeometry::VertexArray() const { return m_spModelData ? m_spModelData->GetVertices() : nullptr; }
QmPoint3* QmGeometry::NormalArray() const { return m_spModelData ? m_spModelData->GetNormals() : nullptr; }
QmRGBA* QmGeometry::ColorArray() const { return m_spModelData ? m_spModelData->GetColors() : nullptr; }
QmPoint2D* QmGeometry::TextureArray() const { return m_spModelData ? m_spModelData->GetTextures() : nullptr; }

void QmGeometry::CalculateNormals() {
    if (m_spModelData) m_spModelData->CalculateNormals();
}

// --- World copies ------------------------------------------------------------------------------

void QmGeometry::CreateWorldVertices() {
    // A second call keeps the existing array. Without a block there is no count to size it by, so
    // nothing is created.
    if (m_pkWorldVertices || !m_spModelData) return;
    // At least one element is allocated, so the pointer is non-null even for an empty block; the
    // other methods read a null pointer as "no world copy wanted".
    m_pkWorldVertices = new QmPoint3[m_spModelData->GetVertexCount() ? m_spModelData->GetVertexCount() : 1];
    m_bWorldVerticesDirty = true;
}

void QmGeometry::UpdateWorldVertices() {
    if (!m_pkWorldVertices || !m_bWorldVerticesDirty || !m_spModelData) return;
    if (const QmPoint3* pkModel = m_spModelData->GetVertices()) {
        // The array is sized by GetVertexCount but filled up to ActiveVertexCount, so the active
        // count must not exceed the full one.
        QmBatchTransform::PointsRoutine()(m_spModelData->ActiveVertexCount(), pkModel, m_pkWorldVertices, m_kWorld);
    }
    // Cleared even when the block has no vertices, in which case the world array keeps whatever it
    // held.
    m_bWorldVerticesDirty = false;
}

void QmGeometry::DestroyWorldVertices() {
    delete[] m_pkWorldVertices;
    m_pkWorldVertices = nullptr;
    m_bWorldVerticesDirty = false;
}

void QmGeometry::CreateWorldNormals() {
    if (m_pkWorldNormals || !m_spModelData) return;
    m_pkWorldNormals = new QmPoint3[m_spModelData->GetVertexCount() ? m_spModelData->GetVertexCount() : 1];
    m_bWorldNormalsDirty = true;
}

void QmGeometry::UpdateWorldNormals() {
    if (!m_pkWorldNormals || !m_bWorldNormalsDirty || !m_spModelData) return;
    if (const QmPoint3* pkModel = m_spModelData->GetNormals()) {
        // Normals go through the vector routine, not the point routine used for vertices, because
        // a direction must not pick up the translation.
        QmBatchTransform::VectorsRoutine()(m_spModelData->ActiveVertexCount(), pkModel, m_pkWorldNormals, m_kWorld);
    }
    m_bWorldNormalsDirty = false;
}

void QmGeometry::DestroyWorldNormals() {
    delete[] m_pkWorldNormals;
    m_pkWorldNormals = nullptr;
    m_bWorldNormalsDirty = false;
}

void QmGeometry::SetModelData(QmGeometryData* pkData) {
    if (!pkData) return;
    // The old count has to be taken before the reference is replaced, since that may release the
    // old block.
    const std::uint16_t usOld = m_spModelData ? m_spModelData->GetVertexCount() : 0;
    m_spModelData = pkData;
    // World arrays are reallocated only when the size differs. With a change from 100 to 250
    // vertices, an existing array is dropped and recreated from the block just assigned, marked
    // dirty, and filled by the update calls below. An array that did not exist is not created.
    if (pkData->GetVertexCount() != usOld) {
        if (m_pkWorldVertices) {
            DestroyWorldVertices();
            CreateWorldVertices();
        }
        if (m_pkWorldNormals) {
            DestroyWorldNormals();
            CreateWorldNormals();
        }
    }
    UpdateWorldVertices();
    UpdateWorldNormals();
}

// --- Transforms, updates, states ---------------------------------------------------------------

void QmGeometry::ApplyTransform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, bool bWithLocal) {
    if (!m_spModelData) return;
    QmMatrix3x3 kM = kRotate;
    QmPoint3 kT = kTranslate;
    if (bWithLocal) {
        // The transform is given in the parent's space: bring it into this object's model space.
        const QmMatrix3x3& kR = m_kLocal.m_kRotate;
        const QmPoint3& kP = m_kLocal.m_kTranslate;
        // With local rotation R, translation P and scale s, a model point v lies at s*R*v + P in
        // the parent. Applying the transform there and mapping back gives R^T*M*R for the matrix
        // and R^T*(M*P + T - P)/s for the offset. Example: no rotations, P = (10,0,0), s = 2, T =
        // (4,0,0) gives (2,0,0), which the local scale turns back into 4 parent units.
        kM = kR.TransposeTimesMatrix(kRotate * kR);
        kT = kR.TransposeTimes(kRotate * kP + kTranslate - kP) * (1.0f / m_kLocal.m_fScale);
    }
    QmMatrix3x3 kA;
    kM.Inverse(kA);  // the unscaled adjugate when m is singular
    const std::uint16_t usCount = m_spModelData->ActiveVertexCount();
    if (QmPoint3* pkVertex = m_spModelData->GetVertices()) {
        for (std::uint32_t i = 0; i < usCount; ++i) pkVertex[i] = kM * pkVertex[i] + kT;
    }
    if (QmPoint3* pkNormal = m_spModelData->GetNormals()) {
        // Normals need the inverse transpose to stay perpendicular under uneven scaling: doubling
        // x turns (1,1,0) into (0.5,1,0). The result is not renormalised.
        for (std::uint32_t i = 0; i < usCount; ++i) pkNormal[i] = kA.TransposeTimes(pkNormal[i]);
    }
    // The vertices were changed in place, so the bound is refitted and the block told which arrays
    // changed. Every geometry sharing the block sees the moved vertices.
    m_spModelData->FitBound(usCount);
    m_spModelData->MarkChanged(QmGeometryData::VERTEX_MASK | QmGeometryData::NORMAL_MASK);
}

void QmGeometry::UpdateWorldTransform() {
    QmAVObject::UpdateWorldTransform();
    // Only marks the copies; the transform work waits for the UpdateWorld calls, which return
    // early if no array exists.
    m_bWorldVerticesDirty = true;
    m_bWorldNormalsDirty = true;
}

void QmGeometry::ComputeUpdateFlags(bool& bNeedsUpdate, bool bParentTransformAnimated, bool& bRigid) {
    QmAVObject::ComputeUpdateFlags(bNeedsUpdate, bParentTransformAnimated, bRigid);
    if (m_spSkinInstance) {
        // A skinned mesh moves with its bones: its bound must follow every update.
        SetFlagBits(NEEDS_UPDATE_MASK | TRANSFORM_ANIMATED_MASK, true);
        bNeedsUpdate = true;
        bRigid = false;
    }
}

void QmGeometry::RefitWorldBound() {
    if (!m_spModelData) return;
    if (m_spSkinInstance) {
        // The skin instance gets the current model bound to work on, and the result is stored back
        // in the block, where other geometries sharing it will find it too.
        QmBoundSphere kModel = m_spModelData->GetBound();
        m_spSkinInstance->ComputeModelBound(&kModel);
        m_spModelData->SetBound(kModel);
    }
    m_kWorldBound.Transform(m_spModelData->GetBound(), m_kWorld);
}

void QmGeometry::PushPropertyState(QmPropertyState* pkState) {
    m_spPropertyState = UpdatePropertyState(pkState, true);
}

void QmGeometry::PushEffectState(QmDynamicEffectState* pkState) {
    if (!pkState) {
        m_spEffectState = nullptr;
    } else if (pkState->Equals(LastEffectState())) {
        // An equal state is replaced by the last one pushed, so geometries with equal effects hold
        // the same object rather than one each.
        m_spEffectState = LastEffectState();
    } else {
        m_spEffectState = pkState;
        SetLastEffectState(pkState);
    }
}

// --- Drawing -----------------------------------------------------------------------------------

void QmGeometry::HandStatesTo(QmRenderer* pkRenderer) const {
    // A missing or already current property state leaves the renderer alone. The effect state
    // below is set each time, even when null, so effects of the previous geometry do not carry
    // over.
    if (m_spPropertyState && pkRenderer->GetCurrentPropertyState() != m_spPropertyState) {
        pkRenderer->SetCurrentPropertyState(m_spPropertyState);
    }
    pkRenderer->SetCurrentEffectState(m_spEffectState);
}

QmRenderer* QmGeometry::BeginDraw(QmCamera* pkCamera) {
    QmRenderer* pkRenderer = pkCamera ? pkCamera->GetRenderer() : nullptr;
    if (!pkRenderer || !m_spModelData) return nullptr;
    HandStatesTo(pkRenderer);
    // When the accumulator takes the object, this draw ends here: the controllers' step and the
    // clip planes are skipped. The states must already be handed over by then.
    if (pkRenderer->AccumulateObject(this)) return nullptr;
    for (QmTimeController* pk = FirstController(); pk; pk = pk->GetNext()) pk->ApplyBeforeDraw();
    pkCamera->SendActivePlanesToRenderer();
    return pkRenderer;
}

// --- Stream, equality, debug, duplication ------------------------------------------------------

void QmGeometry::LoadFromStream(QmStream& kStream) {
    QmAVObject::LoadFromStream(kStream);
    // The first reference is the vertex block, the second the skin instance; LinkRefs and
    // SaveToStream depend on this order.
    kStream.ReadObjectRef();
    kStream.ReadObjectRef();
}

void QmGeometry::LinkRefs(QmStream& kStream) {
    QmAVObject::LinkRefs(kStream);
    QmObject* pkData = kStream.ResolveNextObjectRef();
    if (pkData && !pkData->IsDerivedFrom(ModelDataRecord())) {
        // Each kind reads its data as its own data class.
        kStream.MarkDamaged("a geometry links vertex data of another kind");
    } else {
        // A null reference also lands here and leaves the geometry without data. On a mismatch the
        // member keeps its earlier value, and the skin reference is still resolved below.
        m_spModelData = static_cast<QmGeometryData*>(pkData);
    }
    m_spSkinInstance = kStream.ResolveNextObjectRefAs<QmSkinInstance>();
}

bool QmGeometry::RegisterForSave(QmStream& kStream) {
    // If the base step answers false, the linked objects are not visited from here.
    if (!QmAVObject::RegisterForSave(kStream)) return false;
    if (m_spModelData) m_spModelData->RegisterForSave(kStream);
    if (m_spSkinInstance) m_spSkinInstance->RegisterForSave(kStream);
    return true;
}

void QmGeometry::SaveToStream(QmStream& kStream) {
    QmAVObject::SaveToStream(kStream);
    kStream.WriteObjectRef(m_spModelData);
    kStream.WriteObjectRef(m_spSkinInstance);
}

bool QmGeometry::IsSameAs(const QmObject* pkOther) const {
    if (!QmAVObject::IsSameAs(pkOther)) return false;
    const QmGeometry* pkGeometry = QmDynamicCast<QmGeometry>(pkOther);
    if (!pkGeometry) return false;
    const QmSkinInstance* pkA = m_spSkinInstance;
    const QmSkinInstance* pkB = pkGeometry->m_spSkinInstance;
    // Both null counts as equal and goes on to the data; one null against one set is a difference.
    if (!pkA || !pkB) {
        if (pkA != pkB) return false;
    } else if (!pkA->IsSameAs(pkB)) {
        return false;
    }
    // Blocks are compared by content, so two geometries with separate but equal blocks are the
    // same.
    if (!m_spModelData || !pkGeometry->m_spModelData) return m_spModelData == pkGeometry->m_spModelData;
    return m_spModelData->IsSameAs(pkGeometry->m_spModelData);
}

void QmGeometry::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmAVObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmGeometry"));
}

void QmGeometry::CopyMembers(QmGeometry* pkCopy) const {
    // Goes through SetModelData, so a null block leaves the copy's data as it is. The skin
    // instance is not copied here; FixupDuplicate supplies it.
    pkCopy->SetModelData(m_spModelData);
    QmAVObject::CopyMembers(pkCopy);
}

void QmGeometry::FixupDuplicate() {
    QmAVObject::FixupDuplicate();
    if (!m_spSkinInstance) return;
    QmGeometry* pkCopy = QmDynamicCast<QmGeometry>(LookUpDuplicate(this));
    if (!pkCopy) pkCopy = this;
    QmSkinInstance* pkSkin = QmDynamicCast<QmSkinInstance>(LookUpDuplicate(m_spSkinInstance));
    // A skin already duplicated in this pass is reused; otherwise one is made now. Either way the
    // copy gets its own instance instead of sharing the original's.
    if (!pkSkin) pkSkin = static_cast<QmSkinInstance*>(m_spSkinInstance->MakeDuplicate());
    pkCopy->m_spSkinInstance = pkSkin;
}

/*
 * Blends the vertex shapes of a mesh by key-driven weights and writes the result into a geometry's
 * vertices just before it is drawn. An update only decides whether a blend is due and sets a
 * pending flag; the draw hook later computes the blend at the scaled time and clears the flag. The
 * shapes, their keys and the relative flag live in a separate data object that several controllers
 * can share. Loading takes two passes: the records are read first, then references are resolved,
 * and the geometry's bound is refreshed after that because it needs both the geometry and the
 * shapes.
 */
#include "engine/anim/qm_morph.h"

#include <algorithm>

#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_geometry_data.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmMorphData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmMorphData)
QM_IMPLEMENT_TYPE_RECORD(QmMorpherController, QmTimeController)
QM_IMPLEMENT_TYPE_RECORD(QmGeomMorpherController, QmMorpherController)
QM_IMPLEMENT_CREATE_FUNCTION(QmGeomMorpherController)

// --- QmMorphData ------------------------------------------------------------------------------

void QmMorphData::ReplaceTargets(QmMorphTarget* pkTargets, std::uint32_t uiCount, std::uint32_t uiVertsPerTarget) {
    // Passing the array already held keeps it alive, so this can also be used to change just the
    // counts.
    if (pkTargets != m_pkTargets) delete[] m_pkTargets;
    m_pkTargets = pkTargets;
    // A null array forces the count to 0, so loops over the targets never index a null pointer.
    m_uiNumTargets = pkTargets ? uiCount : 0;
    m_uiNumVertsPerTarget = uiVertsPerTarget;
}

// Converts the stored vertices in place between absolute positions and offsets from target 0,
// which itself stays absolute. With a base x of 2 and a target x of 5, turning the flag on stores
// 3 and turning it off restores 5.
void QmMorphData::SetRelativeTargets(bool bRelative) {
    // Without this check, a repeated call with the same value would subtract or add the base a
    // second time.
    if (bRelative == m_bRelativeTargets) return;
    m_bRelativeTargets = bRelative;
    // With no base shape there is nothing to convert against, but the flag has already changed by
    // now.
    if (m_uiNumTargets == 0 || !m_pkTargets[0].GetVertices()) return;
    const QmPoint3* pkBase = m_pkTargets[0].GetVertices();
    for (std::uint32_t i = 1; i < m_uiNumTargets; ++i) {
        QmPoint3* pkVertices = m_pkTargets[i].GetVertices();
        if (!pkVertices) continue;
        for (std::uint32_t v = 0; v < m_uiNumVertsPerTarget; ++v) {
            if (bRelative) {
                pkVertices[v] -= pkBase[v];
            } else {
                pkVertices[v] += pkBase[v];
            }
        }
    }
}

// Sums weight times vertex over the targets. With a base x of 2, a relative offset of 3 and a
// weight of 0.5 the result is 2 + 1.5 = 3.5; absolute targets 2 and 5, each weighted 0.5, also
// give 1 + 2.5 = 3.5. Absolute weights are used as they come and are not scaled to add up to 1.
void QmMorphData::ComputeMorph(float fTime, QmPoint3* pkOut, std::uint32_t uiCount) const {
    if (!pkOut) return;
    const std::uint32_t uiPoints = std::min(uiCount, m_uiNumVertsPerTarget);
    // The output is cleared because every target adds to it. Points past uiPoints keep their old
    // values.
    std::fill(pkOut, pkOut + uiPoints, QmPoint3());
    for (std::uint32_t i = 0; i < m_uiNumTargets; ++i) {
        QmMorphTarget& kTarget = m_pkTargets[i];
        const QmPoint3* pkVertices = kTarget.GetVertices();
        if (!pkVertices) continue;
        float fWeight = 0.0f;
        // Offsets need the whole base under them, so in relative mode target 0 counts fully and
        // its keys are ignored.
        if (i == 0 && m_bRelativeTargets) {
            fWeight = 1.0f;
        } else if (!kTarget.Keys().IsEmpty()) {
            const auto& kKeys = kTarget.Keys();
            // The target's remembered index goes in by reference, so evaluating the curve can
            // change the target even though this method is const. Data shared between controllers
            // shares these indices too.
            fWeight = QmKeyTables::FloatAt(kKeys.Keys(), kKeys.Count(), kKeys.Type(), fTime, kTarget.LastIndex());
        }
        // A target without keys ends here with weight 0 and adds nothing.
        if (fWeight == 0.0f) continue;
        for (std::uint32_t v = 0; v < uiPoints; ++v) pkOut[v] += pkVertices[v] * fWeight;
    }
}

void QmMorphData::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    std::uint32_t uiCount = 0;
    std::uint32_t uiVerts = 0;
    std::uint8_t ucRelative = 0;
    kStream.Read(uiCount);
    kStream.Read(uiVerts);
    kStream.Read(ucRelative);
    // Every target holds at least its key count and type and its vertices.
    if (!kStream.CheckArraySize(uiCount, 8 + std::uint64_t(uiVerts) * 12, "a morph target count is larger than the file")) {
        // Leaving here keeps the targets held before the load. The size is computed in 64 bits so
        // that a huge vertex count cannot wrap round: 2 targets of 100 vertices need at least 2 *
        // (8 + 1200) = 2416 bytes.
        return;
    }
    QmMorphTarget* pkTargets = uiCount ? new QmMorphTarget[uiCount] : nullptr;
    for (std::uint32_t i = 0; i < uiCount && !kStream.IsDamaged(); ++i) {
        // Unlike the other key groups, a morph target writes its key type even without keys.
        std::uint32_t uiKeys = 0;
        std::uint32_t uiType = 0;
        kStream.Read(uiKeys);
        kStream.Read(uiType);
        if (uiKeys) {
            // The type has to be checked before it is turned into a row of the function tables
            // below.
            if (!QmKeyTables::IsValidType(KEYCONTENT_FLOAT, uiType)) {
                kStream.MarkDamaged("a key array names an unknown key type");
                break;
            }
            const std::uint32_t uiRow = QmKeyTables::Index(KEYCONTENT_FLOAT, uiType);
            QmAnimKey* pkKeys = QmKeyTables::LoadKeys[uiRow](kStream, uiKeys);
            if (kStream.IsDamaged()) {
                // No target owns these keys yet, so they are freed here with the type they were
                // loaded as.
                QmKeyTables::Delete(KEYCONTENT_FLOAT, uiType, pkKeys);
                break;
            }
            // The derived key values are filled in from the complete array before the target takes
            // it over.
            if (pkKeys) QmKeyTables::FillDerived[uiRow](pkKeys, uiKeys);
            pkTargets[i].SetKeys(pkKeys, uiKeys, uiType);
        }
        QmPoint3* pkVertices = uiVerts ? new QmPoint3[uiVerts] : nullptr;
        for (std::uint32_t v = 0; v < uiVerts; ++v) kStream.ReadValue(pkVertices[v]);
        pkTargets[i].SetVertices(pkVertices);
    }
    // This runs after damage as well: the array gets an owner that will free it, and targets the
    // loop did not reach stay empty, without keys or vertices.
    ReplaceTargets(pkTargets, uiCount, uiVerts);
    // The flag is set directly, since the vertices in the stream are already in the form it
    // describes; SetRelativeTargets would convert them again. Values other than 1 count as
    // absolute.
    m_bRelativeTargets = ucRelative == 1;
}

void QmMorphData::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.Write(m_uiNumTargets);
    kStream.Write(m_uiNumVertsPerTarget);
    kStream.Write<std::uint8_t>(m_bRelativeTargets ? 1 : 0);
    for (std::uint32_t i = 0; i < m_uiNumTargets; ++i) {
        const QmMorphTarget& kTarget = m_pkTargets[i];
        const auto& kKeys = kTarget.Keys();
        kStream.Write(kKeys.Count());
        kStream.Write(kKeys.Type());
        if (kKeys.Count()) QmKeyTables::SaveKeys[QmKeyTables::Index(KEYCONTENT_FLOAT, kKeys.Type())](kStream, kKeys.Keys(), kKeys.Count());
        for (std::uint32_t v = 0; v < m_uiNumVertsPerTarget; ++v) {
            // A target without vertices still writes a full set of points, because the loader
            // reads the same number for every target. After a reload such a target therefore has
            // an array where it had null.
            kStream.WriteValue(kTarget.GetVertices() ? kTarget.GetVertices()[v] : QmPoint3());
        }
    }
}

bool QmMorphData::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    // The cast needs pkOther to be a QmMorphData, so it comes after the base comparison.
    const QmMorphData* pkData = static_cast<const QmMorphData*>(pkOther);
    if (m_uiNumTargets != pkData->m_uiNumTargets || m_uiNumVertsPerTarget != pkData->m_uiNumVertsPerTarget ||
        m_bRelativeTargets != pkData->m_bRelativeTargets) {
        return false;
    }
    for (std::uint32_t i = 0; i < m_uiNumTargets; ++i) {
        const QmMorphTarget& a = m_pkTargets[i];
        const QmMorphTarget& b = pkData->m_pkTargets[i];
        if (!a.Keys().IsSameAs(b.Keys())) return false;
        if (!a.GetVertices() || !b.GetVertices()) {
            // When either array is missing, the two match only if both are null. Otherwise the
            // vertices are compared exactly, without a tolerance.
            if (a.GetVertices() != b.GetVertices()) return false;
            continue;
        }
        if (!std::equal(a.GetVertices(), a.GetVertices() + m_uiNumVertsPerTarget, b.GetVertices())) return false;
    }
    return true;
}

void QmMorphData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumTargets", m_uiNumTargets));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumVertsPerTarget", m_uiNumVertsPerTarget));
}

// --- QmMorpherController ----------------------------------------------------------------------

QmMorpherController::QmMorpherController(QmMorphData* pkData) : m_spMorphData(pkData) {
    // The bound is not refreshed here, because UpdateMorphBound is pure virtual in this class and
    // cannot be dispatched to the derived form during base construction. The derived constructor
    // calls it itself.
    if (pkData) UpdateKeyRange();
}

void QmMorpherController::SetTargets(QmMorphTarget* pkTargets, std::uint32_t uiCount, std::uint32_t uiVertsPerTarget,
                                     bool bUpdate) {
    if (!m_spMorphData) m_spMorphData = new QmMorphData;
    m_spMorphData->ReplaceTargets(pkTargets, uiCount, uiVertsPerTarget);
    // With bUpdate false, the key range and the bound still describe the old targets until the
    // caller refreshes them.
    if (bUpdate) {
        UpdateKeyRange();
        UpdateMorphBound();
    }
}

void QmMorpherController::UpdateKeyRange() {
    // The range starts inverted and stays so when no target has keys. Curves running from 0 to 2
    // and from 1 to 5 give 0 to 5; only the first and last key of each are looked at, so keys must
    // be in time order.
    m_fLoKeyTime = FLT_MAX;
    m_fHiKeyTime = -FLT_MAX;
    if (!m_spMorphData) return;
    for (std::uint32_t i = 0; i < m_spMorphData->GetNumTargets(); ++i) {
        const auto& kKeys = m_spMorphData->GetTarget(i)->Keys();
        if (kKeys.IsEmpty()) continue;
        m_fLoKeyTime = std::min(m_fLoKeyTime, kKeys.Keys()->m_fTime);
        m_fHiKeyTime = std::max(m_fHiKeyTime, QmKeyTables::KeyAt(kKeys.Keys(), kKeys.Count() - 1)->m_fTime);
    }
}

// Does not touch the vertices: it records that a blend is wanted, and an update that is not due
// withdraws an earlier request that was not yet applied.
void QmMorpherController::Update(float fTime) {
    if (!m_spMorphData) return;
    if (!m_bAlwaysUpdate && !TimeDue(fTime)) {
        m_bMorphPending = false;
        return;
    }
    m_bMorphPending = true;
}

bool QmMorpherController::HasValidTarget() const { return QmDynamicCast<QmAVObject>(m_pTarget) != nullptr; }

void QmMorpherController::CopyMembers(QmMorpherController* pkCopy) const {
    QmTimeController::CopyMembers(pkCopy);
    // The copy refers to the same morph data, so changing the targets through one controller
    // changes them for the other.
    pkCopy->m_spMorphData = m_spMorphData;
    pkCopy->m_bAlwaysUpdate = m_bAlwaysUpdate;
}

void QmMorpherController::LoadFromStream(QmStream& kStream) {
    QmTimeController::LoadFromStream(kStream);
    // Reads just the reference; LinkRefs resolves it later, in the same order, after those of the
    // base class.
    kStream.ReadObjectRef();
    // Older records lack this byte, and reading it anyway would shift everything after it. The
    // flag then keeps its present value.
    if (kStream.Version() >= ALWAYS_UPDATE_VERSION) {
        std::uint8_t ucAlways = 0;
        kStream.Read(ucAlways);
        m_bAlwaysUpdate = ucAlways != 0;
    }
}

void QmMorpherController::LinkRefs(QmStream& kStream) {
    QmTimeController::LinkRefs(kStream);
    m_spMorphData = kStream.ResolveNextObjectRefAs<QmMorphData>();
}

bool QmMorpherController::RegisterForSave(QmStream& kStream) {
    if (!QmTimeController::RegisterForSave(kStream)) return false;
    if (m_spMorphData) m_spMorphData->RegisterForSave(kStream);
    return true;
}

void QmMorpherController::SaveToStream(QmStream& kStream) {
    QmTimeController::SaveToStream(kStream);
    kStream.WriteObjectRef(m_spMorphData);
    kStream.Write<std::uint8_t>(m_bAlwaysUpdate ? 1 : 0);
}

bool QmMorpherController::IsSameAs(const QmObject* pkOther) const {
    if (!QmTimeController::IsSameAs(pkOther)) return false;
    const QmMorphData* pkData = static_cast<const QmMorpherController*>(pkOther)->m_spMorphData;
    // Two controllers without data match; one with and one without do not.
    if (!m_spMorphData || !pkData) return !m_spMorphData && !pkData;
    return m_spMorphData->IsSameAs(pkData);
}

// --- QmGeomMorpherController ------------------------------------------------------------------

QmGeomMorpherController::QmGeomMorpherController(QmMorphData* pkData) : QmMorpherController(pkData) {
    if (pkData) UpdateMorphBound();
}

QmPoint3* QmGeomMorpherController::GetTargetVertices(std::uint32_t& uiCount) const {
    // Set first so that a caller who gets null also gets a length of 0.
    uiCount = 0;
    QmGeometry* pkGeometry = QmDynamicCast<QmGeometry>(m_pTarget);
    QmGeometryData* pkData = pkGeometry ? pkGeometry->ModelData() : nullptr;
    if (!pkData) return nullptr;
    uiCount = pkData->GetVertexCount();
    return pkData->GetVertices();
}

// Merges one sphere per target, taken from the stored shapes and not from the current blend, so
// ApplyBeforeDraw does not call it. Without a geometry, data or targets, the geometry keeps its
// bound.
void QmGeomMorpherController::UpdateMorphBound() {
    QmGeometry* pkGeometry = QmDynamicCast<QmGeometry>(m_pTarget);
    QmGeometryData* pkData = pkGeometry ? pkGeometry->ModelData() : nullptr;
    if (!pkData || !m_spMorphData || m_spMorphData->GetNumTargets() == 0) return;
    QmBoundSphere kSphere;
    for (std::uint32_t i = 0; i < m_spMorphData->GetNumTargets(); ++i) {
        const QmPoint3* pkVertices = m_spMorphData->GetTarget(i)->GetVertices();
        if (!pkVertices) continue;
        QmBoundSphere kTarget;
        kTarget.FitToPoints(m_spMorphData->GetNumVertsPerTarget(), pkVertices);
        kSphere.Merge(kTarget);
    }
    pkData->SetBound(kSphere);
}

void QmGeomMorpherController::SetTarget(QmObjectNET* pkTarget) {
    if (QmDynamicCast<QmGeometry>(pkTarget)) {
        // The target is stored first because UpdateMorphBound reads it. An object that is not a
        // geometry detaches the controller instead.
        QmMorpherController::SetTarget(pkTarget);
        UpdateMorphBound();
    } else {
        QmMorpherController::SetTarget(nullptr);
    }
}

void QmGeomMorpherController::ApplyBeforeDraw() {
    if (!m_bMorphPending || !m_spMorphData) return;
    QmGeometry* pkGeometry = QmDynamicCast<QmGeometry>(m_pTarget);
    QmGeometryData* pkData = pkGeometry ? pkGeometry->ModelData() : nullptr;
    // The pending flag stays set on this path, so the blend is still applied once the geometry has
    // data.
    if (!pkData) return;
    m_spMorphData->ComputeMorph(m_fScaledTime, pkData->GetVertices(), pkData->GetVertexCount());
    pkData->MarkChanged(1);
    // Normals depend on the new positions, so they follow the blend, and they are recomputed only
    // if the geometry has them.
    if (GetUpdateNormals() && pkData->GetNormals()) pkData->CalculateNormals();
    m_bMorphPending = false;
}

bool QmGeomMorpherController::HasValidTarget() const { return QmDynamicCast<QmGeometry>(m_pTarget) != nullptr; }

QmObject* QmGeomMorpherController::MakeDuplicate() {
    QmGeomMorpherController* pkCopy = new QmGeomMorpherController;
    CopyMembers(pkCopy);
    pkCopy->UpdateMorphBound();
    return pkCopy;
}

void QmGeomMorpherController::LinkRefs(QmStream& kStream) {
    // The base call has to come first, since the bound needs the resolved morph data.
    QmMorpherController::LinkRefs(kStream);
    UpdateMorphBound();
}

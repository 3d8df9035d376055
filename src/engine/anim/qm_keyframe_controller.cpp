/*
 * Samples keyed rotation, translation and scale onto a scene object and maintains the data object
 * that holds the keys. Update turns the given time into scaled time, evaluates the channels that
 * have keys and writes each result to the target. The key data may be shared between controllers,
 * but the search indices and the key time range belong to each controller, so code here that swaps
 * an array also resets the matching index. Loading takes two steps: the data reference is read
 * first and resolved later in LinkRefs.
 */
#include "engine/anim/qm_keyframe_controller.h"

#include <cmath>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmKeyframeData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmKeyframeData)
QM_IMPLEMENT_TYPE_RECORD(QmKeyframeController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmKeyframeController)

// --- QmKeyframeData ---------------------------------------------------------------------------

void QmKeyframeData::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    // The channels are stored as rotation, position, scale with nothing here to tell them apart,
    // so this order must match SaveToStream.
    m_kRot.Load(kStream);
    m_kPos.Load(kStream);
    m_kScale.Load(kStream);
}

void QmKeyframeData::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    m_kRot.Save(kStream);
    m_kPos.Save(kStream);
    m_kScale.Save(kStream);
}

bool QmKeyframeData::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmKeyframeData* pkData = static_cast<const QmKeyframeData*>(pkOther);
    return m_kRot.IsSameAs(pkData->m_kRot) && m_kPos.IsSameAs(pkData->m_kPos) && m_kScale.IsSameAs(pkData->m_kScale);
}

void QmKeyframeData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumRotKeys", m_kRot.Count()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumPosKeys", m_kPos.Count()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumScaleKeys", m_kScale.Count()));
}

// --- QmKeyframeController ---------------------------------------------------------------------

QmKeyframeController::QmKeyframeController(QmKeyframeData* pkData) : m_spKeyData(pkData) {
    // While this flag is off, Update takes a changed time as reason enough to evaluate and does
    // not compare scaled times first.
    m_bComputeScaledTime = false;
}

// Creates the data object on first use, so the key setters also work on a controller built without
// one. If the data is shared, keys set through it are seen by the other controllers too.
QmKeyframeData* QmKeyframeController::EnsureData() {
    if (!m_spKeyData) m_spKeyData = new QmKeyframeData;
    return m_spKeyData;
}

// The array passes to the data object, which frees the one it replaces. With bRecomputeRange false
// the stored key time range stays as it was, so a caller can set several channels and recompute
// once at the end.
void QmKeyframeController::SetRotKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType,
                                      bool bRecomputeRange) {
    EnsureData()->SetRotKeys(pkKeys, uiCount, uiType);
    // The old index refers to a position in the replaced array and may lie beyond the end of the
    // new one.
    m_uiRotIndex = 0;
    if (bRecomputeRange) RecomputeKeyRange();
}

void QmKeyframeController::SetPosKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType,
                                      bool bRecomputeRange) {
    EnsureData()->SetPosKeys(pkKeys, uiCount, uiType);
    m_uiPosIndex = 0;
    if (bRecomputeRange) RecomputeKeyRange();
}

void QmKeyframeController::SetScaleKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType,
                                        bool bRecomputeRange) {
    EnsureData()->SetScaleKeys(pkKeys, uiCount, uiType);
    m_uiScaleIndex = 0;
    if (bRecomputeRange) RecomputeKeyRange();
}

// Sets the range to the union of the channels' key times: position keys from 0.5 to 2 and scale
// keys from 1 to 3 give 0.5 to 3. Without any keys the start values remain, which leaves the low
// time above the high time.
void QmKeyframeController::RecomputeKeyRange() {
    float fLo = FLT_MAX;
    float fHi = -FLT_MAX;
    // Looks only at the first and last key, so it relies on the array being sorted by time.
    auto kWiden = [&](const QmAnimKey* pkKeys, std::uint32_t uiCount) {
        if (!pkKeys || uiCount == 0) return;
        fLo = std::min(fLo, pkKeys->m_fTime);
        fHi = std::max(fHi, QmKeyTables::KeyAt(pkKeys, uiCount - 1)->m_fTime);
    };
    if (m_spKeyData) {
        const auto& kRot = m_spKeyData->Rot();
        // Euler rotation gets its range from a helper of its own instead of the first and last
        // array element. It runs before the other channels, while fLo and fHi still have their
        // start values.
        if (kRot.Type() == KEYTYPE_EULER && kRot.Keys()) {
            QmKeyTables::EulerTimeRange(static_cast<const QmEulerRotKey*>(kRot.Keys()), fLo, fHi);
        } else {
            kWiden(kRot.Keys(), kRot.Count());
        }
        kWiden(m_spKeyData->Pos().Keys(), m_spKeyData->Pos().Count());
        kWiden(m_spKeyData->Scale().Keys(), m_spKeyData->Scale().Count());
    }
    m_fLoKeyTime = fLo;
    m_fHiKeyTime = fHi;
}

void QmKeyframeController::Update(float fTime) {
    bool bProceed = false;
    if (IsActive() && fTime != m_fLastTime) {
        // With the flag on, a new time that maps to the scaled time already applied needs no new
        // evaluation.
        bProceed = !m_bComputeScaledTime || ComputeScaledTime(fTime) != m_fScaledTime;
    }
    // Forcing overrides the time checks but not the active state, so an inactive controller
    // returns here with its force flag still set.
    if (!bProceed && !(IsActive() && m_bForceUpdate)) return;
    QmAVObject* pkTarget = QmDynamicCast<QmAVObject>(m_pTarget);
    // A target of another type also returns before the force flag is cleared, so the forced update
    // stays pending.
    if (!pkTarget) return;
    m_fScaledTime = ComputeScaledTime(fTime);
    if (m_spKeyData) {
        const auto& kRot = m_spKeyData->Rot();
        if (!kRot.IsEmpty()) {
            // Each channel passes its own index, since key counts and times can differ between
            // channels.
            const QmQuat q = QmKeyTables::RotAt(kRot.Keys(), kRot.Count(), kRot.Type(), m_fScaledTime, m_uiRotIndex);
            QmMatrix3x3 kRotate;
            q.MakeRotationMatrix(kRotate);
            pkTarget->SetRotate(kRotate);
        }
        const auto& kPos = m_spKeyData->Pos();
        if (!kPos.IsEmpty()) {
            pkTarget->SetTranslate(QmKeyTables::PosAt(kPos.Keys(), kPos.Count(), kPos.Type(), m_fScaledTime, m_uiPosIndex));
        }
        const auto& kScale = m_spKeyData->Scale();
        if (!kScale.IsEmpty()) {
            // The target gets a scale that is not negative: a sampled value of -0.5 is applied as
            // 0.5.
            pkTarget->SetScale(std::fabs(
                QmKeyTables::FloatAt(kScale.Keys(), kScale.Count(), kScale.Type(), m_fScaledTime, m_uiScaleIndex)));
        }
    }
    m_bForceUpdate = false;
}

// Builds a separate controller holding only the keys extracted for the range. The copy starts
// without key data, so its first setter call creates a data object of its own and the source keeps
// its keys. Channels without keys stay empty in the copy.
QmTimeController* QmKeyframeController::CreateRangeController(const QmTimeControllerRange& kRange) {
    QmKeyframeController* pkCopy = new QmKeyframeController;
    ConfigureRangeCopy(pkCopy, kRange);
    if (m_spKeyData) {
        QmAnimKey* pkKeys = nullptr;
        std::uint32_t uiCount = 0;
        const auto& kRot = m_spKeyData->Rot();
        if (!kRot.IsEmpty()) {
            QmKeyTables::ExtractRange(KEYCONTENT_ROT, kRot.Type(), kRot.Keys(), kRot.Count(), kRange.m_fStartTime,
                                      kRange.m_fEndTime, pkKeys, uiCount);
            // The setter takes ownership of the extracted array, which is why pkKeys can be reused
            // for the next channel.
            pkCopy->SetRotKeys(pkKeys, uiCount, kRot.Type(), true);
        }
        const auto& kPos = m_spKeyData->Pos();
        if (!kPos.IsEmpty()) {
            QmKeyTables::ExtractRange(KEYCONTENT_POS, kPos.Type(), kPos.Keys(), kPos.Count(), kRange.m_fStartTime,
                                      kRange.m_fEndTime, pkKeys, uiCount);
            pkCopy->SetPosKeys(pkKeys, uiCount, kPos.Type(), true);
        }
        const auto& kScale = m_spKeyData->Scale();
        if (!kScale.IsEmpty()) {
            QmKeyTables::ExtractRange(KEYCONTENT_FLOAT, kScale.Type(), kScale.Keys(), kScale.Count(),
                                      kRange.m_fStartTime, kRange.m_fEndTime, pkKeys, uiCount);
            pkCopy->SetScaleKeys(pkKeys, uiCount, kScale.Type(), true);
        }
    }
    return pkCopy;
}

// Changes the data object in place, so controllers sharing it see the inserted keys as well.
void QmKeyframeController::InsertRangeBoundKeys(const QmTimeControllerRange& kRange) {
    if (!m_spKeyData) return;
    std::uint32_t uiCount = 0;
    std::uint32_t uiType = 0;
    QmAnimKey* pkKeys = m_spKeyData->GetRotKeys(uiCount, uiType);
    if (uiCount) {
        QmKeyTables::InsertRangeBounds(KEYCONTENT_ROT, uiType, pkKeys, uiCount, kRange.m_fStartTime, kRange.m_fEndTime);
        // Adopt is needed because the insertion has already dealt with the old array. SetRotKeys
        // would free the stored pointer again, or free the very array being handed back if the
        // pointer had not changed.
        m_spKeyData->AdoptRotKeys(pkKeys, uiCount, uiType);
        // Inserted keys shift the ones behind them: after an insertion at the front, old index 2
        // refers to the former key 1.
        m_uiRotIndex = 0;
    }
    pkKeys = m_spKeyData->GetPosKeys(uiCount, uiType);
    if (uiCount) {
        QmKeyTables::InsertRangeBounds(KEYCONTENT_POS, uiType, pkKeys, uiCount, kRange.m_fStartTime, kRange.m_fEndTime);
        m_spKeyData->AdoptPosKeys(pkKeys, uiCount, uiType);
        m_uiPosIndex = 0;
    }
    pkKeys = m_spKeyData->GetScaleKeys(uiCount, uiType);
    if (uiCount) {
        QmKeyTables::InsertRangeBounds(KEYCONTENT_FLOAT, uiType, pkKeys, uiCount, kRange.m_fStartTime,
                                       kRange.m_fEndTime);
        m_spKeyData->AdoptScaleKeys(pkKeys, uiCount, uiType);
        m_uiScaleIndex = 0;
    }
}

// Uses the same cast as Update, so a target counts as valid exactly when Update can write to it.
bool QmKeyframeController::HasValidTarget() const { return QmDynamicCast<QmAVObject>(m_pTarget) != nullptr; }

void QmKeyframeController::CopyMembers(QmKeyframeController* pkCopy) const {
    QmTimeController::CopyMembers(pkCopy);
    if (m_spKeyData) {
        pkCopy->m_spKeyData = m_spKeyData;
        pkCopy->m_uiRotIndex = 0;
        pkCopy->m_uiPosIndex = 0;
        pkCopy->m_uiScaleIndex = 0;
        // Must follow the assignment of the data, because the range is computed from the copy's
        // own m_spKeyData.
        pkCopy->RecomputeKeyRange();
    }
}

QmObject* QmKeyframeController::MakeDuplicate() {
    QmKeyframeController* pkCopy = new QmKeyframeController;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmKeyframeController::LoadFromStream(QmStream& kStream) {
    QmTimeController::LoadFromStream(kStream);
    // Only the reference is read here; LinkRefs turns it into a pointer.
    kStream.ReadObjectRef();
}

void QmKeyframeController::LinkRefs(QmStream& kStream) {
    QmTimeController::LinkRefs(kStream);
    // References are resolved one after another, so the base class must take its own first, as it
    // did when reading.
    m_spKeyData = kStream.ResolveNextObjectRefAs<QmKeyframeData>();
}

bool QmKeyframeController::RegisterForSave(QmStream& kStream) {
    if (!QmTimeController::RegisterForSave(kStream)) return false;
    // Registers the data along with the controller that refers to it. The result of this call is
    // ignored and does not change the return value.
    if (m_spKeyData) m_spKeyData->RegisterForSave(kStream);
    return true;
}

void QmKeyframeController::SaveToStream(QmStream& kStream) {
    QmTimeController::SaveToStream(kStream);
    // Written even when null, so that the single reference read in LoadFromStream always has a
    // counterpart.
    kStream.WriteObjectRef(m_spKeyData);
}

bool QmKeyframeController::IsSameAs(const QmObject* pkOther) const {
    if (!QmTimeController::IsSameAs(pkOther)) return false;
    const QmKeyframeController* pkController = static_cast<const QmKeyframeController*>(pkOther);
    // Two controllers without data match, but one with data and one without do not. When both have
    // data, the contents are compared, so separate objects with equal keys count as the same.
    if (!m_spKeyData || !pkController->m_spKeyData) return !m_spKeyData && !pkController->m_spKeyData;
    return m_spKeyData->IsSameAs(pkController->m_spKeyData);
}

void QmKeyframeController::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTimeController::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
}

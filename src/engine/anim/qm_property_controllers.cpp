/*
 * Evaluates key arrays at a controller's scaled time and writes the result into its target. An
 * update fetches the keys, asks the base class whether the time is due, interpolates, and then
 * casts the target to the class it can change; a target of another class is left alone. The key
 * index kept between updates is handed to each evaluation and goes back to zero when the keys are
 * replaced. Duplicates are made by copying members into a new controller, while the selectors for
 * light and material colours live in the flag word of the base.
 */
#include "engine/anim/qm_property_controllers.h"

#include <algorithm>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_light.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_matrix3x3.h"

// QmDataController is a template without a type record of its own, so the parent named for its
// direct subclasses is QmTimeController. QmFloatController gets no create function because it is
// only a base for the two below it.
QM_IMPLEMENT_TYPE_RECORD(QmFloatController, QmTimeController)
QM_IMPLEMENT_TYPE_RECORD(QmAlphaController, QmFloatController)
QM_IMPLEMENT_CREATE_FUNCTION(QmAlphaController)
QM_IMPLEMENT_TYPE_RECORD(QmRollController, QmFloatController)
QM_IMPLEMENT_CREATE_FUNCTION(QmRollController)
QM_IMPLEMENT_TYPE_RECORD(QmLightColorController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmLightColorController)
QM_IMPLEMENT_TYPE_RECORD(QmMaterialColorController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmMaterialColorController)
QM_IMPLEMENT_TYPE_RECORD(QmVisController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmVisController)

namespace {
// Keeps interpolated or stored values inside the colour range: (1.5, 0.5, -0.2) becomes (1, 0.5,
// 0).
QmRGB ClampedColor(const QmPoint3& p) {
    return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f), std::clamp(p.z, 0.0f, 1.0f)};
}
}  // namespace

// --- Float controllers ------------------------------------------------------------------------

bool QmFloatController::DueValue(float fTime, float& fValue) {
    // Keys are checked before BeginUpdate, so a controller without them never starts an update. On
    // false the caller's value is left as it was.
    std::uint32_t uiCount = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = DataKeys(uiCount, uiType);
    // Without keys there is nothing to evaluate.
    if (!pkKeys || !BeginUpdate(fTime)) return false;
    fValue = QmKeyTables::FloatAt(pkKeys, uiCount, uiType, m_fScaledTime, m_uiLastIdx);
    return true;
}

QmObject* QmAlphaController::MakeDuplicate() {
    QmAlphaController* pkCopy = new QmAlphaController;
    CopyMembers(pkCopy);
    return pkCopy;
}

// The changed mark follows the new alpha and is set even if the value is the same as before.
void QmAlphaController::Update(float fTime) {
    float fAlpha = 0.0f;
    if (!DueValue(fTime, fAlpha)) return;
    if (QmMaterialProperty* pkMaterial = QmDynamicCast<QmMaterialProperty>(m_pTarget)) {
        pkMaterial->SetAlpha(fAlpha);
        pkMaterial->SetChanged(true);
    }
}

bool QmAlphaController::HasValidTarget() const { return QmDynamicCast<QmMaterialProperty>(m_pTarget) != nullptr; }

QmObject* QmRollController::MakeDuplicate() {
    QmRollController* pkCopy = new QmRollController;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmRollController::Update(float fTime) {
    float fRoll = 0.0f;
    if (!DueValue(fTime, fRoll)) return;
    if (QmAVObject* pkObject = QmDynamicCast<QmAVObject>(m_pTarget)) {
        // Composed onto whatever rotation the target holds now, so the roll accumulates.
        QmMatrix3x3 kRoll;
        // The negated roll is multiplied on the right, which turns the object about its own z axis
        // before its present rotation applies.
        kRoll.MakeZRotation(-fRoll);
        pkObject->SetRotate(pkObject->GetRotate() * kRoll);
    }
}

bool QmRollController::HasValidTarget() const { return QmDynamicCast<QmAVObject>(m_pTarget) != nullptr; }

// --- Colour controllers -----------------------------------------------------------------------

QmLightColorController::QmLightColorController(QmPosData* pkData) {
    // Clears the ambient bit, so a controller made with data drives the diffuse and specular
    // colours until SetAmbient(true) is called.
    m_spData = pkData;
    SetAmbient(false);
}

QmObject* QmLightColorController::MakeDuplicate() {
    QmLightColorController* pkCopy = new QmLightColorController;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmLightColorController::Update(float fTime) {
    std::uint32_t uiCount = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = DataKeys(uiCount, uiType);
    if (!pkKeys || !TimeDue(fTime)) return;
    const QmRGB kColor = ClampedColor(QmKeyTables::PosAt(pkKeys, uiCount, uiType, m_fScaledTime, m_uiLastIdx));
    QmLight* pkLight = QmDynamicCast<QmLight>(m_pTarget);
    if (!pkLight) return;
    const QmRGB kBlack;
    // The colour goes either to ambient or to diffuse and specular, and the others are set to
    // black, so colours set elsewhere on the light do not survive an update. The revision is
    // raised after each change.
    pkLight->SetAmbientColor(GetAmbient() ? kColor : kBlack);
    pkLight->RaiseRevision();
    pkLight->SetDiffuseColor(GetAmbient() ? kBlack : kColor);
    pkLight->RaiseRevision();
    pkLight->SetSpecularColor(GetAmbient() ? kBlack : kColor);
    pkLight->RaiseRevision();
}

bool QmLightColorController::HasValidTarget() const { return QmDynamicCast<QmLight>(m_pTarget) != nullptr; }

// The static_cast relies on the base comparison having turned away objects of another class.
bool QmLightColorController::IsSameAs(const QmObject* pkOther) const {
    if (!QmDataController::IsSameAs(pkOther)) return false;
    return GetAmbient() == static_cast<const QmLightColorController*>(pkOther)->GetAmbient();
}

QmMaterialColorController::QmMaterialColorController(QmPosData* pkData) {
    m_spData = pkData;
    // Starts on the ambient colour and clears the other selector bits; the default constructor
    // leaves them untouched.
    SetField(AMB);
}

QmObject* QmMaterialColorController::MakeDuplicate() {
    QmMaterialColorController* pkCopy = new QmMaterialColorController;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmMaterialColorController::Update(float fTime) {
    std::uint32_t uiCount = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = DataKeys(uiCount, uiType);
    if (!pkKeys || !TimeDue(fTime)) return;
    const QmRGB kColor = ClampedColor(QmKeyTables::PosAt(pkKeys, uiCount, uiType, m_fScaledTime, m_uiLastIdx));
    QmMaterialProperty* pkMaterial = QmDynamicCast<QmMaterialProperty>(m_pTarget);
    if (!pkMaterial) return;
    // One controller drives one of the four colours. The default case returns instead of breaking,
    // so a material that received nothing is not marked changed.
    switch (GetField()) {
        case AMB: pkMaterial->SetAmbientColor(kColor); break;
        case DIFF: pkMaterial->SetDiffuseColor(kColor); break;
        case SPEC: pkMaterial->SetSpecularColor(kColor); break;
        case SELF_ILLUM: pkMaterial->SetEmittance(kColor); break;
        default: return;  // selectors 4 to 7 name no colour
    }
    pkMaterial->SetChanged(true);
}

bool QmMaterialColorController::HasValidTarget() const {
    return QmDynamicCast<QmMaterialProperty>(m_pTarget) != nullptr;
}

bool QmMaterialColorController::IsSameAs(const QmObject* pkOther) const {
    if (!QmDataController::IsSameAs(pkOther)) return false;
    return GetField() == static_cast<const QmMaterialColorController*>(pkOther)->GetField();
}

// --- Visibility -------------------------------------------------------------------------------

QmVisController::QmVisController(QmVisData* pkData) { m_spData = pkData; }

// Makes the data on demand. Duplicates share the data object, so new keys reach them as well.
// Without bUpdateRange the old time range stays in force. The index restarts because the old one
// could lie past the end of a shorter array.
void QmVisController::ReplaceKeys(QmVisKey* pkKeys, std::uint32_t uiCount, bool bUpdateRange) {
    if (!m_spData) m_spData = new QmVisData;
    m_spData->ReplaceKeys(pkKeys, uiCount);
    if (bUpdateRange) UpdateKeyRange();
    m_uiLastIdx = 0;
}

// Takes the first and last key as the range, so the keys must be in ascending time: keys at 0.5, 1
// and 3 give 0.5 to 3. Without keys the low end stays above the high end, which marks an empty
// range.
void QmVisController::UpdateKeyRange() {
    m_fLoKeyTime = FLT_MAX;
    m_fHiKeyTime = -FLT_MAX;
    std::uint32_t uiCount = 0;
    const QmVisKey* pkKeys = m_spData ? m_spData->GetKeys(uiCount) : nullptr;
    if (pkKeys && uiCount) {
        if (pkKeys[0].m_fTime < FLT_MAX) m_fLoKeyTime = pkKeys[0].m_fTime;
        if (pkKeys[uiCount - 1].m_fTime > -FLT_MAX) m_fHiKeyTime = pkKeys[uiCount - 1].m_fTime;
    }
    m_uiLastIdx = 0;
}

QmObject* QmVisController::MakeDuplicate() {
    QmVisController* pkCopy = new QmVisController;
    CopyMembers(pkCopy);
    return pkCopy;
}

// Asks for the due time before looking at the keys, unlike the colour controllers. The result is
// inverted on the way out, because the target stores whether it is culled.
void QmVisController::Update(float fTime) {
    if (!TimeDue(fTime)) return;
    std::uint32_t uiCount = 0;
    const QmVisKey* pkKeys = m_spData ? m_spData->GetKeys(uiCount) : nullptr;
    if (!pkKeys || uiCount == 0) return;
    const bool bVisible = QmVisData::VisibleAt(pkKeys, uiCount, m_fScaledTime, m_uiLastIdx);
    if (QmAVObject* pkObject = QmDynamicCast<QmAVObject>(m_pTarget)) pkObject->SetAppCulled(!bVisible);
}

bool QmVisController::HasValidTarget() const { return QmDynamicCast<QmAVObject>(m_pTarget) != nullptr; }

/*
 * Keeps the render state in force at a point of the scene graph. The property record is a fixed
 * array with one slot per kind, filled from the defaults and then overwritten slot by slot. The
 * effect record sorts lights and projected effects by index and keeps one environment map and one
 * fog map, so that two records holding the same effects compare equal whatever the order in which
 * they were added.
 */
#include "engine/scene/qm_property_state.h"

#include "engine/scene/qm_dynamic_effect.h"
#include "engine/scene/qm_texture_effect.h"

// --- QmPropertyState ---------------------------------------------------------------------------

QmPropertyState::QmPropertyState() {
    // The defaults are taken at construction; installing another default later does not reach
    // states that already exist.
    for (int i = 0; i < QmProperty::MAX_TYPES; ++i) m_aspProperties[i] = QmProperty::DefaultInstance(i);
}

// The base is default constructed on purpose: the copy starts with its own reference count instead
// of inheriting the source's.
QmPropertyState::QmPropertyState(const QmPropertyState& kOther) : QmRefObject() {
    for (int i = 0; i < QmProperty::MAX_TYPES; ++i) m_aspProperties[i] = kOther.m_aspProperties[i];
}

QmPropertyState& QmPropertyState::operator=(const QmPropertyState& kOther) {
    // Only the slots are assigned; the reference count belongs to this object and stays as it is.
    for (int i = 0; i < QmProperty::MAX_TYPES; ++i) m_aspProperties[i] = kOther.m_aspProperties[i];
    return *this;
}

void QmPropertyState::Properties(QmProperty* apkOut[QmProperty::MAX_TYPES]) const {
    // Hands out raw pointers, so they are good only while something, such as this state, still
    // holds the properties.
    for (int i = 0; i < QmProperty::MAX_TYPES; ++i) apkOut[i] = m_aspProperties[i];
}

QmProperty* QmPropertyState::GetAt(int iKind) const {
    return iKind >= 0 && iKind < QmProperty::MAX_TYPES ? m_aspProperties[iKind].Get() : nullptr;
}

void QmPropertyState::SetAt(int iKind, QmProperty* pkProperty) {
    // A null property is stored like any other, after which GetAt returns null for that kind.
    if (iKind >= 0 && iKind < QmProperty::MAX_TYPES) m_aspProperties[iKind] = pkProperty;
}

QmProperty* QmPropertyState::MaterialForRender() {
    QmProperty* pkMaterial = m_aspProperties[QmProperty::MATERIAL];
    // Bit 0 of a material's flags is its changed mark; the revision is the material's own.
    if (pkMaterial && pkMaterial->GetFlagBit(0)) {
        // Clearing the mark makes the revision rise once per change: a second fetch without a new
        // change leaves it alone. Since the mark lives in the material, states that share it see
        // it cleared too.
        pkMaterial->SetFlagBit(false, 0);
        pkMaterial->RaiseRevision();
    }
    return pkMaterial;
}

// --- QmDynamicEffectState ----------------------------------------------------------------------

void QmDynamicEffectState::SortedInsert(EffectList& kList, QmDynamicEffect* pkEffect) {
    const std::uint32_t uiIndex = pkEffect->GetIndex();
    // An effect whose index is already listed is ignored, so adding twice has no effect. This
    // needs its own pass because InsertBefore does not look for duplicates.
    for (QmDynamicEffect* pkEntry : kList) {
        if (pkEntry->GetIndex() == uiIndex) return;
    }
    // Keeps the list ascending: inserting index 7 into 2, 5, 9 places it before 9, and index 12
    // goes to the end.
    kList.InsertBefore(pkEffect, [uiIndex](QmDynamicEffect* pkEntry) { return pkEntry->GetIndex() > uiIndex; });
}

void QmDynamicEffectState::SortedRemove(EffectList& kList, QmDynamicEffect* pkEffect) {
    const std::uint32_t uiIndex = pkEffect->GetIndex();
    // Matches by index rather than by pointer, as SortedInsert does; an index that is not listed
    // changes nothing.
    kList.RemoveFirstIf([uiIndex](QmDynamicEffect* pkEntry) { return pkEntry->GetIndex() == uiIndex; });
}

void QmDynamicEffectState::Add(QmDynamicEffect* pkEffect) {
    if (!pkEffect) return;
    const int iKind = pkEffect->EffectKind();
    // Kinds up to SPOT_LIGHT are handled as lights. Any higher kind is cast to QmTextureEffect
    // unchecked, so a new kind of effect must respect this numbering.
    if (iKind <= QmDynamicEffect::SPOT_LIGHT) {
        SortedInsert(m_kLights, pkEffect);
        return;
    }
    switch (static_cast<QmTextureEffect*>(pkEffect)->GetTextureType()) {
        case QmTextureEffect::PROJECTED_LIGHT: SortedInsert(m_kProjectedLights, pkEffect); break;
        case QmTextureEffect::PROJECTED_SHADOW: SortedInsert(m_kProjectedShadows, pkEffect); break;
        // There is one slot for this type, so the effect added last replaces the earlier one.
        case QmTextureEffect::ENVIRONMENT_MAP: m_pkEnvironmentMap = pkEffect; break;
        case QmTextureEffect::FOG_MAP: m_pkFogMap = pkEffect; break;
        default: break;
    }
}

void QmDynamicEffectState::Remove(QmDynamicEffect* pkEffect) {
    if (!pkEffect) return;
    const int iKind = pkEffect->EffectKind();
    if (iKind <= QmDynamicEffect::SPOT_LIGHT) {
        SortedRemove(m_kLights, pkEffect);
        return;
    }
    // The type is read again here, so it must be the same as when the effect was added, or the
    // wrong list is searched.
    switch (static_cast<QmTextureEffect*>(pkEffect)->GetTextureType()) {
        case QmTextureEffect::PROJECTED_LIGHT: SortedRemove(m_kProjectedLights, pkEffect); break;
        case QmTextureEffect::PROJECTED_SHADOW: SortedRemove(m_kProjectedShadows, pkEffect); break;
        case QmTextureEffect::ENVIRONMENT_MAP:
            // The slot is cleared only if it still holds this effect, since a later Add may have
            // put another one there.
            if (m_pkEnvironmentMap == pkEffect) m_pkEnvironmentMap = nullptr;
            break;
        case QmTextureEffect::FOG_MAP:
            if (m_pkFogMap == pkEffect) m_pkFogMap = nullptr;
            break;
        default: break;
    }
}

QmDynamicEffectState* QmDynamicEffectState::Copy() const {
    QmDynamicEffectState* pkCopy = new QmDynamicEffectState;
    // The source lists are already sorted, so appending keeps their order without comparing
    // indices. Only the pointers are copied; both records refer to the same effects.
    for (QmDynamicEffect* pk : m_kLights) pkCopy->m_kLights.PushBack(pk);
    for (QmDynamicEffect* pk : m_kProjectedLights) pkCopy->m_kProjectedLights.PushBack(pk);
    for (QmDynamicEffect* pk : m_kProjectedShadows) pkCopy->m_kProjectedShadows.PushBack(pk);
    pkCopy->m_pkEnvironmentMap = m_pkEnvironmentMap;
    pkCopy->m_pkFogMap = m_pkFogMap;
    return pkCopy;
}

static bool SameEffects(const QmDynamicEffectState::EffectList& kA, const QmDynamicEffectState::EffectList& kB) {
    auto itA = kA.begin();
    auto itB = kB.begin();
    for (; itA != kA.end() && itB != kB.end(); ++itA, ++itB) {
        if (*itA != *itB) return false;
    }
    // Both lists must end together: A, B against A leaves the first iterator short of its end, so
    // the result is false.
    return !(itA != kA.end()) && !(itB != kB.end());
}

bool QmDynamicEffectState::Equals(const QmDynamicEffectState* pkOther) const {
    if (!pkOther) return false;
    return m_pkEnvironmentMap == pkOther->m_pkEnvironmentMap && m_pkFogMap == pkOther->m_pkFogMap &&
           SameEffects(m_kLights, pkOther->m_kLights) &&
           SameEffects(m_kProjectedLights, pkOther->m_kProjectedLights) &&
           SameEffects(m_kProjectedShadows, pkOther->m_kProjectedShadows);
}

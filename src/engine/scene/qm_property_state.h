#pragma once
// The two render-state records handed down the scene graph to every geometry: the property in
// force for each of the twelve kinds, and the lights and texture effects that reach it. Both are
// reference counted so that subtrees without properties or effects of their own share their
// parent's record, and both compare by value so that the renderer can tell a state change.

#include "engine/scene/qm_property.h"
#include "engine/scene/qm_ptr_list.h"
#include "engine/scene/qm_ref_object.h"

class QmDynamicEffect;
class QmMaterialProperty;

class QmPropertyState : public QmRefObject {
public:
    // Every slot holds the default property of its kind.
    QmPropertyState();
    QmPropertyState(const QmPropertyState& kOther);
    QmPropertyState& operator=(const QmPropertyState& kOther);

    void Properties(QmProperty* apkOut[QmProperty::MAX_TYPES]) const;
    QmProperty* GetAt(int iKind) const;
    void SetAt(int iKind, QmProperty* pkProperty);
    // The material; fetching a changed material clears its mark and raises its revision.
    QmProperty* MaterialForRender();

private:
    QmRef<QmProperty> m_aspProperties[QmProperty::MAX_TYPES];
};

class QmDynamicEffectState : public QmRefObject {
public:
    using EffectList = QmPtrList<QmDynamicEffect*>;

    QmDynamicEffectState() = default;

    // Files a light by its index among the lights, a texture effect by its texture mode.
    void Add(QmDynamicEffect* pkEffect);
    void Remove(QmDynamicEffect* pkEffect);
    QmDynamicEffectState* Copy() const;
    bool Equals(const QmDynamicEffectState* pkOther) const;

    const EffectList& Lights() const { return m_kLights; }
    const EffectList& ProjectedLights() const { return m_kProjectedLights; }
    const EffectList& ProjectedShadows() const { return m_kProjectedShadows; }
    QmDynamicEffect* EnvironmentMap() const { return m_pkEnvironmentMap; }
    QmDynamicEffect* FogMap() const { return m_pkFogMap; }

private:
    static void SortedInsert(EffectList& kList, QmDynamicEffect* pkEffect);
    static void SortedRemove(EffectList& kList, QmDynamicEffect* pkEffect);

    EffectList m_kLights;
    EffectList m_kProjectedLights;
    EffectList m_kProjectedShadows;
    QmDynamicEffect* m_pkEnvironmentMap = nullptr;
    QmDynamicEffect* m_pkFogMap = nullptr;
};

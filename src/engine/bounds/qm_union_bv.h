#pragma once
// Union volume (kind 4): child volumes of any kind that together bound one object. The union
// owns its children; a slot may be empty after a removal. A pair test asks the children in
// index order and remembers the first that answered (LastHitIndex).

#include <vector>

#include "engine/bounds/qm_bounding_volume.h"

class QmUnionBV : public QmBoundingVolume {
public:
    QmUnionBV() { m_kChildren.reserve(2); }
    ~QmUnionBV() override;

    bool LoadBody(QmStream& kStream) override;
    bool SaveBody(QmStream& kStream) const override;
    int TypeId() const override { return UNION_BV; }
    unsigned int LastHitIndex() const override { return m_uiHitChild; }
    void TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) override;
    QmBoundingVolume* CreateDefault() const override;
    QmBoundingVolume* Duplicate() const override;
    void CopyFrom(const QmBoundingVolume& kOther) override;
    bool Equals(const QmBoundingVolume& kOther) const override;
    bool IsFinite() const override;
    void AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const override;

    static QmBoundingVolume* CreateFromStream(QmStream& kStream);

    // Takes ownership; null and a child already held are ignored. Fills the first empty slot.
    void AddBoundingVolume(QmBoundingVolume* pkChild);
    // Deletes the child and empties its slot; unknown children are ignored.
    void RemoveBoundingVolume(QmBoundingVolume* pkChild);
    void RemoveAllBoundingVolumes();

    // Slots up to the last used one; GetChild may be null.
    unsigned int GetUsedTop() const { return static_cast<unsigned int>(m_kChildren.size()); }
    QmBoundingVolume* GetChild(unsigned int i) const { return m_kChildren[i]; }
    unsigned int GetChildCount() const;
    void SetHitChild(unsigned int i) const { m_uiHitChild = i; }

private:
    void PutAt(unsigned int i, QmBoundingVolume* pkChild);

    std::vector<QmBoundingVolume*> m_kChildren;
    mutable unsigned int m_uiHitChild = 0;
};

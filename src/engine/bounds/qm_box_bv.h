#pragma once
// Oriented box volume (kind 1).

#include "engine/bounds/qm_bounding_volume.h"
#include "engine/bounds/qm_primitives.h"

class QmBoxBV : public QmBoundingVolume {
public:
    QmBoxBV() = default;
    // Half-extents (one per axis), centre, three axes.
    QmBoxBV(const QmPoint3& kExtents, const QmPoint3& kCenter, const QmPoint3& kAxis0,
            const QmPoint3& kAxis1, const QmPoint3& kAxis2);

    bool LoadBody(QmStream& kStream) override;
    bool SaveBody(QmStream& kStream) const override;
    int TypeId() const override { return BOX_BV; }
    void TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) override;
    QmBoundingVolume* CreateDefault() const override { return new QmBoxBV; }
    QmBoundingVolume* Duplicate() const override;
    void CopyFrom(const QmBoundingVolume& kOther) override;
    bool Equals(const QmBoundingVolume& kOther) const override;
    bool IsFinite() const override { return QmIsFinite(m_kBox); }
    void AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const override;

    static QmBoundingVolume* CreateFromStream(QmStream& kStream);

    // Unit vector of s0 A0 + s1 A1 + s2 A2, each s taken as +1, -1 or (any other value) 0.
    QmPoint3 FeatureNormal(int iS0, int iS1, int iS2) const;

    const QmBox& GetBox() const { return m_kBox; }
    QmBox& GetBox() { return m_kBox; }

private:
    QmBox m_kBox;
};

#pragma once
// Lozenge volume (kind 3): a rectangle (centre, two unit axes, two half-extents) grown by a
// radius. The derived rectangle has origin centre - e0 a0 - e1 a1 and edges 2 e0 a0, 2 e1 a1.

#include "engine/bounds/qm_bounding_volume.h"
#include "engine/bounds/qm_primitives.h"

class QmLozengeBV : public QmBoundingVolume {
public:
    QmLozengeBV() { Rebuild(); }
    QmLozengeBV(float fRadius, const QmPoint3& kCenter, const QmPoint3& kAxis0, float fExtent0,
                const QmPoint3& kAxis1, float fExtent1);

    bool LoadBody(QmStream& kStream) override;
    bool SaveBody(QmStream& kStream) const override;
    int TypeId() const override { return LOZENGE_BV; }
    void TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) override;
    QmBoundingVolume* CreateDefault() const override { return new QmLozengeBV; }
    QmBoundingVolume* Duplicate() const override;
    void CopyFrom(const QmBoundingVolume& kOther) override;
    // Compares the derived rectangle and radius only.
    bool Equals(const QmBoundingVolume& kOther) const override;
    bool IsFinite() const override { return QmAllFinite(m_kCenter, m_akAxis[0], m_akAxis[1], m_afExtent[0], m_afExtent[1], m_kLozenge.m_kParallelogram, m_kLozenge.m_fRadius); }
    void AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const override;

    static QmBoundingVolume* CreateFromStream(QmStream& kStream);

    const QmLozenge& GetLozenge() const { return m_kLozenge; }
    const QmPoint3& GetCenter() const { return m_kCenter; }
    const QmPoint3& GetAxis(int i) const { return m_akAxis[i]; }
    float GetExtent(int i) const { return m_afExtent[i]; }

private:
    void Rebuild();

    float m_afExtent[2] = {1.0f, 1.0f};
    QmPoint3 m_kCenter;
    QmPoint3 m_akAxis[2] = {QmPoint3::UnitX, QmPoint3::UnitY};
    QmLozenge m_kLozenge{{}, 1.0f};
};

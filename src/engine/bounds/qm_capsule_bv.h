#pragma once
// Capsule volume (kind 2): centre, unit axis, half-length to a cap's tip, radius. The derived
// segment runs between the centres of the two caps (centre -+ (extent - radius) axis).

#include "engine/bounds/qm_bounding_volume.h"
#include "engine/bounds/qm_primitives.h"

class QmCapsuleBV : public QmBoundingVolume {
public:
    QmCapsuleBV() { Rebuild(); }
    QmCapsuleBV(float fRadius, float fExtent, const QmPoint3& kCenter, const QmPoint3& kAxis);

    bool LoadBody(QmStream& kStream) override;
    bool SaveBody(QmStream& kStream) const override;
    int TypeId() const override { return CAPSULE_BV; }
    void TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) override;
    QmBoundingVolume* CreateDefault() const override { return new QmCapsuleBV; }
    QmBoundingVolume* Duplicate() const override;
    void CopyFrom(const QmBoundingVolume& kOther) override;
    // Compares the derived segment and radius only.
    bool Equals(const QmBoundingVolume& kOther) const override;
    bool IsFinite() const override { return QmAllFinite(m_kCenter, m_kAxis, m_fExtent, m_kCapsule.m_kSegment, m_kCapsule.m_fRadius); }
    void AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const override;

    static QmBoundingVolume* CreateFromStream(QmStream& kStream);

    const QmCapsule& GetCapsule() const { return m_kCapsule; }
    const QmPoint3& GetCenter() const { return m_kCenter; }
    const QmPoint3& GetAxis() const { return m_kAxis; }
    float GetExtent() const { return m_fExtent; }

private:
    void Rebuild();

    QmPoint3 m_kCenter;
    QmPoint3 m_kAxis = QmPoint3::UnitX;
    float m_fExtent = 1.0f;
    QmCapsule m_kCapsule{{}, 1.0f};
};

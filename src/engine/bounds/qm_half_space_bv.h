#pragma once
// Half-space volume (kind 5): the points x with n . x - c >= 0 for its plane (n, c). The centre
// only marks where the volume is drawn.

#include "engine/bounds/qm_bounding_volume.h"
#include "engine/bounds/qm_primitives.h"
#include "engine/scene/qm_plane.h"

class QmHalfSpaceBV : public QmBoundingVolume {
public:
    // Normal (0, 1, 0) through the origin.
    QmHalfSpaceBV();
    // The plane through kCenter with the given normal (made unit length).
    QmHalfSpaceBV(const QmPoint3& kNormal, const QmPoint3& kCenter);

    bool LoadBody(QmStream& kStream) override;
    bool SaveBody(QmStream& kStream) const override;
    int TypeId() const override { return HALFSPACE_BV; }
    void TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) override;
    QmBoundingVolume* CreateDefault() const override { return new QmHalfSpaceBV; }
    QmBoundingVolume* Duplicate() const override;
    void CopyFrom(const QmBoundingVolume& kOther) override;
    bool Equals(const QmBoundingVolume& kOther) const override;
    bool IsFinite() const override { return QmAllFinite(m_kPlane.m_kNormal, m_kPlane.m_fConstant, m_kCenter); }
    void AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const override;

    static QmBoundingVolume* CreateFromStream(QmStream& kStream);

    // Stores the plane with its normal made unit length (a normal of length 1e-6 or less
    // becomes zero, with constant 0).
    void SetPlane(const QmPlane& kPlane);
    const QmPlane& GetPlane() const { return m_kPlane; }
    const QmPoint3& GetCenter() const { return m_kCenter; }

private:
    QmPlane m_kPlane;
    QmPoint3 m_kCenter;
};

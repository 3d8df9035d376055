/*
 * Wraps a QmBoundSphere as a bounding volume, so that code holding the base class can stream,
 * transform, copy and compare it without knowing its kind. The wrapped sphere is the only state
 * declared here, and the sphere pair tests read it through the centre and radius accessors. The
 * setters store what they are given; IsFinite is the method that reports an infinite or
 * not-a-number centre or radius.
 */
#pragma once
// Sphere volume (kind 0): centre and radius.

#include "engine/bounds/qm_bounding_volume.h"
#include "engine/bounds/qm_primitives.h"
#include "engine/scene/qm_bound_sphere.h"

class QmSphereBV : public QmBoundingVolume {
public:
    QmSphereBV() : m_kSphere(QmPoint3::Zero, 1.0f) {}
    QmSphereBV(float fRadius, const QmPoint3& kCenter) : m_kSphere(kCenter, fRadius) {}

    bool LoadBody(QmStream& kStream) override;
    bool SaveBody(QmStream& kStream) const override;
    int TypeId() const override { return SPHERE_BV; }
    void TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) override;
    QmBoundingVolume* CreateDefault() const override { return new QmSphereBV; }
    QmBoundingVolume* Duplicate() const override;
    void CopyFrom(const QmBoundingVolume& kOther) override;
    bool Equals(const QmBoundingVolume& kOther) const override;
    bool IsFinite() const override { return QmAllFinite(GetCenter(), GetRadius()); }
    void AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const override;

    static QmBoundingVolume* CreateFromStream(QmStream& kStream);

    const QmPoint3& GetCenter() const { return m_kSphere.m_kCenter; }
    float GetRadius() const { return m_kSphere.m_fRadius; }
    void SetCenter(const QmPoint3& kCenter) { m_kSphere.m_kCenter = kCenter; }
    void SetRadius(float fRadius) { m_kSphere.m_fRadius = fRadius; }
    const QmBoundSphere& GetSphere() const { return m_kSphere; }

private:
    QmBoundSphere m_kSphere;
};

#pragma once
// The box of one box-tree node: the box in the mesh's model space, the same box moved into
// world space by the owner's transform, and the tree (for its time step and velocity). Pair and
// ray operations read only the world part.

#include "engine/scene/qm_point3.h"

class QmBoxTree;
class QmXform;

class QmTreeBox {
public:
    QmPoint3 m_kCenter;
    QmPoint3 m_akAxis[3];
    float m_afExtent[3] = {0.0f, 0.0f, 0.0f};
    QmPoint3 m_kWorldCenter;
    QmPoint3 m_akWorldAxis[3];
    float m_afWorldExtent[3] = {0.0f, 0.0f, 0.0f};
    const QmBoxTree* m_pkTree = nullptr;

    // World part = model part moved by the transform (axes rotated, not renormalised).
    void TransformToWorld(const QmXform& kXform);
    // Whether the two boxes can meet while B moves relative to A during A's tree time step.
    bool OverlapsDuringStep(const QmTreeBox& kB) const;
    // First touching time in [0, dt] and a world contact point at that time. When the boxes
    // already overlap along every axis the time is 0 and the point the middle of the centres.
    bool FirstContact(const QmTreeBox& kB, float* pfTime, QmPoint3* pkPoint) const;
    // The normal reported for this box at a contact point.
    void NormalAt(const QmPoint3& kPoint, QmPoint3* pkNormal) const;
    // Slab tests of a ray (the direction need not be unit length).
    bool RayHits(const QmPoint3& kOrigin, const QmPoint3& kDir) const;
    bool RayHitDistance(const QmPoint3& kOrigin, const QmPoint3& kDir, float* pfT,
                        QmPoint3* pkNormal) const;
};

#pragma once
// A bounding sphere: centre and radius. The default is the zero sphere at the origin.
// Culling and the scene graph's bounds are built from these.

#include <string>

#include "engine/scene/qm_point3.h"

class QmPlane;
class QmXform;

class QmBoundSphere {
public:
    QmPoint3 m_kCenter;
    float m_fRadius = 0.0f;

    constexpr QmBoundSphere() = default;
    constexpr QmBoundSphere(const QmPoint3& kCenter, float fRadius)
        : m_kCenter(kCenter), m_fRadius(fRadius) {}

    bool operator==(const QmBoundSphere& k) const {
        return m_kCenter == k.m_kCenter && m_fRadius == k.m_fRadius;
    }
    bool operator!=(const QmBoundSphere& k) const { return !(*this == k); }

    // Centre at the middle of the points' axis-aligned box, radius the largest distance to a
    // point. No points gives the zero sphere.
    void FitToPoints(unsigned int uiCount, const QmPoint3* pkPoints);
    // Grows this sphere to enclose the other.
    void Merge(const QmBoundSphere& kOther);
    // Starts as the first sphere and merges each following one; no spheres gives the zero one.
    void MergeArray(const QmBoundSphere* pkSpheres, unsigned int uiCount);
    // This becomes kSphere moved by kXform.
    void Transform(const QmBoundSphere& kSphere, const QmXform& kXform);

    // This lies inside kOther (tolerance 0.0001).
    bool IsInside(const QmBoundSphere& kOther) const;
    // kOther lies inside this (tolerance 0.0001).
    bool Contains(const QmBoundSphere& kOther) const;

    // Side of a plane: 2 wholly on the negative side, 1 wholly on the positive side, 0 cut.
    enum { SIDE_CUT = 0, SIDE_POSITIVE = 1, SIDE_NEGATIVE = 2 };
    int WhichSide(const QmPlane& kPlane) const;

    // File form: centre (three floats) then radius.
    static constexpr unsigned int FloatCount = 4;
    void ToFloats(float* pfOut) const { m_kCenter.ToFloats(pfOut); pfOut[3] = m_fRadius; }
    void FromFloats(const float* pfIn) { m_kCenter.FromFloats(pfIn); m_fRadius = pfIn[3]; }

    // Debug line "name = (x, y, z) , r"; a text of any length.
    std::string MakeDebugLine(const char* pcName) const;
};

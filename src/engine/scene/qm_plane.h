#pragma once
// A plane n . p = c with a unit normal n (zero for a degenerate plane) and constant c.
// Points with n . p > c lie on its positive side.

#include <string>

#include "engine/scene/qm_point3.h"

class QmPlane {
public:
    QmPoint3 m_kNormal;
    float m_fConstant = 0.0f;

    constexpr QmPlane() = default;
    constexpr QmPlane(const QmPoint3& kNormal, float fConstant)
        : m_kNormal(kNormal), m_fConstant(fConstant) {}
    // From a normal and a point on the plane.
    QmPlane(const QmPoint3& kNormal, const QmPoint3& kPoint)
        : m_kNormal(kNormal), m_fConstant(kNormal.Dot(kPoint)) {}
    // Through three points; normal (p1 - p0) x (p2 - p1), unit length, or zero when the
    // points are (nearly) collinear.
    QmPlane(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2);

    bool operator==(const QmPlane& k) const {
        return m_kNormal == k.m_kNormal && m_fConstant == k.m_fConstant;
    }
    bool operator!=(const QmPlane& k) const { return !(*this == k); }

    // n . p - c.
    float Distance(const QmPoint3& p) const { return m_kNormal.Dot(p) - m_fConstant; }

    // File form: normal then constant.
    static constexpr unsigned int FloatCount = 4;
    void ToFloats(float* pfOut) const { m_kNormal.ToFloats(pfOut); pfOut[3] = m_fConstant; }
    void FromFloats(const float* pfIn) { m_kNormal.FromFloats(pfIn); m_fConstant = pfIn[3]; }

    // Debug line "(nx,ny,nz), c": the name only sizes the buffer, it is not printed.
    std::string MakeDebugLine(const char* pcName) const;
};

#pragma once
// The plain geometric pieces under the bounding volumes: segment, capsule core, parallelogram,
// lozenge core, parallelepiped, triangle and oriented box. Values of 32-bit floats, copied
// freely; each compares exactly, field by field, and streams as its floats in field order (4
// bytes each, little-endian). Their squared-distance queries are in qm_distance.h.

#include <cmath>

#include "engine/scene/qm_point3.h"

class QmStream;

// File form of the values: FloatCount floats in field order (see QmStream::ReadValue), with
// LoadFromStream / SaveToStream for callers that stream one value. A short read leaves the
// value zero-filled from that point and answers false.
#define QM_PRIMITIVE_STREAM_FORM(Count)                \
    static constexpr unsigned int FloatCount = Count;  \
    void ToFloats(float* pfOut) const;                 \
    void FromFloats(const float* pfIn);                \
    bool LoadFromStream(QmStream& kStream);            \
    bool SaveToStream(QmStream& kStream) const;

// origin + t direction, t in [0, 1].
struct QmSegment {
    QmPoint3 m_kOrigin;
    QmPoint3 m_kDirection;

    QmPoint3 PointAt(float t) const { return m_kOrigin + m_kDirection * t; }
    bool operator==(const QmSegment& k) const {
        return m_kOrigin == k.m_kOrigin && m_kDirection == k.m_kDirection;
    }
    QM_PRIMITIVE_STREAM_FORM(6)
    bool operator!=(const QmSegment& k) const { return !(*this == k); }
};

// Every point within m_fRadius of the segment.
struct QmCapsule {
    QmSegment m_kSegment;
    float m_fRadius = 0.0f;

    bool operator==(const QmCapsule& k) const {
        return m_kSegment == k.m_kSegment && m_fRadius == k.m_fRadius;
    }
    QM_PRIMITIVE_STREAM_FORM(7)
    bool operator!=(const QmCapsule& k) const { return !(*this == k); }
};

// origin + s edge0 + t edge1, s and t in [0, 1].
struct QmParallelogram {
    QmPoint3 m_kOrigin;
    QmPoint3 m_kEdge0;
    QmPoint3 m_kEdge1;

    QmPoint3 PointAt(float s, float t) const { return m_kOrigin + m_kEdge0 * s + m_kEdge1 * t; }
    bool operator==(const QmParallelogram& k) const {
        return m_kOrigin == k.m_kOrigin && m_kEdge0 == k.m_kEdge0 && m_kEdge1 == k.m_kEdge1;
    }
    QM_PRIMITIVE_STREAM_FORM(9)
    bool operator!=(const QmParallelogram& k) const { return !(*this == k); }
};

// Every point within m_fRadius of the parallelogram (a rectangle for the lozenge volume).
struct QmLozenge {
    QmParallelogram m_kParallelogram;
    float m_fRadius = 0.0f;

    bool operator==(const QmLozenge& k) const {
        return m_kParallelogram == k.m_kParallelogram && m_fRadius == k.m_fRadius;
    }
    QM_PRIMITIVE_STREAM_FORM(10)
    bool operator!=(const QmLozenge& k) const { return !(*this == k); }
};

// origin + a edge0 + b edge1 + c edge2, a, b, c in [0, 1].
struct QmParallelepiped {
    QmPoint3 m_kOrigin;
    QmPoint3 m_kEdge0;
    QmPoint3 m_kEdge1;
    QmPoint3 m_kEdge2;

    QmPoint3 PointAt(float a, float b, float c) const {
        return m_kOrigin + m_kEdge0 * a + m_kEdge1 * b + m_kEdge2 * c;
    }
    bool operator==(const QmParallelepiped& k) const {
        return m_kOrigin == k.m_kOrigin && m_kEdge0 == k.m_kEdge0 && m_kEdge1 == k.m_kEdge1 &&
               m_kEdge2 == k.m_kEdge2;
    }
    QM_PRIMITIVE_STREAM_FORM(12)
    bool operator!=(const QmParallelepiped& k) const { return !(*this == k); }
};

// origin + s edge0 + t edge1 with s, t >= 0 and s + t <= 1.
struct QmTriangle {
    QmPoint3 m_kOrigin;
    QmPoint3 m_kEdge0;
    QmPoint3 m_kEdge1;

    QmTriangle() = default;
    QmTriangle(const QmPoint3& kOrigin, const QmPoint3& kEdge0, const QmPoint3& kEdge1)
        : m_kOrigin(kOrigin), m_kEdge0(kEdge0), m_kEdge1(kEdge1) {}
    static QmTriangle FromCorners(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2) {
        return {p0, p1 - p0, p2 - p0};
    }

    QmPoint3 PointAt(float s, float t) const { return m_kOrigin + m_kEdge0 * s + m_kEdge1 * t; }
    // edge0 x edge1 at unit length; zero when that length is 1e-6 or less.
    QmPoint3 UnitNormal() const;
    bool operator==(const QmTriangle& k) const {
        return m_kOrigin == k.m_kOrigin && m_kEdge0 == k.m_kEdge0 && m_kEdge1 == k.m_kEdge1;
    }
    QM_PRIMITIVE_STREAM_FORM(9)
    bool operator!=(const QmTriangle& k) const { return !(*this == k); }
};

// Oriented box: centre + a axis0 + b axis1 + c axis2 with |a| <= extent0 and so on.
struct QmBox {
    QmPoint3 m_kCenter;
    QmPoint3 m_akAxis[3] = {QmPoint3::UnitX, QmPoint3::UnitY, QmPoint3::UnitZ};
    float m_afExtent[3] = {1.0f, 1.0f, 1.0f};

    QmPoint3 PointAt(float a, float b, float c) const {
        return m_kCenter + m_akAxis[0] * a + m_akAxis[1] * b + m_akAxis[2] * c;
    }
    // The box as corner and three full edges.
    QmParallelepiped AsParallelepiped() const;
    // Box around a point set (principal axes of the points' covariance).
    void FitToPoints(unsigned short usCount, const QmPoint3* pkPoints);

    bool operator==(const QmBox& k) const;
    QM_PRIMITIVE_STREAM_FORM(15)
    bool operator!=(const QmBox& k) const { return !(*this == k); }
};

// Unit vector of v, or zero when |v| <= 1e-6.
QmPoint3 QmUnitOrZero(const QmPoint3& v);

// Finite-number checks of the collision inputs: an infinite or not-a-number coordinate, extent,
// radius or time step makes every pair test and find answer "no contact" at its entry.
inline bool QmIsFinite(float f) { return std::isfinite(f); }
inline bool QmIsFinite(const QmPoint3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool QmIsFinite(const QmSegment& k) {
    return QmIsFinite(k.m_kOrigin) && QmIsFinite(k.m_kDirection);
}
inline bool QmIsFinite(const QmParallelogram& k) {
    return QmIsFinite(k.m_kOrigin) && QmIsFinite(k.m_kEdge0) && QmIsFinite(k.m_kEdge1);
}
inline bool QmIsFinite(const QmBox& k) {
    return QmIsFinite(k.m_kCenter) && QmIsFinite(k.m_akAxis[0]) && QmIsFinite(k.m_akAxis[1]) &&
           QmIsFinite(k.m_akAxis[2]) && QmIsFinite(k.m_afExtent[0]) &&
           QmIsFinite(k.m_afExtent[1]) && QmIsFinite(k.m_afExtent[2]);
}
template <class... T>
bool QmAllFinite(const T&... k) {
    return (QmIsFinite(k) && ...);
}

#pragma once
// A plane n·x = d with unit normal n. Only set() throws; degenerate input (coincident or
// collinear points, parallel planes in intersect) gives non-finite results.

#include "core/values/qm_point3.h"

namespace VykMath {

class Plane3 {
public:
    Plane3() = default;
    virtual ~Plane3() = default;
    Plane3(const Plane3&) = default;
    Plane3& operator=(const Plane3&) = default;

    // The plane through points[0], the point farthest from it, and the point spanning the
    // largest triangle with those two. Throws VykError::Error when count is below 3.
    void set(const QmPoint3* points, int count);
    void setFromPoints(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2);
    void setFromPointNormal(const QmPoint3& point, const QmPoint3& normal);
    // The point common to this plane and the other two (Cramer's rule).
    void intersect(const Plane3& planeB, const Plane3& planeC, QmPoint3& result) const;

    QmPoint3 n;      // unit normal
    float d = 0.0f;  // distance from the origin along n
};

} // namespace VykMath

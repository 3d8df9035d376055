/*
 * Keeps a plane as a unit normal n and a distance d, with n·v = d for each point v on it. Each
 * setter normalises n first and then takes d from a point on the plane; intersect solves three
 * such equations together.
 */
#include "core/math/plane3.h"

#include "core/error.h"
#include "core/math/math_local.h"

namespace VykMath {

namespace {

QmPoint3 unitOf(const QmPoint3& v) {
    // A zero vector yields 0·∞, so its result is NaN rather than a zero normal.
    return v * (1.0f / Local::guardedSqrt(v.SqrLength()));
}

// Determinant of the matrix with rows a, b, c.
float determinant(const QmPoint3& a, const QmPoint3& b, const QmPoint3& c) {
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
           a.z * (b.x * c.y - b.y * c.x);
}

} // namespace

void Plane3::set(const QmPoint3* points, int count) {
    if (points == nullptr || count < 3) {
        throw VykError::Error("invalid number of points to Plane3::set, need at least three", "Plane3",
                              "set");
    }
    const QmPoint3& p0 = points[0];
    // The point farthest from p0 and then the one spanning the largest area with that chord keep
    // near-duplicates from fixing the normal. The side n points to follows the order p0, far,
    // wide, not the list order.
    int far = 0;
    float best = 0.0f;
    for (int i = 1; i < count; ++i) {
        const float distance = Local::guardedSqrt((points[i] - p0).SqrLength());
        if (distance > best) {
            best = distance;
            far = i;
        }
    }
    const QmPoint3 chord = points[far] - p0;
    // Stays 0 if no point spans an area; setFromPoints then gets p0 twice and n is non-finite.
    int wide = 0;
    best = 0.0f;
    for (int i = 1; i < count; ++i) {
        const float area = Local::guardedSqrt(chord.Cross(points[i] - p0).SqrLength());
        if (area > best) {
            best = area;
            wide = i;
        }
    }
    setFromPoints(p0, points[far], points[wide]);
}

void Plane3::setFromPoints(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2) {
    n = unitOf((p1 - p0).Cross(p2 - p0));
    d = n.Dot(p0);
}

void Plane3::setFromPointNormal(const QmPoint3& point, const QmPoint3& normal) {
    n = unitOf(normal);
    d = n.Dot(point);
}

void Plane3::intersect(const Plane3& planeB, const Plane3& planeC, QmPoint3& result) const {
    const QmPoint3& a = n;
    const QmPoint3& b = planeB.n;
    const QmPoint3& c = planeC.n;
    // Cramer's rule; this is 0 when the three normals lie in one plane, as with two parallel
    // planes.
    const float system = determinant(a, b, c);
    // Each coordinate replaces its column of normals by the distances.
    result.x = determinant({d, a.y, a.z}, {planeB.d, b.y, b.z}, {planeC.d, c.y, c.z}) / system;
    result.y = determinant({a.x, d, a.z}, {b.x, planeB.d, b.z}, {c.x, planeC.d, c.z}) / system;
    result.z = determinant({a.x, a.y, d}, {b.x, b.y, planeB.d}, {c.x, c.y, planeC.d}) / system;
}

} // namespace VykMath

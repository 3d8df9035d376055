/*
 * Tests points and segments against a triangle through barycentric weights, which are all
 * non-negative exactly when the point is inside or on an edge. Two sets of weights are built on
 * first use and kept: one in the triangle's own plane for segmentHit and containsPoint, one in the
 * x-y projection for barycentricXY and containsXY. A determinant of zero marks a set as unusable,
 * and every query checks it before trusting the weights.
 */
#include "collision/collision_triangle.h"

#include "collision/collision_local.h"
#include "collision/line_seg.h"

#include <cmath>

namespace {

QmPoint3 timesRows(const QmPoint3& p, const VykMath::Matrix3x3& r) {
    return {p.x * r.m[0][0] + p.y * r.m[1][0] + p.z * r.m[2][0], p.x * r.m[0][1] + p.y * r.m[1][1] + p.z * r.m[2][1],
            p.x * r.m[0][2] + p.y * r.m[1][2] + p.z * r.m[2][2]};
}

std::vector<CollisionTriangleList*>& listRegistry() {
    static std::vector<CollisionTriangleList*> registry;
    return registry;
}

} // namespace

// The reference pointers aim at this object's own members, so a memberwise copy would still point
// into its source.
CollisionTriangle::CollisionTriangle(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2)
    : _vertices{p0, p1, p2}, _planeRef(&_plane), _vertexRefs{&_vertices[0], &_vertices[1], &_vertices[2]} {
    _plane.setFromPoints(p0, p1, p2);
}

void CollisionTriangle::prepare3D() {
    const QmPoint3& n = _plane.n;
    const float s = std::sqrt(n.x * n.x + n.y * n.y);
    VykMath::Matrix3x3 rotation;
    // The tilt axis lies in x-y, perpendicular to the normal; n.z and s act as cosine and sine,
    // which relies on a unit normal.
    if (s >= kDegenerate) {
        rotation.setAxisAngle(QmPoint3(-n.y / s, n.x / s, 0.0f), n.z, s);
        rotation.transpose();
    } else if (!(n.z > 0.0f)) {
        // A normal pointing straight down gives no tilt axis, so a half turn about x is used
        // instead.
        rotation.setAxisAngle(QmPoint3(1.0f, 0.0f, 0.0f), -1.0f, 0.0f);
        rotation.transpose();
    }
    float xi[3];
    float eta[3];
    for (int i = 0; i < 3; ++i) {
        const QmPoint3 q = timesRows(_vertices[i], rotation);
        xi[i] = q.x;
        eta[i] = q.y;
    }
    const float k0 = eta[2] * xi[1] - eta[1] * xi[2];
    const float k1 = xi[2] * eta[0] - eta[2] * xi[0];
    const float k2 = eta[1] * xi[0] - xi[1] * eta[0];
    // Twice the signed area: flattened corners (0,0), (2,0), (0,2) give k0 = 4, k1 = k2 = 0 and a
    // determinant of 4.
    _det3D = k0 + k1 + k2;
    if (std::fabs(_det3D) > kDegenerate) {
        // Folding the rotation into the weights lets containsPoint take world points directly. The
        // rotated z is left out, so distance from the plane is not tested.
        for (int r = 0; r < 3; ++r) {
            const float r0 = rotation.m[r][0];
            const float r1 = rotation.m[r][1];
            _toBarycentric.m[r][0] = ((eta[1] - eta[2]) * r0 + (xi[2] - xi[1]) * r1) / _det3D;
            _toBarycentric.m[r][1] = ((eta[2] - eta[0]) * r0 + (xi[0] - xi[2]) * r1) / _det3D;
            _toBarycentric.m[r][2] = ((eta[0] - eta[1]) * r0 + (xi[1] - xi[0]) * r1) / _det3D;
        }
        _toBarycentric.t[0] = k0 / _det3D;
        _toBarycentric.t[1] = k1 / _det3D;
        _toBarycentric.t[2] = k2 / _det3D;
    } else {
        // A triangle without area has no barycentric frame: all zero, and containsPoint
        // refuses it.
        _det3D = 0.0f;
        _toBarycentric.setZero();
    }
    _ready3D = 1;
}

void CollisionTriangle::prepare2D() {
    if (_ready2D != 0)
        return;
    const QmPoint3& p0 = _vertices[0];
    const QmPoint3& p1 = _vertices[1];
    const QmPoint3& p2 = _vertices[2];
    float a0 = p1.x * p2.y - p2.x * p1.y;
    float a1 = p2.x * p0.y - p2.y * p0.x;
    float a2 = p1.y * p0.x - p1.x * p0.y;
    _det2D = a0 + a1 + a2;
    // Dividing by the signed determinant makes inside weights positive for either winding. A
    // vertical triangle projects to a line and fails here.
    if (std::fabs(_det2D) > kDegenerate) {
        const float d = _det2D;
        const float c[9] = {a0 / d, a1 / d, a2 / d, (p1.y - p2.y) / d, (p2.y - p0.y) / d, (p0.y - p1.y) / d,
                            (p2.x - p1.x) / d, (p0.x - p2.x) / d, (p1.x - p0.x) / d};
        for (int i = 0; i < 9; ++i)
            _coeff2D[i] = c[i];
    } else {
        _det2D = 0.0f;
    }
    // Set for a degenerate projection too, so the work is not repeated.
    _ready2D = 1;
}

bool CollisionTriangle::containsPoint(const QmPoint3& point) {
    if (_ready3D == 0)
        prepare3D();
    if (_det3D == 0.0f)
        return false;
    const QmPoint3 w = timesRows(point, _toBarycentric);
    return w.x + _toBarycentric.t[0] >= 0.0f && w.y + _toBarycentric.t[1] >= 0.0f &&
           w.z + _toBarycentric.t[2] >= 0.0f;
}

bool CollisionTriangle::segmentHit(const VykCollision::Detection::LineSeg& segment, float& t, QmPoint3& point) {
    if (_ready3D == 0)
        prepare3D();
    const QmPoint3& n = _plane.n;
    const QmPoint3& d = segment.getDelta();
    const float c = n * d;
    if (_det3D != 0.0f && std::fabs(c) > 0.0001f) {
        const QmPoint3& b = segment.getTail();
        // With the plane at z = 0 and normal +z, a tail at z = 3 and a delta of -4 give t = -3 /
        // -4 = 0.75.
        t = (_plane.d - n * b) / c;
        // A crossing beyond either end leaves t at its computed value and point untouched.
        if (t < 0.0f || t > 1.0f)
            return false;
        point = b + d * t;
        return containsPoint(point);
    }
    t = 1e10f;
    return false;
}

bool CollisionTriangle::barycentricXY(const QmPoint3& point, float& u, float& v, float& w) {
    prepare2D();
    if (std::fabs(_det2D) <= kDegenerate)
        return false;
    // For corners (0,0), (2,0), (0,2), the point (0.5, 0.5) gives u = 0.5, v = 0.25, w = 0.25.
    u = _coeff2D[0] + _coeff2D[3] * point.x + _coeff2D[6] * point.y;
    if (u < 0.0f)
        return false;
    v = _coeff2D[1] + _coeff2D[4] * point.x + _coeff2D[7] * point.y;
    if (v < 0.0f)
        return false;
    w = _coeff2D[2] + _coeff2D[5] * point.x + _coeff2D[8] * point.y;
    return w >= 0.0f;
}

bool CollisionTriangle::containsXY(const QmPoint3& point) {
    float u = 0.0f;
    float v = 0.0f;
    float w = 0.0f;
    return barycentricXY(point, u, v, w);
}

CollisionTriangleList::CollisionTriangleList() {
    _registryIndex = VykCollision::Local::enterRegistry(listRegistry(), this);
}

CollisionTriangleList::~CollisionTriangleList() {
    // Later lists move down one place, so their stored indices must drop with them or their own
    // removal would erase the wrong entry.
    VykCollision::Local::leaveRegistry(listRegistry(), _registryIndex, [](CollisionTriangleList& later) { --later._registryIndex; });
}

int CollisionTriangleList::liveCount() { return static_cast<int>(listRegistry().size()); }

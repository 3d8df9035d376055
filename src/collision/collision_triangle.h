#pragma once
// Collision: the static world as triangles, the probe segments, the broad-phase grid, the
// analyzer numerics and the collision subsystem.
//
// Start from CollisionTriangle (this file): one static world triangle in world space with its
// plane and barycentric terms, prepared once. Lists of triangles (CollisionTriangleList) do not
// own them: a geometry's triangles are deleted by whoever removes the geometry. Geometric
// failures are results (false, t = 1e10), never exceptions. Main thread only; the class-wide
// registries are not locked.

#include "core/math/matrix4x3.h"
#include "core/math/plane3.h"
#include "engine/scene/qm_point3.h"

#include <vector>

namespace VykTrack {
class SurfaceType;  // extra data naming a geometry's surface; built with the track
}

namespace VykCollision::Detection {
class LineSeg;
}

// The owner record of a crossing line: its first field is a kind.
struct CollisionTriangleOwner {
    short kind = 0;
};

class CollisionTriangle {
public:
    static constexpr float kDegenerate = 0.00001f;  // |det| at or below: no area

    CollisionTriangle(const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2);
    CollisionTriangle(const CollisionTriangle&) = delete;
    CollisionTriangle& operator=(const CollisionTriangle&) = delete;

    void getVertex(QmPoint3& out, int i) const { out = *_vertexRefs[i]; }
    const QmPoint3& vertex(int i) const { return *_vertexRefs[i]; }
    const VykMath::Plane3& getPlane() const { return *_planeRef; }

    // Rotates the plane onto x-y and derives the barycentric transform (non-degenerate only).
    void prepare3D();
    // x-y barycentric coefficients of the projection; once.
    void prepare2D();
    // The segment's parameter where it crosses the plane and whether that point is inside;
    // t = 1e10 for a degenerate triangle or a segment parallel to the plane.
    bool segmentHit(const VykCollision::Detection::LineSeg& segment, float& t, QmPoint3& point);
    // Inside (edges included) by the barycentric weights; false for a degenerate triangle.
    bool containsPoint(const QmPoint3& point);
    // x-y weights of a point; false when outside or the projection has no area. Outputs
    // computed before a failure keep their values.
    bool barycentricXY(const QmPoint3& point, float& u, float& v, float& w);
    bool containsXY(const QmPoint3& point);

    bool isReady3D() const { return _ready3D != 0; }
    bool isReady2D() const { return _ready2D != 0; }
    float getDet3D() const { return _det3D; }
    float getDet2D() const { return _det2D; }
    const VykMath::Matrix4x3& getToBarycentric() const { return _toBarycentric; }

    CollisionTriangleOwner* getOwner() const { return _owner; }
    void setOwner(CollisionTriangleOwner* owner) { _owner = owner; }
    VykTrack::SurfaceType* getSurfaceType() const { return _surfaceType; }
    void setSurfaceType(VykTrack::SurfaceType* surface) { _surfaceType = surface; }

private:
    QmPoint3 _vertices[3];  // world space, ft
    const VykMath::Plane3* _planeRef;
    VykMath::Plane3 _plane;
    const QmPoint3* _vertexRefs[3];
    unsigned char _ready3D = 0;
    unsigned char _ready2D = 0;
    float _det3D = 0.0f;
    float _det2D = 0.0f;
    float _coeff2D[9] = {};  // a0 a1 a2, b0 b1 b2, c0 c1 c2
    VykMath::Matrix4x3 _toBarycentric;
    CollisionTriangleOwner* _owner = nullptr;
    VykTrack::SurfaceType* _surfaceType = nullptr;
};

// A growable sequence of triangle pointers (not owned), in a class-wide registry of live lists.
class CollisionTriangleList {
public:
    CollisionTriangleList();
    ~CollisionTriangleList();
    CollisionTriangleList(const CollisionTriangleList&) = delete;
    CollisionTriangleList& operator=(const CollisionTriangleList&) = delete;

    std::vector<CollisionTriangle*> triangles;

    int getRegistryIndex() const { return _registryIndex; }
    static int liveCount();

private:
    int _registryIndex = -1;
};

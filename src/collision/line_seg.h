#pragma once
// The probe of the collision system: the straight path of a point over one step, tail at t = 0
// (the previous position), head at t = 1 (the current one). Box tests take the box's half
// extents and two row-vector transforms (boxToWorld and its inverse); contact planes come back
// in world space as (normal, d).

#include "collision/collision_hit.h"
#include "collision/collision_triangle.h"
#include "core/math/matrix4x3.h"

class QmAVObject;
class QmBoxBV;
class QmTriBasedGeom;

namespace VykCollision {

class CollisionBody;

// The drag-racing wheel's cylinder as the segment tests read it: radius and half-width along
// the cylinder's local z axis (ft).
struct TireCylinder {
    float radius = 0.0f;
    float halfWidth = 0.0f;
};

// A contact plane: unit normal and offset (n · p = d on the plane).
struct ContactPlane {
    QmPoint3 n;
    float d = 0.0f;
};

namespace Detection {

class LineSeg {
public:
    LineSeg() = default;
    LineSeg(const QmPoint3& head, const QmPoint3& tail);
    virtual ~LineSeg() = default;
    LineSeg(const LineSeg&) = default;
    LineSeg& operator=(const LineSeg&) = default;

    void setHead(const QmPoint3& head);
    void setTail(const QmPoint3& tail);
    const QmPoint3& getHead() const { return _head; }
    const QmPoint3& getTail() const { return _tail; }
    const QmPoint3& getDelta() const { return _delta; }
    QmPoint3 pointAt(float t) const { return _tail + _delta * t; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

    // First face of the box the segment enters. Inside the box: false, or with insideAllowed
    // t = -0.1 and the x or y face nearest the head.
    bool intersectBox(const QmBoxBV& box, const VykMath::Matrix4x3& boxToWorld, const VykMath::Matrix4x3& worldToBox,
                      float& t, ContactPlane& plane, bool insideAllowed) const;
    // The same for a box given in an object's model space (centre from the box).
    bool intersectModelBox(const QmBoxBV& box, const VykMath::Matrix4x3& objectToWorld, float& t,
                           ContactPlane& plane, bool insideAllowed) const;
    // The same against the four side faces only.
    bool intersectBoxXY(const QmBoxBV& box, const VykMath::Matrix4x3& boxToWorld,
                        const VykMath::Matrix4x3& worldToBox, float& t, ContactPlane& plane,
                        bool insideAllowed) const;
    // Entry and exit crossings of the box's faces (0, 1 or 2). Rounding at an edge can find
    // more than two: the crossings of smallest and largest t are kept.
    int getBoxBVHits(const QmBoxBV& box, const VykMath::Matrix4x3& boxToWorld, const VykMath::Matrix4x3& worldToBox,
                     QmPoint3& entryPoint, QmPoint3& exitPoint, int& entryFace, int& exitFace, bool toWorld) const;
    bool touchesBox(const QmBoxBV& box, const VykMath::Matrix4x3& worldToBox) const;

    // 2 both ends above the top cap, 3 both below the bottom cap, else 4.
    int classifyAgainstCylinder(const TireCylinder& cylinder, const VykMath::Matrix4x3& worldToCylinder) const;
    int intersectCylinderCaps(const TireCylinder& cylinder, const VykMath::Matrix4x3& worldToCylinder,
                              QmPoint3& topPoint, QmPoint3& bottomPoint, bool& topWithin, bool& bottomWithin,
                              bool force) const;
    // The circle of the radius about the x-y origin; z ignored.
    bool intersectCircleXY(int& count, QmPoint3& point1, QmPoint3& point2, float& t1, float& t2, float radius) const;
    // Nearest static triangle of the first count of the list; crossings of owned triangles go
    // to events.
    bool intersectTriangles(CollisionHit& hit, const std::vector<CollisionTriangle*>& list, int count,
                            CrossingEventList& events, bool testOwned, bool testStatic) const;
    // The same, a static triangle's crossing counted only when `counts`(triangle, crossing point)
    // holds (a null `counts` takes every one).
    using StaticCrossingFilter = bool (*)(const void* context, CollisionTriangle& triangle, const QmPoint3& point);
    bool intersectTriangles(CollisionHit& hit, const std::vector<CollisionTriangle*>& list, int count,
                            CrossingEventList& events, bool testOwned, bool testStatic, StaticCrossingFilter counts,
                            const void* context) const;
    // Nearest box of the geometries flagged for box collision (propagate mode USE_OBBS) under
    // object, each box taken from the geometry's model bounding volume (fitted and given to it
    // when it has none). A hit names object and owner; point and bodyPoint are the hit point.
    bool intersectBoxedGeometry(CollisionHit& hit, QmAVObject* object, CollisionBody* owner,
                                bool insideAllowed) const;

private:
    QmPoint3 _head;
    QmPoint3 _tail;
    QmPoint3 _delta;
    unsigned int _flags = 0;
};

// The axis-aligned box of the geometry's model-space triangles (an empty box at the origin when
// it has none).
void fitModelBox(QmBoxBV& box, QmTriBasedGeom& geometry);

} // namespace Detection
} // namespace VykCollision

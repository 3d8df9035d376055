#pragma once
// The records every segment test fills.

#include "engine/scene/qm_point3.h"

#include <vector>

class QmAVObject;
struct CollisionTriangleOwner;
namespace VykTrack {
class SurfaceType;
}

namespace VykCollision {

class CollisionBody;
namespace Detection {
class LineSeg;
}

// The result of a segment test. fraction 1.1 means no hit; a negative fraction means the
// segment started inside what it hit.
struct CollisionHit {
    float fraction = 1.1f;
    QmPoint3 normal;                    // unit, world
    float planeOffset = 0.0f;           // ft along normal
    QmPoint3 point;                     // world, ft
    QmPoint3 bodyPoint;                 // world, ft
    QmAVObject* hitObject = nullptr;    // scene object of the body hit; null for static geometry
    CollisionBody* hitBody = nullptr;   // null for static geometry
    VykTrack::SurfaceType* surface = nullptr;
};

// One crossing of an owned triangle (a start or timing line) by a probe segment.
struct CrossingEvent {
    const Detection::LineSeg* segment = nullptr;
    float t = 0.0f;
    bool entering = false;
    CollisionTriangleOwner* owner = nullptr;
};
using CrossingEventList = std::vector<CrossingEvent>;

} // namespace VykCollision

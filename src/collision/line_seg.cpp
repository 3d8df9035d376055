/*
 * Tests one directed segment, tail to head, against boxes, tire cylinders, circles and triangle
 * lists. The box methods first bring both ends into the box's own frame, where the box is centred
 * on the origin, then work from outcodes and face crossings there and carry the result back to
 * world. Positions along the segment are fractions t of the head-minus-tail vector, 0 at the tail
 * and 1 at the head, so that stored vector has to follow every change of an end. The triangle test
 * splits its results: static triangles compete for the nearest hit, owned ones become crossing
 * events.
 */
#include "collision/line_seg.h"

#include "collision/collision_local.h"
#include "engine/bounds/qm_box_bv.h"

#include <algorithm>
#include <cmath>

namespace VykCollision::Detection {

namespace {

using Local::component;
using Local::transform;

constexpr float kParallel = 0.0001f;  // |delta component| at or below: face ignored
// Starting value for a nearest-hit search. It lies above 1, so a crossing within the segment beats
// it, and a value still this large at the end means nothing was hit.
constexpr float kNoHit = 1.1f;

struct Extents {
    float e[3];
};

// Takes the half sizes only. The box centre is dropped, so callers must pass matrices whose box
// frame has its origin at that centre, as intersectModelBox builds them.
Extents extentsOf(const QmBoxBV& box) {
    const QmBox& b = box.GetBox();
    return {{b.m_afExtent[0], b.m_afExtent[1], b.m_afExtent[2]}};
}

// Bit 2 * axis is set below the negative face and bit 2 * axis + 1 above the positive one, so bit
// f belongs to face f. A point beyond +y gets 2 << 2 = 8 = 1 << 3, and +y is face 3. A point
// exactly on a face counts as inside. With axes = 2 the z extent is ignored.
int outcode(const QmPoint3& p, const Extents& x, int axes) {
    int code = 0;
    for (int axis = 0; axis < axes; ++axis) {
        const float c = component(p, axis);
        if (c < -x.e[axis])
            code |= 1 << (2 * axis);
        if (c > x.e[axis])
            code |= 2 << (2 * axis);
    }
    return code;
}

// Face f (0..5: -x +x -y +y -z +z): its axis, sign and coordinate.
int faceAxis(int f) { return f / 2; }
float faceSign(int f) { return (f % 2) == 0 ? -1.0f : 1.0f; }

ContactPlane localPlane(int f, const Extents& x) {
    ContactPlane plane;
    const int axis = faceAxis(f);
    const float sign = faceSign(f);
    (axis == 0 ? plane.n.x : (axis == 1 ? plane.n.y : plane.n.z)) = sign;
    // n · p = d on the face, for the negative faces too (their offset is +e, not the
    // coordinate -e, which would name the opposite face).
    plane.d = x.e[axis];
    return plane;
}

// Moving the plane by the translation adds n · translation to its offset. An unrotated box of half
// size 2 at x = 10 gives 2 + 10 = 12 for +x, and 2 - 10 = -8 for -x, which with normal (-1, 0, 0)
// is the plane x = 8.
ContactPlane toWorld(const ContactPlane& local, const VykMath::Matrix4x3& boxToWorld) {
    ContactPlane world;
    world.n = Local::rotate(local.n, boxToWorld);
    world.d = local.d + world.n * QmPoint3(boxToWorld.t[0], boxToWorld.t[1], boxToWorld.t[2]);
    return world;
}

// The crossing of face f by the local segment, when its other coordinates lie strictly inside.
bool crossFace(int f, const QmPoint3& tail, const QmPoint3& delta, const Extents& x, int axes, float& t,
               QmPoint3& point) {
    const int axis = faceAxis(f);
    const float dc = component(delta, axis);
    if (std::fabs(dc) <= kParallel)
        return false;
    // With half size 2, a tail at x = -5 and a head at x = 3, face -x gives t = (-2 + 5) / 8 =
    // 0.375 and face +x gives 7 / 8 = 0.875. Both t and point are written before the bounds test,
    // so they mean nothing when the result is false.
    t = (faceSign(f) * x.e[axis] - component(tail, axis)) / dc;
    point = tail + delta * t;
    for (int other = 0; other < axes; ++other) {
        if (other == axis)
            continue;
        const float c = component(point, other);
        // The comparison is written negated so that a NaN coordinate is rejected too.
        if (!(c > -x.e[other] && c < x.e[other]))
            return false;
    }
    return true;
}

// The face nearest the head among the x and y faces (z faces are never chosen).
int insideFace(const QmPoint3& h, const Extents& x) {
    // Compares fractions of the half sizes, not distances: with half sizes 10 and 2, a head at (8,
    // 1.5) picks +x because 0.8 exceeds 0.75. A tie goes to the y face.
    if (std::fabs(h.y) / x.e[1] >= std::fabs(h.x) / x.e[0])
        return h.y > 0.0f ? 3 : 2;
    return h.x > 0.0f ? 1 : 0;
}

// Finds the first face met from the tail. On false, t and plane are left as they were. A segment
// that starts inside and leaves is also a hit, on the face it leaves through, whatever
// insideAllowed says; that flag matters only when both ends are inside.
bool firstFace(const QmPoint3& tail, const QmPoint3& head, const Extents& x, int axes, float& t, ContactPlane& plane,
               bool insideAllowed, bool xyDistance) {
    const int a = outcode(tail, x, axes);
    const int b = outcode(head, x, axes);
    // Both ends lie beyond the same face, so the segment cannot reach the box.
    if ((a & b) != 0)
        return false;
    if (a == 0 && b == 0) {
        if (!insideAllowed)
            return false;
        const int f = insideFace(head, x);
        plane = localPlane(f, x);
        if (!xyDistance) {
            // No face is crossed, so a negative t, which no real crossing gives, tells the caller
            // that the segment is wholly inside.
            t = -0.1f;
        } else {
            const float c = component(head, faceAxis(f));
            const float e = x.e[faceAxis(f)];
            // Here t is not a fraction but the head's signed distance to the face, zero or
            // negative inside. With half size 5, a head at +3 gives 3 - 5 = -2 and one at -3 gives
            // -(5 - 3) = -2.
            t = faceSign(f) > 0.0f ? c - e : -(e + c);
        }
        return true;
    }
    const QmPoint3 delta = head - tail;
    float best = kNoHit;
    for (int f = 0; f < 2 * axes; ++f) {
        // Only a face with exactly one end beyond it can be crossed within the segment, which
        // keeps t between 0 and 1.
        if (((a ^ b) & (1 << f)) == 0)
            continue;
        float tf = 0.0f;
        QmPoint3 point;
        if (crossFace(f, tail, delta, x, axes, tf, point) && tf < best) {
            best = tf;
            plane = localPlane(f, x);
        }
    }
    if (best >= kNoHit)
        return false;
    t = best;
    return true;
}

} // namespace

LineSeg::LineSeg(const QmPoint3& head, const QmPoint3& tail) : _head(head), _tail(tail), _delta(head - tail) {}

void LineSeg::setHead(const QmPoint3& head) {
    _head = head;
    _delta = _head - _tail;
}

void LineSeg::setTail(const QmPoint3& tail) {
    _tail = tail;
    _delta = _head - _tail;
}

bool LineSeg::intersectBox(const QmBoxBV& box, const VykMath::Matrix4x3& boxToWorld,
                           const VykMath::Matrix4x3& worldToBox, float& t, ContactPlane& plane,
                           bool insideAllowed) const {
    ContactPlane local;
    if (!firstFace(transform(_tail, worldToBox), transform(_head, worldToBox), extentsOf(box), 3, t, local,
                   insideAllowed, false))
        return false;
    plane = toWorld(local, boxToWorld);
    return true;
}

// Treats the box as endless along its own z axis. When both ends are inside and that is allowed, t
// holds a distance instead of a fraction, so callers must check its sign before using it as a
// position.
bool LineSeg::intersectBoxXY(const QmBoxBV& box, const VykMath::Matrix4x3& boxToWorld,
                             const VykMath::Matrix4x3& worldToBox, float& t, ContactPlane& plane,
                             bool insideAllowed) const {
    ContactPlane local;
    if (!firstFace(transform(_tail, worldToBox), transform(_head, worldToBox), extentsOf(box), 2, t, local,
                   insideAllowed, true))
        return false;
    plane = toWorld(local, boxToWorld);
    return true;
}

bool LineSeg::intersectModelBox(const QmBoxBV& box, const VykMath::Matrix4x3& objectToWorld, float& t,
                                ContactPlane& plane, bool insideAllowed) const {
    VykMath::Matrix4x3 boxToWorld = objectToWorld;
    // The box shares the object's axes but not its origin. Placing the frame at the transformed
    // centre makes the half sizes symmetric about zero, which the outcodes rely on.
    boxToWorld.setTranslation(transform(box.GetBox().m_kCenter, objectToWorld));
    VykMath::Matrix4x3 worldToBox = boxToWorld;
    worldToBox.invert();
    return intersectBox(box, boxToWorld, worldToBox, t, plane, insideAllowed);
}

// Returns how many crossings were stored: 0, 1 or 2. A segment wholly inside gives 0. With 1, only
// the entry outputs are written, even if the segment is leaving the box. Faces are returned as
// bits, 1 << f, not as indices.
int LineSeg::getBoxBVHits(const QmBoxBV& box, const VykMath::Matrix4x3& boxToWorld,
                          const VykMath::Matrix4x3& worldToBox, QmPoint3& entryPoint, QmPoint3& exitPoint,
                          int& entryFace, int& exitFace, bool toWorldFrame) const {
    const Extents x = extentsOf(box);
    const QmPoint3 tail = transform(_tail, worldToBox);
    const QmPoint3 head = transform(_head, worldToBox);
    const int a = outcode(tail, x, 3);
    const int b = outcode(head, x, 3);
    if ((a & b) != 0 || (a == 0 && b == 0))
        return 0;
    struct Crossing {
        float t;
        QmPoint3 point;
        int face;
    };
    Crossing found[6];
    int count = 0;
    const QmPoint3 delta = head - tail;
    for (int f = 0; f < 6; ++f) {
        if (((a ^ b) & (1 << f)) == 0)
            continue;
        Crossing c{0.0f, {}, 1 << f};
        if (crossFace(f, tail, delta, x, 3, c.t, c.point))
            found[count++] = c;
    }
    if (count == 0)
        return 0;
    // Rounding at an edge can report the same crossing through two faces: keep the entry and
    // exit of smallest and largest t instead of failing the step.
    Crossing first = found[0];
    Crossing last = found[0];
    if (count >= 2) {
        first = found[0];
        last = found[1];
        if (!(found[0].t < found[1].t))
            std::swap(first, last);  // the second recorded crossing is the entry
        for (int i = 2; i < count; ++i) {
            if (found[i].t < first.t)
                first = found[i];
            if (found[i].t > last.t)
                last = found[i];
        }
    }
    if (toWorldFrame) {
        first.point = transform(first.point, boxToWorld);
        last.point = transform(last.point, boxToWorld);
    }
    entryPoint = first.point;
    entryFace = first.face;
    if (count == 1)
        return 1;
    exitPoint = last.point;
    exitFace = last.face;
    return 2;
}

// Unlike getBoxBVHits, a segment wholly inside counts as touching.
bool LineSeg::touchesBox(const QmBoxBV& box, const VykMath::Matrix4x3& worldToBox) const {
    const Extents x = extentsOf(box);
    const QmPoint3 tail = transform(_tail, worldToBox);
    const QmPoint3 head = transform(_head, worldToBox);
    const int a = outcode(tail, x, 3);
    const int b = outcode(head, x, 3);
    if ((a & b) != 0)
        return false;
    if (a == 0 && b == 0)
        return true;
    const QmPoint3 delta = head - tail;
    for (int f = 0; f < 6; ++f) {
        float t = 0.0f;
        QmPoint3 point;
        if (((a ^ b) & (1 << f)) != 0 && crossFace(f, tail, delta, x, 3, t, point))
            return true;
    }
    return false;
}

// Looks only at z, the cylinder's axis in its own frame: 2 is wholly beyond the +z cap, 3 wholly
// beyond the -z cap, and 4 everything else, even a segment far outside the radius.
int LineSeg::classifyAgainstCylinder(const TireCylinder& cylinder, const VykMath::Matrix4x3& worldToCylinder) const {
    const float tailZ = transform(_tail, worldToCylinder).z;
    const float headZ = transform(_head, worldToCylinder).z;
    if (tailZ > cylinder.halfWidth && headZ > cylinder.halfWidth)
        return 2;
    if (tailZ < -cylinder.halfWidth && headZ < -cylinder.halfWidth)
        return 3;
    return 4;
}

// Returns 4 when the segment passes through both cap discs, 2 for the +z one only, 3 for the -z
// one only, 0 for neither, and 1 when it runs nearly parallel to the caps, where the points are
// not written. With force, a segment beyond a cap still gets the points where its extended line
// meets the cap planes, though the result stays 0.
int LineSeg::intersectCylinderCaps(const TireCylinder& cylinder, const VykMath::Matrix4x3& worldToCylinder,
                                   QmPoint3& topPoint, QmPoint3& bottomPoint, bool& topWithin, bool& bottomWithin,
                                   bool force) const {
    const QmPoint3 tail = transform(_tail, worldToCylinder);
    const QmPoint3 head = transform(_head, worldToCylinder);
    const float d = cylinder.halfWidth;
    const float r = cylinder.radius;
    const bool beyond = (tail.z > d && head.z > d) || (tail.z < -d && head.z < -d);
    topWithin = false;
    bottomWithin = false;
    if (beyond && !force)
        return 0;
    const float dz = head.z - tail.z;
    if (std::fabs(dz) < 1e-5f)
        return 1;
    auto cap = [&](float z, QmPoint3& point, bool& within) {
        const float t = (z - tail.z) / dz;
        point = QmPoint3(tail.x + t * (head.x - tail.x), tail.y + t * (head.y - tail.y), z);
        // The flag covers the segment's length only; the returned value covers the radius. Half
        // width 2 with z going from 5 to -1 gives t = 0.5 at the top, within, and 7 / 6 at the
        // bottom, not within.
        within = t >= 0.0f && t <= 1.0f;
        return point.x * point.x + point.y * point.y <= r * r;
    };
    const bool inTop = cap(d, topPoint, topWithin);
    const bool inBottom = cap(-d, bottomPoint, bottomWithin);
    if (beyond)
        return 0;
    if (inTop && inBottom && topWithin && bottomWithin)
        return 4;
    if (inTop && topWithin)
        return 2;
    if (inBottom && bottomWithin)
        return 3;
    return 0;
}

// The circle is centred on the origin of the frame the segment is given in. True means the endless
// line meets it; count says how many meetings lie on the segment. From (-1, 0) to (1, 0) with
// radius 5 the result is true with count 0, t1 = -2 and t2 = 3.
bool LineSeg::intersectCircleXY(int& count, QmPoint3& point1, QmPoint3& point2, float& t1, float& t2,
                                float radius) const {
    float c1 = 0.0f;
    float c2 = 0.0f;
    if (std::fabs(_delta.x) < 1e-5f) {
        const float s2 = radius * radius - _tail.x * _tail.x;
        if (s2 < 0.0f) {
            count = 0;
            return false;
        }
        const float s = std::sqrt(s2);
        c1 = (s - _tail.y) / _delta.y;
        c2 = (-s - _tail.y) / _delta.y;
    } else {
        const float a = _delta.x * _delta.x + _delta.y * _delta.y;
        const float b = 2.0f * (_delta.x * _tail.x + _delta.y * _tail.y);
        const float c = _tail.x * _tail.x + _tail.y * _tail.y - radius * radius;
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f) {
            count = 0;
            return false;
        }
        const float root = std::sqrt(disc);
        c1 = (-b + root) / (2.0f * a);
        c2 = (-b - root) / (2.0f * a);
    }
    const bool in1 = c1 >= 0.0f && c1 <= 1.0f;
    const bool in2 = c2 >= 0.0f && c2 <= 1.0f;
    count = (in1 ? 1 : 0) + (in2 ? 1 : 0);
    // A single meeting on the segment always goes first, so t1 and point1 can be used without
    // checking which root it was. Otherwise the two are in ascending order.
    if (count == 1) {
        t1 = in1 ? c1 : c2;
        t2 = in1 ? c2 : c1;
    } else {
        t1 = std::min(c1, c2);
        t2 = std::max(c1, c2);
    }
    point1 = QmPoint3(_tail.x + t1 * _delta.x, _tail.y + t1 * _delta.y, 0.0f);
    point2 = QmPoint3(_tail.x + t2 * _delta.x, _tail.y + t2 * _delta.y, 0.0f);
    return true;
}

bool LineSeg::intersectTriangles(CollisionHit& hit, const std::vector<CollisionTriangle*>& list, int count,
                                 CrossingEventList& events, bool testOwned, bool testStatic) const {
    return intersectTriangles(hit, list, count, events, testOwned, testStatic, nullptr, nullptr);
}

// The result speaks for static triangles only: it can be false although events were added. Events
// are appended to what the list already holds. On false, hit.fraction stays at the no-hit value
// and the other fields of hit are not touched.
bool LineSeg::intersectTriangles(CollisionHit& hit, const std::vector<CollisionTriangle*>& list, int count,
                                 CrossingEventList& events, bool testOwned, bool testStatic,
                                 StaticCrossingFilter counts, const void* context) const {
    hit.fraction = kNoHit;
    // Query lists are reused and may hold old entries past count, so count, not the list's size,
    // sets the end. Entries below it must not be null.
    const int n = std::min(count, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i) {
        CollisionTriangle* triangle = list[static_cast<std::size_t>(i)];
        const bool owned = triangle->getOwner() != nullptr;
        if (!(owned ? testOwned : testStatic))
            continue;
        float t = 0.0f;
        QmPoint3 point;
        if (!triangle->segmentHit(*this, t, point))
            continue;
        if (owned) {
            // The third value is true when the segment runs against the triangle's normal,
            // entering from the side the normal points to. The event receives this segment's
            // address.
            events.push_back({this, t, _delta * triangle->getPlane().n < 0.0f, triangle->getOwner()});
        } else if (t <= hit.fraction && (counts == nullptr || counts(context, *triangle, point))) {
            // Equal fractions pass the test above, so the later triangle in the list wins a tie.
            // The filter is asked only about triangles at least as near as the best so far, and
            // one it refuses leaves that best in place.
            hit.fraction = t;
            hit.normal = triangle->getPlane().n;
            hit.planeOffset = triangle->getPlane().d;
            hit.hitObject = nullptr;
            hit.hitBody = nullptr;
            hit.surface = triangle->getSurfaceType();
        }
    }
    if (hit.fraction >= kNoHit)
        return false;
    hit.point = pointAt(hit.fraction);
    return true;
}

} // namespace VykCollision::Detection

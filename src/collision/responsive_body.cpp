/*
 * Carries a moving body through a collision step: it keeps the pose and the motions derived from
 * it, collects nearby bodies and static triangles, tests segments against them and writes the pose
 * to the scene object. beginStep measures the sphere swept since the previous pose, gatherNearby
 * uses it to fill the near lists, and the segment tests read only those lists, so they must run in
 * that order. endStep then makes the current probe point the start of the next step. A second
 * triangle list, filled for a query circle, serves the height probes and spares gatherNearby a
 * grid query when the circle covers the sweep.
 */
#include "collision/responsive_body.h"

#include "collision/collider.h"
#include "collision/collision_local.h"
#include "collision/s2b_collision_analyzer.h"
#include "collision/skeleton_volume.h"

#include <algorithm>
#include <cmath>

namespace VykCollision {

namespace {

constexpr int kTriangleRoom = 150;     // initial room of the near and query triangle lists

// A function-local static is built on first use, so a body constructed during static
// initialisation already finds the registry ready.
std::vector<ActiveRCBody*>& activeRegistry() {
    static std::vector<ActiveRCBody*> registry;
    return registry;
}

// Gives from⁻¹ · to in row-vector order: a world point fixed to the body at pose from is carried
// to its place at pose to. From a translation of x = 10 to one of x = 13, the result shifts points
// by 3. The copy is needed because invert works in place.
VykMath::Matrix4x3 relativeMotion(const VykMath::Matrix4x3& from, const VykMath::Matrix4x3& to) {
    VykMath::Matrix4x3 inverse = from;
    inverse.invert();
    VykMath::Matrix4x3 result;
    inverse.multiply(to, result);
    return result;
}

// A reciprocal of 0.00001 or less marks an immovable mass or axis, which adds nothing and avoids a
// division by zero. A mass reciprocal of 0.01 with speed 10 gives mass 100 and energy 0.5 · 100 ·
// 100 = 5000. No rotation is applied, so w must be given in the axes of the inertia.
float energyOf(float massReciprocal, const QmPoint3& inertiaReciprocal, const QmPoint3& v, const QmPoint3& w) {
    const float mass = massReciprocal > 0.00001f ? 1.0f / massReciprocal : 0.0f;
    float sum = mass * (v * v);
    for (int axis = 0; axis < 3; ++axis) {
        const float r = Local::component(inertiaReciprocal, axis);
        const float wi = Local::component(w, axis);
        if (r > 0.00001f)
            sum += wi * wi / r;
    }
    return 0.5f * sum;
}

} // namespace

ResponsiveCBody::ResponsiveCBody(int kind) : CollisionBody(kind) {
    // reserve sets capacity only; both lists still have size 0, and separate counts say how many
    // entries are valid.
    _nearTriangles.reserve(kTriangleRoom);
    _queryTriangles.reserve(kTriangleRoom);
}

// Colliders are not deleted here, only detached. One that already names another owner keeps it.
ResponsiveCBody::~ResponsiveCBody() {
    for (Collider* collider : _colliders) {
        if (collider->_owner == this)
            collider->_owner = nullptr;
    }
}

// Null both when no analyzer is set and when it is of another type, so callers must check the
// result.
S2BCollisionAnalyzer* ResponsiveCBody::s2bAnalyzer() const { return dynamic_cast<S2BCollisionAnalyzer*>(_analyzer); }

// Ids 17, 18, 19 and 24 can be read through getProperty but are not written here; setting them
// goes to the base class. The integer mode is truncated from the float, so 2.9 becomes 2.
void ResponsiveCBody::setProperty(int id, float value) {
    switch (id) {
    case 12: _velocityMode = static_cast<int>(value); break;
    case 13: _massReciprocal = value; break;
    case 22: _spinLimitRollPitch = value; break;
    case 23: _spinLimitYaw = value; break;
    default: CollisionBody::setProperty(id, value); break;
    }
}

float ResponsiveCBody::getProperty(int id) const {
    switch (id) {
    case 12: return static_cast<float>(_velocityMode);
    case 13: return _massReciprocal;
    case 17: return static_cast<float>(_passState);
    case 18: return static_cast<float>(_contactState);
    case 19: return _probeLanded ? 1.0f : 0.0f;
    case 24: return _pushedOut ? 1.0f : 0.0f;
    default: return CollisionBody::getProperty(id);
    }
}

void ResponsiveCBody::setVector(int id, const QmPoint3& value) {
    if (id == 14) {
        _moIReciprocal = value;
    } else if (id == 16) {
        _probeOffset = value;
        // The length is kept so that probePoint can skip the transform for a zero offset; the two
        // must change together.
        _probeOffsetLength = value.Length();
    } else {
        CollisionBody::setVector(id, value);
    }
}

void ResponsiveCBody::getVector(int id, QmPoint3& out) const {
    if (id == 14)
        out = _moIReciprocal;
    else if (id == 16)
        out = _probeOffset;
    else
        CollisionBody::getVector(id, out);
}

QmPoint3 ResponsiveCBody::probePoint() const {
    return _probeOffsetLength != 0.0f ? Local::transform(_probeOffset, _pose) : _pose.getTranslation();
}

// Id 3 is the pose, and what depends on it is refreshed here in one go. The scene object is not
// moved; publishPose does that.
void ResponsiveCBody::setTransform(int id, const VykMath::Matrix4x3& value) {
    if (id != 3) {
        CollisionBody::setTransform(id, value);
        return;
    }
    _pose = value;
    _invRotation.assign(value);
    // The transpose equals the inverse only while the pose's rotation is orthonormal, without
    // scale.
    _invRotation.transpose();
    // Only the head moves. The tail stays at the step's start, so the probe spans the whole path
    // since then.
    _probe.setHead(probePoint());
    _stepMotion = relativeMotion(_prevPose, _pose);
    if (_isHit != 0 && _updatedAfterHit)
        _hitMotion = relativeMotion(_hitPose, _pose);
    updateBoxPose();
}

void ResponsiveCBody::placeColliders(const VykMath::Matrix4x3& pose) {
    for (Collider* collider : _colliders) {
        if (collider->_isector != nullptr)
            collider->_isector->setTransform(pose);
    }
}

void ResponsiveCBody::resetHistory() {
    // With tail and head equal, the probe has no length, so a body set down elsewhere does not
    // sweep the distance from its old place.
    _probe.setTail(_probe.getHead());
    // The volumes must stand at the current pose before the colliders record their points, or the
    // history would start from the old placement.
    placeColliders(_pose);
    for (Collider* collider : _colliders)
        collider->recordCurrentPoints();
    _passState = 0;
    CollisionBody::resetHistory();
}

void ResponsiveCBody::setCallback(int index, ContactCallback function, void* context) {
    // Slots 1 to 8 are valid and others are ignored. Passing a null function clears a slot.
    if (index < 1 || index > 8)
        return;
    _callbacks[index] = function;
    _callbackContexts[index] = context;
}

void ResponsiveCBody::callBodyCallback(int index, void* argument) {
    if (_callbacks[index] != nullptr)
        _callbacks[index](argument, _callbackContexts[index]);
}

// An empty slot returns 0, which the caller cannot tell from a callback that returned 0. The index
// is not checked here.
int ResponsiveCBody::callBodyCallbackResult(int index, void* argument) {
    return _callbacks[index] != nullptr ? _callbacks[index](argument, _callbackContexts[index]) : 0;
}

void ResponsiveCBody::beginStep() {
    // The larger of the last and current radius covers both ends of the step. If the radius
    // shrinks from 3 to 2 over a move of 10, the sweep radius is 3 and the swept sphere about the
    // midpoint has radius 5 + 3 = 8. _lastRadius may be overwritten only after this.
    _sweepRadius = std::max(_lastRadius, _radius);
    _lastRadius = _radius;
    const QmPoint3 previous = _prevPose.getTranslation();
    const QmPoint3 current = _pose.getTranslation();
    const QmPoint3 d = current - previous;
    _sweptCentre = (previous + current) * 0.5f;
    _sweptRadius = d.Length() * 0.5f + _sweepRadius;
    setSweep(d, _sweepRadius);
}

void ResponsiveCBody::endStep() {
    _passState = 0;
    CollisionBody::endStep();
    placeColliders(_pose);
    // The next step's path starts where this one ended.
    _probe.setTail(_probe.getHead());
    _pendingCount = 0;
}

// Refills both near lists and returns whether either holds anything. Entries past the counts are
// leftovers from earlier calls and must not be read.
bool ResponsiveCBody::gatherNearby(float dt) {
    _nearTriangleCount = 0;
    _neighbourCount = 0;
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    if (analyzer != nullptr)
        analyzer->collisionGroup().findBodyCandidates(this, _sceneObject, _sweepSphere, dt, _neighbourObjects,
                                                     _neighbourBodies, kMaxNeighbours, _neighbourCount);
    const float dx = _sweptCentre.x - _queryX;
    const float dy = _sweptCentre.y - _queryY;
    // True when the swept sphere, seen in x-y, lies wholly inside the query circle, so the
    // triangles already fetched are enough. With query radius 50 and swept radius 8, a centre
    // distance of 40 passes (40 <= 42), while 45 goes to the grid.
    if (std::sqrt(dx * dx + dy * dy) <= _queryRadius - _sweptRadius) {
        for (int i = 0; i < _queryTriangleCount; ++i) {
            CollisionTriangle* triangle = _queryTriangles[static_cast<std::size_t>(i)];
            if (!Detection::sphereTouchesTriangle(_sweptCentre, _sweptRadius, *triangle))
                continue;
            // Old slots are overwritten before the vector grows, so it keeps its size from step to
            // step and seldom allocates.
            if (_nearTriangleCount < static_cast<int>(_nearTriangles.size()))
                _nearTriangles[static_cast<std::size_t>(_nearTriangleCount)] = triangle;
            else
                _nearTriangles.push_back(triangle);
            ++_nearTriangleCount;
        }
    } else if (analyzer != nullptr && analyzer->getGrid() != nullptr) {
        const QmPoint3 velocity = _sceneObject != nullptr ? _sceneObject->GetVelocity() : _sweepVelocity;
        analyzer->getGrid()->querySweptSphere(_sweepSphere, velocity, dt, _nearTriangles, _nearTriangleCount);
    }
    return _neighbourCount > 0 || _nearTriangleCount > 0;
}

// Looks for a neighbour struck before hit.fraction, which the caller must have set, and overwrites
// hit only when one is found.
bool ResponsiveCBody::intersectNeighbours(const Detection::LineSeg& segment, CollisionHit& hit, bool relative,
                                          bool allowInside) {
    bool found = false;
    for (int i = 0; i < _neighbourCount; ++i) {
        CollisionBody* other = _neighbourBodies[i];
        if (_neighbourObjects[i] == nullptr || other == nullptr || other == this)
            continue;
        Detection::LineSeg tested = segment;
        if (relative) {
            // The start carried through the neighbour's motion: the test is against it at rest.
            VykMath::Matrix4x3 motion;
            other->getTransform(8, motion);
            // After a hit, the motion since the hit pose replaces the one from transform 8. The
            // cast relies on kinds of 2 and above being ResponsiveCBody.
            if (other->getKind() >= 2 && static_cast<ResponsiveCBody*>(other)->isHit() != 0)
                motion = static_cast<ResponsiveCBody*>(other)->hitMotion();
            tested.setTail(Local::transform(segment.getTail(), motion));
        }
        // No length is left when the neighbour's motion matches the segment's, so there is no
        // relative path to test.
        if (tested.getDelta().SqrLength() == 0.0f)
            continue;
        CollisionHit candidate;
        const bool sidesOnly = allowInside && (_slopeFlags & 2) != 0;
        if (!other->intersectSegment(candidate, tested, sidesOnly, relative && allowInside))
            continue;
        if (!(candidate.fraction < hit.fraction))
            continue;
        // Only the relative test with allowInside may accept a fraction of zero or less, which is
        // how a start inside a box is reported.
        if (!(relative && allowInside) && !(candidate.fraction > 0.0f))
            continue;
        // The point is taken on the caller's segment, not the shifted one. For a segment from x =
        // 0 to 10 and a neighbour motion of +3, the test runs from 3 to 10; a fraction of 0.5 is
        // 6.5 there but is reported as 5.
        candidate.point = segment.pointAt(candidate.fraction);
        hit = candidate;
        found = true;
    }
    return found;
}

bool ResponsiveCBody::intersectStaticSegment(const Detection::LineSeg& segment, CollisionHit& hit, bool testOwned,
                                             bool testStatic) {
    CollisionHit scratch;
    const std::size_t before = _crossings.size();
    // newCrossing counts entries separately from the vector's size, so stale ones may follow the
    // live ones. They are cut off here because the size becomes the new count after the test.
    _crossings.resize(static_cast<std::size_t>(_crossingCount));
    // A probe point that stands inside the concrete (a corner left a little behind a wall's face)
    // and leaves it through another face, the end of the wall where its stretch stops or meets
    // the next block, is not striking that face: seen from the body, the face lies behind the
    // wall's own. Counted, the end face stopped a body sliding along the wall at 200 mph to 60 mph
    // in one step, as a head-on strike.
    const auto counts = [](const void* body, CollisionTriangle& triangle, const QmPoint3& point) {
        // The lambda captures nothing, as the filter is a plain function pointer; the body arrives
        // through the context argument instead.
        return !static_cast<const ResponsiveCBody*>(body)->hiddenBehindUprightFace(triangle, point);
    };
    const bool found = segment.intersectTriangles(scratch, _nearTriangles, _nearTriangleCount, _crossings, testOwned,
                                                  testStatic, counts, this);
    (void)before;
    _crossingCount = static_cast<int>(_crossings.size());
    // The crossings collected above stay counted even when this returns false. A static hit must
    // be strictly nearer than the one already in hit.
    if (!found || !(scratch.fraction > 0.0f) || !(scratch.fraction < hit.fraction))
        return false;
    meetAlongTheWallsLine(segment, scratch);
    hit = scratch;
    return true;
}

// Finds the nearest strike among neighbours and static triangles. A neighbour at 0.4 narrows
// hit.fraction, so a triangle at 0.7 is then refused. Both tests are run before the || because the
// second also collects crossings of owned triangles.
bool ResponsiveCBody::probe(const Detection::LineSeg& segment, CollisionHit& hit, bool relative, bool testOwned,
                            bool allowInside) {
    // The comparisons are strict, so a strike exactly at the head, t = 1, does not count.
    hit.fraction = 1.0f;
    const bool neighbour = intersectNeighbours(segment, hit, relative, allowInside);
    const bool fixed = intersectStaticSegment(segment, hit, testOwned, true);
    return neighbour || fixed;
}

// Turns a contact that is too steep to stand on into an upright wall by removing the normal's part
// along _slopeUp. With up (0, 0, 1), normal (0.8, 0, 0.6) and a lower limit of 0.7, c is 0.6 and
// the normal becomes (1, 0, 0). Returns 1 when the normal was changed.
int ResponsiveCBody::limitSlope(CollisionHit& hit) const {
    if ((_slopeFlags & 2) == 0)
        return 0;
    const float c = hit.normal * _slopeUp;
    const float limit = _slopeUp.z > hit.normal.z ? _slopeLimitBelow : _slopeLimitAbove;
    // At c near -1 the normal points straight against up and has almost no sideways part to
    // normalise, so it is left alone.
    if (!(c > -0.999f && c < limit))
        return 0;
    QmPoint3 flat = hit.normal - _slopeUp * c;
    const float length = flat.Length();
    if (length > 0.0f)
        flat = flat / length;
    hit.normal = flat;
    return 1;
}

void ResponsiveCBody::addCollider(Collider* collider) {
    if (collider == nullptr || std::find(_colliders.begin(), _colliders.end(), collider) != _colliders.end())
        return;
    _colliders.push_back(collider);
    // The former owner drops the collider first, which keeps it in one body's list at a time.
    if (collider->_owner != nullptr && collider->_owner != this)
        collider->_owner->removeCollider(collider);
    collider->_owner = this;
    if (collider->_isector != nullptr)
        collider->_isector->setOwner(_sceneObject);
}

// Removes the list entry only; the collider's _owner is left as it was, and addCollider overwrites
// it itself.
void ResponsiveCBody::removeCollider(Collider* collider) {
    auto found = std::find(_colliders.begin(), _colliders.end(), collider);
    if (collider != nullptr && found != _colliders.end())
        _colliders.erase(found);
}

void ResponsiveCBody::getContact(int i, int& colliderPoint, CollisionHit& hit) const {
    // An index out of range leaves both outputs untouched.
    if (i < 0 || i >= _numContacts)
        return;
    colliderPoint = _contactPoint[i];
    hit = _contactHit[i];
}

void ResponsiveCBody::setSlopeLimit(const QmPoint3& up, float limitBelow, float limitAbove, int flags) {
    _slopeFlags = flags;
    // Zero flags turn limitSlope off but keep the stored limits, which intersectStatic still
    // passes on.
    if (flags == 0)
        return;
    _slopeUp = up;
    _slopeLimitBelow = limitBelow;
    _slopeLimitAbove = limitAbove;
}

void ResponsiveCBody::setQueryCircle(float x, float y, float r) {
    _queryX = x;
    _queryY = y;
    _queryRadius = r;
    _queryRadiusSq = r * r;
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    // A body without its own analyzer borrows the first live one.
    if (analyzer == nullptr && S2BCollisionAnalyzer::liveCount() > 0)
        analyzer = S2BCollisionAnalyzer::analyzerAt(0);
    if (analyzer != nullptr)
        analyzer->queryGrid(x, y, r, _queryTriangles, _queryTriangleCount);
}

bool ResponsiveCBody::intersectStatic(float& height, VykMath::Plane3& plane, VykTrack::SurfaceType*& surface,
                                      const QmPoint3& point, const QmPoint3& centre, const QmPoint3* reference,
                                      int mode) {
    const float dx = point.x - _queryX;
    const float dy = point.y - _queryY;
    const float d2 = dx * dx + dy * dy;
    // A point outside the circle widens it about the same centre, just far enough to reach the
    // point, and fetches the triangles again. With radius 50 and a point 60 away, the radius
    // becomes 60. It does not shrink until setQueryCircle is called.
    if (d2 > _queryRadiusSq) {
        _queryRadiusSq = d2;
        _queryRadius = std::sqrt(d2);
        S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
        if (analyzer == nullptr && S2BCollisionAnalyzer::liveCount() > 0)
            analyzer = S2BCollisionAnalyzer::analyzerAt(0);
        if (analyzer != nullptr)
            analyzer->queryGrid(_queryX, _queryY, _queryRadius, _queryTriangles, _queryTriangleCount);
    }
    return Detection::probeTriangleHeights(height, plane, surface, point, mode, _queryTriangles, _queryTriangleCount,
                                           reference, _slopeLimitBelow, _slopeLimitAbove, centre);
}

bool ResponsiveCBody::probeGround(const QmPoint3& origin, const QmPoint3& previousOrigin, const QmPoint3& direction,
                                  bool upsideDown, VykMath::Plane3& plane, VykTrack::SurfaceType*& surface) {
    // For an upside-down body, a downward direction is flipped, so (0, 0, -1) is compared as (0,
    // 0, 1).
    const QmPoint3 reference = upsideDown && direction.z < 0.0f ? -direction : direction;
    float height = 0.0f;
    VykMath::Plane3 found;
    VykTrack::SurfaceType* kind = nullptr;
    if (!intersectStatic(height, found, kind, origin, previousOrigin, &reference, 0))
        return false;
    // The outputs are written only on success, so the caller's earlier plane and surface survive a
    // miss.
    plane = found;
    surface = kind;
    return true;
}

void ResponsiveCBody::publishPose() {
    _probe.setHead(probePoint());
    _stepMotion = relativeMotion(_prevPose, _pose);
    if (_isHit != 0 && _updatedAfterHit)
        _hitMotion = relativeMotion(_hitPose, _pose);
    updateBoxPose();
    // The body's own motions and box are already up to date here, so a body without a scene object
    // still collides properly.
    if (_sceneObject == nullptr)
        return;
    VykMath::Matrix4x3 m;
    if (_hasObjectTransform) {
        // Row vectors apply the left factor first: the object's own transform, then the pose. The
        // other branch only shifts the pose by the offset turned into world axes.
        _objectTransform.multiply(_pose, m);
    } else {
        m = _pose;
        m.setTranslation(_pose.getTranslation() + Local::rotate(_objectOffset, _pose));
    }
    QmMatrix3x3 rotation;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            rotation.SetEntry(i, j, m.m[j][i]);
    }
    _sceneObject->SetRotate(rotation);
    _sceneObject->SetTranslate(m.getTranslation());
}

// Reuses a slot past the count, reset to defaults, before growing the list. The returned reference
// holds only until the list next grows.
CrossingEvent& ResponsiveCBody::newCrossing() {
    if (_crossingCount < static_cast<int>(_crossings.size()))
        _crossings[static_cast<std::size_t>(_crossingCount)] = CrossingEvent();
    else
        _crossings.emplace_back();
    return _crossings[static_cast<std::size_t>(_crossingCount++)];
}

// Both results are added to, not set, so the caller must initialise them. current takes the body's
// stored velocities, other the given ones.
void ResponsiveCBody::kineticEnergy(float& current, float& other, const QmPoint3& v, const QmPoint3& w) const {
    current += energyOf(_massReciprocal, _moIReciprocal, _bVel, _bRVel);
    other += energyOf(_massReciprocal, _moIReciprocal, v, w);
}

void ResponsiveCBody::velocityEnergy(float& sum, const QmPoint3& v, const QmPoint3& w) const {
    sum += energyOf(_massReciprocal, _moIReciprocal, v, w);
}

// Compares bounding spheres with the bodies of kinds 1 to 3. If the other's property 1 is 3 and
// _radius is 2, the reach is 5, and a distance of exactly 5 counts as blocked. Without an analyzer
// there is nothing to compare, so the position is free.
bool ResponsiveCBody::isPositionFree(const QmPoint3& point) const {
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    if (analyzer == nullptr)
        return true;
    for (int kind = 1; kind <= 3; ++kind) {
        for (int i = 0; i < analyzer->bodyCount(kind); ++i) {
            CollisionBody* other = analyzer->bodyAt(kind, i);
            if (other == this)
                continue;
            QmPoint3 position;
            other->getVector(3, position);
            const float reach = other->getProperty(1) + _radius;
            if (reach * reach > (position - point).SqrLength())
                return false;
        }
    }
    return true;
}

// Tries a pose without moving the colliders: each key segment is carried to the pose in a copy and
// tested against the other bodies' boxes. Static triangles are not looked at.
bool ResponsiveCBody::collidersClearOf(const VykMath::Matrix4x3& pose) const {
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    if (analyzer == nullptr)
        return true;
    for (const Collider* collider : _colliders) {
        const Detection::SkeletonVolume* volume = collider->volume();
        if (volume == nullptr)
            continue;
        for (int s = 0; s < volume->segmentCount(); ++s) {
            const Detection::LineSeg* key = volume->getSegmentKey(s);
            // Segments with flag bit 0x1 set take no part in this test.
            if ((key->getFlags() & 0x1u) != 0)
                continue;
            const Detection::LineSeg moved(Local::transform(key->getHead(), pose), Local::transform(key->getTail(), pose));
            for (int kind = 1; kind <= 3; ++kind) {
                for (int i = 0; i < analyzer->bodyCount(kind); ++i) {
                    CollisionBody* other = analyzer->bodyAt(kind, i);
                    if (other != this && other->segmentHitsBox(moved))
                        return false;
                }
            }
        }
    }
    return true;
}

ActiveRCBody::ActiveRCBody() : ResponsiveCBody(2) {
    _registryIndex = Local::enterRegistry(activeRegistry(), this);
}

ActiveRCBody::~ActiveRCBody() {
    setAnalyzer(nullptr);
    // The lambda lowers the stored index of a body it is handed, so indices keep matching
    // positions. If entry 1 of 0 to 3 leaves, 2 and 3 become 1 and 2.
    Local::leaveRegistry(activeRegistry(), _registryIndex, [](ActiveRCBody& later) { --later._registryIndex; });
}

int ActiveRCBody::liveCount() { return static_cast<int>(activeRegistry().size()); }

void ActiveRCBody::endResolution() {
    _passState = 0;
    // Callback 2 runs only if the body has not advanced. It receives an ActiveRCBody pointer as
    // void*, so it must cast back to that type.
    if (!_advanced)
        callBodyCallback(2, this);
}

} // namespace VykCollision

/*
 * Keeps world-space copies of a moving body's probe segments and answers three stateless contact
 * questions. A volume enters a shared registry when built and leaves it when destroyed. Keys added
 * to it get a blank copy, which Isector::update() then fills by carrying the key's ends through
 * the current transform. A segment added after the last update therefore has no world position
 * until the next one.
 */
#include "collision/skeleton_volume.h"

#include "collision/collision_local.h"
#include "engine/bounds/qm_distance.h"

#include <algorithm>
#include <cmath>

namespace VykCollision::Detection {

namespace {


std::vector<SkeletonVolume*>& volumeRegistry() {
    static std::vector<SkeletonVolume*> registry;
    return registry;
}

} // namespace

SkeletonVolume::SkeletonVolume() : Volume(kSkeleton) {
    _registryIndex = Local::enterRegistry(volumeRegistry(), this);
}

SkeletonVolume::~SkeletonVolume() {
    // The callback lowers a later volume's index by one to close the gap, so an index kept across
    // another volume's destruction may name a different volume.
    Local::leaveRegistry(volumeRegistry(), _registryIndex, [](SkeletonVolume& later) { --later._registryIndex; });
}

// There is no range check: index must lie between 0 and liveCount() - 1.
SkeletonVolume* SkeletonVolume::get(int index) { return volumeRegistry()[static_cast<std::size_t>(index)]; }

int SkeletonVolume::liveCount() { return static_cast<int>(volumeRegistry().size()); }

bool SkeletonVolume::addSegment(const LineSeg* key) {
    if (key == nullptr || static_cast<int>(_aSegments.size()) >= kMaxSegments)
        return false;
    for (const SkeletonSegment& segment : _aSegments) {
        if (segment._key == key)
            return false;
    }
    _aSegments.push_back(SkeletonSegment{key, LineSeg()});
    // Results only ever grow: after three adds, one removal and one more add there are still three
    // records.
    while (_aSegmentResults.size() < _aSegments.size())
        _aSegmentResults.emplace_back();
    return true;
}

void SkeletonVolume::removeSegment(const LineSeg* key) {
    auto found = std::find_if(_aSegments.begin(), _aSegments.end(),
                              [key](const SkeletonSegment& segment) { return segment._key == key; });
    // Later segments move down one index, while the result records stay where they are.
    if (found != _aSegments.end())
        _aSegments.erase(found);
}

const LineSeg* SkeletonVolume::getSegmentKey(int index) const {
    return index >= 0 && index < segmentCount() ? _aSegments[static_cast<std::size_t>(index)]._key : nullptr;
}

// The pointer leads into the vector, so adding or removing a segment can invalidate it.
LineSeg* SkeletonVolume::getSegment(int index) {
    return index >= 0 && index < segmentCount() ? &_aSegments[static_cast<std::size_t>(index)]._seg : nullptr;
}

const LineSeg* SkeletonVolume::getSegment(int index) const {
    return index >= 0 && index < segmentCount() ? &_aSegments[static_cast<std::size_t>(index)]._seg : nullptr;
}

void Isector::setVolume(SkeletonVolume* volume) {
    _volume = volume;
    update();
}

void Isector::setTransform(const VykMath::Matrix4x3& transform) {
    _transform = transform;
    update();
}

void Isector::update() {
    if (_volume == nullptr || _volume->getKind() != Volume::kSkeleton)
        return;
    for (SkeletonSegment& segment : _volume->_aSegments) {
        segment._seg.setHead(Local::transform(segment._key->getHead(), _transform));
        segment._seg.setTail(Local::transform(segment._key->getTail(), _transform));
    }
}

bool orientContactPlane(CollisionHit& hit, const QmPoint3& referencePoint) {
    const QmPoint3 p = hit.hitObject != nullptr ? hit.bodyPoint : hit.point;
    const QmPoint3 v = p - referencePoint;
    // A positive product means the normal points away from the reference. With the reference at
    // (0,0,1), the contact at the origin and normal (0,0,-1), v is (0,0,-1) and the product 1, so
    // the plane is turned. Too short a v gives no direction, and the negated test also refuses
    // NaN.
    if (v.Length() < kMinLength || !(v * hit.normal > 0.0f))
        return false;
    hit.normal = -hit.normal;
    // Negating normal and offset together keeps the same plane and swaps only its sides.
    hit.planeOffset = -hit.planeOffset;
    return true;
}

bool probeTriangleHeights(float& best, VykMath::Plane3& plane, VykTrack::SurfaceType*& surface,
                          const QmPoint3& point, int mode, const std::vector<CollisionTriangle*>& list, int count,
                          const QmPoint3* reference, float limitAbove, float limitBelow, const QmPoint3& centre) {
    // The start value loses to real heights. It stays in best when nothing is found, with plane
    // and surface untouched, so callers must check the result.
    best = mode == 0 ? -kUnsetHigh : kUnsetHigh;
    bool found = false;
    const int n = std::min(count, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i) {
        CollisionTriangle* triangle = list[static_cast<std::size_t>(i)];
        float u = 0.0f, v = 0.0f, w = 0.0f;
        if (!triangle->barycentricXY(point, u, v, w))
            continue;
        // Weights 0.5, 0.25, 0.25 on heights 1, 2, 4 give 2.
        const float h = u * triangle->vertex(0).z + v * triangle->vertex(1).z + w * triangle->vertex(2).z;
        if (!Local::acceptHeight(mode, h, point.z, best))
            continue;
        VykMath::Plane3 candidate = triangle->getPlane();
        if (reference != nullptr) {
            const QmPoint3 offset = QmPoint3(point.x, point.y, h) - centre;
            if (offset.Length() >= kMinLength && offset * candidate.n > 0.0f) {
                candidate.n = -candidate.n;
                candidate.d = -candidate.d;
            }
            const float c = candidate.n * *reference;
            const bool accepted = reference->z > candidate.n.z ? c > limitAbove : c > limitBelow;
            if (!accepted)
                continue;
        }
        // Stored only after the slope test, so a refused triangle cannot hide an acceptable one
        // further away.
        best = h;
        plane = candidate;
        surface = triangle->getSurfaceType();
        found = true;
    }
    return found;
}

bool sphereTouchesTriangle(const QmPoint3& centre, float radius, const CollisionTriangle& triangle) {
    const QmTriangle shape = QmTriangle::FromCorners(triangle.vertex(0), triangle.vertex(1), triangle.vertex(2));
    float s = 0.0f, t = 0.0f;
    // The distance is compared as a square: radius 2 accepts values up to 4, exact contact
    // included.
    return QmPointTriangleDistance(centre, shape, &s, &t) <= radius * radius;
}

} // namespace VykCollision::Detection

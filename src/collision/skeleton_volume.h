#pragma once
// The probe segments of one simulated body and the transform that carries them into the world.
// The vehicle model adds model-space LineSegs it owns (the keys); the skeleton volume keeps a
// world-space copy and a result record for each, and the intersector recomputes the copies
// whenever the body's transform or the volume changes. The body creates the intersector, the
// volume and its collider together and deletes all three; the keys must outlive their segments.
//
// Also here: three small tests used by the responsive bodies (contact plane orientation, the
// height probe of a point over candidate triangles, sphere against triangle).

#include "collision/collision_hit.h"
#include "collision/line_seg.h"
#include "core/math/plane3.h"

#include <vector>

class QmAVObject;
class QmSphereBV;

namespace VykCollision::Detection {

class Volume {
public:
    static constexpr int kPlain = 0;
    static constexpr int kSkeleton = 1;

    explicit Volume(int kind) : _kind(kind) {}
    virtual ~Volume() = default;
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    int getKind() const { return _kind; }
    int getRegistryIndex() const { return _registryIndex; }

protected:
    int _registryIndex = 0;
    int _kind;
};

struct SkeletonSegment {
    const LineSeg* _key = nullptr;  // the caller's model-space segment, not owned
    LineSeg _seg;                   // world-space copy
};

struct SegmentResult {
    int index = 0;
    CollisionHit hit;
    // A new record is all zero (fraction included).
    SegmentResult() { hit.fraction = 0.0f; }
};

class SkeletonVolume : public Volume {
public:
    // Probe segments of one volume: the collider's point table holds as many.
    static constexpr int kMaxSegments = 20;

    SkeletonVolume();
    ~SkeletonVolume() override;

    static SkeletonVolume* get(int index);
    static int liveCount();

    // Adds a probe segment for the key. A null key, one already present, or one beyond
    // kMaxSegments is refused (false).
    bool addSegment(const LineSeg* key);
    // Removes the first segment of the key; the result records keep their count.
    void removeSegment(const LineSeg* key);
    const LineSeg* getSegmentKey(int index) const;
    LineSeg* getSegment(int index);
    const LineSeg* getSegment(int index) const;
    int segmentCount() const { return static_cast<int>(_aSegments.size()); }

    int _resultCount = 0;  // valid result records, set by the collider
    std::vector<SegmentResult> _aSegmentResults;
    std::vector<SkeletonSegment> _aSegments;
};

class Isector {
public:
    Isector() = default;
    virtual ~Isector() = default;
    Isector(const Isector&) = delete;
    Isector& operator=(const Isector&) = delete;

    void setVolume(SkeletonVolume* volume);
    void setTransform(const VykMath::Matrix4x3& transform);
    // Recomputes the world-space copies (only for a skeleton volume).
    void update();

    SkeletonVolume* getVolume() const { return _volume; }
    const VykMath::Matrix4x3& getTransform() const { return _transform; }
    QmAVObject* getOwner() const { return _owner; }
    void setOwner(QmAVObject* owner) { _owner = owner; }

private:
    QmAVObject* _owner = nullptr;   // the scene object of the body whose collider uses this
    SkeletonVolume* _volume = nullptr;
    VykMath::Matrix4x3 _transform;  // row-vector form p x R + T
};

// Turns the hit's plane to face the reference point (its bodyPoint when it hit a body, else its
// point); true when the plane was negated.
bool orientContactPlane(CollisionHit& hit, const QmPoint3& referencePoint);

// Height probe of a point against the first count triangles: mode 0 the highest at or below the
// point, 1 the lowest at or above, 2 the nearest. With a reference direction, a triangle is
// accepted only when its normal (turned so that it does not face away from centre) meets the
// reference within the slope limits: limitAbove when the reference's z is above the normal's,
// limitBelow otherwise.
bool probeTriangleHeights(float& best, VykMath::Plane3& plane, VykTrack::SurfaceType*& surface,
                          const QmPoint3& point, int mode, const std::vector<CollisionTriangle*>& list, int count,
                          const QmPoint3* reference, float limitAbove, float limitBelow, const QmPoint3& centre);

bool sphereTouchesTriangle(const QmPoint3& centre, float radius, const CollisionTriangle& triangle);

} // namespace VykCollision::Detection

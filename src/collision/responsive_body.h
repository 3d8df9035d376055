#pragma once
// The collision body the analyzer may push: it carries mass and inertia, receives impulses,
// collects contact candidates from its colliders (the probe points of a car), keeps the static
// triangles and the bodies near it, and reports to its motion through callbacks 1 to 8
// (contact_record.h). ActiveRCBody (kind 2) is the class the vehicle motions create.
//
// Responsive property ids on top of the base's: 12 velocity mode (float, truncated), 13 mass
// reciprocal (1/slug), 14 inertia reciprocals (vector, body axes), 16 probe offset (vector,
// body axes), 17 pass state (get), 18 contact state (get), 19 probe landed (get), 22 and 23
// spin-change limits about roll/pitch and yaw (rad/s, default 5), 24 (get) 1 when this step's
// settle changed the body's velocity where it and another body met (pushOutOf), or the pass set
// it apart from another body it stood inside (setCornersOutOfNeighbours).
//
// One simulation step: beginStep, beginPass, zero or more cycles (at most one impact), then
// endResolution, a settle, endStep. The analyzer drives it (s2b_collision_analyzer.h).

#include "collision/collision_body.h"
#include "collision/collision_triangle.h"
#include "collision/contact_placement.h"
#include "collision/contact_record.h"
#include "collision/line_seg.h"

#include <memory>
#include <vector>

namespace VykCollision {

class Collider;
class S2BCollisionAnalyzer;

class ResponsiveCBody : public CollisionBody {
public:
    static constexpr int kMaxNeighbours = 200;
    static constexpr int kMaxContacts = 3;
    static constexpr float kSpinLimit = 5.0f;  // rad/s, default spin-change limits

    explicit ResponsiveCBody(int kind);
    ~ResponsiveCBody() override;

    void setProperty(int id, float value) override;
    float getProperty(int id) const override;
    void setVector(int id, const QmPoint3& value) override;
    void getVector(int id, QmPoint3& out) const override;
    void setTransform(int id, const VykMath::Matrix4x3& value) override;
    void resetHistory() override;
    using CollisionBody::setCallback;
    // Callbacks 1 to 8; index 0 is the base's (CollisionBody::setCallback).
    void setCallback(int index, ContactCallback function, void* context);
    void beginStep() override;
    void endStep() override;

    virtual bool gatherNearby(float dt);
    virtual void collectColliderHits(Collider* collider);
    // The steep static edges that enter the outline the probe points span (a face narrower than
    // their spacing), as candidates.
    void collectOutlineEdgeHits();
    virtual bool intersectStaticSegment(const Detection::LineSeg& segment, CollisionHit& hit, bool testOwned,
                                        bool testStatic);
    virtual void endResolution() {}
    virtual void settleAfterHit();

    void addCollider(Collider* collider);
    void removeCollider(Collider* collider);
    int getNumContacts() const { return _numContacts; }
    void getContact(int i, int& colliderPoint, CollisionHit& hit) const;
    void setSlopeLimit(const QmPoint3& up, float limitBelow, float limitAbove, int flags);
    void setQueryCircle(float x, float y, float r);
    bool intersectStatic(float& height, VykMath::Plane3& plane, VykTrack::SurfaceType*& surface,
                         const QmPoint3& point, const QmPoint3& centre, const QmPoint3* reference, int mode);
    // The ground under a wheel: the highest static triangle at or below origin (world, ft) whose
    // normal, turned to face previousOrigin, meets direction (the wheel's last ground normal)
    // within the slope limits. Upside down, a direction pointing down is turned up first: the
    // ground below an overturned car still faces up. Answers whether ground was found; then
    // plane holds it (unit normal, n·p = d, world axes) and surface the kind of the triangle hit
    // (null when untagged). Never throws.
    bool probeGround(const QmPoint3& origin, const QmPoint3& previousOrigin, const QmPoint3& direction,
                     bool upsideDown, VykMath::Plane3& plane, VykTrack::SurfaceType*& surface);
    void publishPose();
    CrossingEvent& newCrossing();
    void kineticEnergy(float& current, float& other, const QmPoint3& v, const QmPoint3& w) const;
    void velocityEnergy(float& sum, const QmPoint3& v, const QmPoint3& w) const;
    bool isPositionFree(const QmPoint3& point) const;
    bool collidersClearOf(const VykMath::Matrix4x3& pose) const;

    // Probe tests (the colliders use them).
    bool probe(const Detection::LineSeg& segment, CollisionHit& hit, bool relative, bool testOwned, bool allowInside);
    bool intersectNeighbours(const Detection::LineSeg& segment, CollisionHit& hit, bool relative, bool allowInside);
    int limitSlope(CollisionHit& hit) const;

    // The pass the analyzer runs (responsive_body_pass.cpp).
    int beginPass();
    void offerEarliest();
    void advanceToImpact(float seconds, bool withPartners);
    // Keeps each point that struck a face too steep to stand on kCorrectionGap in front of it.
    void keepClearOfStaticHits();
    // The probe points that would strike a face too steep to stand on later in the step (their
    // paths from the impact pose to the step's end cross it) join the impact as contact records
    // after _contactRecordCount; records from firstRecord on are this impact's already.
    void addLaterSteepContacts(int firstRecord);
    // Sets the body back so that no probe point ends behind a face too steep to stand on that it
    // crossed since the pose `from` (world).
    void keepClearOfSteepFacesSince(const VykMath::Matrix4x3& from);
    // Calls visit(collider, point index, point in the body's frame) for each probe point of the
    // body's colliders (each segment's head not flagged as no probe, at most kMaxPoints a collider).
    template <class Visit>
    void forEachProbePoint(Visit&& visit);
    // The share (0 to 1) of a move (world, ft) the body makes before one of its probe points comes
    // within kCorrectionGap of a face too steep to stand on: a push never sets a point through one.
    float steepRoomFor(const QmPoint3& move);
    // A point moving from `from` on into a face too steep to stand on that it starts a little
    // behind: the impact at the step's start, in hit.
    bool sunkInSteepFace(const QmPoint3& from, const QmPoint3& to, CollisionHit& hit);
    // A point of an upright face that the body cannot reach from its reference
    // point without passing through another upright face: a point on a solid's far side, or
    // on a face inside the concrete where one block meets the next.
    bool hiddenBehindUprightFace(const CollisionTriangle& face, const QmPoint3& point) const;
    // A static hit of the segment on an upright face, at a point a little behind another upright
    // face that the segment runs along and that meets the first at its edge (a wall's start met
    // running along the wall's line): the hit is turned into one on that other face.
    void meetAlongTheWallsLine(const Detection::LineSeg& segment, CollisionHit& hit) const;
    // A face of this normal is steeper than the slope limit allows to stand on (beyond the limit
    // below the slope's up direction, or above it).
    bool tooSteep(const QmPoint3& normal) const {
        const float cosine = normal * _slopeUp;
        return _slopeUp.z > normal.z ? cosine < _slopeLimitBelow : cosine < _slopeLimitAbove;
    }
    bool probeCheck(CollisionHit& hit);
    // Moves the body after an accepted probe hit: in front of the static face the probe crossed,
    // or out of the other body it met (pushOutOf).
    bool probeCorrect(const CollisionHit& hit);
    // Sets the body out of another its probe met or started inside: level, along the struck
    // face's normal, limited per step; their closing speed along it is shared as a plastic impact
    // shares it, by their masses. False when the face gives no level direction.
    bool pushOutOf(const CollisionHit& hit);
    // The side, front or back face of the other body's box that the probe end stands least
    // deep behind: its outward normal in normal (world), and the depth in ft; -1 with normal
    // untouched when the probe end is not inside the box.
    float shortestWayOut(const CollisionBody& other, QmPoint3& normal) const;
    // Once the step is resolved: this body and each neighbour with a probe point of one inside
    // the other's box are set apart by position, kCorrectionGap clear across the level axis they
    // overlap least along (moved by their masses), and the closing speed where they meet is
    // stopped by an impulse there. The step's own motion stands.
    void setCornersOutOfNeighbours();
    void prepareContacts();
    void clearImpulse(bool impactMode);
    void finishAfterImpact(float remaining);
    int settleFrom();
    int settle();
    bool keepInsideSweep();
    void completeSettle();

    // State the analyzer and the impulse solve read and write.
    S2BCollisionAnalyzer* s2bAnalyzer() const;
    // The analyzer's step length (s), or the nominal step before it has one: what a push out is
    // eased over.
    float pushOutStep() const;
    ContactRecord* contactRecord(int i) { return _contactRecords[static_cast<std::size_t>(i)].get(); }
    void callBodyCallback(int index, void* argument);
    int callBodyCallbackResult(int index, void* argument);

    float _firstContactFraction = 1.0f;
    float _poseTime = 0.0f;
    float _advanceLength = 0.0f;
    int _candidateCount = 0;
    int _contactRecordCount = 0;
    int _contactState = 0;   // 0 none, 1 resting contact answered, 2 settle failed, 3 failed and restored
    int _passState = 0;      // 1 detection, 2 settle, 0 otherwise
    bool _probeLanded = false;
    bool _pushedOut = false;  // this step's pass moved the body or changed its velocity where bodies met (property 24)
    QmPoint3 _probeOffset;   // body axes, ft
    Detection::LineSeg _probe;
    float _probeOffsetLength = 0.0f;
    float _lastRadius = 0.0f;
    float _sweepRadius = 0.0f;
    QmPoint3 _savedBVel, _savedBRVel;
    VykMath::Matrix4x3 _savedPose;
    QmPoint3 _impBVel, _impBRVel;  // velocity changes of the current solve, body axes
    QmPoint3 _hitBVel, _hitBRVel;
    QmPoint3 _rotatedBVel;         // world
    int _isPlanted = 0;
    bool _updatedAfterHit = false;
    float _massReciprocal = 0.0f;  // 1/slug
    QmPoint3 _moIReciprocal;       // 1/(slug ft²) per body axis
    bool _advanced = false;
    int _velocityMode = 0;
    int _pendingCount = 0;
    int _pendingPoint[kMaxContacts] = {};
    Collider* _pendingCollider[kMaxContacts] = {};
    CollisionHit _pendingHit[kMaxContacts];
    int _pendingStatus[kMaxContacts] = {};  // 0 dropped, 1 to re-check, 2 touching, 3 kept
    int _slopeFlags = 0;
    QmPoint3 _slopeUp{0.0f, 0.0f, 1.0f};
    float _slopeLimitBelow = 0.0f;
    float _slopeLimitAbove = 0.0f;
    float _contactTolerance = 0.02f;  // ft
    int _numContacts = 0;
    Collider* _contactCollider[kMaxContacts] = {};
    int _contactPoint[kMaxContacts] = {};
    CollisionHit _contactHit[kMaxContacts];
    CollisionTriangleOwner* _lastCrossing = nullptr;
    float _spinLimitRollPitch = kSpinLimit;
    float _spinLimitYaw = kSpinLimit;
    std::vector<Collider*> _colliders;
    std::vector<std::unique_ptr<ContactRecord>> _contactRecords;
    CrossingEventList _crossings;
    int _crossingCount = 0;
    int _nearTriangleCount = 0;
    std::vector<CollisionTriangle*> _nearTriangles;
    int _neighbourCount = 0;
    QmAVObject* _neighbourObjects[kMaxNeighbours] = {};
    CollisionBody* _neighbourBodies[kMaxNeighbours] = {};
    float _queryX = 0.0f, _queryY = 0.0f, _queryRadius = 0.0f, _queryRadiusSq = 0.0f;
    int _queryTriangleCount = 0;
    std::vector<CollisionTriangle*> _queryTriangles;
    ContactCallback _callbacks[9] = {};
    void* _callbackContexts[9] = {};

    // Base state the pass and the solve use.
    VykMath::Matrix4x3& pose() { return _pose; }
    const VykMath::Matrix4x3& prevPose() const { return _prevPose; }
    QmPoint3& bVel() { return _bVel; }
    QmPoint3& bRVel() { return _bRVel; }
    const QmPoint3& prevBVel() const { return _prevBVel; }
    const QmPoint3& prevBRVel() const { return _prevBRVel; }
    const VykMath::Matrix3x3& invRotation() const { return _invRotation; }
    int& isHit() { return _isHit; }
    const VykMath::Matrix4x3& stepMotion() const { return _stepMotion; }
    const VykMath::Matrix4x3& hitMotion() const { return _hitMotion; }

private:
    // A collider point touching something during a settle: its hit lives in the collider's
    // segment results until the next search.
    struct SettleTouch {
        Collider* collider;
        int point;
        CollisionHit* hit;
    };
    bool settleProbe(int& slopeChanged);
    void gatherTouches(std::vector<SettleTouch>& touches, QmPoint3& normalSum, int& slopeChanged);
    void recheckPending();
    int buildPlacementSet(const std::vector<SettleTouch>& touches, const QmPoint3& normalSum, bool slopeMode,
                          int start, PlacementSet& set, SettleTouch* placed, bool& singleMode);
    void recordPlacedContacts(const SettleTouch* placed, int count);
    ContactRecord& recordAt(int i);
    // Keeps the hit in the next record as a candidate when it is the earliest so far or as
    // early: answers its contact data, or null when an earlier one is kept.
    ContactData* keepCandidate(Collider* collider, int point);
    QmPoint3 probePoint() const;
    void placeColliders(const VykMath::Matrix4x3& pose);
    void reportCrossings(float baseTime, float scale);
    void restoreAfterFailedSettle(const VykMath::Matrix4x3& pose);
};

// Kind 2: the concrete responsive body of the vehicle motions; in a class-wide registry.
class ActiveRCBody : public ResponsiveCBody {
public:
    ActiveRCBody();
    ~ActiveRCBody() override;
    static int liveCount();
    void endResolution() override;
};

} // namespace VykCollision
